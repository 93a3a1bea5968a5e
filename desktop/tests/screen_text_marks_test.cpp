// Combining marks in the window's plain text: the bar of X̄ and the hat of p̂ drawn over their
// letters, in the program's own text and in the toolkit's text boxes, taking no room of their own.
#include "math/text_marks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/widgets.h"
#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

constexpr ImWchar MACRON = 0x0304;
constexpr ImWchar CIRCUMFLEX = 0x0302;

// The boxes of the glyph quads `font` draws for `c` in the list, from vertex `first` on.
std::vector<ImRect> glyph_quads(const ImDrawList& list, const ImFont& font, ImWchar c,
                                int first = 0) {
  std::vector<ImRect> boxes;
  const ImFontGlyph* g = font.FindGlyphNoFallback(c);
  if (g == nullptr) return boxes;
  const ImDrawVert* v = list.VtxBuffer.Data;
  for (int i = first; i + 4 <= list.VtxBuffer.Size; ++i)
    if (v[i].uv.x == g->U0 && v[i].uv.y == g->V0 && v[i + 2].uv.x == g->U1 &&
        v[i + 2].uv.y == g->V1)
      boxes.emplace_back(v[i].pos, v[i + 2].pos);
  return boxes;
}

// Whether the mark's quad lies above the letter's and within its width.
::testing::AssertionResult over(const ImRect& mark, const ImRect& letter) {
  if (mark.Max.y <= letter.Min.y && mark.Min.x >= letter.Min.x && mark.Max.x <= letter.Max.x)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "mark (" << mark.Min.x << ", " << mark.Min.y << ")-(" << mark.Max.x << ", "
         << mark.Max.y << ") is not over letter (" << letter.Min.x << ", " << letter.Min.y
         << ")-(" << letter.Max.x << ", " << letter.Max.y << ")";
}

// Of the letter's quads, the one the mark stands nearest to across.
std::optional<ImRect> nearest(const std::vector<ImRect>& letters, const ImRect& mark) {
  std::optional<ImRect> best;
  const auto gap = [&](const ImRect& r) { return std::fabs(r.GetCenter().x - mark.GetCenter().x); };
  for (const ImRect& r : letters)
    if (!best || gap(r) < gap(*best)) best = r;
  return best;
}

// Each mark of the list (of `font`, for `mark`) lies over the nearest `letter` on its line.
void expect_marks_over(const ImDrawList& list, const ImFont& font, ImWchar mark, ImWchar letter,
                       std::size_t count, int first = 0) {
  const std::vector<ImRect> marks = glyph_quads(list, font, mark, first);
  ASSERT_EQ(marks.size(), count);
  std::vector<ImRect> letters;
  for (const ImRect& r : glyph_quads(list, font, letter, first)) letters.push_back(r);
  for (const ImRect& m : marks) {
    std::vector<ImRect> on_line;
    for (const ImRect& r : letters)
      if (r.Min.y < m.Max.y + 12.0f && r.Max.y > m.Min.y) on_line.push_back(r);
    const std::optional<ImRect> base = nearest(on_line, m);
    ASSERT_TRUE(base);
    EXPECT_TRUE(over(m, *base));
  }
}

class TextMarksTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    install_fonts();
  }
};

TEST_F(TextMarksTest, OwnTextPutsTheMarkOverItsLetterWithinTheLine) {
  const struct {
    FontFamily family;
    float size;
  } fonts[] = {{FontFamily::Proportional, BODY_SIZE},
               {FontFamily::Proportional, SMALL_SIZE},
               {FontFamily::Bold, 17.0f},
               {FontFamily::Monospace, 17.0f}};
  for (const auto& [family, size] : fonts) {
    SCOPED_TRACE(size);
    const ImFont& f = *font(family, size);
    ImDrawList* list = nullptr;
    int first = 0;
    ImRect item;
    draw_alone(600.0f, [&] {
      list = ImGui::GetWindowDrawList();
      first = list->VtxBuffer.Size;
      text_item({TextSpan{"gives P(X\u0304 > 52) and p\u0302 = 0.5", family, size, 0xffffffff}});
      item = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    });
    expect_marks_over(*list, f, MACRON, 'X', 1, first);
    expect_marks_over(*list, f, CIRCUMFLEX, 'p', 1, first);
    // The line makes room for the bar raised over the capital.
    const std::vector<ImRect> bars = glyph_quads(*list, f, MACRON, first);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_GE(bars[0].Min.y, item.Min.y);
  }
}

