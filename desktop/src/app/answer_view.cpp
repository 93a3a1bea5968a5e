/*
 * Draws a computation's answer with ImGui. outcome_heading names the outcome. For a solved result,
 * answer_view boxes each row through value_row, which wraps symbol, shortened value and unit as
 * one text and puts copy_button at the right edge. The helpers keep what is shown apart from what
 * is copied: shown_value_text cuts long values for the screen, value_hover_text picks the hover
 * text, and copied_text gives the exact digits with the unit.
 */
#include "app/answer_view.h"

#include <imgui.h>

#include <cstdio>
#include <utility>

#include "app/fonts.h"
#include "app/widgets.h"
#include "base/unicode_text.h"

namespace tn::desktop {
namespace {

constexpr float HEADING_SIZE_17 = 17.0f;
constexpr float COPY_BUTTON_ROOM = 60.0f;  // kept free at the right of a value for its button

}  // namespace

const char* outcome_heading(const std::string& outcome) {
  static const std::pair<const char*, const char*> HEADINGS[] = {
      {"SOLVED", "Answer"},
      {"NO_SOLUTION", "No admissible answer"},
      {"UNRECOGNIZED_FORMAT", "Not understood"},
      {"AMBIGUOUS", "More than one reading"},
      {"OUT_OF_SCOPE", "Outside this model"},
      {"MISSING_INPUT", "A value is missing"},
      {"INVALID_INPUT", "An input cannot be used"},
  };
  // Any outcome code not in the table, an empty one included, falls through to "Not computed".
  for (const auto& [code, heading] : HEADINGS)
    if (outcome == code) return heading;
  return "Not computed";
}

std::string elapsed_text(double ms) {
  // Fewer decimals as the time grows: 0.5 gives "0.50 ms", 12.34 gives "12.3 ms" and 150.6 gives
  // "151 ms".
  const int decimals = ms < 1.0 ? 2 : ms < 100.0 ? 1 : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f ms", decimals, ms);
  return text;
}

std::string shown_value_text(std::string_view value) {
  std::size_t at = 0;
  std::size_t chars = 0;
  // Steps by whole UTF-8 characters, so the byte offset `at` always ends on a character boundary
  // after at most SHOWN_VALUE_CHARS characters.
  while (at < value.size() && chars < SHOWN_VALUE_CHARS) {
    at += decode_utf8(value, at).size;
    ++chars;
  }
  // A value with no more characters than the limit comes back whole, without the ellipsis.
  if (at >= value.size()) return std::string(value);
  return std::string(value.substr(0, at)) + " \u2026";
}

const std::string& value_hover_text(const ResultRow& row) {
  // Only the first character of the exact text decides. A '[' or '{' marks a list or record, which
  // is shown on hover by its value text.
  const bool list_or_record =
      !row.exact_text.empty() && (row.exact_text.front() == '[' || row.exact_text.front() == '{');
  return list_or_record ? row.value_text : row.exact_text;
}

std::string copied_text(const ResultRow& row) {
  return row.unit.empty() ? row.exact_text : row.exact_text + " " + row.unit;
}

void copy_button(const ResultRow& row) {
  ImGui::PushFont(font(FontFamily::Proportional, SMALL_SIZE));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 3.0f));
  const bool clicked = ImGui::Button("Copy");
  ImGui::PopStyleVar();
  ImGui::PopFont();
  item_hover_text("Copy every digit");
  if (clicked) ImGui::SetClipboardText(copied_text(row).c_str());
}

void value_row(const ResultRow& row, Colour text, Colour weak, Colour accent) {
  std::vector<TextSpan> spans{
      TextSpan{row.name, FontFamily::Monospace, 17.0f, accent.u32()},
      TextSpan{" = ", FontFamily::Monospace, 17.0f, weak.u32()},
      TextSpan{shown_value_text(row.value_text), FontFamily::Bold, 19.0f, text.u32()},
  };
  if (!row.unit.empty())
    spans.push_back(TextSpan{" " + row.unit, FontFamily::Proportional, 16.0f, text.u32()});
  const float available = ImGui::GetContentRegionAvail().x;
  const float right = ImGui::GetCursorScreenPos().x + available;
  const float top = ImGui::GetCursorScreenPos().y;
  // The value wraps in the width left after the room kept for the copy button, and never in less
  // than one pixel.
  const TextLayout layout = layout_text(spans, std::max(available - COPY_BUTTON_ROOM, 1.0f));
  if (text_item(spans, layout)) item_hover_text(value_hover_text(row));

  // The copy button at the row's right end, level with the first line of the value.
  ImGui::SameLine();
  const float button_width =
      text_width("Copy", FontFamily::Proportional, SMALL_SIZE) + 2.0f * 8.0f;
  const float button_height = SMALL_SIZE + 2.0f * 3.0f;
  // The button is pushed against the right edge and centred on the first line's height. When that
  // line is shorter than the button, it is aligned with the line's top instead.
  ImGui::SetCursorScreenPos(
      ImVec2(right - button_width, top + std::max((layout.lines.front().height - button_height) * 0.5f, 0.0f)));
  copy_button(row);

  if (!row.label.empty()) label(row.label, weak.u32());
}

void answer_view(const ComputeResult& result, const Palette& palette) {
  label(outcome_heading(result.outcome), (result.solved ? palette.good : palette.bad).u32(),
        FontFamily::Bold, HEADING_SIZE_17);
  if (!result.solved) {
    label(result.message, default_text_colour());
    return;
  }
  const float width = ImGui::GetContentRegionAvail().x;
  const BoxStyle value_box{palette.inset.u32(), 0, 0.0f, ImVec2(12.0f, 8.0f), 8.0f};
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    // Each row gets its own ID scope, so the copy buttons, all labelled "Copy", stay distinct
    // widgets.
    ImGui::PushID(static_cast<int>(i));
    boxed(width, value_box, [&](float) {
      value_row(result.rows[i], palette.text, palette.weak, palette.accent);
    });
    ImGui::PopID();
    add_space(2.0f);
  }
  if (!result.equation_line.empty()) label(result.equation_line, palette.weak.u32());
  if (!result.assumptions.empty()) {
    std::string line = "Assumes: ";
    for (std::size_t i = 0; i < result.assumptions.size(); ++i)
      line += (i > 0 ? "; " : "") + result.assumptions[i];
    label(line, palette.weak.u32());
  }
  label("Computed in " + elapsed_text(result.elapsed_ms) + " on this computer.",
        palette.weak.u32());
}

void explanation_card(const std::string& explanation) {
  label("What this means", default_text_colour(), FontFamily::Bold, HEADING_SIZE_17);
  label(explanation, default_text_colour());
}

}  // namespace tn::desktop
