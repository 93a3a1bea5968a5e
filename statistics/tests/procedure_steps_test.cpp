// The t tests, the one-way analysis of variance, the correlation and the line fit on awkward data
// (ties, zeros of both signs, subnormals, squares beyond the float range, constant data, a list
// long enough for its squares to come in blocks): their results and the steps they charge, whole
// and when a work budget stops them half-way. The figures were taken when every mean, square and
// sum was a runtime operation of its own; the paths on doubles keep each value and each step.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "procedures/nonparametric.h"
#include "procedures/parametric_tests.h"
#include "procedures/regression.h"
#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats::testing {
namespace {

// The result as shown and the steps charged, under a budget of `budget` steps (none when 0).
std::pair<std::string, std::uint64_t> run(const std::function<PyResult()>& f,
                                          std::uint64_t budget = 0) {
  const std::uint64_t start = work_steps();
  if (budget != 0) work_bound(budget);
  const PyResult r = f();
  if (budget != 0) work_unbound();
  return {shown(r), work_steps() - start};
}

// 600 values with ties, and a second variable that rises with them.
std::vector<double> long_x() {
  std::vector<double> xs;
  for (int i = 0; i < 600; ++i) xs.push_back(static_cast<double>(i * 7919 % 1013) / 9.0 - 40.0);
  return xs;
}
std::vector<double> long_y() {
  std::vector<double> ys = long_x();
  for (int i = 0; i < 600; ++i) ys[i] = 2.0 * ys[i] + static_cast<double>(i * 104729 % 997) / 13.0;
  return ys;
}

struct Expected {
  const char* shown;
  std::uint64_t steps;
  std::uint64_t steps_when_stopped;  // under a budget of half the steps: the "work limit" error
};

TEST(ProcedureSteps, ResultsAndStepsOfTheRuntimesOperations) {
  const std::vector<double> a = {2.5, -0.0, 0.0, 7.25, 7.25, 1e-310, -3.5, 11.0, 2.5, 4.75};
  const std::vector<double> b = {1.0, 3.0, -2.25, 0.5, 9.0, 4.0, 4.0, -1e-300, 6.5, 2.0};
  const std::vector<double> huge = {1e200, -1e200, 3e199, 5.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  const std::vector<double> constant(10, 0.1);
  // (x, y); the analysis of variance takes the next pair's y as its third group.
  const std::vector<std::pair<std::vector<double>, std::vector<double>>> data = {
      {a, b}, {long_x(), long_y()}, {huge, b}, {constant, a}};
  const Expected expected[] = {
      // ten values with ties, zeros of both signs and subnormals
      {"{'t': 0.8483975656824155, 'df': 9, 'p_value': 0.4182088592642045, 'mean': 3.175, "
       "'standard_deviation': 4.37964039619693}",
       434, 218},
      {"{'t': 0.23085996187865068, 'df': 16.709870626140056, 'p_value': 0.820226521726473, "
       "'difference': 0.3999999999999999}",
       320, 161},
      {"{'t': 0.23085996187865068, 'df': 18, 'p_value': 0.5899863617686234, "
       "'difference': 0.3999999999999999}",
       181, 91},
      {"{'t': 0.22671796391052884, 'df': 9, 'p_value': 0.8257087833946768, "
       "'mean_difference': 0.4}",
       304, 153},
      {"{'f': 9.736086837772195, 'p_value': 6.87102707768763e-05, 'df_between': 2, "
       "'df_within': 617, 'ss_between': 88940.56983828945, 'ss_within': 2818192.3859453453, "
       "'ms_between': 44470.284919144724, 'ms_within': 4567.572748695859, "
       "'eta_squared': 0.03059391200575998}",
       715, 358},
      {"{'r': -0.03838407526026694, 'r_squared': 0.0014733372335858363, "
       "'p_value': 0.9161584350508564, 'n': 10}",
       201, 101},
      {"{'sample_covariance': -0.5534722222222224, "
       "'population_covariance': -0.4981250000000001}",
       36, 19},
      {"{'r': -0.03838407526026694, 'lower': -0.5784294112155864, 'upper': 0.5250549408929345}",
       142, 72},
      {"{'slope': -0.028854856811846068, 'intercept': 2.8666141703776113, "
       "'r': -0.038384075260266215, 'r_squared': 0.0014733372335857808, "
       "'p_value': 0.9161584350508564, 'slope_se': 0.26558447286968306, "
       "'intercept_se': 1.388774450738672, 'residual_se': 3.489493457948195}",
       235, 118},
      {"{'y_hat': 2.8233318851598423, 'slope': -0.028854856811846068, "
       "'intercept': 2.8666141703776113}",
       49, 25},
      // 600 values, whose squares come in blocks
      {"{'t': 10.903215204774673, 'df': 599, 'p_value': 2.2476739744921886e-25, "
       "'mean': 16.490185185185187, 'standard_deviation': 32.553296725351935}",
       1092, 547},
      {"{'t': -17.510273014145724, 'df': 855.8313997012814, 'p_value': 6.579814181542681e-59, "
       "'difference': -54.2728774928775}",
       1568, 785},
      {"{'t': -17.510273014145724, 'df': 1198, 'p_value': 1.3315499873516408e-61, "
       "'difference': -54.2728774928775}",
       1394, 698},
      {"{'t': -33.8919826626335, 'df': 599, 'p_value': 2.1222504072089195e-141, "
       "'mean_difference': -54.27287749287749}",
       1484, 743},
      {"{'f': 157.34499341827245, 'p_value': 1.8901059909701275e-61, 'df_between': 2, "
       "'df_within': 1207, 'ss_between': 900214.19927005, 'ss_within': 3452790.314180942, "
       "'ms_between': 450107.099635025, 'ms_within': 2860.638205618013, "
       "'eta_squared': 0.20680295563405582}",
       1305, 653},
      {"{'r': 0.9462426116938046, 'r_squared': 0.8953750801851124, "
       "'p_value': 2.5599246202698566e-295, 'n': 600}",
       3151, 1578},
      {"{'sample_covariance': 2112.752218007643, 'population_covariance': 2109.2309643109634}",
       1806, 904},
      {"{'r': 0.9462426116938046, 'lower': 0.9387322560518231, 'upper': 0.9528547165714726}",
       3092, 1549},
      {"{'slope': 1.993694508472701, 'intercept': 37.886671030661084, "
       "'r': 0.9462426116938044, 'r_squared': 0.8953750801851119, "
       "'p_value': 2.559924620272186e-295, 'slope_se': 0.027869109258188356, "
       "'intercept_se': 1.0163162006797264, 'residual_se': 22.204013167986304}",
       4955, 2478},
      {"{'y_hat': 40.877212793370134, 'slope': 1.993694508472701, "
       "'intercept': 37.886671030661084}",
       2409, 1205},
      // squares beyond the float range
      {"refused: the values are too large to compute this result in floating-point arithmetic",
       3, 2},
      {"refused: the values are too large to compute this result in floating-point arithmetic",
       4, 3},
      {"refused: the values are too large to compute this result in floating-point arithmetic",
       4, 3},
      {"refused: the values are too large to compute this result in floating-point arithmetic",
       13, 7},
      {"refused: the values are too large to compute this result in floating-point arithmetic",
       7, 4},
      {"{'r': -0.24616941331248185, 'r_squared': 0.060599380050611516, "
       "'p_value': 0.4929675212699761, 'n': 10}",
       280, 141},
      {"{'sample_covariance': -3.897222222222222e+199, "
       "'population_covariance': -3.5075000000000002e+199}",
       36, 19},
      {"{'r': -0.24616941331248185, 'lower': -0.7029089273521651, "
       "'upper': 0.35431113825659294}",
       187, 94},
      {"refused: the values are too large or too small to fit a line", 5, 3},
      {"refused: the values are too large or too small to fit a line", 5, 3},
      // constant x
      {"refused: all values are equal: the t statistic is undefined", 14, 8},
      {"{'t': -2.2202744804029173, 'df': 9.0, 'p_value': 0.05354005759096239, "
       "'difference': -3.0749999999999997}",
       932, 467},
      {"{'t': -2.2202744804029173, 'df': 18, 'p_value': 0.019739100571876906, "
       "'difference': -3.0749999999999997}",
       622, 312},
      {"{'t': -2.2202744804029177, 'df': 9, 'p_value': 0.05354005759096238, "
       "'mean_difference': -3.075}",
       916, 459},
      {"{'f': 2.7932685634975707, 'p_value': 0.07895778516400347, 'df_between': 2, "
       "'df_within': 27, 'ss_between': 55.90416666666666, 'ss_within': 270.1875, "
       "'ms_between': 27.95208333333333, 'ms_within': 10.006944444444445, "
       "'eta_squared': 0.17143696813268253}",
       125, 63},
      {"refused: a variable is constant: the correlation is undefined", 55, 30},
      {"{'sample_covariance': 0.0, 'population_covariance': 0.0}", 36, 19},
      {"refused: a variable is constant: the correlation is undefined", 55, 30},
      {"refused: all x values are equal: the slope is undefined", 14, 8},
      {"refused: all x values are equal: the slope is undefined", 14, 8},
  };
  const PyValue two_sided = S("two-sided");
  std::size_t row = 0;
  for (std::size_t d = 0; d < data.size(); ++d) {
    const PyValue x = floats(data[d].first);
    const PyValue y = floats(data[d].second);
    const PyValue z = floats(data[(d + 1) % data.size()].second);
    const PyValue none = none_value();
    const std::vector<std::pair<const char*, std::function<PyResult()>>> procedures = {
        {"one-sample t", [&] { return t_test_one_sample(x, F(2.0), two_sided); }},
        {"Welch t", [&] { return welch_t_test(x, y, two_sided); }},
        {"pooled t", [&] { return t_test_two_sample_pooled(x, y, S("less")); }},
        {"paired t", [&] { return paired_t_test(x, y, two_sided); }},
        {"one-way ANOVA", [&] { return one_way_anova(x, y, z, none, none); }},
        {"Pearson", [&] { return pearson_correlation(x, y); }},
        {"covariance", [&] { return covariance(x, y); }},
        {"Fisher interval", [&] { return correlation_confidence_interval(x, y, F(0.9)); }},
        {"simple regression", [&] { return simple_linear_regression(x, y); }},
        {"prediction", [&] { return regression_prediction(x, y, F(1.5)); }},
    };
    for (const auto& [what, procedure] : procedures) {
      const Expected& e = expected[row++];
      const auto [shown_whole, steps] = run(procedure);
      EXPECT_EQ(shown_whole, e.shown) << what << ", data " << d;
      EXPECT_EQ(steps, e.steps) << what << ", data " << d;
      const auto [shown_stopped, steps_stopped] = run(procedure, e.steps / 2);
      EXPECT_EQ(shown_stopped, "error: Unsupported(\"work limit\")") << what << ", data " << d;
      EXPECT_EQ(steps_stopped, e.steps_when_stopped) << what << ", data " << d;
    }
  }
  EXPECT_EQ(row, std::size(expected));
}

}  // namespace
}  // namespace tn::stats::testing
