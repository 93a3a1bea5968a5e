// The user's inputs with one value changed, written as text the way a form sends it, for the
// re-solves of figures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/solve.h"
#include "figures/sweep_input.h"

namespace tn::figures {

// The text that puts v in place of the candidate's number: inside its text, as one entry of its
// list or matrix, as a whole number, or as a number with the candidate's unit. Nothing when the
// candidate's entry or text position lies outside its list or text.
std::optional<std::string> swept_value_text(const SweepInput& candidate, double v);

// The inputs in their order, the candidate's input given the text of v; unchanged when no
// input has the candidate's name or the value cannot be placed.
RequestInputs inputs_with_number(const RequestInputs& inputs, const SweepInput& candidate, double v);

// The inputs in their order, the named input given the text; nothing is added.
RequestInputs inputs_with_text(const RequestInputs& inputs, std::string_view name,
                               const std::string& text);

}  // namespace tn::figures
