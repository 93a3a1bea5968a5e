// The chi-square distribution with df degrees of freedom: its lower and upper tails through the
// incomplete gamma function, its quantile by root search, and the callables that hand the tails
// to the root search and to the p-value function.
//
// More than 1e8 degrees of freedom are refused (degrees_of_freedom.h); df is not validated
// otherwise. Every step is a runtime operation whose error passes up unchanged.
#pragma once

#include <cstddef>

#include "runtime/value.h"

namespace tn::stats {

// P[X <= x] where X ~ chi-square(df): P(df / 2, x / 2). 0.0 for x <= 0.
PyResult chi2_cdf(const PyValue& x, const PyValue& df);

// P[X > x] where X ~ chi-square(df): Q(df / 2, x / 2). 1.0 for x <= 0. For the same arguments
// one of chi2_cdf and chi2_sf is exactly 1.0 minus the other.
PyResult chi2_sf(const PyValue& x, const PyValue& df);

// The x with chi2_cdf(x, df) = p: the lower tail searched for p when p <= 0.5, else the upper
// tail for 1 - p, from the bracket [0, 1] widened upwards. Refuses p outside the open interval
// (0, 1), and NaN, with "a probability strictly between 0 and 1 is required".
PyResult chi2_quantile(const PyValue& p, const PyValue& df);

// Callables of one argument x: chi2_cdf(x, df), chi2_sf(x, df).
// The lower (tail 0) or upper (tail 1) probability and the quantile on doubles (see
// float_steps.h): the paths of chi2_cdf, chi2_sf and chi2_quantile for a float x or p and degrees
// of freedom that are a float or an int below 2^53.
class LgammaMemo;
Result<double> chi2_tail_of_floats(double x, double df, std::size_t tail,
                                   LgammaMemo* memo = nullptr);
Result<double> chi2_quantile_of_floats(double p, double df);

PyValue chi2_cdf_closure(PyValue df);
PyValue chi2_sf_closure(PyValue df);

// Callables of one argument x for the variance test of a sample of n values: chi2_cdf(x, n - 1),
// chi2_sf(x, n - 1), the int n - 1 formed on every call.
PyValue variance_test_cdf_closure(PyValue n);
PyValue variance_test_sf_closure(PyValue n);

}  // namespace tn::stats
