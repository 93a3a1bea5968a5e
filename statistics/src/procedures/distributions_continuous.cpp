// Continuous distributions: normal probabilities and percentiles, the sampling distribution of a
// mean, and exponential waiting times.
#include <cmath>

#include "numeric/normal_distribution.h"
#include "numeric/t_intervals.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/distributions.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "validators.h"

namespace tn::stats {

using descriptive::output_dict;

namespace {

// (x - mu) / sigma, the subtraction first.
PyResult standardised(const PyValue& x, const PyValue& mu, const PyValue& sigma) {
  TN_TRY(const PyValue d, value_sub(x, mu));
  return value_truediv(d, sigma);
}

// A normal tail of x: the probability and the z-score, in this order.
template <class Tail>
PyResult normal_tail_probability(const PyValue& x, const PyValue& mu, const PyValue& sigma,
                                 Tail tail) {
  TN_TRY(const PyValue s, require_positive(sigma, "the standard deviation"));
  TN_TRY(PyValue z, standardised(x, mu, s));
  TN_TRY(PyValue probability, tail(z));
  return output_dict({{"probability", std::move(probability)}, {"z", std::move(z)}});
}

// The sample-mean probability: the callable `f` (made from sigma and n as received) applied to
// the z-score of the sample mean.
PyResult sample_mean_probability(const PyValue& f, const PyValue& x, const PyValue& mu,
                                 const PyValue& sigma, const PyValue& n) {
  PyResult z = sample_mean_z(x, mu, sigma, n);
  // The only division by a value that can be 0.0 is the one by the standard error, once
  // sigma / sqrt(n) underflows (sigma = 5e-324 with n = 4).
  if (!z && z.error().kind == ErrorKind::ZeroDivision)
    return value_error(cannot_represent("the standard error sigma / sqrt(n)", "too small"));
  if (!z) return z;
  return call_value(f, *z);
}

// -lambda * x for the exponential cores, after the rate and x have been checked.
PyResult exponential_exponent(const PyValue& x, const PyValue& rate, const PyValue& mean) {
  TN_TRY(const PyValue lambda, exponential_rate(rate, mean));
  // 1.0 / mean overflows for a mean below about 5.6e-309; an infinite rate times x = 0 is NaN.
  if (lambda.is_float() && std::isinf(lambda.as_float()))
    return value_error(
        "the mean is too small: its rate 1 / mean is beyond the range of "
        "floating-point numbers");
  TN_TRY(const bool negative, value_lt(x, int_value(0)));
  if (negative) return value_error("x must be >= 0");
  TN_TRY(const PyValue minus_lambda, value_neg(lambda));
  return value_mul(minus_lambda, x);
}

}  // namespace

PyResult normal_probability_below(PyValue x, PyValue mu, PyValue sigma) {
  return normal_tail_probability(x, mu, sigma, normal_cdf);
}

PyResult normal_probability_above(PyValue x, PyValue mu, PyValue sigma) {
  // The upper tail straight from erfc, never 1 - Phi(z): it keeps its digits far out.
  return normal_tail_probability(x, mu, sigma, normal_sf);
}

PyResult normal_probability_between(PyValue a, PyValue b, PyValue mu, PyValue sigma) {
  TN_TRY(const PyValue s, require_positive(sigma, "the standard deviation"));
  TN_TRY(const bool ordered, value_lt(a, b));
  if (!ordered) return value_error("the lower bound a must be below the upper bound b");
  TN_TRY(PyValue z_a, standardised(a, mu, s));
  TN_TRY(PyValue z_b, standardised(b, mu, s));
  // Both z-scores positive (z_b is never below z_a): the difference of two upper tails, not of
  // two lower tails close to 1.
  TN_TRY(const bool upper_side, value_lt(int_value(0), z_a));
  PyValue probability;
  if (upper_side) {
    TN_TRY(const PyValue tail_a, normal_sf(z_a));
    TN_TRY(const PyValue tail_b, normal_sf(z_b));
    TN_TRY(probability, value_sub(tail_a, tail_b));
  } else {
    TN_TRY(const PyValue below_b, normal_cdf(z_b));
    TN_TRY(const PyValue below_a, normal_cdf(z_a));
    TN_TRY(probability, value_sub(below_b, below_a));
  }
  return output_dict(
      {{"probability", std::move(probability)}, {"z_a", std::move(z_a)}, {"z_b", std::move(z_b)}});
}

PyResult inverse_normal(PyValue p, PyValue mu, PyValue sigma) {
  TN_TRY(const PyValue s, require_positive(sigma, "the standard deviation"));
  TN_TRY(const PyValue q, require_probability(p, "the cumulative probability", true));
  PyResult quantile = normal_quantile(q);
  // Below about 6e-311 the refinement's exp(z * z / 2) passes the float range.
  if (!quantile && quantile.error().kind == ErrorKind::Overflow)
    return value_error(
        cannot_compute("the cumulative probability", "too close to 0", "its percentile"));
  TN_TRY(PyValue z, std::move(quantile));
  TN_TRY(const PyValue spread, value_mul(z, s));
  // mu + z sigma can pass the float range for a huge sigma or mu: refused, not shown empty.
  return within_float_range([&]() -> PyResult {
    TN_TRY(PyValue x, value_add(mu, spread));
    return output_dict({{"x", std::move(x)}, {"z", std::move(z)}});
  }());
}

PyResult sample_mean_probability_below(PyValue x, PyValue mu, PyValue sigma, PyValue n) {
  const PyValue f = sample_mean_below_f(sigma, n);
  return sample_mean_probability(f, x, mu, sigma, n);
}

PyResult sample_mean_probability_above(PyValue x, PyValue mu, PyValue sigma, PyValue n) {
  const PyValue f = sample_mean_above_f(sigma, n);
  return sample_mean_probability(f, x, mu, sigma, n);
}

PyResult exponential_probability_below(PyValue x, PyValue rate, PyValue mean) {
  TN_TRY(const PyValue t, exponential_exponent(x, rate, mean));
  // 1 - exp(t) without the cancellation of a subtraction from 1.
  TN_TRY(const PyValue minus_value, math_call("expm1", t));
  TN_TRY(PyValue probability, value_neg(minus_value));
  return output_dict({{"probability", std::move(probability)}});
}

PyResult exponential_probability_above(PyValue x, PyValue rate, PyValue mean) {
  TN_TRY(const PyValue t, exponential_exponent(x, rate, mean));
  TN_TRY(PyValue probability, math_call("exp", t));
  return output_dict({{"probability", std::move(probability)}});
}

}  // namespace tn::stats
