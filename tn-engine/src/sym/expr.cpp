// Expression nodes, the canonical order, structural equality and the free symbols.
#include "sym/expr.h"

#include <algorithm>

#include "sym/work.h"

namespace tn {

using namespace sym_detail;

namespace {

// Indexed by the FuncKind value, so the entries must stay in the enum's order; there is one per
// kind, kFuncKindCount in all.
constexpr std::string_view kFuncNames[kFuncKindCount] = {
    "sin",  "cos",  "tan",  "sec",  "csc", "cot", "asin", "acos",
    "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs",
};

// The walks charge one step per node they visit and stop when the budget is spent.
void add_free_symbols(const Expr& e, std::vector<std::string>& names) {
  // A refused charge returns at once, so the list then holds only the names met before the budget
  // ran out.
  if (!sym_charge(1)) return;
  switch (e.kind()) {
    case ExprKind::Symbol:
      // A linear search keeps the names unique and in the order they are first met in the walk.
      if (std::find(names.begin(), names.end(), e.name()) == names.end()) names.push_back(e.name());
      return;
    case ExprKind::Add:
    case ExprKind::Mul:
      for (const Expr& t : e.args()) add_free_symbols(t, names);
      return;
    case ExprKind::Pow:
      add_free_symbols(e.base(), names);
      add_free_symbols(e.exponent(), names);
      return;
    case ExprKind::Func: add_free_symbols(e.arg(), names); return;
    // Numbers and the constants Pi, E, ComplexInfinity and NaN hold no symbol.
    default: return;
  }
}

bool has_symbol(const Expr& e) {
  // A refused charge answers false, so is_symbol_free reports true for a walk the budget cut
  // short.
  if (!sym_charge(1)) return false;
  switch (e.kind()) {
    case ExprKind::Symbol: return true;
    case ExprKind::Add:
    // any_of stops at the first operand that holds a symbol.
    case ExprKind::Mul: return std::any_of(e.args().begin(), e.args().end(), has_symbol);
    case ExprKind::Pow: return has_symbol(e.base()) || has_symbol(e.exponent());
    case ExprKind::Func: return has_symbol(e.arg());
    default: return false;
  }
}

}  // namespace

// The kind is used directly as an index into kFuncNames, so it must be one of the enum's values.
std::string_view func_name(FuncKind kind) { return kFuncNames[static_cast<int>(kind)]; }

// Even the default zero allocates its own NumNode.
Expr::Expr() : Expr(ExprKind::Num, new NumNode(Rational(0))) {}

Expr Expr::number(Rational q) { return Expr(ExprKind::Num, new NumNode(std::move(q))); }

Expr Expr::integer(long n) { return number(Rational(n)); }

Expr Expr::symbol(std::string name) {
  return Expr(ExprKind::Symbol, new NameNode(std::move(name)));
}

Expr Expr::add_node(std::vector<Expr> terms) {
  return Expr(ExprKind::Add, new ListNode(std::move(terms)));
}

Expr Expr::mul_node(std::vector<Expr> factors) {
  return Expr(ExprKind::Mul, new ListNode(std::move(factors)));
}

Expr Expr::pow_node(Expr base, Expr exponent) {
  return Expr(ExprKind::Pow, new PowNode(std::move(base), std::move(exponent)));
}

Expr Expr::func_node(FuncKind kind, Expr argument) {
  return Expr(ExprKind::Func, new ArgNode(std::move(argument)), kind);
}

bool Expr::is_integer_value(long n) const {
  // mpq_cmp_si compares with n/1 without building a Rational; any kind other than Num is never
  // equal to n.
  return kind_ == ExprKind::Num && mpq_cmp_si(num().get_mpq_t(), n, 1) == 0;
}

std::strong_ordering expr_compare(const Expr& a, const Expr& b) {
  // Kinds order by their enum index first, so every number sorts before Pi and every Symbol before
  // any Add.
  if (a.kind() != b.kind()) return a.kind() <=> b.kind();
  // One shared payload (or none, for the constants) is one value.
  if (a.node() == b.node() && a.func() == b.func()) return std::strong_ordering::equal;
  switch (a.kind()) {
    // cmp gives a signed int; comparing it with 0 turns it into a strong_ordering.
    case ExprKind::Num: return cmp(a.num(), b.num()) <=> 0;
    case ExprKind::Symbol: return std::string_view(a.name()) <=> std::string_view(b.name());
    case ExprKind::Add:
    case ExprKind::Mul: {
      const std::span<const Expr> x = a.args();
      const std::span<const Expr> y = b.args();
      // Lexicographic over the shared length; when one list is a prefix of the other, the shorter
      // sorts first, so [x] comes before [x, y].
      const std::size_t n = std::min(x.size(), y.size());
      for (std::size_t i = 0; i < n; ++i)
        if (const std::strong_ordering c = expr_compare(x[i], y[i]); c != 0) return c;
      return x.size() <=> y.size();
    }
    case ExprKind::Pow:
      if (const std::strong_ordering c = expr_compare(a.base(), b.base()); c != 0) return c;
      return expr_compare(a.exponent(), b.exponent());
    case ExprKind::Func:
      // The function kind decides before the argument, so sin of anything sorts before cos of
      // anything.
      if (a.func() != b.func()) return a.func() <=> b.func();
      return expr_compare(a.arg(), b.arg());
    default: return std::strong_ordering::equal;  // Pi, E, ComplexInfinity, NaN
  }
}

bool expr_equal(const Expr& a, const Expr& b) {
  // The function kind is compared for every kind, not only Func, so two expressions must match in
  // both fields.
  if (a.kind() != b.kind() || a.func() != b.func()) return false;
  // The constants carry a null node, so two Pi (or two NaN) are equal here without reaching the
  // switch.
  if (a.node() == b.node()) return true;
  switch (a.kind()) {
    case ExprKind::Num: return a.num() == b.num();
    case ExprKind::Symbol: return a.name() == b.name();
    case ExprKind::Add:
    case ExprKind::Mul:
      // The four-iterator form of std::equal also requires equal lengths.
      return std::equal(a.args().begin(), a.args().end(), b.args().begin(), b.args().end(),
                        [](const Expr& x, const Expr& y) { return expr_equal(x, y); });
    case ExprKind::Pow:
      return expr_equal(a.base(), b.base()) && expr_equal(a.exponent(), b.exponent());
    case ExprKind::Func: return expr_equal(a.arg(), b.arg());
    default: return true;
  }
}

// make_expr_ptr takes the Expr by value, so the heap copy shares the tree's nodes rather than
// copying them.
ExprPtr expr_clone(const Expr& e) { return make_expr_ptr(e); }

void sym_free_symbols(const Expr& e, std::vector<std::string>& names) {
  add_free_symbols(e, names);
}

bool is_symbol_free(const Expr& x) { return !has_symbol(x); }

Rational rational_from_i64(std::int64_t n, std::uint64_t d) {
  // The casts match the long and unsigned long constructors of mpz_class; d must not be zero.
  return make_rational(mpz_class(static_cast<long>(n)), mpz_class(static_cast<unsigned long>(d)));
}

ExprPtr expr_number(const Rational& q) { return make_expr_ptr(Expr::number(q)); }

// The pointer points into the shared node and stays valid only while some Expr holding that node
// lives.
const Rational* expr_as_number(const Expr& e) { return e.is_num() ? &e.num() : nullptr; }

// Defined out of line so ExprPtr can delete through a complete Expr.
void ExprDelete::operator()(Expr* e) const { delete e; }

}  // namespace tn
