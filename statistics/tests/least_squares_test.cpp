// Correlation and least-squares fits: the Pearson coefficient and its clamp, the least-squares
// line, and Gaussian elimination with partial pivoting and its relative singularity bound.
#include "numeric/least_squares.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

TEST(LeastSquares, PearsonR) {
  const auto r = [](std::vector<double> x, std::vector<double> y) {
    return [=] { return pearson_r(floats(x), floats(y)); };
  };
  check_results({
      {"worked example", r({1, 2, 3}, {1, 2, 4}), "0.9819805060619656"},
      {"exactly linear", r({1, 2, 3, 4}, {2, 4, 6, 8}), "1.0"},
      {"reversed", r({1, 2, 3}, {3, 2, 1}), "-1.0"},
      // Sxy / sqrt(Sxx Syy) rounds to 1.0000000000000002 here; the clamp gives 1.0.
      {"rounding beyond 1",
       r({2.2, 0.6, 5.6, 4.8999999999999995}, {0.66, 0.18, 1.68, 1.4699999999999998}), "1.0"},
      {"constant y", r({1, 2, 3}, {5, 5, 5}),
       "refused: a variable is constant: the correlation is undefined"},
      {"constant x", r({4, 4, 4}, {1, 2, 3}),
       "refused: a variable is constant: the correlation is undefined"},
  });
}

// Equal values whose plain mean fsum / n rounds off them, and data whose sums of squares leave
// the float range: the plain formula gives r = 0.0, a division by zero or a slope near 1e16 there.
TEST(LeastSquares, PearsonRAtTheEdgesOfTheFloatRange) {
  // fsum / n of three 0.1 is 0.10000000000000002, which would leave an Sxx of about 6e-34.
  EXPECT_EQ(shown(pearson_r(floats({0.1, 0.1, 0.1}), floats({1, 2, 3}))),
            "refused: a variable is constant: the correlation is undefined");
  EXPECT_EQ(shown(pearson_r(floats({1, 2, 3}), floats({0.7, 0.7, 0.7}))),
            "refused: a variable is constant: the correlation is undefined");
  // Reference values: exact rational sums in python3, the square root with mpmath.
  struct Case {
    const char* what;
    std::vector<double> x, y;
    double expected;
  };
  const std::vector<Case> cases = {
      {"Sxx Syy overflows", {1e153, 2e153, 3e153}, {1e153, 2e153, 3e153}, 1.0},
      {"squares overflow", {1e300, -1e300, 5e299}, {1, 2, 3}, -0.24019223070763070022},
      {"squares underflow", {1e-200, 2e-200, 3e-200}, {1, 2, 4}, 0.9819805060619657157},
      {"Sxx Syy underflows", {1e-160, 2e-160, 3e-160}, {1e-160, 2e-160, 3e-160}, 1.0},
      {"one tiny, one huge",
       {3e-160, 1e-160, 2e-160},
       {1e155, -2e155, 7e154},
       0.90784129900320362502},
  };
  for (const Case& c : cases) {
    const PyResult r = pearson_r(floats(c.x), floats(c.y));
    ASSERT_TRUE(r && r->is_float()) << c.what << ": " << shown(r);
    EXPECT_NEAR(r->as_float(), c.expected, 4e-16) << c.what;
  }
}

TEST(LeastSquares, LinearFit) {
  const auto fit = [](PyValue x, PyValue y) { return [=] { return linear_fit(x, y); }; };
  check_results({
      {"exact line", fit(L({I(1), I(2), I(3)}), floats({2, 4, 6})),
       "([1.0, 2.0, 3.0], [2.0, 4.0, 6.0], 2.0, 4.0, 2.0, 2.0, 0.0)"},
      {"worked example", fit(floats({1, 2, 4}), floats({1, 3, 2})),
       "([1.0, 2.0, 4.0], [1.0, 3.0, 2.0], 2.3333333333333335, 2.0, 4.666666666666667, "
       "0.21428571428571427, 1.5)"},
      {"constant y", fit(floats({1, 2, 3}), floats({5, 5, 5})),
       "([1.0, 2.0, 3.0], [5.0, 5.0, 5.0], 2.0, 5.0, 2.0, 0.0, 5.0)"},
      {"equal x", fit(floats({2, 2, 2}), floats({1, 2, 3})),
       "refused: all x values are equal: the slope is undefined"},
      {"two pairs", fit(floats({1, 2}), floats({1, 2})),
       "refused: the paired data needs at least 3 values"},
      {"lengths", fit(floats({1, 2, 3}), floats({1, 2})),
       "refused: x and y must have the same number of values (paired data)"},
      {"NaN", fit(floats({1, kNaN, 3}), floats({1, 2, 3})),
       "refused: x must contain finite numbers only"},
      // Equal x whose plain mean rounds off them: an Sxx of about 6e-34 would give a slope near
      // 1e16.
      {"equal x, rounded mean", fit(floats({0.1, 0.1, 0.1}), floats({1, 2, 4})),
       "refused: all x values are equal: the slope is undefined"},
      // Sxx beyond the float range, subnormal, or lost below it.
      {"huge x", fit(floats({1e155, 2e155, 3e155}), floats({1, 2, 3})),
       "refused: the values are too large or too small to fit a line"},
      {"subnormal Sxx", fit(floats({1e-160, 2e-160, 3e-160}), floats({1, 2, 3})),
       "refused: the values are too large or too small to fit a line"},
      {"Sxx underflows to 0", fit(floats({1e-170, 2e-170, 3e-170}), floats({1, 2, 3})),
       "refused: the values are too large or too small to fit a line"},
      {"Sxy overflows", fit(floats({1e150, 2e150, 3e150}), floats({1e200, 2e200, 4e200})),
       "refused: the values are too large or too small to fit a line"},
      {"large but in range", fit(floats({1e100, 2e100, 3e100}), floats({1e100, 2e100, 3e100})),
       "([1e+100, 2e+100, 3e+100], [1e+100, 2e+100, 3e+100], 2e+100, 2e+100, 1.9999999999999996e+200, 1.0, 0.0)"},
  });
}

