/*
 * Builds the result dicts and tuples for t intervals, two-sample comparisons, t tests and the
 * z-score of a sample mean, all through runtime operations. two_sample_t converts both samples and
 * takes their variances and means. two_sample_standard_error then yields the pooled or Welch
 * standard error. Only in the Welch case is df filled afterwards, by welch_degrees_of_freedom from
 * the a and b terms kept on the struct. t_test_result turns a difference and its se into t and a
 * p-value through the t-distribution closures. The sample-mean closures pair a normal tail with
 * sigma / sqrt(n).
 */
#include "numeric/t_intervals.h"

#include <vector>

#include "callables.h"
#include "numeric/normal_distribution.h"
#include "numeric/p_values.h"
#include "numeric/t_distribution.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

namespace {

// The key becomes a runtime str, so the dicts built here always have str keys.
DictPair entry(const char* key, PyValue value) {
  return DictPair{str_value(key), std::move(value)};
}

// sigma / sqrt(n).
PyResult standard_error_of_mean(const PyValue& sigma, const PyValue& n) {
  TN_TRY(const PyValue root_n, math_call("sqrt", n));
  return value_truediv(sigma, root_n);
}

// A callable of z giving the probability dict with the normal tail `tail`.
template <class Tail>
PyValue sample_mean_probability_closure(PyValue sigma, PyValue n, Tail tail) {
  return make_callable(
      [sigma = std::move(sigma), n = std::move(n), tail](const PyValue& z) -> PyResult {
        // The tail is evaluated before the standard error, so a tail error comes first.
        TN_TRY(PyValue probability, tail(z));
        TN_TRY(PyValue standard_error, standard_error_of_mean(sigma, n));
        return dict_from_pairs({entry("probability", std::move(probability)), entry("z", z),
                                entry("standard_error", std::move(standard_error))});
      });
}

}  // namespace

PyResult t_interval(const PyValue& center, const PyValue& sd, const PyValue& n,
                    const PyValue& confidence) {
  // For n = 10 at confidence 0.95, df is 9, t is about 2.262 and the margin is 2.262 * sd /
  // sqrt(10).
  TN_TRY(const PyValue df, value_sub(n, int_value(1)));
  TN_TRY(const PyValue t, t_critical_for_confidence(confidence, df));
  TN_TRY(const PyValue t_sd, value_mul(t, sd));
  TN_TRY(const PyValue root_n, math_call("sqrt", n));
  // sd is multiplied by t first and the product divided by sqrt(n).
  TN_TRY(PyValue margin, value_truediv(t_sd, root_n));
  TN_TRY(PyValue lower, value_sub(center, margin));
  TN_TRY(PyValue upper, value_add(center, margin));
  // The df in the dict comes from a second n - 1 subtraction, not from df above.
  TN_TRY(PyValue df_again, value_sub(n, int_value(1)));
  return dict_from_pairs({entry("lower", std::move(lower)), entry("upper", std::move(upper)),
                          entry("margin_of_error", std::move(margin)), entry("critical_value", t),
                          entry("df", std::move(df_again))});
}

PyResult two_sample_t(PyValue x_values, PyValue y_values, const PyValue& variance) {
  TN_TRY(const PyValue x, to_float_list(std::move(x_values), "x"));
  TN_TRY(const PyValue y, to_float_list(std::move(y_values), "y"));
  // Two values per sample keep the n - 1 divisors of the variances and Welch terms nonzero.
  TN_CHECK(require_min_count(x, 2, "the first sample"));
  TN_CHECK(require_min_count(y, 2, "the second sample"));
  TN_TRY(const PyValue n1, builtin_len(x));
  TN_TRY(const PyValue n2, builtin_len(y));
  // Each sample's mean is the one its variance starts from; only its step is charged again.
  TN_TRY(const auto x_spread, variance_and_mean_of(x, 1));
  TN_TRY(const auto y_spread, variance_and_mean_of(y, 1));
  TN_CHECK(work_ticks(2));
  const auto& [v1, mean_x] = x_spread;
  const auto& [v2, mean_y] = y_spread;
  TN_TRY(PyValue difference, value_sub(mean_x, mean_y));
  // Only a value equal to the string "pooled" selects pooling; anything else, including None,
  // selects Welch.
  const bool pooled = values_equal(variance, str_value("pooled"));
  TN_TRY(TwoSampleStandardError spread, two_sample_standard_error(n1, n2, v1, v2, pooled));
  // Checked before the Welch df, whose divisor a^2 / (n1 - 1) + b^2 / (n2 - 1) would be 0 here,
  // and before any t = difference / se.
  if (values_equal(spread.se, int_value(0)))
    return value_error("both samples have zero variance");
  if (!pooled) {
    // In the pooled case df was already set by two_sample_standard_error.
    TN_TRY(spread.df, welch_degrees_of_freedom(spread.a, spread.b, n1, n2));
  }
  return tuple_from_vec({std::move(difference), std::move(spread.se), std::move(spread.df)});
}

