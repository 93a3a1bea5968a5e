// One frame of the window: take in what finished jobs have sent, act on the two global
// shortcuts, then draw the top panel, the side panel, the central page and the About window.
#pragma once

#include "app/app_state.h"
#include "app/frame_input.h"
#include "app/ui_context.h"

namespace tn::desktop {

inline constexpr float SIDE_PANEL_WIDTH = 330.0f;
inline constexpr float SIDE_PANEL_MIN_WIDTH = 250.0f;
inline constexpr float SIDE_PANEL_MAX_WIDTH = 560.0f;
inline constexpr float ABOUT_WIDTH = 420.0f;

// The central column: centred, 7 points from each side, at most 1180 points wide.
struct PageColumn {
  float width = 0.0f;
  float margin = 0.0f;
};
PageColumn page_column_layout(float available);

// Applies every waiting job message of the current generation to the open capability page and
// drops the others. A page left with figures of the other theme gets them rendered again.
void take_job_messages(App& app, const UiContextHandle& context);

// The whole frame, from the GUI's new frame to its draw data: the caller has prepared the
// frame's display size and mouse, and renders the draw data afterwards. The shortcuts Ctrl+K
// and Ctrl+Enter are taken out of `input` before the GUI sees it.
void update(App& app, const UiContextHandle& context, FrameInput& input);

}  // namespace tn::desktop
