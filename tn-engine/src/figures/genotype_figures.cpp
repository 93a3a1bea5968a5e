#include "figures/genotype_figures.h"

namespace tn::figures {

std::vector<FigureDraft> genotype_figures(const FigureContext&, FigureBudget&) { return {}; }

}  // namespace tn::figures
