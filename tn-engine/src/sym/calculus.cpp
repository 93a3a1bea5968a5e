// Differentiation and expansion.
#include "sym/calculus.h"

#include <deque>

#include "sym/construct.h"
#include "sym/work.h"

namespace tn {

namespace {

// The highest whole exponent at which expand multiplies out a power of a sum; larger powers stay
// power nodes.
constexpr long kMaxExpandedPower = 64;

Expr apply(FuncKind kind, const Expr& a) { return sym_apply_func(kind, a); }

Expr square(Expr x) { return sym_pow(std::move(x), Expr::integer(2)); }

Expr one() { return Expr::integer(1); }

// The derivative of the function itself at a, as the chain rule multiplies it.
Expr outer_derivative(FuncKind kind, const Expr& a) {
  // Acos reuses the Asin rule negated, Log gives 1/a, and Abs gives a/abs(a); the chain rule's
  // inner factor is applied by the caller.
  switch (kind) {
    case FuncKind::Sin: return apply(FuncKind::Cos, a);
    case FuncKind::Cos: return sym_neg(apply(FuncKind::Sin, a));
    case FuncKind::Tan: return sym_add_pair(one(), square(apply(FuncKind::Tan, a)));
    case FuncKind::Sec: return sym_mul_pair(apply(FuncKind::Sec, a), apply(FuncKind::Tan, a));
    case FuncKind::Csc:
      return sym_neg(sym_mul_pair(apply(FuncKind::Cot, a), apply(FuncKind::Csc, a)));
    case FuncKind::Cot: return sym_neg(sym_add_pair(one(), square(apply(FuncKind::Cot, a))));
    case FuncKind::Asin:
      return sym_pow(sym_sub_pair(one(), square(a)), Expr::number(rational_from_i64(-1, 2)));
    case FuncKind::Acos: return sym_neg(outer_derivative(FuncKind::Asin, a));
    case FuncKind::Atan: return sym_pow(sym_add_pair(one(), square(a)), Expr::integer(-1));
    case FuncKind::Sinh: return apply(FuncKind::Cosh, a);
    case FuncKind::Cosh: return apply(FuncKind::Sinh, a);
    case FuncKind::Tanh: return sym_sub_pair(one(), square(apply(FuncKind::Tanh, a)));
    case FuncKind::Exp: return apply(FuncKind::Exp, a);
    case FuncKind::Log: return sym_pow(a, Expr::integer(-1));
    case FuncKind::Abs: return sym_mul_pair(a, sym_pow(apply(FuncKind::Abs, a), Expr::integer(-1)));
  }
  // Reached only for a FuncKind outside the cases above.
  return Expr::nan();
}

// Product rule: for each factor j, the other factors in order times the derivative of factor j.
// Terms whose derivative is zero are dropped, e.g. for x*y by x only the term from x, y*1,
// remains.
Expr diff_product(std::span<const Expr> factors, std::string_view x) {
  std::vector<Expr> terms;
  for (std::size_t j = 0; j < factors.size(); ++j) {
    Expr d = sym_diff(factors[j], x);
    if (d.is_zero()) continue;
    std::vector<Expr> term;
    term.reserve(factors.size());
    for (std::size_t i = 0; i < factors.size(); ++i)
      if (i != j) term.push_back(factors[i]);
    term.push_back(std::move(d));
    terms.push_back(sym_mul(std::move(term)));
  }
  return sym_add(std::move(terms));
}

Expr diff_power(const Expr& u, const Expr& v, std::string_view x) {
  Expr du = sym_diff(u, x);
  Expr dv = sym_diff(v, x);
  // An exponent free of x takes the plain power rule; e.g. x**3 gives 3 * x**2 * 1. Otherwise the
  // general rule through log(u) is used.
  if (dv.is_zero()) {
    // v * u**(v - 1) * u'
    Expr lowered = sym_pow(u, sym_add_pair(v, Expr::integer(-1)));
    return sym_mul({v, std::move(lowered), std::move(du)});
  }
  // u**v * (v' * log(u) + v * u' / u)
  Expr growth = sym_add_pair(sym_mul_pair(std::move(dv), apply(FuncKind::Log, u)),
                             sym_div(sym_mul_pair(v, std::move(du)), u));
  return sym_mul_pair(sym_pow(u, v), std::move(growth));
}

// A sum gives its terms, anything else a one-element span viewing e itself, so the span is valid
// only while e lives.
std::span<const Expr> terms_of(const Expr& e) {
  if (e.is(ExprKind::Add)) return e.args();
  return {&e, 1};
}

// Gives NaN once the budget is spent, so a large expansion stops instead of growing. Products are
// multiplied out factor by factor, starting from 1.
Expr expand(const Expr& e) {
  if (work_spent()) return Expr::nan();
  switch (e.kind()) {
    case ExprKind::Add: {
      std::vector<Expr> terms;
      terms.reserve(e.args().size());
      for (const Expr& t : e.args()) terms.push_back(expand(t));
      return sym_add(std::move(terms));
    }
    case ExprKind::Mul: {
      Expr acc = one();
      for (const Expr& f : e.args()) {
        // Checked between factors, so a long product stops part way.
        if (work_spent()) return Expr::nan();
        acc = sym_expand_product(acc, expand(f));
      }
      return acc;
    }
    case ExprKind::Pow: {
      Expr b = expand(e.base());
      const Expr& n = e.exponent();
      // Only a sum raised to a whole exponent from 1 to kMaxExpandedPower is multiplied out. E.g.
      // (x+1)**2 becomes the canonical sum of x*x, x*1, 1*x and 1*1, while (x+1)**(1/2) or
      // (x+1)**100 stay powers.
      if (b.is(ExprKind::Add) && n.is_num() && n.num().get_den() == 1 && sgn(n.num()) > 0 &&
          n.num() <= kMaxExpandedPower) {
        Expr acc = one();
        // A spent budget ends the loop early and returns the partial product.
        for (long i = n.num().get_num().get_si(); i > 0 && !work_spent(); --i)
          acc = sym_expand_product(acc, b);
        return acc;
      }
      return sym_pow(std::move(b), n);
    }
    // Only the argument is expanded; the function is rebuilt through sym_apply_func, so its rules
    // apply again.
    case ExprKind::Func: return sym_apply_func(e.func(), expand(e.arg()));
    default: return e;
  }
}

}  // namespace

Expr sym_diff(const Expr& e, std::string_view x) {
  if (work_spent()) return Expr::nan();  // the walk ends once the budget is spent
  switch (e.kind()) {
    // Gives 1 only when the symbol's name equals x, else 0.
    case ExprKind::Symbol: return Expr::integer(e.name() == x ? 1 : 0);
    case ExprKind::Num:
    case ExprKind::Pi:
    case ExprKind::E: return Expr();
    case ExprKind::ComplexInfinity:
    // Undefined values stay undefined under differentiation.
    case ExprKind::NaN: return Expr::nan();
    case ExprKind::Add: {
      std::vector<Expr> terms;
      terms.reserve(e.args().size());
      for (const Expr& t : e.args()) terms.push_back(sym_diff(t, x));
      return sym_add(std::move(terms));
    }
    case ExprKind::Mul: return diff_product(e.args(), x);
    case ExprKind::Pow: return diff_power(e.base(), e.exponent(), x);
    case ExprKind::Func: {
      Expr da = sym_diff(e.arg(), x);
      // A constant argument returns its zero derivative before any outer derivative is built.
      if (da.is_zero()) return da;
      return sym_mul_pair(outer_derivative(e.func(), e.arg()), std::move(da));
    }
  }
  return Expr::nan();
}

std::optional<Expr> sym_diff_repeated(Expr e, std::string_view x, std::uint64_t count) {
  if (count > kMaxDerivativeOrder) return std::nullopt;
  // The latest derivatives, the last one of order i; once a derivative equals one of these the
  // sequence repeats with that period, and the count-th is one of them.
  std::deque<Expr> recent{std::move(e)};
  // Each pass differentiates the newest entry, which is the derivative of order i.
  for (std::uint64_t i = 0; i < count; ++i) {
    if (work_spent()) return Expr::nan();
    Expr d = sym_diff(recent.back(), x);
    // A zero derivative is returned at once, without taking the remaining derivatives.
    if (d.is_zero()) return d;
    // The entry at distance period from the end has order i + 1 - period. E.g. for sin with count
    // 10: after sin, cos, -sin and -cos, the 4th derivative equals sin at period 4, start 0, so
    // the index is 0 + 10 % 4 = 2, which gives -sin.
    for (std::size_t period = 1; period <= recent.size(); ++period) {
      if (!expr_equal(d, recent[recent.size() - period])) continue;
      const std::uint64_t start = i + 1 - period;  // the order of the equal derivative
      return recent[recent.size() - period + (count - start) % period];
    }
    recent.push_back(std::move(d));
    // The oldest entry is dropped, so a period longer than kMaxDerivativePeriod is never found and
    // the loop runs to count.
    if (recent.size() > kMaxDerivativePeriod) recent.pop_front();
  }
  return std::move(recent.back());
}

// Pairs every left term with every right term, e.g. (a+b)*(c+d) gives a*c, a*d, b*c and b*d,
// summed canonically. A spent budget, checked once per left term, gives NaN rather than a partial
// sum.
Expr sym_expand_product(const Expr& a, const Expr& b) {
  const std::span<const Expr> left = terms_of(a);
  const std::span<const Expr> right = terms_of(b);
  std::vector<Expr> products;
  products.reserve(left.size() * right.size());
  for (const Expr& t : left) {
    if (work_spent()) return Expr::nan();
    for (const Expr& s : right) products.push_back(sym_mul_pair(t, s));
  }
  return sym_add(std::move(products));
}

// The runtime-facing form of expand, boxed as an ExprPtr.
ExprPtr sym_expand(const Expr& e) { return make_expr_ptr(expand(e)); }

}  // namespace tn
