// Reliability of one component at a time t from a lifetime model: the exponential model of a
// constant failure rate (given as the rate or as the MTBF) and the two-parameter Weibull model.
//
// Unreliabilities are -expm1(-x), not 1 - exp(-x), so that small ones keep their digits.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/quality_reliability.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "validators.h"

namespace tn::stats {

using descriptive::output_dict;

namespace {

PyValue infinity() { return float_value(std::numeric_limits<double>::infinity()); }

// reliability exp(-x) and unreliability -expm1(-x) of the exponent x, each negated anew. For
// x = lambda t this is exp((-lambda) t): a product's rounding does not depend on the signs.
Result<std::pair<PyValue, PyValue>> survival_pair(const PyValue& x) {
  TN_TRY(const PyValue minus_x, value_neg(x));
  TN_TRY(PyValue reliability, math_call("exp", minus_x));
  TN_TRY(const PyValue minus_x_again, value_neg(x));
  TN_TRY(const PyValue failed, math_call("expm1", minus_x_again));
  TN_TRY(PyValue unreliability, value_neg(failed));
  return std::pair{std::move(reliability), std::move(unreliability)};
}

// exp(x), with a result beyond the float range refused with `message`.
PyResult exp_within_range(const PyValue& x, std::string_view message) {
  PyResult y = math_call("exp", x);
  if (!y && y.error().kind == ErrorKind::Overflow) return value_error(std::string(message));
  if (y && !is_finite_float(*y)) return value_error(std::string(message));
  return y;
}

// log(a) - log(b) of two positive floats: the logarithm of a / b when that quotient leaves the
// normal float range.
PyResult log_ratio(const PyValue& a, const PyValue& b) {
  TN_TRY(const PyValue log_a, math_call("log", a));
  TN_TRY(const PyValue log_b, math_call("log", b));
  return value_sub(log_a, log_b);
}

// ---- Weibull -----------------------------------------------------------------------------------

// The operands of the Weibull outputs: shape beta, scale eta, q = t / eta, whether t > 0, and for a
// positive t whose q lost its digits, log q.
struct WeibullArgs {
  PyValue beta;
  PyValue eta;
  PyValue q;
  bool positive_t = false;
  std::optional<PyValue> log_q;
};

// z = (t / eta)^beta; a power beyond the float range is +infinity, whose exp(-z) and
// -expm1(-z) are exactly 0.0 and 1.0, as the true values round.
PyResult weibull_exponent(const WeibullArgs& w) {
  if (w.log_q) {
    TN_TRY(const PyValue scaled, value_mul(w.beta, *w.log_q));
    PyResult z = math_call("exp", scaled);
    if (!z && z.error().kind == ErrorKind::Overflow) return infinity();
    return z;
  }
  PyResult z = value_pow(w.q, w.beta);
  if (!z && z.error().kind == ErrorKind::Overflow) return infinity();
  return z;
}

// (beta / eta) (t / eta)^(beta - 1), and +infinity at t = 0 with beta < 1. Where the product
// leaves the float range on the way (a power beyond it, a quotient that lost its digits, an
// infinite beta / eta), it is formed from logarithms; a hazard rate truly beyond the range is
// refused.
PyResult weibull_hazard(const WeibullArgs& w) {
  if (!w.positive_t) {
    TN_TRY(const bool at_least_one, value_le(int_value(1), w.beta));
    if (!at_least_one) return infinity();
  }
  if (!w.log_q) {
    TN_TRY(const PyValue scale, value_truediv(w.beta, w.eta));
    TN_TRY(const PyValue exponent, value_sub(w.beta, int_value(1)));
    PyResult power = value_pow(w.q, exponent);
    if (!power && power.error().kind != ErrorKind::Overflow) return power;
    if (power) {
      TN_TRY(PyValue h, value_mul(scale, *power));
      if (is_finite_float(h)) return h;
    }
  }
  if (!w.positive_t) {
    // At t = 0 with beta >= 1 only beta / eta beyond the float range gets here: the hazard rate
    // is 1 / eta, beyond the range too, for beta = 1, and 0 for a larger beta.
    if (values_equal(w.beta, int_value(1)))
      return value_error(refusal_text(Refusal::HazardRateTooLarge));
    return float_value(0.0);
  }
  PyValue log_q;
  if (w.log_q) {
    log_q = *w.log_q;
  } else {
    TN_TRY(log_q, math_call("log", w.q));
  }
  // log h = (log beta - log eta) + (beta - 1) log q
  TN_TRY(const PyValue log_scale, log_ratio(w.beta, w.eta));
  TN_TRY(const PyValue exponent, value_sub(w.beta, int_value(1)));
  TN_TRY(const PyValue log_power, value_mul(exponent, log_q));
  TN_TRY(const PyValue log_h, value_add(log_scale, log_power));
  return exp_within_range(log_h, refusal_text(Refusal::HazardRateTooLarge));
}

// eta Gamma(1 + 1/beta); where Gamma or the product is beyond the float range, formed from
// log eta + lgamma(1 + 1/beta) and refused when the mean itself is beyond it.
PyResult weibull_mean(const WeibullArgs& w) {
  TN_TRY(const PyValue inverse, value_truediv(int_value(1), w.beta));
  TN_TRY(const PyValue argument, value_add(int_value(1), inverse));
  PyResult g = math_call("gamma", argument);
  if (!g && g.error().kind != ErrorKind::Overflow) return g;
  if (g) {
    TN_TRY(PyValue mttf, value_mul(w.eta, *g));
    if (is_finite_float(mttf)) return mttf;
  }
  TN_TRY(const PyValue log_eta, math_call("log", w.eta));
  PyResult log_g = math_call("lgamma", argument);
  if (!log_g && log_g.error().kind == ErrorKind::Overflow)
    return value_error(refusal_text(Refusal::MeanTimeToFailureTooLarge));
  if (!log_g) return log_g;
  TN_TRY(const PyValue log_mttf, value_add(log_eta, *log_g));
  return exp_within_range(log_mttf, refusal_text(Refusal::MeanTimeToFailureTooLarge));
}

}  // namespace

PyResult exponential_reliability(PyValue t, PyValue rate, PyValue mtbf) {
  const PyValue rate_absent = bool_value(rate.is_none());
  const PyValue mtbf_absent = bool_value(mtbf.is_none());
  if (values_equal(rate_absent, mtbf_absent))
    return value_error("give either the failure rate or the MTBF (not both)");
  PyValue lambda;
  if (!rate.is_none()) {
    TN_TRY(lambda, require_positive(rate, "the failure rate"));
  } else {
    TN_TRY(const PyValue m, require_positive(mtbf, "the MTBF"));
    TN_TRY(lambda, value_truediv(int_value(1), m));
  }
  TN_TRY(const bool negative, value_lt(t, int_value(0)));
  if (negative) return value_error("t must be >= 0");

  TN_TRY(const PyValue exponent, value_mul(lambda, t));
  TN_TRY(auto survival, survival_pair(exponent));
  // For an MTBF this is 1 / (1 / m), recomputed, not m itself. A rate below 1 / DBL_MAX has a
  // mean beyond the float range, which is refused.
  TN_TRY(PyValue mttf, value_truediv(int_value(1), lambda));
  return within_float_range(output_dict({{"reliability", std::move(survival.first)},
                                         {"unreliability", std::move(survival.second)},
                                         {"mttf", std::move(mttf)},
                                         {"failure_rate", lambda}}),
                            refusal_text(Refusal::MeanTimeToFailureTooLarge));
}

PyResult weibull_reliability(PyValue beta, PyValue eta, PyValue t) {
  WeibullArgs w;
  TN_TRY(w.beta, require_positive(beta, "the shape beta"));
  TN_TRY(w.eta, require_positive(eta, "the scale eta"));
  TN_TRY(const bool negative, value_lt(t, int_value(0)));
  if (negative) return value_error("t must be >= 0");
  TN_TRY(w.q, value_truediv(t, w.eta));
  TN_TRY(w.positive_t, value_lt(int_value(0), t));
  // A positive t whose quotient t / eta lost its digits (overflowed, or underflowed to zero or
  // below the normal floats): its powers come from log t - log eta instead.
  if (w.positive_t && !is_normal_float(w.q)) {
    TN_TRY(w.log_q, log_ratio(t, w.eta));
  }

  TN_TRY(const PyValue z, weibull_exponent(w));
  TN_TRY(auto survival, survival_pair(z));
  TN_TRY(PyValue hazard_rate, weibull_hazard(w));
  TN_TRY(PyValue mttf, weibull_mean(w));
  return output_dict({{"reliability", std::move(survival.first)},
                      {"unreliability", std::move(survival.second)},
                      {"hazard_rate", std::move(hazard_rate)},
                      {"mttf", std::move(mttf)}});
}

}  // namespace tn::stats
