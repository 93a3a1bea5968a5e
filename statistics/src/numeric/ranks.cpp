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

std::vector<std::uint32_t> stable_float_order(std::span<const double> xs) {
  const std::size_t n = xs.size();
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  // Short lists by comparison; long ones by their keys, a byte a pass from the lowest (each pass
  // stable), skipping the passes in which every key has the same byte.
  if (n < 512) {
    std::stable_sort(order.begin(), order.end(),
                     [&xs](std::uint32_t a, std::uint32_t b) { return xs[a] < xs[b]; });
    return order;
  }
  constexpr int kPasses = 8;
  std::vector<std::uint64_t> keys(n);
  std::vector<std::array<std::uint32_t, 256>> counts(kPasses);
  for (auto& c : counts) c.fill(0);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = order_key(xs[i]);
    for (int pass = 0; pass < kPasses; ++pass) ++counts[pass][(keys[i] >> (8 * pass)) & 0xFF];
  }
  std::vector<std::uint64_t> next_keys(n);
  std::vector<std::uint32_t> next_order(n);
  for (int pass = 0; pass < kPasses; ++pass) {
    std::array<std::uint32_t, 256>& count = counts[pass];
    const int shift = 8 * pass;
    if (count[(keys[0] >> shift) & 0xFF] == n) continue;
    std::uint32_t start = 0;
    for (std::uint32_t& c : count) start += std::exchange(c, start);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t to = count[(keys[i] >> shift) & 0xFF]++;
      next_keys[to] = keys[i];
      next_order[to] = order[i];
    }
    keys.swap(next_keys);
    order.swap(next_order);
  }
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

std::uint64_t strict_inversions(std::span<const std::uint32_t> ranks, std::uint32_t distinct) {
  // A Fenwick tree of the ranks seen so far: each item counts those at or below its own rank,
  // and the items before it less those are above it.
  std::vector<std::uint32_t> tree(static_cast<std::size_t>(distinct) + 1, 0);
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    std::uint64_t at_or_below = 0;
    for (std::uint32_t k = ranks[i] + 1; k > 0; k &= k - 1) at_or_below += tree[k];
    count += i - at_or_below;
    for (std::uint32_t k = ranks[i] + 1; k <= distinct; k += k & (0u - k)) ++tree[k];
  }
  return count;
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
PyResult float_average_ranks(const std::vector<double>& xs) {
  const std::vector<std::uint32_t> order = stable_float_order(xs);
  const std::size_t n = xs.size();
  std::vector<double> ranks(n);
  std::uint64_t runs = 0;
  for (std::size_t i = 0; i < n;) {
    const double value = xs[order[i]];
    std::size_t j = i;
    while (j + 1 < n && xs[order[j + 1]] == value) ++j;
    const double rank = static_cast<double>(i + j) / 2.0 + 1.0;
    for (std::size_t k = i; k <= j; ++k) ranks[order[k]] = rank;
    ++runs;
    i = j + 1;
  }
  TN_CHECK(work_ticks(3 * runs));
  return list_of_floats(ranks);
}

}  // namespace

PyResult average_ranks(const PyValue& xs) {
  if (const auto floats = floats_if_float_list(xs); floats && rankable(*floats))
    return float_average_ranks(*floats);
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
