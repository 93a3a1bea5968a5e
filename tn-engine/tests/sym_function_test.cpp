/*
 * Checks the simplification applied when a function node is built. This covers exact trigonometric
 * values at rational multiples of pi, odd and even sign handling, special values of the inverse,
 * hyperbolic, exponential, logarithm and absolute-value functions, and how zoo and nan pass
 * through. Small wrappers over f with a FuncKind let the tables read like ordinary calls.
 * expect_texts compares printed text, while shape exposes the internal tree. reads_negative and
 * extract_minus are tested directly because the sign rewrites of odd functions go by them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sym/construct.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Each wrapper only calls f with its kind; the results in the tables come from building the node.
Expr sec(Expr a) { return f(FuncKind::Sec, std::move(a)); }
Expr csc(Expr a) { return f(FuncKind::Csc, std::move(a)); }
Expr cot(Expr a) { return f(FuncKind::Cot, std::move(a)); }
Expr asin(Expr a) { return f(FuncKind::Asin, std::move(a)); }
Expr acos(Expr a) { return f(FuncKind::Acos, std::move(a)); }
Expr atan(Expr a) { return f(FuncKind::Atan, std::move(a)); }
Expr sinh(Expr a) { return f(FuncKind::Sinh, std::move(a)); }
Expr cosh(Expr a) { return f(FuncKind::Cosh, std::move(a)); }
Expr tanh(Expr a) { return f(FuncKind::Tanh, std::move(a)); }

// The rows show that angles differing by a multiple of 2*pi share a value: 5*pi/2 gives sin 1, as
// pi/2 does. At a pole, tan, sec, csc and cot give zoo.
TEST(SymFunction, TrigonometryAtRationalMultiplesOfPi) {
  expect_texts({
      {sin(pi()), "0"},
      {cos(pi()), "-1"},
      {sin(7 * pi() / 6), "-1/2"},
      {sin(-pi() / 6), "-1/2"},
      {cos(pi() / 3), "1/2"},
      {sin(pi() / 4), "sqrt(2)/2"},
      {cos(pi() / 6), "sqrt(3)/2"},
      {cos(3 * pi() / 4), "-sqrt(2)/2"},
      {sin(5 * pi() / 2), "1"},
      {sin(-7 * pi() / 3), "-sqrt(3)/2"},
      {cos(n(0)), "1"},
      {tan(pi()), "0"},
      {tan(pi() / 3), "sqrt(3)"},
      {tan(pi() / 6), "sqrt(3)/3"},
      {sec(pi() / 3), "2"},
      {csc(pi() / 4), "sqrt(2)"},
      {cot(pi() / 4), "1"},
      {tan(pi() / 2), "zoo"},
      {sec(pi() / 2), "zoo"},
      {csc(pi()), "zoo"},
      {cot(n(0)), "zoo"},
      {csc(n(0)), "zoo"},
  });
}

// An angle with no table entry keeps the function. An odd function still has the minus pulled out
// of the angle, so sin(-pi/5) gives -sin(pi/5).
TEST(SymFunction, NoTableValueStaysUnevaluated) {
  const Expr x = sym("x");
  expect_texts({
      {sin(pi() / 5), "sin(pi/5)"},
      {sin(2 * x * pi()), "sin(2*pi*x)"},  // three factors: no multiple of pi
      {sin(-pi() / 5), "-sin(pi/5)"},
      {cos(n(1)), "cos(1)"},
      {sin(n(-1)), "-sin(1)"},
  });
}

// Odd kinds (sin, tan, csc, cot, sinh, tanh, asin, atan) move a leading minus outside. Even kinds
// (cos, sec, cosh) drop it. acos, which is neither, keeps it.
TEST(SymFunction, OddAndEvenSymmetry) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_texts({
      {sin(-x), "-sin(x)"},
      {cos(-x), "cos(x)"},
      {tan(-2 * x), "-tan(2*x)"},
      {sec(-x), "sec(x)"},
      {csc(-x), "-csc(x)"},
      {cot(-x), "-cot(x)"},
      {sin(-x - 1), "-sin(x + 1)"},
      {sin(x - y), "sin(x - y)"},
      {sin(y - x), "sin(y - x)"},
      {sinh(-x), "-sinh(x)"},
      {tanh(-x), "-tanh(x)"},
      {cosh(-x), "cosh(x)"},
      {atan(-x), "-atan(x)"},
      {asin(-x), "-asin(x)"},
      {acos(-x), "acos(-x)"},
  });
  // sin(3*y - 2*x) reads as negative (its first non-constant term is -2*x) and becomes
  // -sin(2*x - 3*y); sin(2*x - 3*y) is left alone.
  const Expr rewritten = sin(3 * y - 2 * x);
  // ASSERT stops the test if this shape differs, because the equality check below compares against
  // kept.
  ASSERT_EQ(shape(rewritten), "Mul(-1, sin(Add(Mul(-3, y), Mul(2, x))))");
  const Expr kept = sin(2 * x - 3 * y);
  EXPECT_EQ(shape(kept), "sin(Add(Mul(-3, y), Mul(2, x)))");
  // The two results differ only by a factor of -1, so the rewrite keeps the value unchanged.
  EXPECT_TRUE(expr_equal(rewritten, -kept));
}

TEST(SymFunction, SignReadingOfSums) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  // Negative numbers and products with a negative coefficient read as negative. Zero does not.
  EXPECT_TRUE(reads_negative(n(-2)));
  EXPECT_TRUE(reads_negative(-3 * x));
  EXPECT_TRUE(reads_negative(5 - x));  // the constant term is skipped
  EXPECT_FALSE(reads_negative(x - 5));
  EXPECT_FALSE(reads_negative(n(0)));
  EXPECT_FALSE(reads_negative(y - sin(x)));  // y sorts before the product -sin(x)
  EXPECT_TRUE(reads_negative(sin(x) - y));
  // Of x - y and y - x, neither reads as negative: their first terms have coefficient 1.
  EXPECT_FALSE(extract_minus(x - y).has_value());
  EXPECT_FALSE(extract_minus(y - x).has_value());
  // extract_minus gives no value when no sign can be taken out. Otherwise it gives the negated
  // expression, so -x - 1 yields x + 1.
  const std::optional<Expr> m = extract_minus(-x - 1);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(text(*m), "x + 1");
}

// Only 0 and ±1 are evaluated exactly. asin(-1/2) becomes -asin(1/2) because asin is odd, while
// acos(-1/2) stays as written.
TEST(SymFunction, InverseAndHyperbolicSpecialValues) {
  expect_texts({
      {asin(n(1)), "pi/2"},
      {asin(n(-1)), "-pi/2"},
      {asin(n(0)), "0"},
      {asin(q(1, 2)), "asin(1/2)"},
      {asin(q(-1, 2)), "-asin(1/2)"},
      {acos(n(1)), "0"},
      {acos(n(0)), "pi/2"},
      {acos(n(-1)), "pi"},
      {acos(q(-1, 2)), "acos(-1/2)"},
      {atan(n(1)), "pi/4"},
      {atan(n(-1)), "-pi/4"},
      {atan(n(0)), "0"},
      {sinh(n(0)), "0"},
      {tanh(n(0)), "0"},
      {cosh(n(0)), "1"},
  });
}

// exp and log cancel when nested in either order. log(0) gives zoo, log(-1) stays unevaluated, and
// exp(-x) keeps its minus inside.
TEST(SymFunction, ExponentialAndLogarithm) {
  const Expr x = sym("x");
  expect_texts({
      {exp(n(0)), "1"},
      {exp(n(1)), "E"},
      {exp(log(x)), "x"},
      {log(exp(x)), "x"},
      {log(n(1)), "0"},
      {log(n(0)), "zoo"},
      {log(E()), "1"},
      {log(n(-1)), "log(-1)"},
      {exp(-x), "exp(-x)"},
  });
}

// Abs evaluates rationals exactly and drops an inner minus and a nested Abs. It disappears around
// even integer powers of x but stays around odd powers and around pi.
TEST(SymFunction, AbsoluteValue) {
  const Expr x = sym("x");
  expect_texts({
      {Abs(n(-3)), "3"},
      {Abs(q(-2, 7)), "2/7"},
      {Abs(-x), "Abs(x)"},
      {Abs(Abs(x)), "Abs(x)"},
      {Abs(pow(x, 2)), "x**2"},
      {Abs(pow(x, -2)), "x**(-2)"},
      {Abs(pow(x, 3)), "Abs(x**3)"},
      {Abs(pi()), "Abs(pi)"},
      {Abs(-2 * x), "Abs(2*x)"},  // no coefficient is taken out
  });
}

TEST(SymFunction, UndefinedArguments) {
  // The loop visits each kind by its integer value, from 0 to kFuncKindCount - 1. At zoo only Log
  // and Abs give zoo and every other kind gives nan; at nan every kind gives nan.
  for (int k = 0; k < kFuncKindCount; ++k) {
    const auto kind = static_cast<FuncKind>(k);
    const char* at_zoo = kind == FuncKind::Log || kind == FuncKind::Abs ? "zoo" : "nan";
    EXPECT_EQ(text(f(kind, zoo())), at_zoo) << func_name(kind);
    EXPECT_EQ(text(f(kind, nan())), "nan") << func_name(kind);
  }
}

}  // namespace
}  // namespace tn
