#include "numeric/incomplete_beta.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "numeric/float_steps.h"
#include "numeric/incomplete_gamma.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/gamma.h"
#include "runtime/math_module.h"

namespace tn::stats {

namespace {

constexpr std::int64_t kMaxFractionSteps = 299999;

// One Lentz update with the coefficient aa: d = 1 / floor(1 + aa d), c = floor(1 + aa / c);
// gives d * c.
PyResult lentz_step(const PyValue& aa, PyValue& c, PyValue& d) {
  TN_TRY(const PyValue aad, value_mul(aa, d));
  TN_TRY(d, value_add(float_value(1.0), aad));
  TN_TRY(d, floor_at_fpmin(std::move(d)));
  TN_TRY(const PyValue aac, value_truediv(aa, c));
  TN_TRY(c, value_add(float_value(1.0), aac));
  TN_TRY(c, floor_at_fpmin(std::move(c)));
  TN_TRY(d, value_truediv(float_value(1.0), d));
  return value_mul(d, c);
}

// (exp(lnbt) * fraction(a, b, x)) / a.
PyResult expansion(const PyValue& lnbt, const PyValue& a, const PyValue& b, const PyValue& x) {
  TN_TRY(const PyValue prefactor, math_call("exp", lnbt));
  TN_TRY(const PyValue fraction, beta_continued_fraction(a, b, x));
  TN_TRY(const PyValue product, value_mul(prefactor, fraction));
  return value_truediv(product, a);
}

// ---- the same on doubles ---------------------------------------------------------------------

// The steps of one iteration of the fraction (an even and an odd step) on doubles, computed
// before any is charged: no operation among them can fail but a division by zero, which is noted
// with the number of steps up to and including the failing division.
class FractionIteration {
 public:
  // The number of steps before the first division by zero, or 0 when there is none.
  std::uint64_t failed_at() const { return failed_at_; }

  // a / b, the division being the iteration's step number `step`.
  double quotient(double a, double b, std::uint64_t step) {
    if (b == 0.0 && failed_at_ == 0) failed_at_ = step;
    return a / b;
  }

  // lentz_step: d = 1 / floor(1 + aa d), c = floor(1 + aa / c), d * c; its eight steps follow
  // step `before`.
  double lentz_step(double aa, double& c, double& d, std::uint64_t before) {
    d = 1.0 + aa * d;
    d = std::fabs(d) < 1e-300 ? 1e-300 : d;
    const double aac = quotient(aa, c, before + 4);
    c = 1.0 + aac;
    c = std::fabs(c) < 1e-300 ? 1e-300 : c;
    d = quotient(1.0, d, before + 7);
    return d * c;
  }

