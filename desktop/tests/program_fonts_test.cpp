// The program's fonts as the screens and the formulas use them: every character a user can type
// has a glyph, a character no face has is one replacement glyph, and every size a built-in
// formula draws a run at has a font baked at that size.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/fonts.h"
#include "data/model_descriptor.h"
#include "gui_fixture.h"
#include "math/formula_layout.h"
#include "math/formula_lines.h"
#include "math/formula_tree.h"
#include "math/imgui_formula_fonts.h"
#include "math/text_marks.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

class ProgramFonts : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    install_fonts();
    std::optional<FormulaFontSet> set = find_formula_fonts(ImGui::GetIO());
    ASSERT_TRUE(set);
    fonts_.emplace(std::move(*set));
  }
  const ImGuiFormulaFonts& fonts() const { return *fonts_; }
  // The size in points a font draws at one texel a pixel.
  static float baked_points(const ImFont* font) {
    return font->FontSize * ImGui::GetIO().FontGlobalScale;
  }

  std::optional<ImGuiFormulaFonts> fonts_;
};

// The characters of a question as a user may type it: the euro, a Russian word, a vulgar fraction,
// infinity, not-equal; besides, Latin letters with marks, Greek, arrows, currencies. The text
// families draw them wherever typed text shows (the ask box, the question on its cards, the
// search box, the form's values); the bold family, which draws only the program's own texts and
// numbers, still has the symbols among them.
TEST_F(ProgramFonts, EveryTypedCharacterHasAGlyphOfItsOwn) {
  const std::u16string typed = u"€Привет½∞≠ÅßłŒőŸĞǅșẞạ→≤αΩ£¥₹₽ЁЯёяЄїґxᵢ";
  const std::u16string symbols = u"€½∞≠→≤αΩ£¥₹₽ÅßłŒőĞ";
  const struct {
    FontFamily family;
    float size;
    const std::u16string& characters;
  } cases[] = {{FontFamily::Proportional, BODY_SIZE, typed},
               {FontFamily::Proportional, 12.0f, typed},
               {FontFamily::Proportional, 13.5f, typed},
               {FontFamily::Proportional, 16.0f, typed},
               {FontFamily::Monospace, 14.0f, typed},        {FontFamily::Monospace, 17.0f, typed},
               {FontFamily::Bold, 19.0f, symbols},           {FontFamily::Bold, 11.5f, symbols}};
  for (const auto& c : cases) {
    ImFont* f = font(c.family, c.size);
    ASSERT_FLOAT_EQ(f->FontSize, c.size);
    for (const char16_t ch : c.characters) {
      const ImFontGlyph* g = f->FindGlyphNoFallback(static_cast<ImWchar>(ch));
      ASSERT_NE(g, nullptr) << "U+" << std::hex << static_cast<unsigned>(ch) << " at " << c.size;
      EXPECT_TRUE(g->Visible) << "U+" << std::hex << static_cast<unsigned>(ch);
    }
  }
}

