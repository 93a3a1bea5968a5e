// The exact tests of counts through solve and called directly: the sign test, McNemar's test and
// Fisher's exact test. Their exact p-values are the exact rational results rounded once, for
// small and for large counts alike, and counts beyond the bound of the exact sums are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "procedures/nonparametric.h"
#include "solve_test_util.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// "v, v, ..." with the value v repeated count times, then w repeated rest times.
std::string repeated(const std::string& v, int count, const std::string& w, int rest) {
  std::string out;
  for (int i = 0; i < count + rest; ++i) out += (i > 0 ? ", " : "") + (i < count ? v : w);
  return out;
}

const std::string kPairs =
    "x='125, 115, 130, 140, 141, 115, 140, 125', y='110, 122, 125, 120, 140, 124, 123, 137'";

TEST(SignTest, ExactBinomialTails) {
  check_cases({
      // 93/256 and 219/256.
      {"solve('sign_test', " + kPairs + ", alternative='greater')",
       "positives=5 n=8 p_value=0.36328125"},
      {"solve('sign_test', " + kPairs + ", alternative='less')",
       "positives=5 n=8 p_value=0.85546875"},
      // Exchanged pairs: k becomes n - k, the one-sided tails exchange.
      {"solve('sign_test', x='110, 122, 125, 120, 140, 124, 123, 137', y='125, 115, 130, 140, "
       "141, 115, 140, 125')",
       "positives=3 n=8 p_value=0.7265625"},
      {"solve('sign_test', x='110, 122, 125, 120, 140, 124, 123, 137', y='125, 115, 130, 140, "
       "141, 115, 140, 125', alternative='greater')",
       "positives=3 n=8 p_value=0.85546875"},
      // 37/256.
      {"solve('sign_test', x='1.8, -0.7, 2.6, 3.1, -1.2, 4.4, 0.9, 2.2', alternative='greater')",
       "positives=6 n=8 p_value=0.14453125"},
      // Zero differences are dropped and do not count in n.
      {"solve('sign_test', x='1, 0, 2')", "positives=2 n=2 p_value=0.5"},
      {"solve('sign_test', x='2.0')", "positives=1 n=1 p_value=1.0"},
      {"solve('sign_test', x='2.0', alternative='greater')", "positives=1 n=1 p_value=0.5"},
      {"solve('sign_test', x='2.0', alternative='less')", "positives=1 n=1 p_value=1.0"},
      {"solve('sign_test', x='-2.0', alternative='greater')", "positives=0 n=1 p_value=1.0"},
      {"solve('sign_test', x='-2.0', alternative='less')", "positives=0 n=1 p_value=0.5"},
      {"solve('sign_test', x='1, 2, 3, 4, 5')", "positives=5 n=5 p_value=0.0625"},
      {"solve('sign_test', x='0, 0')", "INVALID_INPUT: Sign test: all differences are zero."},
  });
}

// Many differences, with the positives below and above half of them (the walked sum is the lower
// tail, then the upper one): the exact fractions of the literal sums of C(n, i) / 2^n, rounded
// once.
TEST(SignTest, LargeSamplesRoundTheExactFractionOnce) {
  const std::string few = "solve('sign_test', x='" + repeated("1", 1400, "-1", 1601) + "'";
  const std::string many = "solve('sign_test', x='" + repeated("2.5", 1700, "-0.5", 1301) + "'";
  check_cases({
      {few + ")", "positives=1400 n=3001 p_value=0.00026007701194212963"},
      {few + ", alternative='greater')", "positives=1400 n=3001 p_value=0.9998872879569397"},
      {few + ", alternative='less')", "positives=1400 n=3001 p_value=0.00013003850597106481"},
      {many + ")", "positives=1700 n=3001 p_value=3.444864299456067e-13"},
      {many + ", alternative='greater')", "positives=1700 n=3001 p_value=1.7224321497280335e-13"},
      {many + ", alternative='less')", "positives=1700 n=3001 p_value=0.9999999999998688"},
  });
}

