/*
 * Evaluates Student's t tail probabilities and quantiles on two paths. A path on doubles is taken
 * when t or p is a float and df converts exactly to a double; otherwise a general path runs
 * through runtime values. The two-sided probability comes from the incomplete beta function.
 * t_tail derives both one-sided tails from it, and the quantile inverts the half tail with
 * bisection_root_upper from the bracket [0, 1]. The closure factories wrap these functions as
 * one-argument callables for the root search and the p-value code; the sample-size variants form
 * df on every call.
 */
#include "numeric/t_distribution.h"

#include "callables.h"
#include <cstdint>
#include <optional>

#include "numeric/degrees_of_freedom.h"
#include "numeric/float_steps.h"
#include "numeric/incomplete_beta.h"
#include "numeric/probability_check.h"
#include "numeric/root_search.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "validators.h"

namespace tn::stats {

namespace {

// The one-sided tail beyond t on t's side: half the two-sided probability; `upper` picks the tail
// above t. The other tail is 1.0 minus it.
PyResult t_tail(const PyValue& t, const PyValue& df, bool upper) {
  // Any t equal to 0, int or float, gives 0.5 for both tails without calling the incomplete beta.
  if (values_equal(t, int_value(0))) return float_value(0.5);
  TN_TRY(const PyValue two_sided, t_two_sided_p(t, df));
  TN_TRY(const PyValue half, value_mul(float_value(0.5), two_sided));
  TN_TRY(const bool positive, value_lt(int_value(0), t));
  // The half is the tail on t's own side. For t = 2 the upper tail is the half and the lower tail
  // is 1.0 minus it; for t = -2 this is reversed.
  if (positive == upper) return half;
  return value_sub(float_value(1.0), half);
}

// A callable of x giving tail(x, n - k).
template <class Tail>
PyValue shifted_df_closure(PyValue n, std::int64_t k, Tail tail) {
  // n, k and tail are captured by value. df is formed on each call, so an n that is no number
  // fails only when the callable is first called.
  return make_callable([n = std::move(n), k, tail](const PyValue& x) -> PyResult {
    TN_TRY(const PyValue df, value_sub(n, int_value(k)));
    return tail(x, df);
  });
}

}  // namespace

Result<double> t_two_sided_p_of_floats(double t, double df, LgammaMemo* memo) {
  TN_STEP();
  // A NaN df fails this comparison and is not refused here.
  if (as_float(kMaxDegreesOfFreedom) < df)
    return value_error("the degrees of freedom must be at most 100000000");
  TN_CHECK(work_ticks(4));  // t t, df / 2, df + t t; then the division
  const double t2 = t * t;
  const double a = df / 2.0;
  // x and y are each computed from t^2 directly, rather than one being taken as 1 minus the other.
  TN_TRY(const double x, float_quotient(df, df + t2));
  TN_CHECK(work_ticks(2));
  TN_TRY(const double y, float_quotient(t2, df + t2));
  TN_TRY(const auto pair, incomplete_beta_of_floats(a, 0.5, x, y, memo));
  return pair.first;
}

Result<double> t_quantile_of_floats(double p, double df) {
  TN_CHECK(require_open_probability_of_floats(p));
  // The exact midpoint returns 0.0 with no search.
  if (p == 0.5) return 0.0;
  TN_STEP();
  // Mirrored by symmetry: p = 0.1 gives the negated quantile of 0.9.
  if (p < 0.5) {
    TN_STEP();
    TN_TRY(const double t, t_quantile_of_floats(1.0 - p, df));
    return -t;
  }
  TN_STEP();
  // For p = 0.975 the target is 0.025, and the search finds the t whose half two-sided probability
  // is 0.025.
  const double target = 1.0 - p;
  // One memo is passed to every tail evaluation of this search.
  LgammaMemo memo;
  const auto half_tail = [df, &memo](double x) -> Result<double> {
    TN_TRY(const double two_sided, t_two_sided_p_of_floats(x, df, &memo));
    TN_STEP();
    return 0.5 * two_sided;
  };
  // The search starts from [0, 1], and hi is doubled while the half tail still exceeds the target.
  return bisection_root_upper_of_floats(half_tail, target, 0.0, 1.0);
}

PyResult t_two_sided_p(const PyValue& t, const PyValue& df) {
  // df must convert exactly to a double and t must already be a float; any other mix takes the
  // value path.
  if (const std::optional<double> d = exact_float(df); d && t.is_float()) {
    TN_TRY(const double p, t_two_sided_p_of_floats(t.as_float(), *d));
    return float_value(p);
  }
  // The value path checks df with require_accurate_df before any arithmetic.
  TN_CHECK(require_accurate_df(df));
  TN_TRY(const PyValue t2, value_mul(t, t));
  TN_TRY(const PyValue a, value_truediv(df, float_value(2.0)));
  const PyValue b = float_value(0.5);
  TN_TRY(const PyValue x_denominator, value_add(df, t2));
  TN_TRY(const PyValue x, value_truediv(df, x_denominator));
  TN_TRY(const PyValue y_denominator, value_add(df, t2));
  TN_TRY(const PyValue y, value_truediv(t2, y_denominator));
  TN_TRY(const PyValue pair, incomplete_beta(a, b, x, y));
  return pair.tuple_items()[0];
}

PyResult t_cdf(const PyValue& t, const PyValue& df) { return t_tail(t, df, false); }

PyResult t_sf(const PyValue& t, const PyValue& df) { return t_tail(t, df, true); }

PyResult t_quantile(const PyValue& p, const PyValue& df) {
  if (const std::optional<double> d = exact_float(df); d && p.is_float()) {
    TN_TRY(const double t, t_quantile_of_floats(p.as_float(), *d));
    return float_value(t);
  }
  TN_CHECK(require_open_unit_probability(p));
  // values_equal also matches an int or other numeric p equal to 0.5.
  if (values_equal(p, float_value(0.5))) return float_value(0.0);
  TN_TRY(const bool lower_half, value_lt(p, float_value(0.5)));
  if (lower_half) {
    TN_TRY(const PyValue q, value_sub(float_value(1.0), p));
    TN_TRY(const PyValue t, t_quantile(q, df));
    return value_neg(t);
  }
  TN_TRY(const PyValue target, value_sub(float_value(1.0), p));
  // Same search as the float path, with the half tail given as a runtime callable.
  return bisection_root_upper(t_half_tail_closure(df), target, float_value(0.0), float_value(1.0));
}

PyResult t_critical_for_confidence(const PyValue& confidence, const PyValue& df) {
  TN_TRY(const PyValue c, check_confidence(confidence));
  TN_TRY(const PyValue alpha, value_sub(float_value(1.0), c));
  TN_TRY(const PyValue half_alpha, value_truediv(alpha, float_value(2.0)));
  // For confidence 0.95: alpha 0.05, half 0.025, p 0.975.
  TN_TRY(const PyValue p, value_sub(float_value(1.0), half_alpha));
  return t_quantile(p, df);
}

PyValue t_half_tail_closure(PyValue df) {
  return make_callable([df = std::move(df)](const PyValue& x) -> PyResult {
    TN_TRY(const PyValue two_sided, t_two_sided_p(x, df));
    return value_mul(float_value(0.5), two_sided);
  });
}

PyValue t_cdf_closure(PyValue df) {
  return make_callable([df = std::move(df)](const PyValue& x) { return t_cdf(x, df); });
}

PyValue t_sf_closure(PyValue df) {
  return make_callable([df = std::move(df)](const PyValue& x) { return t_sf(x, df); });
}

// The df is n - 1, subtracted on each call.
PyValue one_sample_t_cdf_closure(PyValue n) { return shifted_df_closure(std::move(n), 1, t_cdf); }

PyValue one_sample_t_sf_closure(PyValue n) { return shifted_df_closure(std::move(n), 1, t_sf); }

// The df is n - 2.
PyValue correlation_t_cdf_closure(PyValue n) { return shifted_df_closure(std::move(n), 2, t_cdf); }

PyValue correlation_t_sf_closure(PyValue n) { return shifted_df_closure(std::move(n), 2, t_sf); }

PyValue t_quantile_closure(PyValue df) {
  return make_callable([df = std::move(df)](const PyValue& p) { return t_quantile(p, df); });
}

}  // namespace tn::stats
