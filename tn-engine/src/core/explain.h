// Explanations in words filled from an answer: "The probability of at least {val:k} successes
// in {val:n} trials is {out:probability}."
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace tn {

// Fills the placeholders {in:name}, {out:name}, {val:name} (outputs first, then inputs) and
// {unit:name} from data {"inputs": {symbol: {"value": ..., "unit": ...}}, "outputs": {...}}.
// A placeholder that cannot be filled makes the whole template give nothing, so the caller
// can try its next one; text that is not a placeholder is copied as it stands.
std::optional<std::string> fill_explanation(std::string_view template_text,
                                            const json::Value& data);

// One value in words: yes/no, integers as written, other numbers to 6 significant digits,
// texts unquoted, lists and objects in brackets, {"re", "im"} as "1.5 - 2i"; nothing for null
// or anything that contains it.
std::optional<std::string> explanation_value_text(const json::Value& value);

}  // namespace tn
