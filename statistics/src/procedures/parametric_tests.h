// Procedure cores of parametric tests, effect sizes, power and sample sizes, one per capability
// key.
// Each takes its inputs in catalogue order (type and default when absent are shown before the
// arrow) and returns the dict of the outputs after the arrow, in that order; procedure_core.h
// states the contract and how a core is bound to its key.
#pragma once

#include <vector>

#include "procedure_core.h"

namespace tn::stats {

// g1 (list of floats), g2 (list of floats), g3 (list of floats, optional; None when absent), g4
//    (list of floats, optional; None when absent), g5 (list of floats, optional; None when absent)
//    -> statistic, df, p_value
PyResult bartlett_test(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5);
// observed (list of floats), proportions (list of floats, optional; None when absent) ->
//    chi_square, df, p_value, expected
PyResult chi_square_goodness_of_fit(PyValue observed, PyValue proportions);
// table (list of lists of floats) -> chi_square, df, p_value, expected
PyResult chi_square_independence(PyValue table);
// x (list of floats), sigma0 (float), alternative (str, optional; "two-sided" when absent) ->
//    chi_square, df, p_value, sample_variance
PyResult chi_square_variance_test(PyValue x, PyValue sigma0, PyValue alternative);
// x (list of floats), y (list of floats) -> d, hedges_g, pooled_sd
PyResult cohens_d(PyValue x, PyValue y);
// x (list of floats), y (list of floats), alternative (str, optional; "two-sided" when absent) ->
//    f, df1, df2, p_value
PyResult f_test_variances(PyValue x, PyValue y, PyValue alternative);
// g1 (list of floats), g2 (list of floats), g3 (list of floats, optional; None when absent), g4
//    (list of floats, optional; None when absent), g5 (list of floats, optional; None when
//    absent), center (str; "median" when absent) -> w, p_value, df1, df2
// "center" is declared required, yet the dispatcher passes "median" when the request lacks it.
PyResult levene_test(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5, PyValue center);
// x (list of floats), y (list of floats), alternative (str, optional; "two-sided" when absent) ->
//    t, df, p_value, mean_difference
PyResult paired_t_test(PyValue x, PyValue y, PyValue alternative);
// d (float), n (float), alpha (float), alternative (str, optional; "two-sided" when absent) ->
//    power
PyResult power_one_sample_z(PyValue d, PyValue n, PyValue alpha, PyValue alternative);
// d (float), n (float), alpha (float), alternative (str, optional; "two-sided" when absent) ->
//    power
PyResult power_two_sample_z(PyValue d, PyValue n, PyValue alpha, PyValue alternative);
// x (int), n (int), p0 (float), alternative (str, optional; "two-sided" when absent) -> z,
//    p_value, proportion
PyResult proportion_z_test(PyValue x, PyValue n, PyValue p0, PyValue alternative);
// sigma (float), margin (float), confidence (float) -> n, n_exact
PyResult sample_size_mean(PyValue sigma, PyValue margin, PyValue confidence);
// margin (float), confidence (float), p (float, optional; 0.5 when absent) -> n, n_exact
PyResult sample_size_proportion(PyValue margin, PyValue confidence, PyValue p);
// d (float), alpha (float), power (float), alternative (str, optional; "two-sided" when absent) ->
//    n_per_group, n_exact
PyResult sample_size_two_means(PyValue d, PyValue alpha, PyValue power, PyValue alternative);
// x (list of floats), mu0 (float), alternative (str, optional; "two-sided" when absent) -> t, df,
//    p_value, mean, standard_deviation
PyResult t_test_one_sample(PyValue x, PyValue mu0, PyValue alternative);
// m1 (float), s1 (float), n1 (int), m2 (float), s2 (float), n2 (int), variance (str), alternative
//    (str, optional; "two-sided" when absent) -> t, df, p_value, difference
PyResult t_test_summary_statistics(PyValue m1, PyValue s1, PyValue n1, PyValue m2, PyValue s2,
                                   PyValue n2, PyValue variance, PyValue alternative);
// x (list of floats), y (list of floats), alternative (str, optional; "two-sided" when absent) ->
//    t, df, p_value, difference
PyResult t_test_two_sample_pooled(PyValue x, PyValue y, PyValue alternative);
// x1 (int), n1 (int), x2 (int), n2 (int), alternative (str, optional; "two-sided" when absent) ->
//    z, p_value, pooled_proportion, difference
PyResult two_proportion_z_test(PyValue x1, PyValue n1, PyValue x2, PyValue n2, PyValue alternative);
// x (list of floats), y (list of floats), alternative (str, optional; "two-sided" when absent) ->
//    t, df, p_value, difference
PyResult welch_t_test(PyValue x, PyValue y, PyValue alternative);
// xbar (float), mu0 (float), sigma (float), n (int), alternative (str, optional; "two-sided" when
//    absent) -> z, p_value
PyResult z_test_mean(PyValue xbar, PyValue mu0, PyValue sigma, PyValue n, PyValue alternative);

// The cores of this family that are built, bound to their keys.
const std::vector<CoreBinding>& parametric_tests_cores();

}  // namespace tn::stats
