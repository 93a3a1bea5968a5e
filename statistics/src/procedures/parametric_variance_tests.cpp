// Tests of variances: one variance against sigma0 (chi-square), two variances by their ratio
// (F), and the equality of two to five variances by Bartlett's and Levene's tests, the latter
// as a one-way analysis of variance of the absolute deviations from each group's centre.
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "numeric/f_distribution.h"
#include "numeric/p_values.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/nonparametric.h"
#include "procedures/parametric_common.h"
#include "procedures/parametric_tests.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace parametric;

namespace {

// Computes the chi-square statistic (n - 1) s^2 / sigma0^2, with s^2 the sample variance on n - 1
// degrees of freedom. For example, n = 5, s^2 = 2 and sigma0 = 1 give 4 * 2 / 1 = 8 on 4 degrees
// of freedom. The p value comes from p_value_by_alternative, with both tail closures built from
// the sample size n.
PyResult chi_square_variance_test_core(const PyValue& x, const PyValue& sigma0_in,
                                       const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const PyValue xs, to_float_list(x, "data"));
  // At least two values are required, so that the variance with divisor n - 1 and the degrees of
  // freedom are both defined.
  TN_CHECK(require_min_count(xs, 2, "the sample"));
  TN_TRY(const PyValue sigma0, require_positive(sigma0_in, "sigma0"));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const PyValue df, value_sub(n, int_value(1)));
  TN_TRY(const PyValue s2, variance_of(xs, 1));
  TN_TRY(const PyValue scaled, value_mul(df, s2));
  // A positive sigma0 can still square to 0.0 when it is tiny, so the square is checked before it
  // becomes a divisor.
  TN_TRY(const PyValue sigma0_squared, value_pow(sigma0, int_value(2)));
  if (is_zero(sigma0_squared))
    return value_error(cannot_compute("sigma0", "too small", "this test"));
  TN_TRY(PyValue chi_square, value_truediv(scaled, sigma0_squared));
  TN_TRY(PyValue p, p_value_by_alternative(chi_square, alternative, variance_test_sf_closure(n),
                                           variance_test_cdf_closure(n)));
  TN_TRY(PyValue df_again, value_sub(n, int_value(1)));
  TN_TRY(PyValue sample_variance, variance_of(xs, 1));
  return output_dict({{"chi_square", std::move(chi_square)},
                      {"df", std::move(df_again)},
                      {"p_value", std::move(p)},
                      {"sample_variance", std::move(sample_variance)}});
}

// Computes F = s_x^2 / s_y^2 on nx - 1 and ny - 1 degrees of freedom, each variance taken with
// divisor n - 1. For example, vx = 4, vy = 2, nx = 10 and ny = 8 give F = 2 on 9 and 7 degrees of
// freedom.
PyResult f_test_variances_core(const PyValue& x_in, const PyValue& y_in,
                               const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const PyValue x, to_float_list(x_in, "x"));
  TN_TRY(const PyValue y, to_float_list(y_in, "y"));
  TN_CHECK(require_min_count(x, 2, "the first sample"));
  TN_CHECK(require_min_count(y, 2, "the second sample"));
  TN_TRY(const PyValue vx, variance_of(x, 1));
  TN_TRY(const PyValue vy, variance_of(y, 1));
  // A zero vy would be a zero divisor and a zero vx would give a zero statistic, so either one
  // refuses the test.
  if (is_zero(vx) || is_zero(vy)) return value_error("a sample has zero variance");
  // The variance of x over that of y, whichever is larger.
  TN_TRY(PyValue f, value_truediv(vx, vy));
  TN_TRY(const PyValue nx, builtin_len(x));
  TN_TRY(PyValue df1, value_sub(nx, int_value(1)));
  TN_TRY(const PyValue ny, builtin_len(y));
  TN_TRY(PyValue df2, value_sub(ny, int_value(1)));
  TN_TRY(PyValue p,
         p_value_by_alternative(f, alternative, f_sf_closure(df1, df2), f_cdf_closure(df1, df2)));
  return output_dict({{"f", std::move(f)},
                      {"df1", std::move(df1)},
                      {"df2", std::move(df2)},
                      {"p_value", std::move(p)}});
}

