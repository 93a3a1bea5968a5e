// Two-sided confidence intervals: for a mean (z and t), the difference of two means, a variance,
// and a proportion (Wald and Wilson).
//
// Finite inputs can still leave the range of floats (a huge sigma times z, the variance of huge
// data, a sample size whose square has no float): such results are refused with the descriptive
// family's message instead of being shown without values or as an engine defect.
#include <utility>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "numeric/normal_distribution.h"
#include "numeric/t_distribution.h"
#include "numeric/t_intervals.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/distributions.h"
#include "procedures/distributions_common.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using descriptive::output_dict;
using distributions::unpack;

namespace {

// The limits center - h and center + h clipped to [0, 1] as max(0.0, center - h) and
// min(1.0, center + h), the bound first so that a tie gives the bound.
Result<std::pair<PyValue, PyValue>> clipped_limits(const PyValue& center, const PyValue& h) {
  TN_TRY(PyValue below, value_sub(center, h));
  const PyValue lower_pair[] = {float_value(0.0), std::move(below)};
  TN_TRY(PyValue lower, builtin_min_max(lower_pair, true));
  TN_TRY(PyValue above, value_add(center, h));
  const PyValue upper_pair[] = {float_value(1.0), std::move(above)};
  TN_TRY(PyValue upper, builtin_min_max(upper_pair, false));
  return std::pair{std::move(lower), std::move(upper)};
}

// p (1 - p) / n, the variance of a sample proportion p of n trials.
PyResult proportion_variance(const PyValue& p, const PyValue& n) {
  TN_TRY(const PyValue q, value_sub(int_value(1), p));
  TN_TRY(const PyValue pq, value_mul(p, q));
  return value_truediv(pq, n);
}

PyResult ci_mean_known_sigma_core(const PyValue& xbar, const PyValue& sigma, const PyValue& n,
                                  const PyValue& confidence) {
  TN_TRY(const PyValue s, require_positive(sigma, "sigma"));
  TN_TRY(const PyValue size, require_whole_number(n, "n", 1));
  TN_TRY(const PyValue z, z_critical_for_confidence(confidence));
  TN_TRY(const PyValue spread, value_mul(z, s));
  TN_TRY(const PyValue root_n, math_call("sqrt", size));
  TN_TRY(PyValue margin, value_truediv(spread, root_n));
  TN_TRY(PyValue lower, value_sub(xbar, margin));
  TN_TRY(PyValue upper, value_add(xbar, margin));
  TN_TRY(PyValue critical, z_critical_for_confidence(confidence));
  return output_dict({{"lower", std::move(lower)},
                      {"upper", std::move(upper)},
                      {"margin_of_error", std::move(margin)},
                      {"critical_value", std::move(critical)}});
}

PyResult ci_mean_t_core(const PyValue& x, const PyValue& confidence) {
  TN_TRY(const PyValue xs, descriptive::sample_of(x, 2));
  TN_TRY(const PyValue m, mean_of(xs));
  TN_TRY(const PyValue s, stdev_of(xs, 1));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(PyValue result, t_interval(m, s, n, confidence));
  // "mean" goes last, after "df".
  TN_TRY(PyValue mean_again, mean_of(xs));
  TN_CHECK(value_setitem(result, str_value("mean"), std::move(mean_again)));
  return result;
}

PyResult ci_two_means_core(const PyValue& x, const PyValue& y, const PyValue& confidence,
                           const PyValue& variance) {
  PyResult difference_se_df = two_sample_t(x, y, variance);
  // Welch's degrees of freedom divide by a^2 / (n1 - 1) + b^2 / (n2 - 1), which underflows to
  // 0.0 for data whose variances lie below about 1e-160, though their standard error does not.
  if (!difference_se_df && difference_se_df.error().kind == ErrorKind::ZeroDivision)
    return value_error(
        cannot_compute(several("the sample variances"), "too small", "the degrees of freedom"));
  TN_TRY(const PyValue bundle, std::move(difference_se_df));
  TN_TRY(const std::vector<PyValue> parts, unpack(bundle, 3));
  const PyValue& difference = parts[0];
  const PyValue& se = parts[1];
  const PyValue& df = parts[2];
  TN_TRY(const PyValue t, t_critical_for_confidence(confidence, df));
  TN_TRY(const PyValue reach_below, value_mul(t, se));
  TN_TRY(PyValue lower, value_sub(difference, reach_below));
  TN_TRY(const PyValue reach_above, value_mul(t, se));
  TN_TRY(PyValue upper, value_add(difference, reach_above));
  return output_dict({{"difference", difference},
                      {"lower", std::move(lower)},
                      {"upper", std::move(upper)},
                      {"df", df},
                      {"standard_error", se}});
}

// ((n - 1) s^2) / the chi-square quantile of p with n - 1 degrees of freedom.
PyResult variance_limit(const PyValue& n, const PyValue& s2, const PyValue& p) {
  TN_TRY(const PyValue df, value_sub(n, int_value(1)));
  TN_TRY(const PyValue ss, value_mul(df, s2));
  TN_TRY(const PyValue df_again, value_sub(n, int_value(1)));
  TN_TRY(const PyValue quantile, chi2_quantile(p, df_again));
  return value_truediv(ss, quantile);
}

PyResult ci_variance_core(const PyValue& x, const PyValue& confidence) {
  TN_TRY(const PyValue xs, descriptive::sample_of(x, 2));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(PyValue s2, variance_of(xs, 1));
  TN_TRY(const PyValue c, check_confidence(confidence));
  TN_TRY(const PyValue alpha, value_sub(float_value(1.0), c));
  // The lower limit divides by the upper quantile, the upper limit by the lower one.
  TN_TRY(const PyValue half_alpha, value_truediv(alpha, int_value(2)));
  TN_TRY(const PyValue upper_p, value_sub(int_value(1), half_alpha));
  TN_TRY(PyValue lower, variance_limit(n, s2, upper_p));
  TN_TRY(const PyValue half_alpha_again, value_truediv(alpha, int_value(2)));
  TN_TRY(PyValue upper, variance_limit(n, s2, half_alpha_again));
  TN_TRY(PyValue sd_lower, math_call("sqrt", lower));
  TN_TRY(PyValue sd_upper, math_call("sqrt", upper));
  return output_dict({{"variance", std::move(s2)},
                      {"lower", std::move(lower)},
                      {"upper", std::move(upper)},
                      {"sd_lower", std::move(sd_lower)},
                      {"sd_upper", std::move(sd_upper)}});
}

PyResult ci_proportion_core(const PyValue& x_in, const PyValue& n_in, const PyValue& confidence) {
  TN_TRY(const auto counts, check_successes(x_in, n_in));
  const auto& [x, n] = counts;
  if (values_equal(x, int_value(0)) || values_equal(x, n))
    return value_error("the Wald interval needs 0 < x < n; use the Wilson interval");
  TN_TRY(PyValue p, value_truediv(x, n));
  TN_TRY(const PyValue z, z_critical_for_confidence(confidence));
  TN_TRY(const PyValue w, proportion_variance(p, n));
  TN_TRY(const PyValue s, math_call("sqrt", w));
  TN_TRY(PyValue margin, value_mul(z, s));
  TN_TRY(auto limits, clipped_limits(p, margin));
  return output_dict({{"proportion", std::move(p)},
                      {"lower", std::move(limits.first)},
                      {"upper", std::move(limits.second)},
                      {"margin_of_error", std::move(margin)}});
}

PyResult wilson_interval_core(const PyValue& x_in, const PyValue& n_in, const PyValue& confidence) {
  TN_TRY(const auto counts, check_successes(x_in, n_in));
  const auto& [x, n] = counts;
  TN_TRY(const PyValue z, z_critical_for_confidence(confidence));
  TN_TRY(PyValue p, value_truediv(x, n));
  // z * z is formed afresh at each of its three uses.
  TN_TRY(const PyValue z2_a, value_mul(z, z));
  TN_TRY(const PyValue a, value_truediv(z2_a, n));
  TN_TRY(const PyValue den, value_add(int_value(1), a));
  TN_TRY(const PyValue z2_b, value_mul(z, z));
  TN_TRY(const PyValue two_n, value_mul(int_value(2), n));
  TN_TRY(const PyValue b, value_truediv(z2_b, two_n));
  TN_TRY(const PyValue shifted, value_add(p, b));
  TN_TRY(PyValue center, value_truediv(shifted, den));
  TN_TRY(const PyValue v, proportion_variance(p, n));
  TN_TRY(const PyValue z2_c, value_mul(z, z));
  TN_TRY(const PyValue four_n, value_mul(int_value(4), n));
  TN_TRY(const PyValue four_n2, value_mul(four_n, n));
  TN_TRY(const PyValue c, value_truediv(z2_c, four_n2));
  TN_TRY(const PyValue under_root, value_add(v, c));
  TN_TRY(const PyValue root, math_call("sqrt", under_root));
  TN_TRY(const PyValue z_root, value_mul(z, root));
  TN_TRY(const PyValue h, value_truediv(z_root, den));
  TN_TRY(auto limits, clipped_limits(center, h));
  return output_dict({{"proportion", std::move(p)},
                      {"lower", std::move(limits.first)},
                      {"upper", std::move(limits.second)},
                      {"center", std::move(center)}});
}

}  // namespace

