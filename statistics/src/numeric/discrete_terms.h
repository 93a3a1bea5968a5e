// Terms of the discrete distributions: the input checks of the binomial and Poisson procedures,
// the binomial and Poisson point probabilities in log space, the cumulative Poisson probability,
// the Poisson procedures' local functions, and the exact hypergeometric and Binomial(n, 1/2)
// terms as Fractions of exact binomial coefficients.
//
// Every step of a term is a runtime operation in a fixed order (the digits depend on it), and every
// error passes up unchanged. Out-of-support arguments are not errors: the float terms give 0.0 and
// the exact terms the Fraction 0.
//
// Bounded work. A tail sum costs one term per count, and an exact coefficient near C(n, n/2) has
// about n bits, so the procedures refuse counts beyond a documented bound up front, and tail sums
// build each exact coefficient from its neighbour (C(n, i + 1) = C(n, i) (n - i) / (i + 1), the
// same integers as math.comb) instead of from scratch: BinomialCoefficients, HypergeometricWeights
// and binomial_pmf_range below. Those walks refuse counts beyond kMaxExactCount themselves (an
// Unsupported error, a defect of a caller that skipped its bound), so no input can make them run
// for minutes; every step charges the work budget, so a bounded re-solve stops them.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <utility>

#include "runtime/value.h"
#include "validators.h"

namespace tn::stats {

// The most trials of the binomial probability procedures, and the largest count (trials,
// population, table total) whose exact coefficients the walks below go through.
inline constexpr std::int64_t kMaxExactCount = 100'000;

// The largest count k of the Poisson procedures: their sums take one term per count.
inline constexpr std::int64_t kMaxPoissonCount = kMaxLoopCount;

// ---- binomial ----------------------------------------------------------------------------------

// The tuple (n, k, p) of validated binomial inputs: n a whole number >= 1 ("n"), k a whole number
// >= 0 ("k"), then "n must be at most 100000 trials", then "k cannot exceed the number of trials
// n", then p strictly between 0 and 1 ("p"), checked in that order.
PyResult binomial_inputs(const PyValue& n, const PyValue& k, const PyValue& p);

// P(X = k) for X ~ Binomial(n, p), 0 < p < 1, as
//   exp((log(C(n, k)) + k log(p)) + (n - k) log1p(-p)):
// the logarithm of the exact coefficient (never converted to a float, so n near 100000 is fine)
// and no power of p. 0.0 for k < 0 or k > n.
PyResult binomial_pmf(const PyValue& k, const PyValue& n, const PyValue& p);

// exp((log(c) + i log(p)) + (n - i) log1p(-p)) for an exact coefficient c > 0, in this order: the
// log-space term of binomial_pmf (c = C(n, i)) and of the negative binomial probability of the
// i-th success on trial n (c = C(n - 1, i - 1)). The logarithm of c is taken from the exact int.
PyResult binomial_log_term(const PyValue& c, const PyValue& i, const PyValue& n, const PyValue& p);

// The list [binomial_pmf(i, n, p) for i = lo .. hi] (empty when hi < lo), the same floats, with
// the coefficients walked instead of each made from scratch, and the terms far in the tails,
// whose exponent lies certainly below exp's underflow, set to 0.0 without their coefficients.
// 0 <= lo; Unsupported for n beyond kMaxExactCount.
PyResult binomial_pmf_range(std::int64_t lo, std::int64_t hi, const PyValue& n, const PyValue& p);

// The exact coefficients C(n, i), C(n, i + 1), ... of one n: starts at math.comb(n, i) and makes
// each next one as C(n, i) (n - i) / (i + 1), an exact division (0 from i = n + 1 on). A step
// multiplies and divides the coefficient in place by a word, and charges the work budget the two
// steps of the runtime's * and //.
class BinomialCoefficients {
 public:
  // Starts at C(n, i) for 0 <= i. Unsupported for n beyond kMaxExactCount.
  static Result<BinomialCoefficients> start(std::int64_t n, std::int64_t i);

  std::int64_t index() const { return i_; }
  // C(n, index()).
  const mpz_class& exact() const { return c_; }
  // C(n, index()) as a new runtime int (a copy of the exact value).
  PyValue value() const { return int_result(c_); }
  // Moves to C(n, index() + 1); fails only on the work budget.
  Result<void> advance();

 private:
  BinomialCoefficients(std::int64_t n, std::int64_t i, mpz_class c)
      : n_(n), i_(i), c_(std::move(c)) {}
  std::int64_t n_;
  std::int64_t i_;
  mpz_class c_;
};

// The exact sum of C(n, i) over i = lo .. hi (0 when hi < lo), 0 <= lo: the numerator of a
// Binomial(n, 1/2) tail over the denominator 2^n.
PyResult binomial_coefficient_sum(std::int64_t n, std::int64_t lo, std::int64_t hi);

// ---- hypergeometric ----------------------------------------------------------------------------

// The exact weights C(K, x) C(N - K, n - x) of x successes among n draws from a population of N
// with K successes (the numerators of the hypergeometric terms over C(N, n), and the weights of
// Fisher's exact test with K the first row total, N - K the second and n the first column
// total), for x, x + 1, ... Each weight inside the support is made from the one before by the
// ratio w(x + 1) = w(x) (K - x) (n - x) / ((x + 1) (N - K - n + x + 1)), exact in ints; outside
// the support it is 0.
class HypergeometricWeights {
 public:
  // Starts at x >= 0, with 0 <= K <= N and 0 <= n <= N (Unsupported otherwise, and for N beyond
  // kMaxExactCount).
  static Result<HypergeometricWeights> start(std::int64_t K, std::int64_t n, std::int64_t N,
                                             std::int64_t x);

