// Discrete distributions: binomial, geometric, negative binomial, hypergeometric and Poisson
// probabilities, the moments of a discrete random variable, and the probability of at least one
// occurrence.
//
// Every count that drives a sum or an exact binomial coefficient is bounded up front (trials and
// population at most kMaxExactCount, Poisson counts at most kMaxPoissonCount), so that no input
// can hold a worker for long or exhaust its memory; the tail sums walk their exact coefficients
// instead of making each from scratch.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/discrete_terms.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/distributions.h"
#include "procedures/distributions_common.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/fraction.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using descriptive::output_dict;
using distributions::unpack;

namespace {

// The refusal of a trial count beyond the exact coefficients' bound, as binomial_inputs words it.
const std::string& too_many_trials() {
  static const std::string message =
      "n must be at most " + std::to_string(kMaxExactCount) + " trials";
  return message;
}

// min(1.0, fsum(terms)): a rounded sum above 1 is clamped; there is no lower clamp.
PyResult clamped_sum(const PyValue& terms) {
  TN_TRY(PyValue sum, math_fsum(terms));
  const PyValue pair[] = {float_value(1.0), std::move(sum)};
  return builtin_min_max(pair, false);
}

// The binomial probability of the counts lo .. hi (clamped sum of their terms, 1.0 for all the
// counts 0 .. n) for the validated bundle (n, k, p); `range` picks lo and hi from n and k.
template <class Range>
PyResult binomial_tail(const PyValue& n_in, const PyValue& k_in, const PyValue& p_in, Range range) {
  TN_TRY(const PyValue bundle, binomial_inputs(n_in, k_in, p_in));
  TN_TRY(const std::vector<PyValue> nkp, unpack(bundle, 3));
  TN_TRY(const std::int64_t n, value_to_i64(nkp[0]));
  TN_TRY(const std::int64_t k, value_to_i64(nkp[1]));
  const auto [lo, hi] = range(n, k);
  // The whole support has probability 1 exactly, which the rounded terms need not sum to.
  if (lo == 0 && hi == n) return output_dict({{"probability", float_value(1.0)}});
  // Each term is exp((log(C(n, i)) + i log(p)) + (n - i) log1p(-p)), as binomial_pmf makes it,
  // with the exact coefficients walked from one count to the next.
  TN_TRY(const PyValue terms, binomial_pmf_range(lo, hi, nkp[0], nkp[2]));
  TN_TRY(PyValue probability, clamped_sum(terms));
  return output_dict({{"probability", std::move(probability)}});
}

// The numerator of P(X <= k) over total = C(N, n) for X ~ Hypergeometric(N, K, n): the exact sum
// of the integer weights C(K, j) C(N - K, n - j) over j = 0 .. k, so that the cumulative is one
// fraction reduced once, the same value as the sum of the reduced terms. The weights of the whole
// support sum to C(N, n), so the shorter side is walked: total minus the weights above k when
// those are fewer.
// float(Fraction(ways, total)) for the ways of drawing at most k: the sum of the weights up to k,
// or total less those above k, whichever side of the support is shorter (the float from
// hypergeometric_sum_ratio, with the steps of that sum and subtraction).
PyResult hypergeometric_cumulative(const PyValue& K_value, const PyValue& n_value,
                                   const PyValue& N_value, const PyValue& k_value,
                                   const PyValue& total) {
  TN_TRY(const std::int64_t K, value_to_i64(K_value));
  TN_TRY(const std::int64_t n, value_to_i64(n_value));
  TN_TRY(const std::int64_t N, value_to_i64(N_value));
  TN_TRY(const std::int64_t k, value_to_i64(k_value));
  const std::optional<Rational> exact_total = value_to_exact_rational(total);
  if (!exact_total) return type_error("an integer is required");
  const mpz_class& t = exact_total->get_num();
  const std::int64_t first = std::max<std::int64_t>(0, n - (N - K));
  const std::int64_t last = std::min(K, n);
  std::optional<double> cumulative;
  if (k - first <= last - k) {
    TN_TRY(cumulative, hypergeometric_sum_ratio(K, n, N, 0, k, t, false));
  } else {
    TN_TRY(cumulative, hypergeometric_sum_ratio(K, n, N, k + 1, last, t, true));
  }
  return float_value(*cumulative);
}

// A Poisson core: the local function f called with the validated (lam, k) as its arguments.
PyResult poisson_probability(const PyValue& f, const PyValue& lam, const PyValue& k) {
  TN_TRY(const PyValue bundle, poisson_inputs(lam, k));
  return call_value(f, bundle);
}

}  // namespace

// ---- binomial ----------------------------------------------------------------------------------

PyResult binomial_exactly(PyValue n, PyValue k, PyValue p) {
  TN_TRY(const PyValue bundle, binomial_inputs(n, k, p));
  TN_TRY(const std::vector<PyValue> nkp, unpack(bundle, 3));
  TN_TRY(PyValue probability, binomial_pmf(nkp[1], nkp[0], nkp[2]));
  return output_dict({{"probability", std::move(probability)}});
}