 private:
  std::uint64_t failed_at_ = 0;
};

Result<double> expansion(double lnbt, double a, double b, double x) {
  TN_TRY(const double prefactor, float_exp(lnbt));
  TN_TRY(const double fraction, beta_continued_fraction_of_floats(a, b, x));
  TN_STEP();
  const double product = prefactor * fraction;
  TN_STEP();
  return float_quotient(product, a);
}

}  // namespace

Result<double> beta_continued_fraction_of_floats(double a, double b, double x) {
  TN_CHECK(work_ticks(5));  // a + b, a + 1, a - 1, (a + b) x; then the division by a + 1
  const double qab = a + b;
  const double qap = a + 1.0;
  const double qam = a - 1.0;
  double c = 1.0;
  const double qabx = qab * x;
  TN_TRY(const double first, float_quotient(qabx, qap));
  TN_STEP();
  TN_TRY(double d, floored_at_fpmin(1.0 - first));
  TN_STEP();
  TN_TRY(d, float_quotient(1.0, d));
  double h = d;
  // The 34 steps of each iteration are charged at once, or up to the division that fails.
  constexpr std::uint64_t kIterationSteps = 34;
  for (std::int64_t m = 1; m <= kMaxFractionSteps; ++m) {
    FractionIteration steps;
    const double mv = as_float(m);
    const double m2 = as_float(2 * m);
    // Even step: aa = m (b - m) x / ((qam + 2m)(a + 2m)), the division its seventh step.
    const double a_m2 = a + m2;
    const double even_aa = steps.quotient(mv * (b - mv) * x, (qam + m2) * a_m2, 7);
    const double even_delta = steps.lentz_step(even_aa, c, d, 7);
    // h times it; odd step: aa = -(a + m)(qab + m) x / ((a + 2m)(qap + 2m)), the division eight
    // steps on.
    h = h * even_delta;
    const double odd_aa = steps.quotient(-(a + mv) * (qab + mv) * x, a_m2 * (qap + m2), 23);
    const double delta = steps.lentz_step(odd_aa, c, d, 23);
    // h delta, delta - 1 and its test.
    h = h * delta;
    const bool converged = std::fabs(delta - 1.0) < 4e-16;
    if (steps.failed_at() != 0) {
      TN_CHECK(work_ticks(steps.failed_at()));
      return zero_division_error();
    }
    TN_CHECK(work_ticks(kIterationSteps));
    if (converged) return h;
  }
  return other_error("ArithmeticError");
}

Result<std::pair<double, double>> incomplete_beta_of_floats(double a, double b, double x, double y,
                                                            LgammaMemo* memo) {
  const auto lgamma = [memo](double v) { return memo ? memo->of(v) : lgamma_of(v); };
  TN_STEP();
  if (x <= 0.0) return std::pair{0.0, 1.0};
  TN_STEP();
  if (y <= 0.0) return std::pair{1.0, 0.0};
  TN_STEP();
  const double ab = a + b;
  TN_TRY(const double lg_ab, lgamma(ab));
  TN_TRY(const double lg_a, lgamma(a));
  TN_STEP();
  const double step1 = lg_ab - lg_a;
  TN_TRY(const double lg_b, lgamma(b));
  TN_STEP();
  const double step2 = step1 - lg_b;
  TN_TRY(const double log_x, float_log(x));
  TN_CHECK(work_ticks(2));
  const double step3 = step2 + a * log_x;
  TN_TRY(const double log_y, float_log(y));
  // b log y, lnbt, a + 1, a + b, + 2; then the division.
  TN_CHECK(work_ticks(6));
  const double lnbt = step3 + b * log_y;
  const double a1 = a + 1.0;
  const double ab2 = (a + b) + 2.0;
  TN_TRY(const double switch_point, float_quotient(a1, ab2));
  TN_STEP();
  if (x < switch_point) {
    TN_TRY(const double i, expansion(lnbt, a, b, x));
    TN_STEP();
    return std::pair{i, 1.0 - i};
  }
  TN_TRY(const double j, expansion(lnbt, b, a, y));
  TN_STEP();
  return std::pair{1.0 - j, j};
}

// Press et al., Numerical Recipes, 6.4 (betacf).
PyResult beta_continued_fraction(const PyValue& a, const PyValue& b, const PyValue& x) {
  if (a.is_float() && b.is_float() && x.is_float()) {
    TN_TRY(const double fraction,
           beta_continued_fraction_of_floats(a.as_float(), b.as_float(), x.as_float()));
    return float_value(fraction);
  }
  TN_TRY(const PyValue qab, value_add(a, b));
  TN_TRY(const PyValue qap, value_add(a, float_value(1.0)));
  TN_TRY(const PyValue qam, value_sub(a, float_value(1.0)));
  PyValue c = float_value(1.0);
  TN_TRY(const PyValue qabx, value_mul(qab, x));
  TN_TRY(const PyValue first, value_truediv(qabx, qap));
  TN_TRY(PyValue d, value_sub(float_value(1.0), first));
  TN_TRY(d, floor_at_fpmin(std::move(d)));
  TN_TRY(d, value_truediv(float_value(1.0), d));
  PyValue h = d;
  for (std::int64_t m = 1; m <= kMaxFractionSteps; ++m) {
    const PyValue mv = int_value(m);
    const PyValue m2 = int_value(2 * m);
    // Even step: aa = m (b - m) x / ((qam + 2m)(a + 2m)).
    TN_TRY(const PyValue b_minus_m, value_sub(b, mv));
    TN_TRY(const PyValue even_factor, value_mul(mv, b_minus_m));
    TN_TRY(const PyValue even_top, value_mul(even_factor, x));
    TN_TRY(const PyValue qam_m2, value_add(qam, m2));
    TN_TRY(const PyValue a_m2, value_add(a, m2));
    TN_TRY(const PyValue even_bottom, value_mul(qam_m2, a_m2));
    TN_TRY(const PyValue even_aa, value_truediv(even_top, even_bottom));
    TN_TRY(const PyValue even_delta, lentz_step(even_aa, c, d));
    TN_TRY(h, value_mul(h, even_delta));
    // Odd step: aa = -(a + m)(qab + m) x / ((a + 2m)(qap + 2m)).
    TN_TRY(const PyValue a_m, value_add(a, mv));
    TN_TRY(const PyValue minus_a_m, value_neg(a_m));
    TN_TRY(const PyValue qab_m, value_add(qab, mv));
    TN_TRY(const PyValue odd_factor, value_mul(minus_a_m, qab_m));
    TN_TRY(const PyValue odd_top, value_mul(odd_factor, x));
    TN_TRY(const PyValue qap_m2, value_add(qap, m2));
    TN_TRY(const PyValue odd_bottom, value_mul(a_m2, qap_m2));
    TN_TRY(const PyValue odd_aa, value_truediv(odd_top, odd_bottom));
    TN_TRY(const PyValue delta, lentz_step(odd_aa, c, d));
    TN_TRY(h, value_mul(h, delta));
    TN_TRY(const PyValue off_by, value_sub(delta, float_value(1.0)));
    TN_TRY(const PyValue off_size, builtin_abs(off_by));
    TN_TRY(const bool converged, value_lt(off_size, float_value(4e-16)));
    if (converged) return h;
  }
  return other_error("ArithmeticError");
}

PyResult incomplete_beta(const PyValue& a, const PyValue& b, const PyValue& x, const PyValue& y) {
  if (a.is_float() && b.is_float() && x.is_float() && y.is_float()) {
    TN_TRY(const auto pair,
           incomplete_beta_of_floats(a.as_float(), b.as_float(), x.as_float(), y.as_float()));
    return tuple_from_vec({float_value(pair.first), float_value(pair.second)});
  }
  TN_TRY(const bool x_empty, value_le(x, float_value(0.0)));
  if (x_empty) return tuple_from_vec({float_value(0.0), float_value(1.0)});
  TN_TRY(const bool y_empty, value_le(y, float_value(0.0)));
  if (y_empty) return tuple_from_vec({float_value(1.0), float_value(0.0)});
  // log of x^a y^b / B(a, b)
  TN_TRY(const PyValue ab, value_add(a, b));
  TN_TRY(const PyValue lg_ab, math_call("lgamma", ab));
  TN_TRY(const PyValue lg_a, math_call("lgamma", a));
  TN_TRY(const PyValue step1, value_sub(lg_ab, lg_a));
  TN_TRY(const PyValue lg_b, math_call("lgamma", b));
  TN_TRY(const PyValue step2, value_sub(step1, lg_b));
  TN_TRY(const PyValue log_x, math_call("log", x));
  TN_TRY(const PyValue a_log_x, value_mul(a, log_x));
  TN_TRY(const PyValue step3, value_add(step2, a_log_x));
  TN_TRY(const PyValue log_y, math_call("log", y));
  TN_TRY(const PyValue b_log_y, value_mul(b, log_y));
  TN_TRY(const PyValue lnbt, value_add(step3, b_log_y));
  // The fraction converges fast below the mean of the beta distribution; above it, the symmetry
  // I_x(a, b) = 1 - I_y(b, a).
  TN_TRY(const PyValue a1, value_add(a, float_value(1.0)));
  TN_TRY(const PyValue ab_again, value_add(a, b));
  TN_TRY(const PyValue ab2, value_add(ab_again, float_value(2.0)));
  TN_TRY(const PyValue switch_point, value_truediv(a1, ab2));
  TN_TRY(const bool below, value_lt(x, switch_point));
  if (below) {
    TN_TRY(PyValue i, expansion(lnbt, a, b, x));
    TN_TRY(PyValue j, value_sub(float_value(1.0), i));
    return tuple_from_vec({std::move(i), std::move(j)});
  }
  TN_TRY(PyValue j, expansion(lnbt, b, a, y));
  TN_TRY(PyValue i, value_sub(float_value(1.0), j));
  return tuple_from_vec({std::move(i), std::move(j)});
}

}  // namespace tn::stats
