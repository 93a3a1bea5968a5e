// The parts of the window shell that need no window: frame input, fonts, themes, the icon and
// the About window's texts.
#include <gtest/gtest.h>

#include "app/about.h"
#include "app/fonts.h"
#include "app/frame_input.h"
#include "app/theme.h"
#include "app/top_bar.h"
#include "app/window_icon.h"
#include "gui_fixture.h"
#include "math/imgui_formula_fonts.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

std::string keys(const FrameInput& input) {
  std::string out;
  for (const InputEvent& event : input.events) {
    if (const auto* c = std::get_if<CharEvent>(&event)) {
      out += static_cast<char>(c->code_point);
      continue;
    }
    const KeyEvent& k = std::get<KeyEvent>(event);
    out += k.down ? (k.repeat ? "r" : "+") : "-";
    out += k.key == GLFW_KEY_ENTER ? "E" : k.key == GLFW_KEY_K ? "K" : "?";
  }
  return out;
}

TEST(FrameInput, PressAndReleaseOfAKeyLandInTwoFrames) {
  const KeyEvent down_e{GLFW_KEY_ENTER, true};
  const KeyEvent repeat_e{GLFW_KEY_ENTER, true, true};
  const KeyEvent up_e{GLFW_KEY_ENTER, false};
  const KeyEvent down_k{GLFW_KEY_K, true};
  const KeyEvent up_k{GLFW_KEY_K, false};
  const struct {
    std::vector<InputEvent> pending;
    std::vector<std::string> frames;
  } cases[] = {
      {{}, {""}},
      {{down_e, repeat_e, repeat_e}, {"+ErErE"}},
      {{down_e, up_e}, {"+E", "-E"}},
      {{down_e, down_k, up_e, up_k}, {"+E+K", "-E-K"}},
      {{up_e, down_e, CharEvent{'a'}, down_e}, {"-E+Ea", "+E"}},
      {{down_e, up_e, down_e, up_e}, {"+E", "-E+E", "-E"}},
  };
  for (const auto& c : cases) {
    std::deque<InputEvent> pending(c.pending.begin(), c.pending.end());
    std::vector<std::string> frames;
    do frames.push_back(keys(take_frame_input(pending)));
    while (!pending.empty());
    EXPECT_EQ(frames, c.frames);
  }
}

TEST(FrameInput, CtrlPressesAreTakenOutOthersCounted) {
  FrameInput input{{KeyEvent{GLFW_KEY_K, true, false, true}, KeyEvent{GLFW_KEY_K, true},
                    KeyEvent{GLFW_KEY_ENTER, true, false, true, true, true},
                    KeyEvent{GLFW_KEY_KP_ENTER, true}, KeyEvent{GLFW_KEY_ENTER, false, false, true},
                    KeyEvent{GLFW_KEY_ENTER, true, true}}};
  EXPECT_EQ(input.count_enter_presses(), 3u);
  EXPECT_EQ(input.take_ctrl_presses(GLFW_KEY_K), 1u);
  EXPECT_EQ(input.take_ctrl_enter_presses(), 1u);  // Shift and Alt held as well still match
  EXPECT_EQ(input.count_presses(GLFW_KEY_K), 1u);
  EXPECT_EQ(input.count_enter_presses(), 2u);
  EXPECT_EQ(input.events.size(), 4u);  // the release stays
}

TEST(About, CountsWithThousandsSeparators) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"}, {100, "100"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"},
      {1000000, "1,000,000"}, {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(format_count(n), text);
}

TEST(About, CountLine) {
  EXPECT_EQ(about_count_line(load_model_index()),
            "110 capabilities in 16 topics (model version 1.0.3).");
  IndexModel a{"a", "A", "", "", "1", {{"t", {{"k", "", ""}, {"l", "", ""}}}}};
  IndexModel b{"b", "B", "", "", "1", {{"t", std::vector<IndexCapability>(999, {"k", "", ""})}}};
  EXPECT_EQ(about_count_line({a, b}), "2 models, 1,001 capabilities.");
}

TEST(WindowIcon, DecodesTo256By256Rgba) {
  const std::optional<IconImage> icon = decode_png(window_icon_png());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 256);
  EXPECT_EQ(icon->height, 256);
  EXPECT_EQ(icon->pixels.size(), 256u * 256u * 4u);
  EXPECT_EQ(icon->pixels[3], 0);                        // transparent corner
  EXPECT_EQ(icon->pixels[(128 * 256 + 128) * 4 + 3], 255);  // opaque middle
  const unsigned char junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
  EXPECT_FALSE(decode_png(junk));
}

class FontsTest : public GuiTest {};

