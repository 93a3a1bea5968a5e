// Ranks with ties: the average rank of each value of a list, and the sizes of the groups of equal
// values, as the rank-based tests (signed-rank, Mann-Whitney, Kruskal-Wallis, Friedman, Spearman,
// Kendall) use them for their statistics and tie corrections.
//
// Equality is the runtime's ==, so 1 and 1.0 tie, and so do 0.0 and -0.0. Neither function
// refuses anything: an error of the runtime's ordering or equality (a NaN in a sort, values that
// cannot be ordered) passes up unchanged. Each call builds new lists; the input is not changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "runtime/value.h"

namespace tn::stats {

// The rank of each value of xs, as a new list of floats in the order of xs: the smallest value has
// rank 1.0, and a run of equal values at sorted positions i .. j (0-based) all get the mean of
// their positions, (i + j) / 2.0 + 1.0. The positions come from one stable sort of the indices by
// value, so ties are found between neighbours. An empty list gives an empty list.
PyResult average_ranks(const PyValue& xs);

struct FloatRanking;
// The same, leaving in `ranking` the ranking of floats that were ranked natively (nothing
// otherwise), for a caller that needs their tie groups too.
PyResult average_ranks_with_ranking(const PyValue& xs, std::optional<FloatRanking>& ranking);

// The sizes (ints > 1) of the groups of values equal under ==, in the order in which each group's
// value first occurs; groups of one are left out, so a list without repeats gives an empty list.
// The same counts as a dict counting each value with get(v, 0) + 1, found in one pass over the
// items rather than by a search of every earlier key for each item.
PyResult tie_group_sizes(const PyValue& xs);

// Counts values equal under == in the order in which each first occurs, with the counts a dict
// gives with counts[v] = counts.get(v, 0) + 1 (the first equal key takes the count), found in
// one pass over the items rather than by a search of every earlier key for each item.
class EqualValueCounter {
 public:
  struct Group {
    PyValue key;
    PyValue count;
  };

  Result<void> count(const PyValue& v);
  // The distinct values and their counts, in first-seen order.
  const std::vector<Group>& groups() const { return groups_; }

 private:
  static std::optional<double> nearest_double(const PyValue& v);
  std::optional<std::size_t> first_equal(const std::vector<std::size_t>& candidates,
                                         const PyValue& v) const;

  std::vector<Group> groups_;
  std::unordered_map<double, std::vector<std::size_t>> by_double_;
  std::vector<std::size_t> without_double_;
};

// Native paths on doubles. Each takes doubles none of which is a NaN, fewer than 32-bit indices
// count, and works as the runtime's stable sort and == work on the floats: ascending, 0.0 and
// -0.0 equal.

// xs ranked once: the stable sorting permutation, the rank of each item counted in distinct
// values (0 for the smallest, one rank for equal values), and where each rank's run of equal
// values starts in the sorted order: rank r holds the sorted positions starts[r] ..
// starts[r + 1] - 1, and starts ends with n.
struct FloatRanking {
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> rank;
  std::vector<std::uint32_t> starts;

