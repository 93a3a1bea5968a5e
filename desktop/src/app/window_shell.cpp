#include "app/window_shell.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

#include "app/app_state.h"
#include "app/capability_page.h"
#include "app/fonts.h"
#include "app/frame_input.h"
#include "app/frame_update.h"
#include "app/program_names.h"
#include "app/theme.h"
#include "app/window_icon.h"
#include "app/worker_thread.h"

namespace tn::desktop {
namespace {

// Frames drawn after the one an event caused, while the GUI's layout settles.
constexpr int SETTLE_FRAMES = 2;
// Between two frames of an animation, in seconds.
constexpr double ANIMATION_INTERVAL_S = 1.0 / 30.0;

// The last error the window library reported; it may report from worker threads too.
std::mutex error_mutex;
std::string last_error;

void on_error(int, const char* description) {
  const std::lock_guard<std::mutex> lock(error_mutex);
  last_error = description != nullptr ? description : "";
}

std::string take_error(const char* otherwise) {
  const std::lock_guard<std::mutex> lock(error_mutex);
  std::string error = last_error.empty() ? otherwise : std::move(last_error);
  last_error.clear();
  return error;
}

// Wakes the frame loop from any thread until the window closes.
class WindowWaker : public UiContext {
 public:
  void request_repaint() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (open_) glfwPostEmptyEvent();
  }
  void close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }

 private:
  std::mutex mutex_;
  bool open_ = true;
};

}  // namespace

struct WindowShell::State {
  GLFWwindow* window = nullptr;
  std::unique_ptr<ImFontAtlas> fonts = std::make_unique<ImFontAtlas>();  // outlives the GUI
  bool glfw_ready = false;
  bool gui_glfw = false;
  bool gui_opengl = false;
  float scale = 1.0f;  // pixels per point
  std::shared_ptr<WindowWaker> waker = std::make_shared<WindowWaker>();
  std::unique_ptr<App> app;
  InputQueue input;  // the window's input, handed to the GUI a frame at a time
  bool activity = false;
  int settle = 0;

  static State& of(GLFWwindow* window) {
    return *static_cast<State*>(glfwGetWindowUserPointer(window));
  }
};

