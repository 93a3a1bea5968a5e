#include "figures/truth_table_figure.h"

namespace tn::figures {

std::optional<FigureDraft> truth_table_figure(FigureBudget&, const FigureContext&) {
  return std::nullopt;
}

}  // namespace tn::figures
