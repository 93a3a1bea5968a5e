#include "numeric/discrete_terms.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "callables.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/fraction.h"
#include "runtime/math_module.h"

namespace tn::stats {

namespace {

Fail beyond_exact_count() {
  return unsupported_error("exact coefficients beyond " + std::to_string(kMaxExactCount));
}

PyResult min_of(PyValue a, PyValue b) {
  const PyValue pair[] = {std::move(a), std::move(b)};
  return builtin_min_max(pair, /*is_max=*/false);
}

PyResult max_of(PyValue a, PyValue b) {
  const PyValue pair[] = {std::move(a), std::move(b)};
  return builtin_min_max(pair, /*is_max=*/true);
}

PyValue probability_dict(PyValue p) {
  return dict_from_pairs({DictPair{str_value("probability"), std::move(p)}});
}

// exp((log(c) + i log(p)) + (n - i) log1p(-p)) for c = C(n, i) > 0, in this order.
PyResult binomial_log_term(const PyValue& c, const PyValue& i, const PyValue& n, const PyValue& p) {
  TN_TRY(const PyValue log_c, math_call("log", c));
  TN_TRY(const PyValue log_p, math_call("log", p));
  TN_TRY(const PyValue successes, value_mul(i, log_p));
  TN_TRY(const PyValue first_sum, value_add(log_c, successes));
  TN_TRY(const PyValue failures_count, value_sub(n, i));
  TN_TRY(const PyValue minus_p, value_neg(p));
  TN_TRY(const PyValue log_q, math_call("log1p", minus_p));
  TN_TRY(const PyValue failures, value_mul(failures_count, log_q));
  TN_TRY(const PyValue second_sum, value_add(first_sum, failures));
  return math_call("exp", second_sum);
}

// The exact sum of the terms added so far as Shewchuk's non-overlapping partials (a handful of
// doubles, whatever the number of terms). math.fsum of the partials is the correctly rounded
// exact sum, so it equals math.fsum of all the terms at the cost of the partials alone.
class RunningExactSum {
 public:
  void add(double x) {
    std::size_t kept = 0;
    for (const double p : partials_) {
      // Knuth's two-sum: hi + lo == x + p exactly, whatever their magnitudes.
      const double hi = x + p;
      const double p_part = hi - x;
      const double lo = (x - (hi - p_part)) + (p - p_part);
      if (lo != 0.0) partials_[kept++] = lo;
      x = hi;
    }
    partials_.resize(kept);
    partials_.push_back(x);
  }
  PyResult rounded() const { return math_fsum(list_of_floats(partials_)); }

