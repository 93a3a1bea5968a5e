#include "core/input_value.h"

#include <cmath>
#include <limits>

namespace tn {

InputValue json_to_input_value(const json::Value& value) {
  if (value.is_number()) {
    if (const std::optional<std::int64_t> n = value.as_int64()) return InputValue::integer(*n);
    const std::optional<double> x = value.as_double();
    return InputValue::floating(x && std::isfinite(*x) ? *x
                                                       : std::numeric_limits<double>::quiet_NaN());
  }
  if (value.is_string()) return InputValue::text(value.text());
  return InputValue::json(value);
}

}  // namespace tn
