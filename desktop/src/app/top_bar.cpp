/*
 * Lays out the top bar's single row: the title button, the ask box with its Ask button, then the
 * About button and the theme switch placed from the right edge. Every item sits in the vertical
 * middle of a row top_bar_height high, measured from the window's starting cursor. Clicks are
 * passed on to go_home, submit_question, switch_theme or App::about_open in the frame they happen.
 */
#include "app/top_bar.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "app/fonts.h"
#include "base/unicode_text.h"
#include "math/text_marks.h"

namespace tn::desktop {
namespace {

constexpr float TITLE_SIZE = 19.0f;

float button_width(const char* label) {
  // CalcTextSize is told to stop at "##", so the hidden ID part of a label such as "###theme" adds
  // no width.
  return ImGui::CalcTextSize(label, nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// Puts the next item of the row, `height` high, in the middle of the row's height.
void centre_in_row(float height) {
  const float row_top = ImGui::GetCursorStartPos().y;
  // Example: a row 29 high and an item 23 high put the item 3 points below the row's top; an item
  // taller than the row is not moved up.
  ImGui::SetCursorPosY(row_top + std::max(0.0f, (top_bar_height() - height) * 0.5f));
}

}  // namespace

float top_bar_height() {
  const float title = TITLE_SIZE + ImGui::GetStyle().FramePadding.y * 2.0f;
  // The title's height with frame padding, or the current font's frame height if that is taller;
  // with padding 5 the title alone gives 19 + 10 = 29.
  return std::max(title, ImGui::GetFrameHeight());
}

const char* theme_switch_label(bool dark) {
  // The "###theme" suffix gives both labels one ID, so the button keeps its state when the label
  // flips.
  return dark ? "\u2600 Light###theme" : "\u263e Dark###theme";
}

void top_bar_row(Colour accent, App& app, const Frame& frame) {
  // The title: a button without a frame.
  ImGui::PushFont(font(FontFamily::Bold, TITLE_SIZE));
  ImGui::PushStyleColor(ImGuiCol_Text, accent.vec4());
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  // No side padding, so the title text starts at the row's left edge.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, ImGui::GetStyle().FramePadding.y));
  centre_in_row(ImGui::GetFrameHeight());
  const bool home = ImGui::Button("Tolven##home");
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(4);
  ImGui::PopFont();
  // Asked after the pops, this still refers to the title button, because it is the last item.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Home");
  if (home) go_home(app);

  // The ask box and its button.
  ImGui::SameLine(0.0f, 10.0f);
  const float available = ImGui::GetContentRegionAvail().x;
  // The ask area leaves 190 points for the controls on the right but is never narrower than 160,
  // and the box gets 70 less for the Ask button. With 800 available, the area is 610 wide and the
  // box 540.
  const float width = std::max(available - 190.0f, 160.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  centre_in_row(ImGui::GetFrameHeight());
  ImGui::SetNextItemWidth(width - 70.0f);
  {
    const MarksOverLetters marks;  // over the letters the user typed
    ImGui::InputTextWithHint("##ask", ASK_HINT, &app.question);
  }
  ImGui::PopStyleVar();
  const bool left_with_enter =
      ImGui::IsItemDeactivated() && frame.input.count_enter_presses() > 0;

  ImGui::SameLine();
  centre_in_row(ImGui::GetFrameHeight());
  ImGui::BeginDisabled(trim_white_space(app.question).empty());
  const bool ask = ImGui::Button("Ask");
  ImGui::EndDisabled();
  if (ask || left_with_enter) submit_question(app, frame.context);

  top_bar_controls(app, frame);
}

void top_bar_controls(App& app, const Frame& frame) {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const char* theme_label = theme_switch_label(app.dark);
  const float about_width = button_width("About");
  const float theme_width = button_width(theme_label);
  const float right = ImGui::GetWindowContentRegionMax().x;

  // Right to left: About at the edge, the theme switch before it.
  ImGui::SameLine(std::max(0.0f, right - about_width));
  centre_in_row(ImGui::GetFrameHeight());
  if (ImGui::Button("About")) app.about_open = true;

  ImGui::SameLine(std::max(0.0f, right - about_width - spacing - theme_width));
  centre_in_row(ImGui::GetFrameHeight());
  const bool switch_clicked = ImGui::Button(theme_label);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Switch theme");
  if (switch_clicked) switch_theme(app, frame.context);
}

}  // namespace tn::desktop
