// Constant data across the model: a list, group, column or table whose values are all equal has
// its value as mean and a spread of exactly zero, whatever the value's magnitude. Each capability
// then either answers that exact zero spread or refuses with its message for equal values; none
// builds a statistic from the rounding residue that a rounded mean leaves (three times 0.1 has
// the plain mean 0.10000000000000002 and a standard deviation of 1.7e-17).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "solve_test_util.h"

namespace tn::stats {
namespace {

using testing::solved;

// A value as a request writes it and as an answer shows it.
struct Magnitude {
  const char* input;
  const char* shown;
};

// Values whose plain means round off them (0.1, 0.7, 3.3, and 123.456 at five values), tiny, huge
// and subnormal ones.
const Magnitude kMagnitudes[] = {{"0.1", "0.1"},       {"0.7", "0.7"},         {"3.3", "3.3"},
                                 {"1e-05", "0.00001"}, {"123.456", "123.456"}, {"1e+300", "1e+300"},
                                 {"5e-324", "5e-324"}};

std::string with_value(std::string text, std::string_view value) {
  for (std::size_t at; (at = text.find("{c}")) != std::string::npos;) text.replace(at, 3, value);
  return text;
}

// A capability on constant data: the request ({c} stands for the value), and what the answer must
// hold: the refusal as shown, or the rows "symbol=value" (with {c} for the value shown) among the
// solved answer's rows. `otherwise` gives another answer for a magnitude that the computation
// cannot carry (a sum of squares beyond the float range).
struct ConstantCase {
  std::string call;
  std::string refusal = {};
  std::vector<std::string> rows = {};
  std::map<std::string, std::string> otherwise = {};
};

void check(const ConstantCase& c) {
  for (const Magnitude& m : kMagnitudes) {
    const std::string call = with_value(c.call, m.input);
    const std::string answer = solved(call);
    if (const auto it = c.otherwise.find(m.input); it != c.otherwise.end()) {
      EXPECT_EQ(answer, it->second) << call;
      continue;
    }
    if (!c.refusal.empty()) {
      EXPECT_EQ(answer, c.refusal) << call;
      continue;
    }
    const std::string rows = " " + answer + " ";
    for (const std::string& row : c.rows)
      EXPECT_NE(rows.find(" " + with_value(row, m.shown) + " "), std::string::npos)
          << call << "\n  answered " << answer << "\n  without " << with_value(row, m.shown);
  }
}

void check_all(const std::vector<ConstantCase>& cases) {
  for (const ConstantCase& c : cases) check(c);
}

TEST(ConstantData, DescriptiveSpreadsAreExactlyZero) {
  check_all({
      {"solve('mean', x='{c}, {c}, {c}')", "", {"mean={c}", "n=3"}},
      {"solve('sample_variance', x='{c}, {c}, {c}')",
       "",
       {"mean={c}", "variance=0.0", "standard_deviation=0.0"}},
      {"solve('sample_standard_deviation', x='{c}, {c}, {c}')",
       "",
       {"mean={c}", "standard_deviation=0.0", "variance=0.0"}},
      {"solve('population_variance', x='{c}, {c}, {c}, {c}, {c}')",
       "",
       {"mean={c}", "variance=0.0", "standard_deviation=0.0"}},
      {"solve('population_standard_deviation', x='{c}, {c}, {c}')",
       "",
       {"mean={c}", "standard_deviation=0.0", "variance=0.0"}},
      {"solve('standard_error_of_mean', x='{c}, {c}, {c}')",
       "",
       {"standard_error=0.0", "standard_deviation=0.0"}},
      {"solve('coefficient_of_variation', x='{c}, {c}, {c}')",
       "",
       {"cv=0.0", "cv_percent=0.0", "mean={c}", "standard_deviation=0.0"}},
      {"solve('mean_absolute_deviation', x='{c}, {c}, {c}')",
       "",
       {"mean_absolute_deviation=0.0", "mean={c}"}},
      {"solve('median_absolute_deviation', x='{c}, {c}, {c}')",
       "",
       {"median_absolute_deviation=0.0", "median={c}"}},
      {"solve('trimmed_mean', x='{c}, {c}, {c}, {c}, {c}', proportion=0.2)",
       "",
       {"trimmed_mean={c}"}},
      // A zero frequency lets its value count for nothing.
      {"solve('frequency_table_statistics', x='{c}, {c}, 9', f='1, 2, 0')",
       "",
       {"mean={c}", "sample_standard_deviation=0.0", "population_standard_deviation=0.0"}},
      {"solve('skewness_kurtosis', x='{c}, {c}, {c}, {c}, {c}')",
       "INVALID_INPUT: Skewness and kurtosis: all values are equal: skewness and kurtosis are "
       "undefined."},
  });
}

TEST(ConstantData, IntervalsAndDistributionsOfConstantData) {
  check_all({
      {"solve('ci_mean_t', x='{c}, {c}, {c}', confidence=0.95)",
       "",
       {"lower={c}", "upper={c}", "margin_of_error=0.0", "mean={c}"}},
      {"solve('ci_variance', x='{c}, {c}, {c}', confidence=0.95)",
       "",
       {"variance=0.0", "lower=0.0", "upper=0.0", "sd_lower=0.0", "sd_upper=0.0"}},
      {"solve('ci_two_means', x='{c}, {c}, {c}', y='{c}, {c}', confidence=0.95, "
       "variance='welch')",
       "INVALID_INPUT: Confidence interval for the difference of two means: both samples have "
       "zero variance."},
      {"solve('ci_two_means', x='{c}, {c}, {c}', y='{c}, {c}', confidence=0.95, "
       "variance='pooled')",
       "INVALID_INPUT: Confidence interval for the difference of two means: both samples have "
       "zero variance."},
      // The probabilities are used as given; the variable has one possible value.
      {"solve('discrete_random_variable', x='{c}, {c}, {c}, 4', p='0.2, 0.3, 0.5, 0')",
       "",
       {"variance=0.0", "standard_deviation=0.0"}},
  });
}

TEST(ConstantData, TestsThatDivideByASpreadRefuse) {
  check_all({
      {"solve('t_test_one_sample', x='{c}, {c}, {c}', mu0=0)",
       "INVALID_INPUT: One-sample t-test: all values are equal: the t statistic is undefined."},
      {"solve('paired_t_test', x='{c}, {c}, {c}', y='0, 0, 0')",
       "INVALID_INPUT: Paired t-test: all differences are equal: the t statistic is undefined."},
      {"solve('welch_t_test', x='{c}, {c}, {c}', y='{c}, {c}, {c}')",
       "INVALID_INPUT: Welch's two-sample t-test (unequal variances): both samples have zero "
       "variance."},
      {"solve('t_test_two_sample_pooled', x='{c}, {c}, {c}', y='{c}, {c}, {c}')",
       "INVALID_INPUT: Two-sample t-test (pooled variances): both samples have zero variance."},
      {"solve('f_test_variances', x='{c}, {c}, {c}', y='1, 2, 3')",
       "INVALID_INPUT: F-test for equality of two variances: a sample has zero variance."},
      {"solve('bartlett_test', g1='{c}, {c}, {c}', g2='1, 2, 3')",
       "INVALID_INPUT: Bartlett's test for equal variances: a group has zero variance."},
      {"solve('levene_test', g1='{c}, {c}, {c}', g2='{c}, {c}, {c}', center='mean')",
       "INVALID_INPUT: Levene's test for equal variances: there is no variation within the "
       "groups."},
      {"solve('cohens_d', x='{c}, {c}, {c}', y='{c}, {c}, {c}')",
       "INVALID_INPUT: Cohen's d and Hedges' g: both samples have zero variance."},
      // No division by the sample's variance: the statistic itself is zero.
      {"solve('chi_square_variance_test', x='{c}, {c}, {c}', sigma0=1, alternative='greater')",
       "",
       {"chi_square=0.0", "p_value=1.0", "sample_variance=0.0"}},
      {"solve('one_way_anova', g1='{c}, {c}, {c}', g2='{c}, {c}, {c}')",
       "INVALID_INPUT: One-way ANOVA: there is no variation within the groups."},
      {"solve('randomized_block_anova', data='[[{c}, {c}, {c}], [{c}, {c}, {c}], [{c}, {c}, "
       "{c}]]')",
       "INVALID_INPUT: Randomized complete block design (two-way ANOVA without replication): "
       "there is no residual variation."},
      {"solve('cronbach_alpha', data='[[{c}, {c}], [{c}, {c}], [{c}, {c}]]')",
       "INVALID_INPUT: Cronbach's alpha (internal consistency): the total scores do not vary."},
      {"solve('pearson_correlation', x='1, 2, 4', y='{c}, {c}, {c}')",
       "INVALID_INPUT: Pearson correlation coefficient: a variable is constant: the correlation "
       "is undefined."},
      {"solve('simple_linear_regression', x='{c}, {c}, {c}', y='1, 2, 4')",
       "INVALID_INPUT: Simple linear regression (least squares line): all x values are equal: "
       "the slope is undefined."},
  });
}

// Blocks alike under every treatment, or treatments alike in every block: the residuals are only
// the rounding of the means, and the F ratios would divide by them.
TEST(ConstantData, RandomizedBlocksWithoutResidualVariation) {
  const std::string refusal =
      "INVALID_INPUT: Randomized complete block design (two-way ANOVA without replication): "
      "there is no residual variation.";
  const std::string too_large =
      "INVALID_INPUT: Randomized complete block design (two-way ANOVA without replication): the "
      "values are too large to compute this result in floating-point arithmetic.";
  check_all({
      {"solve('randomized_block_anova', data='[[{c}, 1, 2], [{c}, 1, 2], [{c}, 1, 2]]')",
       refusal,
       {},
       {{"1e+300", too_large}}},
      {"solve('randomized_block_anova', data='[[{c}, {c}, {c}], [1, 1, 1], [2, 2, 2]]')",
       refusal,
       {},
       {{"1e+300", too_large}}},
  });
  // The same design with residual variation is answered.
  EXPECT_EQ(solved("solve('randomized_block_anova', data='[[0.1, 1, 2], [0.1, 1, 2.5], [0.1, 1, "
                   "2]]')")
                .rfind("f_treatment=", 0),
            0u);
}

TEST(ConstantData, CountsAndFitsOfConstantData) {
  check_all({
      // A table of equal counts is its own table of expected counts.
      {"solve('chi_square_independence', table='[[{c}, {c}], [{c}, {c}]]')",
       "",
       {"chi_square=0.0", "p_value=1.0", "expected=[[{c},{c}],[{c},{c}]]"},
       {{"5e-324",
         "INVALID_INPUT: Chi-square test of independence: an expected count is too small to "
         "represent as a floating-point number."}}},
      {"solve('chi_square_goodness_of_fit', observed='5, 5, 5', proportions='{c}, {c}, {c}')",
       "",
       {"chi_square=0.0", "p_value=1.0", "expected=[5.0,5.0,5.0]"}},
      {"solve('covariance', x='1, 2, 4', y='{c}, {c}, {c}')",
       "",
       {"sample_covariance=0.0", "population_covariance=0.0"}},
      {"solve('regression_prediction', x='1, 2, 4', y='{c}, {c}, {c}', x0=3)",
       "",
       {"y_hat={c}", "slope=0.0", "intercept={c}"}},
      {"solve('xbar_s_chart', data='[[{c}, {c}, {c}], [{c}, {c}, {c}]]')",
       "",
       {"center_xbar={c}", "mean_sd=0.0", "xbar_ucl={c}", "xbar_lcl={c}", "s_ucl=0.0"}},
      {"solve('xbar_r_chart', data='[[{c}, {c}, {c}], [{c}, {c}, {c}]]')",
       "",
       {"center_xbar={c}", "mean_range=0.0", "xbar_ucl={c}", "xbar_lcl={c}", "r_ucl=0.0"}},
      {"solve('individuals_moving_range_chart', x='{c}, {c}, {c}')",
       "",
       {"center={c}", "mean_moving_range=0.0", "x_ucl={c}", "x_lcl={c}"}},
  });
}

}  // namespace
}  // namespace tn::stats
