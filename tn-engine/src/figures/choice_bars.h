// The choice bars figure: the followed answer for every choice of one choice or boolean input,
// every other input as entered, the user's own choice highlighted.
#pragma once

#include <optional>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// The figure of the first input, in request order, whose choices give answers that differ;
// none when no input does.
std::optional<FigureDraft> choice_bars_figure(const FigureContext& context, FigureBudget& budget);

}  // namespace tn::figures
