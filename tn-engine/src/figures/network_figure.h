// The graph of a capability with an edges input or an edge list in its answer.
#pragma once

#include <optional>

#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// Not drawn yet: declines for every answer.
std::optional<FigureDraft> network_figure(const FigureContext& context);

}  // namespace tn::figures
