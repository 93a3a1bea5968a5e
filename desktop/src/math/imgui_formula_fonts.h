// Formula fonts over the GUI's fonts, and the painting of a laid-out formula into a draw list.
//
// Each formula family is a set of ImFonts, one for each size it was baked at, each with its
// fallback faces merged in ("math": DejaVu Serif, then the interface font; "math-it": Serif
// Italic, Serif, ...). A run is measured and drawn with the font baked at the size nearest to
// its own, so that a run drawn at a baked size is its glyphs pixel for pixel, not a scaled
// bitmap.
#pragma once

#include <imgui.h>

#include <optional>
#include <string_view>
#include <vector>

#include "math/formula_fonts.h"
#include "math/formula_layout.h"

namespace tn::desktop {

// One baked size of a family: the size in points it draws at one texel a pixel.
struct SizedFont {
  float size = 0;
  ImFont* font = nullptr;
};

// The baked sizes of each family, smallest first.
struct FormulaFontSet {
  std::vector<SizedFont> math;
  std::vector<SizedFont> math_it;
  std::vector<SizedFont> math_bf;
  std::vector<SizedFont> prose;    // the interface's proportional font
  std::vector<SizedFont> math_op;  // "math" at the sizes of enlarged operators, those glyphs only
};

// The fonts whose first face was added under the names "math", "math-it", "math-bf" and
// "math-op" (ImFontConfig::Name), and as prose the fonts added under the name "prose" or under
// the name of the default font (io.FontDefault, else the atlas's first font); each at the size
// it was baked at, in points (its pixels times io.FontGlobalScale). None when one of the first
// three families or the prose font is missing ("math-op" may be).
std::optional<FormulaFontSet> find_formula_fonts(const ImGuiIO& io);

// Of a family's baked sizes (smallest first, not empty), the font nearest to `size`: the
// smallest ratio between the two sizes, the larger size on a tie.
ImFont* nearest_font(const std::vector<SizedFont>& sizes, float size);

// Reads the fonts of a built atlas (it never changes them); every font of the set must be present.
class ImGuiFormulaFonts final : public FormulaFonts {
 public:
  explicit ImGuiFormulaFonts(const FormulaFontSet& fonts) : fonts_(fonts) {}

  // The font a run of `family` at `size` points is measured and drawn with. A run of one
  // enlarged operator ("∑" at 1.45 of a display formula's size) may take a font baked for it.
  ImFont* font(FormulaFamily family, float size) const;
  ImFont* font(FormulaFamily family, std::string_view text, float size) const;
  RunMetrics measure(FormulaFamily family, std::string_view text, float size) const override;
  std::optional<InkRect> ink(FormulaFamily family, std::string_view text,
                             float size) const override;

 private:
  FormulaFontSet fonts_;
};

// Paints the items of a formula box with its origin (the left end of its baseline) at `origin`:
// text in the colour of its run, shapes in `colour`.
void paint_formula(ImDrawList& painter, const ImGuiFormulaFonts& fonts, ImVec2 origin,
                   const std::vector<FormulaItem>& items, ImU32 colour);

}  // namespace tn::desktop
