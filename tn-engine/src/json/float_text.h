// Decimal text of doubles from their shortest round-trip digits.
#pragma once

#include <string>

namespace tn {

// The shortest digit string d1 d2 ... dn (no leading or trailing zeros) that reads back as |x|,
// and the decimal exponent e with |x| = d1.d2...dn x 10^e. x must be finite and non-zero.
struct ShortestDigits {
  std::string digits;
  int exponent = 0;
};
ShortestDigits shortest_digits(double x);

// Python's repr of a float: "0.1", "1e+16", "1.5e-07", "-0.0", "inf", "nan".
std::string float_repr(double x);

// The JSON text of a finite double: fixed form for decimal exponents -5 to 15, otherwise an
// unpadded exponent ("1e-6", "1e+16"); negative zero is written "0.0".
std::string json_float_text(double x);

}  // namespace tn
