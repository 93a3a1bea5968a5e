// Reliability of systems of independent components: in series (all must work), in parallel (one
// must work), and k out of n identical components (the binomial upper tail).
#include <gmpxx.h>
#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numeric/discrete_terms.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/quality_reliability.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"
#include "validators.h"

namespace tn::stats {

using descriptive::list_comprehension;
using descriptive::output_dict;

namespace {

// The terms (C(n, j) r^j) (1 - r)^(n - j) for j = k .. n, grouped so, with the exact coefficient
// turned into a float for the first product; nothing when a coefficient lies beyond the float
// range.
Result<std::optional<PyValue>> binomial_tail_terms(const PyValue& n, const PyValue& k,
                                                   const PyValue& r) {
  std::vector<PyValue> terms;
  PyValue j = k;
  for (;;) {
    TN_TRY(const bool within, value_le(j, n));
    if (!within) break;
    TN_TRY(const PyValue c, math_comb(n, j));
    TN_TRY(const PyValue rj, value_pow(r, j));
    PyResult head = value_mul(c, rj);
    if (!head && head.error().kind == ErrorKind::Overflow) return std::nullopt;
    if (!head) return Fail(std::move(head).error());
    TN_TRY(const PyValue q, value_sub(int_value(1), r));
    TN_TRY(const PyValue failures, value_sub(n, j));
    TN_TRY(const PyValue qf, value_pow(q, failures));
    TN_TRY(PyValue term, value_mul(*head, qf));
    terms.push_back(std::move(term));
    TN_TRY(j, value_add(j, int_value(1)));
  }
  return std::optional<PyValue>(list_from_vec(std::move(terms)));
}

// Whether some coefficient C(n, j), k <= j <= n, certainly lies beyond the float range without
// computing it: when min(k, n - k) >= 600, C(n, k) >= C(1200, 600) > 1e359. Spares the exact
// coefficient of a huge n, which costs time and memory in proportion to its digits.
Result<bool> coefficients_certainly_overflow(const PyValue& n, const PyValue& k) {
  TN_TRY(const PyValue failures, value_sub(n, k));
  TN_TRY(const PyValue fewer, min_of(k, failures));
  return value_le(int_value(600), fewer);
}

// A binary float of 128 bits (MPFR), enough that a walk of 100000 steps keeps every float digit.
class WideFloat {
 public:
  static constexpr mpfr_prec_t kBits = 128;
  WideFloat() { mpfr_init2(x_, kBits); }
  ~WideFloat() { mpfr_clear(x_); }
  WideFloat(const WideFloat&) = delete;
  WideFloat& operator=(const WideFloat&) = delete;
  mpfr_ptr get() { return x_; }

