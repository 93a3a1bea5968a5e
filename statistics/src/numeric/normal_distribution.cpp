/*
 * Evaluates the standard normal distribution on runtime values. The CDF and the upper tail come
 * from erfc. The quantile starts from a rational approximation and is then refined by Halley
 * steps, each of which evaluates normal_cdf. z_critical_for_confidence turns a confidence level
 * into an upper quantile. The closures wrap these functions as runtime callables of one argument
 * for the p-value and critical-value code.
 */
#include "numeric/normal_distribution.h"

#include <array>

#include "callables.h"
#include "numeric/horner.h"
#include "numeric/probability_check.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "validators.h"

namespace tn::stats {

namespace {

// Rational approximation of the quantile by P. J. Acklam (2003), relative error below 1.15e-9
// before refinement. Numerators and denominators are written from the highest power down; the
// denominators' constant term 1.0 is the last entry.
constexpr std::array<double, 6> kCentralNumerator = {-39.69683028665376, 220.9460984245205,
                                                     -275.9285104469687, 138.357751867269,
                                                     -30.66479806614716, 2.506628277459239};
constexpr std::array<double, 6> kCentralDenominator = {-54.47609879822406, 161.5858368580409,
                                                       -155.6989798598866, 66.80131188771972,
                                                       -13.28068155288572, 1.0};
// The tail polynomials are evaluated at q = sqrt(-2 log p), not at p.
constexpr std::array<double, 6> kTailNumerator = {-0.007784894002430293, -0.3223964580411365,
                                                  -2.400758277161838,    -2.549732539343734,
                                                  4.374664141464968,     2.938163982698783};
constexpr std::array<double, 5> kTailDenominator = {0.007784695709041462, 0.3224671290700398,
                                                    2.445134137142996, 3.754408661907416, 1.0};

// Any p below this value uses the tail formula; any p from here up to 0.5 uses the central one.
constexpr double kTailBreakpoint = 0.02425;
constexpr double kPi = 3.141592653589793;

// One Halley step on Phi(x) - p.
PyResult halley_step(const PyValue& x, const PyValue& p) {
  TN_TRY(const PyValue cdf, normal_cdf(x));
  TN_TRY(const PyValue e, value_sub(cdf, p));
  TN_TRY(const PyValue two_pi, value_mul(float_value(2.0), float_value(kPi)));
  TN_TRY(const PyValue root_two_pi, math_call("sqrt", two_pi));
  TN_TRY(const PyValue scaled, value_mul(e, root_two_pi));
  TN_TRY(const PyValue x2, value_mul(x, x));
  TN_TRY(const PyValue half_x2, value_truediv(x2, float_value(2.0)));
  TN_TRY(const PyValue density_inverse, math_call("exp", half_x2));
  // u = (Phi(x) - p) / phi(x), because the density is phi(x) = exp(-x^2 / 2) / sqrt(2 pi). exp(x^2
  // / 2) overflows once |x| is large, which happens only for extreme p.
  TN_TRY(const PyValue u, value_mul(scaled, density_inverse));
  TN_TRY(const PyValue xu, value_mul(x, u));
  TN_TRY(const PyValue half_xu, value_truediv(xu, float_value(2.0)));
  TN_TRY(const PyValue denominator, value_add(float_value(1.0), half_xu));
  // Halley's correction u / (1 + x u / 2) follows from phi'(x) = -x phi(x): the curvature is taken
  // into account, not only the slope.
  TN_TRY(const PyValue correction, value_truediv(u, denominator));
  return value_sub(x, correction);
}

}  // namespace

PyValue sqrt2_constant() {
  // The literal is stored per thread, and each call wraps it in a new float value.
  thread_local const double sqrt2 = 1.4142135623730951;
  return float_value(sqrt2);
}

PyResult normal_cdf(const PyValue& x) {
  TN_TRY(const PyValue minus_x, value_neg(x));
  // Phi(x) is written as erfc of -x / sqrt(2). For very negative x the erfc argument is large and
  // positive, so the small lower tail keeps its relative precision instead of coming out as 1
  // minus something close to 1.
  TN_TRY(const PyValue y, value_truediv(minus_x, sqrt2_constant()));
  TN_TRY(const PyValue tail, math_call("erfc", y));
  return value_mul(float_value(0.5), tail);
}

PyResult normal_sf(const PyValue& x) {
  // The upper tail is taken from erfc directly, so large x gives a tiny tail rather than 1 -
  // Phi(x) rounding to 0.
  TN_TRY(const PyValue y, value_truediv(x, sqrt2_constant()));
  TN_TRY(const PyValue tail, math_call("erfc", y));
  return value_mul(float_value(0.5), tail);
}

PyResult normal_quantile(const PyValue& p) {
  TN_CHECK(require_open_unit_probability(p));
  // Only p strictly above 0.5 is reflected. p = 0.5 stays in the central branch, where q = 0 gives
  // x = 0 and every Halley correction is 0.
  TN_TRY(const bool upper_half, value_lt(float_value(0.5), p));
  if (upper_half) {
    // One level only: 1.0 - p lies below 0.5.
    TN_TRY(const PyValue q, value_sub(float_value(1.0), p));
    TN_TRY(const PyValue z, normal_quantile(q));
    return value_neg(z);
  }
  PyValue x;
  TN_TRY(const bool in_tail, value_lt(p, float_value(kTailBreakpoint)));
  if (in_tail) {
    // For example, p = 0.01 gives log p of about -4.605 and q of about 3.035.
    TN_TRY(const PyValue log_p, math_call("log", p));
    TN_TRY(const PyValue minus_two_log_p, value_mul(float_value(-2.0), log_p));
    TN_TRY(const PyValue q, math_call("sqrt", minus_two_log_p));
    TN_TRY(const PyValue numerator, horner(kTailNumerator, q));
    TN_TRY(const PyValue denominator, horner(kTailDenominator, q));
    TN_TRY(x, value_truediv(numerator, denominator));
  } else {
    TN_TRY(const PyValue q, value_sub(p, float_value(0.5)));
    TN_TRY(const PyValue r, value_mul(q, q));
    TN_TRY(const PyValue numerator, horner(kCentralNumerator, r));
    TN_TRY(const PyValue scaled, value_mul(numerator, q));
    TN_TRY(const PyValue denominator, horner(kCentralDenominator, r));
    TN_TRY(x, value_truediv(scaled, denominator));
  }
  // Always three refinement steps, whatever the starting error.
  for (int step = 0; step < 3; ++step) {
    TN_TRY(x, halley_step(x, p));
  }
  return x;
}

PyResult z_critical_for_confidence(const PyValue& confidence) {
  TN_TRY(const PyValue c, check_confidence(confidence));
  TN_TRY(const PyValue alpha, value_sub(float_value(1.0), c));
  TN_TRY(const PyValue half_alpha, value_truediv(alpha, float_value(2.0)));
  // For example, a confidence of 0.95 gives alpha = 0.05 and p = 0.975. That p is reflected to
  // 0.025, which is at or above the breakpoint and so takes the central branch; negating that
  // quantile gives about 1.96.
  TN_TRY(const PyValue p, value_sub(float_value(1.0), half_alpha));
  return normal_quantile(p);
}

PyValue normal_cdf_closure() {
  return make_callable([](const PyValue& x) { return normal_cdf(x); });
}

PyValue normal_sf_closure() {
  return make_callable([](const PyValue& x) { return normal_sf(x); });
}

PyValue normal_quantile_closure() {
  return make_callable([](const PyValue& p) { return normal_quantile(p); });
}

}  // namespace tn::stats
