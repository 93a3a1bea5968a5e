// Exact tests of counts: the sign test (Binomial(n, 1/2) tails of the positive differences),
// McNemar's test of paired proportions (with its exact binomial p-value beside the chi-square one)
// and Fisher's exact test of a 2 x 2 table (hypergeometric weights of the tables with its margins).
//
// The tail probabilities are exact: sums of exact binomial coefficients or hypergeometric weights
// over an exact total, made a Fraction and converted to a float once. Each coefficient of a sum is
// made from its neighbour (numeric/discrete_terms.h) rather than from scratch; the counts are
// bounded by kMaxExactCount, and every sum walks the shorter way to its value (a complement, a
// half sum), so that the largest admitted input walks at most about 25000 coefficients of up to
// 100000 bits.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "numeric/discrete_terms.h"
#include "numeric/tables.h"
#include "procedures/descriptive_common.h"
#include "procedures/nonparametric.h"
#include "procedures/nonparametric_common.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/fraction.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace nonparametric;

namespace {

const std::string kBound = std::to_string(kMaxExactCount);

// The four cells of a 2 x 2 table of counts, as ints.
struct Cells {
  PyValue a, b, c, d;
};

Result<Cells> cells_of(const PyValue& table) {
  TN_TRY(const PyValue counts, to_2x2_counts(table));
  TN_TRY(const PyValue first, item(counts, 0));
  TN_TRY(const PyValue second, item(counts, 1));
  TN_TRY(auto ab, unpack_pair(first));
  TN_TRY(auto cd, unpack_pair(second));
  return Cells{std::move(ab.first), std::move(ab.second), std::move(cd.first),
               std::move(cd.second)};
}

// The exact sum of C(n, i) over i = 0 .. m for 0 <= m <= n / 2: walked from 0, or, when fewer
// coefficients lie between m and the middle h = floor(n / 2), as the half sum
// C(n, 0) + ... + C(n, h) (2^(n - 1), plus C(n, h) / 2 for an even n) less C(n, m + 1) + ... +
// C(n, h). The longest walk is then about n / 4 coefficients, away from the largest ones.
PyResult binomial_head_sum(std::int64_t n, std::int64_t m) {
  const std::int64_t middle = n / 2;
  if (m + 1 <= middle - m) return binomial_coefficient_sum(n, 0, m);
  TN_TRY(PyValue half, value_pow(int_value(2), int_value(n - 1)));
  if (n % 2 == 0) {
    TN_TRY(const PyValue central, math_comb(int_value(n), int_value(middle)));
    TN_TRY(const PyValue halved, value_floordiv(central, int_value(2)));
    TN_TRY(half, value_add(half, halved));
  }
  TN_TRY(const PyValue rest, binomial_coefficient_sum(n, m + 1, middle));
  return value_sub(half, rest);
}

// The steps binomial_head_sum(n, m) charges: a walk of C(n, i) over i = lo .. hi charges one
// step for each coefficient added and two for each step to the next.
std::uint64_t binomial_head_sum_steps(std::int64_t n, std::int64_t m) {
  const auto walk = [](std::int64_t lo, std::int64_t hi) -> std::uint64_t {
    return hi < lo ? 0 : 3 * static_cast<std::uint64_t>(hi - lo) + 1;
  };
  const std::int64_t middle = n / 2;
  if (m + 1 <= middle - m) return walk(0, m);
  // The central term's half added for an even n, the walk, and the subtraction.
  return (n % 2 == 0 ? 1 : 0) + walk(m + 1, middle) + 1;
}

// The sign test's tails and result on the floats' differences, with the steps of the runtime's
// operations charged as they come.
PyResult sign_test_of_floats(const FloatPairedDifferences& d, const PyValue& alternative) {
  const std::int64_t n = d.nonzero;
  const std::int64_t k = d.positive;
  // The comparison 0 < d of each difference and the addition of each positive one's 1.
  TN_CHECK(work_ticks(static_cast<std::uint64_t>(n + k)));
  TN_CHECK(require_exact_count(
      int_value(n), "the sign test is limited to " + kBound + " non-zero differences"));
  // The walked tail, the other one from 2^n - walked + C(n, k) (a subtraction and an addition),
  // the smaller of the two (a comparison), twice it (a multiplication) and its cap (a comparison).
  TN_CHECK(work_ticks(binomial_head_sum_steps(n, std::min(k, n - k)) + 5));
  const SignTestTails tails = sign_test_tails(n, k);
  PyValue p = by_alternative(alternative, float_value(tails.upper), float_value(tails.lower),
                             float_value(tails.two_sided));
  return output_dict(
      {{"positives", int_value(k)}, {"n", int_value(n)}, {"p_value", std::move(p)}});
}

// The sum of the weights of the tables with top-left count from .. to: walked directly, or as
// the total (the sum of all weights) less the weights of the other tables rest_from .. rest_to
// when those are fewer.
PyResult one_sided_fisher_tail(std::int64_t r1, std::int64_t c1, std::int64_t n,
                               const PyValue& total, std::int64_t from, std::int64_t to,
                               std::int64_t rest_from, std::int64_t rest_to) {
  if (to - from <= rest_to - rest_from) return hypergeometric_weight_sum(r1, c1, n, from, to);
  TN_TRY(const PyValue rest, hypergeometric_weight_sum(r1, c1, n, rest_from, rest_to));
  return value_sub(total, rest);
}

// C(r1, x) C(r2, c1 - x) for lo <= x <= hi, from scratch: GMP's binomial coefficients, which
// build C(n, k) from its prime factors, cost a small fraction of a walk's step each at the bound.
Result<mpz_class> fisher_weight(std::int64_t r1, std::int64_t r2, std::int64_t c1, std::int64_t x) {
  // What the runtime's two combs and product would charge.
  TN_CHECK(work_tick());
  TN_CHECK(work_tick());
  TN_CHECK(work_tick());
  mpz_class first;
  mpz_class second;
  mpz_bin_uiui(first.get_mpz_t(), static_cast<unsigned long>(r1), static_cast<unsigned long>(x));
  mpz_bin_uiui(second.get_mpz_t(), static_cast<unsigned long>(r2),
               static_cast<unsigned long>(c1 - x));
  return mpz_class(first * second);
}

// The tables no more probable than the observed one: those whose weight w, beside the observed
// table's w(a), has w * 10^7 <= w(a) * (10^7 + 1) (a relative tolerance of 1e-7 in favour of
// inclusion), summed exactly. For an int w that is w <= floor(w(a) * (10^7 + 1) / 10^7).
//
// The weights rise up to the mode floor((r1 + 1) (c1 + 1) / (n + 2)) and fall after it, so the
// tables above that limit form one run L .. R around the mode, found by bisection on exact
// weights. The tail is the total less that run's weights, or the weights outside it, whichever
// walk is shorter.
PyResult two_sided_fisher_tail(std::int64_t r1, std::int64_t c1, std::int64_t n, std::int64_t a,
                               std::int64_t lo, std::int64_t hi, const PyValue& total) {
  const std::int64_t r2 = n - r1;
  TN_TRY(mpz_class limit, fisher_weight(r1, r2, c1, a));
  limit *= 10'000'001u;
  mpz_fdiv_q_ui(limit.get_mpz_t(), limit.get_mpz_t(), 10'000'000u);
  const auto above_limit = [&](std::int64_t x) -> Result<bool> {
    TN_TRY(const mpz_class w, fisher_weight(r1, r2, c1, x));
    TN_CHECK(work_tick());
    return w > limit;
  };

  const std::int64_t mode = std::clamp((r1 + 1) * (c1 + 1) / (n + 2), lo, hi);
  TN_TRY(const bool mode_above, above_limit(mode));
  if (!mode_above) return total;  // every table counts
  // L: the first count from lo with a weight above the limit; R: the last one up to hi.
  std::int64_t left = lo;
  for (std::int64_t right = mode; left < right;) {
    const std::int64_t mid = left + (right - left) / 2;
    TN_TRY(const bool above, above_limit(mid));
    if (above)
      right = mid;
    else
      left = mid + 1;
  }
  std::int64_t right = hi;
  for (std::int64_t from = mode; from < right;) {
    const std::int64_t mid = right - (right - from) / 2;
    TN_TRY(const bool above, above_limit(mid));
    if (above)
      from = mid;
    else
      right = mid - 1;
  }
  if ((left - lo) + (hi - right) <= right - left + 1) {
    TN_TRY(const PyValue below, hypergeometric_weight_sum(r1, c1, n, lo, left - 1));
    TN_TRY(const PyValue beyond, hypergeometric_weight_sum(r1, c1, n, right + 1, hi));
    return value_add(below, beyond);
  }
  TN_TRY(const PyValue run, hypergeometric_weight_sum(r1, c1, n, left, right));
  return value_sub(total, run);
}

}  // namespace

