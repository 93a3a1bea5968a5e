// t tests: one sample against mu0, paired samples, two samples in Welch's and the pooled form,
// and two samples given by their summary statistics.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "numeric/p_values.h"
#include "numeric/t_distribution.h"
#include "numeric/t_intervals.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/parametric_common.h"
#include "procedures/parametric_tests.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "runtime/methods.h"
#include "runtime/procedure_io.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace parametric;

namespace {

PyResult t_test_one_sample_core(PyValue x, const PyValue& mu0, const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const PyValue xs, to_float_list(std::move(x), "data"));
  TN_CHECK(require_min_count(xs, 2, "the sample"));
  // The standard deviation and the mean it starts from; the mean is made twice more below, and
  // only its steps are charged again.
  TN_TRY(const auto variance_and_mean, variance_and_mean_of(xs, 1));
  const PyValue& m = variance_and_mean.second;
  TN_TRY(PyValue s, math_call("sqrt", variance_and_mean.first));
  // Exactly zero: equal values have their value as mean, and no deviation from it.
  if (is_zero(s)) return value_error("all values are equal: the t statistic is undefined");
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_CHECK(work_tick());
  TN_TRY(const PyValue d, value_sub(m, mu0));
  TN_TRY(const PyValue root_n, math_call("sqrt", n));
  TN_TRY(const PyValue se, value_truediv(s, root_n));
  TN_TRY(PyValue t, value_truediv(d, se));
  TN_TRY(PyValue df, value_sub(n, int_value(1)));
  TN_TRY(PyValue p, p_value_by_alternative(t, alternative, one_sample_t_sf_closure(n),
                                           one_sample_t_cdf_closure(n)));
  TN_CHECK(work_tick());
  return output_dict({{"t", std::move(t)},
                      {"df", std::move(df)},
                      {"p_value", std::move(p)},
                      {"mean", m},
                      {"standard_deviation", std::move(s)}});
}

// [a - b for a, b in zip(xs, ys)] of two float lists, on doubles: a step each, charged at once.
Result<std::vector<double>> differences(const PyValue& xs, const PyValue& ys) {
  const ReadBorrow<ListObject> a(list_object(xs));
  const ReadBorrow<ListObject> b(list_object(ys));
  const std::size_t count = std::min(a.size(), b.size());
  TN_CHECK(work_ticks(count));
  std::vector<double> d;
  d.reserve(count);
  for (std::size_t i = 0; i < count; ++i) d.push_back(a[i].as_float() - b[i].as_float());
  return d;
}

PyResult paired_t_test_core(PyValue x, PyValue y, const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const auto pairs, to_paired_float_lists(std::move(x), std::move(y), 2));
  TN_TRY(const std::vector<double> d, differences(pairs.first, pairs.second));
  // A difference of finite values can overflow; the mean and deviations of an infinity are NaN.
  if (!std::ranges::all_of(d, [](double v) { return std::isfinite(v); }))
    return value_error(refusal_text(Refusal::ValuesTooLarge));
  // The standard deviation of the differences and the mean it starts from; the mean is made once
  // more below, and only its step is charged again.
  TN_TRY(const auto variance_and_mean, variance_and_mean_of_floats(d, 1));
  const PyValue& m = variance_and_mean.second;
  TN_TRY(const PyValue s, math_call("sqrt", variance_and_mean.first));
  if (is_zero(s)) return value_error("all differences are equal: the t statistic is undefined");
  const PyValue n = int_value(static_cast<std::int64_t>(d.size()));
  TN_CHECK(work_tick());
  TN_TRY(const PyValue root_n, math_call("sqrt", n));
  TN_TRY(const PyValue se, value_truediv(s, root_n));
  TN_TRY(const PyValue df, value_sub(n, int_value(1)));
  TN_TRY(PyValue r, t_test_result(m, se, df, alternative));
  // r["mean_difference"] = r.pop("difference"): the renamed entry moves to the end.
  const PyValue old_key = str_value("difference");
  TN_TRY(PyValue mean_difference, call_method(r, "pop", std::span(&old_key, 1)));
  TN_CHECK(value_setitem(r, str_value("mean_difference"), std::move(mean_difference)));
  return r;
}

