// Fitting formulas to the width at hand, against made-up font metrics (formula_test_fonts.h):
// an upright digit at 21 points is 10.5 wide.
#include "math/formula_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula_test_fonts.h"

namespace tn::desktop {
namespace {

using namespace formula_test;

const FakeFonts kFonts;

std::vector<FormulaBox> lines(const std::string& text, float available) {
  return layout_formula_lines(kFonts, 0xFFFFFFFF, tree(text), available);
}

// The runs of each line and the size they are set at.
struct Line {
  std::vector<std::string> runs;
  float size;
};

std::vector<Line> describe(const std::vector<FormulaBox>& boxes) {
  std::vector<Line> out;
  for (const FormulaBox& box : boxes) {
    Line line{{}, 0};
    for (const FormulaText& t : texts(box)) {
      line.runs.push_back(t.text);
      line.size = t.size;
    }
    out.push_back(line);
  }
  return out;
}

TEST(FormulaLines, AFormulaThatFitsIsOneLine) {
  const char* row = R"(["g",[["i","x"],["o","="],["n","123456"]]])";
  const std::vector<FormulaBox> one = lines(row, 1000);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(run_xs(one[0]), run_xs(typeset_in_fonts(kFonts, 0xFFFFFFFF, tree(row), 21.0f)));
  // No window is narrower than 80 points for a formula: 63 points fit even in 10.
  const std::vector<FormulaBox> narrow = lines(R"(["g",[["n","123456"]]])", 10);
  ASSERT_EQ(narrow.size(), 1u);
  EXPECT_FLOAT_EQ(narrow[0].width, 63);
  EXPECT_FLOAT_EQ(texts(narrow[0])[0].size, 21);
}

TEST(FormulaLines, WideSpacesBreakARowIntoLinesFilledInOrder) {
  struct Case {
    const char* tree;
    float available;
    std::vector<std::vector<std::string>> lines;
    std::vector<float> sizes;
  };
  const Case cases[] = {
      // 42 + 21 + 42 fits in 120, a third piece does not.
      {R"(["g",[["n","1111"],["s",1.0],["n","2222"],["s",1.0],["n","3333"]]])",
       120,
       {{"1111", "2222"}, {"3333"}},
       {21, 21}},
      {R"(["g",[["n","1111"],["s",1.0],["n","2222"],["s",1.0],["n","3333"]]])",
       104,
       {{"1111"}, {"2222"}, {"3333"}},
       {21, 21, 21}},
      // Narrower spaces do not break: one line, shrunk to 0.7 at most.
      {R"(["g",[["n","1111"],["s",0.25],["n","2222"],["s",0.98],["n","3333"]]])",
       100,
       {{"1111", "2222", "3333"}},
       {14.7f}},
      // A piece wider than the room gets a line of its own and is shrunk alone.
      {R"(["g",[["n","11"],["s",1.0],["n","2222222222"],["s",2],["n","33"]]])",
       100,
       {{"11"}, {"2222222222"}, {"33"}},
       {21, 20, 21}},
      // A tree that is not a row is one piece.
      {R"(["f",["n","1111111111"],["n","1"]])", 100, {{"1111111111", "1"}}, {21 * 100 / 110.04f}},
  };
  for (const Case& c : cases) {
    const std::vector<Line> got = describe(lines(c.tree, c.available));
    ASSERT_EQ(got.size(), c.lines.size()) << c.tree << " in " << c.available;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].runs, c.lines[i]) << c.tree << " line " << i;
      EXPECT_NEAR(got[i].size, c.sizes[i], 1e-3) << c.tree << " line " << i;
    }
  }
}

TEST(FormulaLines, PiecesSharingALineAreOneEmApart) {
  const std::vector<FormulaBox> got =
      lines(R"(["g",[["n","1111"],["s",1.0],["n","2222"],["s",1.0],["n","3333"]]])", 120);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(run_xs(got[0]), (std::vector<float>{0, 42 + 21}));
  EXPECT_FLOAT_EQ(got[0].width, 42 + 21 + 42);
  EXPECT_FLOAT_EQ(got[1].width, 42);
}

