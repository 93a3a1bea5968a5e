/*
 * Tests the SVG bar chart writer and the choice-bars figure built on it. draw_bars is checked by
 * searching its markup for exact attribute strings and by counting class names, so a change in
 * layout arithmetic or number formatting shows up as a failed find. The choice-bars tests run a
 * small test model whose answers depend on chosen inputs. They check which choices get re-solved,
 * how many evaluations the figure budget records, and the resulting title, caption and
 * highlighting.
 */
#include "figures/bar_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_test_model.h"
#include "figures/choice_bars.h"
#include "figures/svg_document.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::fragment_parses_as_xml;
using testing::num;
using testing::parses_as_xml;

// Builds a series in which every value is present; tests that need missing or NaN entries write
// their Series by hand.
Series values(std::vector<double> xs, std::string name = "") {
  Series s{std::move(name), {}};
  for (double x : xs) s.values.emplace_back(x);
  return s;
}

// Gives n distinct labels stem0, stem1 and so on; a long stem lets the truncation tests see where
// labels are cut.
std::vector<std::string> labels(std::size_t n, const std::string& stem = "c") {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

// Traced from the expected markup: bars start every 136 px (134, 270, 406) with their texts at x +
// 30. The bar for 2 rises 83.6 from the baseline 223.7 to 140.1, the bar for -1 hangs 41.8 below
// the baseline, half as tall, and the bar for 4 is 167.1, twice as tall. Heights therefore stay
// proportional on both sides of zero.
TEST(BarChartTest, GeometryOfOneSeriesWithNegativeValues) {
  const std::string out = draw_bars({"a", "b", "c"}, {values({2, -1, 4})}, {}, "", "", "");
  // Linear axis -1.3 .. 4.3, baseline 223.7; slot 136, bar pitch 60, drawn width 59.0.
  EXPECT_NE(out.find(R"(<rect class="tnp-b" x="134.0" y="140.1" width="59.0" height="83.6"/>)"
                     R"(<text class="tnp-bt" x="164.0" y="136.1" text-anchor="middle">2</text>)"
                     R"(<text class="tnp-t" x="164.0" y="298" text-anchor="middle">a</text>)"
                     R"(<rect class="tnp-b" x="270.0" y="223.7" width="59.0" height="41.8"/>)"
                     R"(<text class="tnp-bt" x="300.0" y="278.5" text-anchor="middle">-1</text>)"
                     R"(<text class="tnp-t" x="300.0" y="298" text-anchor="middle">b</text>)"
                     R"(<rect class="tnp-b" x="406.0" y="56.5" width="59.0" height="167.1"/>)"
                     R"(<text class="tnp-bt" x="436.0" y="55.0" text-anchor="middle">4</text>)"
                     R"(<text class="tnp-t" x="436.0" y="298" text-anchor="middle">c</text>)"),
            std::string::npos)
      << out;
  EXPECT_EQ(count_of(out, "tnp-lt"), 0u);  // one series: no legend
  EXPECT_TRUE(fragment_parses_as_xml(out));
}

// All-zero values still get an axis around zero and a 0.5 px bar at the baseline, so each category
// shows a mark and its value label.
TEST(BarChartTest, ZeroValuesStillShowAHairline) {
  const std::string out = draw_bars({"a", "b"}, {values({0, 0})}, {}, "", "", "");
  // Axis -1.12 .. 1.12, baseline 161.0.
  EXPECT_NE(out.find(R"(y="161.0" width="59.0" height="0.5"/>)"
                     R"(<text class="tnp-bt" x="198.0" y="157.0" text-anchor="middle">0</text>)"),
            std::string::npos)
      << out;
}

// Values 1 and 100000 differ by more than four decades and include no zero, so the axis is
// logarithmic and the smallest value still gets a 5.1 px bar. Large value labels come out in
// exponent form.
TEST(BarChartTest, LogarithmicAxisOverFourDecades) {
  const std::string out = draw_bars({"a", "b", "c"}, {values({1, 100000, 50})}, {}, "", "", "");
  EXPECT_NE(out.find(R"(y="272.9" width="59.0" height="5.1"/>)"), std::string::npos) << out;
  EXPECT_EQ(count_of(out, "height=\""), 3u + 1u);  // three bars and the frame
  EXPECT_NE(out.find(">1e+05</text>"), std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(out));
  // A ratio of exactly 10000 and a value of 0 keep the axis linear: the baseline is then the
  // pixel of zero, not the bottom.
  const std::string linear = draw_bars({"a", "b"}, {values({1, 10000})}, {}, "", "", "");
  EXPECT_NE(linear.find(R"(height="0.5"/>)"), std::string::npos);  // 1 is a hairline
}

// With two series each series gets its own bar class and a legend swatch. The highlight {0} dims
// no bar, since both classes keep all three of their rects.
TEST(BarChartTest, SeriesClassesHighlightsAndLegend) {
  const std::string two =
      draw_bars({"a", "b"}, {values({1, 2}, "first"), values({2, 1}, "second")}, {0}, "", "", "");
  EXPECT_EQ(count_of(two, R"(<rect class="tnp-b" )"), 3u);  // two bars and a swatch
  EXPECT_EQ(count_of(two, R"(<rect class="tnp-b2" )"), 3u);  // two bars and a swatch
  EXPECT_NE(two.find(">first</text>"), std::string::npos);
  EXPECT_NE(two.find(">second</text>"), std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(two));

  std::vector<Series> five;
  for (int s = 0; s < 5; ++s) five.push_back(values({1.0 + s}, "s" + std::to_string(s)));
  // Five series in one category: the bars of series 1 and 5 plus the swatch of series 5 make three
  // tnp-b rects. Series 1 has no swatch because it falls outside the legend's last four entries.
  const std::string cycled = draw_bars({"a"}, five, {}, "", "", "");
  // Series 1 and 5 share the first class; the legend's last four entries end with series 5.
  EXPECT_EQ(count_of(cycled, R"(<rect class="tnp-b" )"), 3u);

  // In a single series the highlighted index keeps the plain class and the other bars take tnp-b4,
  // so b stays tnp-b while a and c are dimmed. With no highlight no bar is dimmed.
  const std::string lit = draw_bars({"a", "b", "c"}, {values({1, 2, 3})}, {1}, "", "", "");
  EXPECT_EQ(count_of(lit, R"(<rect class="tnp-b4" )"), 2u);
  EXPECT_EQ(count_of(lit, R"(<rect class="tnp-b" )"), 1u);
  EXPECT_EQ(count_of(draw_bars({"a", "b"}, {values({1, 2})}, {}, "", "", ""), "tnp-b4"), 0u);
}

// Value labels are drawn for 16 bars and dropped entirely at 17. Category labels are cut harder as
// bars multiply: nine letters plus "..." for eight bars, three for nine. At fifteen bars only
// every second label is kept.
TEST(BarChartTest, LabelsThinOutOnLargeCharts) {
  std::vector<double> sixteen(16, 1.0);
  std::vector<double> seventeen(17, 1.0);
  EXPECT_EQ(count_of(draw_bars(labels(16), {values(sixteen)}, {}, "", "", ""), "tnp-bt"), 16u);
  EXPECT_EQ(count_of(draw_bars(labels(17), {values(seventeen)}, {}, "", "", ""), "tnp-bt"), 0u);
  const std::string eight =
      draw_bars(labels(8, "abcdefghijklmno"), {values({1, 2, 3, 4, 5, 6, 7, 8})}, {}, "", "", "");
  EXPECT_NE(eight.find(">abcdefghi...</text>"), std::string::npos);
  std::vector<double> nine(9, 1.0);
  const std::string nine_out = draw_bars(labels(9, "abcdefghijklmno"), {values(nine)}, {}, "", "", "");
  EXPECT_NE(nine_out.find(">abc...</text>"), std::string::npos);
  std::vector<double> fifteen(15, 1.0);
  const std::string every_second = draw_bars(labels(15), {values(fifteen)}, {}, "", "", "");
  // Eight of the fifteen labels survive, c0, c2 through c14, so the last label is kept and c13 is
  // not.
  EXPECT_EQ(count_of(every_second, R"(<text class="tnp-t" x=")") -
                count_of(every_second, R"(text-anchor="end")"),
            8u);
  EXPECT_NE(every_second.find(">c14</text>"), std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(every_second));
  EXPECT_EQ(every_second.find(">c13</text>"), std::string::npos);
}

// No categories, or no finite value at all (missing or NaN), gives an empty string rather than an
// empty chart.
TEST(BarChartTest, NothingToDrawGivesNothing) {
  EXPECT_EQ(draw_bars({}, {values({1})}, {}, "", "", ""), "");
  EXPECT_EQ(draw_bars({"a"}, {Series{"", {std::nullopt}}}, {}, "", "", ""), "");
  EXPECT_EQ(draw_bars({"a", "b"}, {Series{"", {std::nan(""), std::nullopt}}}, {}, "", "", ""), "");
}

// The choice bars figure on the test model: the p-value depends on the alternative.
class ChoiceBarsTest : public ::testing::Test {
 protected:
  // The model's p_value depends only on alternative and paired (halved when paired is true). y is
  // x times the length of note, or just x when note is absent. Tests read these values back
  // through captions and evaluation counts.
  ChoiceBarsTest() {
    model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
      std::string alternative = "two-sided";
      if (auto it = in.find("alternative"); it != in.end()) alternative = it->second.as_text();
      double p = alternative == "less" ? 0.9844 : alternative == "greater" ? 0.0156 : 0.0312;
      if (auto it = in.find("paired"); it != in.end() && it->second.as_bool()) p /= 2;
      double note = 1.0;
      if (auto it = in.find("note"); it != in.end()) note = static_cast<double>(it->second.as_text().size());
      return testing::Outputs{{"y", num(testing::input_number(in, "x") * note)},
                              {"p_value", num(p)}};
    };
  }

  // Builds a context for the given inputs in which the figure follows one output, p_value unless a
  // test names another.
  FigureContext context(RequestInputs inputs, const std::string& followed = "p_value") {
    return testing::context_for(model_, inputs, {SeriesKey::whole(followed)});
  }

  // Fixes the per-solve work at 2000 steps, the amount the budget tests show a cheap first solve
  // records, so affordable_evaluations has a cost to divide by.
  FigureBudget budget(std::optional<std::uint64_t> evaluations = std::nullopt) {
    FigureBudget b = make_figure_budget(model_.pack, testing::kProbeKey, std::nullopt, evaluations,
                                        std::nullopt, clock_.clock());
    b.work = 2000;
    return b;
  }

  testing::FigureTestModel model_;
  testing::ManualClock clock_;
};

