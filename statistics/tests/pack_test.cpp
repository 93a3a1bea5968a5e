// Consistency of the built-in statistics pack: its canonical form, the procedure catalogue, the
// members the loader reads, and the worked examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/json.h"
#include "pack_composer.h"
#include "pack_text.h"
#include "structured_example.h"

namespace tn::stats {
namespace {

// The procedure catalogue: key, name, inputs in order, outputs in order, primary output. The
// inputs use the catalogue's notation: "n integer >= 1", "x vector of >= 2", "y vector of exactly
// 4", "r vector of 1 to 20", "table matrix", "tails choice ("a" / "b")", with ", optional" for
// an input that is not required.
struct CatalogueRow {
  // The procedure's "key"; rows are compared by position, so the array must list keys in the
  // pack's order.
  const char* key;
  // The expected "name", which the model index must also carry.
  const char* name;
  // Input specs separated by "; ", one per declared input in order, each turned into a JSON
  // declaration by catalogue_declaration.
  const char* inputs;
  // Output symbols separated by ", ", in the order the pack lists its outputs.
  const char* outputs;
  // The "primary" output; EveryEntryHasTheLoaderMembers checks it is one of the outputs.
  const char* primary;
};

// 110 rows in ascending key order, the order compose_pack gives the pack's entries;
// MatchTheCatalogue pairs row i with entry i, so a row out of place fails on its key.
const CatalogueRow kCatalogue[] = {
    {"bartlett_test", R"(Bartlett's test for equal variances)", R"~(g1 vector of >= 2; g2 vector of >= 2; g3 vector of >= 2, optional; g4 vector of >= 2, optional; g5 vector of >= 2, optional)~", "statistic, df, p_value", "p_value"},
    {"binomial_at_least", R"(Binomial probability: at least k successes)", R"~(n integer >= 1; k integer >= 0; p number)~", "probability", "probability"},
    {"binomial_at_most", R"(Binomial probability: at most k successes)", R"~(n integer >= 1; k integer >= 0; p number)~", "probability", "probability"},
    {"binomial_exactly", R"(Binomial probability: exactly k successes)", R"~(n integer >= 1; k integer >= 0; p number)~", "probability", "probability"},
    {"binomial_mean_sd", R"(Mean and standard deviation of a binomial distribution)", R"~(n integer >= 1; p number)~", "mean, variance, standard_deviation", "mean"},
    {"c_chart", R"(c chart limits (defects per unit))", R"~(counts vector of >= 1)~", "center, ucl, lcl", "ucl"},
    {"chi_square_critical_value", R"(Critical value of chi-square)", R"~(df number; alpha number)~", "critical_value, left_critical_value", "critical_value"},
    {"chi_square_goodness_of_fit", R"(Chi-square goodness-of-fit test)", R"~(observed vector of >= 2; proportions vector of >= 2, optional)~", "chi_square, df, p_value, expected", "p_value"},
    {"chi_square_independence", R"(Chi-square test of independence)", R"~(table matrix)~", "chi_square, df, p_value, expected", "p_value"},
    {"chi_square_variance_test", R"(Chi-square test for a variance)", R"~(x vector of >= 2; sigma0 number; alternative choice ("two-sided" / "greater" / "less"), optional)~", "chi_square, df, p_value, sample_variance", "p_value"},
    {"ci_mean_known_sigma", R"(Confidence interval for a mean (sigma known, z-interval))", R"~(xbar number; sigma number; n integer >= 1; confidence number)~", "lower, upper, margin_of_error, critical_value", "lower"},
    {"ci_mean_t", R"(Confidence interval for a mean from data (t-interval))", R"~(x vector of >= 2; confidence number)~", "lower, upper, mean, margin_of_error, critical_value, df", "lower"},
    {"ci_mean_t_summary", R"(Confidence interval for a mean from summary statistics (t-interval))", R"~(xbar number; s number; n integer >= 2; confidence number)~", "lower, upper, margin_of_error, critical_value, df", "lower"},
    {"ci_proportion", R"(Confidence interval for a proportion (Wald))", R"~(x integer >= 0; n integer >= 1; confidence number)~", "proportion, lower, upper, margin_of_error", "lower"},
    {"ci_two_means", R"(Confidence interval for the difference of two means)", R"~(x vector of >= 2; y vector of >= 2; confidence number; variance choice ("welch" / "pooled"))~", "difference, lower, upper, df, standard_error", "lower"},
    {"ci_variance", R"(Confidence interval for a variance and standard deviation)", R"~(x vector of >= 2; confidence number)~", "variance, lower, upper, sd_lower, sd_upper", "lower"},
    {"coefficient_of_variation", R"(Coefficient of variation)", R"~(x vector of >= 2)~", "cv, cv_percent, mean, standard_deviation", "cv"},
    {"cohens_d", R"(Cohen's d and Hedges' g)", R"~(x vector of >= 2; y vector of >= 2)~", "d, hedges_g, pooled_sd", "d"},
    {"correlation_confidence_interval", R"(Confidence interval for a correlation (Fisher z))", R"~(x vector of >= 2; y vector of >= 2; confidence number)~", "r, lower, upper", "lower"},
    {"correlation_t_test", R"(Significance test for a correlation coefficient)", R"~(r number; n integer >= 3; alternative choice ("two-sided" / "greater" / "less"), optional)~", "t, df, p_value", "p_value"},
    {"covariance", R"(Covariance)", R"~(x vector of >= 2; y vector of >= 2)~", "sample_covariance, population_covariance", "sample_covariance"},
    {"cronbach_alpha", R"(Cronbach's alpha (internal consistency))", R"~(data matrix)~", "alpha, items, respondents", "alpha"},
    {"discrete_random_variable", R"(Expected value and variance of a discrete random variable)", R"~(x vector of >= 1; p vector of >= 1)~", "expected_value, variance, standard_deviation", "expected_value"},
    {"durbin_watson", R"(Durbin-Watson statistic)", R"~(residuals vector of >= 2)~", "durbin_watson", "durbin_watson"},
    {"exponential_probability_above", R"(Exponential probability above a value)", R"~(x number; rate number, optional; mean number, optional)~", "probability", "probability"},
    {"exponential_probability_below", R"(Exponential probability below a value)", R"~(x number; rate number, optional; mean number, optional)~", "probability", "probability"},
    {"exponential_reliability", R"(Exponential reliability (constant failure rate))", R"~(t number; rate number, optional; mtbf number, optional)~", "reliability, unreliability, mttf, failure_rate", "reliability"},
    {"f_critical_value", R"(Critical value of F)", R"~(df1 number; df2 number; alpha number)~", "critical_value", "critical_value"},
    {"f_test_variances", R"(F-test for equality of two variances)", R"~(x vector of >= 2; y vector of >= 2; alternative choice ("two-sided" / "greater" / "less"), optional)~", "f, df1, df2, p_value", "p_value"},
    {"factorial_2x2_effects", R"(2^2 factorial design: main effects and interaction)", R"~(y vector of exactly 4)~", "grand_mean, A, B, AB", "A"},
    {"factorial_2x2x2_effects", R"(2^3 factorial design: main effects and interactions)", R"~(y vector of exactly 8)~", "grand_mean, A, B, C, AB, AC, BC, ABC", "A"},
    {"fisher_exact_test", R"(Fisher's exact test (2 x 2))", R"~(table matrix; alternative choice ("two-sided" / "greater" / "less"), optional)~", "p_value, odds_ratio", "p_value"},
    {"five_number_summary", R"(Five-number summary and interquartile range)", R"~(x vector of >= 2; method choice ("linear" / "weibull"), optional)~", "minimum, q1, median, q3, maximum, iqr", "iqr"},
    {"frequency_table_statistics", R"(Mean and standard deviation of a frequency table)", R"~(x vector of >= 1; f vector of >= 1)~", "mean, sample_standard_deviation, population_standard_deviation, n", "mean"},
    {"friedman_test", R"(Friedman test)", R"~(data matrix)~", "chi_square, df, p_value", "p_value"},
    {"geometric_mean", R"(Geometric mean)", R"~(x vector of >= 1)~", "geometric_mean", "geometric_mean"},
    {"geometric_probability", R"(Geometric distribution: first success on trial k)", R"~(p number; k integer >= 1)~", "probability, cumulative", "probability"},
    {"harmonic_mean", R"(Harmonic mean)", R"~(x vector of >= 1)~", "harmonic_mean", "harmonic_mean"},
    {"hypergeometric_probability", R"(Hypergeometric probability (sampling without replacement))", R"~(N integer >= 1; K integer >= 0; n integer >= 1; k integer >= 0)~", "probability, cumulative", "probability"},
    {"individuals_moving_range_chart", R"(Individuals and moving range (I-MR) chart limits)", R"~(x vector of >= 2)~", "center, mean_moving_range, x_ucl, x_lcl, mr_ucl, mr_lcl", "x_ucl"},
    {"inverse_normal", R"(Inverse normal (normal percentile))", R"~(p number; mu number; sigma number)~", "x, z", "x"},
    {"iqr_outliers", R"(Outliers by the 1.5 IQR rule)", R"~(x vector of >= 4)~", "lower_fence, upper_fence, outliers, q1, q3, iqr", "upper_fence"},
    {"k_out_of_n_reliability", R"(k-out-of-n system reliability)", R"~(n integer >= 1; k integer >= 1; r number)~", "reliability", "reliability"},
    {"kaplan_meier", R"(Kaplan-Meier survival estimate)", R"~(times vector of >= 1; events vector of >= 1; t number)~", "survival, event_times, survival_curve", "survival"},
    {"kendall_tau", R"(Kendall's tau-b rank correlation)", R"~(x vector of >= 2; y vector of >= 2)~", "tau, p_value, concordant, discordant", "tau"},
    {"kruskal_wallis", R"(Kruskal-Wallis H test)", R"~(g1 vector of >= 2; g2 vector of >= 2; g3 vector of >= 2, optional; g4 vector of >= 2, optional; g5 vector of >= 2, optional)~", "h, df, p_value", "p_value"},
    {"levene_test", R"(Levene's test for equal variances)", R"~(g1 vector of >= 2; g2 vector of >= 2; g3 vector of >= 2, optional; g4 vector of >= 2, optional; g5 vector of >= 2, optional; center choice ("median" / "mean"))~", "w, p_value, df1, df2", "p_value"},
    {"log_rank_test", R"(Log-rank test comparing two survival curves)", R"~(times1 vector of >= 1; events1 vector of >= 1; times2 vector of >= 1; events2 vector of >= 1)~", "chi_square, p_value, observed_1, expected_1", "p_value"},
    {"mann_whitney_exact", R"(Mann-Whitney U test (exact))", R"~(x vector of >= 1; y vector of >= 1; alternative choice ("two-sided" / "greater" / "less"), optional)~", "u, p_value", "p_value"},
    {"mann_whitney_u", R"(Mann-Whitney U test (large-sample))", R"~(x vector of >= 1; y vector of >= 1; alternative choice ("two-sided" / "greater" / "less"), optional)~", "u, p_value", "p_value"},
    {"mcnemar_test", R"(McNemar's test for paired proportions)", R"~(table matrix)~", "chi_square, p_value, exact_p_value, discordant", "p_value"},
    {"mean", R"(Arithmetic mean)", R"~(x vector of >= 1)~", "mean, n, sum", "mean"},
    {"mean_absolute_deviation", R"(Mean absolute deviation)", R"~(x vector of >= 1)~", "mean_absolute_deviation, mean", "mean_absolute_deviation"},
    {"median", R"(Median)", R"~(x vector of >= 1)~", "median, n", "median"},
    {"median_absolute_deviation", R"(Median absolute deviation)", R"~(x vector of >= 1)~", "median_absolute_deviation, median", "median_absolute_deviation"},
    {"mode", R"(Mode)", R"~(x vector of >= 1)~", "modes, frequency, has_mode", "frequency"},
    {"multiple_linear_regression", R"(Multiple linear regression)", R"~(X matrix; y vector of >= 3)~", "coefficients, r_squared, adj_r_squared, f, f_p_value, residual_se", "r_squared"},
    {"negative_binomial_probability", R"(Negative binomial: r-th success on trial n)", R"~(r integer >= 1; p number; n integer >= 1)~", "probability", "probability"},
    {"normal_probability_above", R"(Normal probability above a value)", R"~(x number; mu number; sigma number)~", "probability, z", "probability"},
    {"normal_probability_below", R"(Normal probability below a value)", R"~(x number; mu number; sigma number)~", "probability, z", "probability"},
    {"normal_probability_between", R"(Normal probability between two values)", R"~(a number; b number; mu number; sigma number)~", "probability, z_a, z_b", "probability"},
    {"one_way_anova", R"(One-way ANOVA)", R"~(g1 vector of >= 2; g2 vector of >= 2; g3 vector of >= 2, optional; g4 vector of >= 2, optional; g5 vector of >= 2, optional)~", "f, p_value, df_between, df_within, ss_between, ss_within, ms_between, ms_within, eta_squared", "p_value"},
    {"p_chart", R"(p chart limits (fraction defective))", R"~(defectives vector of >= 1; n integer >= 1)~", "center, ucl, lcl, sigma", "ucl"},
    {"paired_t_test", R"(Paired t-test)", R"~(x vector of >= 2; y vector of >= 2; alternative choice ("two-sided" / "greater" / "less"), optional)~", "t, df, p_value, mean_difference", "p_value"},
    {"parallel_system_reliability", R"(Reliability of a parallel system)", R"~(r vector of 1 to 20)~", "reliability", "reliability"},
    {"pearson_correlation", R"(Pearson correlation coefficient)", R"~(x vector of >= 2; y vector of >= 2)~", "r, r_squared, p_value, n", "r"},
    {"percentile", R"(Percentile of a data set)", R"~(x vector of >= 2; p number; method choice ("linear" / "weibull"), optional)~", "percentile", "percentile"},
    {"poisson_at_least", R"(Poisson probability: at least k events)", R"~(lam number; k integer >= 0)~", "probability", "probability"},
    {"poisson_at_most", R"(Poisson probability: at most k events)", R"~(lam number; k integer >= 0)~", "probability", "probability"},
    {"poisson_exactly", R"(Poisson probability: exactly k events)", R"~(lam number; k integer >= 0)~", "probability", "probability"},
    {"population_standard_deviation", R"(Population standard deviation)", R"~(x vector of >= 1)~", "standard_deviation, mean, n, variance", "standard_deviation"},
    {"population_variance", R"(Population variance)", R"~(x vector of >= 1)~", "variance, mean, n, standard_deviation", "variance"},
    {"power_one_sample_z", R"(Power of a one-sample z-test)", R"~(d number; n number; alpha number; alternative choice ("two-sided" / "greater" / "less"), optional)~", "power", "power"},
    {"power_two_sample_z", R"(Power of a two-sample z-test)", R"~(d number; n number; alpha number; alternative choice ("two-sided" / "greater" / "less"), optional)~", "power", "power"},
    {"probability_at_least_one", R"(Probability of at least one occurrence)", R"~(p number; n integer >= 1)~", "probability, none", "probability"},
    {"process_capability", R"(Process capability (Cp, Cpk) and expected nonconforming)", R"~(mu number; sigma number; lsl number; usl number)~", "cp, cpk, cpu, cpl, ppm_out", "cpk"},
    {"proportion_z_test", R"(One-proportion z-test)", R"~(x integer >= 0; n integer >= 1; p0 number; alternative choice ("two-sided" / "greater" / "less"), optional)~", "z, p_value, proportion", "p_value"},
    {"randomized_block_anova", R"(Randomized complete block design (two-way ANOVA without replication))", R"~(data matrix)~", "f_treatment, p_treatment, f_block, p_block, ss_treatment, ss_block, ss_error, df_treatment, df_block, df_error", "p_treatment"},
    {"range", R"(Range)", R"~(x vector of >= 1)~", "range, minimum, maximum", "range"},
    {"regression_prediction", R"(Prediction from a least squares line)", R"~(x vector of >= 2; y vector of >= 2; x0 number)~", "y_hat, slope, intercept", "y_hat"},
    {"sample_mean_probability_above", R"(Probability that a sample mean is above a value)", R"~(x number; mu number; sigma number; n integer >= 1)~", "probability, z, standard_error", "probability"},
    {"sample_mean_probability_below", R"(Probability that a sample mean is below a value)", R"~(x number; mu number; sigma number; n integer >= 1)~", "probability, z, standard_error", "probability"},
    {"sample_size_mean", R"(Sample size to estimate a mean)", R"~(sigma number; margin number; confidence number)~", "n, n_exact", "n"},
    {"sample_size_proportion", R"(Sample size to estimate a proportion)", R"~(margin number; confidence number; p number, optional)~", "n, n_exact", "n"},
    {"sample_size_two_means", R"(Sample size per group to compare two means (z-test power))", R"~(d number; alpha number; power number; alternative choice ("two-sided" / "greater" / "less"), optional)~", "n_per_group, n_exact", "n_per_group"},
    {"sample_standard_deviation", R"(Sample standard deviation)", R"~(x vector of >= 2)~", "standard_deviation, mean, n, variance", "standard_deviation"},
    {"sample_variance", R"(Sample variance)", R"~(x vector of >= 2)~", "variance, mean, n, standard_deviation", "variance"},
    {"series_system_reliability", R"(Reliability of a series system)", R"~(r vector of 1 to 20)~", "reliability", "reliability"},
    {"sign_test", R"(Sign test)", R"~(x vector of >= 1; y vector of >= 1, optional; alternative choice ("two-sided" / "greater" / "less"), optional)~", "positives, n, p_value", "p_value"},
    {"simple_linear_regression", R"(Simple linear regression (least squares line))", R"~(x vector of >= 2; y vector of >= 2)~", "slope, intercept, r, r_squared, p_value, slope_se, intercept_se, residual_se", "slope"},
    {"skewness_kurtosis", R"(Skewness and kurtosis)", R"~(x vector of >= 4)~", "skewness, excess_kurtosis, skewness_biased, excess_kurtosis_biased", "skewness"},
    {"spearman_correlation", R"(Spearman rank correlation)", R"~(x vector of >= 2; y vector of >= 2)~", "rho, p_value, n", "rho"},
    {"standard_error_of_mean", R"(Standard error of the mean)", R"~(x vector of >= 2)~", "standard_error, standard_deviation, n", "standard_error"},
    {"t_critical_value", R"(Critical value of Student's t)", R"~(df number; alpha number; tails choice ("two-tailed" / "right-tailed" / "left-tailed"))~", "critical_value", "critical_value"},
    {"t_test_one_sample", R"(One-sample t-test)", R"~(x vector of >= 2; mu0 number; alternative choice ("two-sided" / "greater" / "less"), optional)~", "t, df, p_value, mean, standard_deviation", "p_value"},
    {"t_test_summary_statistics", R"(Two-sample t-test from summary statistics)", R"~(m1 number; s1 number; n1 integer >= 2; m2 number; s2 number; n2 integer >= 2; variance choice ("welch" / "pooled"); alternative choice ("two-sided" / "greater" / "less"), optional)~", "t, df, p_value, difference", "p_value"},
    {"t_test_two_sample_pooled", R"(Two-sample t-test (pooled variances))", R"~(x vector of >= 2; y vector of >= 2; alternative choice ("two-sided" / "greater" / "less"), optional)~", "t, df, p_value, difference", "p_value"},
    {"trimmed_mean", R"(Trimmed mean)", R"~(x vector of >= 1; proportion number)~", "trimmed_mean, removed_each_end", "trimmed_mean"},
    {"two_proportion_z_test", R"(Two-proportion z-test)", R"~(x1 integer >= 0; n1 integer >= 1; x2 integer >= 0; n2 integer >= 1; alternative choice ("two-sided" / "greater" / "less"), optional)~", "z, p_value, pooled_proportion, difference", "p_value"},
    {"weibull_reliability", R"(Weibull reliability, hazard rate and MTTF)", R"~(beta number; eta number; t number)~", "reliability, unreliability, hazard_rate, mttf", "reliability"},
    {"weighted_mean", R"(Weighted mean)", R"~(x vector of >= 1; w vector of >= 1)~", "weighted_mean, total_weight", "weighted_mean"},
    {"welch_t_test", R"(Welch's two-sample t-test (unequal variances))", R"~(x vector of >= 2; y vector of >= 2; alternative choice ("two-sided" / "greater" / "less"), optional)~", "t, df, p_value, difference", "p_value"},
    {"wilcoxon_signed_rank", R"(Wilcoxon signed-rank test (large-sample))", R"~(x vector of >= 1; y vector of >= 1, optional; alternative choice ("two-sided" / "greater" / "less"), optional)~", "statistic, p_value, r_plus, n", "p_value"},
    {"wilcoxon_signed_rank_exact", R"(Wilcoxon signed-rank test (exact))", R"~(x vector of >= 1; y vector of >= 1, optional; alternative choice ("two-sided" / "greater" / "less"), optional)~", "statistic, p_value, r_plus, n", "p_value"},
    {"wilson_interval", R"(Wilson score interval for a proportion)", R"~(x integer >= 0; n integer >= 1; confidence number)~", "proportion, lower, upper, center", "lower"},
    {"xbar_r_chart", R"(X-bar and R control chart limits)", R"~(data matrix)~", "center_xbar, mean_range, xbar_ucl, xbar_lcl, r_ucl, r_lcl, A2, D3, D4", "xbar_ucl"},
    {"xbar_s_chart", R"(X-bar and S control chart limits)", R"~(data matrix)~", "center_xbar, mean_sd, xbar_ucl, xbar_lcl, s_ucl, s_lcl, A3, B3, B4", "xbar_ucl"},
    {"z_critical_value", R"(Critical value of z)", R"~(alpha number; tails choice ("two-tailed" / "right-tailed" / "left-tailed"))~", "critical_value", "critical_value"},
    {"z_score", R"(z-score of a value)", R"~(x number; mu number; sigma number)~", "z", "z"},
    {"z_test_mean", R"(One-sample z-test for a mean (sigma known))", R"~(xbar number; mu0 number; sigma number; n integer >= 1; alternative choice ("two-sided" / "greater" / "less"), optional)~", "z, p_value", "p_value"},
};

// The topics and their keys.
const std::pair<const char*, const char*> kTopics[] = {
    {"descriptive statistics", "coefficient_of_variation, five_number_summary, frequency_table_statistics, geometric_mean, harmonic_mean, iqr_outliers, mean, mean_absolute_deviation, median, median_absolute_deviation, mode, percentile, population_standard_deviation, population_variance, range, sample_standard_deviation, sample_variance, skewness_kurtosis, standard_error_of_mean, trimmed_mean, weighted_mean, z_score"},
    {"probability distributions", "binomial_at_least, binomial_at_most, binomial_exactly, binomial_mean_sd, discrete_random_variable, exponential_probability_above, exponential_probability_below, geometric_probability, hypergeometric_probability, inverse_normal, negative_binomial_probability, normal_probability_above, normal_probability_below, normal_probability_between, poisson_at_least, poisson_at_most, poisson_exactly"},
    {"hypothesis tests", "bartlett_test, chi_square_goodness_of_fit, chi_square_independence, chi_square_variance_test, f_test_variances, levene_test, paired_t_test, proportion_z_test, t_test_one_sample, t_test_summary_statistics, t_test_two_sample_pooled, two_proportion_z_test, welch_t_test, z_test_mean"},
    {"regression and correlation", "correlation_confidence_interval, correlation_t_test, covariance, durbin_watson, kendall_tau, multiple_linear_regression, pearson_correlation, regression_prediction, simple_linear_regression, spearman_correlation"},
    {"confidence intervals", "ci_mean_known_sigma, ci_mean_t, ci_mean_t_summary, ci_proportion, ci_two_means, ci_variance, wilson_interval"},
    {"reliability and survival", "exponential_reliability, k_out_of_n_reliability, kaplan_meier, log_rank_test, parallel_system_reliability, series_system_reliability, weibull_reliability"},
    {"nonparametric tests", "friedman_test, kruskal_wallis, mann_whitney_exact, mann_whitney_u, sign_test, wilcoxon_signed_rank, wilcoxon_signed_rank_exact"},
    {"quality control", "c_chart, individuals_moving_range_chart, p_chart, process_capability, xbar_r_chart, xbar_s_chart"},
    {"power and sample size", "power_one_sample_z, power_two_sample_z, sample_size_mean, sample_size_proportion, sample_size_two_means"},
    {"confidence intervals and tests", "chi_square_critical_value, f_critical_value, t_critical_value, z_critical_value"},
    {"experimental design", "cronbach_alpha, factorial_2x2_effects, factorial_2x2x2_effects, randomized_block_anova"},
    {"categorical data", "fisher_exact_test, mcnemar_test"},
    {"sampling distributions", "sample_mean_probability_above, sample_mean_probability_below"},
    {"effect sizes", "cohens_d"},
    {"analysis of variance", "one_way_anova"},
    {"probability", "probability_at_least_one"},
};

// The pack text parsed once, on first use; a parse failure throws, so each test needing the pack
// fails with the reader's message.
const json::Value& pack() {
  static const json::Value value = [] {
    json::ReadResult r = json::read(statistics_pack_text());
    if (!r) throw std::runtime_error("the pack does not parse: " + r.error.message);
    return std::move(*r.value);
  }();
  return value;
}

// The entries in the pack's order; ModelMembers asserts that "procedures" is an array.
const json::Array& procedures() { return pack().find("procedures")->array(); }

// Linear search by key giving the first match, or null for an unknown key, which callers assert
// against.
const json::Value* procedure(std::string_view key) {
  for (const json::Value& p : procedures())
    if (p.find("key")->text() == key) return &p;
  return nullptr;
}

// Splits on every occurrence of the separator and keeps empty pieces: "a; ; b" on "; " gives "a",
// "", "b", and "1 to 20" on " to " gives "1" and "20".
std::vector<std::string> split(std::string_view s, std::string_view separator) {
  std::vector<std::string> parts;
  // An empty input gives no parts rather than one empty part.
  if (s.empty()) return parts;
  while (true) {
    const std::size_t at = s.find(separator);
    parts.emplace_back(s.substr(0, at));
    // The last piece runs to the end, since substr with npos takes the rest of the view.
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + separator.size());
  }
}

// The text of each element of a JSON array, in order.
std::vector<std::string> texts(const json::Value& array) {
  std::vector<std::string> out;
  for (const json::Value& v : array.array()) out.push_back(v.text());
  return out;
}

// A missing member reads as "(absent)", so a comparison fails with a readable value instead of
// dereferencing null.
std::string member_text(const json::Value& object, std::string_view name) {
  const json::Value* v = object.find(name);
  return v ? v->text() : std::string("(absent)");
}

// Writes the failure reason in place of text, so a value that cannot be written shows why in the
// mismatch message.
std::string canonical(const json::Value& v) {
  auto text = write_canonical_json(v);
  return text ? *text : "(not writable: " + text.error() + ")";
}

// One input declaration as the catalogue states it, in the pack's JSON form.
json::Value catalogue_declaration(std::string_view spec) {
  // Members are added in any order; every comparison passes through canonical(), which sorts them.
  json::Object d;
  bool required = true;
  // The suffix is removed first so the type test below sees only the type notation: "g3 vector of
  // >= 2, optional" becomes "g3 vector of >= 2" with required false.
  if (spec.ends_with(", optional")) {
    required = false;
    spec.remove_suffix(std::string_view(", optional").size());
  }
  // The symbol is everything before the first space, so a catalogue symbol can hold no space.
  const std::size_t space = spec.find(' ');
  d.add("symbol", json::Value(spec.substr(0, space)));
  const std::string_view type = spec.substr(space + 1);
  json::Array choices;
  auto number = [](std::string_view digits) { return json::Value::number_text(std::string(digits)); };
  // Each prefix's length is the offset of its number: "integer >= " has 11 characters, so "n
  // integer >= 1" gives min 1; "vector of >= " has 13, "vector of exactly " 18 and "vector of "
  // 10. Bounds are kept as number text, as the pack writes them.
  if (type == "number" || type == "matrix") {
    d.add("type", json::Value(type));
  } else if (type.starts_with("integer >= ")) {
    d.add("type", "integer");
    d.add("min", number(type.substr(11)));
  } else if (type.starts_with("vector of >= ")) {
    d.add("type", "vector");
    d.add("min_length", number(type.substr(13)));
  } else if (type.starts_with("vector of exactly ")) {
    d.add("type", "vector");
    d.add("min_length", number(type.substr(18)));
    d.add("max_length", number(type.substr(18)));
  } else if (type.starts_with("vector of ") && type.find(" to ") != std::string_view::npos) {
    const std::vector<std::string> bounds = split(type.substr(10), " to ");
    d.add("type", "vector");
    d.add("min_length", number(bounds.at(0)));
    d.add("max_length", number(bounds.at(1)));
  } else if (type.starts_with("choice (")) {
    d.add("type", "choice");
    for (const std::string& c : split(type.substr(8, type.size() - 9), " / "))
      choices.push_back(json::Value(c.substr(1, c.size() - 2)));  // drop the quotes
  } else {
    // An unrecognised spec fails the test but still returns a declaration, which then also
    // mismatches the pack's.
    ADD_FAILURE() << "unknown catalogue notation: " << spec;
  }
  // choices, kind and required are always present, choices empty for every non-choice type,
  // mirroring the pack's declarations apart from meaning.
  d.add("choices", json::Value(std::move(choices)));
  d.add("kind", "number");
  d.add("required", required);
  return json::Value(std::move(d));
}

// The declaration without its "meaning", which the catalogue does not give.
json::Value without_meaning(const json::Value& declaration) {
  json::Object d;
  for (const json::Member& m : declaration.object())
    if (m.name != "meaning") d.add(m.name, m.value);
  return json::Value(std::move(d));
}

// Accepts only text that from_chars reads in full as a finite double: "70" and "0.5" pass, while
// "", "1x", " 1" and an overflowing "1e400" do not.
std::optional<double> finite_number(std::string_view text) {
  double x = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(x)) return std::nullopt;
  return x;
}

