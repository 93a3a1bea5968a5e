#include "app/theme.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/fonts.h"
#include "base/unicode_text.h"
#include "math/text_marks.h"

namespace tn::desktop {
namespace {

constexpr Colour rgb(std::uint32_t hex) {
  return Colour{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                static_cast<std::uint8_t>(hex)};
}

}  // namespace

ImVec4 Colour::vec4(float alpha) const {
  return ImVec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, alpha);
}

ImU32 Colour::u32(float alpha) const {
  const float a = std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f;
  return IM_COL32(r, g, b, static_cast<int>(a));
}

const Palette& light_palette() {
  static const Palette palette{rgb(0xf5f4f8), rgb(0xeeecf3), rgb(0xffffff), rgb(0xe0dee8),
                               rgb(0x1d1b26), rgb(0x6b6878), rgb(0xe0306f), rgb(0x128a5e),
                               rgb(0xb43a2a), rgb(0xfaf9fc)};
  return palette;
}

const Palette& dark_palette() {
  static const Palette palette{rgb(0x121117), rgb(0x17161d), rgb(0x1d1c25), rgb(0x302e3b),
                               rgb(0xe8e6ef), rgb(0xa09dac), rgb(0xff5c93), rgb(0x3dd69b),
                               rgb(0xff8a7a), rgb(0x14131a)};
  return palette;
}

bool system_prefers_dark() {
  const char* theme = std::getenv("GTK_THEME");
  if (theme == nullptr || *theme == '\0') return true;
  return lower_case(theme).find("dark") != std::string::npos;
}

void apply_theme(bool dark) {
  ImGuiStyle& style = ImGui::GetStyle();
  if (dark)
    ImGui::StyleColorsDark(&style);
  else
    ImGui::StyleColorsLight(&style);
  const Palette& p = palette_for(dark);
  ImVec4* c = style.Colors;

  // Outlines and text of frames, separators and widgets.
  c[ImGuiCol_Border] = p.border.vec4();
  c[ImGuiCol_Separator] = p.border.vec4();
  c[ImGuiCol_Text] = p.text.vec4();
  c[ImGuiCol_TextDisabled] = p.weak.vec4();
  // The selection: the accent at a quarter (light) or 0.45 (dark) of its strength.
  const float selection = dark ? 0.45f : 0.25f;
  c[ImGuiCol_TextSelectedBg] = p.accent.vec4(selection);
  c[ImGuiCol_Header] = p.accent.vec4(selection);
  c[ImGuiCol_HeaderHovered] = p.accent.vec4(selection * 0.7f);
  c[ImGuiCol_HeaderActive] = p.accent.vec4(selection);
  c[ImGuiCol_NavHighlight] = p.accent.vec4();
  c[ImGuiCol_CheckMark] = p.accent.vec4();
  c[ImGuiCol_SliderGrab] = p.accent.vec4();
  c[ImGuiCol_SliderGrabActive] = p.accent.vec4();
  // Faint and extreme backgrounds: alternating rows and text boxes.
  c[ImGuiCol_TableRowBgAlt] = p.panel.vec4();
  c[ImGuiCol_FrameBg] = p.inset.vec4();
  c[ImGuiCol_FrameBgHovered] = p.inset.vec4();
  c[ImGuiCol_FrameBgActive] = p.inset.vec4();
  // Windows are cards; the panels set their own fills.
  c[ImGuiCol_WindowBg] = p.card.vec4();
  c[ImGuiCol_PopupBg] = p.card.vec4();
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_TitleBg] = p.card.vec4();
  c[ImGuiCol_TitleBgActive] = p.card.vec4();
  c[ImGuiCol_TitleBgCollapsed] = p.card.vec4();
  c[ImGuiCol_MenuBarBg] = p.panel.vec4();
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, dark ? 0.45f : 0.2f);
  // Buttons: a quiet fill of the panel colour, the accent when pressed.
  c[ImGuiCol_Button] = p.panel.vec4();
  c[ImGuiCol_ButtonHovered] = p.border.vec4();
  c[ImGuiCol_ButtonActive] = p.accent.vec4(selection);
  // Edges that can be dragged show the accent while in use.
  c[ImGuiCol_SeparatorHovered] = p.accent.vec4(0.6f);
  c[ImGuiCol_SeparatorActive] = p.accent.vec4();
  c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ResizeGripHovered] = p.accent.vec4(0.6f);
  c[ImGuiCol_ResizeGripActive] = p.accent.vec4();

  // Shapes: 1-point outlines, corner radius 6 on widgets and 10 on windows.
  style.WindowBorderSize = 1.0f;
  style.ChildBorderSize = 1.0f;
  style.PopupBorderSize = 1.0f;
  style.FrameBorderSize = 1.0f;
  style.FrameRounding = 6.0f;
  style.GrabRounding = 6.0f;
  style.PopupRounding = 6.0f;
  style.ScrollbarRounding = 6.0f;
  style.TabRounding = 6.0f;
  style.WindowRounding = 10.0f;
  style.ChildRounding = 10.0f;
  // Spacing: 8 by 7 between items, 10 by 5 inside buttons, widgets at least 26 points high.
  style.ItemSpacing = ImVec2(8.0f, 7.0f);
  style.ItemInnerSpacing = ImVec2(6.0f, 6.0f);
  style.FramePadding = ImVec2(10.0f, std::max(5.0f, (26.0f - BODY_SIZE) * 0.5f));
  style.WindowTitleAlign = ImVec2(0.0f, 0.5f);
  style.Alpha = 1.0f;
}

void section_label(Colour colour, std::string_view text) {
  ImGui::PushFont(font(FontFamily::Bold, 11.5f));
  ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
  const std::string upper = upper_case(text);
  const MarksOverLetters marks;
  ImGui::TextUnformatted(upper.data(), upper.data() + upper.size());
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

}  // namespace tn::desktop
