/*
 * Computes the Mann-Whitney U statistics of two samples and the exact null distribution of U.
 * mann_whitney_u_of converts both inputs to float lists and checks that each holds at least one
 * value. It then takes R1 from first_sample_rank_sum and derives U1 and U2 from R1 and the two
 * lengths. first_sample_rank_sum ranks the pooled floats natively when it can, and otherwise goes
 * through the runtime's average_ranks. Either way it leaves the pooled ranking, or nothing, in the
 * caller's optional. exact_u_distribution is independent of the other two: it expands a product of
 * polynomials with exact ints.
 */
#include "numeric/mann_whitney.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/ranks.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"
#include "validators.h"

namespace tn::stats {

PyResult mann_whitney_u_of(PyValue x_in, PyValue y_in) {
  // The ranking is kept only in this local and is dropped on return.
  std::optional<FloatRanking> pooled_ranking;
  return mann_whitney_u_of(std::move(x_in), std::move(y_in), pooled_ranking);
}

PyResult mann_whitney_u_of(PyValue x_in, PyValue y_in,
                           std::optional<FloatRanking>& pooled_ranking) {
  // Cleared first, so that a conversion or count failure leaves no ranking from an earlier call
  // behind.
  pooled_ranking.reset();
  TN_TRY(PyValue x, to_float_list(std::move(x_in), "x"));
  TN_TRY(PyValue y, to_float_list(std::move(y_in), "y"));
  TN_CHECK(require_min_count(x, 1, "the first sample"));
  TN_CHECK(require_min_count(y, 1, "the second sample"));
  TN_TRY(PyValue n1, builtin_len(x));
  TN_TRY(PyValue n2, builtin_len(y));

  TN_TRY(const PyValue r1, first_sample_rank_sum(x, y, pooled_ranking));
  // U1 = R1 - n1 (n1 + 1) / 2.0, the product in ints.
  TN_TRY(const PyValue n1_plus_one, value_add(n1, int_value(1)));
  TN_TRY(const PyValue product, value_mul(n1, n1_plus_one));
  TN_TRY(const PyValue least_sum, value_truediv(product, float_value(2.0)));
  // For example, x = [1, 2] and y = [3] give the pooled ranks 1, 2, 3 and R1 = 3, so U1 = 3 - 2 *
  // 3 / 2.0 = 0.0 and U2 = 2 * 1 - 0.0 = 2.0.
  TN_TRY(PyValue u1, value_sub(r1, least_sum));
  TN_TRY(const PyValue pairs, value_mul(n1, n2));
  // U1 + U2 = n1 n2 by construction.
  TN_TRY(PyValue u2, value_sub(pairs, u1));
  return tuple_from_vec(
      {std::move(x), std::move(y), std::move(n1), std::move(n2), std::move(u1), std::move(u2)});
}

PyResult first_sample_rank_sum(const PyValue& x, const PyValue& y,
                               std::optional<FloatRanking>& pooled_ranking) {
  pooled_ranking.reset();
  // Floats, the usual data: the pooled floats ranked without the lists of values.
  const PyValue lists[] = {x, y};
  // This is empty unless both values are lists of non-NaN floats whose combined length stays below
  // 2^32 - 1.
  pooled_ranking = rank_float_lists(lists);
  TN_TRY(const PyValue n1, builtin_len(x));
  TN_TRY(const std::int64_t first_count, value_to_i64(n1));
  if (pooled_ranking) {
    // Charges the same steps as the runtime path below: one step for the concatenation and then
    // the average-rank steps.
    TN_CHECK(work_tick());  // x + y
    TN_CHECK(work_ticks(average_rank_steps(*pooled_ranking)));
    // x's keys come first in the pooled ranking, so places 0 .. n1 - 1 are the first sample's
    // items.
    return float_value(
        average_rank_sum(*pooled_ranking, 0, static_cast<std::size_t>(first_count)));
  }
  TN_TRY(const PyValue all, value_add(x, y));
  TN_TRY(const PyValue ranks, average_ranks_with_ranking(all, pooled_ranking));
  TN_TRY(const PyValue first_ranks, value_slice(ranks, 0, first_count));
  return math_fsum(first_ranks);
}

PyResult exact_u_distribution(const PyValue& n1_value, const PyValue& n2_value) {
  TN_TRY(const std::int64_t n1, value_to_i64(n1_value));
  TN_TRY(const std::int64_t n2, value_to_i64(n2_value));
  if (n1 < 0 || n2 < 0) return index_error();
  // The working list is cut at n1 n2 + n1 + n2 + 1 entries: both inner loops move weight only
  // towards higher indices, so entries 0 .. n1 n2 stay exact.
  const double entries = (static_cast<double>(n1) + 1.0) * (static_cast<double>(n2) + 1.0);
  // The bound is tested in doubles, so the product of the sizes cannot overflow before it is
  // checked. For n1 = n2 = 300 the work is 2 * 300 * 301 * 301 = 54,360,600 steps, which exceeds
  // the limit, so the result is Unsupported.
  if (2.0 * static_cast<double>(n1) * entries > static_cast<double>(kMaxUDistributionSteps))
    return unsupported_error("an exact U distribution beyond " +
                             std::to_string(kMaxUDistributionSteps) + " steps");
  const std::int64_t m = n1 * n2;
  const std::int64_t size = m + n1 + n2 + 1;
  std::vector<PyValue> c(static_cast<std::size_t>(size), int_value(0));
  c[0] = int_value(1);
  for (std::int64_t i = 1; i <= n1; ++i) {
    const std::int64_t s = n2 + i;
    // Times (1 - q^s); entries may be negative until the division below.
    for (std::int64_t k = size - 1; k >= s; --k) {
      TN_TRY(c[k], value_sub(c[k], c[k - s]));
    }
    // Divided by (1 - q^i) as a power series.
    for (std::int64_t k = i; k < size; ++k) {
      TN_TRY(c[k], value_add(c[k], c[k - i]));
    }
  }
  // Only entries 0 .. n1 n2 are possible U values, so the extra working entries are dropped.
  c.resize(static_cast<std::size_t>(m + 1));
  return list_from_vec(std::move(c));
}

}  // namespace tn::stats
