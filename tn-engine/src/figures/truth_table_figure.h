// The truth table and Karnaugh map of an answer over truth assignments or a boolean formula.
#pragma once

#include <optional>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// Not drawn yet: declines for every answer.
std::optional<FigureDraft> truth_table_figure(FigureBudget& budget, const FigureContext& context);

}  // namespace tn::figures
