// What formula layout asks of a font system: the width and baseline of a run of text in one of
// the formula's font families at a size, and where its glyphs put ink. Layout sees fonts only
// through this interface, so that it can be tested with made-up metrics; the program's own
// implementation reads the GUI's fonts (imgui_formula_fonts.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tn::desktop {

enum class FormulaFamily : std::uint8_t {
  math,     // upright symbols, numbers, operators (DejaVu Serif, then the interface font)
  math_it,  // italic identifiers
  math_bf,  // bold symbols
  prose,    // the interface's proportional font, for words inside a formula
};

// "math", "math-it", "math-bf" or "prose".
std::string_view family_name(FormulaFamily family);

// One run of text laid out on a single line, in points.
struct RunMetrics {
  float width = 0;    // advance of the whole run
  float ascent = 0;   // from the top of the run's line to its baseline
  float descent = 0;  // from the baseline to the bottom of the line
};

// A rectangle relative to the top-left corner of a run (y grows downward).
struct InkRect {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
};

class FormulaFonts {
 public:
  virtual ~FormulaFonts() = default;
  virtual RunMetrics measure(FormulaFamily family, std::string_view text, float size) const = 0;
  // The union of the glyph outlines the run draws; none when it draws nothing (spaces only).
  virtual std::optional<InkRect> ink(FormulaFamily family, std::string_view text,
                                     float size) const = 0;
};

}  // namespace tn::desktop
