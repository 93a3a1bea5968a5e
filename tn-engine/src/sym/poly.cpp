// Polynomials: reading expressions as coefficient lists, exact arithmetic on rational
// coefficients, and the runtime services of the Poly kind.
#include "sym/poly.h"

#include <algorithm>

#include "runtime/conversions.h"
#include "sym/calculus.h"
#include "sym/construct.h"
#include "sym/work.h"

namespace tn {

namespace {

// Trailing zeros are dropped so a non-empty list always has a nonzero leading coefficient, and the
// zero polynomial is the empty list.
void trim_zeros(std::vector<Rational>& c) {
  while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
}

void trim_zeros(std::vector<Expr>& c) {
  while (!c.empty() && c.back().is_zero()) c.pop_back();
}

// The whole exponent 0..kMaxPolyPower of a power the polynomial reading expands, else nothing.
std::optional<long> expandable_exponent(const Expr& k) {
  // Worked examples: x**3 gives 3, while x**(1/2), x**-1 and exponents above kMaxPolyPower give
  // nothing. The bound makes get_si exact.
  if (!k.is_num() || k.num().get_den() != 1) return std::nullopt;
  const mpz_class& n = k.num().get_num();
  if (sgn(n) < 0 || n > kMaxPolyPower) return std::nullopt;
  return n.get_si();
}

// The terms c_i * g**i of a list of expression coefficients.
std::vector<Expr> irrational_terms(const std::vector<Expr>& coeffs, const Expr& g) {
  std::vector<Expr> terms;
  terms.reserve(coeffs.size());
  // Index i is the power of g; zero coefficients add no term.
  for (std::size_t i = 0; i < coeffs.size(); ++i) {
    if (coeffs[i].is_zero()) continue;
    terms.push_back(sym_mul_pair(coeffs[i], sym_pow(g, Expr::integer(static_cast<long>(i)))));
  }
  return terms;
}

}  // namespace

// The constructor does not trim; poly_from_coeffs trims before constructing.
Poly::Poly(std::vector<Rational> coeffs, Expr generator)
    : coeffs_(std::move(coeffs)), generator_(std::move(generator)) {}

Poly poly_from_coeffs(std::vector<Rational> coeffs, Expr generator) {
  trim_zeros(coeffs);
  return Poly(std::move(coeffs), std::move(generator));
}

// The rational list stays empty, and only the trimmed expression coefficients describe the
// polynomial.
Poly Poly::with_irrational(std::vector<Expr> coeffs, Expr generator) {
  Poly p = poly_from_coeffs({}, std::move(generator));
  trim_zeros(coeffs);
  p.irrational_ = std::move(coeffs);
  return p;
}

bool contains_symbol(const Expr& e, std::string_view name) {
  return sym_has(e, Expr::symbol(std::string(name)));
}

// Entry k is the coefficient of name**k, and any subexpression free of name is a constant. Worked
// example: 3*x**2 + x gives [0,0,3] for the first term and [0,1] for the second, summing to
// [0,1,3].
std::optional<CoeffList> expr_coeffs_in(const Expr& e, std::string_view name) {
  if (!contains_symbol(e, name)) return CoeffList{e};
  switch (e.kind()) {
    case ExprKind::Symbol: return CoeffList{Expr(), Expr::integer(1)};
    case ExprKind::Add: {
      // The accumulator grows to the longest term's length, and shorter terms add into its low
      // entries.
      CoeffList acc{Expr()};
      for (const Expr& t : e.args()) {
        std::optional<CoeffList> c = expr_coeffs_in(t, name);
        if (!c) return std::nullopt;
        if (c->size() > acc.size()) acc.resize(c->size());
        for (std::size_t k = 0; k < c->size(); ++k)
          acc[k] = sym_add_pair(std::move(acc[k]), std::move((*c)[k]));
        // Once the work budget is spent, the loop stops and the terms summed so far are returned.
        if (work_spent()) break;
      }
      return acc;
    }
    case ExprKind::Mul: {
      CoeffList acc{Expr::integer(1)};
      for (const Expr& f : e.args()) {
        std::optional<CoeffList> c = expr_coeffs_in(f, name);
        if (!c) return std::nullopt;
        acc = expr_coeffs_mul(acc, *c);
        if (work_spent()) break;
      }
      return acc;
    }
    case ExprKind::Pow: {
      const std::optional<long> k = expandable_exponent(e.exponent());
      if (!k) return std::nullopt;
      std::optional<CoeffList> c = expr_coeffs_in(e.base(), name);
      if (!c) return std::nullopt;
      CoeffList acc{Expr::integer(1)};
      // An exponent of 0 leaves the constant list [1].
      for (long i = 0; i < *k && !work_spent(); ++i) acc = expr_coeffs_mul(acc, *c);
      return acc;
    }
    // Any other kind that contains the symbol, such as a function of it, is not a polynomial.
    default: return std::nullopt;
  }
}

// The products of coefficients are multiplied out term by term, so the coefficients of a power
// stay sums of products rather than products of sums nested once per factor.
CoeffList expr_coeffs_mul(const CoeffList& a, const CoeffList& b) {
  // Both lists are non-empty here, since every path of expr_coeffs_in yields at least one entry.
  // With sizes n and m the product has n+m-1 entries.
  CoeffList out(a.size() + b.size() - 1);
  for (std::size_t i = 0; i < a.size() && !work_spent(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j)
      out[i + j] = sym_add_pair(std::move(out[i + j]), sym_expand_product(a[i], b[j]));
  return out;
}

// NotPolynomial means the structure is not polynomial in the generator. NotRational means the
// coefficients exist but are not all numbers.
std::expected<Poly, PolyFailure> poly_from_expr(const Expr& e, const Expr& generator) {
  std::optional<CoeffList> c = expr_coeffs_in(e, generator.name());
  if (!c) return std::unexpected(PolyFailure::NotPolynomial);
  std::vector<Rational> coeffs;
  coeffs.reserve(c->size());
  for (const Expr& x : *c) {
    if (!x.is_num()) return std::unexpected(PolyFailure::NotRational);
    coeffs.push_back(x.num());
  }
  return poly_from_coeffs(std::move(coeffs), generator);
}

std::optional<Poly> value_to_poly(const Expr& generator, const PyValue& v) {
  // A Poly value is taken as it is, without comparing its generator with the one given.
  if (v.is_poly()) return value_poly(v);
  const ExprPtr e = value_to_rational(v);
  if (!e) return std::nullopt;
  std::expected<Poly, PolyFailure> p = poly_from_expr(*e, generator);
  if (!p) return std::nullopt;
  return std::move(*p);
}

// Cancellation is trimmed afterwards, for example [1,2] + [0,-2] gives [1].
Poly poly_add(const Poly& a, std::span<const Rational> b) {
  sym_charge(std::max(a.coeffs().size(), b.size()));
  std::vector<Rational> sum(a.coeffs().begin(), a.coeffs().end());
  if (b.size() > sum.size()) sum.resize(b.size());
  for (std::size_t k = 0; k < b.size(); ++k) sum[k] += b[k];
  return poly_from_coeffs(std::move(sum), a.generator_symbol());
}

Poly poly_mul(const Poly& a, std::span<const Rational> b) {
  const std::span<const Rational> x = a.coeffs();
  // An empty factor, or a charge the budget refuses, gives the zero polynomial.
  if (x.empty() || b.empty() || !sym_charge(x.size() * b.size()))
    return poly_from_coeffs({}, a.generator_symbol());
  std::vector<Rational> product(x.size() + b.size() - 1);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (sgn(x[i]) == 0) continue;
    for (std::size_t j = 0; j < b.size(); ++j) product[i + j] += x[i] * b[j];
  }
  return poly_from_coeffs(std::move(product), a.generator_symbol());
}

Poly poly_pow(const Poly& p, std::uint32_t n) {
  Poly acc = poly_from_coeffs({Rational(1)}, p.generator_symbol());
  // n = 0 gives the constant 1. If the work budget runs out, the partial power is returned.
  for (std::uint32_t i = 0; i < n && !work_spent(); ++i) acc = poly_mul(acc, p.coeffs());
  return acc;
}

Expr poly_expr(const Poly& p) {
  // When expression coefficients exist, they take precedence over the (empty) rational list.
  if (const std::vector<Expr>* irrational = p.irrational())
    return sym_add(irrational_terms(*irrational, p.generator_symbol()));
  return sym_add(poly_terms(p.coeffs(), p.generator()));
}

// ---- runtime services ---------------------------------------------------------------------------

void PolyDelete::operator()(Poly* p) const { delete p; }

ExprPtr poly_to_expr(const Poly& p) { return make_expr_ptr(poly_expr(p)); }

PolyPtr poly_neg(const Poly& p) {
  sym_charge(p.coeffs().size());
  if (const std::vector<Expr>* irrational = p.irrational()) {
    std::vector<Expr> negated;
    negated.reserve(irrational->size());
    for (const Expr& c : *irrational) negated.push_back(sym_neg(c));
    return PolyPtr(new Poly(Poly::with_irrational(std::move(negated), p.generator_symbol())));
  }
  std::vector<Rational> negated;
  negated.reserve(p.coeffs().size());
  for (const Rational& c : p.coeffs()) negated.push_back(-c);
  return PolyPtr(new Poly(poly_from_coeffs(std::move(negated), p.generator_symbol())));
}

PolyPtr poly_monic(const Poly& p) {
  if (p.coeffs().empty()) return PolyPtr(new Poly(p));
  sym_charge(p.coeffs().size());
  // The leading coefficient is nonzero because the lists are trimmed. For example, [2,4] becomes
  // [1/2,1].
  const Rational inverse = 1 / p.coeffs().back();
  std::vector<Rational> scaled;
  scaled.reserve(p.coeffs().size());
  for (const Rational& c : p.coeffs()) scaled.push_back(c * inverse);
  return PolyPtr(new Poly(poly_from_coeffs(std::move(scaled), p.generator_symbol())));
}

PolyPtr poly_diff(const Poly& p) {
  const std::span<const Rational> c = p.coeffs();
  sym_charge(c.size());
  std::vector<Rational> derivative;
  // Each coefficient moves down one power and is multiplied by its old power. For example,
  // 5+3x+2x**2, stored as [5,3,2], gives [3,4].
  for (std::size_t i = 1; i < c.size(); ++i) derivative.push_back(c[i] * static_cast<long>(i));
  return PolyPtr(new Poly(poly_from_coeffs(std::move(derivative), p.generator_symbol())));
}

Rational poly_eval_rational(std::span<const Rational> coeffs, const Rational& x) {
  sym_charge(coeffs.size());
  Rational acc(0);
  // Horner's rule from the highest power down: [1,2,3] at x=2 steps through 3, 8 and 17.
  for (auto c = coeffs.rbegin(); c != coeffs.rend(); ++c) acc = acc * x + *c;
  return acc;
}

std::string_view poly_generator(const Poly& p) { return p.generator(); }

std::span<const Rational> poly_coeffs(const Poly& p) { return p.coeffs(); }

// Nothing when the polynomial holds only rational coefficients.
std::optional<std::size_t> poly_irrational_count(const Poly& p) {
  if (const std::vector<Expr>* irrational = p.irrational()) return irrational->size();
  return std::nullopt;
}

// Requires a polynomial with expression coefficients and i below poly_irrational_count.
const Expr& poly_irrational_coeff(const Poly& p, std::size_t i) { return (*p.irrational())[i]; }

}  // namespace tn
