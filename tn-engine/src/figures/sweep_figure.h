// The sweep figure: how the followed answer values change while one number of the user's inputs
// runs over a range, every other input as entered, with the user's point marked and the
// background shaded by a categorical answer where that says more.
#pragma once

#include <cstdint>
#include <optional>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"
#include "figures/sweep_input.h"

namespace tn::figures {

// The figure of `input` swept over about `count` points under the budget; none when it has
// nothing worth showing.
std::optional<FigureDraft> sweep_figure(FigureBudget& budget, const FigureContext& context,
                                        const SweepInput& input, std::uint64_t count);

}  // namespace tn::figures
