// The critical-value and confidence-interval capabilities end to end through the engine's solve:
// critical values of z, t, chi-square and F; intervals for a mean, two means, a variance and a
// proportion. Answers, refusals after the procedure's name in the order the checks run, and the
// extreme inputs that are answered or refused clearly. The worked examples are checked with the
// probability capabilities' (distributions_probability_test.cpp).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "procedures/distributions.h"
#include "runtime/builtins.h"
#include "solve_test_util.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using testing::check_cases;

// For a right tail, alpha is the upper-tail area, so right-tailed z at 0.05 is the 0.95 quantile.
// Two-tailed splits alpha, so 0.01 uses the 0.995 quantile, 2.5758. Degrees of freedom need not be
// whole (2.5 and 7.5 are answered), and t at alpha 0.5 is the median, 0.0.
TEST(CriticalValueSolve, TailsAndDistributions) {
  // Chi-square gives both tails: critical_value is the 1 - alpha quantile and left_critical_value
  // the alpha quantile, so df 10 at alpha 0.01 gives 23.209 and 2.558. F gives the right tail
  // only.
  check_cases({
      {"solve('z_critical_value', alpha=0.05, tails='right-tailed')",
       "critical_value=1.6448536269514724"},
      {"solve('z_critical_value', alpha=0.05, tails='left-tailed')",
       "critical_value=-1.6448536269514724"},
      {"solve('z_critical_value', alpha=0.01, tails='two-tailed')",
       "critical_value=2.575829303548901"},
      // Above 0.5 a right tail lies below the mean.
      {"solve('z_critical_value', alpha=0.9, tails='right-tailed')",
       "critical_value=-1.2815515655446008"},
      {"solve('t_critical_value', df=20, alpha=0.05, tails='right-tailed')",
       "critical_value=1.724718242920786"},
      {"solve('t_critical_value', df=20, alpha=0.05, tails='left-tailed')",
       "critical_value=-1.724718242920786"},
      {"solve('t_critical_value', df=1, alpha=0.01, tails='two-tailed')",
       "critical_value=63.65674116287147"},
      {"solve('t_critical_value', df=2.5, alpha=0.05, tails='two-tailed')",
       "critical_value=3.57465484200368"},
      {"solve('t_critical_value', df=10, alpha=0.5, tails='right-tailed')", "critical_value=0.0"},
      {"solve('t_critical_value', df=10, alpha=0.75, tails='right-tailed')",
       "critical_value=-0.6998120613124301"},
      {"solve('chi_square_critical_value', df=10, alpha=0.01)",
       "critical_value=23.20925115895436 left_critical_value=2.558212160187205"},
      // Both quantiles at p = 0.5; above 0.5 the right-tail value is the smaller one.
      {"solve('chi_square_critical_value', df=5, alpha=0.5)",
       "critical_value=4.351460191095528 left_critical_value=4.351460191095528"},
      {"solve('chi_square_critical_value', df=5, alpha=0.95)",
       "critical_value=1.1454762260617697 left_critical_value=11.070497693516351"},
      {"solve('chi_square_critical_value', df=2.5, alpha=0.05)",
       "critical_value=6.928076113452423 left_critical_value=0.21075811235783626"},
      {"solve('f_critical_value', df1=5, df2=10, alpha=0.01)", "critical_value=5.636326187669079"},
      {"solve('f_critical_value', df1=2.5, df2=7.5, alpha=0.05)",
       "critical_value=4.360097403602001"},
  });
}