// Reads a quoted example value as a JSON array ("1, 2, 3" for a vector, "[[1, 2], [3, 4]]" for a
// matrix); every element must be a number.
std::optional<json::Array> numbers_of(std::string_view text, bool matrix) {
  // A vector is written without brackets, so they are added before reading; a matrix text already
  // has them.
  json::ReadResult r = json::read(matrix ? std::string(text) : "[" + std::string(text) + "]");
  if (!r || !r.value->is_array()) return std::nullopt;
  for (const json::Value& v : r.value->array()) {
    // Vector elements must be numbers and matrix elements arrays of numbers; rows of different
    // lengths pass here and are checked by the caller.
    if (matrix ? !v.is_array() : !v.is_number()) return std::nullopt;
    if (matrix)
      for (const json::Value& x : v.array())
        if (!x.is_number()) return std::nullopt;
  }
  return std::move(r.value->array());
}

// Scans the raw text with a two-state walk: outside strings it checks separators and blanks,
// inside strings it only looks for the closing quote.
TEST(PackText, IsOneCanonicalLine) {
  const std::string_view text = statistics_pack_text();
  ASSERT_FALSE(text.empty());
  // Outside strings: ", " between items, ": " after names, no other white space; every byte is
  // printable ASCII (other characters are \u escapes).
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Every byte, inside strings too, is printable ASCII, so the text holds no newline, tab or raw
    // UTF-8.
    ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " at " << i;
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == ',' || c == ':') {
      // Exactly one space must follow each comma and colon; skipping it means a second space is
      // then reported as stray.
      ASSERT_EQ(text.substr(i + 1, 1), " ") << "separator at " << i;
      ++i;
    } else {
      // Any other space outside a string is refused, so "[ 1]" or a blank before a comma fails.
      ASSERT_NE(c, ' ') << "stray blank at " << i;
    }
  }
  // An unclosed string at the end would leave the flag set.
  EXPECT_FALSE(in_string);

  // Every object's members are in strictly ascending order.
  std::size_t objects = 0;
  // A recursive lambda that passes itself as self; it descends through arrays and object members,
  // counting objects and requiring each name to be strictly greater than the one before, which
  // also rules out duplicate names.
  auto check = [&](auto&& self, const json::Value& v) -> void {
    if (v.is_array())
      for (const json::Value& item : v.array()) self(self, item);
    if (!v.is_object()) return;
    ++objects;
    for (std::size_t i = 1; i < v.object().size(); ++i)
      EXPECT_LT(v.object()[i - 1].name, v.object()[i].name);
    for (const json::Member& m : v.object()) self(self, m.value);
  };
  check(check, pack());
  // Each procedure contributes its own object plus at least one input and one output declaration,
  // so a walk that reached them counts more than three objects per procedure.
  EXPECT_GT(objects, procedures().size() * 3);  // the walk reached the declarations
  // Writing the parsed pack canonically must give back the exact text, tying the byte checks above
  // to the writer's form.
  EXPECT_EQ(canonical(pack()), text);
}