// The bars follow the choice order two-sided, less, greater. The user's choice, listed first,
// keeps the plain class while the other two are dimmed, so its rect comes first in the body.
TEST_F(ChoiceBarsTest, BarsForEveryChoiceWithTheUsersHighlighted) {
  const RequestInputs inputs{{"x", InputValue::integer(2)},
                             {"alternative", InputValue::text("two-sided")}};
  const FigureContext ctx = context(inputs);
  FigureBudget b = budget();
  model_.solves = 0;
  const std::optional<FigureDraft> draft = choice_bars_figure(ctx, b);
  ASSERT_TRUE(draft);
  EXPECT_EQ(model_.solves, 2);  // less and greater; the user's own answer stands for two-sided
  EXPECT_EQ(b.evaluations, 2u);
  EXPECT_EQ(draft->title, "P-value for each choice of alternative hypothesis");
  EXPECT_EQ(draft->caption,
            "P-value for every choice of alternative, every other input as you entered it "
            "(highlighted: your choice). two-sided: 0.0312; less: 0.9844; greater: 0.0156.");
  EXPECT_NE(draft->body.find(">Alternative hypothesis</text>"), std::string::npos);
  EXPECT_NE(draft->body.find(">P-value</text>"), std::string::npos);
  EXPECT_EQ(count_of(draft->body, R"(<rect class="tnp-b" )"), 1u);
  EXPECT_EQ(count_of(draft->body, R"(<rect class="tnp-b4" )"), 2u);
  EXPECT_EQ(count_of(draft->body, "tnp-bt"), 3u);
  EXPECT_LT(draft->body.find(R"(<rect class="tnp-b" )"), draft->body.find(R"(<rect class="tnp-b4" )"));

  // svg_document turns the draft into a finished figure and appends the inputs note to the
  // caption. The result must parse as a whole XML document, not just a fragment.
  std::vector<Figure> figures;
  svg_document(inputs_note(inputs), figure_stem(testing::kProbeKey), figures, draft);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_TRUE(figures[0].caption.ends_with(
      "greater: 0.0156. Your inputs: x = 2, alternative = two-sided."));
  EXPECT_TRUE(parses_as_xml(figures[0].svg));
}

