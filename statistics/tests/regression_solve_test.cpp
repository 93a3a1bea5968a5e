// The regression and correlation capabilities end to end: a request through the engine's solve
// on the statistics model, its procedure core and checked run, and the answer the user sees.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "solve_test_util.h"

namespace tn::stats {
namespace {

using testing::check_cases;

TEST(RegressionSolve, EveryWorkedExampleGivesItsValues) {
  testing::check_worked_examples(
      "regression and correlation",
      {
          {"correlation_confidence_interval",
           "r=0.9428571428571428 lower=0.5591491951264971 upper=0.9938998355880978"},
          {"correlation_t_test", "t=2.666405420850055 df=28 p_value=0.012591071275196835"},
          {"covariance", "sample_covariance=3.6666666666666665 population_covariance=2.75"},
          {"durbin_watson", "durbin_watson=2.53448275862069"},
          {"kendall_tau", "tau=0.6 p_value=0.09087393998624908 concordant=12 discordant=3"},
          {"multiple_linear_regression",
           "coefficients=[6.229166666666668,3.0625,0.06249999999999978] "
           "r_squared=0.9936585365853658 adj_r_squared=0.989430894308943 f=235.03846153846135 "
           "f_p_value=0.0005049916961929541 residual_se=0.6009252125773318"},
          {"pearson_correlation",
           "r=0.7745966692414834 r_squared=0.6000000000000001 p_value=0.12402706265755457 n=5"},
          {"regression_prediction",
           "y_hat=7.089999999999999 slope=1.9799999999999998 intercept=0.16000000000000014"},
          {"simple_linear_regression",
           "slope=1.9799999999999998 intercept=0.16000000000000014 r=0.9992865514048735 "
           "r_squared=0.9985736118186449 p_value=0.000022873435857216702 "
           "slope_se=0.04320493798938564 intercept_se=0.1432945684013642 "
           "residual_se=0.13662601021279436"},
          {"spearman_correlation", "rho=0.9 p_value=0.037386073468498635 n=5"},
      });
}

TEST(RegressionSolve, PearsonCorrelationAndCovariance) {
  check_cases({
      // A perfect line in either direction: no t is formed, the p-value is 0.0.
      {"solve('pearson_correlation', x='1, 2, 3', y='2, 4, 6')",
       "r=1.0 r_squared=1.0 p_value=0.0 n=3"},
      {"solve('pearson_correlation', x='1, 2, 3', y='3, 2, 1')",
       "r=-1.0 r_squared=1.0 p_value=0.0 n=3"},
      // t = 1/sqrt(3) with one degree of freedom: p = 2/3.
      {"solve('pearson_correlation', x='1, 2, 3', y='1, 3, 2')",
       "r=0.5 r_squared=0.25 p_value=0.666666666666667 n=3"},
      // Two pairs are enough for a covariance, and a constant variable gives 0.0.
      {"solve('covariance', x='1, 2', y='3, 5')",
       "sample_covariance=1.0 population_covariance=0.5"},
      {"solve('covariance', x='1, 1, 1', y='2, 4, 5')",
       "sample_covariance=0.0 population_covariance=0.0"},
  });
}

TEST(RegressionSolve, CorrelationTestAndFisherInterval) {
  check_cases({
      {"solve('correlation_t_test', r=-0.32, n=50, alternative='less')",
       "t=-2.340071757206818 df=48 p_value=0.011742763163910696"},
      {"solve('correlation_t_test', r=-0.32, n=50, alternative='greater')",
       "t=-2.340071757206818 df=48 p_value=0.9882572368360893"},
      {"solve('correlation_t_test', r=0, n=10)", "t=0.0 df=8 p_value=1.0"},
      {"solve('correlation_t_test', r=0, n=10, alternative='less')", "t=0.0 df=8 p_value=0.5"},
      {"solve('correlation_t_test', r=0.5, n=3)",
       "t=0.5773502691896257 df=1 p_value=0.666666666666667"},
      // The interval is symmetric on the z scale: it reaches farther below r than above.
      {"solve('correlation_confidence_interval', x='43, 21, 25, 42, 57, 59', "
       "y='99, 65, 79, 75, 87, 81', confidence=0.90)",
       "r=0.5298089018901744 lower=-0.34501780003129634 upper=0.9120423900566206"},
      // Four pairs, the fewest: the standard error on the z scale is 1.
      {"solve('correlation_confidence_interval', x='1, 2, 3, 4', y='1, 3, 2, 4', "
       "confidence=0.95)",
       "r=0.8 lower=-0.6969534452993225 upper=0.9956002504665856"},
  });
}

TEST(RegressionSolve, RankCorrelations) {
  check_cases({
      // Ties share their average rank.
      {"solve('spearman_correlation', x='3, 1, 4, 1, 5, 9', y='2, 7, 1, 8, 2, 8')",
       "rho=-0.13434332265596974 p_value=0.7996973387806547 n=6"},
      // Monotone but not linear: rho is 1 where r is not.
      {"solve('spearman_correlation', x='1, 2, 3', y='1, 4, 9')", "rho=1.0 p_value=0.0 n=3"},
      {"solve('kendall_tau', x='12, 2, 1, 12, 2', y='1, 4, 7, 1, 0')",
       "tau=-0.47140452079103173 p_value=0.28274545993277467 concordant=2 discordant=6"},
      // A perfect ranking of three pairs is still far from significant.
      {"solve('kendall_tau', x='1, 2, 3', y='1, 2, 3')",
       "tau=1.0 p_value=0.11718508719813805 concordant=3 discordant=0"},
      // The pair tied in x counts in neither count.
      {"solve('kendall_tau', x='1, 1, 2', y='1, 2, 3')",
       "tau=0.8164965809277261 p_value=0.22067136191984688 concordant=2 discordant=0"},
      {"solve('kendall_tau', x='1, 2, 3, 4', y='1, 4, 3, 2')",
       "tau=0.0 p_value=1.0 concordant=3 discordant=3"},
      // Differences near 1e-170 whose products underflow to 0 still order the pairs: the same
      // answer as for the data scaled to 1 .. 4.
      {"solve('kendall_tau', x='1, 2, 3, 4', y='1, 3, 2, 4')",
       "tau=0.6666666666666666 p_value=0.17423138824802512 concordant=5 discordant=1"},
      {"solve('kendall_tau', x='1e-170, 2e-170, 3e-170, 4e-170', "
       "y='1e-170, 3e-170, 2e-170, 4e-170')",
       "tau=0.6666666666666666 p_value=0.17423138824802512 concordant=5 discordant=1"},
  });
}

TEST(RegressionSolve, LeastSquaresLines) {
  check_cases({
      // A perfect fit with a non-zero slope is significant: p_value 0.0 and no spread.
      {"solve('simple_linear_regression', x='1, 2, 3', y='2, 4, 6')",
       "slope=2.0 intercept=0.0 r=1.0 r_squared=1.0 p_value=0.0 slope_se=0.0 intercept_se=0.0 "
       "residual_se=0.0"},
      {"solve('simple_linear_regression', x='1, 2, 3', y='1, 3, 2')",
       "slope=0.5 intercept=1.0 r=0.5 r_squared=0.25 p_value=0.6666666666666667 "
       "slope_se=0.8660254037844386 intercept_se=1.8708286933869707 "
       "residual_se=1.224744871391589"},
      // A slope of exactly zero with a varying y: t = 0.
      {"solve('simple_linear_regression', x='1, 2, 3', y='1, 2, 1')",
       "slope=0.0 intercept=1.3333333333333333 r=0.0 r_squared=0.0 p_value=1.0 "
       "slope_se=0.5773502691896257 intercept_se=1.247219128924647 "
       "residual_se=0.816496580927726"},
      // Predictions extrapolate, and a constant y still has its flat line.
      {"solve('regression_prediction', x='1, 2, 3, 4, 5', y='2.2, 4.1, 6.1, 7.9, 10.2', "
       "x0=1000)",
       "y_hat=1980.1599999999999 slope=1.9799999999999998 intercept=0.16000000000000014"},
      {"solve('regression_prediction', x='1, 2, 3', y='5, 5, 5', x0=7)",
       "y_hat=5.0 slope=0.0 intercept=5.0"},
      {"solve('durbin_watson', residuals='1.2, 0.8, 0.5, -0.1, -0.6, -0.9')",
       "durbin_watson=0.2706552706552706"},
      {"solve('durbin_watson', residuals='1, 1')", "durbin_watson=0.0"},
      {"solve('durbin_watson', residuals='1, -1')", "durbin_watson=2.0"},
      {"solve('durbin_watson', residuals='0, 1')", "durbin_watson=1.0"},
      {"solve('durbin_watson', residuals='1, 0')", "durbin_watson=1.0"},
  });
}

TEST(RegressionSolve, MultipleRegression) {
  check_cases({
      // One predictor: the simple regression's line and r_squared; F is t squared.
      {"solve('multiple_linear_regression', X='[[1], [2], [3], [4], [5]]', "
       "y='2.2, 4.1, 6.1, 7.9, 10.2')",
       "coefficients=[0.16000000000000014,1.9799999999999998] r_squared=0.9985736118186449 "
       "adj_r_squared=0.9980981490915265 f=2100.2142857142944 "
       "f_p_value=0.000022873435857216742 residual_se=0.13662601021279436"},
      // A perfect fit: F is infinite, which the answer shows as null.
      {"solve('multiple_linear_regression', X='[[1], [2], [3]]', y='2, 4, 6')",
       "coefficients=[0.0,2.0] r_squared=1.0 adj_r_squared=1.0 f=null f_p_value=0.0 "
       "residual_se=0.0"},
      // n = k + 2 leaves one residual degree of freedom.
      {"solve('multiple_linear_regression', X='[[1, 2], [2, 1], [3, 4], [4, 4]]', "
       "y='1, 2, 4, 3')",
       "coefficients=[0.33333333333333304,0.5000000000000001,0.33333333333333326] "
       "r_squared=0.7000000000000001 adj_r_squared=0.1000000000000002 f=1.1666666666666672 "
       "f_p_value=0.5477225575051657 residual_se=1.224744871391589"},
  });
}

TEST(RegressionSolve, RefusalsNameTheProcedure) {
  const std::string pearson = "INVALID_INPUT: Pearson correlation coefficient: ";
  const std::string interval = "INVALID_INPUT: Confidence interval for a correlation (Fisher z): ";
  const std::string t_test = "INVALID_INPUT: Significance test for a correlation coefficient: ";
  const std::string line = "INVALID_INPUT: Simple linear regression (least squares line): ";
  const std::string multiple = "INVALID_INPUT: Multiple linear regression: ";
  check_cases({
      {"solve('pearson_correlation', x='1, 1, 1', y='2, 4, 5')",
       pearson + "a variable is constant: the correlation is undefined."},
      // Two pairs pass the catalogue's least length and are refused by the core.
      {"solve('pearson_correlation', x='1, 2', y='3, 5')",
       pearson + "the paired data needs at least 3 values."},
      // Lengths are compared before the count.
      {"solve('pearson_correlation', x='2, 4, 6', y='1, 3')",
       pearson + "x and y must have the same number of values (paired data)."},
      {"solve('covariance', x='2, 4, 6', y='1, 3')",
       "INVALID_INPUT: Covariance: x and y must have the same number of values (paired data)."},
      {"solve('correlation_t_test', r=1.2, n=30)", t_test + "r must be strictly between -1 and 1."},
      {"solve('correlation_t_test', r=1, n=30)", t_test + "r must be strictly between -1 and 1."},
      {"solve('correlation_t_test', r=-1, n=30)", t_test + "r must be strictly between -1 and 1."},
      {"solve('correlation_confidence_interval', x='1, 2, 3', y='2, 3, 5', confidence=0.95)",
       interval + "the paired data needs at least 4 values."},
      {"solve('correlation_confidence_interval', x='1, 2, 3, 4', y='2, 4, 6, 8', "
       "confidence=0.95)",
       interval + "|r| = 1: the Fisher interval is degenerate."},
      {"solve('correlation_confidence_interval', x='1, 2, 3, 4', y='5, 5, 5, 5', "
       "confidence=0.95)",
       interval + "a variable is constant: the correlation is undefined."},
      {"solve('correlation_confidence_interval', x='1, 2, 3, 4', y='1, 3, 2, 4', confidence=95)",
       interval + "the confidence level must be strictly between 0 and 1 (for example 0.95)."},
      // The data are judged before the confidence.
      {"solve('correlation_confidence_interval', x='1, 2, 3, 4', y='2, 4, 6, 8', confidence=1)",
       interval + "|r| = 1: the Fisher interval is degenerate."},
      {"solve('spearman_correlation', x='1, 1, 1', y='2, 1, 4')",
       "INVALID_INPUT: Spearman rank correlation: a variable is constant: the correlation is "
       "undefined."},
      {"solve('spearman_correlation', x='10, 20', y='12, 25')",
       "INVALID_INPUT: Spearman rank correlation: the paired data needs at least 3 values."},
      {"solve('kendall_tau', x='1, 1, 1', y='2, 1, 4')",
       "INVALID_INPUT: Kendall's tau-b rank correlation: a variable is constant: Kendall's tau "
       "is undefined."},
      {"solve('kendall_tau', x='10, 20', y='12, 25')",
       "INVALID_INPUT: Kendall's tau-b rank correlation: the paired data needs at least 3 "
       "values."},
      {"solve('simple_linear_regression', x='1, 2', y='3, 5')",
       line + "the paired data needs at least 3 values."},
      {"solve('simple_linear_regression', x='2, 2, 2', y='1, 2, 3')",
       line + "all x values are equal: the slope is undefined."},
      {"solve('regression_prediction', x='2, 2, 2', y='1, 2, 3', x0=1)",
       "INVALID_INPUT: Prediction from a least squares line: all x values are equal: the slope "
       "is undefined."},
      {"solve('durbin_watson', residuals='0, 0, 0')",
       "INVALID_INPUT: Durbin-Watson statistic: all residuals are zero."},
      {"solve('multiple_linear_regression', X='[[1], [2]]', y='1, 2, 3')",
       multiple + "the predictor matrix needs at least 3 rows and 1 columns."},
      {"solve('multiple_linear_regression', X='[[1], [2], [3], [4]]', y='1, 2, 3')",
       multiple + "y needs one value per row of the predictor matrix."},
      // n = k + 1 is refused before collinearity is looked at.
      {"solve('multiple_linear_regression', X='[[1, 2], [2, 4], [3, 6]]', y='1, 2, 3')",
       multiple + "more observations than predictors + 1 are required."},
      {"solve('multiple_linear_regression', X='[[1, 2], [2, 4], [3, 6], [4, 8]]', "
       "y='1, 2, 3, 5')",
       multiple + "the predictors are collinear (the design matrix is singular)."},
      {"solve('multiple_linear_regression', X='[[1, 5], [2, 5], [3, 5], [4, 5]]', "
       "y='1, 2, 3, 5')",
       multiple + "the predictors are collinear (the design matrix is singular)."},
      {"solve('multiple_linear_regression', X='[[1], [2], [3], [4]]', y='5, 5, 5, 5')",
       multiple + "y is constant."},
      // Collinear predictors are reported before a constant y.
      {"solve('multiple_linear_regression', X='[[1, 2], [2, 4], [3, 6], [4, 8]]', "
       "y='5, 5, 5, 5')",
       multiple + "the predictors are collinear (the design matrix is singular)."},
  });
}

// A constant y leaves nothing for a line to explain. Its slope of exactly 0 is not reported as
// significant with r_squared 1.0; both regressions refuse it, also when its plain mean would
// round off the values (three times 0.1).
TEST(RegressionSolve, BothRegressionsRefuseAConstantY) {
  const std::string line = "INVALID_INPUT: Simple linear regression (least squares line): ";
  check_cases({
      {"solve('simple_linear_regression', x='1, 2, 3', y='5, 5, 5')", line + "y is constant."},
      {"solve('simple_linear_regression', x='1, 2, 3', y='0.1, 0.1, 0.1')",
       line + "y is constant."},
      // Constant x is still the fit's refusal, judged first.
      {"solve('simple_linear_regression', x='2, 2, 2', y='5, 5, 5')",
       line + "all x values are equal: the slope is undefined."},
      {"solve('multiple_linear_regression', X='[[1], [2], [3]]', y='0.1, 0.1, 0.1')",
       "INVALID_INPUT: Multiple linear regression: y is constant."},
  });
}

// Finite data whose sums leave the range of normal floats are refused with a clear message,
// never shown with wrong digits, declined as a defect, or refused for a reason they do not have
// (tiny residuals are not all zero, predictors near 1e200 are not collinear).
TEST(RegressionSolve, ValuesBeyondTheFloatRangeAreRefused) {
  const std::string range =
      ": the values are too large or too small to compute this result in floating-point "
      "arithmetic.";
  check_cases({
      {"solve('covariance', x='1e200, -1e200', y='1e200, -1e200')",
       "INVALID_INPUT: Covariance" + range},
      {"solve('simple_linear_regression', x='1, 2, 3', y='1e-170, 3e-170, 2e-170')",
       "INVALID_INPUT: Simple linear regression (least squares line)" + range},
      {"solve('simple_linear_regression', x='1, 2, 3', y='1e200, 3e200, 2e200')",
       "INVALID_INPUT: Simple linear regression (least squares line)" + range},
      {"solve('regression_prediction', x='1, 2, 3', y='1, 2, 4', x0=1e308)",
       "y_hat=1.5e+308 slope=1.5 intercept=-0.6666666666666665"},
      {"solve('regression_prediction', x='1, 2, 3', y='1, 2, 4', x0=1.7e308)",
       "INVALID_INPUT: Prediction from a least squares line" + range},
      {"solve('durbin_watson', residuals='1e-170, -1e-170, 1e-170')",
       "INVALID_INPUT: Durbin-Watson statistic" + range},
      {"solve('durbin_watson', residuals='1e200, -1e200, 1e200')",
       "INVALID_INPUT: Durbin-Watson statistic" + range},
      {"solve('multiple_linear_regression', X='[[1e200], [2e200], [3e200], [4e200]]', "
       "y='1, 2, 4, 3')",
       "INVALID_INPUT: Multiple linear regression" + range},
      {"solve('multiple_linear_regression', X='[[1e-170], [2e-170], [3e-170], [4e-170]]', "
       "y='1, 2, 4, 3')",
       "INVALID_INPUT: Multiple linear regression" + range},
      {"solve('multiple_linear_regression', X='[[1], [2], [3], [4]]', "
       "y='1e200, 2e200, 4e200, 3e200')",
       "INVALID_INPUT: Multiple linear regression" + range},
      // Residuals near 1e-162 square to a subnormal SSE, which the F statistic divides by df.
      {"solve('multiple_linear_regression', X='[[1], [2], [3], [4]]', "
       "y='9.999999999999994e-147, 2e-146, 3.0000000000000006e-146, 4.000000000000001e-146')",
       "INVALID_INPUT: Multiple linear regression" + range},
  });
}

}  // namespace
}  // namespace tn::stats