// Compares every top-level member except the two built from procedure files in one canonical
// string; the dimension is eight "0" texts.
TEST(PackText, ModelMembers) {
  json::Object rest;
  for (const json::Member& m : pack().object())
    if (m.name != "procedures" && m.name != "forms") rest.add(m.name, m.value);
  EXPECT_EQ(canonical(json::Value(std::move(rest))),
            R"({"distribution": "statistics-tolven", )"
            R"("kinds": {"number": {"difference": false, "dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"}}, )"
            R"("labels": {}, "model": "statistics", "relations": [], "skipped": [], )"
            R"("terms": {"context": [], "implied": [], "kind_tags": {}, "refine": [], )"
            R"("role_default_tags": [], "sign": [], "unsupported": []}, "version": "1.0.3"})");
  ASSERT_TRUE(pack().find("procedures")->is_array());
  ASSERT_TRUE(pack().find("forms")->is_array());
}

// Entry i is checked against catalogue row i, so order, key, name, primary, inputs and outputs
// must all agree.
TEST(Procedures, MatchTheCatalogue) {
  ASSERT_EQ(procedures().size(), std::size(kCatalogue));
  for (std::size_t i = 0; i < procedures().size(); ++i) {
    const json::Value& p = procedures()[i];
    const CatalogueRow& row = kCatalogue[i];
    SCOPED_TRACE(row.key);
    // SCOPED_TRACE labels every failure in this iteration with the row's key.
    EXPECT_EQ(member_text(p, "key"), row.key);  // also checks the order of the entries
    EXPECT_EQ(member_text(p, "name"), row.name);
    EXPECT_EQ(member_text(p, "primary"), row.primary);

    const std::vector<std::string> inputs = split(row.inputs, "; ");
    const json::Array& declared = p.find("inputs")->array();
    ASSERT_EQ(declared.size(), inputs.size());
    // Both sides go through canonical(), so member order does not matter, and the meaning is
    // dropped because the catalogue has none.
    for (std::size_t k = 0; k < inputs.size(); ++k)
      EXPECT_EQ(canonical(without_meaning(declared[k])),
                canonical(catalogue_declaration(inputs[k])));

    std::vector<std::string> outputs;
    for (const json::Value& o : p.find("outputs")->array()) outputs.push_back(member_text(o, "symbol"));
    // Only output symbols and their order are compared here; the rest of each output is checked in
    // EveryEntryHasTheLoaderMembers.
    EXPECT_EQ(outputs, split(row.outputs, ", "));
  }
}

