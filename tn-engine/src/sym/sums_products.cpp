// Canonical sums and products.
#include <algorithm>
#include <map>

#include "sym/construct.h"
#include "sym/work.h"

namespace tn {

namespace {

// Appends the operands of x when it is of the given variant (one level suffices: the operands of
// a canonical sum or product are never of its own variant), else x itself.
void flatten_into(std::vector<Expr>& out, Expr x, ExprKind variant) {
  // A nested sum or product is opened one level, so (a + b) + c is collected as a, b, c.
  if (x.is(variant)) {
    out.insert(out.end(), x.args().begin(), x.args().end());
  } else {
    out.push_back(std::move(x));
  }
}

std::vector<Expr> pair(Expr a, Expr b) {
  std::vector<Expr> both;
  both.reserve(2);
  both.push_back(std::move(a));
  both.push_back(std::move(b));
  return both;
}

bool any_of_kind(const std::vector<Expr>& xs, ExprKind k) {
  return std::any_of(xs.begin(), xs.end(), [k](const Expr& x) { return x.is(k); });
}

}  // namespace

Expr sym_add(std::vector<Expr> terms) {
  std::vector<Expr> flat;
  flat.reserve(terms.size());
  for (Expr& t : terms) flatten_into(flat, std::move(t), ExprKind::Add);
  // The charge grows with the number of flattened operands; a NaN operand anywhere makes the whole
  // sum NaN.
  if (!sym_charge(flat.size()) || any_of_kind(flat, ExprKind::NaN)) return Expr::nan();
  const auto infinities = std::count_if(
      flat.begin(), flat.end(), [](const Expr& t) { return t.is(ExprKind::ComplexInfinity); });
  // zoo + zoo is undefined. A single zoo absorbs every finite term.
  if (infinities >= 2) return Expr::nan();
  if (infinities == 1) return Expr::complex_infinity();

  // Numbers fold into one constant. Every other term is split into its coefficient and the rest,
  // and the coefficients are summed per rest: 2*x + 3*x gives x → 5 and then 5*x. A rest whose
  // coefficients cancel to 0 is dropped.
  Rational constant(0);
  std::map<Expr, Rational, ExprLess> collected;
  for (const Expr& t : flat) {
    if (t.is_num()) {
      constant += t.num();
      continue;
    }
    auto [c, rest] = split_coefficient(t);
    collected[std::move(rest)] += c;
  }
  std::vector<Expr> out;
  out.reserve(collected.size() + 1);
  if (sgn(constant) != 0) out.push_back(Expr::number(std::move(constant)));
  for (auto& [rest, c] : collected)
    if (sgn(c) != 0) out.push_back(join_coefficient(c, rest));
  // Everything cancelled, so the result is the default Expr, which these functions return for
  // zero.
  if (out.empty()) return Expr();
  if (out.size() == 1) return std::move(out.front());
  // Sorting by ExprLess gives canonical operand order, so sums of the same terms are built
  // identically.
  std::stable_sort(out.begin(), out.end(), ExprLess());
  return Expr::add_node(std::move(out));
}

Expr sym_mul(std::vector<Expr> factors) {
  std::vector<Expr> flat;
  flat.reserve(factors.size());
  for (Expr& f : factors) flatten_into(flat, std::move(f), ExprKind::Mul);
  // Checked in this order: NaN wins, then zoo*0 is NaN, zoo times anything else is zoo, and a
  // plain zero factor makes the product zero.
  if (!sym_charge(flat.size()) || any_of_kind(flat, ExprKind::NaN)) return Expr::nan();
  const bool has_zero =
      std::any_of(flat.begin(), flat.end(), [](const Expr& f) { return f.is_zero(); });
  if (any_of_kind(flat, ExprKind::ComplexInfinity))
    return has_zero ? Expr::nan() : Expr::complex_infinity();
  if (has_zero) return Expr();

  // Factors are grouped by base and their exponents collected: x*x**2 gives x → [1, 2], then x**3.
  // exp(x)*exp(y) is keyed under E, and sym_pow turns E**(x + y) back into exp(x + y).
  Rational coefficient(1);
  std::map<Expr, std::vector<Expr>, ExprLess> bases;
  for (const Expr& f : flat) {
    if (f.is_num()) {
      coefficient *= f.num();
    } else if (f.is(ExprKind::Pow)) {
      bases[f.base()].push_back(f.exponent());
    } else if (f.is(ExprKind::Func) && f.func() == FuncKind::Exp) {
      bases[Expr::e()].push_back(f.arg());  // exp(x)*exp(y) combines
    } else {
      bases[f].push_back(Expr::integer(1));
    }
  }
  std::vector<Expr> out;
  out.reserve(bases.size());
  for (auto& [base, exponents] : bases) {
    // The combined power can come back as a number (2**(1/2)*2**(1/2) is 2), as a product with a
    // numeric coefficient (8**(1/2) is 2*2**(1/2)), or as zoo. Numeric parts are merged into the
    // coefficient.
    Expr p = sym_pow(base, sym_add(std::move(exponents)));
    switch (p.kind()) {
      case ExprKind::Num: coefficient *= p.num(); break;
      case ExprKind::Mul:
        for (const Expr& f : p.args()) {
          if (f.is_num()) {
            coefficient *= f.num();
          } else {
            out.push_back(f);
          }
        }
        break;
      case ExprKind::ComplexInfinity: return p;
      default: out.push_back(std::move(p));
    }
  }
  if (sgn(coefficient) == 0) return Expr();
  if (out.empty()) return Expr::number(std::move(coefficient));
  // A lone factor with coefficient 1 is returned bare. A lone sum absorbs its coefficient, so 2*(x
  // + 1) becomes 2*x + 2.
  if (out.size() == 1) {
    if (coefficient == 1) return std::move(out.front());
    if (out.front().is(ExprKind::Add))
      return sym_add(distribute_coefficient(coefficient, out.front().args()));
  }
  std::stable_sort(out.begin(), out.end(), ExprLess());
  // The coefficient is placed first after sorting; split_coefficient only looks for it at the
  // front.
  if (coefficient != 1) out.insert(out.begin(), Expr::number(std::move(coefficient)));
  return Expr::mul_node(std::move(out));
}

Expr sym_add_pair(Expr a, Expr b) { return sym_add(pair(std::move(a), std::move(b))); }

Expr sym_sub_pair(Expr a, Expr b) { return sym_add_pair(std::move(a), sym_neg(std::move(b))); }

Expr sym_mul_pair(Expr a, Expr b) { return sym_mul(pair(std::move(a), std::move(b))); }

Expr sym_neg(Expr x) { return sym_mul_pair(Expr::integer(-1), std::move(x)); }

ExprPtr sym_neg(ExprPtr x) { return make_expr_ptr(sym_neg(std::move(*x))); }

// Division multiplies by b**(-1). A zero b yields zoo through 0**(-1), which is why the expression
// reader refuses a zero divisor before it gets here.
Expr sym_div(Expr a, Expr b) {
  return sym_mul_pair(std::move(a), sym_pow(std::move(b), Expr::integer(-1)));
}

// 3*x*y splits into 3 and x*y, 3*x into 3 and x, the number 5 into 5 and 1, and any other x into 1
// and x.
std::pair<Rational, Expr> split_coefficient(const Expr& x) {
  if (x.is_num()) return {x.num(), Expr::integer(1)};
  if (x.is(ExprKind::Mul) && x.args().front().is_num()) {
    const std::span<const Expr> f = x.args();
    if (f.size() == 2) return {f[0].num(), f[1]};
    return {f[0].num(), Expr::mul_node(std::vector<Expr>(f.begin() + 1, f.end()))};
  }
  return {Rational(1), x};
}

// Undoes split_coefficient. The product is assembled directly, without canonicalizing again, so x
// must already be canonical; a sum is distributed through sym_add instead.
Expr join_coefficient(const Rational& c, Expr x) {
  if (sgn(c) == 0) return Expr();
  if (x.is_one()) return Expr::number(c);
  if (c == 1) return x;
  if (x.is(ExprKind::Add)) return sym_add(distribute_coefficient(c, x.args()));
  std::vector<Expr> factors;
  factors.push_back(Expr::number(c));
  if (x.is(ExprKind::Mul)) {
    factors.insert(factors.end(), x.args().begin(), x.args().end());
  } else {
    factors.push_back(std::move(x));
  }
  return Expr::mul_node(std::move(factors));
}

std::vector<Expr> distribute_coefficient(const Rational& c, std::span<const Expr> terms) {
  std::vector<Expr> out;
  out.reserve(terms.size());
  // Each product goes through sym_mul, so the coefficient merges with a term's own coefficient: 2
  // times 3*x is 6*x.
  for (const Expr& t : terms) out.push_back(sym_mul_pair(Expr::number(c), t));
  return out;
}

// Coefficients are lowest degree first, and zeros are skipped: [1, 0, 3] in x gives the terms 1
// and 3*x**2. Index 0 yields x**0, which sym_pow makes 1.
std::vector<Expr> poly_terms(std::span<const Rational> coefficients, const std::string& generator) {
  std::vector<Expr> terms;
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    if (sgn(coefficients[i]) == 0) continue;
    terms.push_back(
        sym_mul_pair(Expr::number(coefficients[i]),
                     sym_pow(Expr::symbol(generator), Expr::integer(static_cast<long>(i)))));
  }
  return terms;
}

}  // namespace tn