TEST_F(FontsTest, FamiliesAndSizes) {
  install_fonts();
  EXPECT_EQ(ImGui::GetIO().FontDefault, font(FontFamily::Proportional, BODY_SIZE));
  const struct {
    FontFamily family;
    float size;
  } cases[] = {{FontFamily::Proportional, 14.5f}, {FontFamily::Proportional, 12.0f},
               {FontFamily::Monospace, 14.0f},    {FontFamily::Bold, 22.0f},
               {FontFamily::Bold, 11.5f},         {FontFamily::Math, 21.0f},
               {FontFamily::MathItalic, 21.0f},   {FontFamily::MathBold, 21.0f}};
  for (const auto& c : cases) {
    const ImFont* f = font(c.family, c.size);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->FontSize, c.size);
  }
  // A size between two drawn sizes takes the nearer.
  EXPECT_FLOAT_EQ(font(FontFamily::Bold, 23.2f)->FontSize, 24.0f);
  EXPECT_NE(font(FontFamily::Bold, 22.0f), font(FontFamily::Proportional, 22.0f));
  // The formula layout finds its families and the prose font among them.
  const std::optional<FormulaFontSet> formula = find_formula_fonts(ImGui::GetIO());
  ASSERT_TRUE(formula);
  const ImGuiFormulaFonts formula_fonts(*formula);
  EXPECT_EQ(formula_fonts.font(FormulaFamily::math, 21.0f), font(FontFamily::Math, 21.0f));
  EXPECT_EQ(formula_fonts.font(FormulaFamily::math_it, 15.5f), font(FontFamily::MathItalic, 15.5f));
  EXPECT_EQ(formula_fonts.font(FormulaFamily::math_bf, 21.0f), font(FontFamily::MathBold, 21.0f));
  EXPECT_EQ(formula_fonts.font(FormulaFamily::prose, BODY_SIZE),
            font(FontFamily::Proportional, BODY_SIZE));
}

TEST_F(FontsTest, MissingGlyphsComeFromTheNextFont) {
  // DejaVu Serif has no moon; the math families find it in DejaVu Sans.
  for (FontFamily family : {FontFamily::Math, FontFamily::MathItalic, FontFamily::MathBold,
                            FontFamily::Monospace, FontFamily::Bold})
    EXPECT_NE(font(family, 21.0f)->FindGlyphNoFallback(0x263E), nullptr);
  // Greek, arrows, operators, combining marks, the ellipsis, primes, ceilings and angle brackets.
  for (ImWchar c : {0x03B1, 0x03A3, 0x2192, 0x2211, 0x221A, 0x0302, 0x2026, 0x00B7, 0x2032,
                    0x2308, 0x27E8})
    EXPECT_NE(font(FontFamily::Proportional, BODY_SIZE)->FindGlyphNoFallback(c), nullptr) << c;
  // The math family draws Latin letters from the serif face: wider than the sans ones.
  EXPECT_NE(font(FontFamily::Math, 21.0f)->FindGlyphNoFallback('m')->AdvanceX,
            font(FontFamily::Proportional, 16.0f)->FindGlyphNoFallback('m')->AdvanceX);
}

class ThemeTest : public GuiTest {};

TEST_F(ThemeTest, BothThemesKeepSizesAndSetTheirColours) {
  apply_theme(true);
  const ImGuiStyle dark = ImGui::GetStyle();
  apply_theme(false);
  const ImGuiStyle light = ImGui::GetStyle();
  apply_theme(true);
  const ImGuiStyle again = ImGui::GetStyle();
  for (const ImGuiStyle* s : {&dark, &light, &again}) {
    EXPECT_FLOAT_EQ(s->ItemSpacing.x, 8.0f);
    EXPECT_FLOAT_EQ(s->ItemSpacing.y, 7.0f);
    EXPECT_FLOAT_EQ(s->FramePadding.x, 10.0f);
    EXPECT_FLOAT_EQ(BODY_SIZE + 2.0f * s->FramePadding.y, 26.0f);  // widgets 26 points high
    EXPECT_FLOAT_EQ(s->FrameRounding, 6.0f);
    EXPECT_FLOAT_EQ(s->WindowRounding, 10.0f);
  }
  const auto rgba = [](const ImVec4& c) {
    // As premultiplied 8-bit channels: each times alpha, plus 0.5, truncated.
    const auto channel = [&](float v) { return static_cast<int>(v * 255.0f * c.w + 0.5f); };
    return std::array<int, 4>{channel(c.x), channel(c.y), channel(c.z),
                              static_cast<int>(c.w * 255.0f + 0.5f)};
  };
  EXPECT_EQ(rgba(light.Colors[ImGuiCol_TextSelectedBg]), (std::array<int, 4>{56, 12, 28, 64}));
  EXPECT_EQ(rgba(dark.Colors[ImGuiCol_TextSelectedBg]), (std::array<int, 4>{115, 41, 66, 115}));
  EXPECT_EQ(light.Colors[ImGuiCol_FrameBg].x, light_palette().inset.vec4().x);
  EXPECT_EQ(dark.Colors[ImGuiCol_Text].x, dark_palette().text.vec4().x);
  EXPECT_EQ(again.Colors[ImGuiCol_WindowBg].x, dark.Colors[ImGuiCol_WindowBg].x);
}

TEST(Theme, PaletteColours) {
  EXPECT_EQ(light_palette().accent, (Colour{0xe0, 0x30, 0x6f}));
  EXPECT_EQ(dark_palette().accent, (Colour{0xff, 0x5c, 0x93}));
  EXPECT_EQ(light_palette().background, (Colour{0xf5, 0xf4, 0xf8}));
  EXPECT_EQ(dark_palette().inset, (Colour{0x14, 0x13, 0x1a}));
  EXPECT_EQ(std::string(theme_switch_label(true)).substr(0, 9), "\u2600 Light");
  EXPECT_EQ(std::string(theme_switch_label(false)).substr(0, 8), "\u263e Dark");
}

}  // namespace
}  // namespace tn::desktop