TEST(FormulaLines, AWideSpaceOpeningTheRowStaysInItsFirstPiece) {
  const std::vector<FormulaBox> got =
      lines(R"(["g",[["s",1.0],["n","1111"],["s",1.0],["n","2222"]]])", 90);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FLOAT_EQ(run_xs(got[0])[0], 21);
  EXPECT_FLOAT_EQ(got[0].width, 63);
  EXPECT_FLOAT_EQ(run_xs(got[1])[0], 0);
}

TEST(FormulaLines, ConditionsShrinkToFitDownToAFloor) {
  struct Case {
    float available;
    float size;
  };
  // 20 digits at 15.5 points: 155 wide.
  const Case cases[] = {{200, 15.5f}, {155, 15.5f}, {124, 12.4f}, {80, 11.625f}, {10, 11.625f}};
  const json::Value digits = tree(R"(["g",[["n","12345678901234567890"]]])");
  for (const Case& c : cases) {
    const FormulaBox box = layout_condition(kFonts, 0xFFFFFFFF, digits, c.available);
    EXPECT_NEAR(texts(box)[0].size, c.size, 1e-4) << c.available;
  }
  // Conditions are set in text style: the parts of a fraction are script-sized.
  const FormulaBox fraction =
      layout_condition(kFonts, 0xFFFFFFFF, tree(R"(["f",["n","1"],["n","2"]])"), 500);
  EXPECT_FLOAT_EQ(texts(fraction)[0].size, 0.71f * 15.5f);
}

// The plain-text equation, a line of prose 20 points high: a glyph is 9 wide, a small one 5.94.
TEST(FormulaLines, EquationTextWrapsBetweenWordsAndAlignsItsScripts) {
  const std::vector<EquationRun> runs = {{"SS", 0}, {"B", 2}, {" = a", 0}, {"2", 1}, {" + b", 7}};
  const FormulaBox wide = layout_equation_text(kFonts, 5, runs, 1000);
  const std::vector<FormulaText> t = texts(wide);
  ASSERT_EQ(t.size(), 7u);
  const auto at = [&](std::size_t i, float x, float y, float size) {
    EXPECT_NEAR(t[i].top_left.x, x, 1e-4) << t[i].text;
    EXPECT_NEAR(t[i].top_left.y, y, 1e-4) << t[i].text;
    EXPECT_FLOAT_EQ(t[i].size, size) << t[i].text;
    EXPECT_EQ(t[i].family, FormulaFamily::prose);
    EXPECT_EQ(t[i].colour, 5u);
  };
  const float small = 0.45f * 13.2f;
  at(0, 0, 0, 20);                    // SS
  at(1, 18, 20 - 13.2f, 13.2f);       // B, lowered to the row's bottom
  at(2, 18 + small + 9, 0, 20);       // =
  at(3, 18 + small + 27, 0, 20);      // a
  at(4, 18 + small + 36, 0, 13.2f);   // 2, raised to the row's top
  at(5, 18 + 2 * small + 45, 0, 20);  // + (style 7 counts as plain)
  EXPECT_NEAR(wide.width, 18 + 2 * small + 72, 1e-4);
  EXPECT_FLOAT_EQ(wide.height, 0);
  EXPECT_FLOAT_EQ(wide.depth, 20);

  // In 30 points: "SS" with its lowered "B" never parts, "a" keeps its raised "2", and the last
  // two words share a row.
  const FormulaBox narrow = layout_equation_text(kFonts, 5, runs, 30);
  std::vector<std::pair<std::string, float>> rows;
  for (const FormulaText& r : texts(narrow)) rows.emplace_back(r.text, r.top_left.x);
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, float>>{
                      {"SS", 0}, {"B", 18}, {"=", 0}, {"a", 0}, {"2", 9}, {"+", 0}, {"b", 18}}));
  EXPECT_FLOAT_EQ(narrow.depth, 80);
  EXPECT_FLOAT_EQ(run(narrow, "2").top_left.y, 40);
  // A row of scripts only is as high as they are.
  EXPECT_FLOAT_EQ(layout_equation_text(kFonts, 5, {{"i", 2}}, 100).depth, 13.2f);
  EXPECT_TRUE(layout_equation_text(kFonts, 5, {}, 100).items.empty());
}

}  // namespace
}  // namespace tn::desktop
