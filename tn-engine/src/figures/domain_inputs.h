// What the figures of other capability kinds share in reading inputs and answers: the view of
// an input by name, ASCII letters and their case, and one re-solve read back as a number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/solve.h"
#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "runtime/typed_input.h"

namespace tn::figures {

inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text with its ASCII letters in one case; other bytes stay.
std::string ascii_upper_text(std::string_view text);
std::string ascii_lower_text(std::string_view text);

// The first view of that symbol, or null.
const InputView* input_view_named(const std::vector<InputView>& inputs, std::string_view name);

// The user's value of an input coerced by the input's declaration; none for a relation's symbol
// (it has no declaration) and for a value the declaration refuses.
std::optional<TypedInput> coerced_input(const InputView& view, const InputValue& value);

// The followed number in the answer of one budgeted re-solve at these inputs; none when the
// budget refuses or the answer has no such number.
std::optional<double> resolved_row_number(FigureBudget& budget, const RequestInputs& inputs,
                                          const SeriesKey& key);

}  // namespace tn::figures
