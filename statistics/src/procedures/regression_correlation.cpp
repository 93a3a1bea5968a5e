// Association of paired data: the Pearson coefficient with its t test, the covariances, the test
// of a stated r and the Fisher interval, and the rank correlations of Spearman and Kendall.
#include <optional>
#include <utility>

#include "callables.h"
#include "numeric/least_squares.h"
#include "numeric/normal_distribution.h"
#include "numeric/p_values.h"
#include "numeric/ranks.h"
#include "numeric/t_distribution.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/regression.h"
#include "procedures/regression_common.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using descriptive::list_comprehension;
using descriptive::output_dict;
using descriptive::zip_comprehension;

namespace {

// The r_squared output is the square of the r returned here, not a second fit, and n is the length
// of the x list after the paired conversion.
PyResult pearson_correlation_core(PyValue x_in, PyValue y_in) {
  TN_TRY(const auto xy, to_paired_float_lists(std::move(x_in), std::move(y_in), 3));
  TN_TRY(PyValue r, pearson_r(xy.first, xy.second));
  TN_TRY(PyValue n, builtin_len(xy.first));
  TN_TRY(PyValue r_squared, value_mul(r, r));
  // The header of correlation_p_value gives 0.0 when |r| is not below 1, so a perfect fit yields a
  // p-value with no t formed.
  TN_TRY(PyValue p, regression::correlation_p_value(r, n));
  return output_dict({{"r", std::move(r)},
                      {"r_squared", std::move(r_squared)},
                      {"p_value", std::move(p)},
                      {"n", std::move(n)}});
}

// The sum of cross deviations s is divided twice, by n - 1 and by n. For example, x = [1, 2, 3]
// and y = [2, 4, 6] have means 2 and 4 and s = 2 + 0 + 2 = 4, which gives a sample covariance of
// 2.0 and a population covariance of 4/3.
PyResult covariance_core(PyValue x_in, PyValue y_in) {
  TN_TRY(const auto xy, to_paired_float_lists(std::move(x_in), std::move(y_in), 2));
  const auto& [x, y] = xy;
  TN_TRY(const PyValue mean_x, mean_of(x));
  TN_TRY(const PyValue mean_y, mean_of(y));
  TN_TRY(const PyValue s, sum_cross_deviations(x, y, mean_x, mean_y));
  TN_TRY(const PyValue n, builtin_len(x));
  TN_TRY(const PyValue n_less_one, value_sub(n, int_value(1)));
  TN_TRY(PyValue sample, value_truediv(s, n_less_one));
  TN_TRY(PyValue population, value_truediv(s, n));
  return output_dict(
      {{"sample_covariance", std::move(sample)}, {"population_covariance", std::move(population)}});
}

PyResult correlation_t_test_core(const PyValue& r, const PyValue& n_in,
                                 const PyValue& alternative) {
  // The alternative is judged before n and r, so a bad alternative is the error reported even when
  // n or r is also wrong.
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const PyValue n, require_whole_number(n_in, "n", 3));
  // -1 < r < 1, which a NaN fails as well.
  TN_TRY(bool inside, value_lt(int_value(-1), r));
  if (inside) {
    // The upper bound is compared only after the lower bound holds, so inside stays true only when
    // both comparisons pass.
    TN_TRY(inside, value_lt(r, int_value(1)));
  }
  if (!inside) return value_error("r must be strictly between -1 and 1");
  TN_TRY(PyValue t, regression::correlation_t(r, n));
  // The t statistic is turned into a p-value by the stated alternative, with survival and
  // distribution closures built from n. The df output is n - 2, formed after the p-value.
  TN_TRY(PyValue p, p_value_by_alternative(t, alternative, correlation_t_sf_closure(n),
                                           correlation_t_cdf_closure(n)));
  TN_TRY(PyValue df, value_sub(n, int_value(2)));
  return output_dict({{"t", std::move(t)}, {"df", std::move(df)}, {"p_value", std::move(p)}});
}

