// Rank tests of independent samples and of blocks: Mann-Whitney (normal approximation and exact
// distribution of U), Kruskal-Wallis and Friedman.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "numeric/mann_whitney.h"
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
#include "runtime/work_budget.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace nonparametric;

namespace {

// The U statistics of two samples and the statistic whose upper tail gives the p-value: U1 for
// "greater", U2 for "less", and the larger of the two with a tail factor 2 for "two-sided".
struct MannWhitneySetup {
  PyValue x;
  PyValue y;
  PyValue n1;
  PyValue n2;
  PyValue u1;
  PyValue u;
  PyValue factor;
  // The ranking of x + y when it was ranked natively: the tie groups of the pooled list, which
  // the tests read from it rather than from a second sort of the same values.
  std::optional<FloatRanking> pooled_ranking;
};

// tie_group_sizes(s.x + s.y), with the step of the concatenation.
PyResult pooled_tie_groups(const MannWhitneySetup& s) {
  if (s.pooled_ranking) {
    TN_CHECK(work_tick());  // s.x + s.y
    return tie_group_sizes_of(*s.pooled_ranking);
  }
  TN_TRY(const PyValue pooled, value_add(s.x, s.y));
  return tie_group_sizes(pooled);
}

Result<MannWhitneySetup> mann_whitney_setup(PyValue x, PyValue y, const PyValue& alternative) {
  TN_CHECK(check_alternative(alternative));
  std::optional<FloatRanking> pooled_ranking;
  TN_TRY(const PyValue u_of, mann_whitney_u_of(std::move(x), std::move(y), pooled_ranking));
  TN_TRY(std::vector<PyValue> parts, value_to_vec(u_of));
  MannWhitneySetup s{std::move(parts[0]),
                     std::move(parts[1]),
                     std::move(parts[2]),
                     std::move(parts[3]),
                     std::move(parts[4]),
                     {},
                     {},
                     std::move(pooled_ranking)};
  const PyValue& u2 = parts[5];
  TN_TRY(PyValue larger, max2(s.u1, u2));
  PyValue choice = by_alternative(alternative, tuple_from_vec({s.u1, int_value(1)}),
                                  tuple_from_vec({u2, int_value(1)}),
                                  tuple_from_vec({std::move(larger), int_value(2)}));
  s.u = choice.tuple_items()[0];
  s.factor = choice.tuple_items()[1];
  return s;
}

PyResult u_result(PyValue u1, PyValue p) {
  return output_dict({{"u", std::move(u1)}, {"p_value", std::move(p)}});
}

// tie_sum of the floats that `ranking` ranks, from its runs of equal values.
PyResult tie_sum_of_ranking(const FloatRanking& ranking) {
  TN_TRY(const PyValue sizes, tie_group_sizes_of(ranking));
  return tie_sum_of_sizes(sizes);
}

// tie_sum of the n pooled floats whose tie groups pooled_rank_sums found, with the steps of
// tie_group_sizes; the sum of t^3 - t over the groups does not depend on their order.
PyResult tie_sum_of_pooled_sums(const PooledRankSums& sums, std::size_t n) {
  TN_CHECK(work_ticks(tie_group_steps(n, sums.distinct)));
  std::vector<PyValue> sizes;
  for (const std::int64_t t : sums.tie_sizes) sizes.push_back(int_value(t));
  return tie_sum_of_sizes(list_from_vec(std::move(sizes)));
}

}  // namespace

PyResult mann_whitney_u(PyValue x, PyValue y, PyValue alternative) {
  TN_TRY(const MannWhitneySetup s, mann_whitney_setup(std::move(x), std::move(y), alternative));
  TN_TRY(const PyValue n, value_add(s.n1, s.n2));
  TN_TRY(const PyValue sizes, pooled_tie_groups(s));
  TN_TRY(const PyValue t, tie_sum_of_sizes(sizes));
  // n1 n2 / 12.0 * ((N + 1) - T / (N (N - 1))), in this grouping.
  TN_TRY(const PyValue pairs, value_mul(s.n1, s.n2));
  TN_TRY(const PyValue base, value_truediv(pairs, float_value(12.0)));
  TN_TRY(const PyValue n_plus_one, value_add(n, int_value(1)));
  TN_TRY(const PyValue n_less_one, value_sub(n, int_value(1)));
  TN_TRY(const PyValue n_n1, value_mul(n, n_less_one));
  TN_TRY(const PyValue tie_share, value_truediv(t, n_n1));
  TN_TRY(const PyValue bracket, value_sub(n_plus_one, tie_share));
  TN_TRY(const PyValue variance, value_mul(base, bracket));
  TN_TRY(const PyValue sd, math_call("sqrt", variance));
  if (values_equal(sd, int_value(0))) return value_error("all values are tied");
  // The continuity correction is always subtracted: every alternative takes an upper tail.
  TN_TRY(const PyValue centre, value_truediv(pairs, float_value(2.0)));
  TN_TRY(const PyValue shifted, value_sub(s.u, centre));
  TN_TRY(const PyValue corrected, value_sub(shifted, float_value(0.5)));
  TN_TRY(const PyValue z, value_truediv(corrected, sd));
  TN_TRY(const PyValue tail, normal_sf(z));
  TN_TRY(const PyValue scaled, value_mul(s.factor, tail));
  TN_TRY(PyValue p, min2(float_value(1.0), scaled));
  return u_result(s.u1, std::move(p));
}

