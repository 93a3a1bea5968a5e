// Input events as a keyboard makes them, for tests that drive the frame input.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <string_view>
#include <vector>

#include "app/frame_input.h"

namespace tn::desktop::testing {

// Typing `text` (ASCII letters, digits, blanks and punctuation that has a key of its own): for
// each character its key goes down, the character is typed, the key goes up; capitals with
// Shift held around them.
inline std::vector<InputEvent> typed(std::string_view text) {
  std::vector<InputEvent> events;
  for (const char c : text) {
    const bool capital = c >= 'A' && c <= 'Z';
    const int key = c >= 'a' && c <= 'z' ? GLFW_KEY_A + (c - 'a') : c;  // the keys are ASCII
    if (capital) events.push_back(KeyEvent{GLFW_KEY_LEFT_SHIFT, true});
    events.push_back(KeyEvent{key, true, false, false, capital});
    events.push_back(CharEvent{static_cast<unsigned char>(c)});
    events.push_back(KeyEvent{key, false, false, false, capital});
    if (capital) events.push_back(KeyEvent{GLFW_KEY_LEFT_SHIFT, false});
  }
  return events;
}

// Ctrl held while `key` is pressed and released.
inline std::vector<InputEvent> with_ctrl(int key) {
  return {KeyEvent{GLFW_KEY_LEFT_CONTROL, true}, KeyEvent{key, true, false, true},
          KeyEvent{key, false, false, true}, KeyEvent{GLFW_KEY_LEFT_CONTROL, false}};
}

}  // namespace tn::desktop::testing
