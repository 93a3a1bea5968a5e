// The figures of an answer below it on the capability page: a section label, then the figures in
// one or two columns of cards, each with its title, its image scaled to fit and its caption.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <imgui.h>

#include "app/shown_figures.h"
#include "app/theme.h"

namespace tn::desktop {

// Two columns of figures from 900 points of width on, else one.
std::size_t figure_columns(float available);

// The size a figure image of w x h pixels is shown at: rendered at FIGURE_SCALE times its
// document's size and shown at 1.6 times the document's size, but never wider than the available
// width; the aspect kept.
ImVec2 figure_display_size(float available, std::uint32_t width, std::uint32_t height);

void figures_view(const std::vector<ShownFigure>& figures, const Palette& palette);

// One figure's card contents.
void figure_card(const ShownFigure& figure, Colour weak, Colour bad);

}  // namespace tn::desktop
