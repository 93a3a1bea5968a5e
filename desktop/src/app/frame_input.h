// The keyboard input of one frame, as the window delivered it, before the GUI sees it: the frame
// update takes its shortcuts out first, so that no widget sees them.
#pragma once

#include <cstddef>
#include <deque>
#include <variant>
#include <vector>

struct ImGuiIO;

namespace tn::desktop {

// A key pressed (also by auto-repeat) or released; keys are the window library's key codes,
// which the GUI's key map uses too.
struct KeyEvent {
  int key = 0;
  bool down = true;     // false: released
  bool repeat = false;  // an auto-repeated press
  bool ctrl = false;    // modifiers held at the event
  bool shift = false;
  bool alt = false;
};

// A character typed.
struct CharEvent {
  unsigned int code_point = 0;
};

using InputEvent = std::variant<KeyEvent, CharEvent>;

struct FrameInput {
  std::vector<InputEvent> events;  // in order of arrival

  // Takes every press of `key` made with Ctrl held out of the input; returns how many there were.
  std::size_t take_ctrl_presses(int key);
  // The presses of `key` (any modifiers, auto-repeats included).
  std::size_t count_presses(int key) const;
  // Enter on either the main keyboard or the keypad.
  std::size_t take_ctrl_enter_presses();
  std::size_t count_enter_presses() const;
};

// The events of the next frame, taken from the front of `pending`: all of them, except that a
// key pressed and released (or pressed twice) within one frame has the rest wait for the next
// frame, so that the GUI, which reads keys as held or not, sees every press.
FrameInput take_frame_input(std::deque<InputEvent>& pending);

// Hands the events to the GUI's input: keys held, modifiers and typed characters.
void feed_input(ImGuiIO& io, const FrameInput& input);

}  // namespace tn::desktop
