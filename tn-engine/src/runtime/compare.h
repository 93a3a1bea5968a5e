// Comparisons of runtime values: Python's == and the exact comparison of numbers.
#pragma once

#include <compare>

#include "runtime/value.h"

namespace tn {

// Python's a == b (an int meets a float through its nearest double); never fails: a failing
// conversion, or nesting beyond the depth limit (a container inside itself), gives false.
bool values_equal(const PyValue& a, const PyValue& b);

// The exact order of two numbers (floats taken exactly); unordered with a NaN; a non-number is
// Type "unsupported operand for <".
Result<std::partial_ordering> compare_exact(const PyValue& a, const PyValue& b);

}  // namespace tn
