// Building blocks the regression and correlation cores share: the t statistic of a correlation
// and its two-sided p-value. Their results pass the shared float-range guard (procedure_helpers.h)
// with the refusal of values too large or too small, Refusal::ValuesTooLargeOrSmall.
//
// Everything runs on the value runtime and passes every runtime error up unchanged.
#pragma once

#include "runtime/value.h"

namespace tn::stats::regression {

// t = r sqrt((n - 2) / (1 - r r)) of a correlation r from n pairs (|r| < 1): r r first, then
// 1 - r r, then the quotient with n - 2 as dividend, its square root, and the product with r.
PyResult correlation_t(const PyValue& r, const PyValue& n);

// The two-sided p-value of the t test of zero correlation with n - 2 degrees of freedom; 0.0
// when |r| is not below 1 (r exactly 1.0 or -1.0 after the clamp), where no t is formed.
PyResult correlation_p_value(const PyValue& r, const PyValue& n);

// The Durbin-Watson statistic of residuals e in time order (a list of floats, at least one):
// fsum(e[t] * e[t]) is formed first; residuals all zero are refused with "all residuals are zero"
// and a sum of squares that is not a normal float with the refusal of values too large or too
// small; then fsum((e[t] - e[t - 1]) ** 2 for t >= 1) divided by it.
PyResult durbin_watson_statistic(const PyValue& e);

}  // namespace tn::stats::regression
