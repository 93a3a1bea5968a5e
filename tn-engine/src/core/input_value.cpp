#include "core/input_value.h"

#include "base/number_text.h"
#include "base/unicode_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace tn {

namespace {

// A literal with a point or an exponent is never an integer, so it is read once, as a double.
bool may_be_integer(const std::string& literal) {
  return std::none_of(literal.begin(), literal.end(),
                      [](char c) { return c == '.' || c == 'e' || c == 'E'; });
}

// The literal's double, or NaN when it does not read or is not finite.
double float_input(const json::Value& number) {
  // The usual literal reads in one call: from_chars rounds a signed literal as as_double does
  // (the negated value of the unsigned one). Whatever it does not read in full goes the long way.
  const std::string& text = number.text();
  double x = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, x);
  const bool read = ec == std::errc() && ptr == end && !text.empty() &&
                    (text[0] == '-' || is_ascii_digit(text[0]));
  if (!read) {
    const std::optional<double> long_way = number.as_double();
    x = long_way ? *long_way : std::numeric_limits<double>::quiet_NaN();
  }
  return std::isfinite(x) ? x : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

InputValue json_to_input_value(const json::Value& value) {
  if (value.is_number()) {
    if (may_be_integer(value.text()))
      if (const std::optional<std::int64_t> n = value.as_int64()) return InputValue::integer(*n);
    return InputValue::floating(float_input(value));
  }
  if (value.is_string()) return InputValue::text(value.text());
  return InputValue::json(value);
}

InputValue json_to_input_value(json::Value&& value) {
  if (value.is_string()) return InputValue::text(value.take_text());
  if (value.is_number()) return json_to_input_value(std::as_const(value));
  return InputValue::json(std::move(value));
}

double json_number_input(const json::Value& number) {
  // The usual literal in one pass. An integer literal reads as the Int does: "-0" is 0.0.
  if (const std::optional<ShortDecimal> d = read_short_decimal(number.text()))
    return d->integer && d->value == 0.0 ? 0.0 : d->value;
  if (may_be_integer(number.text()))
    if (const std::optional<std::int64_t> n = number.as_int64()) return static_cast<double>(*n);
  return float_input(number);
}

}  // namespace tn