  // The number of distinct values, the runs of equal ones.
  std::uint32_t distinct() const { return static_cast<std::uint32_t>(starts.size() - 1); }
  // The number of items of rank r.
  std::uint32_t size_of(std::uint32_t r) const { return starts[r + 1] - starts[r]; }
  // Twice the average rank of item k, i + j + 2 for its run at sorted positions i .. j: a whole
  // number.
  std::uint64_t twice_average_rank(std::size_t k) const {
    const std::uint32_t r = rank[k];
    return std::uint64_t{starts[r]} + starts[r + 1] + 1;
  }
  // Twice the average rank of the items of rank r, less n + 1: i + j + 1 - n for the run at
  // sorted positions i .. j, the average rank (i + j) / 2 + 1 less the mean rank (n + 1) / 2,
  // doubled to a whole number.
  std::int64_t twice_centred_rank(std::uint32_t r) const {
    return std::int64_t{starts[r]} + starts[r + 1] - static_cast<std::int64_t>(order.size());
  }
};
FloatRanking rank_floats(std::span<const double> xs);
// rank_floats of the items of these lists one after the other, read in place; nothing when one
// of them is not a list, an item is not a float or is a NaN, or they hold more items than
// 32-bit indices count.
std::optional<FloatRanking> rank_float_lists(std::span<const PyValue> lists);

// The steps that average_ranks charges for the floats `ranking` ranks: three for each run of
// equal values.
inline std::uint64_t average_rank_steps(const FloatRanking& ranking) {
  return std::uint64_t{3} * ranking.distinct();
}

// What the average ranks of floats in several lists, ranked together, come to without their
// places: the sum of each list's ranks (as math.fsum gives it), the number of distinct values,
// and the sizes of the runs of equal values that have more than one member, in ascending order
// of their values. Nothing when an item is not a float or is a NaN, for more than five lists, or
// when the lists hold more items than 32-bit indices count.
struct PooledRankSums {
  std::vector<double> rank_sums;
  std::uint32_t distinct = 0;
  std::vector<std::int64_t> tie_sizes;
};
std::optional<PooledRankSums> pooled_rank_sums(std::span<const PyValue> lists);

// The number of distinct values among floats none of which is a NaN (0.0 and -0.0 one value):
// the runs of equal values that rank_floats would find, without their places.
std::uint32_t distinct_floats(std::span<const double> xs);

// The steps that tie_group_sizes charges for n floats with `distinct` distinct values: one for
// each item's count and one for each group's test.
inline std::uint64_t tie_group_steps(std::size_t n, std::uint32_t distinct) {
  return std::uint64_t{n} + distinct;
}

// math.fsum of the average ranks of the items first .. first + count - 1 of the floats `ranking`
// ranks: twice each rank is a whole number, so the ranks sum exactly in integers and round once,
// as math.fsum rounds them.
double average_rank_sum(const FloatRanking& ranking, std::size_t first, std::size_t count);

// pearson_r(average_ranks(xs), average_ranks(ys)) for the lists of n items that x and y rank,
// with the steps of all three and pearson_r's refusal, computed from whole numbers: ranks and
// their mean are halves of whole numbers, so every deviation, product and square is exact, the
// sums are whole numbers of quarters, summed exactly in 64-bit integers and rounded once, as
// math.fsum rounds them. Nothing when n is too large for those sums to stay within 64 bits.
std::optional<PyResult> rank_correlation(const FloatRanking& x, const FloatRanking& y);

// tie_group_sizes of the ranked floats, with the steps it charges (one an item, one a group).
PyResult tie_group_sizes_of(const FloatRanking& ranking);

// The pairs i < j with permutation[i] > permutation[j], for a permutation of 0 .. n - 1. The
// stable sorting permutation of a list has as many as the list has pairs i < j with
// xs[i] > xs[j]: equal values keep their order.
std::uint64_t permutation_inversions(std::span<const std::uint32_t> permutation);

// Kendall's counts of the pairs of two lists of n finite floats, and the ranking of each list,
// whose tie groups the test reads next.
struct KendallPairs {
  std::int64_t concordant = 0;
  std::int64_t discordant = 0;
  FloatRanking x;
  FloatRanking y;
};
// The pairs i < j whose differences x[i] - x[j] and y[i] - y[j] have one sign (concordant) or
// opposite signs (discordant); a pair tied in x or in y counts in neither. The steps are those of
// comparing every pair on the runtime: two subtractions, and for each difference one comparison
// with 0 when it is positive, two otherwise. x and y are lists of finite floats of one length;
// Unsupported for lists beyond 32-bit positions.
Result<KendallPairs> kendall_pair_counts(const PyValue& x, const PyValue& y);

// The sort key of average_ranks: a callable that gives xs[i] for the index i.
PyValue rank_key_closure(PyValue xs);

}  // namespace tn::stats
