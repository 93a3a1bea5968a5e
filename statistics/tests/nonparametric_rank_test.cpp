// The rank tests of independent samples and of blocks through solve and called directly:
// Mann-Whitney in both forms, Kruskal-Wallis and Friedman, their alternatives, ties and limits.
#include <gtest/gtest.h>

#include <string>

#include "procedures/nonparametric.h"
#include "solve_test_util.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// "first, first + 2, ..." with n values.
std::string every_other(int first, int n) {
  // Builds the list as a comma-separated string, e.g. every_other(1, 3) gives "1, 3, 5"; with n of
  // 0 the string stays empty.
  std::string out;
  for (int i = 0; i < n; ++i) out += (i > 0 ? ", " : "") + std::to_string(first + 2 * i);
  return out;
}

// In the sample, u counts the pairs with x above y: 3 beats three of the four y values and 4
// through 7 beat all four, so u = 3 + 16 = 19 of n1 n2 = 20. The large-sample two-sided p-value is
// twice the smaller one-sided tail, here 2 × 0.018668… = 0.037336….
TEST(MannWhitney, BothFormsByAlternative) {
  const std::string sample = "x='3, 5, 4, 6, 7', y='1.5, 2.6, 2.2, 3.9'";
  // Keeps the order of every value in sample, so the ranks and u = 19 are unchanged. The exact
  // tails are counts over the C(9, 4) = 126 ways to place the four y ranks: u ≥ 19 holds for u =
  // 19 and u = 20 only, hence 2/126.
  const std::string distinct = "x='3.1, 5.2, 4.3, 6.4, 7.5', y='1.5, 2.6, 2.2, 3.9'";
  // The exact two-sided 1/3 for x='1, 2', y='3, 4' is twice 1/6, since u = 0 is one of the C(4, 2)
  // = 6 arrangements. In the 30-value case the odd x = 2i - 1 beats the even y below it i - 1
  // times, and the sum over i from 1 to 30 is 435.
  check_cases({
      {"solve('mann_whitney_u', " + sample + ", alternative='greater')",
       "u=19.0 p_value=0.018668207960331452"},
      {"solve('mann_whitney_u', " + sample + ", alternative='less')",
       "u=19.0 p_value=0.9900177733473919"},
      // Exchanged samples: u is n1 n2 minus the former u, the one-sided tails exchange.
      {"solve('mann_whitney_u', x='1.5, 2.6, 2.2, 3.9', y='3, 5, 4, 6, 7')",
       "u=1.0 p_value=0.037336415920662905"},
      {"solve('mann_whitney_u', x='1.5, 2.6, 2.2, 3.9', y='3, 5, 4, 6, 7', "
       "alternative='greater')",
       "u=1.0 p_value=0.9900177733473919"},
      // 2/126 and 125/126.
      {"solve('mann_whitney_exact', " + distinct + ", alternative='greater')",
       "u=19.0 p_value=0.015873015873015872"},
      {"solve('mann_whitney_exact', " + distinct + ", alternative='less')",
       "u=19.0 p_value=0.9920634920634921"},
      {"solve('mann_whitney_u', x='1, 2', y='3, 4')", "u=0.0 p_value=0.24527811680677286"},
      {"solve('mann_whitney_u', x='1, 2', y='3, 4', alternative='greater')",
       "u=0.0 p_value=0.9735962442919432"},
      {"solve('mann_whitney_u', x='1, 2', y='3, 4', alternative='less')",
       "u=0.0 p_value=0.12263905840338643"},
      {"solve('mann_whitney_exact', x='1, 2', y='3, 4')", "u=0.0 p_value=0.3333333333333333"},
      {"solve('mann_whitney_exact', x='1, 2', y='3, 4', alternative='greater')",
       "u=0.0 p_value=1.0"},
      {"solve('mann_whitney_exact', x='1, 2', y='3, 4', alternative='less')",
       "u=0.0 p_value=0.16666666666666666"},
      // The two-sided factor 2 is capped at 1.
      {"solve('mann_whitney_u', x='1', y='2')", "u=0.0 p_value=1.0"},
      {"solve('mann_whitney_exact', x='1', y='2')", "u=0.0 p_value=1.0"},
      // Three tied 2s add 24 to the tie sum: V = 0.5 * (6 - 24 / 20).
      {"solve('mann_whitney_u', x='1, 2, 2', y='2, 3')", "u=1.0 p_value=0.33292160806556603"},
      // 30 values in each sample are the exact form's limit.
      {"solve('mann_whitney_exact', x='" + every_other(1, 30) + "', y='" + every_other(2, 30) +
           "')",
       "u=435.0 p_value=0.8315004828724888"},
  });
}

