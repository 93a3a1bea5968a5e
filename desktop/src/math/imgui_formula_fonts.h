// Formula fonts over the GUI's fonts, and the painting of a laid-out formula into a draw list.
//
// Each formula family is one ImFont with its fallback faces merged in ("math": DejaVu Serif,
// then the interface font; "math-it": Serif Italic, Serif, ...). Text at any size is the font's
// baked glyphs scaled, so the families are best baked at the largest size formulas are shown at.
#pragma once

#include <imgui.h>

#include <optional>
#include <vector>

#include "math/formula_fonts.h"
#include "math/formula_layout.h"

namespace tn::desktop {

struct FormulaFontSet {
  ImFont* math = nullptr;
  ImFont* math_it = nullptr;
  ImFont* math_bf = nullptr;
  ImFont* prose = nullptr;  // the interface's proportional font
};

// The fonts whose first face was added under the names "math", "math-it" and "math-bf"
// (ImFontConfig::Name; the first font of each name), and as prose the default font
// (io.FontDefault, else the atlas's first font). None when one is missing.
std::optional<FormulaFontSet> find_formula_fonts(const ImGuiIO& io);

// Reads the fonts of a built atlas (it never changes them); every font of the set must be present.
class ImGuiFormulaFonts final : public FormulaFonts {
 public:
  explicit ImGuiFormulaFonts(const FormulaFontSet& fonts) : fonts_(fonts) {}

  ImFont* font(FormulaFamily family) const;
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
