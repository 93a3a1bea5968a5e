#include "figures/network_figure.h"

namespace tn::figures {

std::optional<FigureDraft> network_figure(const FigureContext&) { return std::nullopt; }

}  // namespace tn::figures
