// The regression and correlation cores called directly: inputs the engine never passes (NaN,
// counts below the catalogue's limits, wrong choices), the order of their checks, the symmetries
// their results must have exactly, and the agreement of the two regressions on one predictor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "numeric_test_util.h"
#include "procedures/regression.h"
#include "runtime/builtins.h"
#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

TEST(RegressionCores, ChecksComeInTheirOrder) {
  check_results({
      // x is judged before y, the values before the lengths.
      {"NaN in x and y",
       [] {
         return pearson_correlation(floats({1, kNaN}), floats({kNaN}));
       },
       "refused: x must contain finite numbers only"},
      {"NaN in y",
       [] {
         return covariance(floats({1, 2}), floats({1, kInf}));
       },
       "refused: y must contain finite numbers only"},
      {"lengths before count",
       [] {
         return kendall_tau(floats({1}), floats({1, 2}));
       },
       "refused: x and y must have the same number of values (paired data)"},
      // The alternative first, then n, then r (here r = 5 and n = 2 are both wrong too).
      {"alternative", [] { return correlation_t_test(F(5), I(2), S("left")); },
       "refused: alternative must be two-sided, greater or less"},
      {"n below 3", [] { return correlation_t_test(F(5), I(2), S("two-sided")); },
       "refused: n must be a whole number >= 3"},
      {"n not whole", [] { return correlation_t_test(F(0.5), F(30.5), S("less")); },
       "refused: n must be a whole number >= 3"},
      {"r NaN", [] { return correlation_t_test(F(kNaN), I(30), S("greater")); },
       "refused: r must be strictly between -1 and 1"},
      // A whole float n is taken as the int.
      {"n as a float", [] { return correlation_t_test(F(0.5), F(3.0), S("two-sided")); },
       "{'t': 0.5773502691896257, 'df': 1, 'p_value': 0.666666666666667}"},
      {"one residual", [] { return durbin_watson(floats({0.5})); },
       "refused: the residuals needs at least 2 values"},
      {"NaN residual",
       [] {
         return durbin_watson(floats({0.5, kNaN}));
       },
       "refused: residuals must contain finite numbers only"},
      // y's length is compared before the rows with the columns.
      {"y length first",
       [] {
         return multiple_linear_regression(float_rows({{1, 2}, {2, 4}, {3, 6}}),
                                           floats({1, 2, 3, 4}));
       },
       "refused: y needs one value per row of the predictor matrix"},
      {"matrix values before y",
       [] {
         return multiple_linear_regression(float_rows({{1}, {kNaN}, {3}}), floats({kNaN, 1, 2}));
       },
       "refused: the predictor matrix must contain finite numbers only"},
      {"ragged matrix",
       [] {
         return multiple_linear_regression(L({floats({1, 2}), floats({3})}), floats({1, 2}));
       },
       "refused: the predictor matrix must be rectangular"},
      {"y NaN",
       [] {
         return multiple_linear_regression(float_rows({{1}, {2}, {3}}), floats({1, kNaN, 2}));
       },
       "refused: y must contain finite numbers only"},
      // 572 rows x (570 + 25)^2 predictors passes the bound on the work of the fit.
      {"too large",
       [] {
         std::vector<std::vector<double>> rows(572, std::vector<double>(570, 1.0));
         return multiple_linear_regression(float_rows(rows), floats(std::vector<double>(572)));
       },
       "refused: the predictor matrix is too large: rows x (predictors + 25)^2 must be at most "
       "200000000"},
      // A perfect fit's F is infinite inside; the answer shows it as null.
      {"perfect fit",
       [] {
         return multiple_linear_regression(float_rows({{1}, {2}, {3}}), floats({2, 4, 6}));
       },
       "{'coefficients': [0.0, 2.0], 'r_squared': 1.0, 'adj_r_squared': 1.0, 'f': inf, "
       "'f_p_value': 0.0, 'residual_se': 0.0}"},
  });
}