// Matching trims spaces and ignores case, so " Two-Sided " still names the two-sided choice and
// its answer is reused, leaving two evaluations.
TEST_F(ChoiceBarsTest, TheUsersTextIsMatchedTrimmedAndCaseless) {
  const FigureContext ctx = context({{"x", InputValue::integer(2)},
                                     {"alternative", InputValue::text(" Two-Sided ")}});
  FigureBudget b = budget();
  const auto draft = choice_bars_figure(ctx, b);
  ASSERT_TRUE(draft);
  EXPECT_EQ(b.evaluations, 2u);
  EXPECT_EQ(count_of(draft->body, R"(<rect class="tnp-b4" )"), 2u);
}

// A null JSON value matches no choice, so all three alternatives are re-solved and no bar is
// highlighted.
TEST_F(ChoiceBarsTest, AValueMatchingNoChoiceReSolvesEveryChoice) {
  FigureContext ctx = context({{"x", InputValue::integer(2)}});
  ctx.user_inputs.emplace_back("alternative", InputValue::json(json::Value()));
  FigureBudget b = budget();
  const auto draft = choice_bars_figure(ctx, b);
  ASSERT_TRUE(draft);
  EXPECT_EQ(b.evaluations, 3u);
  EXPECT_EQ(count_of(draft->body, "tnp-b4"), 0u);
  EXPECT_EQ(count_of(draft->body, R"(<rect class="tnp-b" )"), 3u);
}