// The left-tailed value is the negated upper quantile, not the quantile of alpha: the exact
// negation of the right-tailed value, a negative zero at alpha 0.5. A tails text other than the
// first two choices counts as left-tailed.
TEST(CriticalValueCores, LeftTailIsTheNegatedRightTail) {
  // Reads critical_value from the answer dict. A failed call is recorded as a test failure and
  // reads as 0.0, so the loop goes on.
  const auto critical = [](const PyResult& r) {
    EXPECT_TRUE(r.has_value()) << testing::shown(r);
    return r ? value_getitem(*r, str_value("critical_value"))->as_float() : 0.0;
  };
  // Alphas below, at and above 0.5 give positive, zero and negative right-tailed values.
  for (const double alpha : {0.05, 0.3, 0.5, 0.8}) {
    const double z_right =
        critical(z_critical_value(float_value(alpha), str_value("right-tailed")));
    const double z_left = critical(z_critical_value(float_value(alpha), str_value("left-tailed")));
    // Comparing bit patterns makes the sign of zero and every last bit count, which a comparison
    // of doubles would not.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(z_left), std::bit_cast<std::uint64_t>(-z_right))
        << alpha;
    const double t_right =
        critical(t_critical_value(float_value(7.0), float_value(alpha), str_value("right-tailed")));
    const double t_left =
        critical(t_critical_value(float_value(7.0), float_value(alpha), str_value("left-tailed")));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(t_left), std::bit_cast<std::uint64_t>(-t_right))
        << alpha;
    // The core is called directly with a tails text, lower, that is none of the named choices, and
    // must give the left-tailed bits.
    const double t_other =
        critical(t_critical_value(float_value(7.0), float_value(alpha), str_value("lower")));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(t_other), std::bit_cast<std::uint64_t>(t_left)) << alpha;
  }
  // 0.0 == -0.0 as doubles, so only signbit shows that the left-tailed t at alpha 0.5 is negative
  // zero.
  EXPECT_TRUE(std::signbit(
      critical(t_critical_value(float_value(10.0), float_value(0.5), str_value("left-tailed")))));
}

TEST(CriticalValueSolve, RefusalsInTheOrderOfTheChecks) {
  // Each refusal is shown as INVALID_INPUT, then the procedure's name, then the message with a
  // full stop.
  const std::string z = "INVALID_INPUT: Critical value of z: ";
  const std::string t = "INVALID_INPUT: Critical value of Student's t: ";
  const std::string chi = "INVALID_INPUT: Critical value of chi-square: ";
  const std::string f = "INVALID_INPUT: Critical value of F: ";
  const std::string alpha = "alpha must be a probability strictly between 0 and 1.";
  // 1 - alpha (or 1 - alpha / 2) rounds to 1.0, which no quantile takes.
  const std::string quantile = "a probability strictly between 0 and 1 is required.";
  // A case that breaks two rules shows the check that runs first: df before alpha for t (df -3
  // with alpha 2), and df1 before df2 before alpha for F. An alpha of 1e-17 passes the alpha check
  // but fails at the quantile for both the two-tailed and the left-tailed z, since the left value
  // comes from the same upper quantile.
  check_cases({
      {"solve('z_critical_value', alpha=0, tails='two-tailed')", z + alpha},
      {"solve('z_critical_value', alpha=1, tails='right-tailed')", z + alpha},
      {"solve('z_critical_value', alpha=1e-17, tails='two-tailed')", z + quantile},
      {"solve('z_critical_value', alpha=1e-17, tails='left-tailed')", z + quantile},
      {"solve('t_critical_value', df=0, alpha=0.05, tails='two-tailed')",
       t + "the degrees of freedom must be a positive number."},
      {"solve('t_critical_value', df=-3, alpha=2, tails='two-tailed')",
       t + "the degrees of freedom must be a positive number."},
      {"solve('t_critical_value', df=10, alpha=1e-17, tails='right-tailed')", t + quantile},
      {"solve('chi_square_critical_value', df=0, alpha=0.05)",
       chi + "the degrees of freedom must be a positive number."},
      {"solve('chi_square_critical_value', df=4, alpha=1)", chi + alpha},
      {"solve('chi_square_critical_value', df=4, alpha=1e-17)", chi + quantile},
      {"solve('f_critical_value', df1=0, df2=20, alpha=2)", f + "df1 must be a positive number."},
      {"solve('f_critical_value', df1=3, df2=-1, alpha=2)", f + "df2 must be a positive number."},
      {"solve('f_critical_value', df1=3, df2=20, alpha=0)", f + alpha},
      {"solve('f_critical_value', df1=3, df2=20, alpha=1e-17)", f + quantile},
      // The distributions' own bound: beyond 1e8 degrees of freedom their digits fail.
      {"solve('t_critical_value', df=100000001, alpha=0.05, tails='two-tailed')",
       t + "the degrees of freedom must be at most 100000000."},
  });
}

