// Student's t distribution with df degrees of freedom: the two-sided tail probability through the
// incomplete beta function, the one-sided tails, the quantile by root search and the two-sided
// critical value for a confidence level, with the callables that hand them to the root search and
// to the p-value and critical-value functions.
//
// More than 1e8 degrees of freedom are refused (degrees_of_freedom.h); df is not validated
// otherwise. Every step is a runtime operation whose error passes up unchanged (a NaN t is the
// continued fraction's "ArithmeticError"; t = 0 with df = 0 the ZeroDivision error). t^2
// overflows beyond |t| = 1.3e154, where the tails are taken as 0 and 1.
#pragma once

#include "runtime/value.h"

namespace tn::stats {

// P[|T| >= |t|] where T ~ t(df): I_x(df / 2, 1 / 2) with x = df / (df + t^2). 1.0 at t = 0, 0.0
// for an infinite t.
PyResult t_two_sided_p(const PyValue& t, const PyValue& df);

// P[T <= t] where T ~ t(df). 0.5 at t == 0; otherwise one of t_cdf and t_sf is half the two-sided
// probability and the other exactly 1.0 minus it.
PyResult t_cdf(const PyValue& t, const PyValue& df);

// P[T > t] where T ~ t(df).
PyResult t_sf(const PyValue& t, const PyValue& df);

// The t with t_cdf(t, df) = p: 0.0 at p == 0.5, the negated quantile of 1 - p below it, and above
// it the root search on the falling one-sided tail for 1 - p. Refuses p outside the open interval
// (0, 1), and NaN, with "a probability strictly between 0 and 1 is required"; so is a p below
// 2^-54, whose mirror 1 - p rounds to 1.0.
PyResult t_quantile(const PyValue& p, const PyValue& df);

// t_quantile(1 - (1 - confidence) / 2, df). Refuses as check_confidence.
PyResult t_critical_for_confidence(const PyValue& confidence, const PyValue& df);

// t_two_sided_p and t_quantile on doubles (see float_steps.h), the paths they take for a float t
// or p and degrees of freedom that are a float or an int below 2^53.
class LgammaMemo;
Result<double> t_two_sided_p_of_floats(double t, double df, LgammaMemo* memo = nullptr);
Result<double> t_quantile_of_floats(double p, double df);

// Callables of one argument x. Where they capture a sample size n, the df n - 1 or n - 2 is formed
// on every call by subtracting the int.
PyValue t_half_tail_closure(PyValue df);       // 0.5 * t_two_sided_p(x, df)
PyValue t_cdf_closure(PyValue df);             // t_cdf(x, df)
PyValue t_sf_closure(PyValue df);              // t_sf(x, df)
PyValue one_sample_t_cdf_closure(PyValue n);   // t_cdf(x, n - 1)
PyValue one_sample_t_sf_closure(PyValue n);    // t_sf(x, n - 1)
PyValue correlation_t_cdf_closure(PyValue n);  // t_cdf(x, n - 2)
PyValue correlation_t_sf_closure(PyValue n);   // t_sf(x, n - 2)
PyValue t_quantile_closure(PyValue df);        // t_quantile(x, df), x a probability

}  // namespace tn::stats