// collect_groups of the five group inputs, then at least two values in each group.
PyResult groups_of_two_or_more(const PyValue& g1, const PyValue& g2, const PyValue& g3,
                               const PyValue& g4, const PyValue& g5) {
  // The five inputs are gathered into one array so that collect_groups sees them as a single
  // sequence.
  const std::array<PyValue, 5> inputs = {g1, g2, g3, g4, g5};
  TN_TRY(PyValue groups, collect_groups(inputs));
  TN_TRY(ValueIter it, value_iter(groups));
  // The loop stops at the first group with fewer than two values and returns that refusal as it
  // is; otherwise the collected groups are returned unchanged.
  while (std::optional<PyValue> group = value_iter_next(it))
    TN_CHECK(require_min_count(*group, 2, "each group"));
  return groups;
}

// [f(len(group) - 1, v) for group, v in zip(groups, variances)].
template <class F>
PyResult over_degrees_of_freedom(const PyValue& groups, const PyValue& variances, F f) {
  // The degrees of freedom are formed per group here, so callers pass only the per-group step;
  // with value_mul it yields (n_i - 1) s_i^2, a group's sum of squared deviations.
  return zip_comprehension(groups, variances,
                           [&f](const PyValue& group, const PyValue& v) -> PyResult {
                             TN_TRY(const PyValue size, builtin_len(group));
                             TN_TRY(const PyValue df, value_sub(size, int_value(1)));
                             return f(df, v);
                           });
}

// Bartlett's statistic over k groups holding N values in all is ((N - k) log sp^2 - sum (n_i - 1)
// log s_i^2) / C, where sp^2 is the pooled variance and C = 1 + (sum 1/(n_i - 1) - 1/(N - k)) / (3
// (k - 1)). The p value is the chi-square upper tail on k - 1 degrees of freedom.
PyResult bartlett_test_core(const PyValue& g1, const PyValue& g2, const PyValue& g3,
                            const PyValue& g4, const PyValue& g5) {
  TN_TRY(const PyValue groups, groups_of_two_or_more(g1, g2, g3, g4, g5));
  TN_TRY(const PyValue variances,
         list_comprehension(groups, [](const PyValue& group) { return variance_of(group, 1); }));
  // This check comes before any logarithm. A zero s_i^2 would make log fail, and once every s_i^2
  // is positive the pooled variance is positive too.
  TN_TRY(const bool constant_group,
         any_item(variances, [](const PyValue& v) -> Result<bool> { return is_zero(v); }));
  if (constant_group) return value_error("a group has zero variance");
  TN_TRY(const PyValue k, builtin_len(groups));
  TN_TRY(const PyValue sizes, list_comprehension(groups, builtin_len));
  TN_TRY(const PyValue n_total, builtin_sum(sizes));
  TN_TRY(const PyValue df_within, value_sub(n_total, k));

  TN_TRY(const PyValue scaled_variances, over_degrees_of_freedom(groups, variances, value_mul));
  TN_TRY(const PyValue pooled_sum, math_fsum(scaled_variances));
  // The fsum of the (n_i - 1) s_i^2 terms divided by N - k is the pooled variance sp^2.
  TN_TRY(const PyValue sp2, value_truediv(pooled_sum, df_within));

  TN_TRY(const PyValue log_sp2, math_call("log", sp2));
  TN_TRY(const PyValue pooled_term, value_mul(df_within, log_sp2));
  TN_TRY(const PyValue log_terms,
         over_degrees_of_freedom(groups, variances,
                                 [](const PyValue& df, const PyValue& v) -> PyResult {
                                   TN_TRY(const PyValue log_v, math_call("log", v));
                                   return value_mul(df, log_v);
                                 }));
  TN_TRY(const PyValue log_sum, math_fsum(log_terms));
  // a is the numerator of the statistic: the pooled log term less the sum of the per-group log
  // terms.
  TN_TRY(const PyValue a, value_sub(pooled_term, log_sum));

  // These terms build the correction C. For two groups of three values, 1/2 + 1/2 = 1, less 1/(6 -
  // 2) = 0.25, gives 0.75; divided by 3 * 1 = 3 that is 0.25, so C = 1.25.
  TN_TRY(const PyValue reciprocals,
         list_comprehension(groups, [](const PyValue& group) -> PyResult {
           TN_TRY(const PyValue size, builtin_len(group));
           TN_TRY(const PyValue df, value_sub(size, int_value(1)));
           return value_truediv(int_value(1), df);
         }));
  TN_TRY(const PyValue reciprocal_sum, math_fsum(reciprocals));
  TN_TRY(const PyValue pooled_reciprocal, value_truediv(int_value(1), df_within));
  TN_TRY(const PyValue excess, value_sub(reciprocal_sum, pooled_reciprocal));
  TN_TRY(const PyValue k_less, value_sub(k, int_value(1)));
  TN_TRY(const PyValue scale, value_mul(int_value(3), k_less));
  TN_TRY(const PyValue quotient, value_truediv(excess, scale));
  TN_TRY(const PyValue c, value_add(int_value(1), quotient));

  TN_TRY(PyValue statistic, value_truediv(a, c));
  TN_TRY(const PyValue df, value_sub(k, int_value(1)));
  TN_TRY(PyValue p, chi2_sf(statistic, df));
  TN_TRY(PyValue df_again, value_sub(k, int_value(1)));
  return output_dict({{"statistic", std::move(statistic)},
                      {"df", std::move(df_again)},
                      {"p_value", std::move(p)}});
}