TEST(LeastSquares, GaussianElimination) {
  const auto solve = [](PyValue A, PyValue b) { return [=] { return least_squares_fit(A, b); }; };
  const char* const singular =
      "refused: the predictors are collinear (the design matrix is singular)";
  check_results({
      {"2 x 2", solve(float_rows({{2, 1}, {1, 3}}), floats({3, 5})), "[0.8, 1.4]"},
      {"rows swapped at the first column", solve(float_rows({{0, 1}, {1, 0}}), floats({2, 3})),
       "[3.0, 2.0]"},
      // Equal magnitudes: the lower row index stays the pivot. Pivoting on the -1 row instead
      // gives [-0.2, 0.09999999999999999], the result of the system written the other way up.
      {"pivot tie", solve(float_rows({{1, 3}, {-1, 5}}), floats({0.1, 0.7})),
       "[-0.19999999999999998, 0.09999999999999999]"},
      {"pivot tie, other way up", solve(float_rows({{-1, 5}, {1, 3}}), floats({0.7, 0.1})),
       "[-0.2, 0.09999999999999999]"},
      // Centred normal equations of a regression of y on two predictors.
      {"normal equations",
       solve(float_rows({{17.5, 14.5}, {14.5, 30.833333333333332}}),
             floats({-8.1, -63.099999999999994})),
       "[2.019838056680162, -2.996356275303644]"},
      {"collinear", solve(float_rows({{1, 2}, {2, 4}}), floats({1, 2})), singular},
      {"pivot about 1e-13 after elimination",
       solve(float_rows({{4, 2}, {2, 1.0000000000001}}), floats({1, 1})), singular},
      // The bound is relative to the largest diagonal entry.
      {"small but alone", solve(float_rows({{1e-13}}), floats({1})), "[10000000000000.0]"},
      {"small beside 1",
       solve(float_rows({{1, 0, 0}, {0, 1e-13, 0}, {0, 0, 1}}), floats({1, 1, 1})), singular},
      {"zero", solve(float_rows({{0}}), floats({1})), singular},
      {"empty", solve(L({}), L({})), "[]"},
      // Entries go through float(), which reads number text.
      {"text entry", solve(L({L({S("2")})}), floats({4})), "[2.0]"},
      {"bad text", solve(L({L({S("a")})}), floats({4})),
       "refused: could not convert string to float: 'a'"},
      {"b too short", solve(float_rows({{2, 1}, {1, 3}}), floats({3})), "error: Index"},
      {"row too short", solve(float_rows({{2}, {1, 3}}), floats({3, 5})), "error: Index"},
  });
}

TEST(LeastSquares, PivotKeyAndInputsUnchanged) {
  const PyValue M = float_rows({{1, -7}, {-3, 2}});
  const PyValue key = pivot_key_closure(M, I(1));
  EXPECT_EQ(shown(call_value(key, I(0))), "7.0");
  EXPECT_EQ(shown(builtin_max_key(L({I(0), I(1)}), pivot_key_closure(M, I(0)))), "1");

  const PyValue A = float_rows({{0, 1}, {1, 0}});
  const PyValue b = floats({2, 3});
  ASSERT_TRUE(least_squares_fit(A, b));
  EXPECT_EQ(shown(A), "[[0.0, 1.0], [1.0, 0.0]]");
  EXPECT_EQ(shown(b), "[2.0, 3.0]");
}

}  // namespace
}  // namespace tn::stats