// Each key must sit in exactly one topic list for the map to reach 110; a key listed twice is
// overwritten and lowers the count.
TEST(Procedures, TopicsAndTotals) {
  std::map<std::string, std::string> topic_of;
  for (const auto& [topic, keys] : kTopics)
    for (const std::string& key : split(keys, ", ")) topic_of[key] = topic;
  ASSERT_EQ(topic_of.size(), 110u);

  std::map<std::string, int> types;
  std::multiset<std::string> mins, min_lengths, max_lengths;
  int inputs = 0, outputs = 0, optional = 0, entries_with_optional = 0, questions = 0;
  for (const json::Value& p : procedures()) {
    const std::string key = member_text(p, "key");
    // operator[] yields an empty topic for a key no list names, so such an entry fails here.
    EXPECT_EQ(member_text(p, "topic"), topic_of[key]) << key;
    bool has_optional = false;
    for (const json::Value& in : p.find("inputs")->array()) {
      ++inputs;
      ++types[member_text(in, "type")];
      if (const json::Value* v = in.find("min")) mins.insert(v->text());
      if (const json::Value* v = in.find("min_length")) min_lengths.insert(v->text());
      if (const json::Value* v = in.find("max_length")) max_lengths.insert(v->text());
      // No input declares a maximum value.
      EXPECT_EQ(in.find("max"), nullptr) << key;
      // choices is non-empty exactly for choice inputs.
      EXPECT_EQ(in.find("choices")->array().empty(), member_text(in, "type") != "choice") << key;
      if (!in.find("required")->as_bool()) {
        ++optional;
        has_optional = true;
      }
    }
    entries_with_optional += has_optional;
    outputs += static_cast<int>(p.find("outputs")->array().size());
    questions += static_cast<int>(p.find("questions")->array().size());
  }
  EXPECT_EQ(inputs, 276);
  EXPECT_EQ(types, (std::map<std::string, int>{
                       {"vector", 102}, {"number", 99}, {"integer", 39}, {"choice", 27}, {"matrix", 9}}));
  // 39 minimums, one per integer input, each between "0" and "3".
  EXPECT_EQ(mins.size(), 39u);
  EXPECT_EQ(std::set<std::string>(mins.begin(), mins.end()),
            (std::set<std::string>{"0", "1", "2", "3"}));
  // 102 minimum lengths, one per vector input; the maximum lengths come from factorial_2x2_effects
  // (4), factorial_2x2x2_effects (8) and the parallel and series reliability entries (20 each).
  EXPECT_EQ(min_lengths.size(), 102u);
  EXPECT_EQ(std::set<std::string>(min_lengths.begin(), min_lengths.end()),
            (std::set<std::string>{"1", "2", "3", "4", "8"}));
  EXPECT_EQ(max_lengths, (std::multiset<std::string>{"4", "8", "20", "20"}));
  // 45 optional inputs spread over 31 entries, 356 outputs and 364 questions over the 110 entries.
  EXPECT_EQ(optional, 45);
  EXPECT_EQ(entries_with_optional, 31);
  EXPECT_EQ(outputs, 356);
  EXPECT_EQ(questions, 364);
}

