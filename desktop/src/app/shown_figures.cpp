#include "app/shown_figures.h"

#include <utility>

namespace tn::desktop {

std::vector<ShownFigure> figure_textures(std::vector<RenderedFigure> figures) {
  std::vector<ShownFigure> shown;
  shown.reserve(figures.size());
  for (RenderedFigure& figure : figures) shown.push_back(ShownFigure{nullptr, std::move(figure)});
  return shown;
}

}  // namespace tn::desktop
