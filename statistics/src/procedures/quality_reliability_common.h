// Building blocks the quality-control and reliability cores share beyond the descriptive ones.
#pragma once

#include <utility>

#include "runtime/compare.h"
#include "runtime/value.h"

namespace tn::stats::quality {

// min(a, b) and max(a, b) of two values, the first winning a tie: min(1.0, p + 3 sigma) is the
// constant 1.0 itself when they are equal.
inline PyResult min_of_two(PyValue a, PyValue b) {
  const PyValue pair[] = {std::move(a), std::move(b)};
  return builtin_min_max(pair, /*is_max=*/false);
}

inline PyResult max_of_two(PyValue a, PyValue b) {
  const PyValue pair[] = {std::move(a), std::move(b)};
  return builtin_min_max(pair, /*is_max=*/true);
}

}  // namespace tn::stats::quality
