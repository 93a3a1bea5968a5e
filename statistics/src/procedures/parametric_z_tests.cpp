// z tests: one mean with sigma known, one proportion against p0, and two proportions with the
// pooled standard error.
#include <span>

#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/parametric_common.h"
#include "procedures/parametric_tests.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace parametric;

namespace {

// Computes z = (xbar - mu0) / (sigma / sqrt n). For example, xbar = 10.5, mu0 = 10, sigma = 2 and
// n = 16 give se = 0.5 and z = 1.
PyResult z_test_mean_core(const PyValue& xbar, const PyValue& mu0, const PyValue& sigma_in,
                          const PyValue& n_in, const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const PyValue sigma, require_positive(sigma_in, "sigma"));
  TN_TRY(const PyValue n, require_whole_number(n_in, "n", 1));
  TN_TRY(const PyValue d, value_sub(xbar, mu0));
  TN_TRY(const PyValue root_n, math_call("sqrt", n));
  TN_TRY(const PyValue se, value_truediv(sigma, root_n));
  // A subnormal sigma over a large sqrt(n) rounds to 0.0.
  if (is_zero(se)) return value_error(refusal_text(Refusal::StandardErrorTooSmall));
  // Divided, not multiplied by the reciprocal: the last digit depends on it.
  TN_TRY(PyValue z, value_truediv(d, se));
  TN_TRY(PyValue p, z_p_value(z, alternative));
  return output_dict({{"z", std::move(z)}, {"p_value", std::move(p)}});
}

// The standard error uses p0, not the observed proportion: z = (x/n - p0) / sqrt(p0 (1 - p0) / n).
// For x = 60, n = 100 and p0 = 0.5, d = 0.1, se = sqrt(0.0025) = 0.05 and z = 2.
PyResult proportion_z_test_core(const PyValue& x_in, const PyValue& n_in, const PyValue& p0_in,
                                const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  // check_successes returns the validated count and trials as a pair, which the structured binding
  // below unpacks.
  TN_TRY(const auto counts, check_successes(x_in, n_in));
  const auto& [x, n] = counts;
  TN_TRY(const PyValue p0, require_probability(p0_in, "p0", true));
  TN_TRY(const PyValue ph, value_truediv(x, n));
  TN_TRY(const PyValue d, value_sub(ph, p0));
  TN_TRY(const PyValue q, value_sub(int_value(1), p0));
  TN_TRY(const PyValue v, value_mul(p0, q));
  TN_TRY(const PyValue w, value_truediv(v, n));
  TN_TRY(const PyValue se, math_call("sqrt", w));
  // p0 (1 - p0) / n underflows for a subnormal p0.
  if (is_zero(se)) return value_error(refusal_text(Refusal::StandardErrorTooSmall));
  TN_TRY(PyValue z, value_truediv(d, se));
  TN_TRY(PyValue p, z_p_value(z, alternative));
  TN_TRY(PyValue proportion, value_truediv(x, n));
  return output_dict(
      {{"z", std::move(z)}, {"p_value", std::move(p)}, {"proportion", std::move(proportion)}});
}

// Both samples share the pooled proportion p = (x1 + x2) / (n1 + n2), so se = sqrt(p (1 - p) (1/n1
// + 1/n2)) and z = (x1/n1 - x2/n2) / se. For 30 of 50 against 20 of 50, p = 0.5, the difference is
// 0.2, se = sqrt(0.25 * 0.04) = 0.1 and z = 2.
PyResult two_proportion_z_test_core(const PyValue& x1_in, const PyValue& n1_in,
                                    const PyValue& x2_in, const PyValue& n2_in,
                                    const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const auto first, check_successes(x1_in, n1_in));
  TN_TRY(const auto second, check_successes(x2_in, n2_in));
  const auto& [x1, n1] = first;
  const auto& [x2, n2] = second;
  TN_TRY(const PyValue successes, value_add(x1, x2));
  TN_TRY(const PyValue trials, value_add(n1, n2));
  TN_TRY(PyValue p, value_truediv(successes, trials));
  // By the float's value: a quotient of huge counts that rounds to 1.0 is refused too, so the
  // standard error below is never zero.
  const PyValue degenerate = tuple_from_vec({float_value(0.0), float_value(1.0)});
  // value_contains tests membership by equality, so a p equal to 0.0 or to 1.0 is caught here.
  TN_TRY(const bool undefined, value_contains(degenerate, p));
  if (undefined) return value_error("the pooled proportion is 0 or 1: the test is undefined");
  TN_TRY(const PyValue p1, value_truediv(x1, n1));
  TN_TRY(const PyValue p2, value_truediv(x2, n2));
  TN_TRY(const PyValue d, value_sub(p1, p2));
  TN_TRY(const PyValue q, value_sub(int_value(1), p));
  TN_TRY(const PyValue pq, value_mul(p, q));
  TN_TRY(const PyValue a, value_truediv(int_value(1), n1));
  TN_TRY(const PyValue b, value_truediv(int_value(1), n2));
  TN_TRY(const PyValue s, value_add(a, b));
  TN_TRY(const PyValue v, value_mul(pq, s));
  TN_TRY(const PyValue se, math_call("sqrt", v));
  TN_TRY(PyValue z, value_truediv(d, se));
  TN_TRY(PyValue p_value, z_p_value(z, alternative));
  TN_TRY(const PyValue p1_again, value_truediv(x1, n1));
  TN_TRY(const PyValue p2_again, value_truediv(x2, n2));
  TN_TRY(PyValue difference, value_sub(p1_again, p2_again));
  return output_dict({{"z", std::move(z)},
                      {"p_value", std::move(p_value)},
                      {"pooled_proportion", std::move(p)},
                      {"difference", std::move(difference)}});
}

}  // namespace

PyResult z_test_mean(PyValue xbar, PyValue mu0, PyValue sigma, PyValue n, PyValue alternative) {
  return within_float_range(z_test_mean_core(xbar, mu0, sigma, n, alternative));
}

PyResult proportion_z_test(PyValue x, PyValue n, PyValue p0, PyValue alternative) {
  return within_float_range(proportion_z_test_core(x, n, p0, alternative));
}

PyResult two_proportion_z_test(PyValue x1, PyValue n1, PyValue x2, PyValue n2,
                               PyValue alternative) {
  return within_float_range(two_proportion_z_test_core(x1, n1, x2, n2, alternative));
}

}  // namespace tn::stats
