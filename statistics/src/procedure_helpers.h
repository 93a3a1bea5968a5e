// Small steps the procedures of every family share, each computed on the value runtime as the
// procedures' own steps are: min() and max(), math.isfinite, the tests for a finite or full-
// precision float, and the guard that keeps a result beyond the float range from being shown.
// (Whether all items are equal is all_values_equal, beside the constant-data means in
// sample_statistics.h.)
#pragma once

#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "refusals.h"
#include "runtime/compare.h"
#include "runtime/value.h"

namespace tn::stats {

// min(...) and max(...) as Python's builtins: of the items of one iterable (min_of(xs)), or of
// two or more values (min_of(a, b)); among equal values the first wins, so min(1.0, p) is the
// constant 1.0 itself when p == 1.0.
template <class... Values>
PyResult min_of(Values&&... values) {
  const PyValue arguments[] = {PyValue(std::forward<Values>(values))...};
  return builtin_min_max(std::span<const PyValue>(arguments), /*is_max=*/false);
}

template <class... Values>
PyResult max_of(Values&&... values) {
  const PyValue arguments[] = {PyValue(std::forward<Values>(values))...};
  return builtin_min_max(std::span<const PyValue>(arguments), /*is_max=*/true);
}

// math.isfinite(v) of a number; an integer beyond the float range is its Overflow error.
Result<bool> is_finite(const PyValue& v);

// Whether v is a float that is finite (not infinite or NaN); false for every other kind.
inline bool is_finite_float(const PyValue& v) {
  return v.is_float() && std::isfinite(v.as_float());
}

// Whether v is a float of full precision: not zero, subnormal, infinite or NaN.
inline bool is_normal_float(const PyValue& v) {
  return v.is_float() && std::isnormal(v.as_float());
}

// A core's result as the user may see it. Finite data can still leave the range of floats on
// the way (a sum, a square, a difference of extremes): the runtime's Overflow error, or an
// output that came out infinite or NaN (a number, or an item of a list), would otherwise be shown
// as an engine defect or as a solved answer without a value. Both become the refusal `message`;
// every other result passes unchanged.
PyResult within_float_range(PyResult result,
                            std::string_view message = refusal_text(Refusal::ValuesTooLarge));

}  // namespace tn::stats
