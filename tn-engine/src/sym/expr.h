// The symbolic expression: an immutable tree whose numbers are exact rationals. A small value whose
// inner nodes are shared through plain (non-atomic) reference counts, so a copy of a large tree
// costs one count increment; nothing mutates a node once built. The canonical total order that
// sums and products are sorted by lives here too.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/symbolic.h"
#include "runtime/value.h"

namespace tn {

// The variants, in canonical order: the index is the first key of the order.
enum class ExprKind : std::uint8_t {
  Num,
  Pi,
  E,
  Symbol,
  Add,
  Mul,
  Pow,
  Func,
  ComplexInfinity,
  NaN,
};

// The elementary functions, numbered as the canonical order compares them.
enum class FuncKind : std::uint8_t {
  Sin,
  Cos,
  Tan,
  Sec,
  Csc,
  Cot,
  Asin,
  Acos,
  Atan,
  Sinh,
  Cosh,
  Tanh,
  Exp,
  Log,
  Abs,
};
inline constexpr int kFuncKindCount = 15;

// The printed name of a function ("sin", ..., "Abs").
std::string_view func_name(FuncKind kind);

namespace sym_detail {
// A shared node: its count and its payload (a number, a name, a vector of operands, a base and
// exponent, or a function's argument). The variants Pi, E, ComplexInfinity and NaN have none.
struct Node {
  std::uint32_t refs = 1;
  virtual ~Node() = default;
};
}  // namespace sym_detail

class Expr {
 public:
  // The number 0.
  Expr();
  Expr(const Expr& other) noexcept : kind_(other.kind_), func_(other.func_), node_(other.node_) {
    if (node_ != nullptr) ++node_->refs;
  }
  // The moved-from expression is left as NaN.
  Expr(Expr&& other) noexcept : kind_(other.kind_), func_(other.func_), node_(other.node_) {
    other.kind_ = ExprKind::NaN;
    other.node_ = nullptr;
  }
  Expr& operator=(const Expr& other) noexcept {
    Expr copy(other);
    swap(copy);
    return *this;
  }
  Expr& operator=(Expr&& other) noexcept {
    Expr taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~Expr() {
    if (node_ != nullptr && --node_->refs == 0) delete node_;
  }
  void swap(Expr& other) noexcept {
    std::swap(kind_, other.kind_);
    std::swap(func_, other.func_);
    std::swap(node_, other.node_);
  }

  static Expr number(Rational q);
  static Expr integer(long n);
  static Expr pi() { return Expr(ExprKind::Pi, nullptr); }
  static Expr e() { return Expr(ExprKind::E, nullptr); }
  static Expr complex_infinity() { return Expr(ExprKind::ComplexInfinity, nullptr); }
  static Expr nan() { return Expr(ExprKind::NaN, nullptr); }
  static Expr symbol(std::string name);

  // Nodes built exactly as given; the canonical constructors decide their shape.
  static Expr add_node(std::vector<Expr> terms);
  static Expr mul_node(std::vector<Expr> factors);
  static Expr pow_node(Expr base, Expr exponent);
  static Expr func_node(FuncKind kind, Expr argument);

  ExprKind kind() const { return kind_; }
  bool is(ExprKind k) const { return kind_ == k; }
  bool is_num() const { return kind_ == ExprKind::Num; }
  // Whether this is the number n exactly.
  bool is_integer_value(long n) const;
  bool is_zero() const { return is_integer_value(0); }
  bool is_one() const { return is_integer_value(1); }

  const Rational& num() const;             // Num
  const std::string& name() const;         // Symbol
  std::span<const Expr> args() const;      // Add terms, Mul factors
  const Expr& base() const;                // Pow
  const Expr& exponent() const;            // Pow
  FuncKind func() const { return func_; }  // Func
  const Expr& arg() const;                 // Func
  // The shared payload; equal payloads are recognised by identity.
  const sym_detail::Node* node() const { return node_; }

 private:
  Expr(ExprKind kind, sym_detail::Node* adopted, FuncKind func = FuncKind::Sin) noexcept
      : kind_(kind), func_(func), node_(adopted) {}

  ExprKind kind_;
  FuncKind func_;
  sym_detail::Node* node_;
};

namespace sym_detail {
struct NumNode : Node {
  explicit NumNode(Rational q) : value(std::move(q)) {}
  const Rational value;
};
struct NameNode : Node {
  explicit NameNode(std::string n) : name(std::move(n)) {}
  const std::string name;
};
struct ListNode : Node {
  explicit ListNode(std::vector<Expr> v) : items(std::move(v)) {}
  const std::vector<Expr> items;
};
struct PowNode : Node {
  PowNode(Expr b, Expr e) : base(std::move(b)), exponent(std::move(e)) {}
  const Expr base;
  const Expr exponent;
};
struct ArgNode : Node {
  explicit ArgNode(Expr a) : arg(std::move(a)) {}
  const Expr arg;
};
}  // namespace sym_detail

inline const Rational& Expr::num() const {
  return static_cast<const sym_detail::NumNode*>(node_)->value;
}
inline const std::string& Expr::name() const {
  return static_cast<const sym_detail::NameNode*>(node_)->name;
}
inline std::span<const Expr> Expr::args() const {
  return static_cast<const sym_detail::ListNode*>(node_)->items;
}
inline const Expr& Expr::base() const {
  return static_cast<const sym_detail::PowNode*>(node_)->base;
}
inline const Expr& Expr::exponent() const {
  return static_cast<const sym_detail::PowNode*>(node_)->exponent;
}
inline const Expr& Expr::arg() const { return static_cast<const sym_detail::ArgNode*>(node_)->arg; }

// The canonical total order: by variant index, then numbers by value, names as unsigned bytes
// (a prefix first), operand vectors element by element (a prefix first), powers by base then
// exponent, functions by kind then argument.
std::strong_ordering expr_compare(const Expr& a, const Expr& b);

// Orders expressions canonically, for ordered maps and sorts.
struct ExprLess {
  bool operator()(const Expr& a, const Expr& b) const { return expr_compare(a, b) < 0; }
};

// The reduced fraction n/d (d not zero).
Rational rational_from_i64(std::int64_t n, std::uint64_t d);

// Whether an expression holds no symbol.
bool is_symbol_free(const Expr& x);

// A heap copy for the runtime, which holds expressions through ExprPtr.
inline ExprPtr make_expr_ptr(Expr e) { return ExprPtr(new Expr(std::move(e))); }

}  // namespace tn