PyResult ci_mean_known_sigma(PyValue xbar, PyValue sigma, PyValue n, PyValue confidence) {
  return within_float_range(ci_mean_known_sigma_core(xbar, sigma, n, confidence));
}

PyResult ci_mean_t(PyValue x, PyValue confidence) {
  return within_float_range(ci_mean_t_core(x, confidence));
}

PyResult ci_mean_t_summary(PyValue xbar, PyValue s, PyValue n, PyValue confidence) {
  return within_float_range([&]() -> PyResult {
    TN_TRY(const PyValue sd, require_positive(s, "s"));
    TN_TRY(const PyValue size, require_whole_number(n, "n", 2));
    return t_interval(xbar, sd, size, confidence);
  }());
}

PyResult ci_two_means(PyValue x, PyValue y, PyValue confidence, PyValue variance) {
  return within_float_range(ci_two_means_core(x, y, confidence, variance));
}

PyResult ci_variance(PyValue x, PyValue confidence) {
  return within_float_range(ci_variance_core(x, confidence));
}

PyResult ci_proportion(PyValue x, PyValue n, PyValue confidence) {
  return within_float_range(ci_proportion_core(x, n, confidence));
}

PyResult wilson_interval(PyValue x, PyValue n, PyValue confidence) {
  return within_float_range(wilson_interval_core(x, n, confidence));
}

}  // namespace tn::stats
