#include "numeric/discrete_terms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "callables.h"
#include "numeric/bracketed_number.h"
#include "numeric/float_steps.h"
#include "procedure_helpers.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/fraction.h"
#include "runtime/gamma.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"

namespace tn::stats {

namespace {

Fail beyond_exact_count() {
  return unsupported_error("exact coefficients beyond " + std::to_string(kMaxExactCount));
}

// The exact value of a runtime int (a bool, int or big int).
mpz_class exact_int(const PyValue& v) {
  if (v.is_big_int()) return v.as_big_int();
  return mpz_class(static_cast<long>(v.is_bool() ? v.as_bool() : v.as_int()));
}

PyValue probability_dict(PyValue p) {
  return dict_from_pairs({DictPair{str_value("probability"), std::move(p)}});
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
  TN_TRY(const PyValue c, math_comb(int_value(n), int_value(i)));
  return BinomialCoefficients(n, i, exact_int(c));
}

Result<void> BinomialCoefficients::advance() {
  TN_CHECK(work_tick());
  TN_CHECK(work_tick());
  if (i_ >= n_) {
    c_ = 0;  // C(n, n + 1) and beyond
  } else {
    // C(n, i + 1) = C(n, i) (n - i) / (i + 1), exactly divisible.
    mpz_mul_ui(c_.get_mpz_t(), c_.get_mpz_t(), static_cast<unsigned long>(n_ - i_));
    mpz_divexact_ui(c_.get_mpz_t(), c_.get_mpz_t(), static_cast<unsigned long>(i_ + 1));
  }
  ++i_;
  return {};
}

namespace {

// Tells the counts i whose term exp((log(C(n, i)) + i log(p)) + (n - i) log1p(-p)) is certainly
// 0.0: those whose exponent, bounded from above through lgamma, lies below -800. exp gives 0.0
// below about -745.13, and the bound and the term's own exponent differ by rounding of order
// 1e-9 for n up to kMaxExactCount, so skipping those terms changes no float of the range; it
// spares the exact coefficients of the far tails.
class UnderflowTest {
 public:
  UnderflowTest(std::int64_t n, const PyValue& p) : n_(static_cast<double>(n)) {
    const Result<double> prob = value_to_float(p);
    const Result<double> log_n_factorial = lgamma_of(n_ + 1.0);
    usable_ = prob && *prob > 0.0 && *prob < 1.0 && log_n_factorial;
    if (!usable_) return;
    log_p_ = std::log(*prob);
    log_q_ = std::log1p(-*prob);
    log_n_factorial_ = *log_n_factorial;
  }

  bool certainly_zero(std::int64_t i) const {
    if (!usable_) return false;
    const double k = static_cast<double>(i);
    const Result<double> a = lgamma_of(k + 1.0);
    const Result<double> b = lgamma_of(n_ - k + 1.0);
    if (!a || !b) return false;
    const double exponent = (log_n_factorial_ - *a - *b) + k * log_p_ + (n_ - k) * log_q_;
    return exponent < -800.0;
  }

