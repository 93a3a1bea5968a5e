/*
 * Checks the text the symbolic printer writes for expressions built with the test builders, and
 * the two helpers that order a sum's terms. Each table row pairs an expression, already made
 * canonical by the builders, with its expected text. expect_texts compares the two and shows the
 * node structure when they differ. The last test pins down the ordering rule the sum rows rely on:
 * terms go by descending degree, and a plain number comes after other degree-zero terms but before
 * negative degrees.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sym/printer.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// A big integer outside the range of long is built through mpz_class, so the row shows every digit
// being printed. The last row shows that a function argument prints with the same spacing as a
// top-level sum.
TEST(SymPrinter, NumbersConstantsAndNames) {
  expect_texts({
      {n(0), "0"},
      {n(-7), "-7"},
      {q(1, 3), "1/3"},
      {q(-5, 2), "-5/2"},
      {Expr::number(Rational(mpz_class("-123456789012345678901234567890"))),
       "-123456789012345678901234567890"},
      {pi(), "pi"},
      {E(), "E"},
      {zoo(), "zoo"},
      {nan(), "nan"},
      {sym("theta_1"), "theta_1"},
      {sin(sym("x") + 1), "sin(x + 1)"},
  });
}

// A leading negative term puts its sign in front (-x + 1), and later negative terms print as
// subtraction. Degrees decide the order: in x**3 + 3*x**2 + 2 they are 3, 2 and 0. 1/x has degree
// -1, so it comes after the constant 1. x**(5/2) has degree 5/2, so it comes after x**3.
TEST(SymPrinter, SumsPrintHigherDegreesFirstAndTheConstantLast) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_texts({
      {1 - x, "-x + 1"},
      {-x - y, "-x - y"},
      {3 * pow(x, 2) + pow(x, 3) + 2, "x**3 + 3*x**2 + 2"},
      {pow(x, 2) - 3 * x + sin(x) + 1, "x**2 - 3*x + sin(x) + 1"},
      {sin(x) + x + pi() + 1, "x + pi + sin(x) + 1"},
      {x + 1 + 1 / x, "x + 1 + 1/x"},
      {x + sqrt(x), "x + sqrt(x)"},
      {x * y + x + 2, "x*y + x + 2"},
      {pow(x, q(5, 2)) - pow(x, 3), "-x**3 + x**(5/2)"},
      {q(-1, 2) - y, "-y - 1/2"},
  });
}

// Negative powers in a product move below a slash. A denominator gets parentheses when it has
// several factors or is a sum, but not when it is a single factor such as x**2 or sqrt(y). A
// rational coefficient splits across the slash, so -2*x/3 keeps -2 in front.
TEST(SymPrinter, ProductsAndQuotients) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_texts({
      {-x, "-x"},
      {2 * x * y, "2*x*y"},
      {x / 2, "x/2"},
      {-2 * x / 3, "-2*x/3"},
      {1 / (2 * x), "1/(2*x)"},
      {-1 / x, "-1/x"},
      {2 / (x * y), "2/(x*y)"},
      {sqrt(n(2)) / 2, "sqrt(2)/2"},
      {2 / (x + 1), "2/(x + 1)"},
      {3 * x * (y + 1), "3*x*(y + 1)"},
      {1 / (x * y), "1/(x*y)"},
      {-1 / (2 * x), "-1/(2*x)"},
      {x / (2 * y), "x/(2*y)"},
      {3 * sqrt(n(2)), "3*sqrt(2)"},
      {-1 / pow(x, 2), "-1/x**2"},
      {x / sqrt(y), "x/sqrt(y)"},
      {pi() * x / pow(y + 1, 2), "pi*x/(y + 1)**2"},
  });
}

// Exponent -1 prints as 1/base and exponent -1/2 as 1/sqrt(base); any other negative exponent
// stays as x**(-n). Exponents that are negative, fractional, sums, products, function calls or zoo
// get parentheses; symbols, pi and positive integers do not. A base gets parentheses when it is
// negative, a fraction, a sum, a product or a power, but not when it is a function call.
TEST(SymPrinter, Powers) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_texts({
      {pow(x, 2), "x**2"},
      {pow(x, -2), "x**(-2)"},
      {pow(x, q(3, 2)), "x**(3/2)"},
      {pow(x, -1), "1/x"},
      {pow(x, -3), "x**(-3)"},
      {pow(x + 1, -1), "1/(x + 1)"},
      {sqrt(x), "sqrt(x)"},
      {sqrt(x + 1), "sqrt(x + 1)"},
      {pow(x, q(-1, 2)), "1/sqrt(x)"},
      {pow(n(-2), x), "(-2)**x"},
      {pow(q(1, 2), x), "(1/2)**x"},
      {pow(x + 1, 2), "(x + 1)**2"},
      {pow(sin(x), 2), "sin(x)**2"},
      {pow(pi(), 2), "pi**2"},
      {pow(x, y), "x**y"},
      {pow(n(2), x), "2**x"},
      {pow(x, y + 1), "x**(y + 1)"},
      {pow(x, 2 * y), "x**(2*y)"},
      {pow(x, sin(y)), "x**(sin(y))"},
      {pow(x, pi()), "x**pi"},
      {pow(x, zoo()), "x**(zoo)"},
      {sqrt(pow(x, 3)), "sqrt(x**3)"},
      {pow(pow(x, 3), q(1, 3)), "(x**3)**(1/3)"},
      {pow(2 * x, q(1, 3)), "(2*x)**(1/3)"},
  });
}

// By these expectations, term_degree adds the exponents of plain symbol factors and ignores the
// coefficient: 7*x**2*y gives 2 + 1 = 3. A power of a sum, or a function, counts as degree 0.
TEST(SymPrinter, TermDegrees) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  EXPECT_EQ(term_degree(x), 1);
  EXPECT_EQ(term_degree(pow(x, q(3, 2))), Rational(3, 2));
  EXPECT_EQ(term_degree(7 * pow(x, 2) * y), 3);
  EXPECT_EQ(term_degree(1 / x), -1);
  EXPECT_EQ(term_degree(pow(x + 1, 5)), 0);
  EXPECT_EQ(term_degree(sin(x)), 0);
  // At degree zero, pi sorts before a number, while pi and sin(x) do not sort before each other in
  // either order. The number 1 still comes before 1/x, whose degree is -1.
  EXPECT_TRUE(term_before(x, n(1)));
  EXPECT_TRUE(term_before(pi(), n(3)));
  EXPECT_FALSE(term_before(pi(), sin(x)));
  EXPECT_FALSE(term_before(sin(x), pi()));
  EXPECT_TRUE(term_before(n(1), 1 / x));
}

}  // namespace
}  // namespace tn
