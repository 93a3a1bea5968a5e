#include "numeric/ranks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "callables.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/procedure_io.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

namespace {

// The key of a double under which unsigned order is the doubles' order, with 0.0 and -0.0 one
// key (NaN is never given).
std::uint64_t order_key(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x + 0.0);  // -0.0 + 0.0 is 0.0
  return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

}  // namespace

namespace {

constexpr int kDigitBits = 11;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;

// Sorts the keys by their bits from `low` to `high`, kDigitBits a pass from the lowest (each pass
// stable), moving the items of `order` with them when it is not empty.
void radix_passes(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& order, int low,
                  int high) {
  const std::size_t n = keys.size();
  std::vector<std::uint64_t> next_keys(n);
  std::vector<std::uint32_t> next_order(order.size());
  std::vector<std::uint32_t> count(kBuckets);
  for (int shift = low; shift < high; shift += kDigitBits) {
    std::ranges::fill(count, 0u);
    for (const std::uint64_t key : keys) ++count[(key >> shift) & (kBuckets - 1)];
    // A pass in which every key has the same digit changes nothing.
    if (count[(keys[0] >> shift) & (kBuckets - 1)] == n) continue;
    std::uint32_t start = 0;
    for (std::uint32_t& c : count) start += std::exchange(c, start);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t to = count[(keys[i] >> shift) & (kBuckets - 1)]++;
      next_keys[to] = keys[i];
      if (!order.empty()) next_order[to] = order[i];
    }
    keys.swap(next_keys);
    order.swap(next_order);
  }
}

}  // namespace

std::vector<std::uint32_t> stable_float_order(std::span<const double> xs) {
  const std::size_t n = xs.size();
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  // Short lists by comparison, long ones by the bits of their keys.
  if (n < 512) {
    std::stable_sort(order.begin(), order.end(),
                     [&xs](std::uint32_t a, std::uint32_t b) { return xs[a] < xs[b]; });
    return order;
  }
  std::vector<std::uint64_t> keys(n);
  std::uint64_t any = 0;
  std::uint64_t every = ~std::uint64_t{0};
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = order_key(xs[i]);
    any |= keys[i];
    every &= keys[i];
  }
  // Only the bits in which the keys differ order them. When those and the index fit 64 bits
  // (whole numbers, values of a few digits), each key carries its index below them: one key
  // a item, whose order is the stable one.
  const std::uint64_t differ = any ^ every;
  if (differ == 0) return order;
  const int low = std::countr_zero(differ);
  const int width = std::bit_width(differ) - low;
  const int index_bits = std::bit_width(n);
  if (width + index_bits <= 64) {
    for (std::size_t i = 0; i < n; ++i) keys[i] = (keys[i] >> low) << index_bits | i;
    std::vector<std::uint32_t> none;
    radix_passes(keys, none, index_bits, index_bits + width);
    const std::uint64_t index_mask = (std::uint64_t{1} << index_bits) - 1;
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(keys[i] & index_mask);
    return order;
  }
  radix_passes(keys, order, low, low + width);
  return order;
}

FloatRanking rank_floats(std::span<const double> xs) {
  FloatRanking ranking;
  ranking.order = stable_float_order(xs);
  ranking.rank.resize(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const std::uint32_t k = ranking.order[i];
    if (i > 0 && !(xs[k] == xs[ranking.order[i - 1]])) ++ranking.distinct;
    ranking.rank[k] = ranking.distinct;
  }
  if (!xs.empty()) ++ranking.distinct;
  return ranking;
}

PyResult tie_group_sizes_of(const FloatRanking& ranking) {
  const std::vector<std::uint32_t>& order = ranking.order;
  const std::size_t n = order.size();
  // The runs of the stable order, each first seen at its run's first index.
  std::vector<std::pair<std::uint32_t, std::int64_t>> repeated;  // first index, size
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j + 1 < n && ranking.rank[order[j + 1]] == ranking.rank[order[i]]) ++j;
    if (j > i) repeated.emplace_back(order[i], static_cast<std::int64_t>(j - i + 1));
    i = j + 1;
  }
  TN_CHECK(work_ticks(n + ranking.distinct));
  std::ranges::sort(repeated);
  std::vector<PyValue> out;
  out.reserve(repeated.size());
  for (const auto& group : repeated) out.push_back(int_value(group.second));
  return list_from_vec(std::move(out));
}

