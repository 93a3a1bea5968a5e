// The parts of the window shell that need no window: frame input, fonts, themes, the icon and
// the About window's texts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/about.h"
#include "app/fonts.h"
#include "app/frame_input.h"
#include "app/theme.h"
#include "app/top_bar.h"
#include "app/window_icon.h"
#include "gui_fixture.h"
#include "math/imgui_formula_fonts.h"
#include "typed_input.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;
using testing::typed;

// A frame's events in short: a character as itself; a key as +, - or r (repeat) and its letter;
// > the mouse moving, v and ^ its button going down and up, ~ the wheel.
std::string describe(const FrameInput& input) {
  std::string out;
  for (const InputEvent& event : input.events) {
    if (const auto* c = std::get_if<CharEvent>(&event)) {
      out += static_cast<char>(c->code_point);
    } else if (const auto* k = std::get_if<KeyEvent>(&event)) {
      out += k->down ? (k->repeat ? "r" : "+") : "-";
      switch (k->key) {
        case GLFW_KEY_ENTER: out += 'E'; break;
        case GLFW_KEY_BACKSPACE: out += 'B'; break;
        case GLFW_KEY_LEFT: out += 'L'; break;
        case GLFW_KEY_LEFT_CONTROL: out += 'C'; break;
        case GLFW_KEY_LEFT_SHIFT: out += 'S'; break;
        case GLFW_KEY_SPACE: out += '_'; break;
        case GLFW_KEY_UNKNOWN: out += '?'; break;
        default: out += static_cast<char>(k->key);  // letters, digits and the comma
      }
    } else if (std::holds_alternative<PointerEvent>(event)) {
      out += '>';
    } else if (const auto* b = std::get_if<ButtonEvent>(&event)) {
      out += b->down ? 'v' : '^';
    } else {
      out += '~';
    }
  }
  return out;
}

// The frames a queue holding `events` hands out, until it is empty.
std::vector<std::string> frames_of(const std::vector<InputEvent>& events) {
  InputQueue queue;
  for (const InputEvent& event : events) queue.push(event);
  std::vector<std::string> frames;
  do frames.push_back(describe(queue.take_frame()));
  while (!queue.empty());
  return frames;
}

TEST(FrameInput, FramesKeepTheOrderOfEvents) {
  const KeyEvent down_e{GLFW_KEY_ENTER, true};
  const KeyEvent repeat_e{GLFW_KEY_ENTER, true, true};
  const KeyEvent up_e{GLFW_KEY_ENTER, false};
  const KeyEvent down_b{GLFW_KEY_BACKSPACE, true};
  const KeyEvent up_b{GLFW_KEY_BACKSPACE, false};
  const KeyEvent down_k{GLFW_KEY_K, true};  // types a "k"
  const KeyEvent up_k{GLFW_KEY_K, false};
  const KeyEvent down_ctrl{GLFW_KEY_LEFT_CONTROL, true};
  const KeyEvent up_ctrl{GLFW_KEY_LEFT_CONTROL, false};
  const KeyEvent down_shift{GLFW_KEY_LEFT_SHIFT, true};
  const KeyEvent ctrl_a{GLFW_KEY_A, true, false, true};
  const KeyEvent up_a{GLFW_KEY_A, false};
  const KeyEvent left{GLFW_KEY_LEFT, true};
  const PointerEvent move{10.0f, 20.0f};
  const ButtonEvent press{0, true};
  const ButtonEvent release{0, false};
  const WheelEvent wheel{0.0f, -1.0f};
  const CharEvent a{'a'};
  const CharEvent b{'b'};
  const auto with = [](std::vector<InputEvent> front, const std::vector<InputEvent>& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
  };
  const struct {
    std::vector<InputEvent> events;
    std::vector<std::string> frames;
  } cases[] = {
      {{}, {""}},
      // A key that acts: one a frame, and a key goes down and up in two.
      {{down_e, repeat_e, repeat_e}, {"+E", "rE", "rE"}},
      {{down_e, up_e}, {"+E", "-E"}},
      {{down_b, up_b, down_b, up_b}, {"+B", "-B", "+B", "-B"}},
      {{down_e, down_b, up_e, up_b}, {"+E", "+B-E", "-B"}},
      // Characters before a key that acts go with it, those after it wait.
      {{a, down_b, b, up_b}, {"a+B", "b-B"}},
      {{down_e, down_k, CharEvent{'k'}, up_e, up_k}, {"+E", "+Kk-E-K"}},
      // Typing, even the same key again and again, with Shift for capitals, is one frame.
      {typed("1, 1, 1, Ab"), {"+11-1+,,-,+_ -_+11-1+,,-,+_ -_+11-1+,,-,+_ -_+S+AA-A-S+Bb-B"}},
      // Text typed on keys without a name of their own (e.g. by a tool sending it) is typing.
      {{KeyEvent{GLFW_KEY_UNKNOWN, true}, CharEvent{'%'}, KeyEvent{GLFW_KEY_UNKNOWN, false},
        KeyEvent{GLFW_KEY_UNKNOWN, true}, CharEvent{'&'}, KeyEvent{GLFW_KEY_UNKNOWN, false}},
       {"+?%-?+?&-?"}},
      // Ctrl after typed characters waits; a shortcut goes with the modifiers before it.
      {{a, down_ctrl, ctrl_a, up_a, up_ctrl, b}, {"a", "+C+A", "-A-Cb"}},
      {{a, down_ctrl, b}, {"a", "+Cb"}},
      {{left, down_shift}, {"+L", "+S"}},
      // A mouse button stands after what came before it and before what comes after it.
      {{a, b, move, press, release, a}, {"ab>", "v", "^", "a"}},
      {with(typed("12"), {move, press, down_b}), {"+11-1+22-2>", "v", "+B"}},
      {{move, press, move, release}, {">v", ">^"}},
      {{down_ctrl, press, up_ctrl}, {"+Cv", "-C"}},
      // The wheel scrolls what is under the mouse where it turned.
      {{wheel, move, wheel}, {"~", ">~"}},
      {{move, wheel, wheel, a}, {">~~a"}},
      {{wheel, press}, {"~", "v"}},
  };
  for (const auto& c : cases) EXPECT_EQ(frames_of(c.events), c.frames);
}