// With a tiny number of degrees of freedom the quantile lies beyond the float range; the root
// search would stop where the distribution's argument underflows or t^2 overflows, a number that
// is no quantile. Those are refused; quantiles that floats still resolve are answered.
TEST(CriticalValueSolve, QuantilesBeyondTheFloatRangeAreRefused) {
  // The refusal given in place of a quantile that floats cannot hold.
  const std::string beyond =
      "the critical value lies beyond the range of floating-point numbers for so few degrees of "
      "freedom.";
  const std::string t = "INVALID_INPUT: Critical value of Student's t: ";
  const std::string chi = "INVALID_INPUT: Critical value of chi-square: ";
  const std::string f = "INVALID_INPUT: Critical value of F: ";
  // The edge of the float range falls between neighbouring cases. t two-tailed at df 0.01 is still
  // 6.36e128, but right-tailed at df 0.005 is refused. Chi-square at df 0.01 still answers a left
  // value of 7.0e-261. F with df2 0.1 answers 7.3e24, while a df2 or df1 of 1e-300 is refused.
  check_cases({
      {"solve('t_critical_value', df=0.01, alpha=0.05, tails='two-tailed')",
       "critical_value=6.364181928398941e+128"},
      {"solve('t_critical_value', df=0.005, alpha=0.05, tails='right-tailed')", t + beyond},
      {"solve('t_critical_value', df=1e-300, alpha=0.05, tails='left-tailed')", t + beyond},
      {"solve('t_critical_value', df=0.1, alpha=1e-16, tails='right-tailed')", t + beyond},
      // Half of 5e-324 is 0.0, a pole of lgamma; at alpha 0.5 no quantile is computed.
      {"solve('t_critical_value', df=5e-324, alpha=0.05, tails='right-tailed')", t + beyond},
      {"solve('t_critical_value', df=5e-324, alpha=0.5, tails='right-tailed')",
       "critical_value=0.0"},
      {"solve('chi_square_critical_value', df=0.01, alpha=0.05)",
       "critical_value=0.00003952388652788045 left_critical_value=7.016667765235278e-261"},
      {"solve('chi_square_critical_value', df=0.001, alpha=0.05)", chi + beyond},
      {"solve('chi_square_critical_value', df=5e-324, alpha=0.5)", chi + beyond},
      {"solve('f_critical_value', df1=5, df2=0.1, alpha=0.05)",
       "critical_value=7.33721982262101e+24"},
      {"solve('f_critical_value', df1=5, df2=1e-300, alpha=0.05)", f + beyond},
      {"solve('f_critical_value', df1=1e-300, df2=5, alpha=0.05)", f + beyond},
      {"solve('f_critical_value', df1=5e-324, df2=5, alpha=0.05)", f + beyond},
  });
}

