// What every panel of one frame is drawn with.
#pragma once

#include "app/frame_input.h"
#include "app/theme.h"
#include "app/ui_context.h"

namespace tn::desktop {

struct Frame {
  const Palette& palette;    // the theme's colours, chosen at the start of the frame
  const FrameInput& input;   // the frame's input, without the shortcuts the update took out
  const UiContextHandle& context;
};

}  // namespace tn::desktop
