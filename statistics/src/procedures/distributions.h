// Procedure cores of probability distributions, critical values and confidence intervals, one per
// capability key.
// Each takes its inputs in catalogue order (type and default when absent are shown before the
// arrow) and returns the dict of the outputs after the arrow, in that order; procedure_core.h
// states the contract and how a core is bound to its key.
//
// Bounds beyond the validators' (refused as invalid input, so that every solve stays short):
// binomial and negative binomial trials n at most 100000 ("n must be at most 100000 trials"),
// a hypergeometric population N at most 100000 ("the population size N must be at most
// 100000"), a Poisson count k at most 1000000 ("k must be at most 1000000"), and at most 1e8
// degrees of freedom in the t, chi-square and F distributions.
#pragma once

#include <vector>

#include "procedure_core.h"

namespace tn::stats {

// n (int), k (int), p (float) -> probability
PyResult binomial_at_least(PyValue n, PyValue k, PyValue p);
// n (int), k (int), p (float) -> probability
PyResult binomial_at_most(PyValue n, PyValue k, PyValue p);
// n (int), k (int), p (float) -> probability
PyResult binomial_exactly(PyValue n, PyValue k, PyValue p);
// n (int), p (float) -> mean, variance, standard_deviation
PyResult binomial_mean_sd(PyValue n, PyValue p);
// df (float), alpha (float) -> critical_value, left_critical_value
PyResult chi_square_critical_value(PyValue df, PyValue alpha);
// xbar (float), sigma (float), n (int), confidence (float) -> lower, upper, margin_of_error,
//    critical_value
PyResult ci_mean_known_sigma(PyValue xbar, PyValue sigma, PyValue n, PyValue confidence);
// x (list of floats), confidence (float) -> lower, upper, margin_of_error, critical_value, df,
//    mean (the catalogue lists mean third; the result puts it last)
PyResult ci_mean_t(PyValue x, PyValue confidence);
// xbar (float), s (float), n (int), confidence (float) -> lower, upper, margin_of_error,
//    critical_value, df
PyResult ci_mean_t_summary(PyValue xbar, PyValue s, PyValue n, PyValue confidence);
// x (int), n (int), confidence (float) -> proportion, lower, upper, margin_of_error
PyResult ci_proportion(PyValue x, PyValue n, PyValue confidence);
// x (list of floats), y (list of floats), confidence (float), variance (str) -> difference, lower,
//    upper, df, standard_error
PyResult ci_two_means(PyValue x, PyValue y, PyValue confidence, PyValue variance);
// x (list of floats), confidence (float) -> variance, lower, upper, sd_lower, sd_upper
PyResult ci_variance(PyValue x, PyValue confidence);
// x (list of floats), p (list of floats) -> expected_value, variance, standard_deviation
PyResult discrete_random_variable(PyValue x, PyValue p);
// x (float), rate (float, optional; None when absent), mean (float, optional; None when absent) ->
//    probability
PyResult exponential_probability_above(PyValue x, PyValue rate, PyValue mean);
// x (float), rate (float, optional; None when absent), mean (float, optional; None when absent) ->
//    probability
PyResult exponential_probability_below(PyValue x, PyValue rate, PyValue mean);
// df1 (float), df2 (float), alpha (float) -> critical_value
PyResult f_critical_value(PyValue df1, PyValue df2, PyValue alpha);
// p (float), k (int) -> probability, cumulative
PyResult geometric_probability(PyValue p, PyValue k);
// N (int), K (int), n (int), k (int) -> probability, cumulative
PyResult hypergeometric_probability(PyValue N, PyValue K, PyValue n, PyValue k);
// p (float), mu (float), sigma (float) -> x, z
PyResult inverse_normal(PyValue p, PyValue mu, PyValue sigma);
// r (int), p (float), n (int) -> probability
PyResult negative_binomial_probability(PyValue r, PyValue p, PyValue n);
// x (float), mu (float), sigma (float) -> probability, z
PyResult normal_probability_above(PyValue x, PyValue mu, PyValue sigma);
// x (float), mu (float), sigma (float) -> probability, z
PyResult normal_probability_below(PyValue x, PyValue mu, PyValue sigma);
// a (float), b (float), mu (float), sigma (float) -> probability, z_a, z_b
PyResult normal_probability_between(PyValue a, PyValue b, PyValue mu, PyValue sigma);
// lam (float), k (int) -> probability
PyResult poisson_at_least(PyValue lam, PyValue k);
// lam (float), k (int) -> probability
PyResult poisson_at_most(PyValue lam, PyValue k);
// lam (float), k (int) -> probability
PyResult poisson_exactly(PyValue lam, PyValue k);
// p (float), n (int) -> probability, none
PyResult probability_at_least_one(PyValue p, PyValue n);
// x (float), mu (float), sigma (float), n (int) -> probability, z, standard_error
PyResult sample_mean_probability_above(PyValue x, PyValue mu, PyValue sigma, PyValue n);
// x (float), mu (float), sigma (float), n (int) -> probability, z, standard_error
PyResult sample_mean_probability_below(PyValue x, PyValue mu, PyValue sigma, PyValue n);
// df (float), alpha (float), tails (str) -> critical_value
PyResult t_critical_value(PyValue df, PyValue alpha, PyValue tails);
// x (int), n (int), confidence (float) -> proportion, lower, upper, center
PyResult wilson_interval(PyValue x, PyValue n, PyValue confidence);
// alpha (float), tails (str) -> critical_value
PyResult z_critical_value(PyValue alpha, PyValue tails);

// The cores of this family that are built, bound to their keys.
const std::vector<CoreBinding>& distributions_cores();

}  // namespace tn::stats
