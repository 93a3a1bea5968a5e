// The figures of a computed answer ready for the screen: the figure request (the solve request
// text of the answer) goes to the figure maker, and each figure's SVG is rendered in the theme.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compute/figure_render.h"
#include "figures/svg_document.h"
#include "model.h"

namespace tn::desktop {

struct RenderedFigure {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;  // as the figure maker wrote it, never re-themed
  std::shared_ptr<const FigureImage> image;  // none when the SVG could not be rendered
};

// Runs on the thread that has just computed the request, so that the figure maker reuses the
// answer it left in the thread's memo. A request that is not JSON gives no figures.
std::vector<RenderedFigure> draw_figures(stats::ModelAccessor model, std::string_view request,
                                         bool dark, float scale);

// The figure list text: an array of {"slug", "title", "svg", "caption"} objects, compact.
std::string write_figure_list(const std::vector<figures::Figure>& figures);

// The figures of a figure list text, rendered; the empty list when the text is not such an array.
std::vector<RenderedFigure> render_figure_list(std::string_view text, bool dark, float scale);

}  // namespace tn::desktop
