// Comparisons of runtime values: Python's ==, the exact comparison of numbers, the order behind
// < <= and sorting, membership, and the builtins that sort and pick extremes.
#pragma once

#include <compare>
#include <span>
#include <vector>

#include "runtime/value.h"

namespace tn {

// Python's a == b (an int meets a float through its nearest double); never fails: a failing
// conversion, or nesting beyond the depth limit (a container inside itself), gives false.
bool values_equal(const PyValue& a, const PyValue& b);

// The exact order of two numbers (floats taken exactly); unordered with a NaN; a non-number is
// Type "unsupported operand for <".
Result<std::partial_ordering> compare_exact(const PyValue& a, const PyValue& b);

// The order that sorting and < <= use (1 and 1.0 are equivalent); Type "'<' not supported" for
// kinds without one, Unsupported "nan" (or "nan or not a number" with an mpf) for a NaN.
Result<std::weak_ordering> value_order(const PyValue& a, const PyValue& b);

// a < b (proper subset for sets; an int meets a float through its nearest double); charges one
// work step.
Result<bool> value_lt(const PyValue& a, const PyValue& b);
// a <= b (subset for sets; mpf pairs with numbers compare as doubles); charges one work step.
Result<bool> value_le(const PyValue& a, const PyValue& b);

// item in container: a substring of a str, a key of a dict, an item of any other iterable.
Result<bool> value_contains(const PyValue& container, const PyValue& item);

// Whether every element of set a equals some element of set b.
bool set_is_subset(const PyValue& a, const PyValue& b);

// The values without those equal to one kept before them, in first-seen order.
std::vector<PyValue> dedupe_values(std::vector<PyValue> values);

// sorted(iterable, reverse=...): a new list, stably sorted (reverse flips the whole result).
PyResult builtin_sorted(const PyValue& iterable, bool reverse);
// sorted(iterable, key=key, reverse=...): stable in both directions; each key computed once.
PyResult builtin_sorted_key(const PyValue& iterable, const PyValue& key, bool reverse);
// min or max over one iterable argument or over several values; the first of equal extremes.
PyResult builtin_min_max(std::span<const PyValue> arguments, bool is_max);
// max(iterable, key=key): the first item of the greatest key.
PyResult builtin_max_key(const PyValue& iterable, const PyValue& key);

}  // namespace tn