// The z-interval's margin is z * sigma / sqrt(n): for sigma 8 and n 1 it is 1.959963984540054 * 8
// = 15.6797..., and the limits are xbar minus and plus the margin. A float n of 36.0 is taken as
// whole, and a negative mean gives negative limits.
TEST(IntervalSolve, MeanIntervals) {
  // The t-intervals use df = n - 1, so 5 values give df 4, and n = 2 gives df 1 with the wide
  // 12.706 multiplier. A constant sample gives zero width rather than a refusal.
  check_cases({
      {"solve('ci_mean_known_sigma', xbar=120, sigma=15, n=50, confidence=0.99)",
       "lower=114.53584089684465 upper=125.46415910315535 margin_of_error=5.464159103155349 "
       "critical_value=2.575829303548901"},
      {"solve('ci_mean_known_sigma', xbar=52, sigma=8, n=1, confidence=0.95)",
       "lower=36.32028812367957 upper=67.67971187632043 margin_of_error=15.679711876320432 "
       "critical_value=1.959963984540054"},
      {"solve('ci_mean_known_sigma', xbar=-52, sigma=8, n=36.0, confidence=0.95)",
       "lower=-54.61328531272007 upper=-49.38671468727993 margin_of_error=2.613285312720072 "
       "critical_value=1.959963984540054"},
      // The smallest positive level: z = 0, an interval of width 0.
      {"solve('ci_mean_known_sigma', xbar=52, sigma=8, n=36, confidence=5e-324)",
       "lower=52.0 upper=52.0 margin_of_error=0.0 critical_value=0.0"},
      {"solve('ci_mean_t', x='4.8, 5.1, 5.3, 4.9, 5.0', confidence=0.90)",
       "lower=4.836611605245187 upper=5.203388394754814 margin_of_error=0.18338839475481358 "
       "critical_value=2.1318467863266504 df=4 mean=5.0200000000000005"},
      {"solve('ci_mean_t', x='5, 5, 5', confidence=0.95)",
       "lower=5.0 upper=5.0 margin_of_error=0.0 critical_value=4.302652729749459 df=2 mean=5.0"},
      {"solve('ci_mean_t_summary', xbar=3.2, s=0.5, n=10, confidence=0.99)",
       "lower=2.686155883380101 upper=3.7138441166198994 margin_of_error=0.5138441166198991 "
       "critical_value=3.249835541592125 df=9"},
      {"solve('ci_mean_t_summary', xbar=25, s=4, n=2, confidence=0.95)",
       "lower=-10.938574128374988 upper=60.93857412837499 margin_of_error=35.93857412837499 "
       "critical_value=12.706204736174687 df=1"},
  });
}

TEST(IntervalSolve, TwoMeansAndVarianceIntervals) {
  // Pooled degrees of freedom are n1 + n2 - 2, shown as an integer (5 + 5 - 2 = 8, 4 + 5 - 2 = 7),
  // while Welch's are shown as a float. With x constant, the Welch term for x is 0, so (a + b)^2 /
  // (a^2/(n1 - 1) + b^2/(n2 - 1)) with a = 0 reduces to n2 - 1 = 2.0. The variance interval's sd
  // limits are the square roots of its variance limits, e.g. sqrt(0.015599...) = 0.12489..., and a
  // constant sample gives zeros throughout.
  check_cases({
      // With equal sample sizes only the degrees of freedom differ from Welch's.
      {"solve('ci_two_means', x='12, 15, 11, 18, 14', y='10, 9, 13, 11, 8', confidence=0.95, "
       "variance='pooled')",
       "difference=3.8000000000000007 lower=0.3486890374328322 upper=7.251310962567169 df=8 "
       "standard_error=1.4966629547095764"},
      {"solve('ci_two_means', x='5.1, 4.9, 5.6, 5.8', y='4.2, 4.8, 4.4, 4.0, 4.6', "
       "confidence=0.90, variance='pooled')",
       "difference=0.9499999999999993 lower=0.4867543607441512 upper=1.4132456392558475 df=7 "
       "standard_error=0.24451117415307266"},
      // One constant sample is enough.
      {"solve('ci_two_means', x='5, 5, 5', y='1, 2, 4', confidence=0.95, variance='welch')",
       "difference=2.6666666666666665 lower=-1.1279163669300907 upper=6.461249700263424 df=2.0 "
       "standard_error=0.8819171036881969"},
      {"solve('ci_variance', x='4.8, 5.1, 5.3, 4.9, 5.0', confidence=0.90)",
       "variance=0.03699999999999996 lower=0.015599096414563175 upper=0.20823864648287738 "
       "sd_lower=0.12489634267889183 sd_upper=0.45633172855158494"},
      {"solve('ci_variance', x='7, 7, 7', confidence=0.95)",
       "variance=0.0 lower=0.0 upper=0.0 sd_lower=0.0 sd_upper=0.0"},
  });
}

