// Spread of a list of numbers: variances and standard deviations (sample and population), the
// standard error of the mean, the coefficient of variation, mean and median absolute
// deviations, and the mean and standard deviations of a frequency table.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "procedure_helpers.h"
#include "procedures/descriptive.h"
#include "procedures/descriptive_common.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "runtime/methods.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;

namespace {

enum class First { Variance, StandardDeviation };

// The four variance cores: mean and n, then the variance with divisor n - ddof and its square
// root, in the order `first` gives.
PyResult variance_core(PyValue x, std::int64_t ddof, First first) {
  TN_TRY(const PyValue xs, to_float_list(std::move(x), "data"));
  TN_TRY(const PyValue k, value_add(int_value(1), int_value(ddof)));
  TN_CHECK(require_min_count(xs, k.as_int(), "the sample"));
  TN_TRY(auto variance_and_mean, variance_and_mean_of(xs, ddof));
  const PyValue v = std::move(variance_and_mean.first);
  PyValue m = std::move(variance_and_mean.second);
  // mean_of(xs) again would give this mean; only the step of its division is left to charge.
  TN_CHECK(work_tick());
  TN_TRY(PyValue n, builtin_len(xs));
  const PyValue result = output_dict({{"mean", std::move(m)}, {"n", std::move(n)}});
  TN_TRY(PyValue sd, math_call("sqrt", v));
  const PyValue pair = first == First::Variance
                           ? output_dict({{"variance", v}, {"standard_deviation", std::move(sd)}})
                           : output_dict({{"standard_deviation", std::move(sd)}, {"variance", v}});
  TN_TRY(const PyValue ignored, call_method(result, "update", std::span(&pair, 1)));
  return result;
}

PyResult standard_error_of_mean_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 2));
  TN_TRY(PyValue s, stdev_of(xs, 1));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const PyValue root_n, math_call("sqrt", n));
  TN_TRY(PyValue se, value_truediv(s, root_n));
  TN_TRY(PyValue count, builtin_len(xs));
  return output_dict({{"standard_error", std::move(se)},
                      {"standard_deviation", std::move(s)},
                      {"n", std::move(count)}});
}

PyResult coefficient_of_variation_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 2));
  TN_TRY(PyValue m, mean_of(xs));
  // Tested before the standard deviation is computed.
  TN_TRY(const bool not_positive, value_le(m, int_value(0)));
  if (not_positive)
    return value_error("the coefficient of variation needs a positive mean (ratio-scale data)");
  TN_TRY(PyValue s, stdev_of(xs, 1));
  TN_TRY(PyValue cv, value_truediv(s, m));
  // (100.0 * s) / m, not 100 * cv: the two can differ in the last digit.
  TN_TRY(const PyValue scaled, value_mul(float_value(100.0), s));
  TN_TRY(PyValue cv_percent, value_truediv(scaled, m));
  return output_dict({{"cv", std::move(cv)},
                      {"cv_percent", std::move(cv_percent)},
                      {"mean", std::move(m)},
                      {"standard_deviation", std::move(s)}});
}

PyResult mean_absolute_deviation_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 1));
  TN_TRY(PyValue m, mean_of(xs));
  TN_TRY(const PyValue d, absolute_deviations(xs, m));
  TN_TRY(const PyValue total, math_fsum(d));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(PyValue mad, value_truediv(total, n));
  return output_dict({{"mean_absolute_deviation", std::move(mad)}, {"mean", std::move(m)}});
}

PyResult median_absolute_deviation_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 1));
  TN_TRY(PyValue med, median_of(xs));
  TN_TRY(const PyValue d, absolute_deviations(xs, med));
  // Unscaled: no factor 1.4826.
  TN_TRY(PyValue mad, median_of(d));
  return output_dict({{"median_absolute_deviation", std::move(mad)}, {"median", std::move(med)}});
}