// A character that no face has, in the text or in the formula families, is drawn as the one
// replacement glyph: a Chinese character, a private-use character, an emoji beyond the Basic
// Multilingual Plane and a broken UTF-8 byte each take the width of one U+FFFD.
TEST_F(ProgramFonts, ACharacterNoFaceHasIsOneReplacementGlyph) {
  for (const FontFamily family : {FontFamily::Proportional, FontFamily::Monospace, FontFamily::Bold,
                                  FontFamily::Math, FontFamily::MathItalic}) {
    ImFont* f = font(family, family >= FontFamily::Math ? 21.0f : BODY_SIZE);
    EXPECT_EQ(f->FallbackChar, 0xFFFD);
    const ImFontGlyph* replacement = f->FindGlyphNoFallback(0xFFFD);
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(replacement->Visible);
    EXPECT_EQ(f->FindGlyph(0x4E2D), replacement);
    EXPECT_EQ(f->FindGlyph(0xE000), replacement);
    const auto width = [&](const char* text) {
      return f->CalcTextSizeA(f->FontSize, FLT_MAX, 0.0f, text).x;
    };
    const float one = width("\xEF\xBF\xBD");
    EXPECT_GT(one, 0.0f);
    for (const char* text : {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xFF"})
      EXPECT_FLOAT_EQ(width(text), one) << text;
    EXPECT_FLOAT_EQ(width("a\xE4\xB8\xAD\xE4\xB8\xAD" "b"), width("a") + 2 * one + width("b"));
  }
}

// The atlas is built on several threads and its pieces stacked into one picture; built in one
// piece by the stock builder (its combining marks then given no advance, as the program's builder
// gives them) it holds the same: every font with the same metrics, every glyph with the same box,
// advance and pixels, and the white pixel and the line textures where they were. At 1.5 and 2
// pixels a point: the second needs a wider picture.
class ProgramFontAtlas : public ::testing::TestWithParam<float> {};

TEST_P(ProgramFontAtlas, BuiltOnThreadsItHoldsWhatTheStockBuildHolds) {
  ImFontAtlas threaded, stock;
  add_program_fonts(threaded, GetParam());
  add_program_fonts(stock, GetParam());
  stock.FontBuilderIO = ImFontAtlasGetBuilderForStbTruetype();
  ASSERT_TRUE(threaded.Build());
  ASSERT_TRUE(stock.Build());
  zero_width_marks(stock);
  unsigned char *a = nullptr, *b = nullptr;
  int aw = 0, ah = 0, bw = 0, bh = 0;
  threaded.GetTexDataAsAlpha8(&a, &aw, &ah);
  stock.GetTexDataAsAlpha8(&b, &bw, &bh);
  ASSERT_EQ(aw, bw);
  EXPECT_FLOAT_EQ(threaded.TexUvScale.y, 1.0f / static_cast<float>(ah));
  const auto texel = [](const unsigned char* pixels, int w, int h, float u, float v) {
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(w)), 0, w - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(h)), 0, h - 1);
    return pixels[static_cast<std::size_t>(y) * w + x];
  };
  EXPECT_EQ(texel(a, aw, ah, threaded.TexUvWhitePixel.x, threaded.TexUvWhitePixel.y), 0xFF);
  for (int i = 0; i <= IM_DRAWLIST_TEX_LINES_WIDTH_MAX; ++i) {
    const ImVec4 p = threaded.TexUvLines[i], q = stock.TexUvLines[i];
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 0.999f})
      EXPECT_EQ(texel(a, aw, ah, p.x + t * (p.z - p.x), (p.y + p.w) / 2),
                texel(b, bw, bh, q.x + t * (q.z - q.x), (q.y + q.w) / 2))
          << "line " << i;
  }
  ASSERT_EQ(threaded.Fonts.Size, stock.Fonts.Size);
  ASSERT_EQ(threaded.ConfigData.Size, stock.ConfigData.Size);
  for (int f = 0; f < threaded.Fonts.Size; ++f) {
    const ImFont& x = *threaded.Fonts[f];
    const ImFont& y = *stock.Fonts[f];
    const std::string name = std::string(x.GetDebugName()) + " " + std::to_string(x.FontSize);
    ASSERT_EQ(x.ContainerAtlas, &threaded);
    EXPECT_STREQ(x.GetDebugName(), y.GetDebugName());
    EXPECT_EQ(x.ConfigDataCount, y.ConfigDataCount) << name;
    EXPECT_EQ(x.ConfigData - threaded.ConfigData.Data, y.ConfigData - stock.ConfigData.Data)
        << name;
    EXPECT_EQ(x.FontSize, y.FontSize) << name;
    EXPECT_EQ(x.Ascent, y.Ascent) << name;
    EXPECT_EQ(x.Descent, y.Descent) << name;
    EXPECT_EQ(x.FallbackChar, y.FallbackChar) << name;
    EXPECT_EQ(x.EllipsisChar, y.EllipsisChar) << name;
    ASSERT_EQ(x.Glyphs.Size, y.Glyphs.Size) << name;
    int different = 0;
    for (int g = 0; g < x.Glyphs.Size; ++g) {
      const ImFontGlyph& p = x.Glyphs[g];
      const ImFontGlyph& q = y.Glyphs[g];
      ASSERT_EQ(p.Codepoint, q.Codepoint) << name;
      EXPECT_EQ(p.AdvanceX, q.AdvanceX) << name << " U+" << std::hex << p.Codepoint;
      EXPECT_EQ(p.X0, q.X0);
      EXPECT_EQ(p.Y0, q.Y0);
      EXPECT_EQ(p.X1, q.X1);
      EXPECT_EQ(p.Y1, q.Y1);
      EXPECT_EQ(p.Visible, q.Visible);
      // The glyph's pixels, where each atlas puts them.
      const int w = static_cast<int>(std::lround((p.U1 - p.U0) * static_cast<float>(aw)));
      const int h = static_cast<int>(std::lround((p.V1 - p.V0) * static_cast<float>(ah)));
      ASSERT_EQ(w, static_cast<int>(std::lround((q.U1 - q.U0) * static_cast<float>(bw)))) << name;
      ASSERT_EQ(h, static_cast<int>(std::lround((q.V1 - q.V0) * static_cast<float>(bh)))) << name;
      const int px = static_cast<int>(std::lround(p.U0 * static_cast<float>(aw)));
      const int py = static_cast<int>(std::lround(p.V0 * static_cast<float>(ah)));
      const int qx = static_cast<int>(std::lround(q.U0 * static_cast<float>(bw)));
      const int qy = static_cast<int>(std::lround(q.V0 * static_cast<float>(bh)));
      for (int r = 0; r < h; ++r)
        if (std::memcmp(a + static_cast<std::size_t>(py + r) * aw + px,
                        b + static_cast<std::size_t>(qy + r) * bw + qx, w) != 0) {
          ++different;
          break;
        }
    }
    EXPECT_EQ(different, 0) << name;
    // The lookup tables were built: a character finds its glyph.
    EXPECT_EQ(x.FindGlyph('A') - x.Glyphs.Data, y.FindGlyph('A') - y.Glyphs.Data) << name;
  }
  // No taller than wide by much, as the stock builder keeps it.
  EXPECT_LE(ah, 2 * aw);
}