PyResult mann_whitney_exact(PyValue x, PyValue y, PyValue alternative) {
  TN_TRY(const MannWhitneySetup s, mann_whitney_setup(std::move(x), std::move(y), alternative));
  TN_TRY(const PyValue ties, pooled_tie_groups(s));
  if (value_truthy(ties))
    return value_error(
        "the exact test needs data without ties; use the large-sample Mann-Whitney test");
  TN_TRY(bool too_large, value_lt(int_value(30), s.n1));
  if (!too_large) {
    TN_TRY(too_large, value_lt(int_value(30), s.n2));
  }
  if (too_large)
    return value_error(
        "the exact test is limited to samples of at most 30; use the large-sample test");
  TN_TRY(const PyValue dist, exact_u_distribution(s.n1, s.n2));
  TN_TRY(const PyValue total, builtin_sum(dist));
  TN_TRY(const PyValue rounded, builtin_round(s.u));
  TN_TRY(const PyValue k_value, builtin_int(rounded));
  TN_TRY(const std::int64_t k, value_to_i64(k_value));
  TN_TRY(const PyValue upper, value_slice(dist, k, std::nullopt));
  TN_TRY(const PyValue tail, builtin_sum(upper));
  // Exact until this one conversion; then scaled and capped as a float.
  TN_TRY(const PyValue fraction, builtin_fraction(tail, total));
  TN_TRY(const PyValue probability, builtin_float(fraction));
  TN_TRY(const PyValue scaled, value_mul(s.factor, probability));
  TN_TRY(PyValue p, min2(float_value(1.0), scaled));
  return u_result(s.u1, std::move(p));
}

// Ranks of the pooled groups turned into H: 12 / (N (N + 1)) sum R_i^2 / n_i - 3 (N + 1), divided
// by the tie correction.
PyResult kruskal_wallis(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5) {
  // Lists of finite floats, the usual data, are ranked without the pooled list or the list of
  // its ranks: each group's floats sorted on their own and merged (pooled_rank_sums).
  const bool given_floats = std::ranges::all_of(std::array{&g1, &g2, &g3, &g4, &g5},
                                                [](const PyValue* g) {
                                                  return g->is_none() || is_finite_float_list(*g);
                                                });
  TN_TRY(const PyValue groups, nonempty_groups({std::move(g1), std::move(g2), std::move(g3),
                                                std::move(g4), std::move(g5)}));
  TN_TRY(const std::vector<PyValue> lists, value_to_vec(groups));
  TN_TRY(const PyValue k, builtin_len(groups));
  std::vector<std::size_t> sizes;
  for (const PyValue& group : lists)
    sizes.push_back(ReadBorrow<ListObject>(list_object(group)).size());

  // The sum R of each group's ranks in the pooled list, and what the tie groups of the pooled
  // values are read from below: the sizes found with the sums, the ranking of the pooled floats,
  // or the pooled list.
  std::optional<PooledRankSums> pooled_sums;
  std::optional<FloatRanking> pooled_ranking;
  std::vector<PyValue> rank_sums;
  PyValue pooled;
  std::size_t position = 0;
  if (given_floats) pooled_sums = pooled_rank_sums(lists);
  if (pooled_sums) {
    TN_CHECK(work_ticks(std::uint64_t{3} * pooled_sums->distinct));  // the ranks' steps
    for (const double r : pooled_sums->rank_sums) rank_sums.push_back(float_value(r));
    for (const std::size_t size : sizes) position += size;
  } else {
    TN_TRY(pooled, concatenated(groups));
    TN_TRY(const PyValue ranks, average_ranks_with_ranking(pooled, pooled_ranking));
    for (const std::size_t size : sizes) {
      const auto first = static_cast<std::int64_t>(position);
      TN_TRY(const PyValue group_ranks,
             value_slice(ranks, first, first + static_cast<std::int64_t>(size)));
      TN_TRY(PyValue r, math_fsum(group_ranks));
      rank_sums.push_back(std::move(r));
      position += size;
    }
  }
  const PyValue n = int_value(static_cast<std::int64_t>(position));

  // S is a running float sum, group by group.
  PyValue s = float_value(0.0);
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    TN_TRY(const PyValue r2, value_pow(rank_sums[g], int_value(2)));
    TN_TRY(const PyValue term,
           value_truediv(r2, int_value(static_cast<std::int64_t>(sizes[g]))));
    TN_TRY(s, value_add(s, term));
  }
  // (12.0 / (N (N + 1))) * S - 3 (N + 1), in this order.
  TN_TRY(const PyValue n_plus_one, value_add(n, int_value(1)));
  TN_TRY(const PyValue n_n1, value_mul(n, n_plus_one));
  TN_TRY(const PyValue scale, value_truediv(float_value(12.0), n_n1));
  TN_TRY(const PyValue scaled, value_mul(scale, s));
  TN_TRY(const PyValue offset, value_mul(int_value(3), n_plus_one));
  TN_TRY(const PyValue h_raw, value_sub(scaled, offset));

  TN_TRY(const PyValue t, pooled_sums      ? tie_sum_of_pooled_sums(*pooled_sums, position)
                          : pooled_ranking ? tie_sum_of_ranking(*pooled_ranking)
                                           : tie_sum(pooled));
  TN_TRY(const PyValue n3, value_pow(n, int_value(3)));
  TN_TRY(const PyValue n3_less_n, value_sub(n3, n));
  TN_TRY(const PyValue tie_share, value_truediv(t, n3_less_n));
  TN_TRY(const PyValue correction, value_sub(int_value(1), tie_share));
  if (values_equal(correction, int_value(0))) return value_error("all values are tied");
  TN_TRY(PyValue h, value_truediv(h_raw, correction));
  TN_TRY(PyValue df, value_sub(k, int_value(1)));
  TN_TRY(PyValue p, chi2_sf(h, df));
  return output_dict({{"h", std::move(h)}, {"df", std::move(df)}, {"p_value", std::move(p)}});
}