TEST(FrameInput, ABurstOfTypingDrainsInAFewFrames) {
  // 2,000 numbers with capitals among them, then Enter, typed key by key.
  std::string text;
  for (int i = 1; i <= 2000; ++i) text += (i % 100 == 0 ? "X" : "") + std::to_string(i) + ", ";
  std::vector<InputEvent> events = typed(text);
  events.push_back(KeyEvent{GLFW_KEY_ENTER, true});
  events.push_back(KeyEvent{GLFW_KEY_ENTER, false});

  InputQueue queue;
  for (const InputEvent& event : events) queue.push(event);
  std::string characters;
  std::size_t taken = 0;
  int frames = 0;
  while (!queue.empty()) {
    const FrameInput input = queue.take_frame();
    ++frames;
    taken += input.events.size();
    for (const InputEvent& event : input.events)
      if (const auto* c = std::get_if<CharEvent>(&event)) characters += static_cast<char>(c->code_point);
  }
  EXPECT_LE(frames, 3);
  EXPECT_EQ(taken, events.size());
  EXPECT_EQ(characters, text);
}

TEST(FrameInput, TheMouseAsEachFrameLeavesIt) {
  InputQueue queue;
  for (const InputEvent event :
       {InputEvent{PointerEvent{3.0f, 4.0f}}, InputEvent{ButtonEvent{1, true}},
        InputEvent{PointerEvent{5.0f, 6.0f}}, InputEvent{ButtonEvent{1, false}},
        InputEvent{PointerEvent::away()}, InputEvent{ButtonEvent{7, true}}})
    queue.push(event);
  const FrameInput first = queue.take_frame();
  EXPECT_EQ(first.mouse.position.x, 3.0f);
  EXPECT_EQ(first.mouse.position.y, 4.0f);
  EXPECT_TRUE(first.mouse.held[1]);
  const FrameInput second = queue.take_frame();
  EXPECT_EQ(second.mouse.position.x, 5.0f);
  EXPECT_FALSE(second.mouse.held[1]);
  const FrameInput third = queue.take_frame();  // a button the GUI does not read changes nothing
  EXPECT_TRUE(third.mouse.position.is_away());
  EXPECT_EQ(third.mouse.held, (std::array<bool, MOUSE_BUTTONS>{}));
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(queue.take_frame().events.empty());
}

TEST(FrameInput, CtrlPressesAreTakenOutOthersCounted) {
  FrameInput input{{KeyEvent{GLFW_KEY_K, true, false, true}, KeyEvent{GLFW_KEY_K, true},
                    KeyEvent{GLFW_KEY_ENTER, true, false, true, true, true},
                    KeyEvent{GLFW_KEY_KP_ENTER, true}, KeyEvent{GLFW_KEY_ENTER, false, false, true},
                    KeyEvent{GLFW_KEY_ENTER, true, true}},
                   {}};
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
