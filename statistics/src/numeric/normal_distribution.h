// The standard normal distribution: Phi(x), its upper tail 1 - Phi(x), the quantile (the inverse of
// Phi) and the two-sided critical value for a confidence level, with the callables that hand them
// to the p-value and critical-value functions.
//
// Every step is a runtime operation whose error passes up unchanged; the arguments may be any
// runtime number, and a value that is no number fails in the first operation on it.
#pragma once

#include "runtime/value.h"

namespace tn::stats {

// The float nearest sqrt(2), held per thread; every read gives a copy.
PyValue sqrt2_constant();

// P[Z <= x] where Z ~ N(0, 1): 0.5 * erfc(-x / sqrt(2)). Never refuses: an infinite x gives 0.0 or
// 1.0, NaN gives NaN.
PyResult normal_cdf(const PyValue& x);

// P[Z > x] where Z ~ N(0, 1): 0.5 * erfc(x / sqrt(2)).
PyResult normal_sf(const PyValue& x);

// The z with Phi(z) = p. Refuses p outside the open interval (0, 1), and NaN, with "a probability
// strictly between 0 and 1 is required". For p so small that the refinement's exp overflows (below
// about 1e-310) the result is the runtime's Overflow error.
PyResult normal_quantile(const PyValue& p);

// The z with Phi(z) = 1 - (1 - confidence) / 2. Refuses as check_confidence.
PyResult z_critical_for_confidence(const PyValue& confidence);

// Callables of one argument: x gives normal_cdf(x), normal_sf(x); p gives normal_quantile(p).
PyValue normal_cdf_closure();
PyValue normal_sf_closure();
PyValue normal_quantile_closure();

}  // namespace tn::stats