INSTANTIATE_TEST_SUITE_P(PixelScales, ProgramFontAtlas, ::testing::Values(1.5f, 2.0f));

// Every run of text the widgets draw for the built-in formulas, as (family, size, text), with the
// formula that drew it first.
using Run = std::tuple<FormulaFamily, float, std::string>;
std::map<Run, std::string> drawn_runs(const FormulaFonts& fonts) {
  std::map<Run, std::string> runs;
  const auto collect = [&](const FormulaBox& box, const std::string& label) {
    for (const FormulaItem& item : box.items)
      if (const auto* t = std::get_if<FormulaText>(&item); t && !t->text.empty())
        runs.emplace(Run{t->family, t->size, t->text}, label);
  };
  for (const auto& [key, cap] : load_model_descriptor(0).caps) {
    // A wide page: every formula at its own size, none shrunk.
    if (cap.math && check_formula(*cap.math))
      for (const FormulaBox& line : layout_formula_lines(fonts, 0xFFFFFFFF, *cap.math, 4000))
        collect(line, key);
    for (const auto& tree : cap.cond_math)
      if (tree && check_formula(*tree))
        collect(layout_condition(fonts, 0xFFFFFFFF, *tree, 4000), key + " condition");
  }
  return runs;
}

TEST_F(ProgramFonts, EveryRunOfABuiltInFormulaIsDrawnWithAFontBakedAtItsSize) {
  const auto runs = drawn_runs(fonts());
  ASSERT_GT(runs.size(), 10u);
  std::set<float> sizes;
  for (const auto& [run, label] : runs) {
    const auto& [family, size, text] = run;
    sizes.insert(size);
    const float baked = baked_points(fonts().font(family, text, size));
    EXPECT_NEAR(baked, size, 0.002f * size)
        << family_name(family) << " at " << size << " drawn from a font baked at " << baked
        << " (" << label << ": " << text << ")";
  }
  // Base, script and script-script sizes of the equations (21) and of the conditions (15.5), and
  // the display operators, each with a font of its own.
  for (const float s : {21.0f, 0.71f * 21.0f, 15.5f, 0.71f * 15.5f, 1.45f * 21.0f})
    EXPECT_EQ(sizes.count(s), 1u) << s;
  // Every size the rules can give at the two formula sizes, besides those the built-in formulas
  // use: scripts, scripts of scripts, the enlarged sums and integrals of a display formula and
  // of text style, and the words; the deepest scripts (half the size) within 1%.
  for (const float base : {21.0f, 15.5f}) {
    const float script = 0.71f * base, script_script = 0.71f * script, deepest = 0.5f * base;
    for (const float s : {base, script, script_script, deepest}) {
      const float within = (s == deepest ? 0.01f : 0.002f) * s;
      for (const FormulaFamily family : {FormulaFamily::math, FormulaFamily::math_it,
                                         FormulaFamily::math_bf})
        EXPECT_NEAR(baked_points(fonts().font(family, "x", s)), s, within) << s;
      EXPECT_NEAR(baked_points(fonts().font(FormulaFamily::prose, "x", 0.94f * s)), 0.94f * s,
                  within)
          << s;
    }
    for (const float s : {1.1f * base, 1.25f * base, 1.1f * script, 1.25f * script})
      EXPECT_NEAR(baked_points(fonts().font(FormulaFamily::math, "∫", s)), s, 0.002f * s) << s;
  }
  EXPECT_NEAR(baked_points(fonts().font(FormulaFamily::math, "∑", 1.45f * 21)), 1.45f * 21, 0.1f);
  EXPECT_NEAR(baked_points(fonts().font(FormulaFamily::math, "∫", 1.75f * 21)), 1.75f * 21, 0.1f);
  // A run of letters at an operator's size is not drawn from the operators' font, which has no
  // letters.
  EXPECT_NE(fonts().font(FormulaFamily::math, "x", 1.45f * 21),
            fonts().font(FormulaFamily::math, "∑", 1.45f * 21));
  EXPECT_NE(fonts().font(FormulaFamily::math, "x", 1.45f * 21)->FindGlyphNoFallback('x'), nullptr);

  std::set<const ImFont*> distinct;
  for (const float s : sizes) distinct.insert(fonts().font(FormulaFamily::math, s));
  EXPECT_GE(distinct.size(), 5u);
}

}  // namespace
}  // namespace tn::desktop
