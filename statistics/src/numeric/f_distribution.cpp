/*
 * Computes the two tails and the quantile of the F distribution, each with a native path on
 * doubles and a general path on runtime values. The tails come from the incomplete beta function
 * at a = df1 / 2, b = df2 / 2, and the quantile bisects one tail for p. The public functions take
 * the native path only when both degrees of freedom are exact doubles and f or p is a float;
 * otherwise the root search receives the tail callables built by f_tail_closure.
 */
#include "numeric/f_distribution.h"

#include <cstddef>

#include "callables.h"
#include <optional>
#include <utility>

#include "numeric/degrees_of_freedom.h"
#include "numeric/float_steps.h"
#include "numeric/incomplete_beta.h"
#include "numeric/probability_check.h"
#include "numeric/root_search.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"

namespace tn::stats {

namespace {

// The callable reruns f_tails at every x and returns one element of its pair, so tail must be 0 or
// 1.
PyValue f_tail_closure(PyValue df1, PyValue df2, std::size_t tail) {
  return make_callable(
      [df1 = std::move(df1), df2 = std::move(df2), tail](const PyValue& x) -> PyResult {
        TN_TRY(const PyValue pair, f_tails(x, df1, df2));
        return pair.tuple_items()[tail];
      });
}

}  // namespace

Result<std::pair<double, double>> f_tails_of_floats(double f, double df1, double df2,
                                                    LgammaMemo* memo) {
  TN_STEP();
  // Checked before the degrees of freedom, so f <= 0 returns (0.0, 1.0) even for an oversized df.
  if (f <= 0.0) return std::pair{0.0, 1.0};
  for (const double df : {df1, df2}) {
    TN_STEP();
    if (as_float(kMaxDegreesOfFreedom) < df)
      return value_error("the degrees of freedom must be at most 100000000");
  }
  // Charged in one go because none of these operations can fail before the division, which keeps
  // the general path's step count.
  TN_CHECK(work_ticks(6));  // df1 f, + df2, df1 / 2, df2 / 2, df1 f; then the division
  const double denominator = df1 * f + df2;
  const double a = df1 / 2.0;
  const double b = df2 / 2.0;
  // Example: df1 = 2, df2 = 4, f = 1 gives denominator 6, x = 1/3, y = 2/3, a = 1, b = 2.
  TN_TRY(const double x, float_quotient(df1 * f, denominator));
  TN_STEP();
  TN_TRY(const double y, float_quotient(df2, denominator));
  return incomplete_beta_of_floats(a, b, x, y, memo);
}

Result<double> f_quantile_of_floats(double p, double df1, double df2) {
  TN_CHECK(require_open_probability_of_floats(p));
  TN_STEP();
  // Shared by every tail evaluation of the search, whose parameters never change, and lives only
  // for this call.
  LgammaMemo memo;
  // The target handed to the search is at most 0.5 on either branch: p here, or 1 - p below.
  if (p <= 0.5) {
    const auto cdf = [df1, df2, &memo](double x) -> Result<double> {
      TN_TRY(const auto tails, f_tails_of_floats(x, df1, df2, &memo));
      return tails.first;
    };
    return bisection_root_lower_of_floats(cdf, p, 0.0, 1.0);
  }
  TN_STEP();
  const auto sf = [df1, df2, &memo](double x) -> Result<double> {
    TN_TRY(const auto tails, f_tails_of_floats(x, df1, df2, &memo));
    return tails.second;
  };
  return bisection_root_upper_of_floats(sf, 1.0 - p, 0.0, 1.0);
}

PyResult f_tails(const PyValue& f, const PyValue& df1, const PyValue& df2) {
  const std::optional<double> d1 = exact_float(df1);
  const std::optional<double> d2 = exact_float(df2);
  // An int df within 2^53 in magnitude also counts as exact; an int f always takes the general
  // path.
  if (d1 && d2 && f.is_float()) {
    TN_TRY(const auto tails, f_tails_of_floats(f.as_float(), *d1, *d2));
    return tuple_from_vec({float_value(tails.first), float_value(tails.second)});
  }
  TN_TRY(const bool empty, value_le(f, int_value(0)));
  if (empty) return tuple_from_vec({float_value(0.0), float_value(1.0)});
  TN_CHECK(require_accurate_df(df1));
  TN_CHECK(require_accurate_df(df2));
  TN_TRY(const PyValue scaled, value_mul(df1, f));
  TN_TRY(const PyValue denominator, value_add(scaled, df2));
  TN_TRY(const PyValue a, value_truediv(df1, float_value(2.0)));
  TN_TRY(const PyValue b, value_truediv(df2, float_value(2.0)));
  // df1 f is computed twice, as in f_tails_of_floats, so both paths run the same operations in the
  // same order.
  TN_TRY(const PyValue scaled_again, value_mul(df1, f));
  TN_TRY(const PyValue x, value_truediv(scaled_again, denominator));
  TN_TRY(const PyValue y, value_truediv(df2, denominator));
  return incomplete_beta(a, b, x, y);
}

PyResult f_quantile(const PyValue& p, const PyValue& df1, const PyValue& df2) {
  const std::optional<double> d1 = exact_float(df1);
  const std::optional<double> d2 = exact_float(df2);
  if (d1 && d2 && p.is_float()) {
    TN_TRY(const double f, f_quantile_of_floats(p.as_float(), *d1, *d2));
    return float_value(f);
  }
  // The probability is checked here, so the bisection below never sees p outside (0, 1).
  TN_CHECK(require_open_unit_probability(p));
  TN_TRY(const bool lower_half, value_le(p, float_value(0.5)));
  if (lower_half)
    return bisection_root_lower(f_cdf_closure(df1, df2), p, float_value(0.0), float_value(1.0));
  TN_TRY(const PyValue target, value_sub(float_value(1.0), p));
  return bisection_root_upper(f_sf_closure(df1, df2), target, float_value(0.0), float_value(1.0));
}

PyValue f_cdf_closure(PyValue df1, PyValue df2) {
  return f_tail_closure(std::move(df1), std::move(df2), 0);
}

PyValue f_sf_closure(PyValue df1, PyValue df2) {
  return f_tail_closure(std::move(df1), std::move(df2), 1);
}

}  // namespace tn::stats