Result<TwoSampleStandardError> two_sample_standard_error(const PyValue& n1, const PyValue& n2,
                                                         const PyValue& v1, const PyValue& v2,
                                                         bool pooled) {
  TwoSampleStandardError out;
  if (pooled) {
    TN_TRY(const PyValue n_total, value_add(n1, n2));
    // n1 = 5 and n2 = 7 give df 10, ss = 4 v1 + 6 v2, sp2 = ss / 10 and se = sqrt(sp2 * (1/5 +
    // 1/7)).
    TN_TRY(out.df, value_sub(n_total, int_value(2)));
    TN_TRY(const PyValue n1_less, value_sub(n1, int_value(1)));
    TN_TRY(const PyValue ss1, value_mul(n1_less, v1));
    TN_TRY(const PyValue n2_less, value_sub(n2, int_value(1)));
    TN_TRY(const PyValue ss2, value_mul(n2_less, v2));
    TN_TRY(const PyValue ss, value_add(ss1, ss2));
    // Divides by the df itself, so n1 + n2 = 2 would be a ZeroDivision error; two_sample_t has
    // already required two values per sample.
    TN_TRY(const PyValue sp2, value_truediv(ss, out.df));
    TN_TRY(const PyValue inv1, value_truediv(int_value(1), n1));
    TN_TRY(const PyValue inv2, value_truediv(int_value(1), n2));
    TN_TRY(const PyValue inv_sum, value_add(inv1, inv2));
    TN_TRY(const PyValue var_diff, value_mul(sp2, inv_sum));
    TN_TRY(out.se, math_call("sqrt", var_diff));
  } else {
    // a and b are stored because the Welch df needs them separately.
    TN_TRY(out.a, value_truediv(v1, n1));
    TN_TRY(out.b, value_truediv(v2, n2));
    TN_TRY(const PyValue var_diff, value_add(out.a, out.b));
    TN_TRY(out.se, math_call("sqrt", var_diff));
  }
  return out;
}

PyResult welch_degrees_of_freedom(const PyValue& a, const PyValue& b, const PyValue& n1,
                                  const PyValue& n2) {
  TN_TRY(const PyValue var_diff, value_add(a, b));
  // With a = b = 1 and n1 = n2 = 5, top is 4, bottom is 1/4 + 1/4 = 0.5, and df is 8.0.
  TN_TRY(const PyValue top, value_pow(var_diff, int_value(2)));
  TN_TRY(const PyValue a2, value_mul(a, a));
  TN_TRY(const PyValue n1_less, value_sub(n1, int_value(1)));
  TN_TRY(const PyValue a_term, value_truediv(a2, n1_less));
  TN_TRY(const PyValue b2, value_mul(b, b));
  TN_TRY(const PyValue n2_less, value_sub(n2, int_value(1)));
  TN_TRY(const PyValue b_term, value_truediv(b2, n2_less));
  TN_TRY(const PyValue bottom, value_add(a_term, b_term));
  return value_truediv(top, bottom);
}

PyResult t_test_result(const PyValue& difference, const PyValue& se, const PyValue& df,
                       const PyValue& alternative) {
  // A zero se is the ZeroDivision error here.
  TN_TRY(PyValue t, value_truediv(difference, se));
  const PyValue upper = t_sf_closure(df);
  const PyValue lower = t_cdf_closure(df);
  // The closures let p_value_by_alternative choose the upper, lower or both tails.
  TN_TRY(PyValue p, p_value_by_alternative(t, alternative, upper, lower));
  return dict_from_pairs({entry("t", std::move(t)), entry("df", df), entry("p_value", std::move(p)),
                          entry("difference", difference)});
}

PyResult sample_mean_z(const PyValue& x, const PyValue& mu, const PyValue& sigma,
                       const PyValue& n) {
  // The subtraction comes first, so an x or mu that is no number fails before sigma and n are
  // checked.
  TN_TRY(const PyValue d, value_sub(x, mu));
  TN_TRY(const PyValue s, require_positive(sigma, "sigma"));
  TN_TRY(const PyValue k, require_whole_number(n, "n", 1));
  // The checked values s and k are used, not the raw sigma and n.
  TN_TRY(const PyValue se, standard_error_of_mean(s, k));
  return value_truediv(d, se);
}

PyValue sample_mean_above_f(PyValue sigma, PyValue n) {
  return sample_mean_probability_closure(std::move(sigma), std::move(n), normal_sf);
}

PyValue sample_mean_below_f(PyValue sigma, PyValue n) {
  return sample_mean_probability_closure(std::move(sigma), std::move(n), normal_cdf);
}

}  // namespace tn::stats