TEST(IntervalSolve, ProportionIntervals) {
  // The Wald limits are p minus and plus the margin, clipped to [0, 1]. For x = 1 of 100, 0.01 -
  // 0.0195 would be negative and is shown as 0.0, while the margin keeps its unclipped value.
  // Wilson limits reach 0.0 at x = 0 and 1.0 at x = n. An n as large as the largest 64-bit integer
  // is answered, with proportion 1 / 9223372036854775807.
  check_cases({
      {"solve('ci_proportion', x=312, n=500, confidence=0.99)",
       "proportion=0.624 lower=0.5682020434044758 upper=0.6797979565955242 "
       "margin_of_error=0.0557979565955242"},
      // Limits beyond [0, 1] are clipped.
      {"solve('ci_proportion', x=1, n=100, confidence=0.95)",
       "proportion=0.01 lower=0.0 upper=0.029501395417987873 margin_of_error=0.01950139541798787"},
      {"solve('ci_proportion', x=99, n=100, confidence=0.95)",
       "proportion=0.99 lower=0.9704986045820121 upper=1.0 margin_of_error=0.01950139541798788"},
      {"solve('wilson_interval', x=0, n=15, confidence=0.90)",
       "proportion=0.0 lower=0.0 upper=0.15280770461014023 center=0.07640385230507012"},
      {"solve('wilson_interval', x=20, n=20, confidence=0.95)",
       "proportion=1.0 lower=0.8388748419471806 upper=1.0 center=0.9194374209735904"},
      // The largest level below 1 still has a quantile; the smallest gives z = 0.
      {"solve('wilson_interval', x=3, n=20, confidence=0.9999999999999998)",
       "proportion=0.15 lower=0.006176509948242703 upper=0.8336339791313723 "
       "center=0.4199052445398075"},
      {"solve('wilson_interval', x=3, n=20, confidence=5e-324)",
       "proportion=0.15 lower=0.15 upper=0.15 center=0.15"},
      {"solve('ci_proportion', x=3, n=20, confidence=5e-324)",
       "proportion=0.15 lower=0.15 upper=0.15 margin_of_error=0.0"},
      {"solve('wilson_interval', x=1, n=9223372036854775807, confidence=0.95)",
       "proportion=1.0842021724855044e-19 lower=1.9138830595772925e-20 "
       "upper=6.141934037923454e-19 center=3.1666611719405917e-19"},
  });
}

