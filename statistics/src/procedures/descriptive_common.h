// Building blocks the descriptive cores share: the opening checks of a sample, the list
// comprehensions and tuple unpacking they are written with, and their output dicts. min(), max()
// and the guard that keeps a result beyond the float range from being shown are every family's
// (procedure_helpers.h).
//
// Everything runs on the value runtime, one runtime operation for each step of the computation,
// and passes every runtime error up unchanged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "procedure_helpers.h"
#include "runtime/builtins.h"
#include "runtime/conversions.h"
#include "runtime/value.h"

namespace tn::stats::descriptive {

// The data list of most cores: to_float_list(x, "data"), then require_min_count(.., k,
// "the sample").
PyResult sample_of(const PyValue& x, std::int64_t k);
// The same, taking x over (see to_float_list).
PyResult sample_of(PyValue&& x, std::int64_t k);

// The outputs of mode for a sample made already: {"modes": the values of the largest count,
// ascending (none when more than one distinct value all occur equally often), "frequency": that
// count, "has_mode": "yes" or "no"}. Values count together by ==, each under its first occurrence.
PyResult mode_of(const PyValue& xs);

// {key: value, ...} with the pairs in the order given.
PyValue output_dict(std::initializer_list<std::pair<const char*, PyValue>> pairs);

// The two items of a pair, as `a, b = item` unpacks them.
Result<std::pair<PyValue, PyValue>> unpack_pair(const PyValue& item);

// [f(v) for v in items]: the list of f's results in the items' order; the first error ends it.
template <class F>
PyResult list_comprehension(const PyValue& items, F f) {
  TN_TRY(ValueIter it, value_iter(items));
  std::vector<PyValue> out;
  if (items.is_list()) out.reserve(ReadBorrow<ListObject>(list_object(items)).size());
  while (std::optional<PyValue> item = value_iter_next(it)) {
    TN_TRY(PyValue v, f(*item));
    out.push_back(std::move(v));
  }
  return list_from_vec(std::move(out));
}

// [f(a, b) for a, b in zip(xs, ys)].
// zip reads the items of both first; the pairs are handed to f as they stand, without the tuples
// zip would make of them.
template <class F>
PyResult zip_comprehension(const PyValue& xs, const PyValue& ys, F f) {
  TN_TRY(const std::vector<PyValue> as, value_to_vec(xs));
  TN_TRY(const std::vector<PyValue> bs, value_to_vec(ys));
  const std::size_t count = std::min(as.size(), bs.size());
  std::vector<PyValue> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    TN_TRY(PyValue v, f(as[i], bs[i]));
    out.push_back(std::move(v));
  }
  return list_from_vec(std::move(out));
}

// The descriptive cores name the shared guard as one of their own building blocks.
using stats::within_float_range;

}  // namespace tn::stats::descriptive