// Each entry must have exactly these fifteen members, no more and no fewer.
TEST(Procedures, EveryEntryHasTheLoaderMembers) {
  const std::set<std::string> entry_members = {
      "assumptions", "conditions", "equations", "inputs", "key", "keywords", "method", "name",
      "native", "outputs", "primary", "questions", "structured_example", "templates", "topic"};
  // Entries whose second template is not one of their questions.
  const std::set<std::string> templates_not_first_questions = {
      "chi_square_critical_value", "simple_linear_regression", "t_critical_value"};
  auto names = [](const json::Value& object) {
    std::set<std::string> out;
    for (const json::Member& m : object.object()) out.insert(m.name);
    return out;
  };
  // True for an array of non-empty strings, including an empty array; false for a missing or
  // non-array value.
  auto all_texts = [](const json::Value* v) {
    if (!v || !v->is_array()) return false;
    for (const json::Value& t : v->array())
      if (!t.is_string() || t.text().empty()) return false;
    return true;
  };
  for (const json::Value& p : procedures()) {
    const std::string key = member_text(p, "key");
    SCOPED_TRACE(key);
    ASSERT_EQ(names(p), entry_members);
    // These six members must be non-empty text.
    for (const char* m : {"key", "name", "topic", "method", "primary", "structured_example"})
      EXPECT_TRUE(p.find(m)->is_string() && !p.find(m)->text().empty()) << m;
    EXPECT_TRUE(p.find("native")->is_bool() && p.find("native")->as_bool());
    // Native procedures carry no conditions, equations or keywords; the arrays must exist but stay
    // empty.
    for (const char* m : {"conditions", "equations", "keywords"})
      EXPECT_TRUE(p.find(m)->is_array() && p.find(m)->array().empty()) << m;
    for (const char* m : {"assumptions", "questions", "templates"}) EXPECT_TRUE(all_texts(p.find(m))) << m;
    // assumptions may hold up to four texts and may be empty.
    EXPECT_LE(p.find("assumptions")->array().size(), 4u);

    const std::vector<std::string> questions = texts(*p.find("questions"));
    const std::vector<std::string> templates = texts(*p.find("templates"));
    // Two to five questions per entry.
    EXPECT_GE(questions.size(), 2u);
    EXPECT_LE(questions.size(), 5u);
    // Exactly two templates: the first is always the first question, the second is the second
    // question except for the three listed entries, where it must match none of the questions.
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0], questions[0]);
    if (templates_not_first_questions.contains(key)) {
      EXPECT_EQ(std::ranges::count(questions, templates[1]), 0);
    } else {
      EXPECT_EQ(templates[1], questions[1]);
    }
    // No question appears twice.
    EXPECT_EQ(std::set<std::string>(questions.begin(), questions.end()).size(), questions.size());

    std::set<std::string> symbols;
    for (const json::Value& in : p.find("inputs")->array()) {
      // The fixed members of a declaration, plus each bound only if present, so any extra member
      // fails the comparison.
      std::set<std::string> expected = {"choices", "kind", "meaning", "required", "symbol", "type"};
      for (const char* bound : {"min", "min_length", "max_length"})
        if (in.find(bound)) expected.insert(bound);
      EXPECT_EQ(names(in), expected);
      EXPECT_TRUE(in.find("required")->is_bool());
      EXPECT_FALSE(member_text(in, "meaning").empty());
      // choices holds only non-empty texts; all_texts already accepts an empty array.
      EXPECT_TRUE(all_texts(in.find("choices")) || in.find("choices")->array().empty());
      for (const char* bound : {"min", "min_length", "max_length"}) {
        const json::Value* b = in.find(bound);
        if (b) {
          // A bound must read as a 64-bit integer and be at least 0.
          EXPECT_TRUE(b->is_number() && b->as_int64() && *b->as_int64() >= 0) << bound;
        }
      }
      // Input symbols are unique within an entry, as are output symbols below.
      EXPECT_TRUE(symbols.insert(member_text(in, "symbol")).second) << "input named twice";
    }
    std::set<std::string> outputs;
    for (const json::Value& out : p.find("outputs")->array()) {
      EXPECT_EQ(names(out), (std::set<std::string>{"expr", "kind", "meaning", "symbol"}));
      EXPECT_TRUE(out.find("expr")->is_null());
      EXPECT_EQ(member_text(out, "kind"), "number");
      EXPECT_FALSE(member_text(out, "meaning").empty());
      EXPECT_TRUE(outputs.insert(member_text(out, "symbol")).second) << "output named twice";
    }
    // The primary output must be one of the declared outputs.
    EXPECT_TRUE(outputs.contains(member_text(p, "primary")));
  }
}