namespace {

// permutation_inversions, compiled once for the baseline instruction set and once with the
// processor's population count (the same counts; the library's count is several times slower).
template <int>
[[gnu::always_inline]] inline std::uint64_t inversions(std::span<const std::uint32_t> permutation) {
  // The values seen so far, a bit each, and a Fenwick tree of how many were seen in each block
  // of 64: the values below one are those of the blocks before its own and the bits below it.
  const std::size_t blocks = (permutation.size() + 63) / 64;
  std::vector<std::uint64_t> seen(blocks, 0);
  std::vector<std::uint32_t> tree(blocks + 1, 0);
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < permutation.size(); ++i) {
    const std::uint32_t block = permutation[i] / 64;
    const std::uint64_t bit = std::uint64_t{1} << (permutation[i] % 64);
    std::uint64_t below = static_cast<std::uint64_t>(std::popcount(seen[block] & (bit - 1)));
    for (std::uint32_t k = block; k > 0; k &= k - 1) below += tree[k];
    count += i - below;
    seen[block] |= bit;
    for (std::size_t k = block + 1; k <= blocks; k += k & (0 - k)) ++tree[k];
  }
  return count;
}

[[gnu::target("popcnt")]] std::uint64_t inversions_with_popcnt(
    std::span<const std::uint32_t> permutation) {
  return inversions<1>(permutation);
}

}  // namespace

std::uint64_t permutation_inversions(std::span<const std::uint32_t> permutation) {
  static const bool popcnt = __builtin_cpu_supports("popcnt");
  return popcnt ? inversions_with_popcnt(permutation) : inversions<0>(permutation);
}

bool rankable(std::span<const double> xs) {
  return xs.size() < std::numeric_limits<std::uint32_t>::max() &&
         std::none_of(xs.begin(), xs.end(), [](double x) { return std::isnan(x); });
}

PyValue rank_key_closure(PyValue xs) {
  return make_callable([xs = std::move(xs)](const PyValue& i) { return value_getitem(xs, i); });
}

namespace {

// The ranks of floats none of which is a NaN, as average_ranks makes them on the runtime: the
// same stable order (the runtime's sort compares 0.0 and -0.0 as equal and charges nothing), the
// same runs of equal values, each rank as (i + j) / 2.0 + 1.0, and the three steps of each run
// charged at once.
PyResult float_average_ranks(const FloatRanking& ranking) {
  const std::vector<std::uint32_t>& order = ranking.order;
  const std::size_t n = order.size();
  std::vector<double> ranks(n);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j + 1 < n && ranking.rank[order[j + 1]] == ranking.rank[order[i]]) ++j;
    const double rank = static_cast<double>(i + j) / 2.0 + 1.0;
    for (std::size_t k = i; k <= j; ++k) ranks[order[k]] = rank;
    i = j + 1;
  }
  TN_CHECK(work_ticks(std::uint64_t{3} * ranking.distinct));
  return list_of_floats(ranks);
}

}  // namespace

PyResult average_ranks(const PyValue& xs) {
  std::optional<FloatRanking> ranking;
  return average_ranks_with_ranking(xs, ranking);
}

