#include "numeric/ranks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "callables.h"
#include "numeric/least_squares.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/procedure_io.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"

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

// Sorting by keys: the items' keys are sorted together with the items' places, packed into one
// 64-bit word with the place in the low bits, by an LSD radix sort on the key bits in which the
// keys differ. Long keys are sorted by their leading differing bits first; only the runs that
// share those are sorted further, by the bits below.
constexpr int kDigitBits = 12;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
// The leading differing key bits sorted at once, for m keys whose differing bits end below bit
// `high`: two passes where those hold the sign and exponent bits in which the keys differ and
// enough fraction bits beyond them to tell m keys apart (four more than m has bits), as the
// values of everyday data do; three passes otherwise (values of both signs or spread over many
// powers of two). The runs of keys that share the sorted bits are ordered by the bits below.
int sorted_prefix_bits(int high, std::size_t m) {
  const int sign_and_exponent_bits = std::max(0, high - 52);
  const int wanted = sign_and_exponent_bits + static_cast<int>(std::bit_width(m)) + 4;
  return wanted <= 2 * kDigitBits ? 2 * kDigitBits : 3 * kDigitBits;
}
// Fewer items than this are sorted by comparison.
constexpr std::size_t kFewItems = 256;

// Sorts words[0 .. m) by their bits from `low` to `high`, stably, in passes of at most
// kDigitBits bits from the lowest; a pass whose digit every word shares is skipped. `spare` has
// room for m words. Gives where the sorted words are: `words` or `spare`.
std::uint64_t* radix_sort_bits(std::uint64_t* words, std::uint64_t* spare, std::size_t m, int low,
                               int high) {
  const int passes = (high - low + kDigitBits - 1) / kDigitBits;
  const int bits = (high - low + passes - 1) / passes;
  const std::uint64_t digit_mask = (std::uint64_t{1} << bits) - 1;
  std::array<std::array<std::uint32_t, kBuckets>, 3> counts{};
  // Every pass's digits counted in one read of the words.
  const int low1 = low + bits;
  const int low2 = low + 2 * bits;
  if (passes == 1) {
    for (std::size_t k = 0; k < m; ++k) ++counts[0][(words[k] >> low) & digit_mask];
  } else if (passes == 2) {
    for (std::size_t k = 0; k < m; ++k) {
      ++counts[0][(words[k] >> low) & digit_mask];
      ++counts[1][(words[k] >> low1) & digit_mask];
    }
  } else {
    for (std::size_t k = 0; k < m; ++k) {
      ++counts[0][(words[k] >> low) & digit_mask];
      ++counts[1][(words[k] >> low1) & digit_mask];
      ++counts[2][(words[k] >> low2) & digit_mask];
    }
  }
  std::uint64_t* from = words;
  std::uint64_t* to = spare;
  for (int p = 0; p < passes; ++p) {
    const int shift = low + p * bits;
    std::array<std::uint32_t, kBuckets>& next = counts[p];
    if (next[(from[0] >> shift) & digit_mask] == m) continue;
    std::uint32_t start = 0;
    for (std::size_t d = 0; d <= digit_mask; ++d) start += std::exchange(next[d], start);
    for (std::size_t k = 0; k < m; ++k) to[next[(from[k] >> shift) & digit_mask]++] = from[k];
    std::swap(from, to);
  }
  return from;
}

// The most items of a run that share the sorted bits that are put in order by insertion.
constexpr std::size_t kShortRun = 16;

// Orders the m (2 to kShortRun) ascending places stably by keys[place], by insertion, and sets
// tied[k] for k = 1 .. m - 1 as order_by_keys does; gives whether any is.
bool order_short_run(const std::uint64_t* keys, std::uint32_t* places, std::uint8_t* tied,
                     std::size_t m) {
  for (std::size_t i = 1; i < m; ++i) {
    const std::uint32_t place = places[i];
    const std::uint64_t key = keys[place];
    std::size_t j = i;
    for (; j > 0 && key < keys[places[j - 1]]; --j) places[j] = places[j - 1];
    places[j] = place;
  }
  bool any_tied = false;
  for (std::size_t i = 1; i < m; ++i)
    any_tied |= (tied[i] = keys[places[i]] == keys[places[i - 1]]);
  return any_tied;
}

