#include "numeric/ranks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "callables.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "sample_statistics.h"

namespace tn::stats {

PyValue rank_key_closure(PyValue xs) {
  return make_callable([xs = std::move(xs)](const PyValue& i) { return value_getitem(xs, i); });
}

PyResult average_ranks(const PyValue& xs) {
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
