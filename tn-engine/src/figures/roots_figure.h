// Complex roots of an answer in the plane (real part across, imaginary part up), traced while
// one input varies, with the unit circle when the answer speaks of a radius.
#pragma once

#include <cstdint>
#include <optional>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"
#include "figures/sweep_input.h"

namespace tn::figures {

// The first four rows holding an object with "re" and "im" are the roots; with a sweep input
// each root is followed by its name through re-solves over the sweep's values. None without a
// root row.
std::optional<FigureDraft> roots_figure(FigureBudget& budget, const FigureContext& context,
                                        const std::optional<SweepInput>& sweep);

// How many sweep values the traces ask for when `affordable` evaluations are left: 2 to 31.
std::uint64_t root_trace_points(std::uint64_t affordable);

}  // namespace tn::figures