// Checks each worked example against the declarations: its key, every required input present,
// values of the declared form and within bounds, and no undeclared arguments.
TEST(Procedures, StructuredExamplesNameDeclaredInputs) {
  std::size_t arguments = 0;
  for (const json::Value& p : procedures()) {
    const std::string key = member_text(p, "key");
    SCOPED_TRACE(key);
    auto example = parse_structured_example(member_text(p, "structured_example"));
    ASSERT_TRUE(example) << example.error();
    EXPECT_EQ(example->key, key);
    arguments += example->arguments.size();
    std::set<std::string> declared;
    for (const json::Value& in : p.find("inputs")->array()) {
      const std::string symbol = member_text(in, "symbol");
      const std::string type = member_text(in, "type");
      declared.insert(symbol);
      const ExampleArgument* a = example->find(symbol);
      // An omitted input must be optional.
      if (!a) {
        EXPECT_FALSE(in.find("required")->as_bool()) << "required input " << symbol << " missing";
        continue;
      }
      SCOPED_TRACE(symbol + "=" + a->value);
      // Vectors, matrices and choices are quoted, numbers and integers bare, as in x=85 in the
      // z_score example.
      EXPECT_EQ(a->quoted, type == "vector" || type == "matrix" || type == "choice");
      if (type == "number" || type == "integer") {
        const std::optional<double> x = finite_number(a->value);
        ASSERT_TRUE(x);
        if (type == "integer") {
          // An integer value must be whole and at least its min, which every integer input
          // declares.
          EXPECT_EQ(*x, std::floor(*x));
          EXPECT_GE(*x, *in.find("min")->as_double());
        }
      } else if (type == "choice") {
        // A choice must name exactly one of the declared choices.
        EXPECT_EQ(std::ranges::count(texts(*in.find("choices")), a->value), 1);
      } else {
        const std::optional<json::Array> items = numbers_of(a->value, type == "matrix");
        ASSERT_TRUE(items) << "not a list of numbers";
        // A matrix needs at least one row and rows of equal length; a vector's item count must lie
        // within its length bounds.
        if (type == "matrix") {
          ASSERT_FALSE(items->empty());
          for (const json::Value& row : *items) EXPECT_EQ(row.array().size(), (*items)[0].array().size());
        } else {
          EXPECT_GE(static_cast<std::int64_t>(items->size()), *in.find("min_length")->as_int64());
          if (const json::Value* most = in.find("max_length")) {
            EXPECT_LE(static_cast<std::int64_t>(items->size()), *most->as_int64());
          }
        }
      }
    }
    // Every argument must name a declared input.
    for (const ExampleArgument& a : example->arguments)
      EXPECT_TRUE(declared.contains(a.symbol)) << "undeclared input " << a.symbol;
  }
  // Fixes the total of arguments across all examples, so an argument added or dropped anywhere
  // shows up here.
  EXPECT_EQ(arguments, 241u);
}

