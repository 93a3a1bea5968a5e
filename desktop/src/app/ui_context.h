// What code off the UI thread holds of the window: a way to ask for a frame soon.
#pragma once

#include <memory>

namespace tn::desktop {

class UiContext {
 public:
  virtual ~UiContext() = default;
  // Makes the UI thread draw a frame soon. Callable from any thread, also after the window has
  // closed (then it does nothing).
  virtual void request_repaint() = 0;
};

// Shared between the App and every job thread.
using UiContextHandle = std::shared_ptr<UiContext>;

}  // namespace tn::desktop
