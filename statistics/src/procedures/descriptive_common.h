// Building blocks the descriptive cores share: the opening checks of a sample, the list
// comprehensions and tuple unpacking they are written with, their output dicts, and the guard
// that keeps a result beyond the float range from being shown.
//
// Everything runs on the value runtime, one runtime operation for each step of the computation,
// and passes every runtime error up unchanged.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/builtins.h"
#include "runtime/value.h"

namespace tn::stats::descriptive {

// The refusal of a result that left the range of floats on the way.
inline constexpr std::string_view kBeyondFloatRange =
    "the values are too large to compute this result in floating-point arithmetic";

// The data list of most cores: to_float_list(x, "data"), then require_min_count(.., k,
// "the sample").
PyResult sample_of(const PyValue& x, std::int64_t k);
// The same, taking x over (see to_float_list).
PyResult sample_of(PyValue&& x, std::int64_t k);

// {key: value, ...} with the pairs in the order given.
PyValue output_dict(std::initializer_list<std::pair<const char*, PyValue>> pairs);

// min(xs) and max(xs) of one iterable.
PyResult min_of(const PyValue& xs);
PyResult max_of(const PyValue& xs);

// The two items of a pair, as `a, b = item` unpacks them.
Result<std::pair<PyValue, PyValue>> unpack_pair(const PyValue& item);

// [f(v) for v in items]: the list of f's results in the items' order; the first error ends it.
template <class F>
PyResult list_comprehension(const PyValue& items, F f) {
  TN_TRY(ValueIter it, value_iter(items));
  std::vector<PyValue> out;
  while (std::optional<PyValue> item = value_iter_next(it)) {
    TN_TRY(PyValue v, f(*item));
    out.push_back(std::move(v));
  }
  return list_from_vec(std::move(out));
}

// [f(a, b) for a, b in zip(xs, ys)].
template <class F>
PyResult zip_comprehension(const PyValue& xs, const PyValue& ys, F f) {
  const PyValue lists[] = {xs, ys};
  TN_TRY(const PyValue pairs, builtin_zip(std::span<const PyValue>(lists)));
  return list_comprehension(pairs, [&f](const PyValue& item) -> PyResult {
    TN_TRY(auto ab, unpack_pair(item));
    return f(ab.first, ab.second);
  });
}

// A core's result as the user may see it. Finite data can still leave the range of floats on
// the way (a sum, a square, a difference of extremes): the runtime's Overflow error, or an
// output that came out infinite or NaN, would otherwise be shown as an engine defect or as a
// solved answer without a value. Both become the refusal `message`; every other result passes
// unchanged.
PyResult within_float_range(PyResult result, std::string_view message = kBeyondFloatRange);

}  // namespace tn::stats::descriptive