// The whole z_score entry is compared with a literal written in another member order and layout;
// canonical() on both sides makes only content count. Its third and fourth questions give a zero
// standard deviation and leave it out.
TEST(Procedures, ZScoreIsTheWorkedExample) {
  const json::Value* z = procedure("z_score");
  ASSERT_NE(z, nullptr);
  const json::ReadResult expected = json::read(R"~({
    "key": "z_score", "name": "z-score of a value", "topic": "descriptive statistics",
    "method": "z = (x - mu) / sigma",
    "inputs": [
      {"symbol": "x", "type": "number", "meaning": "the value", "kind": "number", "required": true, "choices": []},
      {"symbol": "mu", "type": "number", "meaning": "the mean", "kind": "number", "required": true, "choices": []},
      {"symbol": "sigma", "type": "number", "meaning": "the standard deviation (> 0)", "kind": "number",
       "required": true, "choices": []}],
    "outputs": [{"symbol": "z",
                 "meaning": "number of standard deviations x lies above (+) or below (-) the mean",
                 "kind": "number", "expr": null}],
    "primary": "z", "native": true, "assumptions": ["sigma > 0"],
    "conditions": [], "equations": [], "keywords": [],
    "questions": ["Find the z-score of x = 85 when the mean = 70 and the standard deviation = 10.",
                  "What is the z-score for a value of 42 with mu = 50 and sigma = 4?",
                  "Find the z-score of x = 85 when the mean = 70 and the standard deviation = 0.",
                  "Find the z-score of x = 85 when the mean = 70."],
    "templates": ["Find the z-score of x = 85 when the mean = 70 and the standard deviation = 10.",
                  "What is the z-score for a value of 42 with mu = 50 and sigma = 4?"],
    "structured_example": "solve('z_score', x=85, mu=70, sigma=10)"})~");
  ASSERT_TRUE(expected) << expected.error.message;
  EXPECT_EQ(canonical(*z), canonical(*expected.value));
}