TEST_F(TextMarksTest, AMarkTakesNoRoomAndStaysWithItsLetter) {
  for (const FontFamily family :
       {FontFamily::Proportional, FontFamily::Bold, FontFamily::Monospace}) {
    SCOPED_TRACE(static_cast<int>(family));
    EXPECT_EQ(text_width("X\u0304", family), text_width("X", family));
    EXPECT_EQ(text_width("p\u0302 = 1", family), text_width("p = 1", family));
    const auto width = [&](std::string text) {
      return layout_text({TextSpan{std::move(text), family, BODY_SIZE, 0xffffffff}}, 0.0f).size.x;
    };
    EXPECT_EQ(width("P(X\u0304 > 52)"), width("P(X > 52)"));
  }
  // A word broken between characters keeps each bar with its X.
  const std::vector<TextSpan> spans{
      TextSpan{"X\u0304X\u0304X\u0304X\u0304", FontFamily::Monospace, MONOSPACE_SIZE, 0xffffffff}};
  const float x = text_width("X", FontFamily::Monospace, MONOSPACE_SIZE);
  const TextLayout layout = layout_text(spans, 2.5f * x);
  ASSERT_EQ(layout.lines.size(), 2u);
  for (const TextLayout::Piece& piece : layout.pieces)
    EXPECT_EQ(spans[0].text.substr(piece.begin, piece.end - piece.begin), "X\u0304X\u0304");
}

TEST_F(TextMarksTest, MarksStackAndAMarkWithoutALetterStaysPut) {
  const ImFont& f = *font(FontFamily::Proportional, BODY_SIZE);
  ImDrawList* list = nullptr;
  int first = 0;
  draw_alone(600.0f, [&] {
    list = ImGui::GetWindowDrawList();
    first = list->VtxBuffer.Size;
    label("x\u0304\u0302 and \u0304", 0xffffffff);
  });
  const std::vector<ImRect> bars = glyph_quads(*list, f, MACRON, first);
  const std::vector<ImRect> hats = glyph_quads(*list, f, CIRCUMFLEX, first);
  const std::vector<ImRect> xs = glyph_quads(*list, f, 'x', first);
  ASSERT_EQ(bars.size(), 2u);
  ASSERT_EQ(hats.size(), 1u);
  ASSERT_EQ(xs.size(), 1u);
  EXPECT_TRUE(over(bars[0], xs[0]));
  // The hat goes over the bar, centred on the x.
  EXPECT_TRUE(over(hats[0], ImRect(xs[0].Min.x, bars[0].Min.y, xs[0].Max.x, bars[0].Max.y)));
  // After a blank the bar has no letter: it stays where the face draws it, at the pen.
  const ImFontGlyph& bar = *f.FindGlyphNoFallback(MACRON);
  const std::vector<ImRect> ds = glyph_quads(*list, f, 'd', first);
  ASSERT_EQ(ds.size(), 1u);
  const ImFontGlyph& d = *f.FindGlyphNoFallback('d');
  const float pen = ds[0].Min.x - d.X0 + d.AdvanceX + f.GetCharAdvance(' ');
  EXPECT_FLOAT_EQ(bars[1].Min.x, pen + bar.X0);
}

TEST_F(TextMarksTest, TypedTextInTheAskBoxAndTheFormFields) {
  auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
  ASSERT_NE(app->capability_page(), nullptr);
  app->question = "P(X\u0304 > 52)";
  app->capability_page()->form.fields.at(0).value = "p\u0302, p\u0302";
  frame(*app);
  frame(*app);
  const ImDrawData& data = *ImGui::GetDrawData();
  const ImFont& ask = *font(FontFamily::Proportional, BODY_SIZE);
  const ImFont& field = *font(FontFamily::Monospace, MONOSPACE_SIZE);
  std::size_t bars = 0;
  std::size_t hats = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const std::size_t b = glyph_quads(list, ask, MACRON).size();
    const std::size_t h = glyph_quads(list, field, CIRCUMFLEX).size();
    if (b > 0) expect_marks_over(list, ask, MACRON, 'X', b);
    if (h > 0) expect_marks_over(list, field, CIRCUMFLEX, 'p', h);
    bars += b;
    hats += h;
  }
  EXPECT_EQ(bars, 1u);
  EXPECT_EQ(hats, 2u);
}

}  // namespace
}  // namespace tn::desktop
