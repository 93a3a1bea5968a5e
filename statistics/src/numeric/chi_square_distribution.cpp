/*
 * Computes chi-square tails and quantiles in two ways. When df converts exactly to a double and x
 * or p is a float, the work runs on plain doubles. Otherwise it runs through runtime value
 * arithmetic, which refuses more than 1e8 degrees of freedom and then takes one element of the
 * incomplete gamma pair. The closures wrap these functions as one-argument callables for root
 * search.
 */
#include "numeric/chi_square_distribution.h"

#include <cstddef>

#include "callables.h"
#include <optional>

#include "numeric/degrees_of_freedom.h"
#include "numeric/float_steps.h"
#include "numeric/incomplete_gamma.h"
#include "numeric/probability_check.h"
#include "numeric/root_search.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"

namespace tn::stats {

namespace {

// Element `tail` (0 lower, 1 upper) of the incomplete gamma pair at (df / 2, x / 2).
PyResult chi2_tail(const PyValue& x, const PyValue& df, std::size_t tail) {
  // The double path is taken only when both conditions hold; an int x or a df without an exact
  // double falls through to value arithmetic.
  if (const std::optional<double> d = exact_float(df); d && x.is_float()) {
    TN_TRY(const double probability, chi2_tail_of_floats(x.as_float(), *d, tail));
    return float_value(probability);
  }
  TN_CHECK(require_accurate_df(df));
  TN_TRY(const PyValue a, value_truediv(df, float_value(2.0)));
  TN_TRY(const PyValue y, value_truediv(x, float_value(2.0)));
  TN_TRY(const PyValue pair, incomplete_gamma(a, y));
  // The incomplete gamma pair holds the lower tail at index 0 and the upper at 1, so tail picks
  // one.
  return pair.tuple_items()[tail];
}

}  // namespace

Result<double> chi2_tail_of_floats(double x, double df, std::size_t tail, LgammaMemo* memo) {
  TN_STEP();
  // The bound is compared as bound < df, so a NaN df is not refused here.
  if (as_float(kMaxDegreesOfFreedom) < df)
    return value_error("the degrees of freedom must be at most 100000000");
  TN_CHECK(work_ticks(2));
  TN_TRY(const auto pair, incomplete_gamma_of_floats(df / 2.0, x / 2.0, memo));
  return tail == 0 ? pair.first : pair.second;
}

Result<double> chi2_quantile_of_floats(double p, double df) {
  TN_CHECK(require_open_probability_of_floats(p));
  TN_STEP();
  // One memo serves every evaluation of this search; the lambdas hold it by reference, so they
  // must not outlive this call.
  LgammaMemo memo;
  // For example, p = 0.9 searches the upper tail for 0.1 instead of the lower tail for 0.9.
  if (p <= 0.5) {
    const auto cdf = [df, &memo](double x) { return chi2_tail_of_floats(x, df, 0, &memo); };
    return bisection_root_lower_of_floats(cdf, p, 0.0, 1.0);
  }
  TN_STEP();
  const auto sf = [df, &memo](double x) { return chi2_tail_of_floats(x, df, 1, &memo); };
  return bisection_root_upper_of_floats(sf, 1.0 - p, 0.0, 1.0);
}

PyResult chi2_cdf(const PyValue& x, const PyValue& df) { return chi2_tail(x, df, 0); }

PyResult chi2_sf(const PyValue& x, const PyValue& df) { return chi2_tail(x, df, 1); }

PyResult chi2_quantile(const PyValue& p, const PyValue& df) {
  if (const std::optional<double> d = exact_float(df); d && p.is_float()) {
    TN_TRY(const double x, chi2_quantile_of_floats(p.as_float(), *d));
    return float_value(x);
  }
  TN_CHECK(require_open_unit_probability(p));
  TN_TRY(const bool lower_half, value_le(p, float_value(0.5)));
  if (lower_half)
    return bisection_root_lower(chi2_cdf_closure(df), p, float_value(0.0), float_value(1.0));
  TN_TRY(const PyValue target, value_sub(float_value(1.0), p));
  return bisection_root_upper(chi2_sf_closure(df), target, float_value(0.0), float_value(1.0));
}

PyValue chi2_cdf_closure(PyValue df) {
  return make_callable([df = std::move(df)](const PyValue& x) { return chi2_cdf(x, df); });
}

PyValue chi2_sf_closure(PyValue df) {
  return make_callable([df = std::move(df)](const PyValue& x) { return chi2_sf(x, df); });
}

PyValue variance_test_cdf_closure(PyValue n) {
  return make_callable([n = std::move(n)](const PyValue& x) -> PyResult {
    // df is n - 1 for each x, so n = 10 gives chi2_cdf(x, 9).
    TN_TRY(const PyValue df, value_sub(n, int_value(1)));
    return chi2_cdf(x, df);
  });
}

PyValue variance_test_sf_closure(PyValue n) {
  return make_callable([n = std::move(n)](const PyValue& x) -> PyResult {
    TN_TRY(const PyValue df, value_sub(n, int_value(1)));
    return chi2_sf(x, df);
  });
}

}  // namespace tn::stats
