// Python's call syntax, subscription, item assignment, slicing and a += b on runtime values, the
// binding of keyword arguments, and the builtins len, abs, int, float, round, sum, zip, set and
// map. Each is its own operation that compiled code calls directly; errors carry Python 3's
// wording. (min, max and sorted live in runtime/compare.h, math in runtime/math_module.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace tn {

// ---- calls, subscription, slicing ------------------------------------------------------------

// f(x): what the function value gives; Type "object is not callable" for any other kind.
PyResult call_value(const PyValue& f, const PyValue& x);

// x[k]: a one-character str of a str, a copy of a list's or tuple's item (a negative index
// counts from the end), the value of a dict's first key == k, a re.Match group.
// Errors: index keys other than bool or int (Type "an integer is required", a big int
// Unsupported "an integer beyond 64 bits"), Index for a position out of range, Key with the
// repr of a missing dict key, Type "object is not subscriptable" for other kinds.
PyResult value_getitem(const PyValue& container, const PyValue& key);

// x[k] = v on a list (index key rules as value_getitem) or a dict (an equal key keeps its place
// and its stored key, a new key is appended); Type "object does not support item assignment"
// for any other kind. The list or dict is changed in place, for every value that refers to it.
Result<void> value_setitem(const PyValue& container, const PyValue& key, PyValue value);

// d[k] = v on the dict itself, as value_setitem does it.
void dict_set_item(DictObject& dict, const PyValue& key, PyValue value);

// x[start:stop] without a step: a str of a str, a tuple of a tuple, a list of any other
// iterable (a set's elements, a dict's keys). Absent bounds are the ends; negative bounds count
// from the end; bounds are clamped to the length. A non-iterable is value_to_vec's Type error.
PyResult value_slice(const PyValue& v, std::optional<std::int64_t> start,
                     std::optional<std::int64_t> stop);

// a += b: a list extended in place by a list or tuple (a += a doubles it) and given back; every
// other pair is value_add(a, b).
PyResult value_iadd(const PyValue& a, const PyValue& b);

// Takes the keyword argument `name` out of the call's (key, value) pairs: the first pair whose
// key is a str equal to name is removed and its value given; nothing when there is none.
std::optional<PyValue> pairs_take_str_key(std::vector<DictPair>& pairs, std::string_view name);

// ---- builtins ------------------------------------------------------------------------------

// len(x) of a str (characters), list, tuple, dict or set; Type "object has no len()" otherwise.
PyResult builtin_len(const PyValue& x);

// abs(x) of a number (a bool gives an int, a complex its float magnitude); Overflow for a
// complex with finite parts whose magnitude overflows; Type "unsupported operand for abs".
PyResult builtin_abs(const PyValue& x);

// int(x): numbers truncated toward zero; a str in base 10 (white space around, one sign,
// underscores between digits, at most 4300 digits). NaN is Value "cannot convert float NaN to
// integer", an infinity Overflow; Type "unsupported operand for int" for other kinds.
PyResult builtin_int(const PyValue& x);

// float(x): a str read as Python reads it (Value "could not convert string to float: " + repr),
// any other value through value_to_float.
PyResult builtin_float(const PyValue& x);

// round(x): the nearest integer, halves to even (exactly for a Fraction); NaN is a Value error,
// an infinity Overflow.
PyResult builtin_round(const PyValue& x);

// sum(iterable) and sum(iterable, start): integers exactly, then real numbers as floats with
// compensated summation, any other items (Fractions, lists ...) through value_add.
PyResult builtin_sum(const PyValue& iterable);
PyResult builtin_sum(const PyValue& iterable, const PyValue& start);

// list(zip(*iterables)): tuples of the items at each position, as many as the shortest has.
PyResult builtin_zip(std::span<const PyValue> iterables);

// set(iterable): the items without later duplicates (== as Python's), in first-seen order.
PyResult builtin_set(const PyValue& iterable);

// map(f, items) walked step by step.
class MapIter {
 public:
  // The items of the iterable (value_to_vec's error for a non-iterable).
  static Result<MapIter> over(PyValue f, const PyValue& iterable);

 private:
  friend std::optional<PyResult> map_call_next(MapIter& it);
  PyValue f_;
  std::vector<PyValue> items_;
  std::size_t pos_ = 0;
};

// f called on the next item as call_value calls it; nothing after the last item.
std::optional<PyResult> map_call_next(MapIter& it);

// list(map(f, iterable)): the first failing call is the result; an empty iterable gives an
// empty list without looking at f.
PyResult builtin_map(const PyValue& f, const PyValue& iterable);

// The exact integer of a finite, whole double: an int, or a big int beyond 64 bits.
PyValue int_from_float(double w);

}  // namespace tn
