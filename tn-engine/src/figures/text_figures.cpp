#include "figures/text_figures.h"

namespace tn::figures {

std::optional<FigureDraft> alphabet_shift_figure(const FigureContext&) { return std::nullopt; }

std::optional<FigureDraft> text_prefix_figure(const FigureContext&, FigureBudget&) {
  return std::nullopt;
}

}  // namespace tn::figures
