// The widgets that show formula trees on a capability page: the capability's equation and one
// line of its conditions. Both lay their trees out again every frame (nothing is cached) and
// must be called inside a frame, in a window.
#pragma once

#include <imgui.h>

#include "data/model_descriptor.h"
#include "json/json.h"
#include "math/imgui_formula_fonts.h"

namespace tn::desktop {

// The capability's equation in the current window, one widget per line: its formula tree when it
// has one that checks, else its plain-text runs (without a word about the tree).
void formula_block(const ImGuiFormulaFonts& fonts, const CapData& capability, ImU32 text_colour);

// One condition: a bullet in `accent_colour`, then on the same line the condition's tree (pass
// it only when check_formula accepted it) or else the condition's text, wrapped.
void condition_line(const ImGuiFormulaFonts& fonts, ImU32 text_colour, ImU32 accent_colour,
                    const json::Value* tree, const json::Value& condition);

}  // namespace tn::desktop