 private:
  double n_;
  bool usable_ = false;
  double log_p_ = 0.0;
  double log_q_ = 0.0;
  double log_n_factorial_ = 0.0;
};

}  // namespace

namespace {

// math.log of the exact int C(n, i), as the runtime takes it: the log of its nearest float when
// that is finite (an int, or a big int below 2^1024), else log(x) + m log(2) with x its nearest
// float times 2^-m for its bit length m. From the coefficient's bracket, or from the exact
// coefficient when the bracket does not decide its leading bits.
Result<double> log_of_coefficient(const BracketedNumber& c, std::int64_t n, std::int64_t i) {
  const std::optional<BracketedNumber::Rounded> r = c.rounded();
  if (!r) {
    mpz_class exact;
    mpz_bin_uiui(exact.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(i));
    TN_TRY(const PyValue log_c, math_call("log", int_result(std::move(exact))));
    return log_c.as_float();
  }
  constexpr std::uint64_t kCarried = std::uint64_t{1} << 53;
  if (r->bits < 1024 || (r->bits == 1024 && r->mantissa < kCarried))
    return float_log(std::ldexp(static_cast<double>(r->mantissa), static_cast<int>(r->bits - 53)));
  double x = std::ldexp(static_cast<double>(r->mantissa), -53);
  std::int64_t m = r->bits;
  if (x == 1.0) {  // rounded up to the next power of two
    x = 0.5;
    ++m;
  }
  return std::log(x) + static_cast<double>(m) * std::log(2.0);
}

// binomial_pmf_range for a float p, on doubles: the coefficients in brackets instead of exact,
// each term's steps (two for a step of the walk, five for the log-space term) charged as the
// runtime charges them.
PyResult binomial_pmf_range_of_float(std::int64_t lo, std::int64_t hi, std::int64_t n, double p) {
  std::vector<double> terms;
  terms.reserve(static_cast<std::size_t>(hi - lo + 1));
  const UnderflowTest underflow(n, float_value(p));
  std::optional<BracketedNumber> c;
  for (std::int64_t i = lo; i <= hi; ++i) {
    if (i > n || underflow.certainly_zero(i)) {
      terms.push_back(0.0);
      c.reset();
      continue;
    }
    if (c) {
      // C(n, i) = C(n, i - 1) (n - i + 1) / i.
      TN_CHECK(work_ticks(2));
      c->multiply(static_cast<std::uint64_t>(n - i + 1));
      c->divide(static_cast<std::uint64_t>(i));
    } else {
      mpz_class start;
      mpz_bin_uiui(start.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(i));
      c = BracketedNumber::of(start);
    }
    // exp((log(c) + i log(p)) + (n - i) log1p(-p)), as binomial_log_term forms it.
    TN_TRY(const double log_c, log_of_coefficient(*c, n, i));
    TN_TRY(const double log_p, float_log(p));
    TN_CHECK(work_ticks(3));  // i log p, log c + it, n - i
    const double first_sum = log_c + as_float(i) * log_p;
    TN_TRY(const double log_q, float_log1p(-p));
    TN_CHECK(work_ticks(2));
    TN_TRY(const double term, float_exp(first_sum + as_float(n - i) * log_q));
    terms.push_back(term);
  }
  return list_of_floats(terms);
}

}  // namespace

PyResult binomial_pmf_range(std::int64_t lo, std::int64_t hi, const PyValue& n_value,
                            const PyValue& p) {
  TN_TRY(const std::int64_t n, value_to_i64(n_value));
  if (lo < 0 || hi - lo > kMaxExactCount || n > kMaxExactCount) return beyond_exact_count();
  if (p.is_float()) return binomial_pmf_range_of_float(lo, hi, n, p.as_float());
  std::vector<PyValue> terms;
  const UnderflowTest underflow(n, p);
  // The walk of the coefficients, at the count before i; started anew (math.comb) after a run of
  // skipped terms.
  std::optional<BinomialCoefficients> c;
  for (std::int64_t i = lo; i <= hi; ++i) {
    if (i > n || underflow.certainly_zero(i)) {
      terms.push_back(float_value(0.0));
      c.reset();
      continue;
    }
    if (c) {
      TN_CHECK(c->advance());
    } else {
      TN_TRY(c, BinomialCoefficients::start(n, i));
    }
    TN_TRY(PyValue term, binomial_log_term(c->value(), int_value(i), n_value, p));
    terms.push_back(std::move(term));
  }
  return list_from_vec(std::move(terms));
}

PyResult binomial_coefficient_sum(std::int64_t n, std::int64_t lo, std::int64_t hi) {
  mpz_class total = 0;
  hi = std::min(hi, n);  // the coefficients beyond n are 0
  if (hi < lo) return int_result(std::move(total));
  TN_TRY(BinomialCoefficients c, BinomialCoefficients::start(n, lo));
  while (true) {
    TN_CHECK(work_tick());
    total += c.exact();
    if (c.index() == hi) return int_result(std::move(total));
    TN_CHECK(c.advance());
  }
}

namespace {

// The exact sum of C(n, i) over i = lo .. hi, walked from C(n, lo); 0 when hi < lo.
mpz_class exact_coefficient_sum(std::int64_t n, std::int64_t lo, std::int64_t hi) {
  mpz_class total = 0;
  if (hi < lo) return total;
  mpz_class c;
  mpz_bin_uiui(c.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(lo));
  for (std::int64_t i = lo;; ++i) {
    total += c;
    if (i == hi) return total;
    mpz_mul_ui(c.get_mpz_t(), c.get_mpz_t(), static_cast<unsigned long>(n - i));
    mpz_divexact_ui(c.get_mpz_t(), c.get_mpz_t(), static_cast<unsigned long>(i + 1));
  }
}

// The exact sum of C(n, i) over i = 0 .. m, m <= n / 2, walked the shorter way: from 0, or as
// the half sum 2^(n - 1) (plus C(n, n / 2) / 2 for an even n) less the coefficients from m + 1 to
// the middle.
mpz_class exact_binomial_head(std::int64_t n, std::int64_t m) {
  const std::int64_t middle = n / 2;
  if (m + 1 <= middle - m) return exact_coefficient_sum(n, 0, m);
  mpz_class half;
  mpz_ui_pow_ui(half.get_mpz_t(), 2, static_cast<unsigned long>(n - 1));
  if (n % 2 == 0) {
    mpz_class central;
    mpz_bin_uiui(central.get_mpz_t(), static_cast<unsigned long>(n),
                 static_cast<unsigned long>(middle));
    half += central / 2;
  }
  return half - exact_coefficient_sum(n, m + 1, middle);
}

}  // namespace

namespace {

// The tails from the floats of the smaller tail P(X <= m) (or P(X >= n - m)), the larger one and
// twice the smaller, m = min(k, n - k).
SignTestTails tails_of(std::int64_t n, std::int64_t k, double smaller, double larger,
                       double doubled) {
  SignTestTails tails;
  tails.lower = k <= n - k ? smaller : larger;
  tails.upper = k <= n - k ? larger : smaller;
  tails.two_sided = std::min(1.0, doubled);
  return tails;
}

// 2^n, 2^(n - 1) and C(n, m).
struct SignTestDenominators {
  mpz_class total;
  mpz_class half;
  mpz_class top;
  SignTestDenominators(std::int64_t n, std::int64_t m) {
    mpz_ui_pow_ui(total.get_mpz_t(), 2, static_cast<unsigned long>(n));
    half = total / 2;
    mpz_bin_uiui(top.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(m));
  }
};

SignTestTails exact_tails(std::int64_t n, std::int64_t k, const SignTestDenominators& d) {
  const mpz_class exact = exact_binomial_head(n, std::min(k, n - k));
  return tails_of(n, k, *exact_ratio_to_double(exact, d.total),
                  *exact_ratio_to_double(d.total - (exact - d.top), d.total),
                  *exact_ratio_to_double(exact, d.half));
}

}  // namespace

SignTestTails sign_test_tails_exact(std::int64_t n, std::int64_t k) {
  return exact_tails(n, k, SignTestDenominators(n, std::min(k, n - k)));
}

SignTestTails sign_test_tails(std::int64_t n, std::int64_t k) {
  const std::int64_t m = std::min(k, n - k);
  const SignTestDenominators d(n, m);
  const mpz_class& total = d.total;
  const mpz_class& half = d.half;
  const mpz_class& top = d.top;
  // rest = C(n, m - 1) + ... + C(n, 0), each term made from the one above it; below term j the
  // ratio of neighbours is at most r = j / (n - j + 1) < 1, so the terms left are at most
  // C(n, j) r / (1 - r) = C(n, j) j / (n - 2 j + 1), and the walk stops once that is below
  // 2^-128 of the sum so far.
  BracketedNumber term = BracketedNumber::of(top);
  BracketedNumber rest;
  for (std::int64_t j = m - 1; j >= 0; --j) {
    term.multiply(static_cast<std::uint64_t>(j + 1));
    term.divide(static_cast<std::uint64_t>(n - j));
    rest.add(term);
    if (j == 0) break;
    const std::int64_t left_bits =
        term.bit_length() + std::bit_width(static_cast<std::uint64_t>(j)) -
        (std::bit_width(static_cast<std::uint64_t>(n - 2 * j + 1)) - 1);
    if (left_bits <= rest.bit_length() - 130) {
      rest.add_left_out_part();
      break;
    }
  }
  BracketedNumber smaller_sum = rest;
  smaller_sum.add(BracketedNumber::of(top));
  const std::optional<double> smaller = smaller_sum.ratio_to(total);
  const std::optional<double> larger = rest.complement_ratio_to(total);
  const std::optional<double> doubled = smaller_sum.ratio_to(half);
  if (!smaller || !larger || !doubled) return exact_tails(n, k, d);
  return tails_of(n, k, *smaller, *larger, *doubled);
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
    w_ = 0;
    return {};
  }
  TN_TRY(const PyValue successes, math_comb(int_value(K_), int_value(x_)));
  TN_TRY(const PyValue failures, math_comb(int_value(N_ - K_), int_value(n_ - x_)));
  TN_TRY(const PyValue product, value_mul(successes, failures));
  w_ = exact_int(product);
  return {};
}

Result<void> HypergeometricWeights::advance() {
  const std::int64_t x = x_++;
  if (!in_support(x)) return compute();  // entering the support, or still outside it
  if (!in_support(x_)) {
    w_ = 0;
    return {};
  }
  TN_CHECK(work_tick());
  TN_CHECK(work_tick());
  // Both factors stay below 10^10 for counts up to kMaxExactCount; the division is exact.
  const std::int64_t up = (K_ - x) * (n_ - x);
  const std::int64_t down = (x + 1) * (N_ - K_ - n_ + x + 1);
  mpz_mul_ui(w_.get_mpz_t(), w_.get_mpz_t(), static_cast<unsigned long>(up));
  mpz_divexact_ui(w_.get_mpz_t(), w_.get_mpz_t(), static_cast<unsigned long>(down));
  return {};
}

namespace {

// C(K, x) C(N - K, n - x) by GMP's binomials, for x in the support.
mpz_class hypergeometric_weight(std::int64_t K, std::int64_t n, std::int64_t N, std::int64_t x) {
  mpz_class successes;
  mpz_class failures;
  mpz_bin_uiui(successes.get_mpz_t(), static_cast<unsigned long>(K), static_cast<unsigned long>(x));
  mpz_bin_uiui(failures.get_mpz_t(), static_cast<unsigned long>(N - K),
               static_cast<unsigned long>(n - x));
  return successes * failures;
}

}  // namespace

Result<double> hypergeometric_sum_ratio(std::int64_t K, std::int64_t n, std::int64_t N,
                                        std::int64_t lo, std::int64_t hi, const mpz_class& total,
                                        bool complement) {
  lo = std::max<std::int64_t>({lo, 0, n - (N - K)});
  hi = std::min({hi, K, n});
  BracketedNumber sum;
  if (hi >= lo) {
    // HypergeometricWeights::start's refusals, then the steps of the walk: the product that
    // starts it, one for each weight added and two for each step to the next.
    if (N > kMaxExactCount) return beyond_exact_count();
    if (K < 0 || K > N || n < 0 || n > N)
      return unsupported_error("hypergeometric weights of counts out of range");
    const std::uint64_t count = static_cast<std::uint64_t>(hi - lo) + 1;
    TN_CHECK(work_ticks(3 * count - 1));
    BracketedNumber w = BracketedNumber::of(hypergeometric_weight(K, n, N, lo));
    sum = w;
    for (std::int64_t x = lo; x < hi; ++x) {
      w.multiply(static_cast<std::uint64_t>((K - x) * (n - x)));
      w.divide(static_cast<std::uint64_t>((x + 1) * (N - K - n + x + 1)));
      sum.add(w);
    }
  }
  if (complement) TN_STEP();  // total - the sum
  const std::optional<double> ratio =
      complement ? sum.complement_ratio_to(total) : sum.ratio_to(total);
  if (ratio) return *ratio;
  // The bracket straddles a rounding boundary: the exact sum, its steps already charged.
  mpz_class exact = 0;
  if (hi >= lo) {
    mpz_class w = hypergeometric_weight(K, n, N, lo);
    for (std::int64_t x = lo;; ++x) {
      exact += w;
      if (x == hi) break;
      mpz_mul_ui(w.get_mpz_t(), w.get_mpz_t(), static_cast<unsigned long>((K - x) * (n - x)));
      mpz_divexact_ui(w.get_mpz_t(), w.get_mpz_t(),
                      static_cast<unsigned long>((x + 1) * (N - K - n + x + 1)));
    }
  }
  if (complement) exact = total - exact;
  if (const std::optional<double> x = exact_ratio_to_double(exact, total)) return *x;
  return overflow_error();
}

PyResult hypergeometric_weight_sum(std::int64_t K, std::int64_t n, std::int64_t N, std::int64_t lo,
                                   std::int64_t hi) {
  // The weights outside the support are 0, so only the support's part of lo .. hi is walked.
  lo = std::max<std::int64_t>({lo, 0, n - (N - K)});
  hi = std::min({hi, K, n});
  mpz_class total = 0;
  if (hi < lo) return int_result(std::move(total));
  TN_TRY(HypergeometricWeights w, HypergeometricWeights::start(K, n, N, lo));
  while (true) {
    TN_CHECK(work_tick());
    total += w.exact();
    if (w.index() == hi) return int_result(std::move(total));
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

namespace {

// The counts 0 .. last whose terms exp((j log(lam) - lam) - lgamma(j + 1)) can be non-zero: the
// exponent rises with j up to lam and falls after it, so the terms whose exponent lies below -800
// (exp gives 0.0 below about -745.13; rounding moves the exponent by far less than the margin for
// the counts and means the procedures admit) form a run at each end. Summing only the counts
// between them gives the same exactly rounded sum, at a small fraction of the work far from lam.
struct PoissonSpan {
  std::int64_t first;
  std::int64_t last;  // first > last when every term is 0.0
};

PoissonSpan poisson_nonzero_span(std::int64_t last, const PyValue& lam_value) {
  const PoissonSpan all{0, last};
  const Result<double> lam_or = value_to_float(lam_value);
  if (!lam_or || !(*lam_or > 0.0) || !std::isfinite(*lam_or)) return all;
  const double lam = *lam_or;
  const double log_lam = std::log(lam);
  bool usable = true;
  const auto zero = [&](std::int64_t j) {
    const Result<double> log_factorial = lgamma_of(static_cast<double>(j) + 1.0);
    if (!log_factorial) usable = false;
    return log_factorial && (static_cast<double>(j) * log_lam - lam) - *log_factorial < -800.0;
  };
  // The rising side: the first count from which the terms may be non-zero.
  const std::int64_t mode = static_cast<std::int64_t>(std::min(std::floor(lam), 1e18));
  const std::int64_t rising_end = std::min(last, mode);
  std::int64_t first = 0;
  if (zero(rising_end)) {
    first = rising_end + 1;
  } else {
    std::int64_t lo = 0;  // zero(j) is false from rising_end down to the answer
    std::int64_t hi = rising_end;
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (zero(mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    first = lo;
  }
  // The falling side, beyond the mode: the last count whose term may be non-zero.
  std::int64_t end = last;
  if (last > mode) {
    std::int64_t lo = std::max(mode + 1, first);
    std::int64_t hi = last;
    if (lo <= hi && zero(lo)) {
      end = lo - 1;
    } else if (lo <= hi && zero(hi)) {
      while (hi - lo > 1) {  // zero(lo) is false and zero(hi) true
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (zero(mid))
          hi = mid;
        else
          lo = mid;
      }
      end = lo;
    }
  }
  if (!usable) return all;
  return {first, end};
}

}  // namespace

PyResult poisson_cdf(const PyValue& k, const PyValue& lam) {
  TN_TRY(const bool in_support, value_le(int_value(0), k));
  if (!in_support) return float_value(0.0);
  TN_TRY(const PyValue count, value_add(k, int_value(1)));
  TN_TRY(const std::int64_t m, value_to_i64(count));
  if (m - 1 > kMaxPoissonCount)
    return unsupported_error("a Poisson sum beyond " + std::to_string(kMaxPoissonCount) + " terms");
  const PoissonSpan span = poisson_nonzero_span(m - 1, lam);
  std::vector<PyValue> terms;
  for (std::int64_t j = span.first; j <= span.last; ++j) {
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
