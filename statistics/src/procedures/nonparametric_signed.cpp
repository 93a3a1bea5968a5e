// Wilcoxon signed-rank tests of paired data: the normal approximation with the tie correction, and
// the exact null distribution of R+ from the counts of the subsets of the ranks 1 .. n by sum.
#include <optional>
#include <utility>
#include <vector>

#include "numeric/normal_distribution.h"
#include "numeric/ranks.h"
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
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace nonparametric;

namespace {

// What both forms start from: the count of non-zero differences, R+ and R-, and what their tie
// groups are read from: the ranking of the absolute values of floats' differences, or the list of
// those absolute values.
struct SignedRanks {
  PyValue r_plus;
  PyValue r_minus;
  PyValue n;
  std::optional<FloatRanking> ranking;
  PyValue magnitudes;
};

Result<SignedRanks> signed_ranks(const PyValue& x, const PyValue& y, const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  TN_TRY(std::optional<FloatPairedDifferences> floats, paired_differences_of_floats(x, y));
  if (floats)
    return SignedRanks{float_value(floats->r_plus), float_value(floats->r_minus),
                       int_value(floats->nonzero), std::move(floats->magnitudes), {}};
  TN_TRY(const PyValue paired, paired_differences(x, y));
  const std::vector<PyValue>& parts = paired.tuple_items();
  TN_TRY(PyValue n, builtin_len(parts[0]));
  TN_TRY(PyValue magnitudes, list_comprehension(parts[0], builtin_abs));
  return SignedRanks{parts[2], parts[3], std::move(n), std::nullopt, std::move(magnitudes)};
}

// tie_group_sizes of the absolute values of the non-zero differences.
PyResult magnitude_ties(const SignedRanks& s) {
  return s.ranking ? tie_group_sizes_of(*s.ranking) : tie_group_sizes(s.magnitudes);
}

// min(R+, R-) for a two-sided test, R+ otherwise.
PyResult signed_rank_statistic(const SignedRanks& s, const PyValue& alternative) {
  if (!values_equal(alternative, str_value("two-sided"))) return s.r_plus;
  return min2(s.r_plus, s.r_minus);
}

PyResult signed_rank_result(PyValue statistic, PyValue p, const SignedRanks& s) {
  return output_dict({{"statistic", std::move(statistic)},
                      {"p_value", std::move(p)},
                      {"r_plus", s.r_plus},
                      {"n", s.n}});
}

// The number of subsets of {1, ..., n} with each sum s = 0 .. n (n + 1) / 2, built for k = 1 .. n
// from the counts of {1, ..., k - 1}: a subset of {1, ..., k} either leaves k out or takes it.
PyResult subset_sum_counts(std::int64_t n) {
  std::vector<PyValue> counts = {int_value(1)};
  for (std::int64_t k = 1; k <= n; ++k) {
    const std::int64_t size = static_cast<std::int64_t>(counts.size());
    std::vector<PyValue> next;
    next.reserve(static_cast<std::size_t>(size + k));
    for (std::int64_t s = 0; s < size + k; ++s) {
      const PyValue without = s < size ? counts[static_cast<std::size_t>(s)] : int_value(0);
      const PyValue with =
          0 <= s - k && s - k < size ? counts[static_cast<std::size_t>(s - k)] : int_value(0);
      TN_TRY(PyValue count, value_add(without, with));
      next.push_back(std::move(count));
    }
    counts = std::move(next);
  }
  return list_from_vec(std::move(counts));
}

}  // namespace