// Orders places[0 .. m) (ascending on entry; 0 .. m - 1 without being read when `all`) stably
// by keys[place], and sets tied[k] for k = 1 .. m - 1 to whether the k-th place's key equals the
// one before it; gives whether any is. `scratch` has room for 2 m words and `spare_places` for m
// places.
bool order_by_keys(const std::uint64_t* keys, std::uint32_t* places, std::uint8_t* tied,
                   std::size_t m, std::uint64_t* scratch, std::uint32_t* spare_places, bool all) {
  if (all && m < kFewItems) std::iota(places, places + m, 0u);  // read by the sort below
  if (m < 2) return false;
  const auto key = [&](std::size_t k) { return all ? keys[k] : keys[places[k]]; };
  std::uint64_t any = 0;
  std::uint64_t every = ~std::uint64_t{0};
  for (std::size_t k = 0; k < m; ++k) {
    any |= key(k);
    every &= key(k);
  }
  const std::uint64_t differ = any ^ every;
  if (differ == 0) {
    if (all) std::iota(places, places + m, 0u);  // already in order
    std::fill(tied + 1, tied + m, std::uint8_t{1});
    return true;
  }
  if (m < kFewItems) {
    // (key, place) pairs are distinct: their order is the stable one.
    std::array<std::pair<std::uint64_t, std::uint32_t>, kFewItems> pairs;
    for (std::size_t k = 0; k < m; ++k) pairs[k] = {key(k), places[k]};
    std::sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(m));
    bool any_tied = false;
    for (std::size_t k = 0; k < m; ++k) {
      places[k] = pairs[k].second;
      if (k > 0) any_tied |= (tied[k] = pairs[k].first == pairs[k - 1].first);
    }
    return any_tied;
  }
  // The leading differing bits of each key above its position among the m (the bits outside
  // `differ` are the same in every key).
  const int low = std::countr_zero(differ);
  const int width = std::bit_width(differ) - low;
  const int position_bits = std::bit_width(m - 1);
  const int prefix_bits =
      std::min({width, sorted_prefix_bits(low + width, m), 64 - position_bits});
  const int shift = low + width - prefix_bits;
  const std::uint64_t prefix_mask = (std::uint64_t{1} << prefix_bits) - 1;
  for (std::size_t k = 0; k < m; ++k)
    scratch[k] = ((key(k) >> shift) & prefix_mask) << position_bits | k;
  const std::uint64_t* words =
      radix_sort_bits(scratch, scratch + m, m, position_bits, position_bits + prefix_bits);
  // The places in that order, and which share their leading bits with the one before; the
  // words are not needed after this, so the runs below may use the scratch room again.
  const std::uint64_t position_mask = (std::uint64_t{1} << position_bits) - 1;
  std::uint8_t any_tied = 0;
  if (all) {
    places[0] = static_cast<std::uint32_t>(words[0] & position_mask);
    for (std::size_t k = 1; k < m; ++k) {
      places[k] = static_cast<std::uint32_t>(words[k] & position_mask);
      any_tied |= tied[k] = (words[k] ^ words[k - 1]) >> position_bits == 0;
    }
  } else {
    for (std::size_t k = 0; k < m; ++k) spare_places[k] = places[words[k] & position_mask];
    std::copy(spare_places, spare_places + m, places);
    for (std::size_t k = 1; k < m; ++k)
      any_tied |= tied[k] = (words[k] ^ words[k - 1]) >> position_bits == 0;
  }
  // Keys whose every differing bit was sorted are equal where their leading bits are; the runs
  // that share leading bits of longer keys are ordered by the bits below (ascending places, as
  // the sort is stable).
  if (prefix_bits == width || any_tied == 0) return any_tied != 0;
  any_tied = 0;
  for (std::size_t k = 1; k < m;) {
    if (!tied[k]) {
      ++k;
      continue;
    }
    std::size_t end = k + 1;
    while (end < m && tied[end]) ++end;
    if (end - k + 1 <= kShortRun) {
      any_tied |= static_cast<std::uint8_t>(
          order_short_run(keys, places + (k - 1), tied + (k - 1), end - k + 1));
      k = end;
      continue;
    }
    any_tied |= static_cast<std::uint8_t>(order_by_keys(
        keys, places + (k - 1), tied + (k - 1), end - k + 1, scratch, spare_places, false));
    k = end;
  }
  return any_tied != 0;
}

}  // namespace

namespace {

// The ranking of n items by their keys (as order_key makes them); keys[0 .. n) is written.
// Working room of n items that is written before it is read: on the stack for a few items, on
// the heap for more.
template <class T>
class Room {
 public:
  explicit Room(std::size_t n) : heap_(n < kFewItems ? nullptr : new T[n]) {}
  T* data() { return heap_ ? heap_.get() : few_.data(); }

