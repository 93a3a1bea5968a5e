// Python's Fraction(): exact fractions made from numbers, from two integers or from number text.
#pragma once

#include <string_view>

#include "runtime/value.h"

namespace tn {

// The exact value of a fraction text ("3/4", "-1.25e-3", " .5 "); Value "Invalid literal for
// Fraction: " + repr for any other text, ZeroDivision for "n/0", Unsupported "a decimal exponent
// beyond 100000".
Result<Rational> fraction_from_text(std::string_view text);

// Fraction(x) of a float (exactly), a str, or a bool, int, big int or Fraction.
PyResult builtin_fraction(const PyValue& x);
// Fraction(a, b) of two bools, ints, big ints or Fractions, reduced.
PyResult builtin_fraction(const PyValue& a, const PyValue& b);

}  // namespace tn
