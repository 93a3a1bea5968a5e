// Where the desktop goes with a question in words: the capability the reader read it as, with the
// values it read, or a message with the closest capabilities to try.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "search/route_result.h"

namespace tn::desktop {

// Reads the question on the calling thread. Never fails: every refusal is a RouteFailure.
RouteOutcome route_question(std::string_view question);

// The route of a question (trimmed) from the reader's result for it.
RouteOutcome route_reader_result(std::string_view question, const json::Value& result);

// The step of an iteration over the string items of a JSON value: the next string item at or
// after `position` (which it moves past it), or none; a value that is not an array has none.
std::optional<std::string> next_string_item(const json::Value& value, std::size_t& position);

// The value and unit boxes of a value read from the question.
ReadInput read_input(std::string name, const json::Value& value);

}  // namespace tn::desktop