PyResult correlation_confidence_interval_core(PyValue x_in, PyValue y_in,
                                              const PyValue& confidence) {
  // The Fisher interval takes atanh(r), moves it by zc / sqrt(n - 3) each way, and maps back with
  // tanh. For example, r = 0.5 with n = 28 and a zc of 1.96 gives z = 0.5493 and se = 0.2, hence
  // about 0.156 to 0.736.
  TN_TRY(const auto xy, to_paired_float_lists(std::move(x_in), std::move(y_in), 4));
  TN_TRY(PyValue r, pearson_r(xy.first, xy.second));
  TN_TRY(const PyValue size, builtin_abs(r));
  TN_TRY(const bool degenerate, value_le(int_value(1), size));
  // A |r| of 1 or more is refused here, before atanh would be taken at or beyond plus or minus 1.
  if (degenerate) return value_error("|r| = 1: the Fisher interval is degenerate");
  TN_TRY(const PyValue z, math_call("atanh", r));
  TN_TRY(const PyValue n, builtin_len(xy.first));
  TN_TRY(const PyValue n_less_three, value_sub(n, int_value(3)));
  TN_TRY(const PyValue root, math_call("sqrt", n_less_three));
  TN_TRY(const PyValue se, value_truediv(int_value(1), root));
  // The confidence is judged only once the data have passed.
  TN_TRY(const PyValue zc, z_critical_for_confidence(confidence));
  TN_TRY(const PyValue margin_below, value_mul(zc, se));
  TN_TRY(const PyValue z_lower, value_sub(z, margin_below));
  TN_TRY(PyValue lower, math_call("tanh", z_lower));
  TN_TRY(const PyValue margin_above, value_mul(zc, se));
  TN_TRY(const PyValue z_upper, value_add(z, margin_above));
  TN_TRY(PyValue upper, math_call("tanh", z_upper));
  return output_dict(
      {{"r", std::move(r)}, {"lower", std::move(lower)}, {"upper", std::move(upper)}});
}

// pearson_r(average_ranks(x), average_ranks(y)), from the rankings of floats where it can.
PyResult spearman_rho(const PyValue& x, const PyValue& y) {
  // The y ranking is tried only when x could be ranked as floats, and rank_correlation may still
  // decline. In either case both lists are ranked again by average_ranks, and the Pearson
  // coefficient of those ranks is returned.
  const std::optional<FloatRanking> rx = rank_float_lists({&x, 1});
  const std::optional<FloatRanking> ry = rx ? rank_float_lists({&y, 1}) : std::nullopt;
  if (ry)
    if (std::optional<PyResult> rho = rank_correlation(*rx, *ry)) return std::move(*rho);
  TN_TRY(const PyValue ranks_x, average_ranks(x));
  TN_TRY(const PyValue ranks_y, average_ranks(y));
  return pearson_r(ranks_x, ranks_y);
}

PyResult spearman_correlation_core(PyValue x_in, PyValue y_in) {
  TN_TRY(const auto xy, to_paired_float_lists(std::move(x_in), std::move(y_in), 3));
  TN_TRY(PyValue rho, spearman_rho(xy.first, xy.second));
  TN_TRY(PyValue n, builtin_len(xy.first));
  TN_TRY(PyValue p, regression::correlation_p_value(rho, n));
  return output_dict({{"rho", std::move(rho)}, {"p_value", std::move(p)}, {"n", std::move(n)}});
}

// sum(f(t) for t in sizes) of the tie group sizes.
template <class F>
PyResult sum_over_ties(const PyValue& sizes, F f) {
  // Each tie group size goes through f, and the builtin sum adds the terms, so an empty list of
  // sizes yields sum's value for an empty list.
  TN_TRY(const PyValue terms, list_comprehension(sizes, f));
  return builtin_sum(terms);
}

// t (t - 1) / 2: the pairs within a tie group of size t, a float.
PyResult tied_pairs(const PyValue& t) {
  TN_TRY(const PyValue t_less_one, value_sub(t, int_value(1)));
  TN_TRY(const PyValue product, value_mul(t, t_less_one));
  // True division makes the result a float: a group of 3 gives 3.0 pairs, and a group of 1 gives
  // 0.0.
  return value_truediv(product, int_value(2));
}

