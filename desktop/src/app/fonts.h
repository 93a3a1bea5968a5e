// The fonts built into the program and the font families the screens ask for.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct ImFont;
struct ImFontAtlas;

namespace tn::desktop {

// One built-in font file.
struct FontData {
  std::string_view name;  // "sans", "bold", "mono", "serif", "serif-it", "serif-bf"
  std::span<const unsigned char> bytes;
};

// The six DejaVu files, in the order above.
std::span<const FontData> builtin_fonts();

// A family is a list of fonts, first choice first: a glyph missing from one is taken from the
// next. The text families hold every glyph of the faces for what a user can type; a character no
// face has is drawn as the replacement character U+FFFD. Prose (the proportional face at the
// sizes of a formula's words) and MathOperator (the enlarged sums, products and integrals) serve
// the formulas only.
enum class FontFamily { Proportional, Monospace, Bold, Math, MathItalic, MathBold, Prose,
                        MathOperator };

// The text styles.
inline constexpr float HEADING_SIZE = 22.0f;  // bold
inline constexpr float BODY_SIZE = 14.5f;     // proportional; the default font
inline constexpr float BUTTON_SIZE = 14.0f;   // proportional
inline constexpr float SMALL_SIZE = 12.0f;    // proportional
inline constexpr float MONOSPACE_SIZE = 14.0f;

// Adds the program's font families to an atlas, each at the sizes the screens and the formulas
// draw it at, drawn for `pixel_scale` pixels per point, and lets the atlas build on a few threads.
// Touches no GUI context, so an atlas can be made and built on another thread while the window
// opens.
void add_program_fonts(ImFontAtlas& atlas, float pixel_scale);

// Makes the program's fonts the current GUI context's fonts: adds them to its atlas unless it
// holds them already (the atlas is built when the next frame starts), and sets the body font as
// the default.
void install_fonts(float pixel_scale = 1.0f);

// The font of `family` at `size` points: the installed size nearest to it (the default font
// when the fonts are not installed).
ImFont* font(FontFamily family, float size);

}  // namespace tn::desktop
