// Figures of capabilities with text inputs: the letters of a text shifted through the alphabet,
// and the answer for growing prefixes of a text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// Bars of how far each letter of a text input moved along the alphabet to the letter at the
// same place of a text output with as many letters (at most 40 bars). Re-solves nothing.
std::optional<FigureDraft> alphabet_shift_figure(const FigureContext& context);

// The first followed output for the first 1, 2, 3, ... characters of a text input (a line), or
// for pairs of prefixes of two text inputs (a heat map), re-solved under the budget.
std::optional<FigureDraft> text_prefix_figure(const FigureContext& context, FigureBudget& budget);

// Up to `count` prefix lengths spread evenly from 1 to `length`.
std::vector<std::uint64_t> spread_indices(std::uint64_t length, std::uint64_t count);

// The label of each prefix length: the prefix, shown by its last letters when longer than 6.
std::vector<std::string> prefix_labels(const std::vector<std::uint64_t>& indices,
                                       std::string_view characters);

}  // namespace tn::figures