 private:
  std::array<T, kFewItems> few_;
  std::unique_ptr<T[]> heap_;
};

FloatRanking rank_keys(const std::uint64_t* keys, std::size_t n) {
  FloatRanking ranking;
  ranking.order.resize(n);
  ranking.rank.resize(n);
  if (n == 0) {
    ranking.starts.push_back(0);
    return ranking;
  }
  // A few items are sorted without the room of the radix sort.
  Room<std::uint8_t> tied(n);
  const bool few = n < kFewItems;
  const std::unique_ptr<std::uint64_t[]> scratch(few ? nullptr : new std::uint64_t[2 * n]);
  const std::unique_ptr<std::uint32_t[]> spare_places(few ? nullptr : new std::uint32_t[n]);
  const bool any_tied = order_by_keys(keys, ranking.order.data(), tied.data(), n, scratch.get(),
                                      spare_places.get(), true);
  if (!any_tied) {
    // Every value its own run: the item at sorted place i has rank i.
    for (std::uint32_t i = 0; i < n; ++i) ranking.rank[ranking.order[i]] = i;
    ranking.starts.resize(n + 1);
    std::iota(ranking.starts.begin(), ranking.starts.end(), 0u);
    return ranking;
  }
  ranking.starts.reserve(n + 1);
  ranking.starts.push_back(0);
  std::uint32_t rank = 0;
  ranking.rank[ranking.order[0]] = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (!tied.data()[i]) {
      ++rank;
      ranking.starts.push_back(static_cast<std::uint32_t>(i));
    }
    ranking.rank[ranking.order[i]] = rank;
  }
  ranking.starts.push_back(static_cast<std::uint32_t>(n));
  return ranking;
}

}  // namespace

namespace {

// The order keys of the items of a list: whether they are all floats and none a NaN. A list
// marked as holding finite floats is read without the tests.
bool float_keys(const PyValue& list, const ReadBorrow<ListObject>& items, std::uint64_t* keys) {
  if (list_object(list).holds_finite_floats()) {
    for (std::size_t k = 0; k < items.size(); ++k) keys[k] = order_key(items[k].as_float());
    return true;
  }
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!items[k].is_float() || std::isnan(items[k].as_float())) return false;
    keys[k] = order_key(items[k].as_float());
  }
  return true;
}

}  // namespace

FloatRanking rank_floats(std::span<const double> xs) {
  Room<std::uint64_t> keys(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) keys.data()[i] = order_key(xs[i]);
  return rank_keys(keys.data(), xs.size());
}

