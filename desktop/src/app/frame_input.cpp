#include "app/frame_input.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace tn::desktop {
namespace {

bool is_press_of(const InputEvent& event, int key) {
  const auto* k = std::get_if<KeyEvent>(&event);
  return k != nullptr && k->down && k->key == key;
}

}  // namespace

std::size_t FrameInput::take_ctrl_presses(int key) {
  const auto taken = std::ranges::remove_if(events, [&](const InputEvent& event) {
    return is_press_of(event, key) && std::get<KeyEvent>(event).ctrl;
  });
  const auto count = static_cast<std::size_t>(std::ranges::distance(taken));
  events.erase(taken.begin(), taken.end());
  return count;
}

std::size_t FrameInput::count_presses(int key) const {
  return static_cast<std::size_t>(
      std::ranges::count_if(events, [&](const InputEvent& event) { return is_press_of(event, key); }));
}

std::size_t FrameInput::take_ctrl_enter_presses() {
  return take_ctrl_presses(GLFW_KEY_ENTER) + take_ctrl_presses(GLFW_KEY_KP_ENTER);
}

std::size_t FrameInput::count_enter_presses() const {
  return count_presses(GLFW_KEY_ENTER) + count_presses(GLFW_KEY_KP_ENTER);
}

FrameInput take_frame_input(std::deque<InputEvent>& pending) {
  FrameInput input;
  std::set<int> pressed;  // keys newly pressed in this frame
  while (!pending.empty()) {
    const InputEvent& event = pending.front();
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      const bool seen = pressed.contains(key->key);
      if (seen && (!key->down || !key->repeat)) break;  // released or pressed again: next frame
      if (key->down && !key->repeat) pressed.insert(key->key);
    }
    input.events.push_back(event);
    pending.pop_front();
  }
  return input;
}

void feed_input(ImGuiIO& io, const FrameInput& input) {
  constexpr int KEY_COUNT = static_cast<int>(sizeof io.KeysDown / sizeof io.KeysDown[0]);
  for (const InputEvent& event : input.events) {
    if (const auto* c = std::get_if<CharEvent>(&event)) {
      io.AddInputCharacter(c->code_point);
      continue;
    }
    const KeyEvent& key = std::get<KeyEvent>(event);
    if (key.key >= 0 && key.key < KEY_COUNT) io.KeysDown[key.key] = key.down;
  }
  // Modifiers from the keys held, as events report them unreliably across systems.
  const auto held = [&](int left, int right) { return io.KeysDown[left] || io.KeysDown[right]; };
  io.KeyCtrl = held(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
  io.KeyShift = held(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
  io.KeyAlt = held(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
  io.KeySuper = held(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER);
}

}  // namespace tn::desktop
