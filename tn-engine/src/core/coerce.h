// Reads one request input against its declaration: a quantity as a number (with its unit, in SI
// units), every other type brought into the shape it asks for ("text", "choice", "boolean",
// "integer", "vector", "matrix", "edges"), or refuses it with a message for the user.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/answer.h"
#include "core/input_value.h"
#include "core/model_pack.h"
#include "json/json.h"
#include "runtime/typed_input.h"

namespace tn {

// Why an input was refused. With a message, the value was of a readable kind but wrong in
// content; the message begins with the input's symbol and ": " and has no final full stop.
// Without one, the value's kind cannot be read as the declared type at all and the caller
// words the refusal itself.
struct CoerceRefusal {
  std::optional<std::string> message;
};

using CoerceResult = std::expected<TypedInput, CoerceRefusal>;

// One input of a non-quantity type.
CoerceResult coerce_input(const ProcedureInput& input, const InputValue& value);

// One request input of a procedure, read as solve takes it. The declaration is the procedure's
// input named `name`; a quantity (type "number" or none) is read as a plain number when its kind
// has no unit in the model, else with its unit into SI units; any other type is coerced (only
// "choice" when the procedure is computed from formulas). The refusal is the request's answer.
struct RequestInput {
  TypedInput typed;                   // for a quantity, Float of its SI value
  std::optional<double> in_si_units;  // present for a quantity
};
std::expected<RequestInput, Answer> read_request_input(const ModelPack& model,
                                                       const Procedure& procedure,
                                                       const std::string& name,
                                                       const InputValue& value);

// A quantity input read against its kind: the number and unit text as written, and the value
// in SI units (the unit's offset added unless the kind measures a difference).
struct QuantityReadout {
  double number = 0.0;
  std::string unit;
  double in_si_units = 0.0;
};

// Reads "3 km/h", "20 °C" or a bare number (in the kind's own unit). The refusal is the answer
// for the request: an unreadable number or unit, a unit of another dimension, or a value that
// is not finite in SI units.
std::expected<QuantityReadout, Answer> read_quantity_value(std::string_view name,
                                                           const InputValue& value,
                                                           const QuantityKind& kind);

// One finite number from one value; `name` heads the message of a refusal.
std::expected<double, std::string> read_number_input(const InputValue& value,
                                                     std::string_view name);

// The entries of a JSON array (as request inputs) or the member names of a JSON object;
// nothing for any other value, texts included.
std::optional<std::vector<InputValue>> json_list_items(const InputValue& value);

// "[1, 2; 3]" -> "1", "2", "3": one pair of enclosing brackets dropped, then cut at white
// space, "," and ";", empty pieces dropped.
std::vector<std::string> split_list_text(std::string_view text);

// Texts of values for messages: texts quoted as Python's repr quotes them ('abc'), numbers as
// Python writes them, JSON values in Python-like form (None, True, [1, 'x'], {'a': 1}).
std::string input_value_repr(const InputValue& value);
// As input_value_repr, but a text as it is, unquoted.
std::string input_value_plain_text(const InputValue& value);
std::string json_value_text(const json::Value& value);

// INVALID_INPUT for a quantity input whose number or unit cannot be read.
Answer unreadable_quantity_answer(std::string_view name, const InputValue& value,
                                  std::string_view kind_name, std::string_view example_unit);

// The refusal of an edge list piece that reads as neither "A-B 4" nor "A B 4".
std::string unreadable_edge_message(std::string_view symbol, std::string_view piece);

}  // namespace tn
