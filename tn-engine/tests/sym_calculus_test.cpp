/*
 * Checks differentiation, repeated derivatives with their order bound and work accounting, and
 * expansion, first against worked texts. Then a seeded generator builds random expressions in x.
 * Each expression, its expansion and its derivative are evaluated at fixed points, and the
 * derivative is compared with a Richardson-refined central difference. Points where evaluation
 * fails or values are too large are skipped. A minimum count of derivative checks keeps those
 * skips from emptying the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/work_budget.h"
#include "sym/calculus.h"
#include "sym/evaluate.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Derivative in x, and expansion taken straight from sym_expand's result, so each input here is
// expected to expand.
Expr d(const Expr& e) { return sym_diff(e, "x"); }
Expr expanded(const Expr& e) { return *sym_expand(e); }

// Symbols other than x act as constants, and zoo and nan differentiate to nan. Results are
// canonical texts, e.g. d(x**x) becomes (log(x) + 1)*x**x.
TEST(SymDiff, WorkedDerivatives) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_texts({
      {d(pow(x, 3)), "3*x**2"},
      {d(pow(x, -1)), "-1/x**2"},
      {d(n(5)), "0"},
      {d(pi()), "0"},
      {d(E()), "0"},
      {d(y), "0"},
      {d(zoo()), "nan"},
      {d(nan()), "nan"},
      {d(pi() * x), "pi"},
      {d(x * sin(x)), "x*cos(x) + sin(x)"},
      {d(pow(x, x)), "(log(x) + 1)*x**x"},
      {d(pow(n(2), x)), "2**x*log(2)"},
      {d(sin(pow(x, 2))), "2*x*cos(x**2)"},
      {d(log(x)), "1/x"},
      {d(Abs(x)), "x/Abs(x)"},
      {d(f(FuncKind::Asin, x)), "1/sqrt(-x**2 + 1)"},
      {d(sin(y)), "0"},
      {d(pow(y, x)), "y**x*log(y)"},
      {d(sqrt(x)), "1/(2*sqrt(x))"},
      {d(exp(2 * x)), "2*exp(2*x)"},
      {d(x * y + pow(y, 2)), "y"},
      {sym_diff(x * y + pow(y, 2), "y"), "x + 2*y"},
  });
}

// One row per function kind, each giving that function's derivative rule in its printed canonical
// form.
TEST(SymDiff, EveryFunctionsRule) {
  const Expr x = sym("x");
  expect_texts({
      {d(sin(x)), "cos(x)"},
      {d(cos(x)), "-sin(x)"},
      {d(tan(x)), "tan(x)**2 + 1"},
      {d(f(FuncKind::Sec, x)), "tan(x)*sec(x)"},
      {d(f(FuncKind::Csc, x)), "-csc(x)*cot(x)"},
      {d(f(FuncKind::Cot, x)), "-cot(x)**2 - 1"},
      {d(f(FuncKind::Asin, x)), "1/sqrt(-x**2 + 1)"},
      {d(f(FuncKind::Acos, x)), "-1/sqrt(-x**2 + 1)"},
      {d(f(FuncKind::Atan, x)), "1/(x**2 + 1)"},
      {d(f(FuncKind::Sinh, x)), "cosh(x)"},
      {d(f(FuncKind::Cosh, x)), "sinh(x)"},
      {d(f(FuncKind::Tanh, x)), "-tanh(x)**2 + 1"},
      {d(exp(x)), "exp(x)"},
      {d(log(x)), "1/x"},
      {d(Abs(x)), "x/Abs(x)"},
  });
}

TEST(SymDiff, RepeatedDerivativesStopEarlyAndOrdersAreBounded) {
  const Expr x = sym("x");
  // The text of the count-th derivative, or "none" when sym_diff_repeated refuses the order.
  auto nth = [](const Expr& e, std::uint64_t count) {
    const std::optional<Expr> r = sym_diff_repeated(e, "x", count);
    return r ? text(*r) : std::string("none");
  };
  EXPECT_EQ(nth(pow(x, 3), 0), "x**3");
  EXPECT_EQ(nth(pow(x, 3), 2), "6*x");
  EXPECT_EQ(nth(pow(x, 3), 3), "6");
  EXPECT_EQ(nth(pow(x, 3), 4), "0");
  // sin(x) returns after 4 derivatives. 7 = 4 + 3 gives the third derivative, -cos(x).
  EXPECT_EQ(nth(sin(x), 4), "sin(x)");
  EXPECT_EQ(nth(sin(x), 7), "-cos(x)");
  // Up to the bound, derivatives that vanish or come round again end the repetition early:
  // sin has period 4, cosh period 2.
  EXPECT_EQ(nth(pow(x, 3), kMaxDerivativeOrder), "0");
  EXPECT_EQ(nth(exp(x), kMaxDerivativeOrder), "exp(x)");
  EXPECT_EQ(nth(zoo(), kMaxDerivativeOrder), "nan");
  EXPECT_EQ(nth(sin(x), 9'999), "-cos(x)");  // 9999 is 3 modulo 4
  EXPECT_EQ(nth(f(FuncKind::Cosh, x), 9'999), "sinh(x)");
  // sin(2x) never repeats, because each derivative gains a factor 2. The 10000th, with 10000 a
  // multiple of 4, is 2**10000 * sin(2x).
  const Expr grows = sin(2 * x);
  EXPECT_EQ(nth(grows, kMaxDerivativeOrder), text(pow(2, n(10'000)) * grows));
  // Beyond the bound the order is refused before any derivative is taken, whatever the
  // expression: nothing is charged.
  for (const Expr& e : {pow(x, 3), sin(x), grows, tan(x)}) {
    // Just past the bound, a large count and the largest uint64 all return none.
    for (const std::uint64_t count : {kMaxDerivativeOrder + 1, std::uint64_t{1'000'000'000'002},
                                      std::uint64_t{UINT64_MAX}}) {
      // work_steps is read before and after, so any charged work would show as a difference.
      const std::uint64_t before = work_steps();
      EXPECT_EQ(nth(e, count), "none") << text(e) << " " << count;
      EXPECT_EQ(work_steps(), before);
    }
  }
}

TEST(SymExpand, WorkedExpansions) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  const Expr z = sym("z");
  expect_texts({
      {expanded(pow(x + 1, 2)), "x**2 + 2*x + 1"},
      {expanded(pow(x + 1, -2)), "(x + 1)**(-2)"},
      {expanded(sqrt(x + 1)), "sqrt(x + 1)"},
      {expanded(x * (y + 1)), "x*y + x"},
      {expanded((x + 1) * (x - 1)), "x**2 - 1"},
      {expanded(sin(x * (y + 1))), "sin(x*y + x)"},
      {expanded(pow(x, y * (z + 1))), "x**(y*(z + 1))"},
      {expanded(pow(2 * (x + y), 2)), "4*x**2 + 4*y**2 + 8*x*y"},
      {expanded(pow(x * (x + 1), 2)), "x**4 + 2*x**3 + x**2"},
      {expanded(pow(pow(x + 1, 2) + 1, 2)), "x**4 + 4*x**3 + 8*x**2 + 8*x + 4"},
      {expanded((x + y) * (x - y) + pow(y, 2)), "x**2"},
      {expanded(n(3)), "3"},
      {expanded(pi()), "pi"},
  });
  EXPECT_EQ(text(sym_expand_product(x + 1, x + 2)), "x**2 + 3*x + 2");
  EXPECT_EQ(text(sym_expand_product(n(2), y - 1)), "2*y - 2");
}

TEST(SymExpand, PowersUpTo64AreMultipliedOut) {
  const Expr x = sym("x");
  // (x + 1)**64 multiplies out to 65 terms, one for each degree from 0 to 64.
  const Expr e64 = expanded(pow(x + 1, 64));
  ASSERT_TRUE(e64.is(ExprKind::Add));
  EXPECT_EQ(e64.args().size(), 65u);
  // The middle coefficient is C(64, 32).
  bool found = false;
  for (const Expr& t : e64.args()) {
    if (expr_equal(split_coefficient(t).second, pow(x, 32))) {
      EXPECT_EQ(split_coefficient(t).first, Rational(mpz_class("1832624140942590534")));
      found = true;
    }
  }
  EXPECT_TRUE(found);
  // Exponent 65 is past the limit, so the power stays unexpanded.
  EXPECT_EQ(text(expanded(pow(x + 1, 65))), "(x + 1)**65");
}

// ---- randomized agreement with numeric evaluation ----------------------------------------------

// Random expressions in x built from small numbers, pi, sums, products, quotients, integer and
// half powers, and the smooth functions.
class RandomExpr {
 public:
  // A fixed seed makes every run build the same expressions, so a failure reproduces.
  explicit RandomExpr(unsigned seed) : rng_(seed) {}

  // Depth 0 always ends in a leaf, and any other level ends in one with chance 1/4; otherwise one
  // of 7 shapes is chosen. sqrt's argument a*a + 1 is at least 1 wherever a is real. Each function
  // is applied to half of its subexpression.
  Expr make(int depth) {
    if (depth == 0 || pick(4) == 0) return leaf();
    switch (pick(7)) {
      case 0: return make(depth - 1) + make(depth - 1);
      case 1: return make(depth - 1) - make(depth - 1);
      case 2: return make(depth - 1) * make(depth - 1);
      case 3: return make(depth - 1) / (make(depth - 1) + 3);
      case 4: {
        static const long exponents[] = {-2, -1, 2, 3, 4};
        return pow(make(depth - 1), exponents[pick(5)]);
      }
      case 5: return sqrt(make(depth - 1) * make(depth - 1) + 1);
      default: {
        static const FuncKind kinds[] = {FuncKind::Sin,  FuncKind::Cos,  FuncKind::Atan,
                                         FuncKind::Exp,  FuncKind::Sinh, FuncKind::Tanh,
                                         FuncKind::Cosh, FuncKind::Abs};
        return f(kinds[pick(8)], make(depth - 1) / 2);
      }
    }
  }

 private:
  // Uniform over 0 to n - 1.
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

  // Half of the leaves are x (cases 3 to 5 of 6). The rest are an integer from -2 to 2, a k/2 with
  // k from -3 to 3, or pi.
  Expr leaf() {
    switch (pick(6)) {
      case 0: return n(static_cast<long>(pick(5)) - 2);
      case 1: return q(static_cast<long>(pick(7)) - 3, 2);
      case 2: return pi();
      default: return sym("x");
    }
  }

  std::mt19937 rng_;
};

// Evaluates with x as the only known symbol. Any other symbol, or a failed evaluation, gives no
// value.
std::optional<double> at(const Expr& e, double x) {
  return sym_eval_f64(e, [x](std::string_view name) -> std::optional<double> {
    if (name == "x") return x;
    return std::nullopt;
  });
}

// The derivative by central differences, refined once by Richardson extrapolation.
std::optional<double> numeric_derivative(const Expr& e, double x) {
  // The central quotient (f(x+h) - f(x-h)) / 2h. It gives no value if either side cannot be
  // evaluated.
  auto central = [&](double h) -> std::optional<double> {
    const std::optional<double> up = at(e, x + h);
    const std::optional<double> down = at(e, x - h);
    if (!up || !down) return std::nullopt;
    return (*up - *down) / (2 * h);
  };
  const double h = 1e-3;
  const std::optional<double> coarse = central(h);
  const std::optional<double> fine = central(h / 2);
  if (!coarse || !fine) return std::nullopt;
  // A central difference errs by about c*h**2. With steps h and h/2, (4*fine - coarse)/3 cancels
  // that term: 4(D + c*h**2/4) - (D + c*h**2) = 3D.
  return (4 * *fine - *coarse) / 3;
}

bool close(double got, double want, double tolerance) {
  // Relative tolerance when |want| > 1 and absolute below. For want 0.5 the allowed error is the
  // tolerance itself; for want 200 it is 200 times the tolerance.
  return std::fabs(got - want) <= tolerance * std::max(1.0, std::fabs(want));
}

TEST(SymCalculus, ExpansionAndDerivativesAgreeWithEvaluation) {
  // 300 expressions of depth up to 3, each checked at the four points.
  RandomExpr random(2024);
  const double points[] = {-1.3, 0.35, 0.8, 2.1};
  int derivative_checks = 0;
  for (int i = 0; i < 300; ++i) {
    const Expr e = random.make(3);
    const Expr ex = expanded(e);
    const Expr de = d(e);
    for (const double x : points) {
      const std::optional<double> value = at(e, x);
      // Points where the expression is undefined, or too large to difference, prove nothing.
      if (!value || std::fabs(*value) > 1e6) continue;
      const std::optional<double> value_expanded = at(ex, x);
      ASSERT_TRUE(value_expanded.has_value()) << text(e) << " expanded to " << text(ex);
      EXPECT_TRUE(close(*value_expanded, *value, 1e-9))
          << text(e) << " = " << *value << " but " << text(ex) << " = " << *value_expanded
          << " at x = " << x;

      const std::optional<double> slope = numeric_derivative(e, x);
      const std::optional<double> derivative = at(de, x);
      // A missing derivative value, or a slope above 1e4 in size, skips the comparison and leaves
      // the check count unchanged.
      if (!slope || !derivative || std::fabs(*slope) > 1e4) continue;
      EXPECT_TRUE(close(*derivative, *slope, 1e-5))
          << "d/dx " << text(e) << " = " << text(de) << " gives " << *derivative
          << " but the difference quotient is " << *slope << " at x = " << x;
      ++derivative_checks;
    }
  }
  // The sample must exercise the check, not skip it.
  EXPECT_GT(derivative_checks, 600);
}

}  // namespace
}  // namespace tn
