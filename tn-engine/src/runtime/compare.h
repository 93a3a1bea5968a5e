// Comparisons of runtime values: Python's == and the exact comparison of numbers.
#pragma once

#include <compare>

#include "runtime/value.h"

namespace tn {

// Python's a == b without hashing: 1, 1.0, True and Fraction(1) are equal; an int meets a float
// through the int's nearest double; containers compare item by item (sets and dicts in any
// order). Never fails: a failing inner conversion, or containers nested beyond the depth limit
// (a container holding itself), make the result false.
bool values_equal(const PyValue& a, const PyValue& b);

// The exact order of two numbers when one is a big int or a Fraction: float infinities first,
// then both as exact rationals (a float exactly); unordered when either is a NaN; Type
// "unsupported operand for <" for an operand that is not a bool, int, big int, Fraction or float.
Result<std::partial_ordering> compare_exact(const PyValue& a, const PyValue& b);

}  // namespace tn