// Every re-solve for alternative gives the same y, so the figure moves on to paired. A boolean
// input offers true and false, and only true needs a solve because the user entered false.
TEST_F(ChoiceBarsTest, EqualAnswersPassToTheNextInputAndBooleansGiveTrueAndFalse) {
  // The followed y does not depend on the alternative but on paired.
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const bool paired = in.contains("paired") && in.at("paired").as_bool();
    return testing::Outputs{{"y", num(paired ? 2.0 : 1.0)}};
  };
  const FigureContext ctx = context({{"alternative", InputValue::text("less")},
                                     {"paired", InputValue::text("false")},
                                     {"x", InputValue::integer(1)}},
                                    "y");
  FigureBudget b = budget();
  const auto draft = choice_bars_figure(ctx, b);
  ASSERT_TRUE(draft);
  EXPECT_EQ(b.evaluations, 3u);  // two for the alternative, one for paired
  EXPECT_NE(draft->body.find(">true</text>"), std::string::npos);
  EXPECT_NE(draft->body.find(">false</text>"), std::string::npos);
  EXPECT_EQ(draft->title, "The response for each choice of paired samples");
  EXPECT_EQ(draft->caption,
            "The response for every choice of paired, every other input as you entered it "
            "(highlighted: your choice). true: 2; false: 1.");
}

// with_choices turns note into a choice input with the n choices "a", "aa" and so on, so the
// user's "a" is always the first choice.
TEST_F(ChoiceBarsTest, ChoiceCountsAndTheBudgetDecideWhichInputQualifies) {
  const auto with_choices = [&](FigureContext ctx, std::size_t n) {
    for (InputView& view : ctx.inputs)
      if (view.symbol == "note") {
        view.type = "choice";
        view.choices.clear();
        for (std::size_t i = 1; i <= n; ++i) view.choices.push_back(std::string(i, 'a'));
      }
    return ctx;
  };
  const FigureContext base = context({{"x", InputValue::integer(3)}, {"note", InputValue::text("a")},
                                      {"alternative", InputValue::text("less")}},
                                     "y");
  FigureBudget twelve_budget = budget();
  const auto twelve = choice_bars_figure(with_choices(base, 12), twelve_budget);
  ASSERT_TRUE(twelve);
  // Twelve choices cost eleven evaluations because the user's own "a" is reused, and note is
  // picked ahead of alternative.
  EXPECT_EQ(twelve_budget.evaluations, 11u);
  EXPECT_NE(twelve->title.find("a note"), std::string::npos);
  FigureBudget thirteen_budget = budget();
  // Thirteen choices do not qualify; the alternative does not change y: no figure.
  EXPECT_FALSE(choice_bars_figure(with_choices(base, 13), thirteen_budget));
  // At thirteen choices note is skipped, yet the two alternative re-solves are still spent before
  // the result comes out empty.
  EXPECT_EQ(thirteen_budget.evaluations, 2u);

  // Two affordable evaluations: four choices are passed over, three are taken.
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const std::string alternative = in.contains("alternative") ? in.at("alternative").as_text() : "";
    const double note = in.contains("note") ? static_cast<double>(in.at("note").as_text().size()) : 0;
    return testing::Outputs{{"y", num(note + (alternative == "less" ? 10.0 : 20.0))}};
  };
  // Note with four choices would need three re-solves, more than the two affordable. Alternative
  // needs two, and under this model y differs by alternative, so its figure is drawn.
  FigureBudget small = budget(2);
  ASSERT_EQ(affordable_evaluations(small), 2u);
  const auto taken = choice_bars_figure(with_choices(base, 4), small);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->title, "The response for each choice of alternative hypothesis");
}

}  // namespace
}  // namespace tn::figures
