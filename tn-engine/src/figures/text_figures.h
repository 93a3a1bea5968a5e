// Figures of capabilities with text inputs: the letters of a text shifted through the alphabet,
// and the answer for growing prefixes of a text.
#pragma once

#include <optional>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// Not drawn yet: declines for every answer.
std::optional<FigureDraft> alphabet_shift_figure(const FigureContext& context);

// Not drawn yet: declines for every answer.
std::optional<FigureDraft> text_prefix_figure(const FigureContext& context, FigureBudget& budget);

}  // namespace tn::figures
