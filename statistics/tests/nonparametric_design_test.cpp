// The design capabilities through solve and called directly: the effects of 2^2 and 2^3
// factorial designs and Cronbach's alpha.
#include <gtest/gtest.h>

#include <string>

#include "procedures/nonparametric.h"
#include "solve_test_util.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

TEST(FactorialEffects, SolvesThroughTheEngine) {
  check_cases({
      {"solve('factorial_2x2_effects', y='20, 30, 25, 45')",
       "grand_mean=30.0 A=15.0 B=10.0 AB=5.0"},
      {"solve('factorial_2x2x2_effects', y='550, 669, 604, 650, 633, 642, 601, 635')",
       "grand_mean=623.0 A=52.0 B=-1.0 C=9.5 AB=-12.0 AC=-30.5 BC=-18.5 ABC=24.5"},
      // Rounding noise below 1e-12 of the largest response reads as no effect.
      {"solve('factorial_2x2_effects', y='0.1, 0.2, 0.3, 0.4')",
       "grand_mean=0.25 A=0.10000000000000002 B=0.2 AB=0.0"},
      {"solve('factorial_2x2_effects', y='0, 0, 0, 0')", "grand_mean=0.0 A=0.0 B=0.0 AB=0.0"},
      // A sum beyond the float range is refused, not shown as an engine defect.
      {"solve('factorial_2x2_effects', y='1e308, 1e308, 1e308, 1e308')",
       "INVALID_INPUT: 2^2 factorial design: main effects and interaction: the values are too "
       "large to compute this result in floating-point arithmetic."},
  });
  check_results({
      {"three responses to the 2 x 2 design",
       [] {
         return factorial_2x2_effects(floats({1, 2, 3}));
       },
       "refused: give 4 responses in standard (Yates) order"},
      {"four responses to the 2 x 2 x 2 design",
       [] {
         return factorial_2x2x2_effects(floats({1, 2, 3, 4}));
       },
       "refused: give 8 responses in standard (Yates) order"},
  });
}

TEST(CronbachAlpha, SolvesThroughTheEngine) {
  const std::string name = "INVALID_INPUT: Cronbach's alpha (internal consistency): ";
  check_cases({
      {"solve('cronbach_alpha', data='[[1, 2, 2, 1], [3, 3, 4, 3], [4, 5, 4, 5], [2, 2, 3, 2]]')",
       "alpha=0.9629629629629629 items=4 respondents=4"},
      {"solve('cronbach_alpha', data='[[1, 1], [2, 2]]')", "alpha=1.0 items=2 respondents=2"},
      // Items that vary against each other: no bound on alpha.
      {"solve('cronbach_alpha', data='[[1, 2], [2, 0]]')", "alpha=-8.0 items=2 respondents=2"},
      {"solve('cronbach_alpha', data='[[3, 3], [3, 3], [3, 3]]')",
       name + "the total scores do not vary."},
      // The items vary, their totals do not.
      {"solve('cronbach_alpha', data='[[1, 2], [2, 1]]')", name + "the total scores do not vary."},
      {"solve('cronbach_alpha', data='[[1, 2, 3]]')",
       name + "the item table needs at least 2 rows and 2 columns."},
      {"solve('cronbach_alpha', data='[[1], [2]]')",
       name + "the item table needs at least 2 rows and 2 columns."},
  });
  check_results({
      {"ragged",
       [] {
         return cronbach_alpha(L({floats({1, 2}), floats({1})}));
       },
       "refused: the item table must be rectangular"},
      {"NaN",
       [] {
         return cronbach_alpha(float_rows({{1, 2}, {kNaN, 1}}));
       },
       "refused: the item table must contain finite numbers only"},
      {"a square beyond the float range",
       [] {
         return cronbach_alpha(float_rows({{1e200, 1}, {-1e200, 2}}));
       },
       "refused: the values are too large to compute this result in floating-point arithmetic"},
  });
}

}  // namespace
}  // namespace tn::stats
