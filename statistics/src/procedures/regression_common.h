// Building blocks the regression and correlation cores share: the t statistic of a correlation
// and its two-sided p-value, the test for a constant variable, and the guard that keeps results
// beyond the float range from being shown.
//
// Everything runs on the value runtime and passes every runtime error up unchanged.
#pragma once

#include <cmath>
#include <string_view>

#include "runtime/value.h"

namespace tn::stats::regression {

// The refusal of data whose sums or results leave the range of normal floats: huge values whose
// squares overflow, or tiny ones whose squares vanish and would read as zero variation.
inline constexpr std::string_view kOutOfFloatRange =
    "the values are too large or too small to compute this result in floating-point arithmetic";

// t = r sqrt((n - 2) / (1 - r r)) of a correlation r from n pairs (|r| < 1): r r first, then
// 1 - r r, then the quotient with n - 2 as dividend, its square root, and the product with r.
PyResult correlation_t(const PyValue& r, const PyValue& n);

// The two-sided p-value of the t test of zero correlation with n - 2 degrees of freedom; 0.0
// when |r| is not below 1 (r exactly 1.0 or -1.0 after the clamp), where no t is formed.
PyResult correlation_p_value(const PyValue& r, const PyValue& n);

// Whether every item of a non-empty list of finite floats equals every other (all_values_equal).
// Tested on the values, not on a sum of squared deviations, which is 0 also when tiny deviations
// underflow.
Result<bool> all_equal(const PyValue& xs);

// Whether v is a float of full precision: not zero, subnormal, infinite or NaN.
inline bool is_normal_float(const PyValue& v) {
  return v.is_float() && std::isnormal(v.as_float());
}

// A core's result with the runtime's Overflow error, or an output that came out infinite or
// NaN, turned into the refusal kOutOfFloatRange; every other result passes unchanged.
PyResult within_float_range(PyResult result);

}  // namespace tn::stats::regression
