// One request input before coercion, exactly as a form, a question or a figure sweep gave it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "json/json.h"

namespace tn {

class InputValue {
 public:
  // In this order: a JSON value (null, booleans, arrays, objects; callers may also place a
  // JSON string here), a text, an integer whose number text fits 64 bits, any other number.
  enum class Kind : std::uint8_t { Json, Text, Int, Float };

  static InputValue json(json::Value v) { return InputValue(std::move(v)); }
  static InputValue text(std::string s) { return InputValue(std::move(s)); }
  static InputValue integer(std::int64_t n) { return InputValue(n); }
  static InputValue floating(double x) { return InputValue(x); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool is_json() const { return kind() == Kind::Json; }
  bool is_text() const { return kind() == Kind::Text; }
  bool is_int() const { return kind() == Kind::Int; }
  bool is_float() const { return kind() == Kind::Float; }

  // Each accessor requires the matching kind.
  const json::Value& as_json() const { return std::get<json::Value>(value_); }
  const std::string& as_text() const { return std::get<std::string>(value_); }
  std::int64_t as_int() const { return std::get<std::int64_t>(value_); }
  double as_float() const { return std::get<double>(value_); }

  bool operator==(const InputValue&) const = default;

 private:
  using Variant = std::variant<json::Value, std::string, std::int64_t, double>;
  template <typename T>
  explicit InputValue(T v) : value_(std::in_place_type<T>, std::move(v)) {}

  Variant value_;
};

// A request input from its JSON: a number as Int when its text is a 64-bit integer, else as
// Float (NaN when it does not read or is not finite); a string as Text; anything else as Json.
InputValue json_to_input_value(const json::Value& value);
// The same, taking over the text of a string or an array or object (a data list can be megabytes
// long).
InputValue json_to_input_value(json::Value&& value);

// The number that json_to_input_value makes of a JSON number, as a double: the Int converted, or
// the Float (NaN included).
double json_number_input(const json::Value& number);

}  // namespace tn
