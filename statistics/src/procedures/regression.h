// Procedure cores of regression and correlation, one per capability key.
// Each takes its inputs in catalogue order (type and default when absent are shown before the
// arrow) and returns the dict of the outputs after the arrow, in that order; procedure_core.h
// states the contract and how a core is bound to its key.
#pragma once

#include <vector>

#include "procedure_core.h"

namespace tn::stats {

// x (list of floats), y (list of floats), confidence (float) -> r, lower, upper
PyResult correlation_confidence_interval(PyValue x, PyValue y, PyValue confidence);
// r (float), n (int), alternative (str, optional; "two-sided" when absent) -> t, df, p_value
PyResult correlation_t_test(PyValue r, PyValue n, PyValue alternative);
// x (list of floats), y (list of floats) -> sample_covariance, population_covariance
PyResult covariance(PyValue x, PyValue y);
// residuals (list of floats) -> durbin_watson
PyResult durbin_watson(PyValue residuals);
// x (list of floats), y (list of floats) -> tau, p_value, concordant, discordant
PyResult kendall_tau(PyValue x, PyValue y);
// X (list of lists of floats), y (list of floats) -> coefficients, r_squared, adj_r_squared, f,
//    f_p_value, residual_se
PyResult multiple_linear_regression(PyValue X, PyValue y);
// x (list of floats), y (list of floats) -> r, r_squared, p_value, n
PyResult pearson_correlation(PyValue x, PyValue y);
// x (list of floats), y (list of floats), x0 (float) -> y_hat, slope, intercept
PyResult regression_prediction(PyValue x, PyValue y, PyValue x0);
// x (list of floats), y (list of floats) -> slope, intercept, r, r_squared, p_value, slope_se,
//    intercept_se, residual_se
PyResult simple_linear_regression(PyValue x, PyValue y);
// x (list of floats), y (list of floats) -> rho, p_value, n
PyResult spearman_correlation(PyValue x, PyValue y);

// The cores of this family that are built, bound to their keys.
const std::vector<CoreBinding>& regression_cores();

}  // namespace tn::stats
