// Brings one request input into the shape its declaration asks for ("text", "choice",
// "boolean", "integer", "vector", "matrix", "edges"), or refuses it with a message for the user.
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