// Each prefix is followed by the message of the first failed check.
TEST(IntervalSolve, RefusalsInTheOrderOfTheChecks) {
  const std::string known =
      "INVALID_INPUT: Confidence interval for a mean (sigma known, "
      "z-interval): ";
  const std::string data = "INVALID_INPUT: Confidence interval for a mean from data (t-interval): ";
  const std::string summary =
      "INVALID_INPUT: Confidence interval for a mean from summary statistics (t-interval): ";
  const std::string two = "INVALID_INPUT: Confidence interval for the difference of two means: ";
  const std::string variance =
      "INVALID_INPUT: Confidence interval for a variance and standard deviation: ";
  const std::string wald = "INVALID_INPUT: Confidence interval for a proportion (Wald): ";
  const std::string wilson = "INVALID_INPUT: Wilson score interval for a proportion: ";
  const std::string level =
      "the confidence level must be strictly between 0 and 1 (for example 0.95).";
  // The largest float below 1 passes the level check, but 1 - (1 - c) / 2 rounds to 1.0.
  const std::string quantile = "a probability strictly between 0 and 1 is required.";
  // Confidence is a fraction, so 95 is refused rather than read as a percent. Some checks run
  // before the level: sigma for the z-interval, the Wald condition 0 < x < n, and x <= n for
  // Wilson. Both samples constant is refused under either variance method, whereas one constant
  // sample was answered above. A confidence of 0.9999999999999999 passes the level check but is
  // refused at the quantile.
  check_cases({
      {"solve('ci_mean_known_sigma', xbar=52, sigma=8, n=36, confidence=95)", known + level},
      {"solve('ci_mean_known_sigma', xbar=52, sigma=8, n=36, confidence=1)", known + level},
      {"solve('ci_mean_known_sigma', xbar=52, sigma=8, n=36, confidence=0)", known + level},
      {"solve('ci_mean_known_sigma', xbar=52, sigma=8, n=36, confidence=-0.5)", known + level},
      {"solve('ci_mean_known_sigma', xbar=52, sigma=8, n=36, confidence=0.9999999999999999)",
       known + quantile},
      {"solve('ci_mean_known_sigma', xbar=52, sigma=-8, n=36, confidence=95)",
       known + "sigma must be a positive number."},
      {"solve('ci_mean_t', x='12, 15', confidence=1)", data + level},
      {"solve('ci_mean_t', x='12, 15', confidence=0.9999999999999999)", data + quantile},
      {"solve('ci_mean_t_summary', xbar=25, s=0, n=16, confidence=0.95)",
       summary + "s must be a positive number."},
      {"solve('ci_mean_t_summary', xbar=25, s=4, n=16, confidence=95)", summary + level},
      {"solve('ci_two_means', x='5, 5', y='3, 3, 3', confidence=0.95, variance='welch')",
       two + "both samples have zero variance."},
      {"solve('ci_two_means', x='5, 5', y='3, 3, 3', confidence=0.95, variance='pooled')",
       two + "both samples have zero variance."},
      {"solve('ci_two_means', x='1, 2', y='3, 5', confidence=95, variance='welch')", two + level},
      {"solve('ci_two_means', x='1, 2', y='3, 5', confidence=0.9999999999999999, "
       "variance='pooled')",
       two + quantile},
      {"solve('ci_variance', x='1, 2', confidence=1)", variance + level},
      {"solve('ci_variance', x='1, 2', confidence=0.9999999999999999)", variance + quantile},
      // The Wald condition comes before the level.
      {"solve('ci_proportion', x=0, n=120, confidence=95)",
       wald + "the Wald interval needs 0 < x < n; use the Wilson interval."},
      {"solve('ci_proportion', x=120, n=120, confidence=0.95)",
       wald + "the Wald interval needs 0 < x < n; use the Wilson interval."},
      {"solve('ci_proportion', x=48, n=120, confidence=95)", wald + level},
      {"solve('ci_proportion', x=48, n=120, confidence=0.9999999999999999)", wald + quantile},
      {"solve('wilson_interval', x=30, n=20, confidence=95)",
       wilson + "the number of successes x cannot exceed n."},
      {"solve('wilson_interval', x=3, n=20, confidence=95)", wilson + level},
      {"solve('wilson_interval', x=3, n=20, confidence=0.9999999999999999)", wilson + quantile},
  });
  // Without the catalogue's bounds and whole-number types the procedures' own count checks show.
  const ModelPack unchecked = testing::model_without_input_checks();
  // The procedures refuse a non-whole n of 2.5 themselves. The Wald x check runs before its n
  // check, since x = -1 with n = 0 names x.
  check_cases(unchecked,
               {
                   {"solve('ci_mean_known_sigma', xbar=52, sigma=8, n=0, confidence=95)",
                    known + "n must be a whole number >= 1."},
                   {"solve('ci_mean_t', x='12', confidence=95)",
                    data + "the sample needs at least 2 values."},
                   {"solve('ci_mean_t_summary', xbar=25, s=4, n=1, confidence=0.95)",
                    summary + "n must be a whole number >= 2."},
                   {"solve('ci_mean_t_summary', xbar=25, s=4, n=2.5, confidence=0.95)",
                    summary + "n must be a whole number >= 2."},
                   {"solve('ci_two_means', x='5', y='1, 2', confidence=0.95, variance='welch')",
                    two + "the first sample needs at least 2 values."},
                   {"solve('ci_two_means', x='1, 2', y='5', confidence=0.95, variance='welch')",
                    two + "the second sample needs at least 2 values."},
                   {"solve('ci_variance', x='12', confidence=95)",
                    variance + "the sample needs at least 2 values."},
                   {"solve('ci_proportion', x=-1, n=0, confidence=0.95)",
                    wald + "x must be a whole number >= 0."},
                   {"solve('wilson_interval', x=1, n=0, confidence=0.95)",
                    wilson + "n must be a whole number >= 1."},
                   {"solve('wilson_interval', x=1.5, n=4, confidence=0.95)",
                    wilson + "x must be a whole number >= 0."},
               });
}

