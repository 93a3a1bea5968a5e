// Shape of a list of numbers: moment skewness and excess kurtosis with their small-sample
// adjusted forms.
#include "procedure_helpers.h"
#include "procedures/descriptive.h"
#include "procedures/descriptive_common.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"

namespace tn::stats {

using namespace descriptive;

namespace {

std::string spread_too_small() {
  return cannot_compute("the spread of the values", "too small", "skewness and kurtosis");
}

PyResult skewness_kurtosis_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 4));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const PyValue m, mean_of(xs));
  TN_TRY(const PyValue m2, central_moment(xs, m, 2));
  TN_TRY(const PyValue m3, central_moment(xs, m, 3));
  TN_TRY(const PyValue m4, central_moment(xs, m, 4));
  if (values_equal(m2, int_value(0)))
    return value_error("all values are equal: skewness and kurtosis are undefined");

  // A spread so small that a power of m2 underflows to zero leaves nothing to divide by.
  TN_TRY(const PyValue m2_15, value_pow(m2, float_value(1.5)));
  if (values_equal(m2_15, int_value(0))) return value_error(spread_too_small());
  TN_TRY(PyValue g1, value_truediv(m3, m2_15));
  TN_TRY(const PyValue m2_sq, value_pow(m2, int_value(2)));
  if (values_equal(m2_sq, int_value(0))) return value_error(spread_too_small());
  TN_TRY(const PyValue kurtosis, value_truediv(m4, m2_sq));
  TN_TRY(PyValue g2, value_sub(kurtosis, float_value(3.0)));

  // G1 = (g1 * sqrt(n * (n - 1))) / (n - 2), left to right.
  TN_TRY(const PyValue n_less_1, value_sub(n, int_value(1)));
  TN_TRY(const PyValue pairs, value_mul(n, n_less_1));
  TN_TRY(const PyValue root, math_call("sqrt", pairs));
  TN_TRY(const PyValue scaled_g1, value_mul(g1, root));
  TN_TRY(const PyValue n_less_2, value_sub(n, int_value(2)));
  TN_TRY(PyValue adjusted_g1, value_truediv(scaled_g1, n_less_2));

  // G2 = (((n + 1) * g2 + 6.0) * (n - 1)) / ((n - 2) * (n - 3)), left to right; the order
  // decides the last digit.
  TN_TRY(const PyValue n_plus_1, value_add(n, int_value(1)));
  TN_TRY(const PyValue a, value_mul(n_plus_1, g2));
  TN_TRY(const PyValue b, value_add(a, float_value(6.0)));
  TN_TRY(const PyValue n_less_1_again, value_sub(n, int_value(1)));
  TN_TRY(const PyValue numerator, value_mul(b, n_less_1_again));
  TN_TRY(const PyValue n_less_2_again, value_sub(n, int_value(2)));
  TN_TRY(const PyValue n_less_3, value_sub(n, int_value(3)));
  TN_TRY(const PyValue denominator, value_mul(n_less_2_again, n_less_3));
  TN_TRY(PyValue adjusted_g2, value_truediv(numerator, denominator));

  return output_dict({{"skewness", std::move(adjusted_g1)},
                      {"excess_kurtosis", std::move(adjusted_g2)},
                      {"skewness_biased", std::move(g1)},
                      {"excess_kurtosis_biased", std::move(g2)}});
}

}  // namespace

PyResult skewness_kurtosis(PyValue x) {
  return within_float_range(skewness_kurtosis_core(std::move(x)));
}

}  // namespace tn::stats
