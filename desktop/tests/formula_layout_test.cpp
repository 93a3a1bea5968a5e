// Formula layout against made-up font metrics (formula_test_fonts.h).
#include "math/formula_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "formula_test_fonts.h"

namespace tn::desktop {
namespace {

using namespace formula_test;

const FakeFonts kFonts;
const FormulaInk kInk{kFonts, 0xFF000001, 0xFF000002};
constexpr float S = 20.0f;
constexpr FormulaStyle kDisplay{S, S, true};
constexpr FormulaStyle kText{S, S, false};

FormulaBox lay(const std::string& text, FormulaStyle style = kDisplay) {
  return layout_formula(kInk, tree(text), style);
}

// The baseline of a run: its top plus the fake ascent.
float baseline(const FormulaText& t) { return t.top_left.y + 0.8f * t.size; }

TEST(FormulaLayout, TextRunsEstimateTheirHeightAndDepthFromTheirCharacters) {
  struct Case {
    const char* text;
    float height;  // in units of the size
    float depth;
  };
  const Case cases[] = {
      {"x", 0.54f, 0.02f}, {"X", 0.74f, 0.02f}, {"7", 0.74f, 0.02f}, {"b", 0.74f, 0.02f},
      {"g", 0.54f, 0.22f}, {"β", 0.54f, 0.22f}, {"Ω", 0.74f, 0.02f}, {"∑", 0.74f, 0.02f},
      {"(", 0.74f, 0.22f}, {",", 0.54f, 0.22f}, {"", 0.54f, 0.02f},  {"ab,", 0.74f, 0.22f},
      {"⌊", 0.74f, 0.22f}, {"α", 0.54f, 0.02f}, {"∫", 0.74f, 0.22f},
  };
  for (const Case& c : cases) {
    const FormulaBox box = text_box(kInk, c.text, FormulaFamily::math, S, 7);
    EXPECT_FLOAT_EQ(box.height, c.height * S) << c.text;
    EXPECT_FLOAT_EQ(box.depth, c.depth * S) << c.text;
    EXPECT_FLOAT_EQ(box.width, 0.5f * S * static_cast<float>(count_chars(c.text))) << c.text;
    ASSERT_EQ(box.items.size(), 1u);
    const FormulaText& t = std::get<FormulaText>(box.items[0]);
    EXPECT_EQ(t.colour, 7u);
    // The run's baseline lies on y = 0; a run without glyphs assumes 0.93 of the size.
    EXPECT_FLOAT_EQ(t.top_left.y, *c.text ? -0.8f * S : -0.93f * S) << c.text;
    EXPECT_FALSE(box.single_italic);
  }
}

TEST(FormulaLayout, LeavesSetTheirFamiliesSizesAndColours) {
  struct Case {
    const char* tree;
    FormulaFamily family;
    float size;
    std::uint32_t colour;
    bool single_italic;
  };
  const Case cases[] = {
      {R"(["i","x"])", FormulaFamily::math_it, S, 0xFF000001, true},
      {R"(["i","α"])", FormulaFamily::math_it, S, 0xFF000001, true},
      {R"(["i","df"])", FormulaFamily::math_it, S, 0xFF000001, false},
      {R"(["k","v"])", FormulaFamily::math_bf, S, 0xFF000001, false},
      {R"(["n","12"])", FormulaFamily::math, S, 0xFF000001, false},
      {R"(["o","="])", FormulaFamily::math, S, 0xFF000001, false},
      {R"(["r","ln"])", FormulaFamily::math, S, 0xFF000001, false},
      {R"(["t"," a whole number"])", FormulaFamily::prose, 0.94f * S, 0xFF000002, false},
  };
  for (const Case& c : cases) {
    const FormulaBox box = lay(c.tree);
    ASSERT_EQ(texts(box).size(), 1u) << c.tree;
    const FormulaText t = texts(box)[0];
    EXPECT_EQ(t.family, c.family) << c.tree;
    EXPECT_FLOAT_EQ(t.size, c.size) << c.tree;
    EXPECT_EQ(t.colour, c.colour) << c.tree;
    EXPECT_EQ(box.single_italic, c.single_italic) << c.tree;
  }
}

TEST(FormulaLayout, SpacesAndUnknownNodesAreEmptyBoxes) {
  EXPECT_FLOAT_EQ(lay(R"(["s",0.25])").width, 5.0f);
  EXPECT_FLOAT_EQ(lay(R"(["s",-1])").width, -20.0f);
  for (const char* t : {R"(["s","1"])", R"(["s",1e999])", R"(["x","y"])", R"([])", R"(3)",
                        R"(["g",[]])", R"(["g",{}])"}) {
    const FormulaBox box = lay(t);
    EXPECT_TRUE(box.items.empty()) << t;
    EXPECT_EQ(box.width, 0.0f) << t;
    EXPECT_EQ(box.height, 0.0f) << t;
    EXPECT_EQ(box.depth, 0.0f) << t;
  }
}

// Trees that did not pass the check must still not crash the layout.
TEST(FormulaLayout, ShortNodesLayOutWithoutReadingPastTheirEnd) {
  for (const char* t : {R"(["f"])", R"(["q"])", R"(["^_"])", R"(["^"])", R"(["L"])", R"(["m"])",
                        R"(["d"])", R"(["a"])", R"(["i"])", R"(["s"])", R"(["g"])",
                        R"(["g",[3,"x",["i","x"]]])", R"j(["m",[3,[["n","1"]]],"(",")"])j"}) {
    const FormulaBox box = lay(t);
    EXPECT_GE(box.width, 0.0f) << t;
  }
  EXPECT_FLOAT_EQ(lay(R"(["g",[3,"x",["i","x"]]])").width, 0.55f * S);
}

TEST(FormulaLayout, PlaceBoxMovesItemsAndGrowsTheParent) {
  FormulaBox parent;
  parent.height = 5;
  parent.depth = 1;
  FormulaBox child = text_box(kInk, "x", FormulaFamily::math, S, 0);
  add_item(child, FormulaRect{{0, -2}, {4, 0}});
  add_item(child, FormulaPath{{{0, 0}, {1, 1}}, 1});
  add_item(child, FormulaDot{{1, 1}, 1});
  add_item(child, FormulaRing{{2, 2}, 1, 1});
  place_box(parent, child, 3, -4);
  EXPECT_FLOAT_EQ(parent.height, 0.54f * S + 4);
  EXPECT_FLOAT_EQ(parent.depth, 1);  // the child's depth 0.4 ends above the baseline
  EXPECT_EQ(parent.width, 0.0f);
  ASSERT_EQ(parent.items.size(), 5u);
  EXPECT_EQ(std::get<FormulaText>(parent.items[0]).top_left, (FormulaPoint{3, -0.8f * S - 4}));
  EXPECT_EQ(std::get<FormulaRect>(parent.items[1]).max, (FormulaPoint{7, -4}));
  EXPECT_EQ(std::get<FormulaPath>(parent.items[2]).points[1], (FormulaPoint{4, -3}));
  EXPECT_EQ(std::get<FormulaDot>(parent.items[3]).centre, (FormulaPoint{4, -3}));
  EXPECT_EQ(std::get<FormulaRing>(parent.items[4]).centre, (FormulaPoint{5, -2}));
  place_box(parent, text_box(kInk, "g", FormulaFamily::math, S, 0), 0, 10);
  EXPECT_FLOAT_EQ(parent.depth, 0.22f * S + 10);
}

TEST(FormulaLayout, RowsSpaceOperatorsByTheirClassAndPlace) {
  const float x = 0.55f * S, one = 0.5f * S;  // widths of an italic and an upright glyph
  struct Case {
    const char* tree;
    FormulaStyle style;
    std::vector<float> xs;
    float width;
  };
  const float bin = 0.22f * S, rel = 0.28f * S;
  const Case cases[] = {
      // A leading minus is unary: no gap.
      {R"(["g",[["o","−"],["n","1"]]])", kDisplay, {0, one}, 2 * one},
      {R"(["g",[["i","x"],["o","−"],["n","1"]]])",
       kDisplay,
       {0, x + bin, x + 2 * bin + one},
       x + 2 * bin + 2 * one},
      // Relations get their gap even where they open the row.
      {R"(["g",[["o","="],["n","1"]]])", kDisplay, {rel, 2 * rel + one}, 2 * rel + 2 * one},
      {R"(["g",[["o","≤"],["n","1"]]])", kDisplay, {rel, 2 * rel + one}, 2 * rel + 2 * one},
      // An operator of two characters is spaced as a relation.
      {R"(["g",[["i","x"],["o","+-"],["n","1"]]])",
       kDisplay,
       {0, x + rel, x + 2 * rel + 2 * one},
       x + 2 * rel + 3 * one},
      // After an opening bracket, a punctuation mark, a space or another operator: unary.
      {R"(["g",[["r","("],["o","−"],["n","1"]]])", kDisplay, {0, one, 2 * one}, 3 * one},
      {R"(["g",[["p",","],["o","−"],["n","1"]]])",
       kDisplay,
       {0, one + 0.17f * S, 2 * one + 0.17f * S},
       3 * one + 0.17f * S},
      {R"(["g",[["s",0.25],["o","+"],["n","1"]]])", kDisplay, {5, 5 + one}, 5 + 2 * one},
      {R"(["g",[["o","="],["o","−"],["n","1"]]])",
       kDisplay,
       {rel, 2 * rel + one, 2 * rel + 2 * one},
       2 * rel + 3 * one},
      // After a closing bracket the operator is binary.
      {R"j(["g",[["r",")"],["o","·"],["n","1"]]])j",
       kDisplay,
       {0, one + bin, one + 2 * bin + one},
       3 * one + 2 * bin},
      // Words are set off from letters, numbers and closed groups, not from brackets.
      {R"(["g",[["r","ln"],["i","x"]]])",
       kDisplay,
       {0, 2 * one + 0.2f * S},
       2 * one + 0.2f * S + x},
      {R"(["g",[["r","ln"],["r","("]]])", kDisplay, {0, 2 * one}, 3 * one},
      {R"j(["g",[["r",")"],["r","ln"]]])j", kDisplay, {0, one + 0.2f * S}, 3 * one + 0.2f * S},
      {R"(["g",[["r","("],["r","ln"]]])", kDisplay, {0, one}, 3 * one},
      {R"(["g",[["i","n"],["r","Var"],["f",["n","1"],["n","2"]]]])",
       kDisplay,
       {0, x + 0.2f * S, x + 0.4f * S + 3 * one + (one + 0.24f * S - one) / 2,
        x + 0.4f * S + 3 * one + 0.12f * S},
       x + 0.4f * S + 3 * one + one + 0.24f * S},
      // A single-letter "r" is not a word.
      {R"(["g",[["i","x"],["r","d"],["i","x"]]])", kDisplay, {0, x, x + one}, 2 * x + one},
  };
  for (const Case& c : cases) {
    const FormulaBox box = lay(c.tree, c.style);
    const std::vector<float> xs = run_xs(box);
    ASSERT_EQ(xs.size(), c.xs.size()) << c.tree;
    for (std::size_t i = 0; i < xs.size(); ++i)
      EXPECT_NEAR(xs[i], c.xs[i], 1e-4) << c.tree << " #" << i;
    EXPECT_NEAR(box.width, c.width, 1e-4) << c.tree;
  }
}

TEST(FormulaLayout, OperatorsInTheScriptsOfATextStyleFormulaGetLessRoom) {
  const json::Value row = tree(R"([["o","="],["n","1"]])");
  const FormulaStyle script{0.71f * S, S, false};
  EXPECT_NEAR(run_xs(layout_row(kInk, row.array(), script))[0], 0.28f * 0.71f * S * 0.6f, 1e-4);
  // Not in display style, nor at full size.
  const FormulaStyle display_script{0.71f * S, S, true};
  EXPECT_NEAR(run_xs(layout_row(kInk, row.array(), display_script))[0], 0.28f * 0.71f * S, 1e-4);
  EXPECT_NEAR(run_xs(layout_row(kInk, row.array(), kText))[0], 0.28f * S, 1e-4);
  // Word and punctuation spaces keep their width in scripts.
  const json::Value words = tree(R"([["i","x"],["r","ln"],["p",","],["i","y"]])");
  const std::vector<float> xs = run_xs(layout_row(kInk, words.array(), script));
  const float s = 0.71f * S;
  EXPECT_NEAR(xs[1], 0.55f * s + 0.2f * s, 1e-4);
  EXPECT_NEAR(xs[3], xs[2] + 0.5f * s + 0.17f * s, 1e-4);
}

TEST(FormulaLayout, RowsTakeTheTallestAndDeepestOfTheirItems) {
  const FormulaBox box = lay(R"(["g",[["i","x"],["o","="],["i","g"],["n","2"]]])");
  EXPECT_FLOAT_EQ(box.height, 0.74f * S);
  EXPECT_FLOAT_EQ(box.depth, 0.22f * S);
  for (const FormulaText& t : texts(box)) EXPECT_FLOAT_EQ(baseline(t), 0) << t.text;
}

// The rule of a fraction sits on the axis, 0.3 em above the baseline; numerator and denominator
// keep the same gap from it, whatever their size.
TEST(FormulaLayout, FractionRuleSitsOnTheAxisBetweenItsParts) {
  struct Case {
    const char* tree;
    FormulaStyle style;
    float part_size;
  };
  const Case cases[] = {
      {R"(["f",["n","1"],["n","2"]])", kDisplay, S},
      {R"(["f",["n","1"],["n","2"]])", kText, 0.71f * S},
      {R"(["f",["i","g"],["n","N"]])", kDisplay, S},
      {R"(["f",["g",[["n","1"],["o","+"],["n","22"]]],["i","y"]])", kDisplay, S},
      // Parts floor at the script-script size, 0.71 x 0.71 of the base.
      {R"(["f",["n","1"],["n","2"]])", FormulaStyle{8, 20, false}, 0.71f * 0.71f * 20},
  };
  for (const Case& c : cases) {
    const float s = c.style.size;
    const json::Value t = tree(c.tree);
    const FormulaBox box = layout_formula(kInk, t, c.style);
    const FormulaStyle parts{c.part_size, c.style.base, false};
    const FormulaBox n = layout_formula(kInk, t.array()[1], parts);
    const FormulaBox d = layout_formula(kInk, t.array()[2], parts);
    const float thick = std::max(0.055f * s, 1.0f), gap = (c.style.display ? 0.16f : 0.10f) * s;
    const float w = std::max(n.width, d.width) + 0.24f * s;
    EXPECT_FLOAT_EQ(box.width, w) << c.tree;
    const std::vector<FormulaRect> rules = items_of<FormulaRect>(box);
    ASSERT_EQ(rules.size(), 1u) << c.tree;
    EXPECT_NEAR(rules[0].min.x, 0.06f * s, 1e-4) << c.tree;
    EXPECT_NEAR(rules[0].max.x, w - 0.06f * s, 1e-4) << c.tree;
    EXPECT_NEAR((rules[0].min.y + rules[0].max.y) / 2, -0.3f * s, 1e-4) << c.tree;
    EXPECT_NEAR(rules[0].max.y - rules[0].min.y, thick, 1e-4) << c.tree;
    // The numerator's box ends `gap` above the rule, the denominator's begins `gap` below it.
    const std::vector<FormulaText> runs = texts(box);
    const FormulaText first = runs.front(), last = runs.back();
    EXPECT_FLOAT_EQ(first.size, c.part_size) << c.tree;
    EXPECT_NEAR(baseline(first) + n.depth, rules[0].min.y - gap, 1e-4) << c.tree;
    EXPECT_NEAR(baseline(last) - d.height, rules[0].max.y + gap, 1e-4) << c.tree;
    // Both parts are centred.
    EXPECT_NEAR(first.top_left.x - (w - n.width) / 2, texts(n)[0].top_left.x, 1e-4) << c.tree;
    EXPECT_NEAR(box.height, -(baseline(first) - n.height), 1e-4) << c.tree;
    EXPECT_NEAR(box.depth, baseline(last) + d.depth, 1e-4) << c.tree;
  }
}

TEST(FormulaLayout, AFractionWithBarZeroKeepsItsGapsWithoutARule) {
  const FormulaBox with = lay(R"(["f",["i","n"],["i","k"]])");
  const FormulaBox one = lay(R"(["f",["i","n"],["i","k"],1])");
  const FormulaBox text = lay(R"(["f",["i","n"],["i","k"],"x"])");
  const FormulaBox without = lay(R"(["f",["i","n"],["i","k"],0])");
  EXPECT_EQ(items_of<FormulaRect>(with).size(), 1u);
  EXPECT_EQ(items_of<FormulaRect>(one).size(), 1u);
  EXPECT_EQ(items_of<FormulaRect>(text).size(), 1u);
  EXPECT_TRUE(items_of<FormulaRect>(without).empty());
  EXPECT_EQ(run_xs(without), run_xs(with));
  EXPECT_FLOAT_EQ(without.height, with.height);
  EXPECT_FLOAT_EQ(without.depth, with.depth);
}

TEST(FormulaLayout, NestedFractionsShrinkOnlyBelowTheTopLevelOfADisplay) {
  const FormulaBox box = lay(R"(["f",["f",["n","1"],["n","2"]],["n","3"]])");
  EXPECT_FLOAT_EQ(run(box, "1").size, 0.71f * S);
  EXPECT_FLOAT_EQ(run(box, "3").size, S);
}

// However deep a fraction is nested, in the parts of other fractions or in scripts, its parts
// keep at least the script-script size (0.71 x 0.71 of the formula's size), the size a font is
// baked at, where scripts alone go down to half the size.
TEST(FormulaLayout, NestedFractionsKeepTheScriptScriptSize) {
  const float least = 0.71f * 0.71f * S;
  EXPECT_FLOAT_EQ(script_script_size(S), least);
  EXPECT_FLOAT_EQ(script_script_size(12), std::max(0.71f * 0.71f * 12, 6.0f));
  const FormulaBox nested =
      lay(R"(["f",["f",["f",["f",["n","1"],["n","2"]],["n","3"]],["n","4"]],["n","5"]])");
  EXPECT_FLOAT_EQ(run(nested, "5").size, S);
  EXPECT_FLOAT_EQ(run(nested, "4").size, 0.71f * S);
  EXPECT_FLOAT_EQ(run(nested, "3").size, least);
  EXPECT_FLOAT_EQ(run(nested, "1").size, least);
  EXPECT_FLOAT_EQ(run(nested, "2").size, least);
  // A fraction in the script of a script: the script itself is at half the size, its fraction
  // is not.
  const FormulaBox scripted = lay(R"(["^",["i","e"],["^",["i","a"],["^",["i","b"],)"
                                  R"(["g",[["i","c"],["f",["n","1"],["n","2"]]]]]]])");
  EXPECT_FLOAT_EQ(run(scripted, "c").size, 0.5f * S);
  EXPECT_FLOAT_EQ(run(scripted, "1").size, least);
  // In text style a fraction's parts take the script size, as before.
  EXPECT_FLOAT_EQ(run(lay(R"(["f",["n","1"],["n","2"]])", kText), "1").size, 0.71f * S);
}

// A binomial coefficient is a rule-less fraction in drawn parentheses; what follows its closing
// parenthesis keeps a thin space off it, as it would off a closing glyph. Operators and
// punctuation keep their own spacing; glyph parentheses keep theirs.
TEST(FormulaLayout, ADrawnClosingFenceKeepsAThinSpaceBeforeWhatFollows) {
  const std::string binomial = R"j(["d","(",")",["f",["i","n"],["i","k"],0]])j";
  const float fence = lay(binomial).width;
  const auto x_of = [&](const std::string& after, const std::string& text) {
    return run(lay(R"j(["g",[)j" + binomial + "," + after + "]]"), text).top_left.x;
  };
  EXPECT_NEAR(x_of(R"j(["^",["i","p"],["i","k"]])j", "p"), fence + kClosingFenceSpace * S, 1e-4);
  EXPECT_NEAR(x_of(R"j(["i","p"])j", "p"), fence + kClosingFenceSpace * S, 1e-4);
  EXPECT_NEAR(x_of(R"j(["n","2"])j", "2"), fence + kClosingFenceSpace * S, 1e-4);
  // Two binomials side by side.
  const FormulaBox two = lay(R"j(["g",[)j" + binomial + "," + binomial + "]]");
  EXPECT_NEAR(two.width, 2 * fence + kClosingFenceSpace * S, 1e-4);
  // An operator after it: only its own gap; a comma: none before it.
  EXPECT_NEAR(x_of(R"j(["o","="])j", "="), fence + 0.28f * S, 1e-4);
  EXPECT_NEAR(x_of(R"j(["p",","])j", ","), fence, 1e-4);
  // Glyph parentheses (around a letter) and a fence with no closing side add nothing.
  const std::string small = R"j(["d","(",")",["i","x"]])j";
  EXPECT_NEAR(run(lay(R"j(["g",[)j" + small + R"j(,["i","p"]]])j"), "p").top_left.x,
              lay(small).width, 1e-4);
  const std::string open = R"j(["d","(","",["f",["n","1"],["n","2"]]])j";
  EXPECT_NEAR(run(lay(R"j(["g",[)j" + open + R"j(,["i","p"]]])j"), "p").top_left.x, lay(open).width,
              1e-4);
  // The fence's own box is unchanged: a power on it sits right after the parenthesis.
  EXPECT_NEAR(lay(R"j(["^",)j" + binomial + R"j(,["n","2"]])j").width,
              fence + 0.02f * S + 0.71f * S * 0.5f + 0.04f * S, 1e-4);
}

TEST(FormulaLayout, ScriptsShiftBySizeAndKernOffItalicLetters) {
  const float x = 0.55f * S, s2 = 0.71f * S;
  // Subscript: down max(0.18 s, depth + 0.06 s, height - 0.55 s); superscript: up 0.42 s.
  FormulaBox sub = lay(R"(["_",["i","x"],["n","2"]])");
  EXPECT_NEAR(run(sub, "2").top_left.x, x + 0.02f * S, 1e-4);
  EXPECT_NEAR(baseline(run(sub, "2")), 0.18f * S, 1e-4);
  EXPECT_FLOAT_EQ(run(sub, "2").size, s2);
  EXPECT_NEAR(sub.width, x + 0.02f * S + 0.5f * s2 + 0.04f * S, 1e-4);
  EXPECT_FALSE(sub.single_italic);

  FormulaBox sup = lay(R"(["^",["i","x"],["n","2"]])");
  EXPECT_NEAR(run(sup, "2").top_left.x, x + 0.06f * S, 1e-4);  // italic correction
  EXPECT_NEAR(baseline(run(sup, "2")), -0.42f * S, 1e-4);
  FormulaBox upright = lay(R"(["^",["i","df"],["n","2"]])");
  EXPECT_NEAR(run(upright, "2").top_left.x, 2 * x + 0.02f * S, 1e-4);

  // A tall base pushes the superscript up; a deep base pushes the subscript down.
  FormulaBox tall = lay(R"(["^",["f",["n","1"],["n","2"]],["n","3"]])");
  const FormulaBox frac = lay(R"(["f",["n","1"],["n","2"]])");
  EXPECT_NEAR(baseline(run(tall, "3")), -(frac.height - 0.3f * S), 1e-4);
  FormulaBox deep = lay(R"(["_",["f",["n","1"],["n","2"]],["n","3"]])");
  EXPECT_NEAR(baseline(run(deep, "3")), frac.depth + 0.06f * S, 1e-4);
}

TEST(FormulaLayout, BothScriptsKeepApartByAtLeastATenthOfTheSize) {
  const char* trees[] = {
      R"(["^_",["i","x"],["n","1"],["n","2"]])",
      R"(["^_",["i","x"],["f",["n","1"],["n","2"]],["f",["n","3"],["n","4"]]])",
      R"(["^_",["i","x"],["g",[["i","b"],["i","k"]]],["g",[["i","y"],["r","("]]]])",
  };
  for (const char* t : trees) {
    const json::Value node = tree(t);
    const FormulaBox box = layout_formula(kInk, node, kDisplay);
    const FormulaBox q = layout_formula(kInk, node.array()[2], script_style(kDisplay));
    const FormulaBox p = layout_formula(kInk, node.array()[3], script_style(kDisplay));
    // Runs in placing order: the base, the superscript's, the subscript's. A script's shift is
    // how far its first run moved.
    const std::vector<FormulaText> runs = texts(box);
    ASSERT_EQ(runs.size(), 1 + texts(p).size() + texts(q).size()) << t;
    const float up = texts(p)[0].top_left.y - runs[1].top_left.y;
    const float down = runs[1 + texts(p).size()].top_left.y - texts(q)[0].top_left.y;
    EXPECT_GE((down - q.height) - (-up + p.depth), 0.12f * S - 1e-4) << t;
    EXPECT_GE(up, 0.42f * S - 1e-4) << t;
    EXPECT_GE(down, 0.25f * S - 1e-4) << t;
    EXPECT_NEAR(box.height, std::max(0.54f * S, up + p.height), 1e-4) << t;
    EXPECT_NEAR(box.depth, down + q.depth, 1e-4) << t;
  }
  // The first case needs no push: its subscript sits at 0.25 s.
  EXPECT_NEAR(baseline(run(lay(trees[0]), "1")), 0.25f * S, 1e-4);
}

TEST(FormulaLayout, PrimesSitBesideTheLetterAndLeaveTheRestAsASuperscript) {
  const float f = 0.55f * S, p = 0.5f * 0.92f * S;
  const FormulaBox prime = lay(R"(["^",["i","f"],["r","′"]])");
  ASSERT_EQ(texts(prime).size(), 2u);
  const FormulaText mark = run(prime, "′");
  EXPECT_NEAR(mark.top_left.x, f + 0.17f * S, 1e-4);
  EXPECT_NEAR(baseline(mark), -0.06f * S + 0.8f * 0.92f * S - 0.8f * mark.size, 1e-4);
  EXPECT_FLOAT_EQ(mark.size, 0.92f * S);
  EXPECT_NEAR(prime.width, f + 0.17f * S + p, 1e-4);
  EXPECT_FALSE(prime.single_italic);

  const FormulaBox upright = lay(R"(["^",["n","2"],["r","′"]])");
  EXPECT_NEAR(run(upright, "′").top_left.x, 0.5f * S + 0.04f * S, 1e-4);

  // ″ then the exponent, which now follows an upright base (kern 0.02 s).
  const FormulaBox both = lay(R"(["^",["i","f"],["g",[["r","″"],["n","2"]]]])");
  ASSERT_EQ(texts(both).size(), 3u);
  EXPECT_NEAR(run(both, "2").top_left.x, f + 0.17f * S + p + 0.02f * S, 1e-4);
  // The prime is part of the base now, and f is a tall letter: up by its height less 0.3 s.
  EXPECT_NEAR(baseline(run(both, "2")), -(0.74f * S - 0.3f * S), 1e-4);

  // A prime and a subscript.
  const FormulaBox sub = lay(R"(["^_",["i","f"],["i","i"],["r","′"]])");
  EXPECT_NEAR(run(sub, "i").top_left.x, f + 0.17f * S + p + 0.02f * S, 1e-4);
  // Not a prime: an "o" node, or a prime that does not open the row.
  EXPECT_FLOAT_EQ(run(lay(R"(["^",["i","f"],["o","′"]])"), "′").size, 0.71f * S);
  EXPECT_FLOAT_EQ(run(lay(R"(["^",["i","f"],["g",[["n","2"],["r","′"]]]])"), "′").size, 0.71f * S);
}

TEST(FormulaLayout, ScriptSizesNeverFallBelowHalfTheBase) {
  const FormulaBox box =
      lay(R"(["^",["i","a"],["^",["i","b"],["^",["i","c"],["^",["i","d"],["n","2"]]]]])");
  EXPECT_FLOAT_EQ(run(box, "a").size, S);
  EXPECT_FLOAT_EQ(run(box, "b").size, 0.71f * S);
  EXPECT_FLOAT_EQ(run(box, "c").size, std::max(0.71f * 0.71f * S, 0.5f * S));
  EXPECT_FLOAT_EQ(run(box, "d").size, 0.5f * S);
  EXPECT_FLOAT_EQ(run(box, "2").size, 0.5f * S);
  EXPECT_FLOAT_EQ(script_size({12, 20, true}), 10);
}

TEST(FormulaLayout, ALargeOperatorTakesItsScriptsAsLimits) {
  const FormulaBox scripts = lay(R"(["^_",["L","∑",["n","9"],null],["i","i"],["i","n"]])");
  const FormulaBox limits = lay(R"(["L","∑",["i","i"],["i","n"]])");
  EXPECT_EQ(run_xs(scripts), run_xs(limits));
  EXPECT_FLOAT_EQ(scripts.width, limits.width);
  EXPECT_FLOAT_EQ(scripts.height, limits.height);
  EXPECT_EQ(texts(scripts).size(), 3u);  // the L node's own limit is not used
}

TEST(FormulaLayout, RootSignsCoverTheRadicandAndTakeTheIndexAtTheLeft) {
  const float w = 0.62f * S, sw = std::max(0.06f * S, 1.0f);
  const FormulaBox root = lay(R"(["q",["i","x"]])");
  const float h = 0.54f * S + 0.16f * S, d = 0.02f * S + 0.04f * S, x = 0.55f * S;
  const std::vector<FormulaPath> sign = items_of<FormulaPath>(root);
  ASSERT_EQ(sign.size(), 1u);
  const std::vector<FormulaPoint> expected = {
      {0, -0.30f * h}, {0.18f * w, -0.40f * h}, {0.48f * w, d}, {w, -h}, {w + x + 0.10f * S, -h}};
  ASSERT_EQ(sign[0].points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(sign[0].points[i].x, expected[i].x, 1e-4) << i;
    EXPECT_NEAR(sign[0].points[i].y, expected[i].y, 1e-4) << i;
  }
  EXPECT_FLOAT_EQ(sign[0].width, sw);
  EXPECT_NEAR(run(root, "x").top_left.x, w + 0.05f * S, 1e-4);
  EXPECT_NEAR(root.width, w + x + 0.16f * S, 1e-4);
  EXPECT_NEAR(root.height, h + sw, 1e-4);
  EXPECT_NEAR(root.depth, d + sw / 2, 1e-4);  // to the stroke's edge below the corner

  // An empty radicand still draws the sign with a short vinculum.
  const FormulaBox empty = lay(R"(["q",["g",[]]])");
  const FormulaPath bare = items_of<FormulaPath>(empty)[0];
  EXPECT_NEAR(bare.points[4].x - bare.points[3].x, 0.10f * S, 1e-4);
  EXPECT_NEAR(bare.points[3].y, -0.16f * S, 1e-4);

  // The index is two script levels down; a wide one pushes the sign right.
  const FormulaBox cube = lay(R"(["q",["i","x"],["n","3"]])");
  const float index_size = std::max(0.71f * 0.71f * S, 0.5f * S);
  EXPECT_FLOAT_EQ(run(cube, "3").size, index_size);
  EXPECT_EQ(run(cube, "3").top_left.x, 0.0f);
  EXPECT_NEAR(baseline(run(cube, "3")), -(0.15f * h + 0.02f * index_size + 0.10f * S), 1e-4);
  const FormulaBox wide = lay(R"(["q",["i","x"],["n","1000"]])");
  const float off = 4 * 0.5f * index_size - 0.35f * w;
  EXPECT_NEAR(items_of<FormulaPath>(wide)[0].points[0].x, off, 1e-4);
  EXPECT_NEAR(wide.width, off + w + x + 0.16f * S, 1e-4);
  EXPECT_NEAR(items_of<FormulaPath>(cube)[0].points[0].x, 0.5f * index_size - 0.35f * w, 1e-4);
  // An index narrower than a third of the sign leaves it in place.
  const FormulaBox narrow = lay(R"(["q",["i","x"],["s",0.1]])");
  EXPECT_EQ(items_of<FormulaPath>(narrow)[0].points[0].x, 0.0f);
}

// The sign of a large operator, enlarged and centred on the axis.
struct Sign {
  FormulaText glyph;
  float height;  // of the operator box
  float depth;
};

Sign sign_of(const char* op, FormulaStyle style) {
  const FormulaBox box = layout_large_operator(kInk, op, nullptr, nullptr, style);
  return {texts(box)[0], box.height, box.depth};
}

TEST(FormulaLayout, LargeOperatorsGrowAndCentreOnTheAxis) {
  struct Case {
    const char* op;
    FormulaStyle style;
    float factor, ascent, descent;
  };
  const Case cases[] = {
      {"∑", kDisplay, 1.45f, 0.77f, 0.25f},
      {"∏", kText, 1.1f, 0.77f, 0.25f},
      {"∫", kDisplay, 1.75f, 0.93f, 0.26f},
      {"∮", kText, 1.25f, 0.93f, 0.26f},
  };
  for (const Case& c : cases) {
    const Sign sign = sign_of(c.op, c.style);
    const float size = c.factor * S;
    EXPECT_FLOAT_EQ(sign.glyph.size, size) << c.op;
    const float shift = (c.ascent - c.descent) * size / 2 - 0.3f * S;
    EXPECT_NEAR(baseline(sign.glyph), shift, 1e-4) << c.op;
    EXPECT_NEAR(sign.height, c.ascent * size - shift, 1e-4) << c.op;
    EXPECT_NEAR(sign.depth, c.descent * size + shift, 1e-4) << c.op;
    // So the sign's middle lies on the axis.
    EXPECT_NEAR((sign.depth - sign.height) / 2, -0.3f * S, 1e-4) << c.op;
  }
  // A word operator keeps its size and its ordinary box.
  const Sign word = sign_of("min", kDisplay);
  EXPECT_FLOAT_EQ(word.glyph.size, S);
  EXPECT_FLOAT_EQ(baseline(word.glyph), 0);
  EXPECT_FLOAT_EQ(word.height, 0.54f * S);
}

TEST(FormulaLayout, LimitsStackInDisplayAndSitAtTheSideInText) {
  const float s2 = 0.71f * S;
  // Display sum: limits centred above and below, 0.12 s from the sign.
  {
    const json::Value lower = tree(R"(["g",[["i","i"],["o","="],["n","1"]]])"),
                      upper = tree(R"(["i","n"])");
    const FormulaBox box = layout_large_operator(kInk, "∑", &lower, &upper, kDisplay);
    const Sign sign = sign_of("∑", kDisplay);
    const FormulaBox lo = layout_formula(kInk, lower, script_style(kDisplay));
    const float w = std::max(sign.glyph.size * 0.5f, lo.width);
    EXPECT_NEAR(box.width, w + 0.1f * S, 1e-4);
    EXPECT_NEAR(run(box, "∑").top_left.x, (w - 0.5f * sign.glyph.size) / 2, 1e-4);
    EXPECT_NEAR(baseline(run(box, "n")) + 0.02f * s2, -(sign.height + 0.12f * S), 1e-4);
    EXPECT_NEAR(run(box, "n").top_left.x, (w - 0.55f * s2) / 2, 1e-4);
    EXPECT_NEAR(baseline(run(box, "i")) - lo.height, sign.depth + 0.12f * S, 1e-4);
    EXPECT_NEAR(run(box, "i").top_left.x, 0, 1e-4);
  }
  // The same sum within a line of text: limits at the side, the upper 0.04 s right of the sign.
  {
    const json::Value lower = tree(R"(["i","i"])"), upper = tree(R"(["i","n"])");
    const FormulaBox box = layout_large_operator(kInk, "∑", &lower, &upper, kText);
    const Sign sign = sign_of("∑", kText);
    const float g = 0.5f * sign.glyph.size;
    EXPECT_NEAR(run(box, "n").top_left.x, g + 0.04f * S, 1e-4);
    EXPECT_NEAR(baseline(run(box, "n")), -(sign.height - 0.35f * S + 0.02f * s2), 1e-4);
    EXPECT_NEAR(run(box, "i").top_left.x, g, 1e-4);
    EXPECT_NEAR(baseline(run(box, "i")), sign.depth - 0.1f * S + 0.5f * 0.54f * s2, 1e-4);
    EXPECT_NEAR(box.width, g + 0.55f * s2 + 0.12f * S, 1e-4);
  }
  // Integrals keep their limits at the side even in display, the lower one tucked in.
  {
    const json::Value lower = tree(R"(["i","a"])"), upper = tree(R"(["i","b"])");
    const FormulaBox box = layout_large_operator(kInk, "∫", &lower, &upper, kDisplay);
    const float g = 0.5f * 1.75f * S;
    EXPECT_NEAR(run(box, "b").top_left.x, g, 1e-4);
    EXPECT_NEAR(run(box, "a").top_left.x, g - 0.18f * S, 1e-4);
  }
  // A word operator stacks its limits in every style, at its own size.
  {
    const json::Value lower = tree(R"(["i","x"])");
    const FormulaBox box = layout_large_operator(kInk, "min", &lower, nullptr, kText);
    EXPECT_FLOAT_EQ(run(box, "min").size, S);
    EXPECT_NEAR(baseline(run(box, "x")) - 0.54f * s2, 0.02f * S + 0.12f * S, 1e-4);
    EXPECT_NEAR(run(box, "x").top_left.x, (1.5f * S - 0.55f * s2) / 2, 1e-4);
    EXPECT_NEAR(box.width, 1.5f * S + 0.1f * S, 1e-4);
  }
}

TEST(FormulaLayout, AccentsSitAboveTheBaseAndLeanWithAnItalicLetter) {
  const float sw = std::max(0.05f * S, 1.0f);
  // x̄: the bar is 0.1 s above the letter's box, shifted right by the italic slant.
  const FormulaBox xbar = lay(R"(["a","bar",["i","x"]])");
  const float x = 0.55f * S, hw = std::clamp(0.45f * x, 0.18f * S, 2 * S);
  const float y0 = 0.54f * S + 0.10f * S;
  const std::vector<FormulaRect> bars = items_of<FormulaRect>(xbar);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NEAR(bars[0].min.x, x / 2 + 0.08f * S - hw, 1e-4);
  EXPECT_NEAR(bars[0].max.x, x / 2 + 0.08f * S + hw, 1e-4);
  EXPECT_NEAR(bars[0].max.y, -y0, 1e-4);
  EXPECT_NEAR(bars[0].min.y, -y0 - sw, 1e-4);
  EXPECT_FLOAT_EQ(xbar.width, x);
  EXPECT_FLOAT_EQ(xbar.depth, 0.02f * S);
  EXPECT_NEAR(xbar.height, y0 + 0.22f * S, 1e-4);
  EXPECT_FALSE(xbar.single_italic);

  // Over a number, or over a row holding a letter, the bar is centred.
  const FormulaBox ten = lay(R"(["a","bar",["n","10"]])");
  EXPECT_NEAR(items_of<FormulaRect>(ten)[0].min.x + items_of<FormulaRect>(ten)[0].max.x, S, 1e-4);
  const FormulaBox row = lay(R"(["a","bar",["g",[["i","x"]]]])");
  EXPECT_NEAR(items_of<FormulaRect>(row)[0].min.x + items_of<FormulaRect>(row)[0].max.x, x, 1e-4);
  // A wide base: the accent spans 0.45 of it each side, up to 2 em.
  const FormulaBox wide = lay(R"(["a","hat",["n","123456789"]])");
  const FormulaPath hat = items_of<FormulaPath>(wide)[0];
  EXPECT_NEAR(hat.points[2].x - hat.points[0].x, 4 * S, 1e-4);

  struct Case {
    const char* accent;
    std::size_t paths, points, dots, rings;
  };
  const Case cases[] = {
      {"hat", 1, 3, 0, 0},  {"vec", 2, 5, 0, 0},    {"dot", 0, 0, 1, 0},    {"ddot", 0, 0, 2, 0},
      {"ring", 0, 0, 0, 1}, {"tilde", 1, 13, 0, 0}, {"acute", 1, 13, 0, 0}, {"", 1, 13, 0, 0},
  };
  for (const Case& c : cases) {
    const FormulaBox box = layout_formula(
        kInk, tree(std::string(R"(["a",")") + c.accent + R"(",["i","p"]])"), kDisplay);
    const std::vector<FormulaPath> paths = items_of<FormulaPath>(box);
    std::size_t points = 0;
    for (const FormulaPath& p : paths) {
      points += p.points.size();
      EXPECT_FLOAT_EQ(p.width, sw) << c.accent;
      for (FormulaPoint q : p.points) EXPECT_LE(q.y, -(0.54f * S + 0.10f * S) + 1e-4) << c.accent;
    }
    EXPECT_EQ(paths.size(), c.paths) << c.accent;
    EXPECT_EQ(points, c.points) << c.accent;
    EXPECT_EQ(items_of<FormulaDot>(box).size(), c.dots) << c.accent;
    EXPECT_EQ(items_of<FormulaRing>(box).size(), c.rings) << c.accent;
    EXPECT_FLOAT_EQ(box.depth, 0.22f * S) << c.accent;  // the base's own
  }
  // The wave goes once up and down over the base.
  const FormulaPath wave = items_of<FormulaPath>(lay(R"(["a","tilde",["n","1"]])"))[0];
  const float mid = -(0.74f * S + 0.10f * S) - 0.08f * S;
  EXPECT_NEAR(wave.points[0].y, mid, 1e-4);
  EXPECT_NEAR(wave.points[3].y, mid - 0.06f * S, 1e-4);
  EXPECT_NEAR(wave.points[9].y, mid + 0.06f * S, 1e-4);
  EXPECT_NEAR(wave.points[12].y, mid, 1e-4);
}

TEST(FormulaLayout, ShortFencesUseGlyphsAndTallOnesAreDrawnToTheirContents) {
  // Around a letter (0.56 em from top to bottom) the parentheses are glyphs, 0.04 s away.
  const FormulaBox small = lay(R"j(["d","(",")",["i","x"]])j");
  EXPECT_TRUE(items_of<FormulaPath>(small).empty());
  ASSERT_EQ(run_xs(small).size(), 3u);
  EXPECT_NEAR(run_xs(small)[1], 0.5f * S + 0.04f * S, 1e-4);
  EXPECT_NEAR(run_xs(small)[2], 0.5f * S + 0.08f * S + 0.55f * S, 1e-4);
  EXPECT_NEAR(small.width, S + 0.08f * S + 0.55f * S, 1e-4);

  // Around fractions the parentheses are drawn arcs reaching 0.08 s past the contents, 0.10 s
  // away from them; they grow with what they hold.
  float last_span = 0;
  for (
      const char* inner :
      {R"(["f",["n","1"],["n","2"]])",
       R"(["f",["f",["n","1"],["n","2"]],["f",["n","3"],["n","4"]]])",
       R"(["f",["f",["f",["n","1"],["n","2"]],["n","3"]],["f",["n","3"],["f",["n","1"],["n","2"]]]])"}) {
    const FormulaBox in = lay(inner);
    const FormulaBox fence = lay(std::string(R"j(["d","(",")",)j") + inner + "]");
    const std::vector<FormulaPath> arcs = items_of<FormulaPath>(fence);
    ASSERT_EQ(arcs.size(), 2u) << inner;
    const float top = -(std::max(in.height, 0.74f * S) + 0.08f * S);
    const float bottom = std::max(in.depth, 0.22f * S) + 0.08f * S;
    for (const FormulaPath& arc : arcs) {
      EXPECT_EQ(arc.points.size(), 17u);
      EXPECT_NEAR(arc.points.front().y, top, 1e-4) << inner;
      EXPECT_NEAR(arc.points.back().y, bottom, 1e-4) << inner;
      EXPECT_FLOAT_EQ(arc.width, std::max(0.075f * S, 1.3f));
    }
    EXPECT_NEAR(fence.width, 0.45f * S + 0.10f * S + in.width + 0.10f * S + 0.45f * S, 1e-4);
    EXPECT_NEAR(fence.height, -top, 1e-4) << inner;
    EXPECT_NEAR(fence.depth, bottom, 1e-4) << inner;
    // The right arc starts after the contents.
    EXPECT_GT(arcs[1].points[8].x, 0.55f * S + in.width) << inner;
    EXPECT_GT(bottom - top, last_span) << inner;
    last_span = bottom - top;
  }

  // An empty side leaves 0.05 s; a bar on the other side is set or drawn.
  const FormulaBox abs = lay(R"(["d","","|",["i","x"]])");
  EXPECT_NEAR(run(abs, "x").top_left.x, 0.05f * S + 0.04f * S, 1e-4);
  EXPECT_EQ(texts(abs).back().text, "|");
  const FormulaBox tall_abs = lay(R"(["d","","|",["f",["n","1"],["n","2"]]])");
  ASSERT_EQ(items_of<FormulaPath>(tall_abs).size(), 1u);
  EXPECT_NEAR(items_of<FormulaPath>(tall_abs)[0].points[0].x,
              tall_abs.width - 0.45f * S + 0.5f * 0.45f * S, 1e-4);
  // A delimiter that cannot be drawn is set as a glyph even when tall.
  const FormulaBox double_bracket = lay(R"(["d","⟦","⟧",["f",["n","1"],["n","2"]]])");
  EXPECT_TRUE(items_of<FormulaPath>(double_bracket).empty());
  EXPECT_EQ(texts(double_bracket).front().text, "⟦");
}

TEST(FormulaLayout, DrawnDelimitersHaveTheirShapes) {
  const float s = S, w = 0.45f * S, h = 30, d = 10;
  struct Case {
    const char* text;
    std::vector<std::size_t> paths;  // points of each path
    FormulaPoint first, last;
  };
  const Case cases[] = {
      {"(", {17}, {0.7f * w, -h}, {0.7f * w, d}},   {")", {17}, {0.3f * w, -h}, {0.3f * w, d}},
      {"[", {4}, {0.8f * w, -h}, {0.8f * w, d}},    {"]", {4}, {0.2f * w, -h}, {0.2f * w, d}},
      {"⌈", {3}, {0.8f * w, -h}, {0.35f * w, d}},   {"⌊", {3}, {0.35f * w, -h}, {0.8f * w, d}},
      {"⌉", {3}, {0.2f * w, -h}, {0.65f * w, d}},   {"⌋", {3}, {0.65f * w, -h}, {0.2f * w, d}},
      {"|", {2}, {0.5f * w, -h}, {0.5f * w, d}},    {"‖", {2, 2}, {0.35f * w, -h}, {0.65f * w, d}},
      {"⟨", {3}, {0.8f * w, -h}, {0.8f * w, d}},    {"⟩", {3}, {0.2f * w, -h}, {0.2f * w, d}},
      {"{", {49}, {0.82f * w, -h}, {0.82f * w, d}}, {"}", {49}, {0.18f * w, -h}, {0.18f * w, d}},
  };
  for (const Case& c : cases) {
    const FormulaBox box = stretchy_delimiter(kInk, c.text, h, d, s);
    EXPECT_FLOAT_EQ(box.width, w) << c.text;
    EXPECT_FLOAT_EQ(box.height, h) << c.text;
    EXPECT_FLOAT_EQ(box.depth, d) << c.text;
    const std::vector<FormulaPath> paths = items_of<FormulaPath>(box);
    ASSERT_EQ(paths.size(), c.paths.size()) << c.text;
    for (std::size_t i = 0; i < paths.size(); ++i)
      EXPECT_EQ(paths[i].points.size(), c.paths[i]) << c.text;
    EXPECT_NEAR(paths.front().points.front().x, c.first.x, 1e-4) << c.text;
    EXPECT_NEAR(paths.front().points.front().y, c.first.y, 1e-4) << c.text;
    EXPECT_NEAR(paths.back().points.back().x, c.last.x, 1e-4) << c.text;
    EXPECT_NEAR(paths.back().points.back().y, c.last.y, 1e-4) << c.text;
  }
  // Angles and braces turn at the middle between top and bottom.
  EXPECT_NEAR(items_of<FormulaPath>(stretchy_delimiter(kInk, "⟨", h, d, s))[0].points[1].y,
              (d - h) / 2, 1e-4);
  const FormulaPath brace = items_of<FormulaPath>(stretchy_delimiter(kInk, "{", h, d, s))[0];
  EXPECT_NEAR(brace.points[24].y, (d - h) / 2, 1e-4);
  EXPECT_NEAR(brace.points[24].x, 0.08f * w, 1e-4);
  EXPECT_NEAR(brace.points[12].x, 0.45f * w, 1e-4);  // the straight arm
  // Parentheses bulge out to 0.25 W at their middle.
  const std::vector<FormulaPoint> paren = paren_points(-h, d, w, false);
  EXPECT_NEAR(paren[8].x, 0.25f * w, 1e-4);
  EXPECT_NEAR(paren[8].y, (d - h) / 2, 1e-4);
  EXPECT_NEAR(paren_points(-h, d, w, true)[8].x, 0.75f * w, 1e-4);
  // Anything else is the glyph.
  const FormulaBox other = stretchy_delimiter(kInk, "/", h, d, s);
  EXPECT_TRUE(items_of<FormulaPath>(other).empty());
  EXPECT_FLOAT_EQ(other.height, 0.74f * S);
}

TEST(FormulaLayout, MatrixColumnsAlignAsAsked) {
  const char* rows = R"([[["n","1"],["n","22"],["n","3"]],[["n","444"],["n","5"],["n","66"]]])";
  const float one = 0.5f * S;
  struct Case {
    const char* alignment;
    // x of the runs 1, 22, 3, 444, 5, 66
    std::vector<float> xs;
    float width;
  };
  const float g = 0.8f * S;
  const Case cases[] = {
      {"c",
       {one, 3 * one + g, 5 * one + 2 * g + one / 2, 0, 3 * one + g + one / 2, 5 * one + 2 * g},
       7 * one + 2 * g},
      {"r",
       {one, 3 * one + g, 5 * one + 2 * g + one / 2, 0, 3 * one + g + one / 2, 5 * one + 2 * g},
       7 * one + 2 * g},
      {"l", {0, 3 * one + S, 5 * one + 2 * S, 0, 3 * one + S, 5 * one + 2 * S}, 7 * one + 2 * S},
      // Right, gap, left, no gap, right.
      {"rl", {2 * one, 3 * one + S, 5 * one + S + one, 0, 3 * one + S, 5 * one + S}, 7 * one + S},
  };
  for (const Case& c : cases) {
    const FormulaBox box = layout_matrix(kInk, tree(rows), "", "", c.alignment, S, S);
    EXPECT_EQ(run_xs(box).size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_NEAR(run_xs(box)[i], c.xs[i], 1e-4) << c.alignment << " #" << i;
    EXPECT_NEAR(box.width, c.width, 1e-4) << c.alignment;
  }
  // Through the dispatcher the alignment defaults to centred.
  EXPECT_EQ(run_xs(lay(std::string(R"(["m",)") + rows + R"(,"",""])")),
            run_xs(layout_matrix(kInk, tree(rows), "", "", "c", S, S)));
}

TEST(FormulaLayout, MatrixRowsStackAroundTheAxis) {
  const FormulaBox box = lay(R"(["m",[[["n","1"]],[["i","y"]],[["n","3"]]],"",""])");
  // Each row at least 0.7 s high and 0.2 s deep, rows 0.28 s apart, the block centred on the axis.
  const float h0 = std::max(0.7f * S, 0.74f * S), d0 = 0.2f * S;
  const float h1 = 0.7f * S, d1 = 0.22f * S;
  const float total = h0 + d0 + h1 + d1 + h0 + d0 + 2 * 0.28f * S;
  const float top = 0.3f * S + total / 2;
  EXPECT_NEAR(baseline(run(box, "1")), -top + h0, 1e-4);
  EXPECT_NEAR(baseline(run(box, "y")), -top + h0 + d0 + 0.28f * S + h1, 1e-4);
  EXPECT_NEAR(baseline(run(box, "3")), -top + h0 + d0 + h1 + d1 + 2 * 0.28f * S + h0, 1e-4);
  EXPECT_NEAR(box.height, top, 1e-4);
  EXPECT_NEAR(box.depth, total - top, 1e-4);
  EXPECT_NEAR((box.depth - box.height) / 2, -0.3f * S, 1e-4);
}

TEST(FormulaLayout, MatricesFillShortRowsAndDrawTheirDelimiters) {
  const FormulaBox box = lay(R"(["m",[[["n","1"],["n","2"]],[["n","3"]],[]],"[","]"])");
  // Three rows; the short ones leave their cells empty.
  EXPECT_EQ(texts(box).size(), 3u);
  const std::vector<FormulaPath> sides = items_of<FormulaPath>(box);
  ASSERT_EQ(sides.size(), 2u);
  const float inner_top = box.height - 0.06f * S;
  EXPECT_NEAR(sides[0].points[0].y, -box.height, 1e-4);
  EXPECT_GT(inner_top, 0);
  const float grid_width = 2 * 0.5f * S + 0.8f * S;
  EXPECT_NEAR(box.width, 2 * 0.45f * S + 2 * 0.18f * S + grid_width, 1e-4);
  EXPECT_NEAR(run(box, "1").top_left.x, 0.45f * S + 0.18f * S, 1e-4);

  // Delimiters are drawn whatever the size, and an empty side leaves only the space.
  const FormulaBox one = lay(R"(["m",[[["n","1"]]],"(",""])");
  EXPECT_EQ(items_of<FormulaPath>(one).size(), 1u);
  EXPECT_NEAR(one.width, 0.45f * S + 0.18f * S + 0.5f * S + 0.18f * S, 1e-4);
  const FormulaBox bare = lay(R"(["m",[[["n","1"]]],"",""])");
  EXPECT_NEAR(bare.width, 0.5f * S, 1e-4);
  const FormulaBox none = lay(R"j(["m",[],"(",")"])j");
  EXPECT_EQ(items_of<FormulaPath>(none).size(), 2u);
}

TEST(FormulaLayout, GroupNodesAreRows) {
  const json::Value node = group_node(json::Array{tree(R"(["i","x"])")});
  EXPECT_EQ(json::write(node), R"(["g",[["i","x"]]])");
  EXPECT_EQ(json::write(group_tag_value()), R"("g")");
}

}  // namespace
}  // namespace tn::desktop