std::optional<FloatRanking> rank_float_lists(std::span<const PyValue> lists) {
  std::size_t n = 0;
  for (const PyValue& list : lists) {
    if (!list.is_list()) return std::nullopt;
    n += ReadBorrow<ListObject>(list_object(list)).size();
  }
  if (n >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  Room<std::uint64_t> keys(n);
  std::size_t k = 0;
  for (const PyValue& list : lists) {
    const ReadBorrow<ListObject> items(list_object(list));
    if (!float_keys(list, items, keys.data() + k)) return std::nullopt;
    k += items.size();
  }
  return rank_keys(keys.data(), n);
}

double average_rank_sum(const FloatRanking& ranking, std::size_t first, std::size_t count) {
  std::uint64_t twice_sum = 0;
  for (std::size_t k = first; k < first + count; ++k) twice_sum += ranking.twice_average_rank(k);
  return static_cast<double>(twice_sum) * 0.5;
}

namespace {

// Sorts the m keys ascending (the order keys of floats, whose equal keys need no order among
// them): their leading differing bits by radix passes, then the runs that share those in full.
// `spare` has room for m keys. Gives where the sorted keys are: `keys` or `spare`.
std::uint64_t* sort_keys(std::uint64_t* keys, std::uint64_t* spare, std::size_t m) {
  if (m < kFewItems) {
    std::sort(keys, keys + m);
    return keys;
  }
  std::uint64_t any = 0;
  std::uint64_t every = ~std::uint64_t{0};
  for (std::size_t k = 0; k < m; ++k) {
    any |= keys[k];
    every &= keys[k];
  }
  const std::uint64_t differ = any ^ every;
  if (differ == 0) return keys;
  const int low = std::countr_zero(differ);
  const int high = std::bit_width(differ);
  const int shift = std::max(low, high - sorted_prefix_bits(high, m));
  std::uint64_t* sorted = radix_sort_bits(keys, spare, m, shift, high);
  if (shift == low) return sorted;
  for (std::size_t k = 1; k < m;) {
    if ((sorted[k] ^ sorted[k - 1]) >> shift != 0) {
      ++k;
      continue;
    }
    const std::size_t begin = k - 1;
    std::size_t end = k + 1;
    while (end < m && (sorted[end] ^ sorted[begin]) >> shift == 0) ++end;
    if (end - begin <= kShortRun) {
      for (std::size_t i = begin + 1; i < end; ++i)
        for (std::size_t j = i; j > begin && sorted[j] < sorted[j - 1]; --j)
          std::swap(sorted[j], sorted[j - 1]);
    } else if (!std::is_sorted(sorted + begin, sorted + end)) {
      std::sort(sorted + begin, sorted + end);
    }
    k = end;
  }
  return sorted;
}

}  // namespace

namespace {

// Two ascending lists of na and nb keys, each with the key 0 (below every float's key) before it
// and 2^64 - 1 after it, merged into `keys` from both ends at once: the front takes the smaller
// head (the first list's on a tie) and the back the larger tail (the second list's on a tie), each
// step moving one index or the other by arithmetic, so that keys in no predictable order cost no
// mispredicted jumps and the two ends' loads need not wait on each other. Each merged key's list
// goes to `tags`: an item of the first list keeps its tag in `a_tags` (which, like `a`, has room
// for one item before the list and one after it), one of the second is tagged `b_tag`. Gives the
// sum of 2 k + 2 over the places k of the second list's items.
std::uint64_t merge_two_from_both_ends(const std::uint64_t* a, const std::uint8_t* a_tags,
                                       std::size_t na, const std::uint64_t* b, std::uint8_t b_tag,
                                       std::size_t nb, std::uint64_t* keys, std::uint8_t* tags) {
  const std::size_t n = na + nb;
  std::uint64_t twice_places = 0;
  std::size_t i = 0;  // the front's next item of each list
  std::size_t j = 0;
  auto ri = static_cast<std::ptrdiff_t>(na) - 1;  // the back's last item of each list
  auto rj = static_cast<std::ptrdiff_t>(nb) - 1;
  // The tag of the item taken, chosen by masks rather than a jump.
  const auto tag = [b_tag](std::uint8_t a_tag, std::uint64_t from_b) {
    return static_cast<std::uint8_t>(a_tag ^ ((a_tag ^ b_tag) & (0 - from_b)));
  };
  const auto take_front = [&](std::size_t place) {
    const std::uint64_t x = a[i];
    const std::uint64_t y = b[j];
    const std::uint64_t from_b = y < x;
    keys[place] = from_b != 0 ? y : x;
    tags[place] = tag(a_tags[i], from_b);
    twice_places += (2 * std::uint64_t{place} + 2) & (0 - from_b);
    i += 1 - from_b;
    j += from_b;
  };
  std::size_t front = 0;
  for (std::size_t back = n; front + 1 < back; ++front) {
    take_front(front);
    --back;
    const std::uint64_t x = a[ri];
    const std::uint64_t y = b[rj];
    const std::uint64_t from_b = y >= x;
    keys[back] = from_b != 0 ? y : x;
    tags[back] = tag(a_tags[ri], from_b);
    twice_places += (2 * std::uint64_t{back} + 2) & (0 - from_b);
    ri -= static_cast<std::ptrdiff_t>(1 - from_b);
    rj -= static_cast<std::ptrdiff_t>(from_b);
  }
  if (n % 2 == 1) take_front(front);  // the middle item
  return twice_places;
}

}  // namespace

std::uint32_t distinct_floats(std::span<const double> xs) {
  Room<std::uint64_t> keys(xs.size());
  Room<std::uint64_t> spare(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) keys.data()[i] = order_key(xs[i]);
  const std::uint64_t* sorted = sort_keys(keys.data(), spare.data(), xs.size());
  std::uint32_t distinct = xs.empty() ? 0 : 1;
  for (std::size_t i = 1; i < xs.size(); ++i) distinct += sorted[i] != sorted[i - 1];
  return distinct;
}

std::optional<PooledRankSums> pooled_rank_sums(std::span<const PyValue> lists) {
  // Each list's keys sorted on its own, then merged into one ascending sequence that keeps
  // which list each came from, two at a time: the first two lists, then what they made with the
  // third, and so on. A run of equal values at sorted places i .. j adds i + j + 2 to twice the
  // sum of the list of each of its items.
  constexpr std::uint64_t kAfterAll = ~std::uint64_t{0};
  if (lists.empty() || lists.size() > 5) return std::nullopt;
  std::vector<std::vector<std::uint64_t>> sorted_lists;
  std::vector<std::uint64_t> spare;
  std::size_t n = 0;
  for (const PyValue& list : lists) {
    if (!list.is_list()) return std::nullopt;
    const ReadBorrow<ListObject> items(list_object(list));
    const std::size_t m = items.size();
    n += m;
    if (n >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // The keys between the key 0 before them and 2^64 - 1 after them.
    std::vector<std::uint64_t>& group = sorted_lists.emplace_back(m + 2);
    if (!float_keys(list, items, group.data() + 1)) return std::nullopt;
    spare.resize(m);
    const std::uint64_t* sorted = sort_keys(group.data() + 1, spare.data(), m);
    if (sorted != group.data() + 1) std::copy_n(sorted, m, group.data() + 1);
    group[0] = 0;
    group[m + 1] = kAfterAll;
  }
  // The merged keys between the same two ends, and their lists' tags at the same places; the
  // merges alternate between two such rooms.
  std::vector<std::uint64_t> merged = std::move(sorted_lists[0]);
  std::vector<std::uint8_t> tags(merged.size(), 0);
  std::vector<std::uint64_t> next_merged;
  std::vector<std::uint8_t> next_tags;
  std::uint64_t last_twice_places = 0;
  for (std::size_t g = 1; g < lists.size(); ++g) {
    const std::size_t na = merged.size() - 2;
    const std::size_t nb = sorted_lists[g].size() - 2;
    next_merged.resize(na + nb + 2);
    next_tags.resize(na + nb + 2);
    last_twice_places = merge_two_from_both_ends(
        merged.data() + 1, tags.data() + 1, na, sorted_lists[g].data() + 1,
        static_cast<std::uint8_t>(g), nb, next_merged.data() + 1, next_tags.data() + 1);
    next_merged.front() = 0;
    next_merged.back() = kAfterAll;
    std::swap(merged, next_merged);
    std::swap(tags, next_tags);
  }
  const std::uint64_t* keys = merged.data() + 1;
  const std::uint8_t* key_tags = tags.data() + 1;
  PooledRankSums out;
  std::size_t repeats = 0;
  for (std::size_t k = 1; k < n; ++k) repeats += keys[k] == keys[k - 1];
  if (lists.size() == 2 && repeats == 0) {
    // No ties: the item at place k has twice the rank 2 k + 2, and all of them add to n (n + 1).
    out.distinct = static_cast<std::uint32_t>(n);
    const std::uint64_t all = std::uint64_t{n} * (n + 1);
    for (const std::uint64_t twice_sum : {all - last_twice_places, last_twice_places})
      out.rank_sums.push_back(static_cast<double>(twice_sum) * 0.5);
    return out;
  }
  std::array<std::uint64_t, 5> twice_sums{};
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && keys[j] == keys[i]) ++j;
    const std::uint64_t twice_rank = std::uint64_t{i} + j + 1;  // (i + 1) + j, places 0-based
    for (std::size_t k = i; k < j; ++k) twice_sums[key_tags[k]] += twice_rank;
    ++out.distinct;
    if (j - i > 1) out.tie_sizes.push_back(static_cast<std::int64_t>(j - i));
    i = j;
  }
  for (std::size_t g = 0; g < lists.size(); ++g)
    out.rank_sums.push_back(static_cast<double>(twice_sums[g]) * 0.5);
  return out;
}

