// The boundary between the engine's records and runtime values: coerced inputs become values
// before a procedure runs, and the values it returns become JSON afterwards.
#pragma once

#include "json/json.h"
#include "runtime/typed_input.h"
#include "runtime/value.h"

namespace tn {

// A new runtime value for a coerced input (edges as (u, v) or (u, v, weight) tuples); never fails.
PyValue input_to_value(const TypedInput& input);

// The JSON of an output value (null where JSON has none); a container inside itself, or nested
// beyond the depth limit, is an Other error ("Circular reference detected").
Result<json::Value> value_to_json(const PyValue& v);

}  // namespace tn
