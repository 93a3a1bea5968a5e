#include "figures/roots_figure.h"

namespace tn::figures {

std::optional<FigureDraft> roots_figure(FigureBudget&, const FigureContext&,
                                        const std::optional<SweepInput>&) {
  return std::nullopt;
}

}  // namespace tn::figures