PyResult tie_group_sizes_of(const FloatRanking& ranking) {
  // The runs of the stable order, each first seen at its run's first index.
  std::vector<std::pair<std::uint32_t, std::int64_t>> repeated;  // first index, size
  if (ranking.distinct() == ranking.order.size()) {
    TN_CHECK(work_ticks(tie_group_steps(ranking.order.size(), ranking.distinct())));
    return list_from_vec({});
  }
  for (std::uint32_t r = 0; r < ranking.distinct(); ++r)
    if (ranking.size_of(r) > 1)
      repeated.emplace_back(ranking.order[ranking.starts[r]], std::int64_t{ranking.size_of(r)});
  TN_CHECK(work_ticks(tie_group_steps(ranking.order.size(), ranking.distinct())));
  std::ranges::sort(repeated);
  std::vector<PyValue> out;
  out.reserve(repeated.size());
  for (const auto& group : repeated) out.push_back(int_value(group.second));
  return list_from_vec(std::move(out));
}

namespace {

// permutation_inversions, compiled once for the baseline instruction set, once with the
// processor's population count (the library's count is several times slower) and once with its
// 256-bit vector operations as well: the same counts.
template <int>
[[gnu::always_inline]] inline std::uint64_t inversions_by_tree(
    std::span<const std::uint32_t> permutation) {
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

// The most values the counts by levels below take: 2^22, four levels of 16 above words of 64.
constexpr std::size_t kLevelledValues = std::size_t{1} << 22;

// For each place a of a group of 16, the lanes after it: lane t is 1 for t > a.
template <class T>
constexpr std::array<std::array<T, 16>, 16> kLanesAfter = [] {
  std::array<std::array<T, 16>, 16> lanes{};
  for (std::size_t a = 0; a < 16; ++a)
    for (std::size_t t = 0; t < 16; ++t) lanes[a][t] = t > a ? 1 : 0;
  return lanes;
}();

// Adds one to the entries after entry k in its group of 16.
template <class T>
[[gnu::always_inline]] inline void count_after(std::vector<T>& entries, std::uint32_t k) {
  T* group = &entries[k & ~15u];
  const std::array<T, 16>& lanes = kLanesAfter<T>[k & 15];
  for (std::size_t t = 0; t < 16; ++t) group[t] += lanes[t];
}

template <int, int Levels>
[[gnu::always_inline]] inline std::uint64_t inversions_by_levels(
    std::span<const std::uint32_t> permutation) {
  // The values seen so far, a bit each in words of 64; and how many were seen before each word
  // within its group of 16 words, before each such group within its group of 16 groups, and so
  // on for up to four levels, as many as the words need: the values below one are the bits below
  // it in its word and the counts of its word and of the groups that hold it. A value seen adds
  // one after its word and each of those groups, 16 entries at a level, a few vector operations.
  const std::size_t n = permutation.size();
  const std::size_t words = (n + 63) / 64;
  const auto groups_of = [](std::size_t entries) { return (entries + 15) / 16 * 16; };
  std::vector<std::uint64_t> seen(words, 0);
  std::vector<std::uint16_t> words_before(groups_of(words), 0);                // up to 960
  std::vector<std::uint16_t> groups_before(groups_of((words + 15) / 16), 0);  // up to 15,360
  std::vector<std::uint32_t> larger_before(groups_of((words + 255) / 256), 0);
  std::vector<std::uint32_t> largest_before(16, 0);
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t word = permutation[i] / 64;
    const std::uint64_t bit = std::uint64_t{1} << (permutation[i] % 64);
    std::uint64_t below = static_cast<std::uint64_t>(std::popcount(seen[word] & (bit - 1))) +
                          words_before[word];
    if constexpr (Levels >= 2) below += groups_before[word >> 4];
    if constexpr (Levels >= 3) below += larger_before[word >> 8];
    if constexpr (Levels >= 4) below += largest_before[word >> 12];
    count += i - below;
    seen[word] |= bit;
    count_after(words_before, word);
    if constexpr (Levels >= 2) count_after(groups_before, word >> 4);
    if constexpr (Levels >= 3) count_after(larger_before, word >> 8);
    if constexpr (Levels >= 4) count_after(largest_before, word >> 12);
  }
  return count;
}

template <int Kind>
[[gnu::always_inline]] inline std::uint64_t inversions(std::span<const std::uint32_t> permutation) {
  if (permutation.size() > kLevelledValues) return inversions_by_tree<Kind>(permutation);
  // Each level holds 16 times as many words as the one below it.
  const std::size_t words = (permutation.size() + 63) / 64;
  if (words <= 16) return inversions_by_levels<Kind, 1>(permutation);
  if (words <= 256) return inversions_by_levels<Kind, 2>(permutation);
  if (words <= 4096) return inversions_by_levels<Kind, 3>(permutation);
  return inversions_by_levels<Kind, 4>(permutation);
}

[[gnu::target("popcnt")]] std::uint64_t inversions_with_popcnt(
    std::span<const std::uint32_t> permutation) {
  return inversions<1>(permutation);
}

[[gnu::target("avx2,popcnt")]] std::uint64_t inversions_with_avx2(
    std::span<const std::uint32_t> permutation) {
  return inversions<2>(permutation);
}

}  // namespace