// A result's meaning heads its figures and axes and is what the reader matches against the words
// of a question, so it names the statistic, not the formula behind it ("divisor n - 1") or a
// description of it ("middle value of the sorted data").
TEST(Procedures, MeaningsNameTheirStatistic) {
  // Each case names one output's expected meaning; the key and symbol pick the output.
  const struct {
    const char* key;
    const char* symbol;
    const char* meaning;
  } cases[] = {
      {"covariance", "sample_covariance", "sample covariance"},
      {"covariance", "population_covariance", "population covariance"},
      {"median", "median", "median"},
      {"durbin_watson", "durbin_watson", "Durbin-Watson statistic"},
      {"multiple_linear_regression", "coefficients", "intercept and slopes"},
      {"standard_error_of_mean", "standard_error", "standard error of the mean"},
      {"geometric_mean", "geometric_mean", "geometric mean"},
      {"one_way_anova", "f", "F statistic"},
  };
  for (const auto& c : cases) {
    const json::Value* p = procedure(c.key);
    ASSERT_NE(p, nullptr) << c.key;
    std::string meaning = "(no such output)";
    for (const json::Value& out : p->find("outputs")->array())
      if (member_text(out, "symbol") == c.symbol) meaning = member_text(out, "meaning");
    EXPECT_EQ(meaning, c.meaning) << c.key << " " << c.symbol;
  }
}

// Reads the model index from the path the build gives as TN_MODEL_INDEX_FILE: an array of models
// in which the statistics model lists topics, each with caps as [key, name] pairs.
TEST(Procedures, NamesAndTopicsAgreeWithTheModelIndex) {
  std::ifstream in(TN_MODEL_INDEX_FILE, std::ios::binary);
  ASSERT_TRUE(in) << TN_MODEL_INDEX_FILE;
  std::ostringstream text;
  text << in.rdbuf();
  const json::ReadResult index = json::read(text.str());
  ASSERT_TRUE(index) << index.error.message;
  std::size_t caps = 0;
  for (const json::Value& model : index.value->array()) {
    if (member_text(model, "id") != "statistics") continue;
    for (const json::Value& topic : model.find("topics")->array()) {
      for (const json::Value& cap : topic.find("caps")->array()) {
        ++caps;
        const std::string key = cap.array().at(0).text();
        const json::Value* p = procedure(key);
        ASSERT_NE(p, nullptr) << key;
        // The index's name must equal the pack's name for the same key.
        EXPECT_EQ(member_text(*p, "name"), cap.array().at(1).text()) << key;
        std::string pack_topic = member_text(*p, "topic");
        // The index capitalises a topic's first letter, so "hypothesis tests" must appear as
        // "Hypothesis tests"; indexing [0] relies on the non-empty topic
        // EveryEntryHasTheLoaderMembers requires.
        pack_topic[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(pack_topic[0])));
        EXPECT_EQ(pack_topic, member_text(topic, "name")) << key;
      }
    }
  }
  // The number of caps must equal the number of procedures, one cap per procedure in count.
  EXPECT_EQ(caps, procedures().size());
}

}  // namespace
}  // namespace tn::stats
