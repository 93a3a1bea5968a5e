/*
 * Computes the power of a z test and searches for the sample size that reaches a target power.
 * check_effect_size is meant to run first, since z_power does no checking of its own.
 * sample_size_power_closure captures d, alpha, the alternative and the target, and returns a
 * shortfall callable. sample_size_search calls that shortfall only through call_value: it widens a
 * bracket by doubling, then narrows it with halve_bracket.
 */
#include "numeric/power.h"

#include <cmath>

#include "callables.h"
#include "numeric/normal_distribution.h"
#include "numeric/root_search.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "validators.h"

namespace tn::stats {

namespace {

// The limit on narrowing steps handed to halve_bracket.
constexpr int kMaxHalvings = 300;

// d * sqrt(n), formed anew for each term of the power.
PyResult shift(const PyValue& d, const PyValue& n) {
  TN_TRY(const PyValue root_n, math_call("sqrt", n));
  return value_mul(d, root_n);
}

Result<bool> is_negative_at(const PyValue& shortfall, const PyValue& n) {
  TN_TRY(const PyValue v, call_value(shortfall, n));
  // A NaN shortfall is not below 0, so it counts as reaching the target.
  return value_lt(v, int_value(0));
}

}  // namespace

PyResult check_effect_size(const PyValue& d, const PyValue& alpha, const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const PyValue finite, math_call("isfinite", d));
  // isfinite rules out NaN and the infinities; the equality test against 0 catches both 0.0 and
  // -0.0.
  if (!finite.as_bool() || values_equal(d, int_value(0)))
    return value_error("the effect size must be a non-zero number");
  // Only the one-sided alternatives can reject a sign; "two-sided" always passes.
  const auto opposite = [&]() -> Result<bool> {
    if (values_equal(alternative, str_value("greater"))) {
      TN_TRY(const bool negative, value_lt(d, int_value(0)));
      if (negative) return true;
    }
    if (values_equal(alternative, str_value("less"))) return value_lt(int_value(0), d);
    return false;
  };
  TN_TRY(const bool wrong_sign, opposite());
  if (wrong_sign)
    return value_error("the effect size has the opposite sign of the one-sided alternative");
  return require_probability(alpha, "alpha", true);
}

PyResult z_power(const PyValue& d, const PyValue& n, const PyValue& alpha,
                 const PyValue& alternative) {
  if (values_equal(alternative, str_value("two-sided"))) {
    // For example, d = 0.5, n = 16 and alpha = 0.05 give z of about 1.96 and a shift of 2. The
    // upper term is P[Z > -0.04], about 0.516, and the lower term is P[Z < -3.96], about 0.00004.
    TN_TRY(const PyValue half_alpha, value_truediv(alpha, int_value(2)));
    TN_TRY(const PyValue p, value_sub(int_value(1), half_alpha));
    TN_TRY(const PyValue z, normal_quantile(p));
    TN_TRY(const PyValue upper_shift, shift(d, n));
    TN_TRY(const PyValue upper_at, value_sub(z, upper_shift));
    TN_TRY(const PyValue upper, normal_sf(upper_at));
    TN_TRY(const PyValue minus_z, value_neg(z));
    TN_TRY(const PyValue lower_shift, shift(d, n));
    TN_TRY(const PyValue lower_at, value_sub(minus_z, lower_shift));
    TN_TRY(const PyValue lower, normal_cdf(lower_at));
    return value_add(upper, lower);
  }
  TN_TRY(const PyValue p, value_sub(int_value(1), alpha));
  TN_TRY(const PyValue z, normal_quantile(p));
  TN_TRY(const PyValue d_root_n, shift(d, n));
  if (values_equal(alternative, str_value("greater"))) {
    TN_TRY(const PyValue at, value_sub(z, d_root_n));
    return normal_sf(at);
  }
  // "less" and any other alternative that is not "two-sided" or "greater" reach this lower tail.
  TN_TRY(const PyValue minus_z, value_neg(z));
  TN_TRY(const PyValue at, value_sub(minus_z, d_root_n));
  return normal_cdf(at);
}

PyValue sample_size_power_closure(PyValue d, PyValue alpha, PyValue alternative,
                                  PyValue target_power) {
  return make_callable([d = std::move(d), alpha = std::move(alpha),
                        alternative = std::move(alternative),
                        target_power = std::move(target_power)](const PyValue& n) -> PyResult {
    // With n per group, the two-sample test's effective size is n / 2, which is the n that z_power
    // takes.
    TN_TRY(const PyValue per_group, value_truediv(n, float_value(2.0)));
    TN_TRY(const PyValue power, z_power(d, per_group, alpha, alternative));
    return value_sub(power, target_power);
  });
}

PyResult sample_size_search(const PyValue& shortfall) {
  // lo is never evaluated in the widening loop. Once the loop ends, the shortfall at hi is not
  // negative.
  PyValue lo = float_value(1e-09);
  PyValue hi = float_value(2.0);
  while (true) {
    TN_TRY(const bool short_at_hi, is_negative_at(shortfall, hi));
    if (!short_at_hi) break;
    // The old upper end, known to fall short, becomes the lower end.
    TN_TRY(PyValue doubled, value_mul(hi, float_value(2.0)));
    lo = std::move(hi);
    hi = std::move(doubled);
    // The power reaches every target below 1 long before this; a shortfall that stays negative
    // at an infinite size would otherwise double forever.
    if (std::isinf(hi.as_float())) return other_error("ArithmeticError");
  }
  // The bracket ends are passed to halve_bracket as they stand, and hi is read back afterwards as
  // the answer.
  TN_CHECK(halve_bracket(lo, hi, kMaxHalvings,
                         [&](const PyValue& mid) { return is_negative_at(shortfall, mid); }));
  return hi;
}

}  // namespace tn::stats
