// Polynomials: expressions read as coefficient lists, exact arithmetic, and the way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text_forms.h"
#include "sym/poly.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Coefficients print lowest degree first, so [1, 2, 1] is 1 + 2*x + x**2 and the zero polynomial
// prints as [].
std::string list_text(std::span<const Rational> c) {
  std::string out = "[";
  for (std::size_t i = 0; i < c.size(); ++i) out += (i > 0 ? ", " : "") + c[i].get_str();
  return out + "]";
}

// The coefficients read in x, "NotPolynomial" or "NotRational [...]" with the expression list.
std::string read_in_x(const Expr& e) {
  // NotPolynomial means e is not polynomial in x at all. For the other failure, the symbolic
  // coefficients from expr_coeffs_in are printed instead.
  const std::expected<Poly, PolyFailure> p = poly_from_expr(e, sym("x"));
  if (p) return list_text(p->coeffs());
  if (p.error() == PolyFailure::NotPolynomial) return "NotPolynomial";
  // c is used without a check, so this helper relies on expr_coeffs_in succeeding whenever
  // poly_from_expr fails for a reason other than NotPolynomial.
  const std::optional<CoeffList> c = expr_coeffs_in(e, "x");
  std::string out = "NotRational [";
  for (std::size_t i = 0; i < c->size(); ++i) out += (i > 0 ? ", " : "") + text((*c)[i]);
  return out + "]";
}

// Integer coefficients are given lowest degree first and converted to rationals. An empty list
// gives the zero polynomial in x.
Poly px(std::vector<long> c) {
  std::vector<Rational> q;
  for (long v : c) q.emplace_back(v);
  return poly_from_coeffs(std::move(q), sym("x"));
}

// Products and powers are expanded before reading, so (x + 1)**2 reads [1, 2, 1]. Any other
// symbol, including X and x1, ends up inside a coefficient.
TEST(Poly, ExpressionsReadAsCoefficients) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  struct Row {
    Expr e;
    const char* want;
  };
  const std::vector<Row> rows = {
      {pow(x, 2) + 2 * x + 1, "[1, 2, 1]"},
      {pow(x + 1, 2), "[1, 2, 1]"},
      {(x + 1) * (x - 1) * q(1, 2), "[-1/2, 0, 1/2]"},
      {n(5), "[5]"},
      {n(0), "[]"},
      {y, "NotRational [y]"},
      {x * y, "NotRational [0, y]"},
      {x * y + x + pi(), "NotRational [pi, y + 1]"},
      {sin(y), "NotRational [sin(y)]"},
      {sin(x), "NotPolynomial"},
      {pow(x, -1), "NotPolynomial"},
      {sqrt(x), "NotPolynomial"},
      {pow(x, y), "NotPolynomial"},
      {pow(x, 513), "NotPolynomial"},
      {pow(x + 1, 513), "NotPolynomial"},
      {sym("X") + sym("x1"), "NotRational [X + x1]"},  // other names are not the generator
  };
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(read_in_x(rows[i].e), rows[i].want) << "row " << i << ": " << text(rows[i].e);
  // x**512 is still read and gives 513 coefficients, while the rows show x**513 and (x + 1)**513
  // as NotPolynomial.
  const std::expected<Poly, PolyFailure> top = poly_from_expr(pow(x, 512), x);
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(top->coeffs().size(), 513u);
  EXPECT_EQ(top->coeffs().back(), 1);
}

