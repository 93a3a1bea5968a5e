// The pieces the screens are made of: text laid out in several fonts that wraps, links, regions
// of a fixed width, boxes and grids.
#include "app/widgets.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

class WidgetsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    install_fonts();
  }
  static TextSpan body(std::string text) {
    return TextSpan{std::move(text), FontFamily::Proportional, BODY_SIZE, 0xffffffff};
  }
  // The text of each line, pieces joined.
  static std::vector<std::string> lines_of(const std::vector<TextSpan>& spans,
                                           const TextLayout& layout) {
    std::vector<std::string> lines(layout.lines.size());
    for (const TextLayout::Piece& piece : layout.pieces) {
      std::size_t line = 0;
      while (line + 1 < layout.lines.size() && piece.baseline > layout.lines[line + 1].top) ++line;
      lines[line] += spans[piece.span].text.substr(piece.begin, piece.end - piece.begin);
    }
    return lines;
  }
};

TEST_F(WidgetsTest, TextWrapsAfterBlanksAndBreaksOnlyOverlongWords) {
  const float word = text_width("alpha");
  const float blank = text_width(" ");
  // Room for two words and a bit: the third goes to the next line, the blank before it stays
  // behind without counting to the line's width.
  const std::vector<TextSpan> spans{body("alpha alpha alpha")};
  const TextLayout layout = layout_text(spans, 2 * word + blank + 3.0f);
  EXPECT_EQ(lines_of(spans, layout), (std::vector<std::string>{"alpha alpha ", "alpha"}));
  EXPECT_FLOAT_EQ(layout.lines[0].width, 2 * word + blank);
  EXPECT_FLOAT_EQ(layout.size.y, 2 * BODY_SIZE);

  // Without a limit, one line; "\n" still breaks.
  EXPECT_EQ(layout_text(spans, 0.0f).lines.size(), 1u);
  const std::vector<TextSpan> two{body("one\ntwo")};
  EXPECT_EQ(lines_of(two, layout_text(two, 0.0f)), (std::vector<std::string>{"one", "two"}));

  // A word wider than the line is broken between characters, never inside one.
  const std::vector<TextSpan> long_word{body("\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8")};
  const TextLayout broken = layout_text(long_word, text_width("\u03b1\u03b2\u03b3") + 1.0f);
  EXPECT_EQ(lines_of(long_word, broken),
            (std::vector<std::string>{"\u03b1\u03b2\u03b3", "\u03b4\u03b5\u03b6", "\u03b7\u03b8"}));
}

TEST_F(WidgetsTest, SpansShareTheirLineAndItsBaseline) {
  // "p_value = 0.03 kg" in four fonts: a break only after a blank, never between "=" and its
  // neighbours when no blank separates them.
  const std::vector<TextSpan> spans{
      TextSpan{"p_value", FontFamily::Monospace, 17.0f, 0xffffffff},
      TextSpan{" = ", FontFamily::Monospace, 17.0f, 0xffffffff},
      TextSpan{"0.03", FontFamily::Bold, 19.0f, 0xffffffff},
      TextSpan{" kg", FontFamily::Proportional, 16.0f, 0xffffffff},
  };
  const TextLayout one = layout_text(spans, 0.0f);
  ASSERT_EQ(one.lines.size(), 1u);
  for (const TextLayout::Piece& piece : one.pieces)
    EXPECT_FLOAT_EQ(piece.baseline, one.pieces.front().baseline);
  // The tallest font sets the line; each piece's top sits its own ascent above the baseline.
  EXPECT_GT(one.pieces[0].top_left.y, one.pieces[2].top_left.y);

  const float first = text_width("p_value = ", FontFamily::Monospace, 17.0f);
  const TextLayout narrow = layout_text(spans, first + 5.0f);
  EXPECT_EQ(lines_of(spans, narrow), (std::vector<std::string>{"p_value = ", "0.03 kg"}));
}

TEST_F(WidgetsTest, RegionsBoxesAndGridsKeepToTheirWidths) {
  ImRect region_item;
  ImRect box_item;
  std::vector<ImRect> cells;
  draw_alone(800.0f, [&] {
    {
      Region region(300.0f);
      EXPECT_FLOAT_EQ(ImGui::GetContentRegionAvail().x, 300.0f);
      label(std::string(400, 'x') + " " + std::string(10, 'y'), 0xffffffff);
    }
    region_item = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    const ImVec2 top = ImGui::GetCursorScreenPos();
    boxed(500.0f, BoxStyle{0xff000000, 0xffffffff, 1.0f, ImVec2(16.0f, 10.0f), 8.0f},
          [&](float inner) {
            EXPECT_FLOAT_EQ(inner, 468.0f);
            EXPECT_FLOAT_EQ(ImGui::GetCursorScreenPos().x, top.x + 16.0f);
            EXPECT_FLOAT_EQ(ImGui::GetCursorScreenPos().y, top.y + 10.0f);
            label("inside", 0xffffffff);
          });
    box_item = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    grid(620.0f, 5, 3, 10.0f, 0.0f, [&](std::size_t, float width) {
      EXPECT_FLOAT_EQ(width, 200.0f);
      EXPECT_FLOAT_EQ(ImGui::GetContentRegionAvail().x, 200.0f);
      cells.push_back(ImRect(ImGui::GetCursorScreenPos(), ImGui::GetCursorScreenPos()));
      label("cell", 0xffffffff);
    });
  });
  // The overlong word wrapped inside the region's 300 points.
  EXPECT_LE(region_item.GetWidth(), 300.0f);
  EXPECT_GT(region_item.GetHeight(), 2 * BODY_SIZE);
  EXPECT_FLOAT_EQ(box_item.GetWidth(), 500.0f);
  EXPECT_NEAR(box_item.GetHeight(), 10.0f + BODY_SIZE + 10.0f, 1.0f);  // rows end on whole points
  // Five cells in rows of three: 0 1 2 side by side 210 points apart, then 3 4 below.
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_FLOAT_EQ(cells[1].Min.x - cells[0].Min.x, 210.0f);
  EXPECT_FLOAT_EQ(cells[2].Min.y, cells[0].Min.y);
  EXPECT_FLOAT_EQ(cells[3].Min.x, cells[0].Min.x);
  EXPECT_GT(cells[3].Min.y, cells[0].Min.y + BODY_SIZE);
}

