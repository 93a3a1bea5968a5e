// Which numbers of the user's inputs the figures vary: every number, list entry, matrix cell or
// number inside a text that can be varied, as many as the budget affords, each probed with a few
// trial solves to learn whether and how the answer depends on it, the most influential first.
#pragma once

#include <vector>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/sweep_input.h"

namespace tn::figures {

// The candidates, unprobed and in input order: numbers first, then list entries and numbers
// inside texts, else matrix cells; at most 10, none that names a node of an edges input.
std::vector<SweepInput> candidate_inputs(const FigureContext& context);

// The candidates that change the answer, probed under the budget and ordered by how much they
// change it (equal changes keep input order). With 9 or fewer affordable evaluations the first
// candidate alone is kept, unprobed.
std::vector<SweepInput> sweep_candidates(FigureBudget& budget, const FigureContext& context);

}  // namespace tn::figures
