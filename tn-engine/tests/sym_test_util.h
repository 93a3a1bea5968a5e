// Short builders for symbolic expressions in tests: operators that call the canonical
// constructors, and a structural view that shows the nodes an expression is made of.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/methods.h"
#include "runtime/symbolic.h"
#include "sym/construct.h"

namespace tn::symtest {

// Leaf builders: an integer, a rational a/b made through rational_from_i64, a named symbol, and
// the constants pi, E, complex infinity and nan.
inline Expr n(long v) { return Expr::integer(v); }
inline Expr q(long a, long b) { return Expr::number(rational_from_i64(a, b)); }
inline Expr sym(const char* name) { return Expr::symbol(name); }
inline Expr pi() { return Expr::pi(); }
inline Expr E() { return Expr::e(); }
inline Expr zoo() { return Expr::complex_infinity(); }
inline Expr nan() { return Expr::nan(); }

// These operators go through the canonical constructors, so a test that writes 1 - x gets the
// simplified and ordered result, not a raw tree. To get an unsimplified node, a test calls a node
// factory such as Expr::pow_node directly.
inline Expr operator+(Expr a, Expr b) { return sym_add_pair(std::move(a), std::move(b)); }
inline Expr operator-(Expr a, Expr b) { return sym_sub_pair(std::move(a), std::move(b)); }
inline Expr operator*(Expr a, Expr b) { return sym_mul_pair(std::move(a), std::move(b)); }
inline Expr operator/(Expr a, Expr b) { return sym_div(std::move(a), std::move(b)); }
inline Expr operator-(Expr a) { return sym_neg(std::move(a)); }
// The mixed overloads wrap a long on either side with n, so rows can write 3 * x or x + 1
// directly.
inline Expr operator+(Expr a, long b) { return std::move(a) + n(b); }
inline Expr operator+(long a, Expr b) { return n(a) + std::move(b); }
inline Expr operator-(Expr a, long b) { return std::move(a) - n(b); }
inline Expr operator-(long a, Expr b) { return n(a) - std::move(b); }
inline Expr operator*(long a, Expr b) { return n(a) * std::move(b); }
inline Expr operator*(Expr a, long b) { return std::move(a) * n(b); }
inline Expr operator/(Expr a, long b) { return std::move(a) / n(b); }
inline Expr operator/(long a, Expr b) { return n(a) / std::move(b); }
// A long base or exponent is also wrapped with n before sym_pow.
inline Expr pow(Expr a, Expr b) { return sym_pow(std::move(a), std::move(b)); }
inline Expr pow(Expr a, long b) { return sym_pow(std::move(a), n(b)); }
inline Expr pow(long a, Expr b) { return sym_pow(n(a), std::move(b)); }

inline Expr f(FuncKind kind, Expr a) { return sym_apply_func(kind, std::move(a)); }
inline Expr sin(Expr a) { return f(FuncKind::Sin, std::move(a)); }
inline Expr cos(Expr a) { return f(FuncKind::Cos, std::move(a)); }
inline Expr tan(Expr a) { return f(FuncKind::Tan, std::move(a)); }
inline Expr exp(Expr a) { return f(FuncKind::Exp, std::move(a)); }
inline Expr log(Expr a) { return f(FuncKind::Log, std::move(a)); }
inline Expr Abs(Expr a) { return f(FuncKind::Abs, std::move(a)); }
// sqrt is a power with exponent 1/2, not a function node, which is why shape shows Pow(x, 1/2).
inline Expr sqrt(Expr a) { return sym_pow(std::move(a), q(1, 2)); }

inline std::string text(const Expr& e) { return sym_to_text(e); }

// A module function by name, and a method of a runtime value, on the given arguments.
inline PyResult call(std::string_view name, std::initializer_list<PyValue> args) {
  // The initializer list is copied into a vector so the arguments can be handed on as one
  // sequence.
  const std::vector<PyValue> a(args);
  return sym_module_call(name, a);
}
inline PyResult method(const PyValue& receiver, std::string_view name,
                       std::initializer_list<PyValue> args) {
  const std::vector<PyValue> a(args);
  return call_method(receiver, name, a);
}

// The node structure: Add(...), Mul(...), Pow(b, e), sin(a), numbers and names as printed.
inline std::string shape(const Expr& e) {
  // Sums and products list their arguments in stored order; a power shows its base and exponent; a
  // function shows its name and its single argument. Anything else, such as a number, symbol or
  // constant, falls back to the printer's text.
  switch (e.kind()) {
    case ExprKind::Add:
    case ExprKind::Mul: {
      std::string out = e.is(ExprKind::Add) ? "Add(" : "Mul(";
      for (std::size_t i = 0; i < e.args().size(); ++i) {
        if (i > 0) out += ", ";
        out += shape(e.args()[i]);
      }
      return out + ")";
    }
    case ExprKind::Pow: return "Pow(" + shape(e.base()) + ", " + shape(e.exponent()) + ")";
    case ExprKind::Func: return std::string(func_name(e.func())) + "(" + shape(e.arg()) + ")";
    default: return sym_to_text(e);
  }
}

// An expression and its expected structure or text.
struct ExprRow {
  // built is already canonical when the row is made, because the builders simplify as they go.
  Expr built;
  const char* want;
};

// Each failure names its row index, so a long table points to the entry at fault.
inline void expect_shapes(const std::vector<ExprRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(shape(rows[i].built), rows[i].want) << "row " << i;
}

// On a mismatch the message also shows the node structure, which tells a wrong printed form apart
// from a wrong canonical form.
inline void expect_texts(const std::vector<ExprRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(text(rows[i].built), rows[i].want) << "row " << i << ": " << shape(rows[i].built);
}

}  // namespace tn::symtest
