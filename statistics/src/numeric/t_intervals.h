// Shared calculations of the t-based intervals and tests and of the sampling distribution of a
// mean: the interval centre +/- t s / sqrt(n), the two-sample difference with its standard error
// and degrees of freedom (pooled or Welch), the result of a t test, and the z-score of a sample
// mean with the callables that turn it into a normal probability.
//
// Every step is a runtime operation whose error passes up unchanged.
#pragma once

#include "runtime/value.h"

namespace tn::stats {

// The dict "lower", "upper", "margin_of_error", "critical_value", "df" of the interval
// center +/- t * sd / sqrt(n), t the two-sided critical value of t(n - 1) for the confidence.
// Refuses as t_critical_for_confidence.
PyResult t_interval(const PyValue& center, const PyValue& sd, const PyValue& n,
                    const PyValue& confidence);

// The tuple (mean(x) - mean(y), standard error, df) of two samples: for the variance "pooled" the
// pooled standard error and the int df n1 + n2 - 2; for any other text Welch's standard error and
// the float Welch-Satterthwaite df.
// Refuses, in order: to_float_list's message for "x", then "y"; require_min_count's message for
// "the first sample", then "the second sample" (2 values each); "both samples have zero variance".
PyResult two_sample_t(PyValue x, PyValue y, const PyValue& variance);

// The standard error of the difference of two means from the group sizes and sample variances:
// pooled, with its int df n1 + n2 - 2, or Welch's, with a = v1 / n1 and b = v2 / n2 kept for
// welch_degrees_of_freedom (df is then None).
struct TwoSampleStandardError {
  PyValue se;
  PyValue df;
  PyValue a;
  PyValue b;
};
Result<TwoSampleStandardError> two_sample_standard_error(const PyValue& n1, const PyValue& n2,
                                                         const PyValue& v1, const PyValue& v2,
                                                         bool pooled);

// The Welch-Satterthwaite degrees of freedom (a + b)^2 / (a^2 / (n1 - 1) + b^2 / (n2 - 1)), not
// rounded.
PyResult welch_degrees_of_freedom(const PyValue& a, const PyValue& b, const PyValue& n1,
                                  const PyValue& n2);

// The dict "t", "df", "p_value", "difference" of a t test with t = difference / se and the
// p-value of t(df) for the alternative (checked by the caller). A zero se is the ZeroDivision
// error: callers refuse zero-variance data first.
PyResult t_test_result(const PyValue& difference, const PyValue& se, const PyValue& df,
                       const PyValue& alternative);

// (x - mu) / (sigma / sqrt(n)). Refuses, in order: require_positive's message for "sigma", then
// require_whole_number's for "n" with the minimum 1 (an x or mu that is no number fails first,
// in the subtraction).
PyResult sample_mean_z(const PyValue& x, const PyValue& mu, const PyValue& sigma, const PyValue& n);

// Callables of one argument z giving the dict "probability", "z", "standard_error": the normal
// probability above z (normal_sf) or below it (normal_cdf), z itself, and sigma / sqrt(n) from
// the captured sigma and n.
PyValue sample_mean_above_f(PyValue sigma, PyValue n);
PyValue sample_mean_below_f(PyValue sigma, PyValue n);

}  // namespace tn::stats