PyResult sign_test(PyValue x, PyValue y, PyValue alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const std::optional<FloatPairedDifferences> floats,
         paired_differences_of_floats(x, y, /*ranked=*/false));
  if (floats) return sign_test_of_floats(*floats, alternative);
  TN_TRY(const PyValue paired, paired_differences(x, y));
  const PyValue& nz = paired.tuple_items()[0];
  TN_TRY(PyValue n, builtin_len(nz));
  // sum([1 for d in nz if 0 < d])
  const PyValue one = int_value(1);
  std::vector<PyValue> ones;
  TN_TRY(ValueIter it, value_iter(nz));
  while (std::optional<PyValue> d = value_iter_next(it)) {
    TN_TRY(const bool positive, value_lt(int_value(0), *d));
    if (positive) ones.push_back(one);
  }
  TN_TRY(PyValue k, builtin_sum(list_from_vec(std::move(ones))));
  TN_CHECK(
      require_exact_count(n, "the sign test is limited to " + kBound + " non-zero differences"));

  // P(X <= k) and P(X >= k) over 2^n, both with the term of k. The shorter of the two sums is
  // walked (P(X >= k) is the sum of C(n, i) for i <= n - k), the other follows from
  // lower + upper = 2^n + C(n, k).
  TN_TRY(const std::int64_t trials, value_to_i64(n));
  TN_TRY(const std::int64_t successes, value_to_i64(k));
  const bool lower_is_shorter = successes <= trials - successes;
  TN_TRY(const PyValue walked, binomial_head_sum(trials, std::min(successes, trials - successes)));
  TN_TRY(const PyValue outcomes, value_pow(int_value(2), n));
  TN_TRY(const PyValue term_k, math_comb(n, k));
  TN_TRY(const PyValue rest, value_sub(outcomes, walked));
  TN_TRY(const PyValue derived, value_add(rest, term_k));
  TN_TRY(PyValue lower, builtin_fraction(lower_is_shorter ? walked : derived, outcomes));
  TN_TRY(PyValue upper, builtin_fraction(lower_is_shorter ? derived : walked, outcomes));
  TN_TRY(const PyValue smaller, min2(lower, upper));
  TN_TRY(PyValue two_sided, doubled_and_capped(smaller));
  const PyValue exact =
      by_alternative(alternative, std::move(upper), std::move(lower), std::move(two_sided));
  TN_TRY(PyValue p, builtin_float(exact));
  return output_dict({{"positives", std::move(k)}, {"n", std::move(n)}, {"p_value", std::move(p)}});
}