// t (t - 1) (2 t + 5): a tie group's share of the variance of S under no association.
PyResult tie_variance_term(const PyValue& t) {
  TN_TRY(const PyValue t_less_one, value_sub(t, int_value(1)));
  TN_TRY(const PyValue product, value_mul(t, t_less_one));
  TN_TRY(const PyValue twice, value_mul(int_value(2), t));
  TN_TRY(const PyValue factor, value_add(twice, int_value(5)));
  // A group of 2 gives 2 * 1 * 9 = 18, and a group of 1 gives 0, so untied values add nothing.
  return value_mul(product, factor);
}

// t (t - 1) (t - 2).
PyResult tie_triples_term(const PyValue& t) {
  TN_TRY(const PyValue t_less_one, value_sub(t, int_value(1)));
  TN_TRY(const PyValue product, value_mul(t, t_less_one));
  TN_TRY(const PyValue t_less_two, value_sub(t, int_value(2)));
  // This is zero for groups of 1 or 2, so only groups of three or more reach the third term of the
  // variance.
  return value_mul(product, t_less_two);
}

// The variance of S = C - D under independence with ties in both variables:
// (m (2n + 5) - vx - vy) / 18 + (2 n1) n2 / m + wx wy / ((9 m) (n - 2)), m = n (n - 1.0).
PyResult kendall_variance(const PyValue& n, const PyValue& ties_x, const PyValue& ties_y,
                          const PyValue& n1, const PyValue& n2) {
  // Subtracting the float 1.0 makes m a float, and every later quotient uses it. With n = 4 and no
  // ties, m = 12.0, base = 156.0, and the variance is 156 / 18, about 8.667.
  TN_TRY(const PyValue n_less_one, value_sub(n, float_value(1.0)));
  TN_TRY(const PyValue m, value_mul(n, n_less_one));
  TN_TRY(const PyValue twice_n, value_mul(int_value(2), n));
  TN_TRY(const PyValue factor, value_add(twice_n, int_value(5)));
  TN_TRY(const PyValue base, value_mul(m, factor));
  TN_TRY(const PyValue vx, sum_over_ties(ties_x, tie_variance_term));
  TN_TRY(const PyValue vy, sum_over_ties(ties_y, tie_variance_term));
  TN_TRY(const PyValue wx, sum_over_ties(ties_x, tie_triples_term));
  TN_TRY(const PyValue wy, sum_over_ties(ties_y, tie_triples_term));

  TN_TRY(const PyValue less_vx, value_sub(base, vx));
  TN_TRY(const PyValue less_vy, value_sub(less_vx, vy));
  TN_TRY(const PyValue first, value_truediv(less_vy, int_value(18)));
  TN_TRY(const PyValue twice_n1, value_mul(int_value(2), n1));
  TN_TRY(const PyValue pairs_product, value_mul(twice_n1, n2));
  TN_TRY(const PyValue second, value_truediv(pairs_product, m));
  TN_TRY(const PyValue var, value_add(first, second));

  TN_TRY(const PyValue triples_product, value_mul(wx, wy));
  TN_TRY(const PyValue nine_m, value_mul(int_value(9), m));
  TN_TRY(const PyValue n_less_two, value_sub(n, int_value(2)));
  TN_TRY(const PyValue divisor, value_mul(nine_m, n_less_two));
  // The third term's divisor 9 m (n - 2) is formed from left to right, like the rest, with the
  // product wx wy as dividend.
  TN_TRY(const PyValue third, value_truediv(triples_product, divisor));
  return value_add(var, third);
}

