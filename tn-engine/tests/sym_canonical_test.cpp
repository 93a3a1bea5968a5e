/*
 * Checks the canonical forms that sums, products, division and negation build, written as nested
 * shapes. Constants fold, like terms and powers collect, arguments sort, and zoo and nan
 * propagate. It also covers splitting a term into its rational coefficient and the rest, joining
 * them back, and turning a coefficient list into polynomial terms.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sym/construct.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Like terms collect by coefficient, e.g. 2*x*y + 3*x*y gives 5*x*y. A number sorts first, and
// nested sums flatten, so (x + 1) + 2 gives Add(3, x).
TEST(SymSum, FoldsCollectsAndSorts) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_shapes({
      {sym_add({}), "0"},
      {sym_add({x}), "x"},
      {sym_add({n(1), n(2)}), "3"},
      {sym_add({x, n(1)}), "Add(1, x)"},
      {sym_add({y, x}), "Add(x, y)"},
      {sym_add({x, x}), "Mul(2, x)"},
      {sym_add({x, -x}), "0"},
      {sym_add({2 * x * y, 3 * x * y}), "Mul(5, x, y)"},
      {sym_add({x + 1, n(2)}), "Add(3, x)"},
      {sym_add({2 * x, y}), "Add(y, Mul(2, x))"},  // a Symbol sorts before a Mul
      {sym_add({x + y, x - y, n(-1)}), "Add(-1, Mul(2, x))"},
      {sym_add({q(1, 3), q(2, 3), x}), "Add(1, x)"},
      {sym_add({sin(x), sin(x), pow(x, 2), pow(x, 2)}), "Add(Mul(2, Pow(x, 2)), Mul(2, sin(x)))"},
  });
}

// zoo plus a finite value stays zoo. zoo + zoo is nan, and nan absorbs every other term.
TEST(SymSum, UndefinedValuesPropagate) {
  const Expr x = sym("x");
  expect_shapes({
      {sym_add({zoo(), n(1)}), "zoo"},
      {sym_add({zoo(), zoo()}), "nan"},
      {sym_add({nan(), x}), "nan"},
      {sym_add({nan(), zoo()}), "nan"},
  });
}

// Equal bases add exponents: x*x gives x**2, and x**2 * x**-2 gives 1. exp factors merge into one
// exp, with E counted as exp(1). A number distributes over a sum, but a product of equal sums
// becomes a power.
TEST(SymProduct, FoldsCollectsAndSorts) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_shapes({
      {sym_mul({}), "1"},
      {sym_mul({n(3)}), "3"},
      {sym_mul({q(1, 2), n(2)}), "1"},
      {sym_mul({y, n(2), x, n(3)}), "Mul(6, x, y)"},
      {sym_mul({x, x}), "Pow(x, 2)"},
      {sym_mul({pow(x, 2), pow(x, -2)}), "1"},
      {sym_mul({x + 1, x + 1}), "Pow(Add(1, x), 2)"},  // not expanded
      {sym_mul({exp(x), exp(y)}), "exp(Add(x, y))"},
      {sym_mul({exp(x), exp(-x)}), "1"},
      {sym_mul({E(), E()}), "exp(2)"},
      {sym_mul({E(), exp(x)}), "exp(Add(1, x))"},
      {sym_mul({sqrt(n(2)), sqrt(n(2))}), "2"},
      {sym_mul({n(2), sqrt(n(2))}), "Mul(2, Pow(2, 1/2))"},
      {sym_mul({n(2), x + 1}), "Add(2, Mul(2, x))"},
      {sym_mul({x * y, y * x}), "Mul(Pow(x, 2), Pow(y, 2))"},
      {sym_mul({pow(x, sym("y")), x}), "Pow(x, Add(1, y))"},
  });
}

// Zero times a finite factor is 0, but zero times zoo, or nan times zero, is nan. Division by zero
// gives zoo unless the numerator is also zero.
TEST(SymProduct, ZeroAndUndefinedValues) {
  const Expr x = sym("x");
  expect_shapes({
      {sym_mul({n(0), x}), "0"},
      {sym_mul({n(0), zoo()}), "nan"},
      {sym_mul({x, zoo()}), "zoo"},
      {sym_mul({nan(), n(0)}), "nan"},
      {sym_div(x, n(0)), "zoo"},
      {sym_div(n(1), n(0)), "zoo"},
      {sym_div(n(0), n(0)), "nan"},
      {sym_div(x, x), "1"},
      {sym_div(n(6), n(4)), "3/2"},
  });
}

TEST(SymProduct, NegationDistributesOverASum) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_shapes({
      {-(x + y), "Add(Mul(-1, x), Mul(-1, y))"},
      {-(-x), "x"},
      {-(x + 1), "Add(-1, Mul(-1, x))"},
      {-n(0), "0"},
      {x - x * 1, "0"},
  });
  // The runtime's negation takes its operand over and gives a new heap expression.
  const ExprPtr negated = sym_neg(make_expr_ptr(x + 1));
  EXPECT_EQ(shape(*negated), "Add(-1, Mul(-1, x))");
}

TEST(SymCoefficient, SplitAndJoin) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  // A term with no numeric factor has coefficient 1, and a bare number leaves 1 as the rest.
  auto [c1, r1] = split_coefficient(3 * x * y);
  EXPECT_EQ(c1, 3);
  EXPECT_EQ(shape(r1), "Mul(x, y)");
  auto [c2, r2] = split_coefficient(x);
  EXPECT_EQ(c2, 1);
  EXPECT_EQ(shape(r2), "x");
  auto [c3, r3] = split_coefficient(n(7));
  EXPECT_EQ(c3, 7);
  EXPECT_EQ(shape(r3), "1");
  auto [c4, r4] = split_coefficient(q(-1, 2) * x);
  EXPECT_EQ(c4, Rational(-1, 2));
  EXPECT_EQ(shape(r4), "x");

  // Joining with 0 gives 0 and with 1 gives the rest unchanged. Any other coefficient distributes
  // over a sum.
  expect_shapes({
      {join_coefficient(Rational(0), x), "0"},
      {join_coefficient(Rational(5), n(1)), "5"},
      {join_coefficient(Rational(1), sin(x)), "sin(x)"},
      {join_coefficient(Rational(2), x + y), "Add(Mul(2, x), Mul(2, y))"},
      {join_coefficient(Rational(3), x * y), "Mul(3, x, y)"},
      {join_coefficient(Rational(-1), x), "Mul(-1, x)"},
  });
}

TEST(SymCoefficient, PolynomialTerms) {
  // Coefficients are listed from degree 0 up, so this is 2*x + x**3. Zero entries produce no term.
  const Rational coefficients[] = {Rational(0), Rational(2), Rational(0), Rational(1)};
  const std::vector<Expr> terms = poly_terms(coefficients, "x");
  ASSERT_EQ(terms.size(), 2u);
  EXPECT_EQ(shape(terms[0]), "Mul(2, x)");
  EXPECT_EQ(shape(terms[1]), "Pow(x, 3)");
  EXPECT_EQ(shape(sym_add(terms)), "Add(Mul(2, x), Pow(x, 3))");
  const Rational constant[] = {Rational(-5, 2)};
  EXPECT_EQ(shape(sym_add(poly_terms(constant, "t"))), "-5/2");
  EXPECT_TRUE(poly_terms({}, "x").empty());
}

}  // namespace
}  // namespace tn