std::uint64_t permutation_inversions(std::span<const std::uint32_t> permutation) {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  static const bool popcnt = __builtin_cpu_supports("popcnt");
  if (avx2) return inversions_with_avx2(permutation);
  return popcnt ? inversions_with_popcnt(permutation) : inversions<0>(permutation);
}

namespace {

// The pairs within runs of equal values, sum of g (g - 1) / 2 over the runs' sizes.
std::uint64_t pairs_within(const FloatRanking& ranking) {
  std::uint64_t pairs = 0;
  if (ranking.distinct() == ranking.order.size()) return pairs;
  for (std::uint32_t r = 0; r < ranking.distinct(); ++r) {
    const std::uint64_t g = ranking.size_of(r);
    pairs += g * (g - 1) / 2;
  }
  return pairs;
}

// The items of `order` stably sorted by their rank in `by` (a counting sort: rank r's items
// start at by.starts[r]).
std::vector<std::uint32_t> stably_by_rank(const std::vector<std::uint32_t>& order,
                                          const FloatRanking& by) {
  std::vector<std::uint32_t> next(by.starts.begin(), by.starts.end() - 1);
  std::vector<std::uint32_t> sorted(order.size());
  for (const std::uint32_t k : order) sorted[next[by.rank[k]]++] = k;
  return sorted;
}

}  // namespace