 private:
  mpfr_t x_;
};

// The sum of C(n, j) r^j (1 - r)^(n - j) over j = k .. n, for 1 <= k <= n <= kMaxExactCount and
// 0 < r < 1, rounded once to a float. The first term comes from the exact coefficient, each next
// one from the one before by the factor (n - j) / (j + 1) * r / (1 - r). Every term is at least
// min(r, 1 - r)^n >= 2^(-1074 n), far inside MPFR's exponent range for n <= 100000, so nothing
// overflows or underflows on the way.
Result<double> binomial_upper_tail(std::int64_t n, std::int64_t k, double r) {
  WideFloat p, q, ratio, power, term, total;
  mpfr_set_d(p.get(), r, MPFR_RNDN);  // exact
  mpfr_ui_sub(q.get(), 1, p.get(), MPFR_RNDN);
  mpfr_div(ratio.get(), p.get(), q.get(), MPFR_RNDN);
  mpz_class coefficient;
  mpz_bin_uiui(coefficient.get_mpz_t(), static_cast<unsigned long>(n),
               static_cast<unsigned long>(k));
  mpfr_set_z(term.get(), coefficient.get_mpz_t(), MPFR_RNDN);
  mpfr_pow_ui(power.get(), p.get(), static_cast<unsigned long>(k), MPFR_RNDN);
  mpfr_mul(term.get(), term.get(), power.get(), MPFR_RNDN);
  mpfr_pow_ui(power.get(), q.get(), static_cast<unsigned long>(n - k), MPFR_RNDN);
  mpfr_mul(term.get(), term.get(), power.get(), MPFR_RNDN);
  mpfr_set(total.get(), term.get(), MPFR_RNDN);
  for (std::int64_t j = k; j < n; ++j) {
    // The steps of the runtime's * / * + that the step stands for.
    for (int step = 0; step < 4; ++step) TN_CHECK(work_tick());
    mpfr_mul_ui(term.get(), term.get(), static_cast<unsigned long>(n - j), MPFR_RNDN);
    mpfr_div_ui(term.get(), term.get(), static_cast<unsigned long>(j + 1), MPFR_RNDN);
    mpfr_mul(term.get(), term.get(), ratio.get(), MPFR_RNDN);
    mpfr_add(total.get(), total.get(), term.get(), MPFR_RNDN);
  }
  return mpfr_get_d(total.get(), MPFR_RNDN);
}

// P(at least k of n work) for 1 <= k <= n and 0 <= r <= 1, once a coefficient of the term sum
// lies beyond the float range (n of 1030 and more): the sum in wide floats, and for r of 0 or 1
// its exact value.
PyResult binomial_tail_beyond_float_coefficients(const PyValue& n, const PyValue& k,
                                                 const PyValue& r) {
  if (values_equal(r, int_value(0))) return float_value(0.0);
  if (values_equal(r, int_value(1))) return float_value(1.0);
  // One step per term, and the exponent range of the wide floats, bound n.
  TN_TRY(const bool too_many, value_lt(int_value(kMaxExactCount), n));
  if (too_many)
    return value_error("n must be at most " + std::to_string(kMaxExactCount) + " components");
  TN_TRY(const std::int64_t lo, value_to_i64(k));
  TN_TRY(const std::int64_t hi, value_to_i64(n));
  TN_TRY(const double p, value_to_float(r));
  TN_TRY(const double total, binomial_upper_tail(hi, lo, p));
  return min_of(float_value(1.0), float_value(total));
}

}  // namespace

PyResult series_system_reliability(PyValue r) {
  TN_TRY(const PyValue xs, component_reliabilities(r));
  TN_TRY(PyValue reliability, math_prod(xs));
  return output_dict({{"reliability", std::move(reliability)}});
}

PyResult parallel_system_reliability(PyValue r) {
  TN_TRY(const PyValue xs, component_reliabilities(r));
  TN_TRY(const PyValue unreliabilities,
         list_comprehension(xs, [](const PyValue& x) { return value_sub(int_value(1), x); }));
  TN_TRY(const PyValue all_fail, math_prod(unreliabilities));
  TN_TRY(PyValue reliability, value_sub(int_value(1), all_fail));
  return output_dict({{"reliability", std::move(reliability)}});
}

PyResult k_out_of_n_reliability(PyValue n_in, PyValue k_in, PyValue r_in) {
  TN_TRY(const PyValue n, require_whole_number(n_in, "n", 1));
  TN_TRY(const PyValue k, require_whole_number(k_in, "k", 1));
  TN_TRY(const PyValue r, require_probability(r_in, "r", /*strict=*/false));
  TN_TRY(const bool k_above_n, value_lt(n, k));
  if (k_above_n) return value_error("k cannot exceed n");

  TN_TRY(const bool overflows, coefficients_certainly_overflow(n, k));
  std::optional<PyValue> terms;
  if (!overflows) {
    TN_TRY(terms, binomial_tail_terms(n, k, r));
  }
  if (!terms) {
    TN_TRY(PyValue reliability, binomial_tail_beyond_float_coefficients(n, k, r));
    return output_dict({{"reliability", std::move(reliability)}});
  }
  TN_TRY(const PyValue total, math_fsum(*terms));
  TN_TRY(PyValue reliability, min_of(float_value(1.0), total));
  return output_dict({{"reliability", std::move(reliability)}});
}

}  // namespace tn::stats