PyResult wilcoxon_signed_rank(PyValue x, PyValue y, PyValue alternative) {
  TN_TRY(const SignedRanks s, signed_ranks(x, y, alternative));
  // n (n + 1) (2n + 1) / 24.0 - sum(t^3 - t) / 48.0, the products in ints.
  TN_TRY(const PyValue n_plus_one, value_add(s.n, int_value(1)));
  TN_TRY(const PyValue n_n1, value_mul(s.n, n_plus_one));
  TN_TRY(const PyValue two_n, value_mul(int_value(2), s.n));
  TN_TRY(const PyValue two_n1, value_add(two_n, int_value(1)));
  TN_TRY(const PyValue product, value_mul(n_n1, two_n1));
  TN_TRY(const PyValue base, value_truediv(product, float_value(24.0)));
  TN_TRY(const PyValue sizes, magnitude_ties(s));
  TN_TRY(const PyValue ties, tie_sum_of_sizes(sizes));
  TN_TRY(const PyValue tie_term, value_truediv(ties, float_value(48.0)));
  TN_TRY(const PyValue variance, value_sub(base, tie_term));
  TN_TRY(const PyValue mean, value_truediv(n_n1, float_value(4.0)));
  TN_TRY(const PyValue shifted, value_sub(s.r_plus, mean));
  TN_TRY(const PyValue sd, math_call("sqrt", variance));
  TN_TRY(const PyValue z, value_truediv(shifted, sd));
  // All three tails are computed before the alternative picks one.
  TN_TRY(PyValue greater, normal_sf(z));
  TN_TRY(PyValue less, normal_cdf(z));
  TN_TRY(const PyValue magnitude, builtin_abs(z));
  TN_TRY(const PyValue upper, normal_sf(magnitude));
  TN_TRY(const PyValue doubled, value_mul(int_value(2), upper));
  TN_TRY(PyValue two_sided, min2(float_value(1.0), doubled));
  PyValue p =
      by_alternative(alternative, std::move(greater), std::move(less), std::move(two_sided));
  TN_TRY(PyValue statistic, signed_rank_statistic(s, alternative));
  return signed_rank_result(std::move(statistic), std::move(p), s);
}

PyResult wilcoxon_signed_rank_exact(PyValue x, PyValue y, PyValue alternative) {
  TN_TRY(const SignedRanks s, signed_ranks(x, y, alternative));
  TN_TRY(const PyValue ties, magnitude_ties(s));
  bool refused = value_truthy(ties);
  if (!refused) {
    TN_TRY(const PyValue given, builtin_len(x));
    TN_TRY(refused, value_lt(s.n, given));
  }
  if (refused)
    return value_error("the exact test needs no zero differences and no tied absolute differences");
  TN_TRY(const bool too_many, value_lt(int_value(60), s.n));
  if (too_many) return value_error("the exact test is limited to 60 differences");

  TN_TRY(const std::int64_t n, value_to_i64(s.n));
  TN_TRY(const PyValue counts, subset_sum_counts(n));
  TN_TRY(const PyValue total, value_pow(int_value(2), s.n));
  TN_TRY(const PyValue rounded, builtin_round(s.r_plus));
  TN_TRY(const PyValue w_value, builtin_int(rounded));
  TN_TRY(const std::int64_t w, value_to_i64(w_value));
  TN_TRY(const PyValue below, value_slice(counts, std::nullopt, w + 1));
  TN_TRY(const PyValue below_sum, builtin_sum(below));
  TN_TRY(PyValue lower, builtin_fraction(below_sum, total));
  TN_TRY(const PyValue above, value_slice(counts, w, std::nullopt));
  TN_TRY(const PyValue above_sum, builtin_sum(above));
  TN_TRY(PyValue upper, builtin_fraction(above_sum, total));
  // Twice the smaller tail capped at 1, all exact.
  TN_TRY(const PyValue smaller, min2(lower, upper));
  TN_TRY(PyValue two_sided, doubled_and_capped(smaller));
  const PyValue exact =
      by_alternative(alternative, std::move(upper), std::move(lower), std::move(two_sided));
  TN_TRY(PyValue p, builtin_float(exact));
  TN_TRY(PyValue statistic, signed_rank_statistic(s, alternative));
  return signed_rank_result(std::move(statistic), std::move(p), s);
}

}  // namespace tn::stats