PyResult binomial_at_most(PyValue n, PyValue k, PyValue p) {
  return binomial_tail(n, k, p, [](std::int64_t, std::int64_t k) { return std::pair{0L, k}; });
}

PyResult binomial_at_least(PyValue n, PyValue k, PyValue p) {
  // Summed term by term from k up, never as 1 minus the lower tail: a tail far below the
  // rounding of 1.0 keeps its digits.
  return binomial_tail(n, k, p, [](std::int64_t n, std::int64_t k) { return std::pair{k, n}; });
}

PyResult binomial_mean_sd(PyValue n, PyValue p) {
  TN_TRY(const PyValue trials, require_whole_number(n, "n", 1));
  TN_TRY(const PyValue q, require_probability(p, "p", true));
  TN_TRY(const PyValue np, value_mul(trials, q));
  TN_TRY(const PyValue failure, value_sub(int_value(1), q));
  TN_TRY(PyValue variance, value_mul(np, failure));
  TN_TRY(PyValue mean, value_mul(trials, q));
  TN_TRY(PyValue sd, math_call("sqrt", variance));
  return output_dict({{"mean", std::move(mean)},
                      {"variance", std::move(variance)},
                      {"standard_deviation", std::move(sd)}});
}

// ---- geometric, negative binomial, hypergeometric ----------------------------------------------

PyResult geometric_probability(PyValue p, PyValue k) {
  TN_TRY(const PyValue q, require_probability(p, "p", true));
  TN_TRY(const PyValue trial, require_whole_number(k, "k", 1));
  // No power of 1 - p: logarithms, so that a huge k underflows quietly to 0.0.
  TN_TRY(const PyValue failures, value_sub(trial, int_value(1)));
  TN_TRY(const PyValue minus_q, value_neg(q));
  TN_TRY(const PyValue log_miss, math_call("log1p", minus_q));
  TN_TRY(const PyValue exponent, value_mul(failures, log_miss));
  TN_TRY(const PyValue all_missed, math_call("exp", exponent));
  TN_TRY(PyValue probability, value_mul(q, all_missed));
  TN_TRY(const PyValue log_miss_again, math_call("log1p", minus_q));
  TN_TRY(const PyValue k_misses, value_mul(trial, log_miss_again));
  TN_TRY(const PyValue minus_cumulative, math_call("expm1", k_misses));
  TN_TRY(PyValue cumulative, value_neg(minus_cumulative));
  return output_dict(
      {{"probability", std::move(probability)}, {"cumulative", std::move(cumulative)}});
}

PyResult negative_binomial_probability(PyValue r, PyValue p, PyValue n) {
  TN_TRY(const PyValue successes, require_whole_number(r, "r", 1));
  TN_TRY(const PyValue trials, require_whole_number(n, "n", 1));
  // The exact coefficient C(n - 1, r - 1) is bounded as the binomial procedures bound it.
  TN_TRY(const bool too_many, value_lt(int_value(kMaxExactCount), trials));
  if (too_many) return value_error(too_many_trials());
  TN_TRY(const PyValue q, require_probability(p, "p", true));
  TN_TRY(const bool too_early, value_lt(trials, successes));
  if (too_early) return value_error("the r-th success cannot occur before trial r");
  TN_TRY(const PyValue n_less, value_sub(trials, int_value(1)));
  TN_TRY(const PyValue r_less, value_sub(successes, int_value(1)));
  TN_TRY(const PyValue c, math_comb(n_less, r_less));
  // The logarithm of the exact coefficient: it may lie far beyond the float range.
  TN_TRY(PyValue probability, binomial_log_term(c, successes, trials, q));
  return output_dict({{"probability", std::move(probability)}});
}

PyResult hypergeometric_probability(PyValue N, PyValue K, PyValue n, PyValue k) {
  TN_TRY(const PyValue population, require_whole_number(N, "N", 1));
  TN_TRY(const PyValue successes, require_whole_number(K, "K", 0));
  TN_TRY(const PyValue draws, require_whole_number(n, "n", 1));
  TN_TRY(const PyValue drawn, require_whole_number(k, "k", 0));
  // Exact coefficients of C(N, n) have up to N bits, and the cumulative sum takes up to N / 2
  // of them: the population is bounded as the binomial trials are.
  TN_CHECK(require_at_most(population, kMaxExactCount, "the population size N"));
  TN_TRY(bool too_large, value_lt(population, successes));
  if (!too_large) {
    TN_TRY(too_large, value_lt(population, draws));
  }
  if (too_large)
    return value_error(
        "the successes in the population (K) and the draws (n) cannot exceed the population "
        "size (N)");
  TN_TRY(const bool too_many_drawn, value_lt(draws, drawn));
  if (too_many_drawn) return value_error("k cannot exceed the number of draws n");
  TN_TRY(const PyValue total, math_comb(population, draws));
  const PyValue term = hypergeometric_term(successes, draws, population, total);
  TN_TRY(const PyValue exact, call_value(term, drawn));
  TN_TRY(PyValue probability, builtin_float(exact));
  TN_TRY(PyValue cumulative,
         hypergeometric_cumulative(successes, draws, population, drawn, total));
  return output_dict(
      {{"probability", std::move(probability)}, {"cumulative", std::move(cumulative)}});
}