namespace {

void queue(GLFWwindow* window, InputEvent event) {
  WindowShell::State& state = WindowShell::State::of(window);
  state.input.push(std::move(event));
  state.activity = true;
}

// The mouse at (x, y) in the window's pixels, in the GUI's points.
PointerEvent pointer_at(GLFWwindow* window, double x, double y) {
  const float scale = WindowShell::State::of(window).scale;
  return PointerEvent{static_cast<float>(x) / scale, static_cast<float>(y) / scale};
}

// Keys, characters, the mouse and the wheel go into the input queue in the order they happened;
// the frames hand them to the GUI from there.
void on_key(GLFWwindow* window, int key, int, int action, int mods) {
  queue(window, KeyEvent{key, action != GLFW_RELEASE, action == GLFW_REPEAT,
                         (mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0,
                         (mods & GLFW_MOD_ALT) != 0});
}
void on_char(GLFWwindow* window, unsigned int code_point) { queue(window, CharEvent{code_point}); }
void on_mouse_button(GLFWwindow* window, int button, int action, int) {
  queue(window, ButtonEvent{button, action == GLFW_PRESS});
}
void on_scroll(GLFWwindow* window, double x, double y) {
  queue(window, WheelEvent{static_cast<float>(x), static_cast<float>(y)});
}
void on_cursor_pos(GLFWwindow* window, double x, double y) { queue(window, pointer_at(window, x, y)); }
void on_cursor_enter(GLFWwindow* window, int entered) {
  if (entered == 0)
    queue(window, PointerEvent::away());
  else
    WindowShell::State::of(window).activity = true;
}

// The GUI's own callbacks call these after theirs, so that every event counts as activity.
void on_focus(GLFWwindow* window, int) { WindowShell::State::of(window).activity = true; }
void on_size(GLFWwindow* window, int, int) { WindowShell::State::of(window).activity = true; }

}  // namespace

WindowShell::WindowShell(std::unique_ptr<State> state) : state_(std::move(state)) {}

WindowShell::~WindowShell() {
  State& s = *state_;
  s.waker->close();
  s.app.reset();
  if (s.gui_opengl) ImGui_ImplOpenGL3_Shutdown();
  if (s.gui_glfw) ImGui_ImplGlfw_Shutdown();
  if (ImGui::GetCurrentContext() != nullptr) ImGui::DestroyContext();
  if (s.window != nullptr) glfwDestroyWindow(s.window);
  if (s.glfw_ready) glfwTerminate();
}

std::expected<std::unique_ptr<WindowShell>, std::string> WindowShell::open(LaunchOptions options) {
  glfwSetErrorCallback(on_error);
  auto state = std::make_unique<State>();
  if (!glfwInit()) return std::unexpected(take_error("the window system cannot be used"));
  state->glfw_ready = true;
  std::unique_ptr<WindowShell> shell(new WindowShell(std::move(state)));
  State& s = *shell->state_;

  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    float x = 1.0f;
    float y = 1.0f;
    glfwGetMonitorContentScale(monitor, &x, &y);
    if (std::isfinite(x)) s.scale = std::clamp(x, 1.0f, 4.0f);
  }
  // The font atlas is drawn while the window and its context are made.
  std::jthread font_builder([fonts = s.fonts.get(), scale = s.scale] {
    try {
      add_program_fonts(*fonts, scale);
      unsigned char* pixels = nullptr;
      int width = 0;
      int height = 0;
      fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    } catch (...) {
      report_stopped_work("drawing the fonts", std::current_exception());
    }
  });
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  const std::string id = program_name();
  glfwWindowHintString(GLFW_X11_CLASS_NAME, id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, id.c_str());
  s.window = glfwCreateWindow(WINDOW_WIDTH, WINDOW_HEIGHT, app_title().c_str(), nullptr, nullptr);
  if (s.window == nullptr) return std::unexpected(take_error("the window cannot be created"));
  glfwSetWindowUserPointer(s.window, &s);
  glfwSetWindowSizeLimits(s.window, static_cast<int>(std::lround(WINDOW_MIN_WIDTH * s.scale)),
                          static_cast<int>(std::lround(WINDOW_MIN_HEIGHT * s.scale)),
                          GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (std::optional<IconImage> icon = decode_png(window_icon_png())) {
    GLFWimage image{icon->width, icon->height, icon->pixels.data()};
    glfwSetWindowIcon(s.window, 1, &image);
  }
  glfwMakeContextCurrent(s.window);
  glfwSwapInterval(1);

  // Callbacks the GUI's own ones chain to; the input events come to the frame loop's queue
  // alone (set after the GUI's below).
  glfwSetCursorEnterCallback(s.window, on_cursor_enter);
  glfwSetWindowFocusCallback(s.window, on_focus);
  glfwSetCursorPosCallback(s.window, on_cursor_pos);
  glfwSetFramebufferSizeCallback(s.window, on_size);

  font_builder.join();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext(s.fonts.get());
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the program writes no files
  io.LogFilename = nullptr;
  io.ConfigInputTextCursorBlink = false;  // an idle window draws nothing
  s.gui_glfw = ImGui_ImplGlfw_InitForOpenGL(s.window, true);
  glfwSetKeyCallback(s.window, on_key);
  glfwSetCharCallback(s.window, on_char);
  glfwSetMouseButtonCallback(s.window, on_mouse_button);
  glfwSetScrollCallback(s.window, on_scroll);
  if (glfwGetWindowAttrib(s.window, GLFW_HOVERED) != 0) {
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(s.window, &x, &y);
    s.input.push(pointer_at(s.window, x, y));
  }
  s.gui_opengl = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!s.gui_glfw || !s.gui_opengl)
    return std::unexpected(take_error("the drawing context cannot be used"));

  install_fonts(s.scale);
  s.app = create_app(std::move(options), s.waker, system_prefers_dark());
  return shell;
}

void WindowShell::draw_frame() {
  State& s = *state_;
  FrameInput input = s.input.take_frame();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  if (s.scale != 1.0f) {
    // The GUI lays out in points; the framebuffer has `scale` pixels per point. (The mouse comes
    // in points from the input queue.)
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(io.DisplaySize.x / s.scale, io.DisplaySize.y / s.scale);
    io.DisplayFramebufferScale =
        ImVec2(io.DisplayFramebufferScale.x * s.scale, io.DisplayFramebufferScale.y * s.scale);
  }
  update(*s.app, s.waker, input);

  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(s.window, &width, &height);
  glViewport(0, 0, width, height);
  const ImVec4 background = palette_for(s.app->dark).background.vec4();
  glClearColor(background.x, background.y, background.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glfwSwapBuffers(s.window);
}

void WindowShell::run() {
  State& s = *state_;
  while (!glfwWindowShouldClose(s.window)) {
    if (s.input.empty() && s.settle == 0) {
      // Input, or a worker's repaint request; while a computation runs, also the next turn of
      // its spinner.
      if (wants_animation(*s.app))
        glfwWaitEventsTimeout(ANIMATION_INTERVAL_S);
      else
        glfwWaitEvents();
      s.settle = SETTLE_FRAMES;
    } else {
      glfwPollEvents();
      if (s.activity)
        s.settle = SETTLE_FRAMES;
      else if (s.settle > 0)
        --s.settle;
    }
    s.activity = false;
    draw_frame();
  }
}

}  // namespace tn::desktop
