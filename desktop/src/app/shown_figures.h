// The figures on a capability page, each with its image as a texture of the GUI.
#pragma once

#include <memory>
#include <vector>

#include "compute/figure_drawing.h"

namespace tn::desktop {

// A figure's image uploaded for drawing; released with the last ShownFigure that holds it.
class FigureTexture;

struct ShownFigure {
  std::shared_ptr<FigureTexture> texture;  // null when the figure has no image on the GPU
  RenderedFigure figure;
};

// The figures of an applied job message as the page shows them, in order. Uploading images as
// textures is not part of this build yet: every shown figure keeps its image without a texture.
std::vector<ShownFigure> figure_textures(std::vector<RenderedFigure> figures);

}  // namespace tn::desktop