// ---- Poisson -----------------------------------------------------------------------------------

PyResult poisson_exactly(PyValue lam, PyValue k) {
  const PyValue f = poisson_exactly_f();
  return poisson_probability(f, lam, k);
}

PyResult poisson_at_most(PyValue lam, PyValue k) {
  const PyValue f = poisson_at_most_f();
  return poisson_probability(f, lam, k);
}

PyResult poisson_at_least(PyValue lam, PyValue k) {
  const PyValue f = poisson_at_least_f();
  return poisson_probability(f, lam, k);
}

// ---- discrete random variable, at least one ----------------------------------------------------

PyResult discrete_random_variable(PyValue x, PyValue p) {
  TN_TRY(const PyValue xs, to_float_list(x, "values"));
  TN_TRY(const PyValue ps, to_float_list(p, "probabilities"));
  TN_TRY(const PyValue nx, builtin_len(xs));
  TN_TRY(const PyValue np, builtin_len(ps));
  if (!values_equal(nx, np))
    return value_error("values and probabilities must have the same length");
  TN_TRY(bool refused, any_item(ps, [](const PyValue& q) { return value_lt(q, int_value(0)); }));
  if (!refused) {
    PyResult total = math_fsum(ps);
    // Finite probabilities whose sum passes the float range are certainly not summing to 1.
    if (!total && total.error().kind == ErrorKind::Overflow) {
      refused = true;
    } else {
      TN_TRY(const PyValue sum, std::move(total));
      TN_TRY(const PyValue off, value_sub(sum, float_value(1.0)));
      TN_TRY(const PyValue distance, builtin_abs(off));
      TN_TRY(refused, value_lt(float_value(1e-9), distance));
    }
  }
  if (refused) return value_error("probabilities must be non-negative and sum to 1");
  // Finite values and probabilities can still give products or squares beyond the float range.
  return within_float_range([&]() -> PyResult {
    TN_TRY(const PyValue products,
           descriptive::zip_comprehension(
               xs, ps, [](const PyValue& v, const PyValue& q) { return value_mul(v, q); }));
    TN_TRY(PyValue expected, math_fsum(products));
    // A variable with one possible value has no spread, though the expected value (a sum of
    // rounded products) can miss that value by a unit.
    TN_TRY(const PyValue possible, items_of_nonzero_weight(xs, ps));
    TN_TRY(const std::optional<PyValue> only_value, common_value(possible));
    PyValue variance = float_value(0.0);
    if (!only_value) {
      TN_TRY(const PyValue spreads,
             descriptive::zip_comprehension(
                 xs, ps, [&expected](const PyValue& v, const PyValue& q) -> PyResult {
                   TN_TRY(const PyValue d, value_sub(v, expected));
                   TN_TRY(const PyValue square, value_pow(d, int_value(2)));
                   return value_mul(q, square);
                 }));
      TN_TRY(variance, math_fsum(spreads));
    }
    TN_TRY(PyValue sd, math_call("sqrt", variance));
    return output_dict({{"expected_value", std::move(expected)},
                        {"variance", std::move(variance)},
                        {"standard_deviation", std::move(sd)}});
  }());
}

PyResult probability_at_least_one(PyValue p, PyValue n) {
  TN_TRY(const PyValue q,
         require_probability(p, "the probability of the event on one trial", false));
  TN_TRY(const PyValue trials, require_whole_number(n, "the number of trials", 1));
  PyValue probability = float_value(1.0);
  TN_TRY(const bool possible_miss, value_lt(q, int_value(1)));
  if (possible_miss) {
    TN_TRY(const PyValue minus_q, value_neg(q));
    TN_TRY(const PyValue log_miss, math_call("log1p", minus_q));
    TN_TRY(const PyValue exponent, value_mul(trials, log_miss));
    TN_TRY(const PyValue minus_probability, math_call("expm1", exponent));
    TN_TRY(probability, value_neg(minus_probability));
  }
  // A power of its own, not 1 - probability: the two add up to 1 only to float precision.
  TN_TRY(const PyValue miss, value_sub(float_value(1.0), q));
  TN_TRY(PyValue none, value_pow(miss, trials));
  return output_dict({{"probability", std::move(probability)}, {"none", std::move(none)}});
}

}  // namespace tn::stats
