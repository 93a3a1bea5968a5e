// The power of a z test for a standardised effect size d, the checks of its inputs, and the
// callable and search with which the two-sample size is found for a wanted power.
//
// Every step is a runtime operation whose error passes up unchanged.
#pragma once

#include "runtime/value.h"

namespace tn::stats {

// alpha as a float, after the checks in this order: check_alternative; "the effect size must be
// a non-zero number" (NaN, an infinity, 0 and -0.0 included); "the effect size has the opposite
// sign of the one-sided alternative" (d < 0 with "greater", d > 0 with "less");
// require_probability(alpha, "alpha", strict).
PyResult check_effect_size(const PyValue& d, const PyValue& alpha, const PyValue& alternative);

// The power of the z test at effect size d and effective sample size n: with z the critical value
// for alpha, P[Z > z - d sqrt(n)] (+ P[Z < -z - d sqrt(n)] when two-sided; only the lower term for
// "less"). No checks of its own: a negative n is sqrt's "math domain error".
PyResult z_power(const PyValue& d, const PyValue& n, const PyValue& alpha,
                 const PyValue& alternative);

// A callable of n giving z_power(d, n / 2.0, alpha, alternative) - target_power: negative while
// the two-sample z test with n per group falls short of the target, rising with n.
PyValue sample_size_power_closure(PyValue d, PyValue alpha, PyValue alternative,
                                  PyValue target_power);

// The smallest n (per group) at which shortfall(n) stops being negative, as a float: from the
// bracket (1e-09, 2.0), while shortfall is negative at the upper end the bracket moves up to
// (hi, 2 hi); then it is halved at most 300 times; the result is the final upper end. shortfall
// is called through call_value. Fails with the Other error "ArithmeticError" if the upper end
// overflows without reaching the target.
PyResult sample_size_search(const PyValue& shortfall);

}  // namespace tn::stats