// Each expected refusal is its procedure's prefix followed by the reason, so the large-sample and
// exact forms are told apart by their prefixes.
TEST(MannWhitney, Refusals) {
  const std::string normal = "INVALID_INPUT: Mann-Whitney U test (large-sample): ";
  const std::string exact = "INVALID_INPUT: Mann-Whitney U test (exact): ";
  const std::string ties =
      exact + "the exact test needs data without ties; use the large-sample Mann-Whitney test.";
  const std::string size =
      exact + "the exact test is limited to samples of at most 30; use the large-sample test.";
  // A sample of 31 is refused whether it is x or y. The last case has a tie between the 1 in y and
  // the first value of x, and that refusal wins over the size refusal.
  check_cases({
      {"solve('mann_whitney_u', x='5, 5', y='5')", normal + "all values are tied."},
      {"solve('mann_whitney_exact', x='1, 2', y='2, 3')", ties},
      // 0.0 and -0.0 tie.
      {"solve('mann_whitney_exact', x='0.0, 1', y='-0.0')", ties},
      {"solve('mann_whitney_exact', x='" + every_other(1, 31) + "', y='2')", size},
      {"solve('mann_whitney_exact', x='2', y='" + every_other(1, 31) + "')", size},
      // Ties are judged before the size.
      {"solve('mann_whitney_exact', x='" + every_other(1, 31) + "', y='1')", ties},
  });
  // The direct calls show the order of checks: the alternative comes before the samples are read,
  // and the finiteness of y comes before the emptiness of x.
  check_results({
      {"alternative before an empty sample",
       [] { return mann_whitney_exact(floats({}), floats({}), S("up")); },
       "refused: alternative must be two-sided, greater or less"},
      {"both samples read before the counts",
       [] { return mann_whitney_u(floats({}), floats({kNaN}), S("less")); },
       "refused: y must contain finite numbers only"},
      {"empty first sample", [] { return mann_whitney_u(floats({}), floats({}), S("less")); },
       "refused: the first sample needs at least 1 values"},
      {"empty second sample",
       [] { return mann_whitney_exact(floats({1}), floats({}), S("two-sided")); },
       "refused: the second sample needs at least 1 values"},
  });
}

// df is the number of present groups minus one.
TEST(KruskalWallis, RanksOfTheGroups) {
  // In the tie correction C = 1 - 24/120, the 24 is 3³ - 3 for the three tied values and the 120
  // is N³ - N for N = 5.
  check_cases({
      {"solve('kruskal_wallis', g1='5.1, 4.8, 5.5', g2='6.2, 6.0, 6.8, 6.4', g3='5.9, 5.6, "
       "6.1')",
       "h=7.318181818181813 df=2 p_value=0.02575591655624027"},
      // A group of three tied 2s: C = 1 - 24 / 120.
      {"solve('kruskal_wallis', g1='1, 2, 2', g2='2, 3')",
       "h=1.6666666666666652 df=1 p_value=0.19670560245894753"},
      {"solve('kruskal_wallis', g1='1, 4', g2='2, 3')", "h=0.0 df=1 p_value=1.0"},
      // An absent g3 before a present g4.
      {"solve('kruskal_wallis', g1='27, 2, 4, 18, 7, 9', g2='20, 8, 14, 36, 21, 22', "
       "g4='34, 31, 3, 23, 30, 6')",
       "h=2.853801169590639 df=2 p_value=0.24005179059000692"},
      {"solve('kruskal_wallis', g1='1, 1', g2='1, 1')",
       "INVALID_INPUT: Kruskal-Wallis H test: all values are tied."},
  });
  // The direct form takes five groups, and none stands for each absent one. Two one-value groups
  // give h = 1.0 on 1 degree of freedom, whose chi-square upper tail is 0.3173….
  const PyValue none = none_value();
  check_results({
      {"groups of one value",
       [&] { return kruskal_wallis(floats({1}), floats({2}), none, none, none); },
       "{'h': 1.0, 'df': 1, 'p_value': 0.31731050786291437}"},
      {"an empty group", [&] { return kruskal_wallis(floats({1}), floats({}), none, none, none); },
       "refused: each group needs at least 1 values"},
      {"infinite value",
       [&] {
         // The refusal speaks of each group and does not name the group holding the infinite
         // value.
         return kruskal_wallis(floats({1, 2}), floats({kInf}), none, none, none);
       },
       "refused: each group must contain finite numbers only"},
  });
}

// In the first case the rank sums per column are 4, 4, 4, so the statistic is exactly 0; df is the
// number of columns minus one.
TEST(Friedman, RanksWithinBlocks) {
  const std::string name = "INVALID_INPUT: Friedman test: ";
  // A table of two columns is refused by the same size message as a single row.
  check_cases({
      {"solve('friedman_test', data='[[1, 2, 3], [3, 2, 1]]')", "chi_square=0.0 df=2 p_value=1.0"},
      // One fully tied block: C = 1 - 1/6; the float digits follow from the order of the steps.
      {"solve('friedman_test', data='[[7, 9, 8], [6, 5, 7], [9, 7, 6], [8, 5, 6], [7, 8, 9], "
       "[4, 4, 4]]')",
       "chi_square=0.3999999999999943 df=2 p_value=0.8187307530779843"},
      {"solve('friedman_test', data='[[7, 9, 8], [6, 5, 7], [9, 9, 6], [8, 5, 6], [7, 8, 9]]')",
       "chi_square=0.315789473684215 df=2 p_value=0.8539396656235333"},
      {"solve('friedman_test', data='[[3, 3, 3], [5, 5, 5]]')",
       name + "every block is fully tied."},
      {"solve('friedman_test', data='[[7, 9], [6, 5]]')",
       name + "the data table needs at least 2 rows and 3 columns."},
      {"solve('friedman_test', data='[[1, 2, 3]]')",
       name + "the data table needs at least 2 rows and 3 columns."},
  });
  // Both a ragged table and an empty list give the rectangular message rather than the size
  // message, so the shape is checked first.
  check_results({
      {"ragged",
       [] {
         return friedman_test(L({floats({1, 2, 3}), floats({1, 2})}));
       },
       "refused: the data table must be rectangular"},
      {"empty", [] { return friedman_test(L({})); }, "refused: the data table must be rectangular"},
  });
}

}  // namespace
}  // namespace tn::stats
