// A GUI context without a window, with the program's fonts, for tests that run frames; and
// stand-ins for the threads and the window that the App's actions use.
#pragma once

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/fonts.h"
#include "app/frame_input.h"
#include "app/frame_update.h"

namespace tn::desktop::testing {

class CountingContext : public UiContext {
 public:
  void request_repaint() override { ++repaints; }
  std::atomic<int> repaints{0};
};

// Thread bodies the App starts, kept to be run when and in the order a test chooses.
struct HeldThreads {
  std::vector<std::function<void()>> bodies;
  bool refuse = false;  // act as if no thread can be started

  WorkerStarter starter() {
    return [this](std::function<void()> body) {
      if (refuse) return false;
      bodies.push_back(std::move(body));
      return true;
    };
  }
  void run(std::size_t i) {
    auto body = std::move(bodies.at(i));
    bodies.at(i) = nullptr;
    if (body) body();
  }
  void run_all() {
    for (std::size_t i = 0; i < bodies.size(); ++i) run(i);
  }
};

// Figure textures without a GPU: stand-in ids, each counted while it lives.
struct FakeTextures {
  std::shared_ptr<int> live = std::make_shared<int>(0);
  std::vector<std::string> names;  // of every texture made, in order

  TextureUploader uploader() {
    return [this](std::string name, const FigureImage& image) {
      names.push_back(name);
      ++*live;
      const auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(names.size()));
      return std::make_shared<FigureTexture>(
          std::move(name), id, image.width, image.height,
          [counter = std::weak_ptr<int>(live)](ImTextureID) {
            if (auto c = counter.lock()) --*c;
          });
    };
  }
};

// One font atlas for the whole test program: drawing it takes a moment.
inline ImFontAtlas& test_fonts() {
  static ImFontAtlas* atlas = [] {
    auto* fonts = new ImFontAtlas();
    add_program_fonts(*fonts, 1.0f);
    fonts->Build();
    return fonts;
  }();
  return *atlas;
}

// A fresh GUI context per test, as the window sets it up, sharing the built font atlas.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext(&test_fonts());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1320.0f, 860.0f);
    io.DeltaTime = 1.0f / 60.0f;
    // The window library's key codes, as its back end maps them.
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
  }
  void TearDown() override { ImGui::DestroyContext(context_); }

  std::unique_ptr<App> make_app(LaunchOptions options = {}, bool system_dark = true) {
    AppServices services;
    services.start_thread = threads.starter();
    if (router) services.route = router;
    if (figure_steps) services.figure_steps = figure_steps;
    services.upload_texture = textures.uploader();
    return create_app(std::move(options), ui, system_dark, std::move(services));
  }

  // One frame with the given input events.
  void frame(App& app, std::vector<InputEvent> events = {}) {
    FrameInput input{std::move(events), {}};
    ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    update(app, ui, input);
  }

  static KeyEvent press(int key, bool ctrl = false) { return KeyEvent{key, true, false, ctrl}; }
  static KeyEvent release(int key, bool ctrl = false) { return KeyEvent{key, false, false, ctrl}; }

  // One frame that draws `body` alone in a window `width` points wide at the top-left corner,
  // with the mouse at `mouse` (none: away) and its left button as given. Returns the text the
  // body showed, as the GUI logs it (collapsed tree nodes stay closed).
  std::string draw_alone(float width, const std::function<void()>& body,
                         std::optional<ImVec2> mouse = std::nullopt, bool mouse_down = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse.value_or(ImVec2(-FLT_MAX, -FLT_MAX));
    io.MouseDown[0] = mouse_down;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(width, io.DisplaySize.y));
    ImGui::Begin("##alone", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::LogToBuffer(0);
    body();
    std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
    text.erase(0, text.find_first_not_of('\n'));
    ImGui::End();
    ImGui::Render();
    return text;
  }

  // Clicks the middle of `rect` (from a frame that drew `body`) over three frames: move, press,
  // release.
  void click_alone(float width, const ImRect& rect, const std::function<void()>& body) {
    const ImVec2 middle = rect.GetCenter();
    draw_alone(width, body, middle, false);
    draw_alone(width, body, middle, true);
    draw_alone(width, body, middle, false);
  }

  // Whether a text field holds the keyboard focus after the last frame.
  static bool text_field_active() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
  }

  ImGuiContext* context_ = nullptr;
  std::shared_ptr<CountingContext> counting = std::make_shared<CountingContext>();
  UiContextHandle ui = counting;
  HeldThreads threads;
  QuestionRouter router;
  const FigureSteps* figure_steps = nullptr;
  FakeTextures textures;
};

}  // namespace tn::desktop::testing