PyResult average_ranks_with_ranking(const PyValue& xs, std::optional<FloatRanking>& ranking) {
  ranking.reset();
  if (const auto floats = floats_if_float_list(xs); floats && rankable(*floats)) {
    ranking = rank_floats(*floats);
    return float_average_ranks(*ranking);
  }
  TN_TRY(const PyValue length, builtin_len(xs));
  TN_TRY(const std::int64_t n, value_to_i64(length));
  std::vector<PyValue> indices;
  for (const std::int64_t i : int_range(0, n, 1)) indices.push_back(int_value(i));
  TN_TRY(const PyValue sorted,
         builtin_sorted_key(list_from_vec(std::move(indices)), rank_key_closure(xs), false));
  TN_TRY(const std::vector<PyValue> order, value_to_vec(sorted));

  std::vector<PyValue> ranks(static_cast<std::size_t>(n), float_value(0.0));
  std::int64_t i = 0;
  while (i < n) {
    TN_TRY(const PyValue value, value_getitem(xs, order[i]));
    std::int64_t j = i;
    while (j + 1 < n) {
      TN_TRY(const PyValue next, value_getitem(xs, order[j + 1]));
      if (!values_equal(next, value)) break;
      ++j;
    }
    // The mean of the 1-based positions i + 1 .. j + 1.
    TN_TRY(const PyValue positions, value_add(int_value(i), int_value(j)));
    TN_TRY(const PyValue half, value_truediv(positions, float_value(2.0)));
    TN_TRY(const PyValue rank, value_add(half, float_value(1.0)));
    for (std::int64_t k = i; k <= j; ++k) ranks[static_cast<std::size_t>(order[k].as_int())] = rank;
    i = j + 1;
  }
  return list_from_vec(std::move(ranks));
}

// A number is compared only with the keys of its nearest double and the keys that have none (a
// big int beyond the float range, a complex, a str ...): two numbers that are equal have the
// same nearest double. Any other value is compared with every key.
Result<void> EqualValueCounter::count(const PyValue& v) {
  const std::optional<double> number = nearest_double(v);
  std::optional<std::size_t> found;
  if (number) {
    if (!std::isnan(*number)) {
      if (const auto bucket = by_double_.find(*number + 0.0); bucket != by_double_.end())
        found = first_equal(bucket->second, v);
    }
    if (const std::optional<std::size_t> other = first_equal(without_double_, v))
      if (!found || *other < *found) found = other;
  } else {
    for (std::size_t g = 0; g < groups_.size() && !found; ++g)
      if (values_equal(groups_[g].key, v)) found = g;
  }
  if (found) {
    TN_TRY(groups_[*found].count, value_add(groups_[*found].count, int_value(1)));
    return {};
  }
  // get(v, 0) + 1 for a value seen first.
  TN_TRY(PyValue one, value_add(int_value(0), int_value(1)));
  const std::size_t g = groups_.size();
  groups_.push_back(Group{v, std::move(one)});
  if (!number)
    without_double_.push_back(g);
  else if (!std::isnan(*number))             // a NaN key equals nothing, so no search needs it
    by_double_[*number + 0.0].push_back(g);  // + 0.0 files -0.0 with 0.0
  return {};
}

std::optional<double> EqualValueCounter::nearest_double(const PyValue& v) {
  if (!(v.is_bool() || v.is_int() || v.is_big_int() || v.is_float() || v.is_fraction()))
    return std::nullopt;
  const Result<double> x = value_to_float(v);
  if (!x) return std::nullopt;
  return *x;
}

std::optional<std::size_t> EqualValueCounter::first_equal(
    const std::vector<std::size_t>& candidates, const PyValue& v) const {
  for (const std::size_t g : candidates)
    if (values_equal(groups_[g].key, v)) return g;
  return std::nullopt;
}

PyResult tie_group_sizes(const PyValue& xs) {
  // Floats, the usual data: the groups of equal values are the runs of their stable sorted
  // order, each first seen at its run's first index; the step of each item's count and of each
  // group's test against 1 are charged at once.
  if (const auto floats = floats_if_float_list(xs); floats && rankable(*floats))
    return tie_group_sizes_of(rank_floats(*floats));
  EqualValueCounter counter;
  TN_TRY(ValueIter it, value_iter(xs));
  while (std::optional<PyValue> v = value_iter_next(it)) TN_CHECK(counter.count(*v));
  // The counts above 1, in first-seen order.
  std::vector<PyValue> out;
  for (const EqualValueCounter::Group& group : counter.groups()) {
    TN_TRY(const bool repeated, value_lt(int_value(1), group.count));
    if (repeated) out.push_back(group.count);
  }
  return list_from_vec(std::move(out));
}

}  // namespace tn::stats