PyResult mcnemar_test(PyValue table) {
  TN_TRY(const Cells cells, cells_of(table));
  const PyValue& b = cells.b;
  const PyValue& c = cells.c;
  TN_TRY(PyValue discordant, value_add(b, c));
  if (values_equal(discordant, int_value(0)))
    return value_error("there are no discordant pairs (b + c = 0)");
  TN_CHECK(require_exact_count(
      discordant, "the exact test is limited to " + kBound + " discordant pairs (b + c)"));

  // (|b - c| - 1)^2 / (b + c): not clipped at zero, so b == c gives 1 / (b + c).
  TN_TRY(const PyValue difference, value_sub(b, c));
  TN_TRY(const PyValue distance, builtin_abs(difference));
  TN_TRY(const PyValue corrected, value_sub(distance, int_value(1)));
  TN_TRY(const PyValue numerator, value_pow(corrected, int_value(2)));
  TN_TRY(PyValue chi_square, value_truediv(numerator, discordant));
  TN_TRY(PyValue p_value, chi2_sf(chi_square, int_value(1)));

  // P(X <= min(b, c)) for X ~ Binomial(b + c, 1/2), doubled and capped.
  TN_TRY(const PyValue m, min2(b, c));
  TN_TRY(const std::int64_t trials, value_to_i64(discordant));
  TN_TRY(const std::int64_t smaller, value_to_i64(m));
  TN_TRY(const PyValue s, binomial_head_sum(trials, smaller));
  TN_TRY(const PyValue outcomes, value_pow(int_value(2), discordant));
  TN_TRY(const PyValue tail, builtin_fraction(s, outcomes));
  TN_TRY(const PyValue exact, doubled_and_capped(tail));
  TN_TRY(PyValue exact_p_value, builtin_float(exact));
  return output_dict({{"chi_square", std::move(chi_square)},
                      {"p_value", std::move(p_value)},
                      {"exact_p_value", std::move(exact_p_value)},
                      {"discordant", std::move(discordant)}});
}

