// The graph of a capability with an edges input or an edge list in its answer: nodes on a
// circle (or at coordinates a matrix input gives), edges with their weights, the nodes the
// answer names filled, the nodes other inputs name ringed, and one number per node under it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// The graph, or none when there are no edges, more than 60 edges, more than 32 nodes, or an
// answer edge list holds an item that is not a pair.
std::optional<FigureDraft> network_figure(const FigureContext& context);

// The pieces of a text cut at ",", ";" and blanks, each without outer white space, empty pieces
// dropped.
std::vector<std::string> split_names(std::string_view text);

}  // namespace tn::figures
