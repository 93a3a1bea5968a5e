// The members of a solved answer inside the question reader's result that are not plain texts
// or numbers: optional texts, SI pairs, value rows and assumptions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/answer.h"
#include "json/json.h"

namespace tn {

// A JSON array of the texts, in order.
json::Value json_text_array(std::span<const std::string> texts);

// Each sets its member, replacing an existing one in place.
// The text, or null when there is none ("unit", "solved_for", "target").
void put_optional_text(json::Object& object, std::string_view name,
                       const std::optional<std::string>& text);
// "si": [[name, number], ...], a number that is not finite written as null.
void put_si_pairs(json::Object& object, const SiValues& pairs);
// "values": [[name, value, unit], ...].
void put_value_rows(json::Object& object, std::span<const AnswerRow> rows);
// "assumptions": [text, ...].
void put_assumptions(json::Object& object, std::span<const std::string> assumptions);

}  // namespace tn
