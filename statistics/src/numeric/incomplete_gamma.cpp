/*
 * Computes the regularised incomplete gamma pair (P(a, x), Q(a, x)) along two matching paths: one
 * on runtime values, where each arithmetic step is a runtime call whose error passes up, and one
 * on doubles, which charges the same number of work steps. Both form lnpre = a log x - x -
 * lgamma(a) and pick a tail by comparing x with a + 1. The series gives P and the continued
 * fraction gives Q, each scaled by exp(lnpre); the other element is 1.0 minus it. fpmin_constant
 * and floor_at_fpmin serve every continued fraction that uses the Lentz floor.
 */
#include "numeric/incomplete_gamma.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "numeric/float_steps.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/gamma.h"
#include "runtime/math_module.h"

namespace tn::stats {

namespace {

// Both paths use these limits, so they refuse the same inputs with the same error.
constexpr int kMaxSeriesTerms = 300000;
constexpr int kMaxFractionSteps = 299999;

Result<bool> is_nan(const PyValue& v) {
  TN_TRY(const PyValue nan, math_call("isnan", v));
  return nan.as_bool();
}

// An expansion that ran out of terms: NaN stays NaN (its own sign that something is wrong);
// a number would look like a result and is refused instead.
PyResult unconverged(const PyValue& last) {
  TN_TRY(const bool nan, is_nan(last));
  if (nan) return last;
  return other_error("ArithmeticError");
}

// P(a, x) by its series, for x < a + 1.
PyResult lower_by_series(const PyValue& a, const PyValue& x, const PyValue& lnpre) {
  PyValue ap = a;
  // The series starts from its first term 1/a, and each later term is multiplied by x / (a + n +
  // 1). For a = 1 and x = 0.5 that gives 1, then 0.25 (sum 1.25), then about 0.0417.
  TN_TRY(PyValue sum, value_truediv(float_value(1.0), a));
  PyValue term = sum;
  bool converged = false;
  for (int n = 0; n < kMaxSeriesTerms; ++n) {
    TN_TRY(ap, value_add(ap, float_value(1.0)));
    TN_TRY(const PyValue ratio, value_truediv(x, ap));
    TN_TRY(term, value_mul(term, ratio));
    TN_TRY(sum, value_add(sum, term));
    TN_TRY(const PyValue term_size, builtin_abs(term));
    TN_TRY(const PyValue sum_size, builtin_abs(sum));
    // The tolerance is relative and below double epsilon, so the loop stops once a new term can no
    // longer change the sum.
    TN_TRY(const PyValue tolerance, value_mul(sum_size, float_value(1e-17)));
    TN_TRY(converged, value_lt(term_size, tolerance));
    if (converged) break;
  }
  if (!converged) {
    TN_TRY(sum, unconverged(sum));
  }
  TN_TRY(const PyValue prefactor, math_call("exp", lnpre));
  return value_mul(sum, prefactor);
}

// Q(a, x) by its continued fraction (modified Lentz, as in Press et al., Numerical Recipes, 6.2),
// for x >= a + 1.
PyResult upper_by_fraction(const PyValue& a, const PyValue& x, const PyValue& lnpre) {
  TN_TRY(const PyValue x1, value_add(x, float_value(1.0)));
  TN_TRY(PyValue b, value_sub(x1, a));
  // 1 / FPMIN, about 1e300, is the Lentz start that stands in for an infinite C0.
  TN_TRY(PyValue c, value_truediv(float_value(1.0), fpmin_constant()));
  TN_TRY(PyValue d, value_truediv(float_value(1.0), b));
  PyValue h = d;
  bool converged = false;
  for (std::int64_t i = 1; i <= kMaxFractionSteps; ++i) {
    TN_TRY(const PyValue i_minus_a, value_sub(int_value(i), a));
    // a_i = -i (i - a) is the i-th partial numerator; b grows by 2 on each step, starting from x +
    // 1 - a.
    TN_TRY(const PyValue an, value_mul(int_value(-i), i_minus_a));
    TN_TRY(b, value_add(b, float_value(2.0)));
    TN_TRY(const PyValue and_, value_mul(an, d));
    TN_TRY(d, value_add(and_, b));
    // The floor keeps d and c away from zero before they are divided. A tiny negative value comes
    // back as +FPMIN.
    TN_TRY(d, floor_at_fpmin(std::move(d)));
    TN_TRY(const PyValue anc, value_truediv(an, c));
    TN_TRY(c, value_add(b, anc));
    TN_TRY(c, floor_at_fpmin(std::move(c)));
    TN_TRY(d, value_truediv(float_value(1.0), d));
    TN_TRY(const PyValue delta, value_mul(d, c));
    TN_TRY(h, value_mul(h, delta));
    TN_TRY(const PyValue off_by, value_sub(delta, float_value(1.0)));
    TN_TRY(const PyValue off_size, builtin_abs(off_by));
    // The product h is settled once one step changes it by a factor within 4e-16 of 1.
    TN_TRY(converged, value_lt(off_size, float_value(4e-16)));
    if (converged) break;
  }
  if (!converged) {
    TN_TRY(h, unconverged(h));
  }
  TN_TRY(const PyValue prefactor, math_call("exp", lnpre));
  return value_mul(prefactor, h);
}

// ---- the same on doubles ---------------------------------------------------------------------

// lower_by_series on doubles: the same operations, with the six steps of each term charged at
// once (its one division, by a + n + 1, is tested for zero first).
Result<double> lower_by_series(double a, double x, double lnpre) {
  double ap = a;
  TN_STEP();
  TN_TRY(double sum, float_quotient(1.0, a));
  double term = sum;
  bool converged = false;
  for (int n = 0; n < kMaxSeriesTerms; ++n) {
    ap = ap + 1.0;
    // a + n + 1 reaches 0 only for a negative whole number a. The two ticks charge the add and the
    // failed division, as the value path does.
    if (ap == 0.0) {
      TN_CHECK(work_ticks(2));
      return zero_division_error();
    }
    // Six steps per term: the add, the division, the multiply, the sum, and the two
    // fabs-and-compare steps that value_lt and abs stand for.
    TN_CHECK(work_ticks(6));
    const double ratio = x / ap;
    term = term * ratio;
    sum = sum + term;
    const double tolerance = std::fabs(sum) * 1e-17;
    converged = std::fabs(term) < tolerance;
    if (converged) break;
  }
  // A NaN sum passes through as the result, as unconverged does on the value path; only a finite
  // sum that failed to settle is refused.
  if (!converged && !std::isnan(sum)) return other_error("ArithmeticError");
  TN_TRY(const double prefactor, float_exp(lnpre));
  TN_STEP();
  return sum * prefactor;
}

// upper_by_fraction on doubles, each step's operations in their order.
Result<double> upper_by_fraction(double a, double x, double lnpre) {
  TN_STEP();
  const double x1 = x + 1.0;
  TN_STEP();
  double b = x1 - a;
  TN_STEP();
  double c = 1.0 / 1e-300;
  TN_STEP();
  TN_TRY(double d, float_quotient(1.0, b));
  double h = d;
  bool converged = false;
  // The 14 steps of each iteration are charged at once, or up to the division that fails: an / c
  // is the seventh, 1 / d the tenth.
  for (std::int64_t i = 1; i <= kMaxFractionSteps; ++i) {
    const double an = as_float(-i) * (as_float(i) - a);
    b = b + 2.0;
    d = an * d + b;
    // This matches floor_at_fpmin: a magnitude below 1e-300 becomes +1e-300 whatever its sign,
    // while NaN fails the test and is kept.
    d = std::fabs(d) < 1e-300 ? 1e-300 : d;
    if (c == 0.0) {
      TN_CHECK(work_ticks(7));
      return zero_division_error();
    }
    c = b + an / c;
    c = std::fabs(c) < 1e-300 ? 1e-300 : c;
    if (d == 0.0) {
      TN_CHECK(work_ticks(10));
      return zero_division_error();
    }
    d = 1.0 / d;
    const double delta = d * c;
    h = h * delta;
    converged = std::fabs(delta - 1.0) < 4e-16;
    // The full 14 ticks are charged only after both divisions have passed their zero tests.
    TN_CHECK(work_ticks(14));
    if (converged) break;
  }
  if (!converged && !std::isnan(h)) return other_error("ArithmeticError");
  TN_TRY(const double prefactor, float_exp(lnpre));
  TN_STEP();
  return prefactor * h;
}

}  // namespace

Result<std::pair<double, double>> incomplete_gamma_of_floats(double a, double x,
                                                             LgammaMemo* memo) {
  TN_STEP();
  // Returns before log and lgamma run, so for x <= 0 the value of a is never examined.
  if (x <= 0.0) return std::pair{0.0, 1.0};
  TN_TRY(const double log_x, float_log(x));
  TN_STEP();
  const double a_log_x = a * log_x;
  TN_STEP();
  const double without_x = a_log_x - x;
  // When a root search supplies a memo, repeated evaluations at the same a share one lgamma
  // result.
  TN_TRY(const double log_gamma_a, memo ? memo->of(a) : lgamma_of(a));
  TN_STEP();
  const double lnpre = without_x - log_gamma_a;
  TN_STEP();
  const double a1 = a + 1.0;
  TN_STEP();
  // x < a + 1 picks the series. For a = 2 and x = 2.9 the series runs; at x = 3 the fraction runs.
  if (x < a1) {
    TN_TRY(const double p, lower_by_series(a, x, lnpre));
    TN_STEP();
    return std::pair{p, 1.0 - p};
  }
  TN_TRY(const double q, upper_by_fraction(a, x, lnpre));
  TN_STEP();
  return std::pair{1.0 - q, q};
}

PyValue fpmin_constant() {
  // thread_local keeps each thread's copy apart; every call wraps the same double in a new float
  // value.
  thread_local const double fpmin = 1e-300;
  return float_value(fpmin);
}

PyResult floor_at_fpmin(PyValue v) {
  TN_TRY(const PyValue magnitude, builtin_abs(v));
  // NaN compares false here, so it is returned unchanged rather than floored.
  TN_TRY(const bool tiny, value_lt(magnitude, fpmin_constant()));
  if (tiny) return fpmin_constant();
  return v;
}

PyResult incomplete_gamma(const PyValue& a, const PyValue& x) {
  // Only when both arguments are floats does the call take the doubles path; ints and mixed types
  // go through the runtime operations.
  if (a.is_float() && x.is_float()) {
    TN_TRY(const auto pq, incomplete_gamma_of_floats(a.as_float(), x.as_float()));
    return tuple_from_vec({float_value(pq.first), float_value(pq.second)});
  }
  // Tests x <= 0 before log(x), which would otherwise fail, and before lgamma(a).
  TN_TRY(const bool empty, value_le(x, float_value(0.0)));
  if (empty) return tuple_from_vec({float_value(0.0), float_value(1.0)});
  // log of x^a e^-x / Gamma(a)
  TN_TRY(const PyValue log_x, math_call("log", x));
  TN_TRY(const PyValue a_log_x, value_mul(a, log_x));
  TN_TRY(const PyValue without_x, value_sub(a_log_x, x));
  TN_TRY(const PyValue log_gamma_a, math_call("lgamma", a));
  TN_TRY(const PyValue lnpre, value_sub(without_x, log_gamma_a));
  TN_TRY(const PyValue a1, value_add(a, float_value(1.0)));
  TN_TRY(const bool below_mode, value_lt(x, a1));
  if (below_mode) {
    TN_TRY(PyValue p, lower_by_series(a, x, lnpre));
    TN_TRY(PyValue q, value_sub(float_value(1.0), p));
    return tuple_from_vec({std::move(p), std::move(q)});
  }
  TN_TRY(PyValue q, upper_by_fraction(a, x, lnpre));
  TN_TRY(PyValue p, value_sub(float_value(1.0), q));
  return tuple_from_vec({std::move(p), std::move(q)});
}

}  // namespace tn::stats
