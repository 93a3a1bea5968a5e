// Method calls by name: receiver.name(*args) for every kind of runtime value.
#pragma once

#include <span>
#include <string_view>

#include "runtime/value.h"

namespace tn {

// Calls the method `name` (compared byte for byte) of the receiver's kind with positional
// arguments; the receiver and the arguments are lent, and a method keeps copies of what it
// stores. Surplus arguments are ignored; a missing one is Type "<name>() missing an argument".
// The changing methods of a list, dict or set change it in place, for every value that refers
// to it.
//
// Methods: list append, extend, insert, remove, pop, index, count, copy, clear, add, update;
// tuple index, count; dict get, pop, keys, values, items, copy, clear, update; set add, discard,
// remove, pop, clear, copy, union, update, intersection, intersection_update, difference,
// difference_update, symmetric_difference, issubset, issuperset, isdisjoint; the str, re.Pattern,
// re.Match, Expr and Poly methods of their own modules.
//
// An unknown name is Unsupported "method ." + name (list, tuple, dict and the kinds without
// methods), "method set." + name (after the set's arguments are converted), "str." + name,
// "re." + name, "expression method ." + name or "polynomial method ." + name.
PyResult call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

}  // namespace tn
