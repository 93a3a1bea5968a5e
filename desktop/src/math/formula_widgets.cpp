/*
 * Lays out and paints a capability's equation and its condition lines in the current window,
 * laying them out again on each call. formula_block uses the capability's formula tree when
 * check_formula accepts it and shows each laid-out line as its own item; otherwise it lays out and
 * paints the plain equation text. condition_line draws an accent bullet, then on the same line
 * either a condition tree's box or the condition's wrapped text. Both tree paths go through
 * show_box, which reserves the item's room and then paints the box clipped to it.
 */
#include "math/formula_widgets.h"

#include <algorithm>
#include <string>

#include "math/formula_lines.h"
#include "math/formula_tree.h"
#include "math/text_marks.h"

namespace tn::desktop {
namespace {

// Reserves room for one box (hovering only, no clicks) and paints it clipped to that room grown
// by 2 points, so that a box wider than the room is cut rather than drawn over its neighbours.
void show_box(const ImGuiFormulaFonts& fonts, const FormulaBox& box, float avail, float extra,
              float top_gap, ImU32 colour) {
  // The reserved width is capped at the room available, so a wide box does not widen the window's
  // content. The height covers the box's ascent and depth plus the padding in `extra`.
  ImGui::Dummy(ImVec2(std::min(box.width, avail), box.height + box.depth + extra));
  // The item is still reserved when clipped out of view, so scrolling and layout stay the same
  // while painting is skipped.
  if (!ImGui::IsItemVisible()) return;
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  painter.PushClipRect(ImVec2(min.x - 2, min.y - 2), ImVec2(max.x + 2, max.y + 2), true);
  // The origin is the baseline's left end: the item's top, plus the gap, plus the box's height.
  // For example, height 12 and top_gap 2 put the baseline 14 points below the item's top.
  paint_formula(painter, fonts, ImVec2(min.x, min.y + top_gap + box.height), box.items, colour);
  painter.PopClipRect();
}

}  // namespace

void formula_block(const ImGuiFormulaFonts& fonts, const CapData& capability, ImU32 text_colour) {
  const float available = ImGui::GetContentRegionAvail().x;
  if (capability.math && check_formula(*capability.math)) {
    // Only the reserved width gets the kNarrowestWidth floor. Layout still receives the actual
    // `available` width.
    const float avail = std::max(available, kNarrowestWidth);
    for (const FormulaBox& line :
         layout_formula_lines(fonts, text_colour, *capability.math, available))
      show_box(fonts, line, avail, 4.0f, 2.0f, text_colour);
    return;
  }
  // With no tree that checks and no text, nothing is drawn and no room is reserved.
  if (capability.eq.empty()) return;
  const FormulaBox text = layout_equation_text(fonts, text_colour, capability.eq, available);
  ImGui::Dummy(ImVec2(text.width, text.depth));
  if (ImGui::IsItemVisible())
    paint_formula(*ImGui::GetWindowDrawList(), fonts, ImGui::GetItemRectMin(), text.items,
                  text_colour);
}

void condition_line(const ImGuiFormulaFonts& fonts, ImU32 text_colour, ImU32 accent_colour,
                    const json::Value* tree, const json::Value& condition) {
  ImGui::PushStyleColor(ImGuiCol_Text, accent_colour);
  ImGui::TextUnformatted("\xE2\x80\xA2");  // U+2022, a bullet
  ImGui::PopStyleColor();
  ImGui::SameLine();
  if (tree) {
    const float available = ImGui::GetContentRegionAvail().x;
    const FormulaBox box = layout_condition(fonts, text_colour, *tree, available);
    show_box(fonts, box, std::max(available, kNarrowestWidth), 2.0f, 1.0f, text_colour);
    return;
  }
  // A condition that is not a string is shown as its JSON text.
  const std::string text = condition.is_string() ? condition.text() : json::write(condition);
  ImGui::PushTextWrapPos(0.0f);
  // It records the draw list's vertex count here. When it is destroyed at the end of the function,
  // it moves the combining marks in the text drawn after that point.
  const MarksOverLetters marks;
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  ImGui::PopTextWrapPos();
}

}  // namespace tn::desktop
