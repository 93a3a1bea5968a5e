// The descriptive capabilities end to end: a request through the engine's solve on the
// statistics model, its procedure core and checked run, and the answer the user sees: the values
// in the core's order, a refusal after the procedure's name, or a request for missing inputs.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"
#include "solve_test_util.h"

namespace tn::stats {
namespace {

using testing::check_cases;
using testing::check_worked_examples;
using testing::shown;
using testing::solve_call;
using testing::solved;
using Case = testing::SolveCase;

// check_worked_examples runs the worked examples of the 'descriptive statistics' catalogue and
// compares their shown values with this map, keyed by procedure name; each string lists name=value
// pairs in the order the core builds them, with strings quoted and lists written without spaces.
TEST(DescriptiveSolve, EveryWorkedExampleGivesItsValues) {
  // Entries are exact text, so a change in a float's last digit, such as harmonic_mean's
  // 47.99999999999999 instead of 48.0, or in the order of the keys, fails the test.
  const std::map<std::string, std::string> expected = {
      {"coefficient_of_variation",
       "cv=0.22587697572631282 cv_percent=22.58769757263128 mean=14.0 "
       "standard_deviation=3.1622776601683795"},
      {"five_number_summary", "minimum=1.0 q1=4.5 median=8.0 q3=11.5 maximum=15.0 iqr=7.0"},
      {"frequency_table_statistics",
       "mean=2.65 sample_standard_deviation=0.9880869341680844 "
       "population_standard_deviation=0.9630680142129111 n=20"},
      {"geometric_mean", "geometric_mean=4.0"},
      {"harmonic_mean", "harmonic_mean=47.99999999999999"},
      {"iqr_outliers",
       "lower_fence=9.375 upper_fence=16.375 outliers=[102.0] q1=12.0 q3=13.75 iqr=1.75"},
      {"mean", "mean=5.0 n=3 sum=15.0"},
      {"mean_absolute_deviation", "mean_absolute_deviation=2.0 mean=5.0"},
      {"median", "median=5.0 n=5"},
      {"median_absolute_deviation", "median_absolute_deviation=1.0 median=2.0"},
      {"mode", "modes=[7.0] frequency=3 has_mode=\"yes\""},
      // Without a method the linear rule holds in both runs; the weibull rule would give 50.0.
      {"percentile", "percentile=46.0"},
      // The variance family puts mean and n first.
      {"population_standard_deviation", "mean=5.0 n=8 standard_deviation=2.0 variance=4.0"},
      {"population_variance", "mean=5.0 n=8 variance=4.0 standard_deviation=2.0"},
      {"range", "range=15.0 minimum=4.0 maximum=19.0"},
      {"sample_standard_deviation",
       "mean=5.0 n=8 standard_deviation=2.138089935299395 variance=4.571428571428571"},
      {"sample_variance",
       "mean=5.0 n=8 variance=4.571428571428571 standard_deviation=2.138089935299395"},
      {"skewness_kurtosis",
       "skewness=1.3998537567794695 excess_kurtosis=1.372063741027569 "
       "skewness_biased=1.0800106206404578 excess_kurtosis_biased=-0.1783067745718463"},
      {"standard_error_of_mean",
       "standard_error=1.224744871391589 standard_deviation=2.7386127875258306 n=5"},
      {"trimmed_mean", "trimmed_mean=7.625 removed_each_end=1"},
      {"weighted_mean", "weighted_mean=83.33333333333333 total_weight=6.0"},
      {"z_score", "z=1.5"},
  };
  check_worked_examples("descriptive statistics", expected);
}

// Means, medians, modes and trimmed means through the full solve path, with the rounding and tie
// cases each rule must handle.
TEST(DescriptiveSolve, CentreOfTheData) {
  // 1..100: 0.29 * 100 is 28.999999999999996 in floating point, yet 29 values go at each end.
  std::string one_to_hundred;
  // Builds the text '1, 2, ..., 100' for the data input.
  for (int i = 1; i <= 100; ++i) one_to_hundred += (i > 1 ? ", " : "") + std::to_string(i);
  // Worked: trimming 0.25 of eight values cuts 2 from each end of 1, 3, 4, 5, 6, 8, 9, 100,
  // leaving 4, 5, 6, 8 with mean 5.75; for 1..100 at 0.29, cutting 29 from each end leaves 30..71,
  // mean 50.5. When every value has the same frequency and there is more than one distinct value,
  // there is no mode, so '5, 6, 7' and '4, 4, 6, 6' give an empty list.
  check_cases({
      // An exact sum: a running sum would give 0.0.
      {"solve('mean', x='1e100, 1, -1e100')", "mean=0.3333333333333333 n=3 sum=1.0"},
      {"solve('median', x='4, 8, 15, 16, 23, 42')", "median=15.5 n=6"},
      {"solve('mode', x='1, 2, 2, 3, 3, 4')", "modes=[2.0,3.0] frequency=2 has_mode=\"yes\""},
      {"solve('mode', x='5, 6, 7')", "modes=[] frequency=1 has_mode=\"no\""},
      {"solve('mode', x='4, 4, 6, 6')", "modes=[] frequency=2 has_mode=\"no\""},
      // One distinct value is a mode: the no-mode rule needs more than one.
      {"solve('mode', x='5')", "modes=[5.0] frequency=1 has_mode=\"yes\""},
      {"solve('mode', x='4, 4')", "modes=[4.0] frequency=2 has_mode=\"yes\""},
      {"solve('trimmed_mean', x='3, 8, 1, 9, 4, 6, 100, 5', proportion=0.25)",
       "trimmed_mean=5.75 removed_each_end=2"},
      {"solve('trimmed_mean', x='2, 4, 5, 6, 7, 8, 9, 10, 12, 50', proportion=0)",
       "trimmed_mean=11.3 removed_each_end=0"},
      {"solve('trimmed_mean', x='42', proportion=0.4)", "trimmed_mean=42.0 removed_each_end=0"},
      {"solve('trimmed_mean', x='" + one_to_hundred + "', proportion=0.29)",
       "trimmed_mean=50.5 removed_each_end=29"},
      {"solve('harmonic_mean', x='1, 2, 4')", "harmonic_mean=1.7142857142857142"},
  });
}

// Percentiles, quartiles and outlier fences, by the default linear rule and by the weibull rule.
TEST(DescriptiveSolve, PositionInTheData) {
  // Worked on the ten sorted values: linear puts p = 25 at zero-based position 0.25 * 9 = 2.25,
  // between 7 and 8, giving 7.25; weibull puts it at one-based position 0.25 * 11 = 2.75, between
  // 6 and 7, giving 6.75. The fences are q1 - 1.5 iqr and q3 + 1.5 iqr, for example 16.25 - 2.25 =
  // 14.0 and 17.75 + 2.25 = 20.0; only values strictly outside them are outliers, listed in sorted
  // order.
  check_cases({
      {"solve('percentile', x='3, 6, 7, 8, 8, 10, 13, 15, 16, 20', p=25)", "percentile=7.25"},
      {"solve('percentile', x='3, 6, 7, 8, 8, 10, 13, 15, 16, 20', p=25, method='weibull')",
       "percentile=6.75"},
      // The ends of the range, and weibull positions outside the data, give the extremes.
      {"solve('percentile', x='15, 20, 35, 40, 50', p=0, method='weibull')", "percentile=15.0"},
      {"solve('percentile', x='15, 20, 35, 40, 50', p=100)", "percentile=50.0"},
      {"solve('percentile', x='15, 20, 35, 40, 50', p=10, method='weibull')", "percentile=15.0"},
      {"solve('percentile', x='15, 20, 35, 40, 50', p=95, method='weibull')", "percentile=50.0"},
      {"solve('five_number_summary', x='6, 47, 49, 15, 42, 41, 7, 39, 43, 40, 36', "
       "method='weibull')",
       "minimum=6.0 q1=15.0 median=40.0 q3=43.0 maximum=49.0 iqr=28.0"},
      {"solve('five_number_summary', x='6, 47, 49, 15, 42, 41, 7, 39, 43, 40, 36')",
       "minimum=6.0 q1=25.5 median=40.0 q3=42.5 maximum=49.0 iqr=17.0"},
      {"solve('five_number_summary', x='2, 4, 4, 5, 6, 7, 8')",
       "minimum=2.0 q1=4.0 median=5.0 q3=6.5 maximum=8.0 iqr=2.5"},
      // 20.0 is the upper fence itself: not an outlier.
      {"solve('iqr_outliers', x='17, 20, 18, 17, 9, 16')",
       "lower_fence=14.0 upper_fence=20.0 outliers=[9.0] q1=16.25 q3=17.75 iqr=1.5"},
      {"solve('iqr_outliers', x='1, 3, 4, 5, 5, 6, 7, 30')",
       "lower_fence=0.0 upper_fence=10.0 outliers=[30.0] q1=3.75 q3=6.25 iqr=2.5"},
      {"solve('iqr_outliers', x='40, -50, 1, 2, 3, 4, 5, 40')",
       "lower_fence=-16.25 upper_fence=31.75 outliers=[-50.0,40.0,40.0] q1=1.75 q3=13.75 "
       "iqr=12.0"},
      {"solve('iqr_outliers', x='1, 2, 3, 4, 5')",
       "lower_fence=-1.0 upper_fence=7.0 outliers=[] q1=2.0 q3=4.0 iqr=2.0"},
      {"solve('z_score', x=42, mu=50, sigma=4)", "z=-2.0"},
  });
}

// Variance, deviation and shape measures, including one-value samples and frequency tables.
TEST(DescriptiveSolve, SpreadAndShapeOfTheData) {
  // One value gives zero population variance and zero absolute deviations. Worked for 1, 2, 3, 4:
  // deviations of ±0.5 and ±1.5 give m2 = 1.25 and m4 = 2.5625, so the biased excess kurtosis is
  // 2.5625 / 1.5625 - 3 = -1.36, and reordering the data changes nothing. For x = 10, 20, 30 with
  // f = 2, 5, 3: the mean is 210 / 10 = 21 and the weighted squared deviations are 242 + 5 + 243 =
  // 490, so the population sd is sqrt(49) = 7 and the sample sd is sqrt(490 / 9). A zero frequency
  // is allowed and drops its value.
  check_cases({
      {"solve('population_variance', x='7')", "mean=7.0 n=1 variance=0.0 standard_deviation=0.0"},
      // cv_percent is (100.0 * s) / m; 100 * cv would end in ...909.
      {"solve('coefficient_of_variation', x='52, 48, 50, 55, 45')",
       "cv=0.07615773105863909 cv_percent=7.6157731058639095 mean=50.0 "
       "standard_deviation=3.8078865529319543"},
      {"solve('mean_absolute_deviation', x='10, 15, 20, 30, 50')",
       "mean_absolute_deviation=12.0 mean=25.0"},
      {"solve('median_absolute_deviation', x='10, 12, 13, 15, 40')",
       "median_absolute_deviation=2.0 median=13.0"},
      {"solve('median_absolute_deviation', x='1, 2, 3, 4')",
       "median_absolute_deviation=1.0 median=2.5"},
      {"solve('median_absolute_deviation', x='3, 1, 2')",
       "median_absolute_deviation=1.0 median=2.0"},
      {"solve('mean_absolute_deviation', x='6.5')", "mean_absolute_deviation=0.0 mean=6.5"},
      {"solve('median_absolute_deviation', x='6.5')", "median_absolute_deviation=0.0 median=6.5"},
      {"solve('skewness_kurtosis', x='1, 2, 2, 3, 3, 3, 4, 10')",
       "skewness=2.240256043894075 excess_kurtosis=5.6691358024691345 "
       "skewness_biased=1.7962008374788356 excess_kurtosis_biased=2.0329218106995883"},
      // The last digit of -1.200000000000001 comes from the order of the adjustment's steps.
      {"solve('skewness_kurtosis', x='1, 2, 3, 4')",
       "skewness=0.0 excess_kurtosis=-1.200000000000001 skewness_biased=0.0 "
       "excess_kurtosis_biased=-1.36"},
      {"solve('skewness_kurtosis', x='4, 2, 1, 3')",
       "skewness=0.0 excess_kurtosis=-1.200000000000001 skewness_biased=0.0 "
       "excess_kurtosis_biased=-1.36"},
      {"solve('frequency_table_statistics', x='10, 20, 30', f='2, 5, 3')",
       "mean=21.0 sample_standard_deviation=7.378647873726218 population_standard_deviation=7.0 "
       "n=10"},
      {"solve('frequency_table_statistics', x='1, 2', f='0, 2')",
       "mean=2.0 sample_standard_deviation=0.0 population_standard_deviation=0.0 n=2"},
      {"solve('frequency_table_statistics', x='5', f='2')",
       "mean=5.0 sample_standard_deviation=0.0 population_standard_deviation=0.0 n=2"},
  });
}

// Refusals reach the user as 'INVALID_INPUT: ', the procedure's display name, a colon, and the
// refusal text ending in a period.
TEST(DescriptiveSolve, RefusalsNameTheProcedure) {
  // Each check fires on its own: negative weights are refused although -1 + 2 + 3 is positive,
  // zero is not positive for the geometric and harmonic means, a sigma of 0 is refused like a
  // negative one, the mean 0 of '-1, 1' is not positive for the coefficient of variation, and a
  // frequency of 5.5 or -1 fails the whole-number rule.
  check_cases({
      {"solve('weighted_mean', x='90, 80, 70', w='3, 2')",
       "INVALID_INPUT: Weighted mean: values and weights must have the same length."},
      {"solve('weighted_mean', x='90, 80, 70', w='0, 0, 0')",
       "INVALID_INPUT: Weighted mean: weights must be non-negative with a positive sum."},
      // Refused although the sum is positive.
      {"solve('weighted_mean', x='90, 80, 70', w='-1, 2, 3')",
       "INVALID_INPUT: Weighted mean: weights must be non-negative with a positive sum."},
      {"solve('trimmed_mean', x='1, 2, 3', proportion=0.5)",
       "INVALID_INPUT: Trimmed mean: the proportion cut from each end must be at least 0 and "
       "below 0.5."},
      {"solve('trimmed_mean', x='1, 2, 3', proportion=0.6)",
       "INVALID_INPUT: Trimmed mean: the proportion cut from each end must be at least 0 and "
       "below 0.5."},
      {"solve('trimmed_mean', x='1, 2, 3', proportion=-0.1)",
       "INVALID_INPUT: Trimmed mean: the proportion cut from each end must be at least 0 and "
       "below 0.5."},
      {"solve('geometric_mean', x='2, -8')",
       "INVALID_INPUT: Geometric mean: all values must be positive."},
      {"solve('geometric_mean', x='0, 2')",
       "INVALID_INPUT: Geometric mean: all values must be positive."},
      {"solve('harmonic_mean', x='0, 2')",
       "INVALID_INPUT: Harmonic mean: all values must be positive."},
      {"solve('percentile', x='15, 20, 35, 40, 50', p=150)",
       "INVALID_INPUT: Percentile of a data set: the percentile must be between 0 and 100."},
      {"solve('percentile', x='15, 20, 35, 40, 50', p=-1)",
       "INVALID_INPUT: Percentile of a data set: the percentile must be between 0 and 100."},
      {"solve('z_score', x=85, mu=70, sigma=0)",
       "INVALID_INPUT: z-score of a value: the standard deviation must be a positive number."},
      {"solve('z_score', x=85, mu=70, sigma=-10)",
       "INVALID_INPUT: z-score of a value: the standard deviation must be a positive number."},
      {"solve('coefficient_of_variation', x='-5, -3, -1')",
       "INVALID_INPUT: Coefficient of variation: the coefficient of variation needs a positive "
       "mean (ratio-scale data)."},
      {"solve('coefficient_of_variation', x='-1, 1')",
       "INVALID_INPUT: Coefficient of variation: the coefficient of variation needs a positive "
       "mean (ratio-scale data)."},
      {"solve('skewness_kurtosis', x='5, 5, 5, 5')",
       "INVALID_INPUT: Skewness and kurtosis: all values are equal: skewness and kurtosis are "
       "undefined."},
      {"solve('frequency_table_statistics', x='1, 2, 3', f='1, 2')",
       "INVALID_INPUT: Mean and standard deviation of a frequency table: values and frequencies "
       "must have the same length."},
      {"solve('frequency_table_statistics', x='1, 2, 3', f='2, 5.5, 3')",
       "INVALID_INPUT: Mean and standard deviation of a frequency table: frequencies must be "
       "whole numbers >= 0."},
      {"solve('frequency_table_statistics', x='1, 2, 3', f='-1, 2, 3')",
       "INVALID_INPUT: Mean and standard deviation of a frequency table: frequencies must be "
       "whole numbers >= 0."},
      {"solve('frequency_table_statistics', x='5', f='1')",
       "INVALID_INPUT: Mean and standard deviation of a frequency table: the table needs a total "
       "frequency of at least 2."},
  });
}

// The model's catalogue gives each data input its least length, and the engine refuses a
// shorter list before any procedure runs; without those bounds the procedures' own count checks
// are what the user reads.
TEST(DescriptiveSolve, CountRefusalsOfTheProcedures) {
  // With the statistics model's catalogue, the x input of iqr_outliers needs four entries, and the
  // engine refuses three by the input's name before the procedure runs.
  EXPECT_EQ(solved("solve('iqr_outliers', x='1, 2, 3')"),
            "INVALID_INPUT: x: needs at least 4 entries, got 3.");

  // A model without those least lengths, so short lists reach each procedure's own count check.
  const ModelPack unbounded = testing::model_without_list_minimums();
  // Expected messages omit the 'INVALID_INPUT: ' prefix, which the loop adds.
  const std::vector<Case> cases = {
      {"solve('mean', x='')", "Arithmetic mean: the sample needs at least 1 values."},
      {"solve('median', x='')", "Median: the sample needs at least 1 values."},
      {"solve('mode', x='')", "Mode: the sample needs at least 1 values."},
      {"solve('range', x='')", "Range: the sample needs at least 1 values."},
      {"solve('trimmed_mean', x='', proportion=0.1)",
       "Trimmed mean: the sample needs at least 1 values."},
      {"solve('geometric_mean', x='')", "Geometric mean: the sample needs at least 1 values."},
      {"solve('harmonic_mean', x='')", "Harmonic mean: the sample needs at least 1 values."},
      {"solve('percentile', x='5', p=50)",
       "Percentile of a data set: the sample needs at least 2 values."},
      {"solve('five_number_summary', x='5')",
       "Five-number summary and interquartile range: the sample needs at least 2 values."},
      {"solve('iqr_outliers', x='1, 2, 3')",
       "Outliers by the 1.5 IQR rule: the sample needs at least 4 values."},
      {"solve('sample_variance', x='12')", "Sample variance: the sample needs at least 2 values."},
      {"solve('sample_standard_deviation', x='12')",
       "Sample standard deviation: the sample needs at least 2 values."},
      {"solve('population_variance', x='')",
       "Population variance: the sample needs at least 1 values."},
      {"solve('population_standard_deviation', x='')",
       "Population standard deviation: the sample needs at least 1 values."},
      {"solve('standard_error_of_mean', x='12')",
       "Standard error of the mean: the sample needs at least 2 values."},
      {"solve('coefficient_of_variation', x='12')",
       "Coefficient of variation: the sample needs at least 2 values."},
      {"solve('mean_absolute_deviation', x='')",
       "Mean absolute deviation: the sample needs at least 1 values."},
      {"solve('median_absolute_deviation', x='')",
       "Median absolute deviation: the sample needs at least 1 values."},
      {"solve('skewness_kurtosis', x='1, 2, 3')",
       "Skewness and kurtosis: the sample needs at least 4 values."},
      // Without a count check of their own: empty lists fail the next test.
      {"solve('weighted_mean', x='', w='')",
       "Weighted mean: weights must be non-negative with a positive sum."},
      {"solve('frequency_table_statistics', x='', f='')",
       "Mean and standard deviation of a frequency table: the table needs a total frequency of "
       "at least 2."},
  };
  // The call is streamed into any failure so the failing case can be told apart.
  for (const Case& c : cases)
    EXPECT_EQ(shown(solve_call(unbounded, c.call)), "INVALID_INPUT: " + c.expected) << c.call;
}

// A request without a required input is answered NEEDS_INPUT, naming the procedure and each
// missing input.
TEST(DescriptiveSolve, MissingInputsAreAskedFor) {
  // Only the first message is given in full, with its example call; the others are matched up to
  // the opening parenthesis of the description. z_score names both missing inputs, mu then sigma.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"solve('mean')", "mean needs x (the data values). Example: solve('mean', x='2, 4, 9')."},
      {"solve('weighted_mean', x='1, 2')", "weighted_mean needs w ("},
      {"solve('trimmed_mean', x='1, 2')", "trimmed_mean needs proportion ("},
      {"solve('percentile', x='1, 2', method='weibull')", "percentile needs p ("},
      {"solve('z_score', x=1)", "z_score needs mu, sigma ("},
      {"solve('frequency_table_statistics', f='1, 2')", "frequency_table_statistics needs x ("},
  };
  for (const auto& [call, message] : cases) {
    // Each call runs against the full statistics model, with its list minimums.
    const Answer answer = solve_call(statistics_model(), call);
    EXPECT_EQ(answer.outcome, "NEEDS_INPUT") << call;
    // starts_with lets the message go on past the expected prefix; the full message is printed on
    // failure.
    EXPECT_TRUE(answer.message.starts_with(message)) << call << ": " << answer.message;
  }
}

// Finite data whose result leaves the range of floats is refused, never shown as a solved
// answer without a value nor as an engine defect.
TEST(DescriptiveSolve, ResultsBeyondTheFloatRangeAreRefused) {
  // This suffix follows the procedure's display name in each shared float-range refusal.
  const std::string beyond =
      ": the values are too large to compute this result in floating-point arithmetic.";
  // Worked: (1e308 - (-1e308)) / 1 is infinite and refused with z_score's own message, while
  // (8e307 - (-8e307)) / 4 = 1.6e308 / 4 = 4e307 stays finite and is shown. Two values of 1e308
  // overflow the sum, but 1e308 and -1e308 sum exactly to 0.0 and give a mean of 0.0. In the
  // weighted mean, 10 * 1e308 and 10 * -1e308 are infinities of opposite signs whose sum is NaN,
  // which is refused too.
  check_cases({
      // An infinite quotient from a huge difference or a tiny sigma.
      {"solve('z_score', x=1e308, mu=-1e308, sigma=1)",
       "INVALID_INPUT: z-score of a value: the z-score is too large to represent as a "
       "floating-point number."},
      {"solve('z_score', x=1, mu=0, sigma=1e-310)",
       "INVALID_INPUT: z-score of a value: the z-score is too large to represent as a "
       "floating-point number."},
      {"solve('z_score', x=8e307, mu=-8e307, sigma=4)", "z=4e+307"},
      // The sum overflows (math.fsum's OverflowError).
      {"solve('mean', x='1e308, 1e308')", "INVALID_INPUT: Arithmetic mean" + beyond},
      // The difference of the extremes is infinite.
      {"solve('range', x='1.7e308, -1.7e308')", "INVALID_INPUT: Range" + beyond},
      {"solve('percentile', x='-1.7e308, 1.7e308', p=50)",
       "INVALID_INPUT: Percentile of a data set" + beyond},
      // A square overflows (the float power's OverflowError).
      {"solve('sample_variance', x='1e200, -1e200')", "INVALID_INPUT: Sample variance" + beyond},
      // Infinite products of opposite signs sum to NaN.
      {"solve('weighted_mean', x='1e308, -1e308', w='10, 10')",
       "INVALID_INPUT: Weighted mean" + beyond},
      {"solve('mean', x='1e308, -1e308')", "mean=0.0 n=2 sum=0.0"},
  });
}

// A spread so small that m2 ** 1.5 or m2 ** 2 underflows to zero would divide by zero; the user
// is told so instead of being shown an engine defect.
TEST(DescriptiveSolve, SkewnessOfATooSmallSpreadIsRefused) {
  // The refusal expected when the spread makes a power of m2 underflow to zero.
  const std::string too_small =
      "INVALID_INPUT: Skewness and kurtosis: the spread of the values is too small to compute "
      "skewness and kurtosis in floating-point arithmetic.";
  // At a scale of 1e-90, m2 ** 2 underflows and the request is refused; at 1e-60 both powers stay
  // above zero and the four measures are computed.
  check_cases({
      // m2 is about 1.9e-321: both powers are zero.
      {"solve('skewness_kurtosis', x='0, 0, 0, 1e-160')", too_small},
      // m2 is about 5.2e-180: m2 ** 1.5 is still a float, m2 ** 2 is zero.
      {"solve('skewness_kurtosis', x='1e-90, 2e-90, 3e-90, 7e-90')", too_small},
      {"solve('skewness_kurtosis', x='1e-60, 2e-60, 3e-60, 7e-60')",
       "skewness=1.4430588355316418 excess_kurtosis=2.234867179561618 "
       "skewness_biased=0.8331504071506614 excess_kurtosis_biased=-0.9020177093917843"},
  });
}

// A proportion a hair below 0.5 of an even count would cut every value; the user is told so.
TEST(DescriptiveSolve, ATrimThatLeavesNoValueIsRefused) {
  // Worked: 0.4999999999999 of four values, about 1.9999999999996, is taken as 2 cut from each
  // end, which leaves none of the four, so the request is refused; of five values, about
  // 2.4999999999995, 2 are cut and the middle value 3.0 remains.
  check_cases({
      {"solve('trimmed_mean', x='1, 2, 3, 4', proportion=0.4999999999999)",
       "INVALID_INPUT: Trimmed mean: the proportion cut from each end leaves no values to "
       "average."},
      // An odd count keeps its middle value.
      {"solve('trimmed_mean', x='1, 2, 3, 4, 5', proportion=0.4999999999999)",
       "trimmed_mean=3.0 removed_each_end=2"},
  });
}

}  // namespace
}  // namespace tn::stats
