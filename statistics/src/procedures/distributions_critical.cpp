// Critical values of z, t, chi-square and F for a significance level.
//
// With a tiny number of degrees of freedom a quantile of the t, chi-square or F distribution can
// lie beyond the range of floats (t near 1e300 for df = 0.001, chi-square near 1e-2000): the
// root search then ends where the distribution's argument (df / (df + t^2) for t, x / 2 for
// chi-square, the two beta arguments for F) leaves the normal float range, and its answer would be
// that breakdown point, not the quantile. Such results, and degrees of freedom whose half is 0.0,
// are refused with kOutOfReach instead.
#include <cmath>
#include <limits>

#include "numeric/chi_square_distribution.h"
#include "numeric/f_distribution.h"
#include "numeric/normal_distribution.h"
#include "numeric/p_values.h"
#include "numeric/t_distribution.h"
#include "procedures/descriptive_common.h"
#include "procedures/distributions.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "validators.h"

namespace tn::stats {

using descriptive::output_dict;

namespace {

constexpr const char* kOutOfReach =
    "the critical value lies beyond the range of floating-point numbers for so few degrees of "
    "freedom";

// Whether v is a float in the normal range (not subnormal, zero, infinite or NaN).
bool normal_float(double v) { return v >= std::numeric_limits<double>::min() && std::isfinite(v); }

// The critical value `result` when the distribution resolves it; kOutOfReach for a result whose
// arguments leave the normal float range (`resolved` tells), for the lgamma pole of a df whose half
// is 0.0 ("math domain error"), and for a root search that gave up ("ArithmeticError").
template <class Resolved>
PyResult within_reach(PyResult result, Resolved resolved) {
  if (!result) {
    const PyError& e = result.error();
    if ((e.kind == ErrorKind::Value && e.message == "math domain error") ||
        (e.kind == ErrorKind::Other && e.message == "ArithmeticError"))
      return value_error(kOutOfReach);
    return result;
  }
  TN_TRY(const double c, value_to_float(*result));
  if (!resolved(c)) return value_error(kOutOfReach);
  return result;
}

// t: the beta argument df / (df + t^2); t = 0 (alpha 0.5) is always resolved.
PyResult t_within_reach(PyResult result, double df) {
  return within_reach(std::move(result),
                      [df](double t) { return t == 0.0 || normal_float(df / (df + t * t)); });
}

// chi-square: the gamma argument x / 2.
PyResult chi2_within_reach(PyResult result) {
  return within_reach(std::move(result), [](double x) { return normal_float(x / 2.0); });
}

// F: both beta arguments, df1 f / (df1 f + df2) and df2 / (df1 f + df2).
PyResult f_within_reach(PyResult result, double df1, double df2) {
  return within_reach(std::move(result), [df1, df2](double f) {
    const double scaled = df1 * f;
    return normal_float(scaled / (scaled + df2)) && normal_float(df2 / (scaled + df2));
  });
}

}  // namespace

PyResult z_critical_value(PyValue alpha, PyValue tails) {
  const PyValue quantile = normal_quantile_closure();
  TN_TRY(PyValue critical, critical_value_by_tails(quantile, alpha, tails));
  return output_dict({{"critical_value", std::move(critical)}});
}

PyResult t_critical_value(PyValue df, PyValue alpha, PyValue tails) {
  TN_TRY(const PyValue degrees, require_positive(df, "the degrees of freedom"));
  const PyValue quantile = t_quantile_closure(degrees);
  TN_TRY(const double d, value_to_float(degrees));
  TN_TRY(PyValue critical, t_within_reach(critical_value_by_tails(quantile, alpha, tails), d));
  return output_dict({{"critical_value", std::move(critical)}});
}

PyResult chi_square_critical_value(PyValue df, PyValue alpha) {
  TN_TRY(const PyValue degrees, require_positive(df, "the degrees of freedom"));
  TN_TRY(const PyValue a, require_probability(alpha, "alpha", true));
  TN_TRY(const PyValue upper_p, value_sub(float_value(1.0), a));
  TN_TRY(PyValue right, chi2_within_reach(chi2_quantile(upper_p, degrees)));
  // At alpha = 0.5 both quantiles are taken at the same p: the same search, made once (with a
  // million degrees of freedom and more each search takes a noticeable part of a second).
  PyValue left = right;
  if (!values_equal(upper_p, a)) {
    TN_TRY(left, chi2_within_reach(chi2_quantile(a, degrees)));
  }
  return output_dict(
      {{"critical_value", std::move(right)}, {"left_critical_value", std::move(left)}});
}

PyResult f_critical_value(PyValue df1, PyValue df2, PyValue alpha) {
  TN_TRY(const PyValue d1, require_positive(df1, "df1"));
  TN_TRY(const PyValue d2, require_positive(df2, "df2"));
  TN_TRY(const PyValue a, require_probability(alpha, "alpha", true));
  TN_TRY(const PyValue upper_p, value_sub(float_value(1.0), a));
  TN_TRY(const double v1, value_to_float(d1));
  TN_TRY(const double v2, value_to_float(d2));
  TN_TRY(PyValue critical, f_within_reach(f_quantile(upper_p, d1, d2), v1, v2));
  return output_dict({{"critical_value", std::move(critical)}});
}

}  // namespace tn::stats
