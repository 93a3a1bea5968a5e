// Reading the items of containers: an iterable's items without copying a list or a tuple, and
// the linear searches with Python's == that stand in for hashing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/value.h"

namespace tn {

// f(items) for the items of an iterable: a list's own items under a shared borrow (so f must not
// change that list), a tuple's own items, else the copies value_to_vec makes (its error is the
// result). f returns a Result.
template <class F>
auto with_sequence_items(const PyValue& v, F&& f) -> decltype(f(std::span<const PyValue>())) {
  if (v.is_list()) {
    ReadBorrow<ListObject> items(list_object(v));
    return f(std::span<const PyValue>(items.items()));
  }
  if (v.is_tuple()) return f(std::span<const PyValue>(v.tuple_items()));
  Result<std::vector<PyValue>> items = value_to_vec(v);
  if (!items) return Fail(std::move(items).error());
  return f(std::span<const PyValue>(*items));
}

// The position of the first item == x (item first, as Python compares a stored item).
inline std::optional<std::size_t> find_equal(std::span<const PyValue> items, const PyValue& x) {
  for (std::size_t k = 0; k < items.size(); ++k)
    if (values_equal(items[k], x)) return k;
  return std::nullopt;
}

// The position of the first pair whose key == key (the stored key first).
inline std::optional<std::size_t> find_key(std::span<const DictPair> pairs, const PyValue& key) {
  for (std::size_t k = 0; k < pairs.size(); ++k)
    if (values_equal(pairs[k].key, key)) return k;
  return std::nullopt;
}

// Appends copies of items to a list, within the bound on a sequence's length that list + list
// keeps too (Overflow beyond it, the list unchanged). items must not be the list's own.
inline Result<void> list_extend(ListObject& list, std::span<const PyValue> items) {
  WriteBorrow<ListObject> own(list);
  if (own.items().size() + items.size() > kMaxSequenceResult) return overflow_error();
  own.items().insert(own.items().end(), items.begin(), items.end());
  return {};
}

}  // namespace tn
