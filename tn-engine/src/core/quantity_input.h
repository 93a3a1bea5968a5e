// Splits a quantity input ("3 km/h", "20 °C", "50 %", a bare number) into its number and unit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/input_value.h"

namespace tn {

struct QuantityReading {
  double number = 0;  // may be an infinity ("1e999 m") or, from a Float input, NaN
  std::string unit;   // not yet read; parse_unit_expression does that
};

// An Int or a Float is the number in `default_unit`; a Text must begin with a decimal number
// (after white space), and what follows it, trimmed, is the unit (`default_unit` when empty).
// A JSON value, or a text that does not begin with a number, gives nothing.
std::optional<QuantityReading> read_quantity_input(const InputValue& value,
                                                   std::string_view default_unit);

}  // namespace tn