// The result with the float outputs named by `keys` negated: the mirror of a result.
PyResult negated(PyResult r, std::vector<const char*> keys) {
  if (!r) return r;
  for (const char* key : keys) {
    TN_TRY(const PyValue v, value_getitem(*r, S(key)));
    TN_CHECK(value_setitem(*r, S(key), F(-v.as_float())));
  }
  return r;
}

// Exchanging x and y, or negating y, must give the same digits (mirrored where the sign
// follows y); every sum here is exactly rounded, so nothing may differ in the last bit.
TEST(RegressionCores, ResultsAreExactlySymmetric) {
  const std::vector<double> x = {43, 21, 25, 42, 57, 59, 33};
  const std::vector<double> y = {99, 65, 79, 75, 87, 81, 90};
  std::vector<double> minus_y;
  for (double v : y) minus_y.push_back(-v);
  using Pair = std::function<PyResult(PyValue, PyValue)>;
  const std::vector<std::pair<const char*, Pair>> exchangeable = {
      {"pearson", pearson_correlation},
      {"covariance", covariance},
      {"spearman", spearman_correlation},
      {"kendall", kendall_tau}};
  for (const auto& [name, f] : exchangeable)
    EXPECT_EQ(shown(f(floats(y), floats(x))), shown(f(floats(x), floats(y)))) << name;

  EXPECT_EQ(shown(pearson_correlation(floats(x), floats(minus_y))),
            shown(negated(pearson_correlation(floats(x), floats(y)), {"r"})));
  EXPECT_EQ(shown(covariance(floats(x), floats(minus_y))),
            shown(negated(covariance(floats(x), floats(y)),
                          {"sample_covariance", "population_covariance"})));
  EXPECT_EQ(shown(spearman_correlation(floats(x), floats(minus_y))),
            shown(negated(spearman_correlation(floats(x), floats(y)), {"rho"})));
  EXPECT_EQ(
      shown(simple_linear_regression(floats(x), floats(minus_y))),
      shown(negated(simple_linear_regression(floats(x), floats(y)), {"slope", "intercept", "r"})));
  // Kendall: tau changes sign and the two counts change places.
  EXPECT_EQ(shown(kendall_tau(floats(x), floats(minus_y))),
            "{'tau': -0.3333333333333333, 'p_value': 0.2931139556733104, 'concordant': 7, "
            "'discordant': 14}");
  EXPECT_EQ(shown(kendall_tau(floats(x), floats(y))),
            "{'tau': 0.3333333333333333, 'p_value': 0.2931139556733104, 'concordant': 14, "
            "'discordant': 7}");
}