  std::int64_t index() const { return x_; }
  // C(K, index()) C(N - K, n - index()).
  const mpz_class& exact() const { return w_; }
  // The weight as a new runtime int (a copy of the exact value).
  PyValue value() const { return int_result(w_); }
  // Moves to index() + 1; a step inside the support charges the work budget two steps.
  Result<void> advance();

 private:
  HypergeometricWeights(std::int64_t K, std::int64_t n, std::int64_t N, std::int64_t x)
      : K_(K), n_(n), N_(N), x_(x) {}
  // C(K, x) C(N - K, n - x) from scratch (math.comb).
  Result<void> compute();
  bool in_support(std::int64_t x) const;
  std::int64_t K_;
  std::int64_t n_;
  std::int64_t N_;
  std::int64_t x_;
  mpz_class w_;
};

// The exact sum of the weights C(K, x) C(N - K, n - x) over x = lo .. hi (0 when hi < lo): the
// numerator of a hypergeometric cumulative probability over C(N, n), the same exact value as the
// sum of the reduced terms.
PyResult hypergeometric_weight_sum(std::int64_t K, std::int64_t n, std::int64_t N, std::int64_t lo,
                                   std::int64_t hi);

// float(Fraction(hypergeometric_weight_sum(K, n, N, lo, hi), total)), or with `complement` the
// float of (total - that sum) / total, total >= 1, with the steps of the sum (and of the
// subtraction): the same float, from the weights held in narrow brackets, which the exact sum
// decides only when the bracket of the result straddles a rounding boundary.
Result<double> hypergeometric_sum_ratio(std::int64_t K, std::int64_t n, std::int64_t N,
                                        std::int64_t lo, std::int64_t hi, const mpz_class& total,
                                        bool complement);

// The term callable of hypergeometric_probability, capturing K, n, N and total = C(N, n) >= 1:
// called with a count x it gives the exact Fraction C(K, x) C(N - K, n - x) / total, or the
// Fraction 0 outside 0 <= x <= K, 0 <= n - x <= N - K (tested in this order, stopping at the
// first that fails).
PyValue hypergeometric_term(PyValue K, PyValue n, PyValue N, PyValue total);

// ---- Binomial(n, 1/2) --------------------------------------------------------------------------

// The floats of the sign test's exact tails for k positive signs among n, X ~ Binomial(n, 1/2):
// P(X <= k), P(X >= k) and min(1, 2 min(P(X <= k), P(X >= k))), each the float of its exact
// Fraction over 2^n. The smaller tail is summed from C(n, m), m = min(k, n - k), down to where
// the rest is below the coefficients' rounding, in brackets; the exact sums decide only a
// bracket that straddles a rounding boundary. Charges nothing. 0 <= k <= n <= kMaxExactCount.
struct SignTestTails {
  double lower = 0.0;
  double upper = 0.0;
  double two_sided = 0.0;
};
SignTestTails sign_test_tails(std::int64_t n, std::int64_t k);
// The same floats from the exact sums alone, what sign_test_tails falls back on.
SignTestTails sign_test_tails_exact(std::int64_t n, std::int64_t k);

// The term callable of the sign test, capturing n: called with i it gives the exact Fraction
// C(n, i) / 2^n (0 for i > n). 2 ** n beyond 100000 is the runtime's Unsupported error.
PyValue sign_test_tail_term(PyValue n);

// ---- Poisson -----------------------------------------------------------------------------------

// The tuple (lam, k) of validated Poisson inputs: lam a finite number > 0 ("lambda"), k a whole
// number >= 0 ("k"), then "k must be at most 1000000" (the sums take one term per count).
PyResult poisson_inputs(const PyValue& lam, const PyValue& k);

// P(X = k) for X ~ Poisson(lam), as exp((k log(lam) - lam) - lgamma(k + 1)); 0.0 unless k >= 0.
PyResult poisson_log_pmf(const PyValue& k, const PyValue& lam);

// P(X <= k): min(1.0, the exactly rounded sum of poisson_log_pmf(j, lam) for j = 0 .. k); 0.0
// unless k >= 0. k must be an int (Type "an integer is required" otherwise, Unsupported "an
// integer beyond 64 bits" for k + 1 beyond 64 bits); a k beyond kMaxPoissonCount is Unsupported.
PyResult poisson_cdf(const PyValue& k, const PyValue& lam);

// The local functions of the Poisson procedures, called with one sequence (lam, k) and giving the
// dict {"probability": P}: P(X = k), P(X <= k), and P(X >= k), which is 1.0 for k <= 0,
// max(0.0, 1.0 - P(X <= k - 1)) for k <= lam, and beyond lam the upper tail summed directly from
// k on until a term falls below 1e-18 of the sum so far (or to 0.0), so that a tail far below the
// rounding of 1.0 keeps its digits.
PyValue poisson_exactly_f();
PyValue poisson_at_most_f();
PyValue poisson_at_least_f();

}  // namespace tn::stats