PyResult kendall_tau_core(PyValue x_in, PyValue y_in) {
  TN_TRY(const auto xy, to_paired_float_lists(std::move(x_in), std::move(y_in), 3));
  const auto& [x, y] = xy;
  TN_TRY(const PyValue n, builtin_len(x));
  // The tie groups are read from the same rankings that produced the counts, so the tie
  // corrections and the concordance counts agree on which values are equal.
  TN_TRY(const KendallPairs counts, kendall_pair_counts(x, y));
  PyValue concordant = int_value(counts.concordant);
  PyValue discordant = int_value(counts.discordant);

  // tie_group_sizes(x) and (y), from the rankings the counts were made with.
  TN_TRY(const PyValue ties_x, tie_group_sizes_of(counts.x));
  TN_TRY(const PyValue ties_y, tie_group_sizes_of(counts.y));
  TN_TRY(const PyValue n_less_one, value_sub(n, int_value(1)));
  TN_TRY(const PyValue all_pairs, value_mul(n, n_less_one));
  TN_TRY(const PyValue n0, value_truediv(all_pairs, int_value(2)));
  TN_TRY(const PyValue n1, sum_over_ties(ties_x, tied_pairs));
  TN_TRY(const PyValue n2, sum_over_ties(ties_y, tied_pairs));
  // n0 equals n1 only when every pair is tied in x, which would make a factor of the tau
  // denominator zero. Both sides hold whole numbers as floats, so the equality test is exact.
  if (values_equal(n0, n1) || values_equal(n0, n2))
    return value_error("a variable is constant: Kendall's tau is undefined");

  TN_TRY(const PyValue s, value_sub(concordant, discordant));
  TN_TRY(const PyValue untied_x, value_sub(n0, n1));
  TN_TRY(const PyValue untied_y, value_sub(n0, n2));
  TN_TRY(const PyValue untied_product, value_mul(untied_x, untied_y));
  TN_TRY(const PyValue tau_root, math_call("sqrt", untied_product));
  // Tau-b is S / sqrt((n0 - n1)(n0 - n2)). For example, x = [1, 2, 3] with y = [1, 3, 2] has 2
  // concordant and 1 discordant pair, so S = 1, n0 = 3.0, and tau = 1/3.
  TN_TRY(PyValue tau, value_truediv(s, tau_root));

  TN_TRY(const PyValue var, kendall_variance(n, ties_x, ties_y, n1, n2));
  TN_TRY(const PyValue sd, math_call("sqrt", var));
  // The z statistic uses S over the tie-corrected standard deviation, with no continuity
  // correction. In the three-pair example, the variance is 66 / 18, z is about 0.522, and the
  // p-value is about 0.60.
  TN_TRY(const PyValue z, value_truediv(s, sd));
  TN_TRY(const PyValue size, builtin_abs(z));
  TN_TRY(const PyValue tail, normal_sf(size));
  TN_TRY(const PyValue doubled, value_mul(int_value(2), tail));
  const PyValue candidates[] = {float_value(1.0), doubled};
  // The doubled tail is capped at 1.0 by taking the smaller of the two candidates.
  TN_TRY(PyValue p, builtin_min_max(candidates, /*is_max=*/false));
  return output_dict({{"tau", std::move(tau)},
                      {"p_value", std::move(p)},
                      {"concordant", std::move(concordant)},
                      {"discordant", std::move(discordant)}});
}

}  // namespace

PyResult pearson_correlation(PyValue x, PyValue y) {
  // The core runs to its end first. Its result, error or dict, then goes to within_float_range
  // together with the refusal text for values too large or too small, and whatever that returns is
  // the answer.
  return within_float_range(pearson_correlation_core(std::move(x), std::move(y)),
                            refusal_text(Refusal::ValuesTooLargeOrSmall));
}

PyResult covariance(PyValue x, PyValue y) {
  return within_float_range(covariance_core(std::move(x), std::move(y)),
                            refusal_text(Refusal::ValuesTooLargeOrSmall));
}

PyResult correlation_t_test(PyValue r, PyValue n, PyValue alternative) {
  // Unlike the other wrappers, this one passes r, n and the alternative on by reference to the
  // core rather than moving them.
  return within_float_range(correlation_t_test_core(r, n, alternative),
                            refusal_text(Refusal::ValuesTooLargeOrSmall));
}

PyResult correlation_confidence_interval(PyValue x, PyValue y, PyValue confidence) {
  return within_float_range(
      correlation_confidence_interval_core(std::move(x), std::move(y), confidence),
      refusal_text(Refusal::ValuesTooLargeOrSmall));
}

PyResult spearman_correlation(PyValue x, PyValue y) {
  return within_float_range(spearman_correlation_core(std::move(x), std::move(y)),
                            refusal_text(Refusal::ValuesTooLargeOrSmall));
}

PyResult kendall_tau(PyValue x, PyValue y) {
  return within_float_range(kendall_tau_core(std::move(x), std::move(y)),
                            refusal_text(Refusal::ValuesTooLargeOrSmall));
}

}  // namespace tn::stats