// Whether any frequency is negative or fractional. Every flag is computed before any is read.
Result<bool> any_bad_frequency(const PyValue& fs) {
  std::vector<bool> flags;
  TN_TRY(ValueIter it, value_iter(fs));
  while (std::optional<PyValue> c = value_iter_next(it)) {
    TN_TRY(bool bad, value_lt(*c, int_value(0)));
    if (!bad) {
      TN_TRY(const PyValue whole, builtin_int(*c));
      bad = !values_equal(whole, *c);
    }
    flags.push_back(bad);
  }
  return std::ranges::find(flags, true) != flags.end();
}

PyResult frequency_table_statistics_core(PyValue x, PyValue f) {
  TN_TRY(const auto lists,
         to_float_lists_of_one_length(std::move(x), "values", std::move(f), "frequencies",
                                      "values and frequencies must have the same length"));
  const auto& [xs, fs] = lists;
  TN_TRY(const bool bad, any_bad_frequency(fs));
  if (bad) return value_error("frequencies must be whole numbers >= 0");
  TN_TRY(const PyValue total, math_fsum(fs));
  TN_TRY(PyValue n, builtin_int(total));
  TN_TRY(const bool too_few, value_lt(n, int_value(2)));
  if (too_few) return value_error("the table needs a total frequency of at least 2");

  // The divisor is the total frequency, not the number of rows.
  TN_TRY(const PyValue products, zip_comprehension(xs, fs, value_mul));
  TN_TRY(const PyValue weighted_sum, math_fsum(products));
  // The values that occur, when they are all equal, have that value as their mean (as the list
  // with each value repeated by its frequency would) and no spread about it.
  TN_TRY(const PyValue occurring, items_of_nonzero_weight(xs, fs));
  TN_TRY(const std::optional<PyValue> only_value, common_value(occurring));
  TN_TRY(std::optional<PyValue> shared, mean_of_equal_values(occurring));
  PyValue m;
  if (shared) {
    m = std::move(*shared);
  } else {
    TN_TRY(m, value_truediv(weighted_sum, n));
  }
  PyValue ss = float_value(0.0);
  if (!only_value) {
    TN_TRY(const PyValue squares,
           zip_comprehension(xs, fs, [&m](const PyValue& xi, const PyValue& fi) -> PyResult {
             TN_TRY(const PyValue d, value_sub(xi, m));
             TN_TRY(const PyValue d2, value_pow(d, int_value(2)));
             return value_mul(fi, d2);
           }));
    TN_TRY(ss, math_fsum(squares));
  }
  TN_TRY(const PyValue n_less_one, value_sub(n, int_value(1)));
  TN_TRY(const PyValue sample_var, value_truediv(ss, n_less_one));
  TN_TRY(PyValue sample_sd, math_call("sqrt", sample_var));
  TN_TRY(const PyValue population_var, value_truediv(ss, n));
  TN_TRY(PyValue population_sd, math_call("sqrt", population_var));
  return output_dict({{"mean", std::move(m)},
                      {"sample_standard_deviation", std::move(sample_sd)},
                      {"population_standard_deviation", std::move(population_sd)},
                      {"n", std::move(n)}});
}

}  // namespace

PyResult sample_variance(PyValue x) {
  return within_float_range(variance_core(std::move(x), 1, First::Variance));
}

PyResult sample_standard_deviation(PyValue x) {
  return within_float_range(variance_core(std::move(x), 1, First::StandardDeviation));
}

PyResult population_variance(PyValue x) {
  return within_float_range(variance_core(std::move(x), 0, First::Variance));
}

PyResult population_standard_deviation(PyValue x) {
  return within_float_range(variance_core(std::move(x), 0, First::StandardDeviation));
}

PyResult standard_error_of_mean(PyValue x) {
  return within_float_range(standard_error_of_mean_core(std::move(x)));
}

PyResult coefficient_of_variation(PyValue x) {
  return within_float_range(coefficient_of_variation_core(std::move(x)));
}

PyResult mean_absolute_deviation(PyValue x) {
  return within_float_range(mean_absolute_deviation_core(std::move(x)));
}

PyResult median_absolute_deviation(PyValue x) {
  return within_float_range(median_absolute_deviation_core(std::move(x)));
}

PyResult frequency_table_statistics(PyValue x, PyValue f) {
  return within_float_range(frequency_table_statistics_core(std::move(x), std::move(f)));
}

}  // namespace tn::stats