// Kendall's counts against the plain pairwise comparison of signs, on data with many ties
// (0.0 and -0.0 among them), differences that overflow and differences near the underflow: the
// same concordant and discordant pairs, and the work steps that comparison charges (two
// subtractions a pair, one comparison with 0 for a positive difference, two otherwise). The
// steps after the pairs depend only on the tie groups' sizes, so the pairs' share shows in the
// difference between the data and the same pairs in reverse order.
TEST(RegressionCores, KendallCountsAreThoseOfEveryPair) {
  static constexpr double kValues[] = {-0.0,  0.0,    1.0,    1.0,     2.5, -3.0,
                                       1e308, -1e308, 3e-170, -2e-170, 7.0};
  struct Pairwise {
    std::string counts;
    std::int64_t steps = 0;
  };
  const auto pairwise = [](const std::vector<double>& x, const std::vector<double>& y) {
    const auto sign = [](double d) { return (d > 0.0) - (d < 0.0); };
    std::int64_t concordant = 0;
    std::int64_t discordant = 0;
    std::int64_t steps = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      for (std::size_t j = i + 1; j < x.size(); ++j) {
        const int s = sign(x[i] - x[j]) * sign(y[i] - y[j]);
        concordant += s > 0;
        discordant += s < 0;
        steps += 2 + (x[i] - x[j] > 0.0 ? 1 : 2) + (y[i] - y[j] > 0.0 ? 1 : 2);
      }
    }
    return Pairwise{"'concordant': " + std::to_string(concordant) +
                        ", 'discordant': " + std::to_string(discordant) + "}",
                    steps};
  };
  const auto kendall = [](const std::vector<double>& x, const std::vector<double>& y) {
    const std::uint64_t start = work_steps();
    const std::string result = shown(kendall_tau(floats(x), floats(y)));
    const auto counts = result.find("'concordant'");
    return Pairwise{counts == std::string::npos ? result : result.substr(counts),
                    static_cast<std::int64_t>(work_steps() - start)};
  };

  std::mt19937_64 rng(7);
  // The last trials are long enough (512 and more) for the points to be ordered by their keys.
  for (int trial = 0; trial < 406; ++trial) {
    const std::size_t n = trial < 400 ? 3 + rng() % (trial < 300 ? 12 : 300) : 512 + rng() % 1000;
    std::vector<double> x(n);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = rng() % 3 == 0 ? static_cast<double>(rng() % 50) : kValues[rng() % 11];
      y[i] = rng() % 3 == 0 ? static_cast<double>(rng() % 50) : kValues[rng() % 11];
    }
    const std::vector<double> x_back(x.rbegin(), x.rend());
    const std::vector<double> y_back(y.rbegin(), y.rend());
    const Pairwise want = pairwise(x, y);
    const Pairwise want_back = pairwise(x_back, y_back);
    const Pairwise got = kendall(x, y);
    const Pairwise got_back = kendall(x_back, y_back);
    if (got.counts == "refused: a variable is constant: Kendall's tau is undefined") continue;
    EXPECT_EQ(got.counts, want.counts);
    EXPECT_EQ(got_back.counts, want_back.counts);
    EXPECT_EQ(got_back.steps - got.steps, want_back.steps - want.steps);
  }
}

// The multiple regression on one predictor is the simple regression by another route: the same
// line and r_squared, F the square of the slope's t, and the same p-value, all to rounding.
TEST(RegressionCores, OnePredictorAgreesWithTheLine) {
  const std::vector<double> x = {1.5, 2.25, 3.0, 4.75, 5.5, 7.0, 8.25};
  const std::vector<double> y = {3.1, 4.0, 6.2, 8.9, 9.4, 14.1, 15.8};
  std::vector<std::vector<double>> rows;
  for (double v : x) rows.push_back({v});
  const PyResult line = simple_linear_regression(floats(x), floats(y));
  const PyResult multiple = multiple_linear_regression(float_rows(rows), floats(y));
  ASSERT_TRUE(line && multiple) << shown(line) << shown(multiple);
  const auto item = [](const PyResult& r, const char* key) {
    return float_of(value_getitem(*r, S(key)));
  };
  const PyValue coefficients = *value_getitem(*multiple, S("coefficients"));
  EXPECT_TRUE(
      relatively_near(float_of(value_getitem(coefficients, I(0))), item(line, "intercept"), 1e-14));
  EXPECT_TRUE(
      relatively_near(float_of(value_getitem(coefficients, I(1))), item(line, "slope"), 1e-14));
  EXPECT_TRUE(relatively_near(item(multiple, "r_squared"), item(line, "r_squared"), 1e-14));
  EXPECT_TRUE(relatively_near(item(multiple, "residual_se"), item(line, "residual_se"), 1e-14));
  const double t = item(line, "slope") / item(line, "slope_se");
  EXPECT_TRUE(relatively_near(item(multiple, "f"), t * t, 1e-12));
  EXPECT_TRUE(relatively_near(item(multiple, "f_p_value"), item(line, "p_value"), 1e-12));
}

}  // namespace
}  // namespace tn::stats