// The concordant and discordant pairs among all n (n - 1) / 2 pairs, by the signs of x[i] - x[j]
// and y[i] - y[j]; a pair tied in x or in y counts in neither. The signs are those of the two
// differences, not of their product: the product of two tiny differences (data near 1e-170)
// underflows to 0 and would count a clear pair as tied. A difference of two floats is 0 only
// for equal values and keeps the sign of their order, so the counts follow from sorting:
// ordered by x and then y, the discordant pairs are the strict inversions of y, and the
// concordant ones are the rest of the pairs not tied in x or y. The steps are charged as the
// pairwise comparison charges them: two subtractions a pair, and for each difference one
// comparison with 0 when it is positive, two otherwise.
Result<KendallPairs> kendall_pair_counts(const PyValue& x, const PyValue& y) {
  // Lists of finite floats (the caller's), read in place: they are ranked unless their positions
  // pass 32 bits.
  std::optional<FloatRanking> x_ranking = rank_float_lists({&x, 1});
  std::optional<FloatRanking> y_ranking = x_ranking ? rank_float_lists({&y, 1}) : std::nullopt;
  if (!y_ranking)
    return unsupported_error("Kendall's tau of more than " +
                             std::to_string(std::numeric_limits<std::uint32_t>::max() - 1) +
                             " pairs");
  KendallPairs counts{0, 0, std::move(*x_ranking), std::move(*y_ranking)};
  const std::uint64_t n = counts.x.order.size();
  const std::uint64_t pairs = n * (n - 1) / 2;
  const FloatRanking& rx = counts.x;
  const FloatRanking& ry = counts.y;
  const std::uint64_t x_falls = permutation_inversions(rx.order);  // pairs with x[i] - x[j] > 0
  const std::uint64_t y_falls = permutation_inversions(ry.order);
  TN_CHECK(work_ticks(6 * pairs - x_falls - y_falls));

  // The points ordered by x and then y, and each point's place among them ordered by y and then
  // x: in the first order, a point that comes later but lies lower in the second is a strict
  // inversion of y (for equal y the two orders agree). Without ties in x the first order is the
  // order of x, and without ties in y a point's place is its rank in y.
  const bool x_untied = rx.distinct() == n;
  const bool y_untied = ry.distinct() == n;
  const std::vector<std::uint32_t> x_then_y = x_untied ? std::vector<std::uint32_t>()
                                                       : stably_by_rank(ry.order, rx);
  const std::vector<std::uint32_t>& by_x_then_y = x_untied ? rx.order : x_then_y;
  std::vector<std::uint32_t> places(y_untied ? 0 : n);
  if (!y_untied) {
    std::vector<std::uint32_t> next(ry.starts.begin(), ry.starts.end() - 1);
    for (const std::uint32_t k : rx.order) places[k] = next[ry.rank[k]]++;
  }
  const std::vector<std::uint32_t>& place = y_untied ? ry.rank : places;
  std::vector<std::uint32_t> places_by_x(n);
  for (std::size_t i = 0; i < n; ++i) places_by_x[i] = place[by_x_then_y[i]];
  const std::uint64_t discordant = permutation_inversions(places_by_x);

  // Tied in both: the runs of equal points in that order, which need ties in both.
  std::uint64_t tied_in_both = 0;
  std::uint64_t run = 0;
  for (std::size_t i = 1; i < n && !x_untied && !y_untied; ++i) {
    const std::uint32_t a = by_x_then_y[i - 1];
    const std::uint32_t b = by_x_then_y[i];
    run = rx.rank[a] == rx.rank[b] && ry.rank[a] == ry.rank[b] ? run + 1 : 0;
    tied_in_both += run;
  }
  const std::uint64_t tied = pairs_within(rx) + pairs_within(ry);
  counts.concordant = static_cast<std::int64_t>(pairs - tied + tied_in_both - discordant);
  counts.discordant = static_cast<std::int64_t>(discordant);
  return counts;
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
  std::vector<double> ranks(ranking.order.size());
  for (std::uint32_t r = 0; r < ranking.distinct(); ++r) {
    const std::size_t i = ranking.starts[r];
    const std::size_t j = ranking.starts[r + 1] - 1;
    const double rank = static_cast<double>(i + j) / 2.0 + 1.0;
    for (std::size_t k = i; k <= j; ++k) ranks[ranking.order[k]] = rank;
  }
  TN_CHECK(work_ticks(average_rank_steps(ranking)));
  return list_of_floats(ranks);
}