// The checks after two_sample_t or the summary form, before the t test is formed: an infinite
// standard error (variances beyond the float range) would give t = 0.0 and p = 1.0.
Result<void> require_finite_standard_error(const PyValue& se) {
  TN_TRY(const bool finite, is_finite(se));
  if (!finite) return value_error(refusal_text(Refusal::ValuesTooLarge));
  return {};
}

// welch_t_test and t_test_two_sample_pooled, by the form text.
PyResult two_sample_t_test_core(PyValue x, PyValue y, const PyValue& alternative,
                                const char* form) {
  TN_CHECK(check_alternative(alternative));
  // Welch's degrees of freedom divide squares of the variances over n: when both underflow,
  // the division by zero means the variances are beyond float arithmetic, not a defect.
  TN_TRY(const PyValue triple,
         refuse_error_kind(two_sample_t(std::move(x), std::move(y), str_value(form)),
                           ErrorKind::ZeroDivision, refusal_text(Refusal::VariancesTooSmall)));
  const std::vector<PyValue>& parts = triple.tuple_items();
  TN_CHECK(require_finite_standard_error(parts[1]));
  return t_test_result(parts[0], parts[1], parts[2], alternative);
}

// The standard error and degrees of freedom of two groups from their sizes and variances, in
// the pooled form or Welch's.
Result<std::pair<PyValue, PyValue>> summary_form(const PyValue& n1, const PyValue& n2,
                                                 const PyValue& v1, const PyValue& v2,
                                                 bool pooled) {
  TN_TRY(TwoSampleStandardError spread, two_sample_standard_error(n1, n2, v1, v2, pooled));
  if (!pooled) {
    TN_TRY(spread.df, welch_degrees_of_freedom(spread.a, spread.b, n1, n2));
  }
  return std::pair{std::move(spread.se), std::move(spread.df)};
}

PyResult t_test_summary_statistics_core(const PyValue& m1, const PyValue& s1_in,
                                        const PyValue& n1_in, const PyValue& m2,
                                        const PyValue& s2_in, const PyValue& n2_in,
                                        const PyValue& variance, const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const PyValue s1, require_positive(s1_in, "s1"));
  TN_TRY(const PyValue s2, require_positive(s2_in, "s2"));
  TN_TRY(const PyValue n1, require_whole_number(n1_in, "n1", 2));
  TN_TRY(const PyValue n2, require_whole_number(n2_in, "n2", 2));
  TN_TRY(const PyValue v1, value_mul(s1, s1));
  TN_TRY(const PyValue v2, value_mul(s2, s2));
  const bool pooled = values_equal(variance, str_value("pooled"));
  // Squares of tiny standard deviations underflow: the standard error or Welch's degrees of
  // freedom would divide by zero.
  TN_TRY(const auto form,
         refuse_error_kind(summary_form(n1, n2, v1, v2, pooled), ErrorKind::ZeroDivision,
                           refusal_text(Refusal::VariancesTooSmall)));
  const auto& [se, df] = form;
  if (is_zero(se)) return value_error(refusal_text(Refusal::VariancesTooSmall));
  TN_CHECK(require_finite_standard_error(se));
  TN_TRY(const PyValue difference, value_sub(m1, m2));
  return t_test_result(difference, se, df, alternative);
}

}  // namespace

PyResult t_test_one_sample(PyValue x, PyValue mu0, PyValue alternative) {
  return within_float_range(t_test_one_sample_core(std::move(x), mu0, alternative));
}

PyResult paired_t_test(PyValue x, PyValue y, PyValue alternative) {
  return within_float_range(paired_t_test_core(std::move(x), std::move(y), alternative));
}

PyResult welch_t_test(PyValue x, PyValue y, PyValue alternative) {
  return within_float_range(
      two_sample_t_test_core(std::move(x), std::move(y), alternative, "welch"));
}

PyResult t_test_two_sample_pooled(PyValue x, PyValue y, PyValue alternative) {
  return within_float_range(
      two_sample_t_test_core(std::move(x), std::move(y), alternative, "pooled"));
}

PyResult t_test_summary_statistics(PyValue m1, PyValue s1, PyValue n1, PyValue m2, PyValue s2,
                                   PyValue n2, PyValue variance, PyValue alternative) {
  return within_float_range(
      t_test_summary_statistics_core(m1, s1, n1, m2, s2, n2, variance, alternative));
}

}  // namespace tn::stats