PyResult fisher_exact_test(PyValue table, PyValue alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(const Cells cells, cells_of(table));
  TN_TRY(const PyValue r1_value, value_add(cells.a, cells.b));
  TN_TRY(const PyValue r2_value, value_add(cells.c, cells.d));
  TN_TRY(const PyValue c1_value, value_add(cells.a, cells.c));
  TN_TRY(const PyValue n_value, value_add(r1_value, r2_value));
  if (values_equal(n_value, int_value(0))) return value_error("the table is empty");
  TN_CHECK(require_exact_count(n_value,
                               "the exact test is limited to tables with a total count "
                               "of at most " +
                                   kBound));

  // Every count is now at most kMaxExactCount.
  TN_TRY(const std::int64_t a, value_to_i64(cells.a));
  TN_TRY(const std::int64_t r1, value_to_i64(r1_value));
  TN_TRY(const std::int64_t r2, value_to_i64(r2_value));
  TN_TRY(const std::int64_t c1, value_to_i64(c1_value));
  TN_TRY(const std::int64_t n, value_to_i64(n_value));
  const std::int64_t lo = std::max<std::int64_t>(0, c1 - r2);
  const std::int64_t hi = std::min(r1, c1);
  TN_TRY(const PyValue total, math_comb(n_value, c1_value));
  PyValue tail;
  if (values_equal(alternative, str_value("greater"))) {
    TN_TRY(tail, one_sided_fisher_tail(r1, c1, n, total, a, hi, lo, a - 1));
  } else if (values_equal(alternative, str_value("less"))) {
    TN_TRY(tail, one_sided_fisher_tail(r1, c1, n, total, lo, a, a + 1, hi));
  } else {
    TN_TRY(tail, two_sided_fisher_tail(r1, c1, n, a, lo, hi, total));
  }
  TN_TRY(const PyValue exact, builtin_fraction(tail, total));
  TN_TRY(const PyValue probability, builtin_float(exact));
  TN_TRY(PyValue p_value, min2(float_value(1.0), probability));

  PyValue odds_ratio = none_value();
  TN_TRY(const PyValue bc, value_mul(cells.b, cells.c));
  if (value_truthy(bc)) {
    TN_TRY(const PyValue ad, value_mul(cells.a, cells.d));
    TN_TRY(odds_ratio, value_truediv(ad, bc));
  }
  return output_dict({{"p_value", std::move(p_value)}, {"odds_ratio", std::move(odds_ratio)}});
}

}  // namespace tn::stats
