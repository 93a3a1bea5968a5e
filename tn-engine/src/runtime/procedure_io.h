// The boundary between the engine's records and runtime values: coerced inputs become values
// before a procedure runs, and the values it returns become JSON afterwards.
#pragma once

#include "core/typed_input.h"
#include "json/json.h"
#include "runtime/value.h"

namespace tn {

// A new runtime value for a coerced input: float, int, str, bool, a list of floats, a list of
// lists of floats, or a list of (u, v) / (u, v, weight) tuples; never fails.
PyValue input_to_value(const TypedInput& input);

// The JSON of a procedure's output value: null for None, functions, patterns, matches, NaN, the
// infinities and integers beyond 4300 digits; numbers in the JSON float form; {"re", "im"} for a
// complex; arrays for lists, tuples and sets; objects named by str(key) for dicts (a repeated
// name keeps the first place and the last value). A container that holds itself, or nesting
// beyond the depth limit, is the Other error "Circular reference detected" or "maximum recursion
// depth exceeded while encoding a JSON object".
Result<json::Value> value_to_json(const PyValue& v);

}  // namespace tn