TEST_F(WidgetsTest, BoxesOfAGridRowAreEquallyTall) {
  constexpr ImU32 fill = 0xff102030;
  float left_bottom = 0.0f;
  float right_bottom = 0.0f;
  float top = 0.0f;
  const std::string text = draw_alone(700.0f, [&] {
    top = ImGui::GetCursorScreenPos().y;
    boxed_grid(600.0f, 2, 2, 10.0f, 0.0f, BoxStyle{fill, 0, 0.0f, ImVec2(8, 8), 4},
               [&](std::size_t i, float) { label(i == 0 ? "short" : "one\ntwo\nthree", 0xffffffff); });
    // The frames are the filled shapes drawn behind the contents, one each side of x = 300.
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    for (const ImDrawVert& v : list.VtxBuffer)
      if (v.col == fill) (v.pos.x < 300.0f ? left_bottom : right_bottom) =
                            std::max(v.pos.x < 300.0f ? left_bottom : right_bottom, v.pos.y);
  });
  EXPECT_NE(text.find("short"), std::string::npos);
  EXPECT_NE(text.find("three"), std::string::npos);
  // The short cell's frame reaches as far down as the tall one's: three lines and the margins.
  EXPECT_NEAR(right_bottom - top, 8.0f + 3 * BODY_SIZE + 8.0f, 1.5f);
  EXPECT_FLOAT_EQ(left_bottom, right_bottom);
}

TEST_F(WidgetsTest, LinkAnswersAClickAndFlowRowWraps) {
  ImRect rect;
  bool clicked = false;
  const auto body = [&] {
    label("lead", 0xffffffff);
    if (link("open me", 0xffffffff)) clicked = true;
    rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  const std::string text = draw_alone(400.0f, body);
  EXPECT_NE(text.find("open me"), std::string::npos);
  click_alone(400.0f, rect, body);
  EXPECT_TRUE(clicked);

  // Items that fit share a line; the next that does not starts a new one.
  std::vector<ImVec2> at;
  draw_alone(300.0f, [&] {
    Region region(200.0f);
    FlowRow row;
    for (int i = 0; i < 3; ++i) {
      row.place(80.0f);
      at.push_back(ImGui::GetCursorScreenPos());
      ImGui::Dummy(ImVec2(80.0f, 20.0f));
    }
  });
  EXPECT_FLOAT_EQ(at[1].y, at[0].y);
  EXPECT_FLOAT_EQ(at[1].x, at[0].x + 80.0f + ImGui::GetStyle().ItemSpacing.x);
  EXPECT_FLOAT_EQ(at[2].x, at[0].x);
  EXPECT_GT(at[2].y, at[0].y);
}

TEST_F(WidgetsTest, TextIsMeasuredInPointsAtAnyPixelDensity) {
  const std::vector<TextSpan> spans{
      TextSpan{"p_value", FontFamily::Monospace, 17.0f, 0xffffffff},
      TextSpan{" = 0.000335753", FontFamily::Bold, 19.0f, 0xffffffff},
      TextSpan{" and a body text that goes on", FontFamily::Proportional, BODY_SIZE, 0xffffffff}};
  const TextLayout at_one = layout_text(spans, 0.0f);

  // The fonts of a display with two pixels to the point.
  ImFontAtlas dense;
  add_program_fonts(dense, 2.0f);
  dense.Build();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext(&dense);
  ImGui::SetCurrentContext(context);
  install_fonts(2.0f);
  EXPECT_FLOAT_EQ(ImGui::GetIO().FontGlobalScale, 0.5f);
  EXPECT_FLOAT_EQ(font(FontFamily::Bold, 19.0f)->FontSize, 38.0f);
  const TextLayout at_two = layout_text(spans, 0.0f);
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous);

  // The same size in points, give or take the glyphs' rounding to whole pixels.
  EXPECT_NEAR(at_two.size.x, at_one.size.x, at_one.size.x * 0.03f);
  EXPECT_NEAR(at_two.size.y, at_one.size.y, 0.5f);
}

}  // namespace
}  // namespace tn::desktop
