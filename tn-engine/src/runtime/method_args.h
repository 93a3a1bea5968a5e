// Methods by name: how a method reads its positional arguments, and the per-kind method tables
// that the dispatch of a method call selects by the receiver's kind.
//
// Contract of the per-kind entries below: the dispatcher has tested the receiver's kind and
// calls the entry with the receiver (lent), the method name (compared byte for byte) and the
// positional arguments (lent). The entry gives
//   - a PyResult, the method's value or error, when `name` is a method of that kind;
//   - nothing (std::nullopt) when it is not, so the dispatcher reports the unknown name in its
//     own words for that kind ("str." + name, "re." + name, "expression method ." + name,
//     "polynomial method ." + name).
// Surplus arguments are ignored; a method that lacks an argument it reads gives its
// missing-argument error (or the error its table names). Every method on a re.Match goes to
// match_method (runtime/regex.h), which reports unknown names itself.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace tn {

// Type "<name>() missing an argument".
inline PyError missing_argument_error(std::string_view name) {
  return PyError{ErrorKind::Type, std::string(name) + "() missing an argument"};
}

// A copy of argument i (sharing its payload), or the missing-argument error of the method.
inline PyResult method_arg(std::span<const PyValue> args, std::string_view name, std::size_t i) {
  if (i < args.size()) return value_clone(args[i]);
  return Fail(missing_argument_error(name));
}

// A per-kind method's outcome: the method's result, or nothing when the kind has no such method.
using MethodResult = std::optional<PyResult>;

// The methods of a str receiver (upper, lower, title, strip, lstrip, rstrip, split, join, find,
// index, count, zfill, ljust, rjust, center).
MethodResult call_str_method(const PyValue& receiver, std::string_view name,
                             std::span<const PyValue> args);

// The methods of a re.Pattern receiver (search, match, split, sub).
MethodResult call_pattern_method(const PyValue& receiver, std::string_view name,
                                 std::span<const PyValue> args);

// The methods of an Expr receiver (has, subs, diff, evalf, expand).
MethodResult call_expr_method(const PyValue& receiver, std::string_view name,
                              std::span<const PyValue> args);

// The methods of a Poly receiver (degree, diff, monic, eval). A polynomial with irrational
// coefficients answers "degree" only and gives every other name the Unsupported error
// "method ." + name + " of a polynomial with irrational coefficients" itself; nothing is given
// only for an unknown name on a polynomial with rational coefficients.
MethodResult call_poly_method(const PyValue& receiver, std::string_view name,
                              std::span<const PyValue> args);

}  // namespace tn