// [abs(x - c) for x in group] with c = centre(group), the centre computed once for the group; as
// doubles, which the analysis of variance reads.
Result<std::vector<double>> deviations_from_centre(const PyValue& group, const PyValue& centre) {
  TN_TRY(const PyValue size, builtin_len(group));
  // An empty group has no centre; its deviations are empty too.
  if (values_equal(size, int_value(0))) return std::vector<double>{};
  // The centre is called once per group and its value is reused for every deviation. For [1, 2, 6]
  // the median centre 2 gives [1, 0, 4], and the mean centre 3 gives [2, 1, 3].
  TN_TRY(const PyValue c, call_value(centre, group));
  return float_absolute_deviations(group, c);
}

// Levene's W is the F statistic of a one-way analysis of variance of the groups' absolute
// deviations. The analysis's f, p_value, df_between and df_within are renamed to w, p_value, df1
// and df2.
PyResult levene_test_core(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5,
                          const PyValue& center) {
  std::array<PyValue, 5> inputs = {std::move(g1), std::move(g2), std::move(g3), std::move(g4),
                                   std::move(g5)};
  TN_TRY(const PyValue groups, collect_groups(std::span<PyValue>(inputs)));
  // Brown-Forsythe's median for "median", Levene's mean for any other text.
  const PyValue centre =
      values_equal(center, str_value("median")) ? levene_median_center() : levene_mean_center();
  // The deviations, group by group.
  std::vector<std::vector<double>> deviations;
  TN_TRY(ValueIter it, value_iter(groups));
  // Every group is turned into deviations before any size check, so a failing centre call is
  // reported ahead of a group that is too small.
  while (std::optional<PyValue> group = value_iter_next(it)) {
    TN_TRY(std::vector<double> distances, deviations_from_centre(*group, centre));
    deviations.push_back(std::move(distances));
  }
  // The lengths of the deviation lists equal the group sizes, so the check is made on them; an
  // empty group, which got an empty list, is refused here.
  for (const std::vector<double>& group : deviations)
    TN_CHECK(require_min_size(group.size(), 2, "each group"));
  // Deviations that vary only in their last bits can give a within-group mean square that
  // underflows to 0.0, which the analysis divides by.
  TN_TRY(const PyValue anova,
         refuse_error_kind(one_way_anova_of_floats(deviations), ErrorKind::ZeroDivision,
                           refusal_text(Refusal::VariancesTooSmall)));
  TN_TRY(PyValue w, value_getitem(anova, str_value("f")));
  TN_TRY(PyValue p, value_getitem(anova, str_value("p_value")));
  TN_TRY(PyValue df1, value_getitem(anova, str_value("df_between")));
  TN_TRY(PyValue df2, value_getitem(anova, str_value("df_within")));
  return output_dict({{"w", std::move(w)},
                      {"p_value", std::move(p)},
                      {"df1", std::move(df1)},
                      {"df2", std::move(df2)}});
}

}  // namespace

// Each public entry passes its core's result through within_float_range; all checks and arithmetic
// stay in the cores.
PyResult chi_square_variance_test(PyValue x, PyValue sigma0, PyValue alternative) {
  return within_float_range(chi_square_variance_test_core(x, sigma0, alternative));
}

PyResult f_test_variances(PyValue x, PyValue y, PyValue alternative) {
  return within_float_range(f_test_variances_core(x, y, alternative));
}

PyResult bartlett_test(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5) {
  return within_float_range(bartlett_test_core(g1, g2, g3, g4, g5));
}

PyResult levene_test(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5, PyValue center) {
  return within_float_range(levene_test_core(std::move(g1), std::move(g2), std::move(g3),
                                             std::move(g4), std::move(g5), center));
}

}  // namespace tn::stats
