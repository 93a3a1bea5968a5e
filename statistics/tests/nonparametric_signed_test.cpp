// The Wilcoxon signed-rank tests of paired data, through solve and called directly: both forms
// by alternative, their refusals in order, and the exact form's limits.
#include <gtest/gtest.h>

#include <string>

#include "procedures/nonparametric.h"
#include "solve_test_util.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// "1, 2, ..., n"
std::string one_to(int n) {
  // Gives n positive, distinct differences, so there are no zeros and no ties; R+ is then n(n +
  // 1)/2, which is 1830 for n = 60.
  std::string out;
  for (int i = 1; i <= n; ++i) out += (i > 1 ? ", " : "") + std::to_string(i);
  return out;
}

// The differences x - y are 15, -7, 5, 20, 1, -9, 17, -12. Ranked by absolute value, the positive
// ones take ranks 6, 2, 8, 1, 7, so R+ = 24 and R- = 36 - 24 = 12. Five of them are positive, as
// in the sign test.
const std::string kPairs =
    "x='125, 115, 130, 140, 141, 115, 140, 125', y='110, 122, 125, 120, 140, 124, 123, 137'";
// The same pairs with x and y exchanged: every difference changes sign, so R+ becomes 12.
const std::string kSwapped =
    "x='110, 122, 125, 120, 140, 124, 123, 137', y='125, 115, 130, 140, 141, 115, 140, 125'";

// For n = 8 the mean of R+ is n(n + 1)/4 = 18 and its variance is n(n + 1)(2n + 1)/24 = 51. Then z
// = 6/√51 ≈ 0.84 gives the upper tail 0.2004…, and the two-sided value 0.4008… is twice the
// smaller tail, reported with statistic min(R+, R-).
TEST(WilcoxonSignedRank, NormalApproximationByAlternative) {
  check_cases({
      {"solve('wilcoxon_signed_rank', " + kPairs + ", alternative='greater')",
       "statistic=24.0 p_value=0.20040708469146723 r_plus=24.0 n=8"},
      {"solve('wilcoxon_signed_rank', " + kPairs + ", alternative='less')",
       "statistic=24.0 p_value=0.7995929153085328 r_plus=24.0 n=8"},
      // Exchanged pairs: R+ becomes the former R-, "greater" takes the former "less".
      {"solve('wilcoxon_signed_rank', " + kSwapped + ")",
       "statistic=12.0 p_value=0.40081416938293446 r_plus=12.0 n=8"},
      {"solve('wilcoxon_signed_rank', " + kSwapped + ", alternative='greater')",
       "statistic=12.0 p_value=0.7995929153085328 r_plus=12.0 n=8"},
      {"solve('wilcoxon_signed_rank', x='1.8, -0.7, 2.6, 3.1, -1.2, 4.4, 0.9', "
       "alternative='greater')",
       "statistic=24.0 p_value=0.04548447398767889 r_plus=24.0 n=7"},
      // The zero is dropped; no continuity correction.
      {"solve('wilcoxon_signed_rank', x='1, 2, 0')",
       "statistic=0.0 p_value=0.17971249487899985 r_plus=3.0 n=2"},
      // |1| twice: ranks 1.5 each and a tie term of (8 - 2) / 48.
      {"solve('wilcoxon_signed_rank', x='1, -1, 3')",
       "statistic=1.5 p_value=0.41421617824252516 r_plus=4.5 n=3"},
  });
}

