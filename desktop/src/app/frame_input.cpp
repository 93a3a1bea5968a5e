#include "app/frame_input.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace tn::desktop {
namespace {

constexpr float AWAY = std::numeric_limits<float>::lowest();  // the GUI's "no mouse position"

bool is_press_of(const InputEvent& event, int key) {
  const auto* k = std::get_if<KeyEvent>(&event);
  return k != nullptr && k->down && k->key == key;
}

bool is_modifier(int key) {
  switch (key) {
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER:
      return true;
    default:
      return false;
  }
}

// Ctrl and Alt decide whether a text field takes the characters typed in a frame: it drops
// them while Ctrl is held without Alt.
bool decides_typing(int key) {
  return key == GLFW_KEY_LEFT_CONTROL || key == GLFW_KEY_RIGHT_CONTROL ||
         key == GLFW_KEY_LEFT_ALT || key == GLFW_KEY_RIGHT_ALT;
}

// The keys that type a character: the printable keys of the main keyboard and the keypad, and
// the keys the window library cannot name (those of other layouts, and the ones a tool sending
// text borrows).
bool types_character(int key) {
  return key == GLFW_KEY_UNKNOWN || (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_WORLD_2) ||
         (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_EQUAL && key != GLFW_KEY_KP_ENTER);
}

// Whether the GUI is told of this press as a key going down: every key but one that types a
// character with neither Ctrl nor Alt held, which reaches it as its character alone.
bool gui_sees_press(const KeyEvent& key) {
  return !types_character(key.key) || key.ctrl || key.alt;
}

// What the frame being filled holds, as far as deciding whether the next event joins it.
struct FrameSoFar {
  bool typed = false;      // characters, or the plain presses of the keys that typed them
  bool key_acted = false;  // a key that acts went down or repeated
  bool wheel = false;      // the wheel turned
  bool closed = false;     // a mouse button went down or up: the frame takes nothing more
  std::set<int> changed;   // keys other than the modifiers that went down or up
};

// A modifier is read together with the frame's key that acts, its mouse button and (Ctrl and
// Alt) its typed characters; before all of these it may change freely, even go down and up.
bool modifier_may_change(int key, const FrameSoFar& frame) {
  return !frame.key_acted && !(frame.typed && decides_typing(key));
}

bool joins(const KeyEvent& key, FrameSoFar& frame, std::set<int>& held, MouseState&) {
  const bool was_held = held.contains(key.key);
  if (!key.down) {
    if (!was_held) return true;  // the GUI never saw it go down
    if (is_modifier(key.key)) {
      if (!modifier_may_change(key.key, frame)) return false;
    } else {
      if (frame.changed.contains(key.key)) return false;
      frame.changed.insert(key.key);
    }
    held.erase(key.key);
    return true;
  }
  if (is_modifier(key.key)) {
    if (key.repeat || was_held) return true;  // nothing changes
    if (!modifier_may_change(key.key, frame)) return false;
    held.insert(key.key);
    return true;
  }
  if (!gui_sees_press(key)) {  // typing
    if (frame.key_acted) return false;
    frame.typed = true;
    return true;
  }
  if (frame.key_acted) return false;
  if (!key.repeat && !was_held) {
    if (frame.changed.contains(key.key)) return false;
    frame.changed.insert(key.key);
    held.insert(key.key);
  }
  frame.key_acted = true;
  return true;
}

bool joins(const CharEvent&, FrameSoFar& frame, std::set<int>&, MouseState&) {
  if (frame.key_acted) return false;
  frame.typed = true;
  return true;
}

bool joins(const PointerEvent& pointer, FrameSoFar& frame, std::set<int>&, MouseState& mouse) {
  if (frame.wheel) return false;
  mouse.position = pointer;
  return true;
}

bool joins(const ButtonEvent& button, FrameSoFar& frame, std::set<int>&, MouseState& mouse) {
  if (frame.typed || frame.key_acted || frame.wheel) return false;
  if (button.button >= 0 && button.button < MOUSE_BUTTONS) mouse.held[button.button] = button.down;
  frame.closed = true;
  return true;
}

bool joins(const WheelEvent&, FrameSoFar& frame, std::set<int>&, MouseState&) {
  frame.wheel = true;
  return true;
}

}  // namespace

PointerEvent PointerEvent::away() { return PointerEvent{AWAY, AWAY}; }

bool PointerEvent::is_away() const { return x == AWAY || y == AWAY; }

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

void InputQueue::push(InputEvent event) { pending_.push_back(std::move(event)); }

FrameInput InputQueue::take_frame() {
  FrameInput input;
  FrameSoFar frame;
  // The first event always joins the empty frame, so every frame takes at least one.
  while (!pending_.empty() && !frame.closed &&
         std::visit([&](const auto& e) { return joins(e, frame, held_keys_, mouse_); },
                    pending_.front())) {
    input.events.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
  input.mouse = mouse_;
  return input;
}

void feed_input(ImGuiIO& io, const FrameInput& input) {
  constexpr int KEY_COUNT = static_cast<int>(sizeof io.KeysDown / sizeof io.KeysDown[0]);
  for (const InputEvent& event : input.events) {
    if (const auto* c = std::get_if<CharEvent>(&event)) {
      io.AddInputCharacter(c->code_point);
    } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
      if (key->key < 0 || key->key >= KEY_COUNT) continue;
      if (!key->down)
        io.KeysDown[key->key] = false;
      else if (!key->repeat && gui_sees_press(*key))
        io.KeysDown[key->key] = true;
    } else if (const auto* wheel = std::get_if<WheelEvent>(&event)) {
      io.MouseWheelH += wheel->x;
      io.MouseWheel += wheel->y;
    }
  }
  // Modifiers from the keys held, as events report them unreliably across systems.
  const auto held = [&](int left, int right) { return io.KeysDown[left] || io.KeysDown[right]; };
  io.KeyCtrl = held(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
  io.KeyShift = held(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
  io.KeyAlt = held(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
  io.KeySuper = held(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER);

  const PointerEvent& at = input.mouse.position;
  io.MousePos = at.is_away() ? ImVec2(AWAY, AWAY) : ImVec2(at.x, at.y);
  for (int i = 0; i < MOUSE_BUTTONS; ++i) io.MouseDown[i] = input.mouse.held[i];
}

}  // namespace tn::desktop
