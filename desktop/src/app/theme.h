// The program's look: the two themes' colours, the widgets' shapes and spacing, and the section
// label the screens share.
#pragma once

#include <cstdint>
#include <string_view>

#include <imgui.h>

namespace tn::desktop {

struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Colour&) const = default;
  // As the toolkit takes it, with straight alpha.
  ImVec4 vec4(float alpha = 1.0f) const;
  ImU32 u32(float alpha = 1.0f) const;
};

// The ten colours of the screens.
struct Palette {
  Colour background;  // the central panel
  Colour panel;       // the top and side panels
  Colour card;        // cards and windows
  Colour border;      // strokes of panels, cards and boxes
  Colour text;
  Colour weak;    // secondary text
  Colour accent;  // links, selection, the title
  Colour good;    // heading of a solved answer
  Colour bad;     // headings and messages of failures
  Colour inset;   // boxes inside cards, text boxes
};

const Palette& light_palette();
const Palette& dark_palette();
inline const Palette& palette_for(bool dark) { return dark ? dark_palette() : light_palette(); }

// The theme preference of the desktop when the command line names none: dark unless the
// desktop says it uses a light theme (GTK_THEME set to a theme without "dark" in its name).
bool system_prefers_dark();

// Makes the theme the current GUI context's style at once: the toolkit's standard colours of
// that theme with the program's colours, shapes and spacing on top.
void apply_theme(bool dark);

// One label: the text upper-cased, bold at 11.5 points, in the colour.
void section_label(Colour colour, std::string_view text);

}  // namespace tn::desktop