// Ranks within each block; Q = 12 / (n k (k + 1)) sum R_j^2 - 3 n (k + 1), divided by the tie
// correction.
PyResult friedman_test(PyValue data) {
  TN_TRY(const PyValue table, to_float_table(data, "the data table", 2, 3));
  TN_TRY(const PyValue n, builtin_len(table));
  TN_TRY(const PyValue first_row, item(table, 0));
  TN_TRY(const PyValue k, builtin_len(first_row));
  // Each block's ranking of floats gives its tie groups below as well.
  std::vector<std::optional<FloatRanking>> rankings;
  rankings.reserve(static_cast<std::size_t>(n.as_int()));
  TN_TRY(const PyValue rank_rows,
         list_comprehension(table, [&rankings](const PyValue& row) {
           return average_ranks_with_ranking(row, rankings.emplace_back());
         }));

  // t (t t - 1) for every tie group of every block, in ints.
  std::vector<PyValue> tie_terms;
  std::size_t block = 0;
  TN_TRY(ValueIter rows, value_iter(table));
  while (std::optional<PyValue> row = value_iter_next(rows)) {
    const std::optional<FloatRanking>& ranking = rankings[block++];
    TN_TRY(const PyValue sizes, ranking ? tie_group_sizes_of(*ranking) : tie_group_sizes(*row));
    TN_TRY(ValueIter size_it, value_iter(sizes));
    while (std::optional<PyValue> t = value_iter_next(size_it)) {
      TN_TRY(const PyValue t2, value_mul(*t, *t));
      TN_TRY(const PyValue t2_less_one, value_sub(t2, int_value(1)));
      TN_TRY(PyValue term, value_mul(*t, t2_less_one));
      tie_terms.push_back(std::move(term));
    }
  }
  TN_TRY(const PyValue t, builtin_sum(list_from_vec(std::move(tie_terms))));
  // 1 - T / (k (k k - 1) n), the products in this order.
  TN_TRY(const PyValue k2, value_mul(k, k));
  TN_TRY(const PyValue k2_less_one, value_sub(k2, int_value(1)));
  TN_TRY(const PyValue kk, value_mul(k, k2_less_one));
  TN_TRY(const PyValue all_tied, value_mul(kk, n));
  TN_TRY(const PyValue tie_share, value_truediv(t, all_tied));
  TN_TRY(const PyValue correction, value_sub(int_value(1), tie_share));
  if (values_equal(correction, int_value(0))) return value_error("every block is fully tied");

  TN_TRY(const PyValue columns, transposed(rank_rows));
  TN_TRY(const PyValue squares, list_comprehension(columns, [](const PyValue& column) -> PyResult {
           TN_TRY(const PyValue r, math_fsum(column));
           return value_pow(r, int_value(2));
         }));
  TN_TRY(const PyValue s, math_fsum(squares));
  // (12.0 / (k n (k + 1))) * S - 3 n (k + 1), the int products from the left.
  TN_TRY(const PyValue k_plus_one, value_add(k, int_value(1)));
  TN_TRY(const PyValue kn, value_mul(k, n));
  TN_TRY(const PyValue divisor, value_mul(kn, k_plus_one));
  TN_TRY(const PyValue scale, value_truediv(float_value(12.0), divisor));
  TN_TRY(const PyValue scaled, value_mul(scale, s));
  TN_TRY(const PyValue three_n, value_mul(int_value(3), n));
  TN_TRY(const PyValue offset, value_mul(three_n, k_plus_one));
  TN_TRY(const PyValue q, value_sub(scaled, offset));
  TN_TRY(PyValue chi_square, value_truediv(q, correction));
  TN_TRY(PyValue df, value_sub(k, int_value(1)));
  TN_TRY(PyValue p, chi2_sf(chi_square, df));
  return output_dict(
      {{"chi_square", std::move(chi_square)}, {"df", std::move(df)}, {"p_value", std::move(p)}});
}

}  // namespace tn::stats
