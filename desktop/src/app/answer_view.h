// The answer of a computation: a heading that names the outcome, then for a solved request one
// row per value (its digits on hover, a copy button), the equation line, the assumptions and the
// time taken; for any other outcome the engine's message. And the card that explains the answer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/theme.h"
#include "compute/compute_request.h"

namespace tn::desktop {

// Values longer than this many characters are cut on the screen (never when copied).
inline constexpr std::size_t SHOWN_VALUE_CHARS = 1500;

// The heading of a result's outcome ("Answer", "Not computed", ...).
const char* outcome_heading(const std::string& outcome);

// The time a computation took: "0.50 ms", "12.3 ms", "151 ms".
std::string elapsed_text(double ms);

// The value as a row shows it: its first 1500 characters followed by " …" when it is longer,
// cut between characters, never inside one.
std::string shown_value_text(std::string_view value);

// The hover text of a value: every digit of a number; the shown text of a list or a record, whose
// values a line can end between (its exact text, thousands of characters of float digits without
// a blank, is what the copy button is for).
const std::string& value_hover_text(const ResultRow& row);

// What the copy button puts on the clipboard: every digit, then the unit after a blank.
std::string copied_text(const ResultRow& row);

// The answer card's contents.
void answer_view(const ComputeResult& result, const Palette& palette);

// One value: symbol, value and unit wrapped as one text with the copy button at the row's right
// end, the value's meaning below.
void value_row(const ResultRow& row, Colour text, Colour weak, Colour accent);

// Puts every digit of the value on the clipboard when clicked.
void copy_button(const ResultRow& row);

// The explanation card's contents.
void explanation_card(const std::string& explanation);

}  // namespace tn::desktop