// Data the engine cannot send (non-finite values) reach the cores from other callers: the
// finiteness tests of both samples come before the counts.
TEST(IntervalCores, NonFiniteDataAreRefusedFirst) {
  using testing::floats;
  using testing::kInf;
  using testing::kNaN;
  // The cores are called directly here. The first case has only one value in x, yet y's NaN is the
  // one reported, so the finiteness checks of both samples come before any count.
  testing::check_results({
      {"a NaN in y before a short x",
       [] {
         return ci_two_means(floats({1.0}), floats({1.0, kNaN}), float_value(0.95),
                             str_value("welch"));
       },
       "refused: y must contain finite numbers only"},
      {"data before their count", [] { return ci_mean_t(floats({kInf}), float_value(0.95)); },
       "refused: data must contain finite numbers only"},
      {"data before the level",
       [] {
         // A level of 95 would also be refused, but the NaN is reported first.
         return ci_variance(floats({1.0, kNaN}), float_value(95.0));
       },
       "refused: data must contain finite numbers only"},
      {"probabilities after the values",
       [] {
         return discrete_random_variable(floats({1.0, 2.0}), floats({0.5, kInf}));
       },
       "refused: probabilities must contain finite numbers only"},
  });
}

// Finite inputs whose interval leaves the float range are refused, never shown without values or
// ended as an engine defect.
TEST(IntervalSolve, ExtremeInputsAreAnsweredOrRefusedClearly) {
  // The refusal for finite inputs whose results overflow.
  const std::string beyond =
      "the values are too large to compute this result in floating-point arithmetic.";
  // sigma 1e308 times the 1.96 multiplier exceeds the largest double, and a sample of +/-1e200 has
  // squared deviations beyond it, so both are refused. The tiny samples that defeat Welch's
  // degrees of freedom are answered with pooled variances, whose df is 2 + 3 - 2 = 3. n =
  // 100000001 gives df 1e8, the limit, and one more is refused.
  check_cases({
      {"solve('ci_mean_known_sigma', xbar=1e308, sigma=1e308, n=1, confidence=0.95)",
       "INVALID_INPUT: Confidence interval for a mean (sigma known, z-interval): " + beyond},
      {"solve('ci_mean_t', x='1e200, -1e200', confidence=0.95)",
       "INVALID_INPUT: Confidence interval for a mean from data (t-interval): " + beyond},
      {"solve('ci_mean_t_summary', xbar=25, s=1e308, n=2, confidence=0.95)",
       "INVALID_INPUT: Confidence interval for a mean from summary statistics (t-interval): " +
           beyond},
      {"solve('ci_two_means', x='1e150, -1e150', y='0, 1', confidence=0.95, variance='welch')",
       "INVALID_INPUT: Confidence interval for the difference of two means: " + beyond},
      {"solve('ci_variance', x='1e200, -1e200', confidence=0.95)",
       "INVALID_INPUT: Confidence interval for a variance and standard deviation: " + beyond},
      // Welch's degrees of freedom of tiny variances: a^2 and b^2 underflow to 0.0.
      {"solve('ci_two_means', x='0, 1e-100', y='0, 1e-100, 2e-100', confidence=0.95, "
       "variance='welch')",
       "INVALID_INPUT: Confidence interval for the difference of two means: the sample variances "
       "are too small to compute the degrees of freedom in floating-point arithmetic."},
      {"solve('ci_two_means', x='0, 1e-100', y='0, 1e-100, 2e-100', confidence=0.95, "
       "variance='pooled')",
       "difference=-5e-101 lower=-3.152038587736423e-100 upper=2.152038587736423e-100 df=3 "
       "standard_error=8.333333333333333e-101"},
      // 1e8 degrees of freedom are the t distribution's limit.
      {"solve('ci_mean_t_summary', xbar=25, s=4, n=100000001, confidence=0.95)",
       "lower=24.99921601439955 upper=25.00078398560045 margin_of_error=0.0007839856004494077 "
       "critical_value=1.9599640109233394 df=100000000"},
      {"solve('ci_mean_t_summary', xbar=25, s=4, n=100000002, confidence=0.95)",
       "INVALID_INPUT: Confidence interval for a mean from summary statistics (t-interval): the "
       "degrees of freedom must be at most 100000000."},
  });
}

}  // namespace
}  // namespace tn::stats
