// The input of the window, queued in the order it happened and handed to the GUI one frame at a
// time; the frame update takes its shortcuts out of a frame's input first, so that no widget
// sees them.
//
// The GUI reads its input once a frame, as state: which keys and mouse buttons are held, where
// the mouse is, how far the wheel turned, and the characters typed. A frame therefore takes as
// many events as it can while reading them at once gives what applying them one by one would,
// and leaves the rest, in order, to the next frames:
//  - a mouse button that goes down or up ends its frame, and waits for the next one when typed
//    characters, a key that acts or the wheel came before it in this one: what was typed before
//    a click lands where the keyboard focus was, and what is typed after it where the click put
//    it (only the mouse moving and modifiers changing go with a button in its frame);
//  - a text field acts on one key a frame, and on the frame's typed characters before that key,
//    so a frame holds at most one key that acts (Enter, Backspace, an arrow, Ctrl+A, ...), and
//    the characters typed after it wait;
//  - a key that goes down and up (or up and down) waits for the next frame, as does Ctrl or Alt
//    after typed characters (characters typed with Ctrl held are not taken) and Shift, Ctrl, Alt
//    or Super after the key that acts (these modifiers may otherwise go down and up at will);
//  - the mouse moving after the wheel turned waits, so that the wheel scrolls what was under it.
// Typed characters, with the plain presses of the keys that typed them, never end a frame:
// a burst of typing, a paste, a scanner or an input method's text goes into one frame.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <set>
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

// The mouse moved to (x, y), in the GUI's points; `away()` when it left the window.
struct PointerEvent {
  float x = 0.0f;
  float y = 0.0f;
  static PointerEvent away();
  bool is_away() const;
};

// A mouse button pressed or released; buttons are the window library's numbers (0 left,
// 1 right, 2 middle).
struct ButtonEvent {
  int button = 0;
  bool down = true;
};

// The wheel turned: x to the right, y away from the user.
struct WheelEvent {
  float x = 0.0f;
  float y = 0.0f;
};

using InputEvent = std::variant<KeyEvent, CharEvent, PointerEvent, ButtonEvent, WheelEvent>;

inline constexpr int MOUSE_BUTTONS = 5;  // the buttons the GUI reads

// The mouse as a frame leaves it: where it is and which buttons are held.
struct MouseState {
  PointerEvent position = PointerEvent::away();
  std::array<bool, MOUSE_BUTTONS> held{};
};

struct FrameInput {
  std::vector<InputEvent> events;  // in order of arrival
  MouseState mouse;                // after the frame's events

  // Takes every press of `key` made with Ctrl held out of the input; returns how many there were.
  std::size_t take_ctrl_presses(int key);
  // The presses of `key` (any modifiers, auto-repeats included).
  std::size_t count_presses(int key) const;
  // Enter on either the main keyboard or the keypad.
  std::size_t take_ctrl_enter_presses();
  std::size_t count_enter_presses() const;
};

// The window's input events in the order they happened, taken out a frame at a time.
class InputQueue {
 public:
  void push(InputEvent event);
  bool empty() const { return pending_.empty(); }
  std::size_t size() const { return pending_.size(); }

  // The events of the next frame, from the front of the queue (none when it is empty).
  FrameInput take_frame();

 private:
  std::deque<InputEvent> pending_;
  MouseState mouse_;         // as the frames taken so far leave it
  std::set<int> held_keys_;  // the keys the GUI has been told are held
};

// Hands a frame's input to the GUI: keys held, modifiers, typed characters, the mouse and the
// wheel. A key that types a character, pressed without Ctrl or Alt, reaches the GUI as its
// character only.
void feed_input(ImGuiIO& io, const FrameInput& input);

}  // namespace tn::desktop
