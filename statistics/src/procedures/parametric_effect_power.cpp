// Effect size, power and sample sizes: Cohen's d with Hedges' g, the power of one- and
// two-sample z tests, and the sizes for estimating a mean or a proportion within a margin and
// for comparing two means at a wanted power.
#include <utility>

#include "numeric/normal_distribution.h"
#include "numeric/power.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/parametric_common.h"
#include "procedures/parametric_tests.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace parametric;

namespace {

// (n - 1) * variance_of(xs, 1): a sample's share of the pooled sum of squares.
PyResult weighted_variance(const PyValue& n, const PyValue& xs) {
  TN_TRY(const PyValue df, value_sub(n, int_value(1)));
  TN_TRY(const PyValue v, variance_of(xs, 1));
  return value_mul(df, v);
}

PyResult cohens_d_core(const PyValue& x_in, const PyValue& y_in) {
  TN_TRY(const PyValue x, to_float_list(x_in, "x"));
  TN_TRY(const PyValue y, to_float_list(y_in, "y"));
  TN_CHECK(require_min_count(x, 2, "the first sample"));
  TN_CHECK(require_min_count(y, 2, "the second sample"));
  TN_TRY(const PyValue nx, builtin_len(x));
  TN_TRY(const PyValue ny, builtin_len(y));
  TN_TRY(const PyValue ss_x, weighted_variance(nx, x));
  TN_TRY(const PyValue ss_y, weighted_variance(ny, y));
  TN_TRY(const PyValue ss, value_add(ss_x, ss_y));
  TN_TRY(const PyValue n_total, value_add(nx, ny));
  TN_TRY(const PyValue df, value_sub(n_total, int_value(2)));
  TN_TRY(const PyValue pooled_variance, value_truediv(ss, df));
  TN_TRY(PyValue pooled_sd, math_call("sqrt", pooled_variance));
  // Exactly zero: one constant sample is accepted.
  if (is_zero(pooled_sd)) return value_error("both samples have zero variance");
  TN_TRY(const PyValue mean_x, mean_of(x));
  TN_TRY(const PyValue mean_y, mean_of(y));
  TN_TRY(const PyValue difference, value_sub(mean_x, mean_y));
  TN_TRY(PyValue d, value_truediv(difference, pooled_sd));
  // Hedges' factor 1 - 3 / (4 (nx + ny) - 9), in exact ints up to the division.
  TN_TRY(const PyValue n_again, value_add(nx, ny));
  TN_TRY(const PyValue four_n, value_mul(int_value(4), n_again));
  TN_TRY(const PyValue denominator, value_sub(four_n, int_value(9)));
  TN_TRY(const PyValue shrink, value_truediv(int_value(3), denominator));
  TN_TRY(const PyValue factor, value_sub(int_value(1), shrink));
  TN_TRY(PyValue hedges_g, value_mul(d, factor));
  return output_dict({{"d", std::move(d)},
                      {"hedges_g", std::move(hedges_g)},
                      {"pooled_sd", std::move(pooled_sd)}});
}

// Both power cores; `per_group` halves n into the effective size of a two-sample test.
PyResult z_power_core(const PyValue& d, const PyValue& n_in, const PyValue& alpha_in,
                      const PyValue& alternative, bool per_group) {
  TN_TRY(const PyValue alpha, check_effect_size(d, alpha_in, alternative));
  TN_TRY(PyValue n, require_positive(n_in, "n"));
  if (per_group) {
    TN_TRY(n, value_truediv(n, float_value(2.0)));
  }
  TN_TRY(PyValue power, z_power(d, n, alpha, alternative));
  return output_dict({{"power", std::move(power)}});
}

// ((z * sigma) / margin) ** 2.
PyResult mean_size(const PyValue& z, const PyValue& sigma, const PyValue& margin) {
  TN_TRY(const PyValue z_sigma, value_mul(z, sigma));
  TN_TRY(const PyValue ratio, value_truediv(z_sigma, margin));
  return value_pow(ratio, int_value(2));
}

PyResult sample_size_mean_core(const PyValue& sigma_in, const PyValue& margin_in,
                               const PyValue& confidence) {
  TN_TRY(const PyValue sigma, require_positive(sigma_in, "sigma"));
  TN_TRY(const PyValue margin, require_positive(margin_in, "the margin of error"));
  TN_TRY(const PyValue z, z_critical_for_confidence(confidence));
  TN_TRY(const PyValue q, mean_size(z, sigma, margin));
  TN_TRY(PyValue n, math_call("ceil", q));
  TN_TRY(PyValue n_exact, mean_size(z, sigma, margin));
  return output_dict({{"n", std::move(n)}, {"n_exact", std::move(n_exact)}});
}

// (((z * z) * p) * (1 - p)) / (margin * margin), given the nonzero margin * margin.
PyResult proportion_size(const PyValue& z, const PyValue& p, const PyValue& margin_squared) {
  TN_TRY(const PyValue z2, value_mul(z, z));
  TN_TRY(const PyValue z2p, value_mul(z2, p));
  TN_TRY(const PyValue q, value_sub(int_value(1), p));
  TN_TRY(const PyValue top, value_mul(z2p, q));
  return value_truediv(top, margin_squared);
}

PyResult sample_size_proportion_core(const PyValue& margin_in, const PyValue& confidence,
                                     const PyValue& p_in) {
  TN_TRY(const PyValue margin, require_positive(margin_in, "the margin of error"));
  TN_TRY(const PyValue p, require_probability(p_in, "p", true));
  TN_TRY(const bool too_wide, value_le(int_value(1), margin));
  if (too_wide) return value_error("the margin of error must be below 1");
  TN_TRY(const PyValue z, z_critical_for_confidence(confidence));
  TN_TRY(const PyValue margin_squared, value_mul(margin, margin));
  // Below about 1.5e-162 the square underflows: the size is beyond the float range anyway.
  if (is_zero(margin_squared)) return value_error(refusal_text(Refusal::SampleSizeTooLarge));
  TN_TRY(const PyValue q, proportion_size(z, p, margin_squared));
  TN_TRY(PyValue n, math_call("ceil", q));
  TN_TRY(const PyValue margin_squared_again, value_mul(margin, margin));
  TN_TRY(PyValue n_exact, proportion_size(z, p, margin_squared_again));
  return output_dict({{"n", std::move(n)}, {"n_exact", std::move(n_exact)}});
}

PyResult sample_size_two_means_core(const PyValue& d, const PyValue& alpha_in,
                                    const PyValue& power_in, const PyValue& alternative) {
  TN_TRY(const PyValue alpha, check_effect_size(d, alpha_in, alternative));
  TN_TRY(const PyValue power, require_probability(power_in, "power", true));
  TN_TRY(const bool too_weak, value_le(power, alpha));
  if (too_weak) return value_error("the power must exceed alpha");
  const PyValue shortfall = sample_size_power_closure(d, alpha, alternative, power);
  // The search's only failure of kind Other: the bracket doubled past the largest float with
  // the power still short of the target.
  TN_TRY(PyValue n_exact, refuse_error_kind(sample_size_search(shortfall), ErrorKind::Other,
                                            refusal_text(Refusal::SampleSizeTooLarge)));
  TN_TRY(PyValue n_per_group, math_call("ceil", n_exact));
  return output_dict({{"n_per_group", std::move(n_per_group)}, {"n_exact", std::move(n_exact)}});
}

}  // namespace

PyResult cohens_d(PyValue x, PyValue y) { return within_float_range(cohens_d_core(x, y)); }

PyResult power_one_sample_z(PyValue d, PyValue n, PyValue alpha, PyValue alternative) {
  return z_power_core(d, n, alpha, alternative, false);
}

PyResult power_two_sample_z(PyValue d, PyValue n, PyValue alpha, PyValue alternative) {
  return z_power_core(d, n, alpha, alternative, true);
}

PyResult sample_size_mean(PyValue sigma, PyValue margin, PyValue confidence) {
  // The size's square overflows, or the ceiling of an infinite size does.
  return within_float_range(sample_size_mean_core(sigma, margin, confidence),
                            refusal_text(Refusal::SampleSizeTooLarge));
}

PyResult sample_size_proportion(PyValue margin, PyValue confidence, PyValue p) {
  return within_float_range(sample_size_proportion_core(margin, confidence, p),
                            refusal_text(Refusal::SampleSizeTooLarge));
}

PyResult sample_size_two_means(PyValue d, PyValue alpha, PyValue power, PyValue alternative) {
  return sample_size_two_means_core(d, alpha, power, alternative);
}

}  // namespace tn::stats
