// The main window: a GLFW window with an OpenGL 3.3 context, the GUI drawn into it, and an
// event-driven frame loop that worker threads wake.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "app/command_line.h"

namespace tn::desktop {

inline constexpr int WINDOW_WIDTH = 1320;
inline constexpr int WINDOW_HEIGHT = 860;
inline constexpr int WINDOW_MIN_WIDTH = 760;
inline constexpr int WINDOW_MIN_HEIGHT = 520;

class WindowShell {
 public:
  // Opens the window and makes the App in it; the error says why the window or its drawing
  // context could not be made.
  static std::expected<std::unique_ptr<WindowShell>, std::string> open(LaunchOptions options);

  ~WindowShell();
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;

  // Draws one frame with the next share of the input that has arrived (see InputQueue).
  void draw_frame();

  // Runs frames until the window is closed: a frame after every event and after every repaint
  // request of a worker thread, and a few more while the GUI settles; none while idle.
  void run();

  struct State;

 private:
  explicit WindowShell(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tn::desktop
