// One-way and randomized-block analysis of variance through solve and called directly, as the
// Levene test calls the one-way core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "procedures/nonparametric.h"
#include "solve_test_util.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

const std::string kExampleAnova =
    "f=22.12 p_value=0.00033575313917739546 df_between=2 df_within=9 "
    "ss_between=92.16666666666667 ss_within=18.75 ms_between=46.083333333333336 "
    "ms_within=2.0833333333333335 eta_squared=0.830954169797145";

TEST(OneWayAnova, SolvesThroughTheEngine) {
  check_cases({
      {"solve('one_way_anova', g1='23, 25, 21, 22', g2='30, 28, 31, 29', g3='26, 27, 24, 25')",
       kExampleAnova},
      // An absent g3 before a present g4 leaves g4 as the third group.
      {"solve('one_way_anova', g1='23, 25, 21, 22', g2='30, 28, 31, 29', g4='26, 27, 24, 25')",
       kExampleAnova},
      // Equal means: F is 0 and the upper tail exactly 1.
      {"solve('one_way_anova', g1='1, 3', g2='2, 2')",
       "f=0.0 p_value=1.0 df_between=1 df_within=2 ss_between=0.0 ss_within=2.0 "
       "ms_between=0.0 ms_within=1.0 eta_squared=0.0"},
      {"solve('one_way_anova', g1='5, 5', g2='900, 900', g3='-3, -3')",
       "INVALID_INPUT: One-way ANOVA: there is no variation within the groups."},
      // A within-group spread in the subnormal range leaves a mean square of zero.
      {"solve('one_way_anova', g1='0, 0, 3e-162', g2='1, 1, 1')",
       "INVALID_INPUT: One-way ANOVA: the variation within the groups is too small to compute "
       "this test in floating-point arithmetic."},
      // A square beyond the float range is refused, not shown as an engine defect.
      {"solve('one_way_anova', g1='1e200, -1e200', g2='1, 2')",
       "INVALID_INPUT: One-way ANOVA: the values are too large to compute this result in "
       "floating-point arithmetic."},
  });
  // The catalogue asks for two values per group; below that the core's own count check speaks.
  EXPECT_EQ(
      shown(solve_call(model_without_list_minimums(), "solve('one_way_anova', g1='1', g2='2')")),
      "INVALID_INPUT: One-way ANOVA: more observations than groups are required.");
}

TEST(OneWayAnova, DirectCallsAsTheLeveneTestMakesThem) {
  const PyValue none = none_value();
  check_results({
      {"one value in one group, two in the other",
       [&] {
         return one_way_anova(floats({1}), floats({2, 3}), none, none, none);
       },
       "{'f': 3.0, 'p_value': 0.33333333333333304, 'df_between': 1, 'df_within': 1, "
       "'ss_between': 1.5, 'ss_within': 0.5, 'ms_between': 1.5, 'ms_within': 0.5, "
       "'eta_squared': 0.75}"},
      {"as many values as groups",
       [&] { return one_way_anova(floats({1}), floats({2}), none, none, none); },
       "refused: more observations than groups are required"},
      {"one group",
       [&] {
         return one_way_anova(floats({1, 2}), none, none, none, none);
       },
       "refused: at least two groups are required"},
      {"an empty group",
       [&] {
         return one_way_anova(floats({1, 2}), floats({}), floats({3}), none, none);
       },
       "refused: each group needs at least 1 values"},
      // Every present group is read before the count of groups is judged.
      {"a NaN in a late group",
       [&] {
         return one_way_anova(floats({1, 2}), none, none, none, floats({3, kNaN}));
       },
       "refused: each group must contain finite numbers only"},
      {"a group that is no list",
       [&] {
         return one_way_anova(floats({1, 2}), F(3), none, none, none);
       },
       "error: Type(\"object is not iterable\")"},
  });
}

TEST(RandomizedBlockAnova, SolvesThroughTheEngine) {
  check_cases({
      {"solve('randomized_block_anova', data='[[12, 14, 15], [10, 13, 13], [11, 15, 16], [9, 12, "
       "14]]')",
       "f_treatment=39.0 p_treatment=0.0003644314868804664 f_block=9.250000000000002 "
       "p_block=0.011439899266339197 ss_treatment=34.666666666666664 ss_block=12.333333333333336 "
       "ss_error=2.6666666666666665 df_treatment=2 df_block=3 df_error=6"},
      // Transposed: the roles and the degrees of freedom exchange.
      {"solve('randomized_block_anova', data='[[12, 10, 11, 9], [14, 13, 15, 12], [15, 13, 16, "
       "14]]')",
       "f_treatment=9.250000000000002 p_treatment=0.011439899266339197 f_block=39.0 "
       "p_block=0.0003644314868804664 ss_treatment=12.333333333333336 "
       "ss_block=34.666666666666664 ss_error=2.6666666666666665 df_treatment=3 df_block=2 "
       "df_error=6"},
      {"solve('randomized_block_anova', data='[[1, 2], [3, 5]]')",
       "f_treatment=9.0 p_treatment=0.2048327646991332 f_block=25.0 p_block=0.12566591637800237 "
       "ss_treatment=2.25 ss_block=6.25 ss_error=0.25 df_treatment=1 df_block=1 df_error=1"},
      {"solve('randomized_block_anova', data='[[1, 2], [3, 4]]')",
       "INVALID_INPUT: Randomized complete block design (two-way ANOVA without replication): "
       "there is no residual variation."},
      // A residual spread in the subnormal range leaves an error mean square of zero.
      {"solve('randomized_block_anova', data='[[0, 0, 0], [0, 0, 0], [0, 0, 3.54e-162]]')",
       "INVALID_INPUT: Randomized complete block design (two-way ANOVA without replication): "
       "the residual variation is too small to compute this test in floating-point "
       "arithmetic."},
      {"solve('randomized_block_anova', data='[[12, 14, 15]]')",
       "INVALID_INPUT: Randomized complete block design (two-way ANOVA without replication): "
       "the data table needs at least 2 rows and 2 columns."},
  });
}

TEST(RandomizedBlockAnova, TableChecksComeInOrder) {
  check_results({
      // Rectangularity before size, size before the cells.
      {"ragged and NaN",
       [] {
         return randomized_block_anova(L({floats({kNaN}), floats({1, 2})}));
       },
       "refused: the data table must be rectangular"},
      {"one column and NaN",
       [] {
         return randomized_block_anova(float_rows({{kNaN}, {1}}));
       },
       "refused: the data table needs at least 2 rows and 2 columns"},
      {"infinite cell",
       [] {
         return randomized_block_anova(float_rows({{1, 2}, {3, kInf}}));
       },
       "refused: the data table must contain finite numbers only"},
      {"a square beyond the float range",
       [] {
         return randomized_block_anova(float_rows({{1e200, -1e200}, {3, 4}}));
       },
       "refused: the values are too large to compute this result in floating-point arithmetic"},
  });
}

}  // namespace
}  // namespace tn::stats
