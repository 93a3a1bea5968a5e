// The parametric cores called directly: the refusals of values the engine never hands over
// (non-finite numbers, absent required groups, a bool for a count), whole floats for counts, and
// the cost of Levene's test against the analysis of variance it ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "procedures/nonparametric.h"
#include "procedures/parametric_tests.h"
#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats::testing {
namespace {

const PyValue kNone = none_value();

TEST(ParametricCores, RefusalsOfValuesTheEngineNeverPasses) {
  const PyValue two_sided = S("two-sided");
  check_results({
      {"a NaN in the data",
       [&] {
         return t_test_one_sample(floats({1, kNaN}), F(5), two_sided);
       },
       "refused: data must contain finite numbers only"},
      {"an infinity in y",
       [&] {
         return paired_t_test(floats({1, 2}), floats({1, kInf}), two_sided);
       },
       "refused: y must contain finite numbers only"},
      // Both samples are read before either is counted.
      {"a short x and a NaN in y",
       [&] {
         return welch_t_test(floats({1}), floats({kNaN, 1}), two_sided);
       },
       "refused: y must contain finite numbers only"},
      {"a NaN in x",
       [&] {
         return t_test_two_sample_pooled(floats({kNaN, 1}), floats({1, 2}), two_sided);
       },
       "refused: x must contain finite numbers only"},
      {"data before sigma0",
       [&] {
         return chi_square_variance_test(floats({1, kInf}), F(0), two_sided);
       },
       "refused: data must contain finite numbers only"},
      {"a NaN in y of the F test",
       [&] {
         return f_test_variances(floats({1, 2}), floats({kNaN}), two_sided);
       },
       "refused: y must contain finite numbers only"},
      {"a NaN count",
       [&] {
         return chi_square_goodness_of_fit(floats({1, kNaN}), kNone);
       },
       "refused: observed counts must contain finite numbers only"},
      {"an infinite proportion",
       [&] {
         return chi_square_goodness_of_fit(floats({1, 2}), floats({1, kInf}));
       },
       "refused: expected proportions must contain finite numbers only"},
      {"a ragged table",
       [&] {
         return chi_square_independence(float_rows({{20, 30}, {25}}));
       },
       "refused: the contingency table must be rectangular"},
      {"a NaN cell",
       [&] {
         return chi_square_independence(float_rows({{20, 30}, {25, kNaN}}));
       },
       "refused: the contingency table must contain finite numbers only"},
      {"an empty group",
       [&] {
         return bartlett_test(floats({1, 2}), kNone, floats({}), kNone, kNone);
       },
       "refused: each group needs at least 2 values"},
      {"a single present group",
       [&] {
         return bartlett_test(floats({1, 2}), kNone, kNone, kNone, kNone);
       },
       "refused: at least two groups are required"},
      {"a NaN in g4",
       [&] {
         return bartlett_test(floats({1, 2}), floats({1, 3}), kNone, floats({kNaN, 1}), kNone);
       },
       "refused: each group must contain finite numbers only"},
      {"Levene with a single present group",
       [&] {
         return levene_test(floats({1, 2}), kNone, kNone, kNone, kNone, S("median"));
       },
       "refused: at least two groups are required"},
      {"Levene with an empty group",
       [&] {
         return levene_test(floats({}), floats({1, 2}), kNone, kNone, kNone, S("median"));
       },
       "refused: each group needs at least 2 values"},
      // Every group is read before any is counted.
      {"Levene with a short g1 and a NaN in g2",
       [&] {
         return levene_test(floats({1}), floats({kNaN, 2}), kNone, kNone, kNone, S("mean"));
       },
       "refused: each group must contain finite numbers only"},
      {"Cohen's d with a short x and a NaN in y",
       [&] {
         return cohens_d(floats({12}), floats({kNaN, 1}));
       },
       "refused: y must contain finite numbers only"},
      {"an alternative that is not a str",
       [&] { return z_test_mean(F(52), F(50), F(5), I(36), kNone); },
       "refused: alternative must be two-sided, greater or less"},
      {"a bool for n", [&] { return z_test_mean(F(52), F(50), F(5), bool_value(true), two_sided); },
       "refused: n must be a whole number >= 1"},
      // A float with a whole value is taken as the count.
      {"whole floats for counts",
       [&] { return proportion_z_test(F(58), F(100), F(0.5), two_sided); },
       "{'z': 1.5999999999999992, 'p_value': 0.10959858339911621, 'proportion': 0.58}"},
      {"a whole float for n", [&] { return z_test_mean(I(52), I(50), I(5), F(36), two_sided); },
       "{'z': 2.4, 'p_value': 0.016395071849192276}"},
  });
}

// The steps Levene's test charges on two groups of n values, the second the first reversed (W
// is 0 and the p-value 1.0 at once, so no search of the F distribution adds to the count).
std::uint64_t levene_steps(int n, const char* center) {
  std::vector<double> values;
  for (int i = 0; i < n; ++i) values.push_back((i * 37) % 101 + 0.5 * (i % 7));
  const PyValue g1 = floats(values);
  std::ranges::reverse(values);
  const PyValue g2 = floats(values);
  const std::uint64_t start = work_steps();
  EXPECT_EQ(shown(levene_test(g1, g2, kNone, kNone, kNone, S(center))),
            "{'w': 0.0, 'p_value': 1.0, 'df1': 1, 'df2': " + std::to_string(2 * n - 2) + "}");
  return work_steps() - start;
}

// Each group's centre is computed once, not once per value: past a fixed cost, each value costs
// exactly two steps, its subtraction from the centre and its absolute value. A centre per value
// would add the centre's own steps (a sum, or the median's index arithmetic) for every value, and
// its time (a sum or a selection over the whole group per value) would grow with the square of
// the group's size.
TEST(ParametricCores, LeveneComputesEachCentreOncePerGroup) {
  for (const char* center : {"mean", "median"}) {
    const std::uint64_t s1 = levene_steps(1000, center);
    const std::uint64_t s2 = levene_steps(2000, center);
    EXPECT_EQ(s2 - s1, 2u * 2u * 1000u) << center;
  }
}

}  // namespace
}  // namespace tn::stats::testing
