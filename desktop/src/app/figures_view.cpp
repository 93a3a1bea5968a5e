/*
 * Lays out an answer's figures as a grid of cards in one or two columns, chosen by the width. Each
 * card sizes its texture through figure_display_size and centres it, or prints a failure line when
 * no texture was made.
 */
#include "app/figures_view.h"

#include <algorithm>

#include "app/fonts.h"
#include "app/job_bodies.h"
#include "app/widgets.h"

namespace tn::desktop {

std::size_t figure_columns(float available) { return available >= 900.0f ? 2 : 1; }

ImVec2 figure_display_size(float available, std::uint32_t width, std::uint32_t height) {
  // A zero side gives a zero size and avoids dividing by zero below.
  if (width == 0 || height == 0) return ImVec2(0.0f, 0.0f);
  // For example, if width / FIGURE_SCALE * 1.6 is 800 and 500 points are available, a 2:1 image is
  // shown at 500 x 250.
  const float shown = std::min(available, static_cast<float>(width) / FIGURE_SCALE * 1.6f);
  return ImVec2(shown, shown * static_cast<float>(height) / static_cast<float>(width));
}

void figure_card(const ShownFigure& shown, Colour weak, Colour bad) {
  label(shown.figure.title, default_text_colour(), FontFamily::Bold, 15.0f);
  if (!shown.texture) {
    label("This figure could not be drawn.", bad.u32());
  } else {
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 size =
        figure_display_size(available, shown.texture->width(), shown.texture->height());
    // Moves the cursor right by half the spare width to centre the image.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((available - size.x) * 0.5f, 0.0f));
    ImGui::Image(shown.texture->id(), size);
  }
  if (!shown.figure.caption.empty()) label(shown.figure.caption, weak.u32());
}

void figures_view(const std::vector<ShownFigure>& figures, const Palette& palette) {
  section_label(palette.weak, "Figures for these inputs");
  const float width = ImGui::GetContentRegionAvail().x;
  boxed_grid(width, figures.size(), figure_columns(width), CARD_GAP, 8.0f, card_style(palette),
             [&](std::size_t i, float) { figure_card(figures[i], palette.weak, palette.bad); });
}

}  // namespace tn::desktop
