// The descriptive cores called directly with inputs the engine never passes (NaN, ints, bools,
// strs, non-lists), the order of their checks, and the guard that turns results beyond the float
// range into refusals while every other error passes unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "procedures/descriptive.h"
#include "procedures/descriptive_common.h"
#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Except for a non-iterable argument, every case is stopped by the finiteness check, which each
// core runs over its lists before its count or sign checks; with two lists, the first list is
// checked first.
TEST(DescriptiveCores, ListsMustHoldFiniteNumbersBeforeAnythingElse) {
  const std::string data = "refused: data must contain finite numbers only";
  // check_results runs each case's lambda and compares the shown result with the expected text:
  // 'refused: ' for a refusal, 'error: ' for a runtime error, otherwise the result dict's repr.
  check_results({
      {"NaN",
       [] {
         return mean(floats({1, kNaN}));
       },
       data},
      // The element check runs before the count check.
      {"too short and NaN", [] { return sample_variance(floats({kNaN})); }, data},
      {"infinity",
       [] {
         return skewness_kurtosis(floats({1, 2, 3, kInf}));
       },
       data},
      // ... and before the positive check.
      {"negative and NaN",
       [] {
         return geometric_mean(floats({-1, kNaN}));
       },
       data},
      {"a str item",
       [] {
         // A str item is not a number, so it meets the same refusal as NaN.
         return percentile(L({F(1), S("2")}), F(50), S("linear"));
       },
       data},
      // A str iterates as its characters.
      {"a str", [] { return median(S("123")); }, data},
      {"values first", [] { return weighted_mean(floats({kNaN}), floats({kNaN})); },
       "refused: values must contain finite numbers only"},
      {"weights", [] { return weighted_mean(floats({1}), floats({kInf})); },
       "refused: weights must contain finite numbers only"},
      {"table values first", [] { return frequency_table_statistics(floats({kNaN}), L({S("1")})); },
       "refused: values must contain finite numbers only"},
      {"frequencies", [] { return frequency_table_statistics(floats({1}), L({S("1")})); },
       "refused: frequencies must contain finite numbers only"},
      // Not iterable: the runtime's error, not a refusal.
      {"a number", [] { return mean(F(3)); }, "error: Type(\"object is not iterable\")"},
  });
}

// An empty list is refused by each core's least count; five_number_summary needs two values, so
// even one is refused, while weighted_mean and frequency_table_statistics have no count check and
// fail their weight or total-frequency test instead.
TEST(DescriptiveCores, EmptyListsAreRefusedByCount) {
  const std::string one = "refused: the sample needs at least 1 values";
  check_results({
      {"mean", [] { return mean(L({})); }, one},
      {"mode", [] { return mode(L({})); }, one},
      {"range", [] { return range(L({})); }, one},
      {"trimmed mean", [] { return trimmed_mean(L({}), F(0.1)); }, one},
      {"harmonic mean", [] { return harmonic_mean(L({})); }, one},
      {"population sd", [] { return population_standard_deviation(L({})); }, one},
      {"median absolute deviation", [] { return median_absolute_deviation(L({})); }, one},
      {"five numbers", [] { return five_number_summary(floats({1}), S("linear")); },
       "refused: the sample needs at least 2 values"},
      {"weighted mean", [] { return weighted_mean(L({}), L({})); },
       "refused: weights must be non-negative with a positive sum"},
      {"frequency table", [] { return frequency_table_statistics(L({}), L({})); },
       "refused: the table needs a total frequency of at least 2"},
  });
}

