// The number grid: a short categorical answer (yes or no, or a short text) over two numeric
// inputs varied together, one coloured cell per combination that has an answer.
#pragma once

#include <optional>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"
#include "figures/sweep_input.h"

namespace tn::figures {

// `a` varies across and labels the cells by its label row; `b` varies upwards. None when the
// budget affords too small a grid or the labels do not make a map of 2 to 4 colours.
std::optional<FigureDraft> number_grid_figure(FigureBudget& budget, const FigureContext& context,
                                              const SweepInput& a, const SweepInput& b);

}  // namespace tn::figures