// poly_add and poly_mul take their second operand as a coefficient span. Results are trimmed, so
// (1 + x) + (-1 - x) gives [], and the zero polynomial to the power 0 gives [1].
TEST(Poly, Arithmetic) {
  const Poly zero = px({});
  EXPECT_EQ(list_text(poly_add(px({1, 1}), px({-1, -1}).coeffs()).coeffs()), "[]");
  EXPECT_EQ(list_text(poly_add(px({1, 2}), px({3}).coeffs()).coeffs()), "[4, 2]");
  EXPECT_EQ(list_text(poly_add(px({3}), px({1, 2}).coeffs()).coeffs()), "[4, 2]");
  EXPECT_EQ(list_text(poly_mul(px({1, 2, 3}), zero.coeffs()).coeffs()), "[]");
  EXPECT_EQ(list_text(poly_mul(zero, px({1, 2}).coeffs()).coeffs()), "[]");
  EXPECT_EQ(list_text(poly_mul(px({1, 1}), px({-1, 1}).coeffs()).coeffs()), "[-1, 0, 1]");
  EXPECT_EQ(list_text(poly_pow(px({1, 1}), 2).coeffs()), "[1, 2, 1]");
  EXPECT_EQ(list_text(poly_pow(px({1, 1}), 0).coeffs()), "[1]");
  EXPECT_EQ(list_text(poly_pow(zero, 0).coeffs()), "[1]");
  EXPECT_EQ(list_text(poly_pow(zero, 3).coeffs()), "[]");
  EXPECT_EQ(list_text(poly_neg(px({1, -2}))->coeffs()), "[-1, 2]");
  // poly_monic divides by the leading coefficient, so [2, 4] becomes [1/2, 1], and zero stays [].
  EXPECT_EQ(list_text(poly_monic(px({2, 4}))->coeffs()), "[1/2, 1]");
  EXPECT_EQ(list_text(poly_monic(zero)->coeffs()), "[]");
  EXPECT_EQ(list_text(poly_diff(px({5}))->coeffs()), "[]");
  // Each coefficient is multiplied by its degree and the constant is dropped, so [1, 2, 3] becomes
  // [2, 6].
  EXPECT_EQ(list_text(poly_diff(px({1, 2, 3}))->coeffs()), "[2, 6]");
  // Worked out: 1 + 2*(1/2) + (1/2)**2 = 9/4. An empty coefficient list evaluates to 0.
  EXPECT_EQ(poly_eval_rational(px({1, 2, 1}).coeffs(), Rational(1, 2)), Rational(9, 4));
  EXPECT_EQ(poly_eval_rational({}, Rational(7)), 0);
  // Results keep the generator of the left operand.
  const Poly in_t = poly_from_coeffs({1, 1}, sym("t"));
  EXPECT_EQ(poly_mul(in_t, px({0, 1}).coeffs()).generator(), "t");
  EXPECT_EQ(poly_diff(in_t)->generator(), "t");
}

// poly_to_expr prints the highest degree first. repr and str both give Poly(..., x, domain='QQ'),
// with 0 for the zero polynomial.
TEST(Poly, WayBackAndTextForms) {
  EXPECT_EQ(text(*poly_to_expr(px({0, 1}))), "x");
  EXPECT_EQ(text(*poly_to_expr(px({1, 2, 1}))), "x**2 + 2*x + 1");
  EXPECT_EQ(value_repr(poly_value(PolyPtr(new Poly(px({1, 2, 1}))))),
            "Poly(x**2 + 2*x + 1, x, domain='QQ')");
  EXPECT_EQ(value_repr(poly_value(PolyPtr(new Poly(px({}))))), "Poly(0, x, domain='QQ')");
  EXPECT_EQ(value_str(poly_value(PolyPtr(new Poly(px({-1, 0, 1}))))),
            "Poly(x**2 - 1, x, domain='QQ')");
}

// Fractions, finite floats and booleans become constant polynomials, so 0.25 becomes exactly 1/4
// and true becomes 1. Strings, infinities and non-polynomial expressions give no value. A Poly
// value keeps its own generator y even though x is passed.
TEST(Poly, RuntimeValuesReadAsPolynomials) {
  const Expr x = sym("x");
  const std::optional<Poly> half = value_to_poly(x, fraction_value(Rational(3, 2)));
  ASSERT_TRUE(half.has_value());
  EXPECT_EQ(list_text(half->coeffs()), "[3/2]");
  EXPECT_EQ(list_text(value_to_poly(x, float_value(0.25))->coeffs()), "[1/4]");
  EXPECT_EQ(list_text(value_to_poly(x, bool_value(true))->coeffs()), "[1]");
  EXPECT_FALSE(value_to_poly(x, str_value("x")).has_value());
  EXPECT_FALSE(value_to_poly(x, float_value(std::numeric_limits<double>::infinity())));
  EXPECT_FALSE(value_to_poly(x, expr_value(make_expr_ptr(sin(x)))).has_value());
  const Poly in_y = poly_from_coeffs({0, 1}, sym("y"));
  const std::optional<Poly> kept = value_to_poly(x, poly_value(PolyPtr(new Poly(in_y))));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->generator(), "y");
  EXPECT_EQ(list_text(kept->coeffs()), "[0, 1]");
}

}  // namespace
}  // namespace tn