// The exact tails count the 2^n equally likely sign assignments. For kPairs, 59 of the 256 reach
// R+ ≥ 24, and the two-sided 0.4609375 is 118/256.
TEST(WilcoxonSignedRank, ExactDistributionByAlternative) {
  check_cases({
      // 59/256 and 207/256.
      {"solve('wilcoxon_signed_rank_exact', " + kPairs + ", alternative='greater')",
       "statistic=24.0 p_value=0.23046875 r_plus=24.0 n=8"},
      {"solve('wilcoxon_signed_rank_exact', " + kPairs + ", alternative='less')",
       "statistic=24.0 p_value=0.80859375 r_plus=24.0 n=8"},
      {"solve('wilcoxon_signed_rank_exact', " + kSwapped + ")",
       "statistic=12.0 p_value=0.4609375 r_plus=12.0 n=8"},
      {"solve('wilcoxon_signed_rank_exact', " + kSwapped + ", alternative='greater')",
       "statistic=12.0 p_value=0.80859375 r_plus=12.0 n=8"},
      // 7/128.
      {"solve('wilcoxon_signed_rank_exact', x='1.8, -0.7, 2.6, 3.1, -1.2, 4.4, 0.9', "
       "alternative='greater')",
       "statistic=24.0 p_value=0.0546875 r_plus=24.0 n=7"},
      // One difference: twice 1/2 is capped at 1.
      {"solve('wilcoxon_signed_rank_exact', x='2.0')", "statistic=0.0 p_value=1.0 r_plus=1.0 n=1"},
      {"solve('wilcoxon_signed_rank_exact', x='2.0', alternative='greater')",
       "statistic=1.0 p_value=0.5 r_plus=1.0 n=1"},
      {"solve('wilcoxon_signed_rank_exact', x='2.0', alternative='less')",
       "statistic=1.0 p_value=1.0 r_plus=1.0 n=1"},
      {"solve('wilcoxon_signed_rank_exact', x='-2.0', alternative='greater')",
       "statistic=0.0 p_value=1.0 r_plus=0.0 n=1"},
      // The largest admitted size: 1/2^60 and 2/2^60.
      {"solve('wilcoxon_signed_rank_exact', x='" + one_to(60) + "', alternative='greater')",
       "statistic=1830.0 p_value=8.673617379884035e-19 r_plus=1830.0 n=60"},
      {"solve('wilcoxon_signed_rank_exact', x='" + one_to(60) + "')",
       "statistic=0.0 p_value=1.734723475976807e-18 r_plus=1830.0 n=60"},
  });
}

TEST(WilcoxonSignedRank, Refusals) {
  const std::string normal = "INVALID_INPUT: Wilcoxon signed-rank test (large-sample): ";
  const std::string exact = "INVALID_INPUT: Wilcoxon signed-rank test (exact): ";
  // Zero differences and tied absolute differences share one refusal, so the two cases below
  // differ only in their input.
  const std::string zero_or_tie =
      exact + "the exact test needs no zero differences and no tied absolute differences.";
  // Lengths that differ are refused with the large-sample prefix before any ranking is done.
  check_cases({
      {"solve('wilcoxon_signed_rank', x='0, 0, 0')", normal + "all differences are zero."},
      {"solve('wilcoxon_signed_rank_exact', x='0, 0, 0')", exact + "all differences are zero."},
      {"solve('wilcoxon_signed_rank', x='1, 2', y='1, 2, 3')",
       normal + "x and y must have the same length (paired data)."},
      {"solve('wilcoxon_signed_rank_exact', x='1, 2, 0')", zero_or_tie},
      {"solve('wilcoxon_signed_rank_exact', x='1, -1, 3')", zero_or_tie},
      {"solve('wilcoxon_signed_rank_exact', x='" + one_to(61) + "')",
       exact + "the exact test is limited to 60 differences."},
      // The tie is judged before the size.
      {"solve('wilcoxon_signed_rank_exact', x='" + one_to(60) + ", 60')", zero_or_tie},
  });
  // Absent y is passed as none, as solve does when y is not given.
  const PyValue none = none_value();
  check_results({
      // The alternative is checked before the data are looked at.
      {"capitalised alternative",
       [&] { return wilcoxon_signed_rank(floats({kNaN}), none, S("Greater")); },
       "refused: alternative must be two-sided, greater or less"},
      {"exact, bad alternative",
       [&] { return wilcoxon_signed_rank_exact(floats({kNaN}), none, S("two-tailed")); },
       "refused: alternative must be two-sided, greater or less"},
      {"NaN in x",
       [&] {
         // The NaN follows a finite value, so the whole of x is checked and not only its first
         // entry.
         return wilcoxon_signed_rank(floats({1, kNaN}), none, S("less"));
       },
       "refused: x must contain finite numbers only"},
      // y is read before the lengths are compared.
      {"NaN in a longer y",
       [&] {
         // y is longer than x, yet its infinite value is what gets reported.
         return wilcoxon_signed_rank_exact(floats({1}), floats({2, kInf}), S("less"));
       },
       "refused: y must contain finite numbers only"},
  });
}

}  // namespace
}  // namespace tn::stats