// Ints and bools count as numbers; the scalar inputs are compared as they are, not converted.
TEST(DescriptiveCores, NumbersOfOtherKinds) {
  check_results({
      {"ints and bools in a list",
       [] {
         // True counts as 1: the sum is 1 + 1 + 4 = 6 and the mean 6 / 3 = 2.0, both shown as
         // floats.
         return mean(L({I(1), bool_value(true), I(4)}));
       },
       "{'mean': 2.0, 'n': 3, 'sum': 6.0}"},
      // 2 and 2.0 are one value.
      {"equal values of two kinds",
       [] {
         // The int 2 and the float 2.0 are counted together, giving frequency 2, and the mode is
         // reported as the float 2.0.
         return mode(L({I(2), F(2.0), F(3.0)}));
       },
       "{'modes': [2.0], 'frequency': 2, 'has_mode': 'yes'}"},
      {"an int percentile",
       [] {
         // An int percentile of 100 is accepted and gives the largest value, 4.0.
         return percentile(floats({1, 2, 3, 4}), I(100), S("linear"));
       },
       "{'percentile': 4.0}"},
      {"a NaN percentile",
       [] {
         // NaN fails the 0 to 100 range check, so it is refused rather than carried into the
         // result.
         return percentile(floats({1, 2}), F(kNaN), S("linear"));
       },
       "refused: the percentile must be between 0 and 100"},
      // Any method other than "linear" is the weibull rule.
      {"no method",
       [] {
         // Worked: weibull puts the 90th percentile of five values at position 0.9 * 6 = 5.4,
         // beyond the last of them, so the largest value, 50.0, is returned; the linear rule, at
         // 0.9 * 4 = 3.6, would give 40 + 0.6 * 10 = 46.0.
         return percentile(floats({15, 20, 35, 40, 50}), F(90), none_value());
       },
       "{'percentile': 50.0}"},
      {"an int proportion",
       [] {
         // An int proportion of 0 cuts nothing: the mean of 1, 2, 3, 4 is 2.5.
         return trimmed_mean(floats({1, 2, 3, 4}), I(0));
       },
       "{'trimmed_mean': 2.5, 'removed_each_end': 0}"},
      {"a NaN proportion",
       [] {
         // NaN fails the range check for the proportion, as it does for the percentile.
         return trimmed_mean(floats({1, 2}), F(kNaN));
       },
       "refused: the proportion cut from each end must be at least 0 and below 0.5"},
      {"int scores", [] { return z_score(I(85), I(70), I(10)); }, "{'z': 1.5}"},
      {"a bool sigma", [] { return z_score(I(85), I(70), bool_value(true)); }, "{'z': 15.0}"},
      {"a str sigma", [] { return z_score(F(1), F(0), S("1")); },
       "refused: the standard deviation must be a positive number"},
      {"an infinite sigma", [] { return z_score(F(1), F(0), F(kInf)); },
       "refused: the standard deviation must be a positive number"},
      {"a str score", [] { return z_score(S("1"), F(0), F(1)); },
       "error: Type(\"unsupported operand for -\")"},
      {"a bool frequency",
       [] {
         // True is one observation: the value 1 once and 2 twice give n = 3 and mean 5 / 3.
         return frequency_table_statistics(floats({1, 2}), L({bool_value(true), I(2)}));
       },
       "{'mean': 1.6666666666666667, 'sample_standard_deviation': 0.5773502691896257, "
       "'population_standard_deviation': 0.4714045207910317, 'n': 3}"},
  });
}

// within_float_range turns an overflow error, or a NaN or infinite float anywhere in a dict
// result, even inside a list, into the float-range refusal, with the caller's message if one is
// given; finite results, refusals and other runtime errors pass unchanged.
TEST(DescriptiveCores, OnlyResultsBeyondTheFloatRangeBecomeRefusals) {
  using descriptive::within_float_range;
  const std::string beyond =
      "refused: the values are too large to compute this result in floating-point arithmetic";
  // Wraps one value in a dict under the key 'v', the shape of a core's result.
  const auto dict_of = [](PyValue v) {
    return PyResult(dict_from_pairs({DictPair{S("v"), std::move(v)}}));
  };
  check_results({
      {"overflow", [] { return within_float_range(overflow_error()); }, beyond},
      {"infinite output", [&] { return within_float_range(dict_of(F(-kInf))); }, beyond},
      {"NaN output", [&] { return within_float_range(dict_of(F(kNaN))); }, beyond},
      {"infinite item of a list output",
       [&] {
         return within_float_range(dict_of(floats({1, kInf})));
       },
       beyond},
      {"own message", [] { return within_float_range(overflow_error(), "too large"); },
       "refused: too large"},
      {"finite outputs",
       [&] {
         // The largest finite floats pass, and ints and strs in a list are left as they are.
         return within_float_range(dict_of(L({F(1e308), I(3), S("yes")})));
       },
       "{'v': [1e+308, 3, 'yes']}"},
      {"a refusal", [] { return within_float_range(value_error("no")); }, "refused: no"},
      {"a defect", [] { return within_float_range(zero_division_error()); }, "error: ZeroDivision"},
  });

  // A spent work budget stays the runtime's error, so the run is declined, not refused.
  work_bound(3);
  // With work_bound(3) set beforehand, mode over eight values goes past the bound; the result
  // stays the runtime's Unsupported error and is not turned into a refusal.
  const PyResult limited = mode(floats({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(work_unbound());
  EXPECT_EQ(shown(limited), "error: Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace tn::stats