 private:
  std::vector<double> partials_;
};

}  // namespace

// ---- binomial ----------------------------------------------------------------------------------

PyResult binomial_inputs(const PyValue& n_in, const PyValue& k_in, const PyValue& p_in) {
  TN_TRY(PyValue n, require_whole_number(n_in, "n", 1));
  TN_TRY(PyValue k, require_whole_number(k_in, "k", 0));
  TN_TRY(const bool too_many, value_lt(int_value(kMaxExactCount), n));
  if (too_many)
    return value_error("n must be at most " + std::to_string(kMaxExactCount) + " trials");
  TN_TRY(const bool k_too_large, value_lt(n, k));
  if (k_too_large) return value_error("k cannot exceed the number of trials n");
  TN_TRY(PyValue p, require_probability(p_in, "p", /*strict=*/true));
  return tuple_from_vec({std::move(n), std::move(k), std::move(p)});
}

PyResult binomial_pmf(const PyValue& k, const PyValue& n, const PyValue& p) {
  TN_TRY(bool outside, value_lt(k, int_value(0)));
  if (!outside) {
    TN_TRY(outside, value_lt(n, k));
  }
  if (outside) return float_value(0.0);
  TN_TRY(const PyValue c, math_comb(n, k));
  return binomial_log_term(c, k, n, p);
}

Result<BinomialCoefficients> BinomialCoefficients::start(std::int64_t n, std::int64_t i) {
  if (n > kMaxExactCount) return beyond_exact_count();
  TN_TRY(PyValue c, math_comb(int_value(n), int_value(i)));
  return BinomialCoefficients(n, i, std::move(c));
}

Result<void> BinomialCoefficients::advance() {
  // C(n, i + 1) = C(n, i) (n - i) / (i + 1), exactly divisible; 0 once i passes n.
  TN_TRY(const PyValue scaled, value_mul(c_, int_value(n_ - i_)));
  TN_TRY(c_, value_floordiv(scaled, int_value(i_ + 1)));
  ++i_;
  return {};
}

PyResult binomial_pmf_range(std::int64_t lo, std::int64_t hi, const PyValue& n_value,
                            const PyValue& p) {
  TN_TRY(const std::int64_t n, value_to_i64(n_value));
  if (lo < 0 || hi - lo > kMaxExactCount) return beyond_exact_count();
  std::vector<PyValue> terms;
  if (hi < lo) return list_from_vec(std::move(terms));
  TN_TRY(BinomialCoefficients c, BinomialCoefficients::start(n, lo));
  for (std::int64_t i = lo; i <= hi; ++i) {
    if (i > n) {
      terms.push_back(float_value(0.0));
      continue;
    }
    TN_TRY(PyValue term, binomial_log_term(c.value(), int_value(i), n_value, p));
    terms.push_back(std::move(term));
    if (i < hi) TN_CHECK(c.advance());
  }
  return list_from_vec(std::move(terms));
}

PyResult binomial_coefficient_sum(std::int64_t n, std::int64_t lo, std::int64_t hi) {
  PyValue total = int_value(0);
  hi = std::min(hi, n);  // the coefficients beyond n are 0
  if (hi < lo) return total;
  TN_TRY(BinomialCoefficients c, BinomialCoefficients::start(n, lo));
  while (true) {
    TN_TRY(total, value_add(total, c.value()));
    if (c.index() == hi) return total;
    TN_CHECK(c.advance());
  }
}

// ---- hypergeometric ----------------------------------------------------------------------------

Result<HypergeometricWeights> HypergeometricWeights::start(std::int64_t K, std::int64_t n,
                                                           std::int64_t N, std::int64_t x) {
  if (N > kMaxExactCount) return beyond_exact_count();
  if (K < 0 || K > N || n < 0 || n > N || x < 0)
    return unsupported_error("hypergeometric weights of counts out of range");
  HypergeometricWeights w(K, n, N, x);
  TN_CHECK(w.compute());
  return w;
}

bool HypergeometricWeights::in_support(std::int64_t x) const {
  return std::max<std::int64_t>(0, n_ - (N_ - K_)) <= x && x <= std::min(K_, n_);
}

Result<void> HypergeometricWeights::compute() {
  if (!in_support(x_)) {
    w_ = int_value(0);
    return {};
  }
  TN_TRY(const PyValue successes, math_comb(int_value(K_), int_value(x_)));
  TN_TRY(const PyValue failures, math_comb(int_value(N_ - K_), int_value(n_ - x_)));
  TN_TRY(w_, value_mul(successes, failures));
  return {};
}

Result<void> HypergeometricWeights::advance() {
  const std::int64_t x = x_++;
  if (!in_support(x)) return compute();  // entering the support, or still outside it
  if (!in_support(x_)) {
    w_ = int_value(0);
    return {};
  }
  // Both products stay below 10^10 for counts up to kMaxExactCount.
  const std::int64_t up = (K_ - x) * (n_ - x);
  const std::int64_t down = (x + 1) * (N_ - K_ - n_ + x + 1);
  TN_TRY(const PyValue scaled, value_mul(w_, int_value(up)));
  TN_TRY(w_, value_floordiv(scaled, int_value(down)));
  return {};
}

PyResult hypergeometric_weight_sum(std::int64_t K, std::int64_t n, std::int64_t N, std::int64_t lo,
                                   std::int64_t hi) {
  // The weights outside the support are 0, so only the support's part of lo .. hi is walked.
  lo = std::max<std::int64_t>({lo, 0, n - (N - K)});
  hi = std::min({hi, K, n});
  PyValue total = int_value(0);
  if (hi < lo) return total;
  TN_TRY(HypergeometricWeights w, HypergeometricWeights::start(K, n, N, lo));
  while (true) {
    TN_TRY(total, value_add(total, w.value()));
    if (w.index() == hi) return total;
    TN_CHECK(w.advance());
  }
}

PyValue hypergeometric_term(PyValue K, PyValue n, PyValue N, PyValue total) {
  return make_callable([K = std::move(K), n = std::move(n), N = std::move(N),
                        total = std::move(total)](const PyValue& x) -> PyResult {
    // 0 <= x, x <= K, 0 <= n - x, n - x <= N - K, stopping at the first that fails.
    const auto inside = [&]() -> Result<bool> {
      TN_TRY(const bool from_zero, value_le(int_value(0), x));
      if (!from_zero) return false;
      TN_TRY(const bool within_k, value_le(x, K));
      if (!within_k) return false;
      TN_TRY(const PyValue rest, value_sub(n, x));
      TN_TRY(const bool rest_from_zero, value_le(int_value(0), rest));
      if (!rest_from_zero) return false;
      TN_TRY(const PyValue failures, value_sub(N, K));
      return value_le(rest, failures);
    };
    TN_TRY(const bool in_support, inside());
    if (!in_support) return builtin_fraction(int_value(0));
    TN_TRY(const PyValue successes, math_comb(K, x));
    TN_TRY(const PyValue failure_pool, value_sub(N, K));
    TN_TRY(const PyValue failure_draws, value_sub(n, x));
    TN_TRY(const PyValue failures, math_comb(failure_pool, failure_draws));
    TN_TRY(const PyValue ways, value_mul(successes, failures));
    return builtin_fraction(ways, total);
  });
}

// ---- Binomial(n, 1/2) --------------------------------------------------------------------------

PyValue sign_test_tail_term(PyValue n) {
  return make_callable([n = std::move(n)](const PyValue& i) -> PyResult {
    TN_TRY(const PyValue ways, math_comb(n, i));
    TN_TRY(const PyValue outcomes, value_pow(int_value(2), n));
    return builtin_fraction(ways, outcomes);
  });
}

// ---- Poisson -----------------------------------------------------------------------------------

PyResult poisson_inputs(const PyValue& lam_in, const PyValue& k_in) {
  TN_TRY(PyValue lam, require_positive(lam_in, "lambda"));
  TN_TRY(PyValue k, require_whole_number(k_in, "k", 0));
  TN_CHECK(require_at_most(k, kMaxPoissonCount, "k"));
  return tuple_from_vec({std::move(lam), std::move(k)});
}

PyResult poisson_log_pmf(const PyValue& k, const PyValue& lam) {
  TN_TRY(const bool in_support, value_le(int_value(0), k));
  if (!in_support) return float_value(0.0);
  TN_TRY(const PyValue log_lam, math_call("log", lam));
  TN_TRY(const PyValue a, value_mul(k, log_lam));
  TN_TRY(const PyValue b, value_sub(a, lam));
  TN_TRY(const PyValue k_plus_one, value_add(k, int_value(1)));
  TN_TRY(const PyValue log_factorial, math_call("lgamma", k_plus_one));
  TN_TRY(const PyValue log_term, value_sub(b, log_factorial));
  return math_call("exp", log_term);
}

PyResult poisson_cdf(const PyValue& k, const PyValue& lam) {
  TN_TRY(const bool in_support, value_le(int_value(0), k));
  if (!in_support) return float_value(0.0);
  TN_TRY(const PyValue count, value_add(k, int_value(1)));
  TN_TRY(const std::int64_t m, value_to_i64(count));
  if (m - 1 > kMaxPoissonCount)
    return unsupported_error("a Poisson sum beyond " + std::to_string(kMaxPoissonCount) + " terms");
  std::vector<PyValue> terms;
  terms.reserve(static_cast<std::size_t>(m));
  for (std::int64_t j = 0; j < m; ++j) {
    TN_TRY(PyValue term, poisson_log_pmf(int_value(j), lam));
    terms.push_back(std::move(term));
  }
  TN_TRY(PyValue sum, math_fsum(list_from_vec(std::move(terms))));
  return min_of(float_value(1.0), std::move(sum));
}

namespace {

// P(X >= k) for k > lam, summed from k upwards: the terms shrink (each lam / (j + 1) times the one
// before), and the loop stops at the first term below 1e-18 of the exactly rounded sum so far
// (that term included) or at a term that underflows to 0.0.
PyResult poisson_upper_tail(const PyValue& k, const PyValue& lam) {
  RunningExactSum sum;
  PyValue total = float_value(0.0);
  PyValue j = k;
  for (std::int64_t count = 0;; ++count) {
    if (count > kMaxPoissonCount)
      return unsupported_error("a Poisson sum beyond " + std::to_string(kMaxPoissonCount) +
                               " terms");
    TN_TRY(const PyValue term, poisson_log_pmf(j, lam));
    TN_TRY(const double t, value_to_float(term));
    sum.add(t);
    TN_TRY(total, sum.rounded());
    TN_TRY(const PyValue bound, value_mul(float_value(1e-18), total));
    TN_TRY(const bool negligible, value_lt(term, bound));
    if (negligible || values_equal(term, float_value(0.0))) break;
    TN_TRY(j, value_add(j, int_value(1)));
  }
  return min_of(float_value(1.0), std::move(total));
}

}  // namespace

PyValue poisson_exactly_f() {
  return make_lam_k_callable([](const PyValue& lam, const PyValue& k) -> PyResult {
    TN_TRY(PyValue p, poisson_log_pmf(k, lam));
    return probability_dict(std::move(p));
  });
}

PyValue poisson_at_most_f() {
  return make_lam_k_callable([](const PyValue& lam, const PyValue& k) -> PyResult {
    TN_TRY(PyValue p, poisson_cdf(k, lam));
    return probability_dict(std::move(p));
  });
}

PyValue poisson_at_least_f() {
  return make_lam_k_callable([](const PyValue& lam, const PyValue& k) -> PyResult {
    TN_TRY(const bool from_zero, value_le(k, int_value(0)));
    if (from_zero) return probability_dict(float_value(1.0));
    TN_TRY(const bool below_mean, value_le(k, lam));
    if (below_mean) {
      TN_TRY(const PyValue previous, value_sub(k, int_value(1)));
      TN_TRY(const PyValue cdf, poisson_cdf(previous, lam));
      TN_TRY(const PyValue rest, value_sub(float_value(1.0), cdf));
      TN_TRY(PyValue p, max_of(float_value(0.0), rest));
      return probability_dict(std::move(p));
    }
    TN_TRY(PyValue p, poisson_upper_tail(k, lam));
    return probability_dict(std::move(p));
  });
}

}  // namespace tn::stats
