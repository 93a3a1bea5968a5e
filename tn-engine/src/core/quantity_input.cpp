/*
 * Turns one request input into a number and a unit text. An Int or Float takes the default unit,
 * and a JSON value gives nothing. A text is split at the end of its leading decimal literal, and
 * the trimmed rest becomes the unit. A text takes one sign but no infinity words or digit
 * separators, so " -20 °C" gives -20 and "°C", while "inf m" gives nothing.
 */
#include "core/quantity_input.h"

#include "base/number_text.h"
#include "base/unicode_text.h"

namespace tn {

std::optional<QuantityReading> read_quantity_input(const InputValue& value,
                                                   std::string_view default_unit) {
  switch (value.kind()) {
    case InputValue::Kind::Int:
      return QuantityReading{static_cast<double>(value.as_int()), std::string(default_unit)};
    case InputValue::Kind::Float:
      return QuantityReading{value.as_float(), std::string(default_unit)};
    case InputValue::Kind::Json:
      return std::nullopt;
    case InputValue::Kind::Text:
      break;
  }
  std::string_view text = trim_leading_white_space(value.as_text());
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t length = scan_decimal_literal(text);
  if (length == 0) return std::nullopt;
  const double number = decimal_literal_value(text.substr(0, length), negative);
  const std::string_view unit = trim_white_space(text.substr(length));
  return QuantityReading{number, std::string(unit.empty() ? default_unit : unit)};
}

}  // namespace tn
