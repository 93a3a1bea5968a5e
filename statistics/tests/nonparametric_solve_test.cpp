// The nonparametric, categorical, analysis-of-variance and design capabilities end to end: every
// worked example through the engine's solve, its core and its checked run, with its values in the
// catalogue's order.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "solve_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Walks the catalogue of procedures and solves the structured example of each one whose key is
// listed below, comparing the shown answer with the expected text. Catalogue entries without a
// listed key are passed over.
TEST(NonparametricSolve, EveryWorkedExampleGivesItsValues) {
  const std::map<std::string, std::string> expected = {
      {"cronbach_alpha", "alpha=0.9130434782608696 items=3 respondents=5"},
      {"factorial_2x2_effects", "grand_mean=28.25 A=10.5 B=-7.5 AB=2.5"},
      {"factorial_2x2x2_effects",
       "grand_mean=40.875 A=1.25 B=12.75 C=9.75 AB=-1.75 AC=-13.75 BC=-5.25 ABC=-6.75"},
      // 5/143, rounded once.
      {"fisher_exact_test", "p_value=0.03496503496503497 odds_ratio=20.0"},
      // The last digits of 0.4 come from the order of the statistic's operations.
      {"friedman_test", "chi_square=0.4000000000000057 df=2 p_value=0.8187307530779795"},
      {"kruskal_wallis", "h=2.853801169590639 df=2 p_value=0.24005179059000692"},
      // 4/126.
      {"mann_whitney_exact", "u=19.0 p_value=0.031746031746031744"},
      {"mann_whitney_u", "u=19.0 p_value=0.037336415920662905"},
      // 4701/32768.
      {"mcnemar_test",
       "chi_square=2.1176470588235294 p_value=0.1456100953968671 "
       "exact_p_value=0.143463134765625 discordant=17"},
      {"one_way_anova",
       "f=22.12 p_value=0.00033575313917739546 df_between=2 df_within=9 "
       "ss_between=92.16666666666667 ss_within=18.75 ms_between=46.083333333333336 "
       "ms_within=2.0833333333333335 eta_squared=0.830954169797145"},
      {"randomized_block_anova",
       "f_treatment=39.0 p_treatment=0.0003644314868804664 f_block=9.250000000000002 "
       "p_block=0.011439899266339197 ss_treatment=34.666666666666664 "
       "ss_block=12.333333333333336 ss_error=2.6666666666666665 df_treatment=2 df_block=3 "
       "df_error=6"},
      // 93/128.
      {"sign_test", "positives=5 n=8 p_value=0.7265625"},
      {"wilcoxon_signed_rank", "statistic=12.0 p_value=0.40081416938293446 r_plus=24.0 n=8"},
      // 59/128.
      {"wilcoxon_signed_rank_exact", "statistic=12.0 p_value=0.4609375 r_plus=24.0 n=8"},
  };
  // Counts the listed keys found in the catalogue; the final check fails if a listed key is
  // missing, so an expectation is never silently skipped.
  std::size_t seen = 0;
  for (const Procedure& proc : statistics_model().procedures) {
    const auto it = expected.find(proc.key);
    if (it == expected.end()) continue;
    ++seen;
    const Answer answer = solve_call(statistics_model(), proc.structured_example);
    EXPECT_EQ(shown(answer), it->second) << proc.key;
    // Besides the shown text, the answer must carry a value, which a refusal would not.
    EXPECT_TRUE(answer.value.has_value()) << proc.key;
  }
  // Every entry of expected must have matched exactly one procedure.
  EXPECT_EQ(seen, expected.size());
}

}  // namespace
}  // namespace tn::stats
