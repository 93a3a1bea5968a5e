// Figures of capabilities with genotype inputs: bars and cells of the answer for changed
// genotypes.
#pragma once

#include <vector>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// Not drawn yet: no figure for any answer.
std::vector<FigureDraft> genotype_figures(const FigureContext& context, FigureBudget& budget);

}  // namespace tn::figures
