// How formulas fit the width they are given: a capability's equation broken into lines at its
// wide spaces and shrunk when a line is still too wide, a condition shrunk to fit, and the
// plain-text equation runs wrapped at word boundaries. Pure layout over formula_fonts.h; the
// widgets in formula_widgets.h put the results on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "data/model_descriptor.h"
#include "json/json.h"
#include "math/formula_layout.h"

namespace tn::desktop {

inline constexpr float kEquationSize = 21.0f;        // a capability's equation, display style
inline constexpr float kEquationMinShrink = 0.7f;    // of kEquationSize
inline constexpr float kConditionSize = 15.5f;       // a condition, text style
inline constexpr float kConditionMinSize = 11.625f;  // a condition shrunk to fit
inline constexpr float kNarrowestWidth = 80.0f;      // no formula is fitted to less
inline constexpr float kLineBreakSpace = 0.99f;      // a row's space of this many em may break
inline constexpr float kEquationTextSize = 20.0f;    // plain-text equation runs
inline constexpr float kEquationScriptSize = 13.2f;  // their raised and lowered runs

// The tree laid out in display style at `size`, the size also being the base of its scripts.
FormulaBox typeset_in_fonts(const FormulaFonts& fonts, std::uint32_t colour,
                            const json::Value& tree, float size);

// A capability's equation in lines no wider than max(available, 80) where it can be helped:
// one line when it fits; else a top-level row is cut at its spaces of 0.99 em or more, the pieces
// are filled greedily into lines one em apart, and a line still too wide is shrunk (to 0.7 of
// the size at most; what remains is clipped on the screen). The tree must have passed
// check_formula.
std::vector<FormulaBox> layout_formula_lines(const FormulaFonts& fonts, std::uint32_t colour,
                                             const json::Value& tree, float available);

// A condition's tree in text style at 15.5 points, shrunk (to 11.625 at most) to fit
// max(available, 80).
FormulaBox layout_condition(const FormulaFonts& fonts, std::uint32_t colour,
                            const json::Value& tree, float available);

// The plain-text runs of an equation in the interface's proportional font, wrapped between words
// at max(available, 0): normal runs at 20 points centred in their row, raised runs at 13.2 points
// at the top of the row, lowered ones at its bottom. The box's origin is its top-left corner
// (height 0, depth the height of all rows).
FormulaBox layout_equation_text(const FormulaFonts& fonts, std::uint32_t colour,
                                const std::vector<EquationRun>& runs, float available);

}  // namespace tn::desktop
