// Exact tests of counts: the sign test (Binomial(n, 1/2) tails of the positive differences),
// McNemar's test of paired proportions (with its exact binomial p-value beside the chi-square one)
// and Fisher's exact test of a 2 x 2 table (hypergeometric weights of the tables with its margins).
//
// The tail probabilities are exact: sums of exact binomial coefficients or hypergeometric weights
// over an exact total, made a Fraction and converted to a float once. Each coefficient is made
// from its neighbour (numeric/discrete_terms.h) rather than from scratch, and the counts are
// bounded by kMaxExactCount, so the largest admitted input costs a walk over about 50000
// coefficients of up to 100000 bits.
#include <algorithm>
#include <cstdint>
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

PyResult pair_min(PyValue a, PyValue b) {
  const PyValue pair[] = {std::move(a), std::move(b)};
  return builtin_min_max(pair, /*is_max=*/false);
}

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

// The tables no more probable than the observed one: the weights w of the tables with the
// observed margins, top-left count x = lo .. hi, with w * 10^7 <= w(a) * (10^7 + 1) (a relative
// tolerance of 1e-7 in favour of inclusion), summed exactly.
PyResult two_sided_fisher_tail(std::int64_t r1, std::int64_t c1, std::int64_t n, std::int64_t a,
                               std::int64_t lo, std::int64_t hi) {
  TN_TRY(const HypergeometricWeights observed, HypergeometricWeights::start(r1, c1, n, a));
  // For an int w, w * 10^7 <= w(a) * (10^7 + 1) exactly when w <= floor(w(a) * (10^7 + 1) / 10^7):
  // one division here spares a product of every weight.
  mpz_class limit = observed.exact() * 10'000'001u;
  mpz_fdiv_q_ui(limit.get_mpz_t(), limit.get_mpz_t(), 10'000'000u);
  mpz_class tail = 0;
  TN_TRY(HypergeometricWeights w, HypergeometricWeights::start(r1, c1, n, lo));
  while (true) {
    // The product and the comparison, as the runtime's * and <= would charge them.
    TN_CHECK(work_tick());
    TN_CHECK(work_tick());
    if (w.exact() <= limit) {
      TN_CHECK(work_tick());
      tail += w.exact();
    }
    if (w.index() == hi) return int_result(std::move(tail));
    TN_CHECK(w.advance());
  }
}

}  // namespace

PyResult sign_test(PyValue x, PyValue y, PyValue alternative) {
  TN_CHECK(check_alternative(alternative));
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
  TN_TRY(const PyValue walked,
         binomial_coefficient_sum(trials, 0, std::min(successes, trials - successes)));
  TN_TRY(const PyValue outcomes, value_pow(int_value(2), n));
  TN_TRY(const PyValue term_k, math_comb(n, k));
  TN_TRY(const PyValue rest, value_sub(outcomes, walked));
  TN_TRY(const PyValue derived, value_add(rest, term_k));
  TN_TRY(PyValue lower, builtin_fraction(lower_is_shorter ? walked : derived, outcomes));
  TN_TRY(PyValue upper, builtin_fraction(lower_is_shorter ? derived : walked, outcomes));
  TN_TRY(const PyValue smaller, pair_min(lower, upper));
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
  TN_TRY(const PyValue m, pair_min(b, c));
  TN_TRY(const std::int64_t trials, value_to_i64(discordant));
  TN_TRY(const std::int64_t smaller, value_to_i64(m));
  TN_TRY(const PyValue s, binomial_coefficient_sum(trials, 0, smaller));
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
    TN_TRY(tail, hypergeometric_weight_sum(r1, c1, n, a, hi));
  } else if (values_equal(alternative, str_value("less"))) {
    TN_TRY(tail, hypergeometric_weight_sum(r1, c1, n, lo, a));
  } else {
    TN_TRY(tail, two_sided_fisher_tail(r1, c1, n, a, lo, hi));
  }
  TN_TRY(const PyValue exact, builtin_fraction(tail, total));
  TN_TRY(const PyValue probability, builtin_float(exact));
  TN_TRY(PyValue p_value, pair_min(float_value(1.0), probability));

  PyValue odds_ratio = none_value();
  TN_TRY(const PyValue bc, value_mul(cells.b, cells.c));
  if (value_truthy(bc)) {
    TN_TRY(const PyValue ad, value_mul(cells.a, cells.d));
    TN_TRY(odds_ratio, value_truediv(ad, bc));
  }
  return output_dict({{"p_value", std::move(p_value)}, {"odds_ratio", std::move(odds_ratio)}});
}

}  // namespace tn::stats
