// Complex roots of an answer in the plane, traced while one input varies.
#pragma once

#include <optional>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"
#include "figures/sweep_input.h"

namespace tn::figures {

// Not drawn yet: declines for every answer.
std::optional<FigureDraft> roots_figure(FigureBudget& budget, const FigureContext& context,
                                        const std::optional<SweepInput>& sweep);

}  // namespace tn::figures
