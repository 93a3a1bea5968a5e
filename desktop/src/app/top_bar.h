// The top bar: the title, which leads home; the ask box with its Ask button; and, at the right
// edge, the About button and the theme switch.
#pragma once

#include "app/app_state.h"
#include "app/frame.h"

namespace tn::desktop {

inline constexpr const char* ASK_HINT =
    "Ask in words, e.g. A 3 kg object moves at 4 m/s. What is its kinetic energy?";

// The height of the row, in points.
float top_bar_height();

void top_bar_row(Colour accent, App& app, const Frame& frame);

// The About button and the theme switch, right to left from the row's right edge.
void top_bar_controls(App& app, const Frame& frame);

// The theme switch's label: the theme a click switches to.
const char* theme_switch_label(bool dark);

}  // namespace tn::desktop