// rank_correlation for rankings of n items, 2 <= n < 2^21.
PyResult correlation_of_ranks(const FloatRanking& x, const FloatRanking& y) {
  const std::uint64_t n = x.order.size();
  // The steps of the two lists of average ranks.
  TN_CHECK(work_ticks(average_rank_steps(x) + average_rank_steps(y)));
  // Each deviation of an average rank from the mean rank (n + 1) / 2 (the mean of any list of
  // average ranks, exactly) is half of a twice centred rank; the sums below are those of the
  // doubled deviations, four times the sums of products and squares, each below n (n - 1)^2.
  const auto doubled_deviations = [](const FloatRanking& ranking, std::int64_t& squares) {
    std::vector<std::int64_t> deviations(ranking.distinct());
    squares = 0;
    for (std::uint32_t r = 0; r < ranking.distinct(); ++r) {
      deviations[r] = ranking.twice_centred_rank(r);
      squares += std::int64_t{ranking.size_of(r)} * deviations[r] * deviations[r];
    }
    return deviations;
  };
  std::int64_t sxx = 0;
  std::int64_t syy = 0;
  const std::vector<std::int64_t> dx = doubled_deviations(x, sxx);
  const std::vector<std::int64_t> dy = doubled_deviations(y, syy);
  std::int64_t sxy = 0;
  for (std::size_t k = 0; k < n; ++k) sxy += dx[x.rank[k]] * dy[y.rank[k]];
  // The steps of the two means; then those of the three sums, the cross products' three steps
  // each and the squares' one with the mean each takes again, every sum formed (and charging its
  // first step) even when one before it has run out of budget.
  TN_CHECK(work_ticks(2));
  const Result<void> sums[] = {work_ticks(3 * n), work_ticks(n + 1), work_ticks(n + 1)};
  for (const Result<void>& sum : sums) TN_CHECK(sum);
  if (x.distinct() == 1 || y.distinct() == 1)
    return value_error("a variable is constant: the correlation is undefined");
  // A sum of quarters, rounded once as math.fsum rounds it (the conversion rounds to nearest,
  // ties to even, and the quarter is exact). A sum of zero is 0.0: not every product is -0.0,
  // as a variable that is not constant has a positive deviation.
  const auto quarters = [](std::int64_t q) { return float_value(static_cast<double>(q) * 0.25); };
  // Far from the float range's ends, so r is formed from the sums as they are.
  return correlation_from_sums(quarters(sxy), quarters(sxx), quarters(syy));
}

}  // namespace

std::optional<PyResult> rank_correlation(const FloatRanking& x, const FloatRanking& y) {
  const std::size_t n = x.order.size();
  if (n != y.order.size() || n < 2 || n >= (std::size_t{1} << 21)) return std::nullopt;
  return correlation_of_ranks(x, y);
}

PyResult average_ranks(const PyValue& xs) {
  std::optional<FloatRanking> ranking;
  return average_ranks_with_ranking(xs, ranking);
}

PyResult average_ranks_with_ranking(const PyValue& xs, std::optional<FloatRanking>& ranking) {
  ranking.reset();
  if ((ranking = rank_float_lists({&xs, 1}))) {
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
  if (const std::optional<FloatRanking> ranking = rank_float_lists({&xs, 1}))
    return tie_group_sizes_of(*ranking);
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