TEST(SignTest, RefusalsInOrder) {
  const PyValue none = none_value();
  std::vector<double> beyond(100'001, 1.0);
  check_results({
      {"alternative first", [&] { return sign_test(floats({kNaN}), none, S("above")); },
       "refused: alternative must be two-sided, greater or less"},
      {"y of another length",
       [&] {
         return sign_test(floats({1, 2}), floats({1}), S("less"));
       },
       "refused: x and y must have the same length (paired data)"},
      {"beyond the bound", [&] { return sign_test(floats(beyond), none, S("two-sided")); },
       "refused: the sign test is limited to 100000 non-zero differences"},
  });
}

TEST(McNemarTest, DiscordantPairs) {
  const std::string name = "INVALID_INPUT: McNemar's test for paired proportions: ";
  check_cases({
      {"solve('mcnemar_test', table='[[45, 10], [20, 25]]')",
       "chi_square=2.7 p_value=0.10034824646229112 exact_p_value=0.09873714670538902 "
       "discordant=30"},
      // b == c: the correction is not clipped, chi-square is 1/10; twice 638/1024 is capped.
      {"solve('mcnemar_test', table='[[10, 5], [5, 10]]')",
       "chi_square=0.1 p_value=0.7518296340458493 exact_p_value=1.0 discordant=10"},
      {"solve('mcnemar_test', table='[[1, 1], [0, 1]]')",
       "chi_square=0.0 p_value=1.0 exact_p_value=1.0 discordant=1"},
      {"solve('mcnemar_test', table='[[0, 3], [0, 0]]')",
       "chi_square=1.3333333333333333 p_value=0.24821307898992384 exact_p_value=0.25 "
       "discordant=3"},
      // Exchanging b and c changes nothing; the concordant cells take no part, however large.
      {"solve('mcnemar_test', table='[[1e20, 5], [12, 7e25]]')",
       "chi_square=2.1176470588235294 p_value=0.1456100953968671 "
       "exact_p_value=0.143463134765625 discordant=17"},
      {"solve('mcnemar_test', table='[[30, 0], [0, 53]]')",
       name + "there are no discordant pairs (b + c = 0)."},
      {"solve('mcnemar_test', table='[[1, 2], [3, 4], [5, 6]]')",
       name + "a 2 x 2 table is required."},
      {"solve('mcnemar_test', table='[[1, 2, 3], [4, 5, 6]]')",
       name + "a 2 x 2 table is required."},
      {"solve('mcnemar_test', table='[[1, 2]]')",
       name + "the 2 x 2 table needs at least 2 rows and 2 columns."},
      {"solve('mcnemar_test', table='[[2.5, 2], [3, 4]]')",
       name + "counts must be whole numbers >= 0."},
      {"solve('mcnemar_test', table='[[1, 2], [3, -1]]')",
       name + "counts must be whole numbers >= 0."},
  });
}

TEST(McNemarTest, LargeCountsRoundTheExactFractionOnce) {
  check_cases({
      {"solve('mcnemar_test', table='[[7, 4100], [4000, 3]]')",
       "chi_square=1.21 p_value=0.2713321218927658 exact_p_value=0.2713310871439329 "
       "discordant=8100"},
      // At the bound: admitted; the exact tail, about 1e-29000, rounds to 0.0.
      {"solve('mcnemar_test', table='[[0, 99990], [10, 0]]')",
       "chi_square=99958.00441 p_value=0.0 exact_p_value=0.0 discordant=100000"},
      {"solve('mcnemar_test', table='[[0, 50000], [50001, 0]]')",
       "INVALID_INPUT: McNemar's test for paired proportions: the exact test is limited to "
       "100000 discordant pairs (b + c)."},
  });
}

TEST(FisherExactTest, TablesWithTheObservedMargins) {
  const std::string name = "INVALID_INPUT: Fisher's exact test (2 x 2): ";
  check_cases({
      // 280/11440 and 11430/11440.
      {"solve('fisher_exact_test', table='[[8, 2], [1, 5]]', alternative='greater')",
       "p_value=0.024475524475524476 odds_ratio=20.0"},
      {"solve('fisher_exact_test', table='[[8, 2], [1, 5]]', alternative='less')",
       "p_value=0.9991258741258742 odds_ratio=20.0"},
      // 1245 / C(20, 12).
      {"solve('fisher_exact_test', table='[[3, 7], [9, 1]]', alternative='less')",
       "p_value=0.009883305548940223 odds_ratio=0.047619047619047616"},
      // Equal weights count as no more probable: 1/3; b c = 0 has no odds ratio.
      {"solve('fisher_exact_test', table='[[2, 0], [0, 2]]')",
       "p_value=0.3333333333333333 odds_ratio=null"},
      {"solve('fisher_exact_test', table='[[0, 5], [5, 0]]')",
       "p_value=0.007936507936507936 odds_ratio=0.0"},
      // The observed table is the most probable: every table counts.
      {"solve('fisher_exact_test', table='[[25, 25], [25, 25]]')", "p_value=1.0 odds_ratio=1.0"},
      // Symmetric margins: the tables beyond 20 and 30 count.
      {"solve('fisher_exact_test', table='[[30, 20], [20, 30]]')",
       "p_value=0.07134240348821032 odds_ratio=2.25"},
      // A zero margin leaves a single table.
      {"solve('fisher_exact_test', table='[[5, 0], [3, 0]]')", "p_value=1.0 odds_ratio=null"},
      {"solve('fisher_exact_test', table='[[5, 0], [3, 0]]', alternative='greater')",
       "p_value=1.0 odds_ratio=null"},
      {"solve('fisher_exact_test', table='[[5, 0], [3, 0]]', alternative='less')",
       "p_value=1.0 odds_ratio=null"},
      // The table with top-left count 14 is more probable than the observed one by a relative
      // 8.4e-8, within the tolerance, so it counts (without the tolerance: 0.31361807548372905).
      {"solve('fisher_exact_test', table='[[20, 38], [40, 106]]')",
       "p_value=0.39444497619552227 odds_ratio=1.394736842105263"},
      {"solve('fisher_exact_test', table='[[0, 0], [0, 0]]')", name + "the table is empty."},
      {"solve('fisher_exact_test', table='[[8, 2, 1], [1, 5, 2]]')",
       name + "a 2 x 2 table is required."},
      {"solve('fisher_exact_test', table='[[1.5, 2], [3, 4]]')",
       name + "counts must be whole numbers >= 0."},
      {"solve('fisher_exact_test', table='[[-1, 2], [3, 4]]')",
       name + "counts must be whole numbers >= 0."},
  });
  check_results({
      {"alternative before the table",
       [] {
         return fisher_exact_test(float_rows({{-1, 2}, {3, 4}}), S("two-tailed"));
       },
       "refused: alternative must be two-sided, greater or less"},
  });
}

TEST(FisherExactTest, LargeTablesRoundTheExactFractionOnce) {
  check_cases({
      {"solve('fisher_exact_test', table='[[500, 300], [200, 600]]')",
       "p_value=1.235066659323921e-52 odds_ratio=5.0"},
      {"solve('fisher_exact_test', table='[[500, 300], [200, 600]]', alternative='greater')",
       "p_value=6.175333296619605e-53 odds_ratio=5.0"},
      {"solve('fisher_exact_test', table='[[500, 300], [200, 600]]', alternative='less')",
       "p_value=1.0 odds_ratio=5.0"},
      {"solve('fisher_exact_test', table='[[2500, 2400], [2450, 2600]]')",
       "p_value=0.012897963134302238 odds_ratio=1.1054421768707483"},
      {"solve('fisher_exact_test', table='[[2500, 2400], [2450, 2600]]', alternative='greater')",
       "p_value=0.00658601242762248 odds_ratio=1.1054421768707483"},
      {"solve('fisher_exact_test', table='[[2500, 2400], [2450, 2600]]', alternative='less')",
       "p_value=0.9941188317992178 odds_ratio=1.1054421768707483"},
      // A total at the bound is admitted; one beyond it is refused.
      {"solve('fisher_exact_test', table='[[1, 0], [99998, 1]]', alternative='greater')",
       "p_value=0.99999 odds_ratio=null"},
      {"solve('fisher_exact_test', table='[[50000, 1], [0, 50000]]')",
       "INVALID_INPUT: Fisher's exact test (2 x 2): the exact test is limited to tables with a "
       "total count of at most 100000."},
  });
}

}  // namespace
}  // namespace tn::stats
