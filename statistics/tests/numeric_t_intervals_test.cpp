// t intervals, the two-sample difference, the t-test result and the z-score of a sample mean.
#include <gtest/gtest.h>

#include <vector>

#include "numeric/t_intervals.h"
#include "numeric_test_util.h"
#include "runtime/builtins.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// The margin is the critical value times s/√n, 2.131449545559774 × 2/4 = 1.065724772779887, so the
// bounds are 10 ∓ 1.0657…, that is 8.9343… and 11.0657…. A confidence of exactly 1 is refused, so
// the range excludes its ends.
TEST(TIntervals, Interval) {
  // Expected digits from a float64 transcription of the same operations in Python 3.11; the
  // critical value is the 0.975 quantile of t with 15 df.
  check_results({
      {"ci of 16 values", [] { return t_interval(F(10.0), F(2.0), I(16), F(0.95)); },
       "{'lower': 8.934275227220112, 'upper': 11.065724772779888, "
       "'margin_of_error': 1.065724772779887, 'critical_value': 2.131449545559774, 'df': 15}"},
      {"confidence 1", [] { return t_interval(F(10.0), F(2.0), I(16), I(1)); },
       "refused: the confidence level must be strictly between 0 and 1 (for example 0.95)"},
  });
}

TEST(TIntervals, TwoSample) {
  // Wraps one call in a deferred thunk so check_results runs and reports each case itself; the
  // samples are captured by value and the variance name stays a pointer to a literal.
  const auto two = [](PyValue x, PyValue y, const char* variance) {
    return [x, y, variance] { return two_sample_t(x, y, S(variance)); };
  };
  // Results read (difference, standard error, df). For 1,2,3 against 4,5,6 both variances are 1,
  // so the error is √(1/3 + 1/3) = 0.8165 and df = 3 + 3 − 2 = 4, an int when pooled and a float
  // under Welch. For 5,5 against 6,8 the error is √(0 + 2/2) = 1 and Welch df is 1. Only the exact
  // text "pooled" pools. Finiteness of both samples is checked before their sizes.
  check_results({
      {"pooled: int df", two(L({I(1), I(2), I(3)}), L({I(4), I(5), I(6)}), "pooled"),
       "(-3.0, 0.816496580927726, 4)"},
      {"welch: float df", two(L({I(1), I(2), I(3)}), L({I(4), I(5), I(6)}), "welch"),
       "(-3.0, 0.816496580927726, 4.0)"},
      {"one constant sample is allowed", two(floats({5, 5}), floats({6, 8}), "welch"),
       "(-2.0, 1.0, 1.0)"},
      {"any other text is Welch's", two(floats({5, 5}), floats({6, 8}), "Pooled"),
       "(-2.0, 1.0, 1.0)"},
      {"zero variance, pooled", two(floats({5, 5}), floats({7, 7}), "pooled"),
       "refused: both samples have zero variance"},
      {"zero variance, welch", two(floats({5, 5}), floats({7, 7}), "welch"),
       "refused: both samples have zero variance"},
      {"x not finite", two(floats({1, kNaN}), floats({1}), "pooled"),
       "refused: x must contain finite numbers only"},
      {"y not finite", two(floats({1}), L({S("a")}), "pooled"),
       "refused: y must contain finite numbers only"},
      {"first sample short", two(floats({1}), floats({1}), "pooled"),
       "refused: the first sample needs at least 2 values"},
      {"second sample short", two(floats({1, 2}), floats({1}), "welch"),
       "refused: the second sample needs at least 2 values"},
  });
}

TEST(TIntervals, TestResult) {
  // t = −3/0.8165 = −3.674; the "less" p is half the two-sided one and "greater" is 1 minus it. A
  // zero standard error ends in a division error, not a refusal.
  check_results({
      {"two-sided",
       [] { return t_test_result(F(-3.0), F(0.816496580927726), I(4), S("two-sided")); },
       "{'t': -3.6742346141747673, 'df': 4, 'p_value': 0.02131164112875673, 'difference': -3.0}"},
      {"less", [] { return t_test_result(F(-3.0), F(0.816496580927726), I(4), S("less")); },
       "{'t': -3.6742346141747673, 'df': 4, 'p_value': 0.010655820564378365, 'difference': -3.0}"},
      {"greater", [] { return t_test_result(F(-3.0), F(0.816496580927726), I(4), S("greater")); },
       "{'t': -3.6742346141747673, 'df': 4, 'p_value': 0.9893441794356216, 'difference': -3.0}"},
      {"zero se", [] { return t_test_result(F(1.0), F(0.0), I(4), S("two-sided")); },
       "error: ZeroDivision"},
  });
}

TEST(TIntervals, SampleMean) {
  // z = (52 − 50)/(10/√25) = 2/2 = 1. The subtraction runs before any check, so a text x fails
  // with a type error even with bad sigma and n; sigma is then checked before n.
  check_results({
      {"z", [] { return sample_mean_z(I(52), I(50), I(10), I(25)); }, "1.0"},
      {"n as a whole float", [] { return sample_mean_z(F(52.0), F(50.0), F(10.0), F(25.0)); },
       "1.0"},
      {"sigma 0", [] { return sample_mean_z(I(52), I(50), I(0), I(25)); },
       "refused: sigma must be a positive number"},
      {"n 0", [] { return sample_mean_z(I(52), I(50), I(10), I(0)); },
       "refused: n must be a whole number >= 1"},
      {"sigma is checked first", [] { return sample_mean_z(I(52), I(50), I(0), I(0)); },
       "refused: sigma must be a positive number"},
      {"x not a number fails first", [] { return sample_mean_z(S("52"), I(50), I(0), I(0)); },
       "error: Type(\"unsupported operand for -\")"},
  });
  // The standard error 2.0 is 10/√25 from the bound sigma and n; the above and below probabilities
  // for the same argument sum to 1.
  EXPECT_EQ(shown(call_value(sample_mean_above_f(I(10), I(25)), F(1.0))),
            "{'probability': 0.15865525393145707, 'z': 1.0, 'standard_error': 2.0}");
  // A second argument is accepted and leaves the result unchanged.
  EXPECT_EQ(shown(call_with(sample_mean_below_f(I(10), I(25)), {F(1.0), S("ignored")})),
            "{'probability': 0.8413447460685429, 'z': 1.0, 'standard_error': 2.0}");
}

}  // namespace
}  // namespace tn::stats
