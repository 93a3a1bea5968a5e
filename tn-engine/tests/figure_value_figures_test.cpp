/*
 * Tests that turn computed value rows into SVG figure drafts and check the choices each builder
 * makes. values_figure draws list rows as bars, lines with dots, a curve against a rising partner
 * list, or steps; named_values_figure bars an object's numeric members; values_side_by_side_figure
 * bars scalar answers of one unit; matrix_heatmap_figure shades matrix cells. Each test builds a
 * FigureContext from ValueRow entries through row and context_of. It then checks the title, the
 * caption, counts of classed SVG elements or exact pixel coordinates in the body text, and that
 * the body parses as an XML fragment.
 */
#include "figures/value_figures.h"

#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "figure_test_model.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::fragment_parses_as_xml;
using testing::parse_json;

// Parses the JSON text into the row's value; unit and meaning default to empty, and the tests that
// want a unit or a meaning pass them explicitly.
ValueRow row(std::string name, const std::string& json, std::string unit = "",
             std::string meaning = "") {
  // The arguments follow ValueRow's aggregate order of name, unit, meaning, value, so swapping
  // unit and meaning here would silently mislabel every row.
  return ValueRow{std::move(name), std::move(unit), std::move(meaning), parse_json(json)};
}

FigureContext context_of(std::vector<ValueRow> rows) {
  FigureContext context;
  context.rows = std::move(rows);
  // Every context carries the same readout, so the figures compared in these tests differ only by
  // their rows.
  context.readout = "r = 1";
  return context;
}

// Builds a JSON list whose values cycle through (i % 7) * scale + 0.5. std::to_string prints six
// decimals, so n = 3 gives "[0.500000, 1.500000, 2.500000]". The list falls back after every
// seventh entry and so is never a rising list.
std::string list_text(int n, double scale = 1.0) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += (i ? ", " : "") + std::to_string((i % 7) * scale + 0.5);
  return out + "]";
}

TEST(ValuesFigureTest, ARisingListWithAPartnerIsDrawnAgainstIt) {
  // time rises strictly and voltage has the same length, so voltage is drawn against time with
  // four points.
  const auto draft = values_figure(
      context_of({row("time", "[0, 1, 2, 3]"), row("voltage", "[0.5, 1.5, 1, 2]")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "Voltage against time");
  EXPECT_EQ(draft->caption, "The computed voltage plotted against time (4 points, from your inputs).");
  // Drop lines from zero (pixel 265.5) straight up or down to each point.
  const std::regex drop_line(R"re(<line class="tnp-g" x1="([0-9.]+)" y1="265\.5" x2="\1")re");
  // The backreference makes x2 equal x1, so only vertical lines from the zero row are counted: one
  // per point.
  EXPECT_EQ(std::distance(std::sregex_iterator(draft->body.begin(), draft->body.end(), drop_line),
                          std::sregex_iterator()),
            4);
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d" )"), 4u);
  EXPECT_EQ(count_of(draft->body, "tnp-lt"), 0u);
  // The points are also joined by one path, which starts with a move command.
  EXPECT_NE(draft->body.find(R"(<path class="tnp-c" d="M)"), std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(draft->body));
}

// The corners of a path "M96.0,200.5 L100.0,150.0 ..." as pixel pairs.
std::vector<std::pair<double, double>> path_corners(const std::string& body) {
  // Reads only the first tnp-c path in the body; with none, the empty result makes the size
  // assertions fail.
  const std::size_t at = body.find(R"(<path class="tnp-c" d=")");
  if (at == std::string::npos) return {};
  // 23 is the length of the searched prefix, so from is the first character of the d attribute.
  const std::size_t from = at + 23;
  const std::string d = body.substr(from, body.find('"', from) - from);
  std::vector<std::pair<double, double>> corners;
  // Only M and L commands with an x,y pair are read, so the corners come out in drawing order.
  const std::regex corner(R"([ML](-?[0-9.]+),(-?[0-9.]+))");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), corner); it != std::sregex_iterator(); ++it)
    corners.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return corners;
}

// A Kaplan-Meier estimate: the survival just after each event time holds until the next one.
// It is drawn as steps from 1 at time 0: level, then straight down at each event time.
TEST(ValuesFigureTest, ASurvivalEstimateIsDrawnAsSteps) {
  // Both step cases in this test give the plotted row a meaning of the form "... just after each
  // ...". The scalar survival row is neither plotted nor named in the caption.
  const auto draft = values_figure(context_of(
      {row("survival", "0.5333", "", "S(t)"),
       row("event_times", "[6, 10, 13, 16, 22, 23]", "", "distinct event times"),
       row("survival_curve", "[0.6667, 0.5333, 0.4, 0.2667, 0.1333, 0]", "",
           "S just after each event time")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->caption,
            "The computed survival_curve plotted against event_times (6 points, from your inputs). "
            "Drawn as steps: each value holds from its event_times value until the next, and the "
            "curve starts at 1.");
  // Axes: time 0 to 23 and survival 0 to 1, each with a 6% margin.
  const auto px = [](double t) { return 96.0 + 408.0 * (t + 1.38) / 25.76; };
  // Survival runs 0 to 1 with margin 0.06, a span of 1.12, mapped upward from y pixel 278; for
  // example py(1) = 278 - 234 * 1.06 / 1.12, about 56.54.
  const auto py = [](double s) { return 278.0 - 234.0 * (s + 0.06) / 1.12; };
  const std::vector<double> times{6, 10, 13, 16, 22, 23};
  // The leading 1 makes survival[i + 1] the level just after event i, while survival[i] is the
  // level held up to it.
  const std::vector<double> survival{1, 0.6667, 0.5333, 0.4, 0.2667, 0.1333, 0};
  // The curve starts at (time 0, survival 1), before the first event.
  std::vector<std::pair<double, double>> expected{{px(0), py(1)}};
  // Each event adds two corners: a level run to the event time at the old value, then a vertical
  // drop to the new value, giving 1 + 2 * 6 = 13 corners.
  for (std::size_t i = 0; i < times.size(); ++i) {
    expected.emplace_back(px(times[i]), py(survival[i]));
    expected.emplace_back(px(times[i]), py(survival[i + 1]));
  }
  const auto corners = path_corners(draft->body);
  // ASSERT stops the test before the loop below could index past the expected corners.
  ASSERT_EQ(corners.size(), expected.size()) << draft->body;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // A tolerance of 0.051 allows for coordinates written with one decimal.
    EXPECT_NEAR(corners[i].first, expected[i].first, 0.051) << i;
    EXPECT_NEAR(corners[i].second, expected[i].second, 0.051) << i;
    // Every piece is level or upright: a step, never a slope.
    if (i > 0) {
      // Exact equality works because a shared coordinate is written as the same text on both
      // corners.
      EXPECT_TRUE(corners[i].first == corners[i - 1].first ||
                  corners[i].second == corners[i - 1].second)
          << i;
    }
  }
  // Dots mark the six data points only; the start corner at (0, 1) gets none.
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d" )"), 6u);
  const std::regex drop_line(R"re(<line class="tnp-g" x1="([0-9.]+)" y1="265\.5" x2="\1")re");
  EXPECT_FALSE(std::regex_search(draft->body, drop_line)) << "no drop lines from zero under steps";
  EXPECT_TRUE(fragment_parses_as_xml(draft->body));

  // Steps that rise or leave 0..1 are no survival estimate: they start at their first point.
  const auto rising = values_figure(context_of(
      {row("t", "[1, 2, 3, 4]"), row("level", "[0.5, 2.5, 1.5, 3]", "", "level just after each t")}));
  ASSERT_TRUE(rising);
  const auto steps = path_corners(rising->body);
  // Seven corners: the first point, then a level run and a vertical move for each of the three
  // later points.
  ASSERT_EQ(steps.size(), 7u);
  // The y axis still includes zero: 0 to 3 with margin 0.18 and span 3.36, so the first level 0.5
  // sits at y = 278 - 234 * 0.68 / 3.36, about 230.64.
  EXPECT_NEAR(steps.front().second, 278.0 - 234.0 * (0.5 + 0.18) / 3.36, 0.051);
  EXPECT_EQ(rising->caption,
            "The computed level plotted against t (4 points, from your inputs). Drawn as steps: "
            "each value holds from its t value until the next.");
}

// The same two rows with three entries each are not paired, so only the first row's entries are
// drawn as bars.
TEST(ValuesFigureTest, WithoutAPartnerTheEntriesAreDrawn) {
  const auto draft =
      values_figure(context_of({row("time", "[0, 1, 2]"), row("voltage", "[0.5, 1.5, 1]")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->caption, "Every entry of time as computed for your inputs (3 entries: 0, 1, 2).");
  EXPECT_EQ(draft->title, "The computed time");
  EXPECT_EQ(count_of(draft->body, R"(<rect class="tnp-b" )"), 3u);
  EXPECT_TRUE(fragment_parses_as_xml(draft->body));
  // Bars are labelled 1, 2, 3 from one, under an axis titled Entry.
  for (const char* label : {">1</text>", ">2</text>", ">3</text>", ">Entry</text>"})
    EXPECT_NE(draft->body.find(label), std::string::npos) << label;

  // Counts never go with a rising list; the entries are drawn instead.
  const auto counts = values_figure(
      context_of({row("time", "[0, 1, 2, 3]"), row("count", "[4, 1, 2, 3]")}));
  ASSERT_TRUE(counts);
  EXPECT_TRUE(counts->caption.starts_with("Every entry of time as computed"));
}

TEST(ValuesFigureTest, LongListsAreLinesAndShortOnesBars) {
  // 41 entries give one line with a dot per entry, while 40 entries below still give bars.
  const auto lines = values_figure(context_of({row("x", list_text(41))}));
  ASSERT_TRUE(lines);
  EXPECT_EQ(count_of(lines->body, "<path class=\"tnp-c\""), 1u);
  EXPECT_EQ(count_of(lines->body, "<circle class=\"tnp-d\""), 41u);  // discrete: dots at 1 .. 41
  EXPECT_TRUE(fragment_parses_as_xml(lines->body));
  const auto bars = values_figure(context_of({row("x", list_text(40))}));
  ASSERT_TRUE(bars);
  EXPECT_EQ(count_of(bars->body, "<rect class=\"tnp-b\""), 40u);
  EXPECT_EQ(count_of(bars->body, "tnp-bt"), 0u);
  // With 40 entries the caption lists only some values and ends in ", ...", while eight entries
  // are all listed.
  EXPECT_TRUE(bars->caption.ends_with(", ...)."));
  const auto eight = values_figure(context_of({row("x", "[1, 2, 3, 4, 5, 6, 7, 8.5]")}));
  ASSERT_TRUE(eight);
  EXPECT_TRUE(eight->caption.ends_with("(8 entries: 1, 2, 3, 4, 5, 6, 7, 8.5)."));
  // No row is drawable: a one-entry list, a scalar and a list holding null give no figure at all.
  EXPECT_FALSE(values_figure(context_of({row("x", "[1]"), row("y", "3"), row("z", "[1, null]")})));
}

TEST(ValuesFigureTest, RelatedListsShareOneChart) {
  // mean_a and mean_b share the unit kg and five entries and are drawn together; sd has both too,
  // yet it is left out, and the string list supplies the category labels.
  const auto draft = values_figure(context_of({row("mean_a", "[1.5, 3, 2, 5, 4]", "kg"),
                                               row("mean_b", "[2.5, 1, 2, 4, 3]", "kg"),
                                               row("sd", "[0.5, 1, 2, 1, 3]", "kg"),
                                               row("labels", R"(["p", "q", "r", "s", "a long label"])")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed mean_a, mean_b");
  EXPECT_EQ(draft->caption,
            "Every entry of mean_a, mean_b as computed for your inputs (5 entries, mean_a first: "
            "1.5, 3, 2, 5, 4).");
  // The second series has class tnp-b2: five bars plus the legend swatch.
  EXPECT_EQ(count_of(draft->body, "<rect class=\"tnp-b2\""), 6u);  // five bars and a swatch
  EXPECT_NE(draft->body.find(">Value (kg)</text>"), std::string::npos);
  // A long label is cut to six characters and "...".
  EXPECT_NE(draft->body.find(">a long...</text>"), std::string::npos);
  EXPECT_EQ(draft->body.find(">sd</text>"), std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(draft->body));
}

TEST(MatrixHeatmapTest, CellsShadeBySizeAndSign) {
  // The largest magnitude is 6, and opacity is 0.12 + 0.78 * |v| / 6: 1 gives 0.25, -2 gives 0.38,
  // 0 gives 0.12 and -6 gives 0.90. Positive cells are tnp-hp and negative ones tnp-hn.
  const Matrix m = *json_number_matrix(parse_json("[[1, -2, 3], [0, 4, -6]]"));
  const std::string out = matrix_heatmap_figure(m, {"1", "2"}, {"1", "2", "3"}, "");
  // Cells are 69 pixels wide on a 70-pixel pitch: columns start at x 202, 272 and 342, and rows at
  // y 52 and 122.
  EXPECT_TRUE(out.starts_with(
      R"(<rect class="tnp-hp" x="202.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.25"/>)"
      R"(<text class="tnp-ht" style="fill:#0b0a10" x="237.0" y="91.9" text-anchor="middle" )"
      R"(font-size="14">1</text>)"))
      << out;
  EXPECT_NE(out.find(R"(<rect class="tnp-hn" x="272.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.38"/>)"),
            std::string::npos);
  EXPECT_NE(out.find(R"(y="122.0" width="69.0" height="69.0" fill-opacity="0.12"/>)"), std::string::npos);
  EXPECT_NE(out.find(R"(<rect class="tnp-hn" x="342.0" y="122.0" width="69.0" height="69.0" fill-opacity="0.90"/>)"),
            std::string::npos);
  EXPECT_NE(out.find(R"(y="161.9" text-anchor="middle" font-size="14">-6</text>)"), std::string::npos);
  // Row labels end at x 197, just left of the grid; column labels are centred under each column at
  // y 207.
  EXPECT_NE(out.find(R"(<text class="tnp-lt" x="197.0" y="91.0" text-anchor="end" font-size="12">1</text>)"),
            std::string::npos);
  EXPECT_NE(out.find(R"(<text class="tnp-lt" x="237.0" y="207.0" text-anchor="middle" font-size="12">1</text>)"),
            std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(out));

  // With every entry zero, each cell takes the positive class and the lowest opacity, 0.12.
  const Matrix zeros = *json_number_matrix(parse_json("[[0, 0], [0, 0]]"));
  const std::string flat = matrix_heatmap_figure(zeros, {"1", "2"}, {"1", "2"}, "");
  EXPECT_EQ(count_of(flat, R"(class="tnp-hp")"), 4u);
  EXPECT_EQ(count_of(flat, R"(fill-opacity="0.12")"), 4u);
}

TEST(MatrixHeatmapTest, LargeMatricesThinTheirLabels) {
  // 40 by 40 cells on a 6.35-pixel pitch leave each cell 5.3 pixels wide.
  Matrix big(40, std::vector<double>(40, 1.0));
  std::vector<std::string> labels;
  for (int i = 1; i <= 40; ++i) labels.push_back("col" + std::to_string(i));
  const std::string out = matrix_heatmap_figure(big, labels, labels, "");
  EXPECT_EQ(count_of(out, "tnp-ht"), 0u);  // 1600 cells: no cell texts
  EXPECT_NE(out.find(R"(width="5.3" height="5.3")"), std::string::npos);  // cell 6.35, less 1
  // Labels are thinned to every third index, 0, 3, ..., 39, which is 14 labels on each axis.
  EXPECT_EQ(count_of(out, R"(text-anchor="end" font-size="8")"), 14u);  // rows 0, 3, ..., 39
  EXPECT_EQ(count_of(out, R"(text-anchor="middle" font-size="8")"), 14u);
  EXPECT_NE(out.find(">..</text>"), std::string::npos);  // two characters: ".." alone
  EXPECT_TRUE(fragment_parses_as_xml(out));
}

TEST(MatrixHeatmapTest, OnlyRectangularFiniteMatricesAreRead) {
  EXPECT_TRUE(json_number_matrix(parse_json("[[1]]")));
  // Rejected shapes: empty, an empty row, ragged rows, a string entry, a flat list, an entry that
  // overflows to infinity, and an object.
  for (const char* text : {"[]", "[[]]", "[[1, 2], [3]]", "[[1, \"2\"]]", "[1, 2]", "[[1e999]]",
                           "{\"a\": 1}"})
    EXPECT_FALSE(json_number_matrix(parse_json(text))) << text;
  // One row of 41 columns is rejected.
  std::string wide = "[[0";
  for (int i = 1; i < 41; ++i) wide += ", 0";
  EXPECT_FALSE(json_number_matrix(parse_json(wide + "]]")));
}

TEST(NamedValuesTest, AnObjectOfNumbersGivesOneBarPerMember) {
  // The second argument acts as the least number of numeric members. effects is chosen over the
  // re/im pair, and its string member is dropped from the bars and the caption.
  const auto draft = named_values_figure(
      context_of({row("z", R"({"re": 1, "im": 2})"),
                  row("effects", R"({"A": 1.5, "B": -2, "label": "x"})", "", "the effects")}),
      2);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The effects, as computed");
  EXPECT_EQ(draft->caption, "The effects for your inputs: A 1.5, B -2.");
  EXPECT_EQ(count_of(draft->body, "<rect class=\"tnp-b\""), 2u);
  EXPECT_TRUE(fragment_parses_as_xml(draft->body));
  // re together with x is drawn as an ordinary object, and its title keeps the name w as written.
  const auto re_x = named_values_figure(context_of({row("w", R"({"re": 1, "x": 2})")}), 2);
  ASSERT_TRUE(re_x);
  EXPECT_EQ(re_x->title, "The computed w");  // a symbol keeps its case

  std::string many = "{";
  // 31 members give no figure.
  for (int i = 0; i < 31; ++i) many += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": 1";
  EXPECT_FALSE(named_values_figure(context_of({row("o", many + "}")}), 2));
  // Only a is numeric, so one member passes a minimum of 1 but not 2.
  const FigureContext one = context_of({row("o", R"({"a": 1, "b": "x", "c": null})")});
  EXPECT_FALSE(named_values_figure(one, 2));
  ASSERT_TRUE(named_values_figure(one, 1));
  EXPECT_EQ(count_of(named_values_figure(one, 1)->body, "<rect class=\"tnp-b\""), 1u);
}

TEST(ComputedTitleTest, PhraseByTheMeaningsArticle) {
  // A meaning that starts with "the" keeps its words and gains ", as computed"; otherwise it
  // follows "The computed" with its first letter lowered unless the word is all capitals.
  EXPECT_EQ(computed_title("the mean of the sample"), "The mean of the sample, as computed");
  EXPECT_EQ(computed_title("Sample mean"), "The computed sample mean");
  EXPECT_EQ(computed_title("ANOVA table"), "The computed ANOVA table");
  const std::string eighty(80, 'w');
  // 80 characters are cut to 67 and "...".
  EXPECT_EQ(computed_title(eighty), "The computed " + std::string(67, 'w') + "...");
}

TEST(SideBySideTest, TheLargestUnitGroupIsDrawn) {
  // mean and sd share kg; n has no unit; digits is a string and is skipped. So the kg group of two
  // is drawn, and each answer shows its meaning, or else its name, in parentheses.
  const FigureContext ctx = context_of({row("mean", "5.2", "kg", "sample mean"),
                                        row("sd", "1.1", "kg"),
                                        row("n", "30"),
                                        row("digits", "\"12\"", "kg")});
  const auto draft = values_side_by_side_figure(ctx, 2);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed values side by side");
  EXPECT_EQ(draft->caption,
            "Every answer of one unit for your inputs: mean (sample mean) = 5.2; sd (sd) = 1.1.");
  EXPECT_EQ(count_of(draft->body, "<rect class=\"tnp-b\""), 2u);
  EXPECT_NE(draft->body.find(">Value (kg)</text>"), std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(draft->body));
}

TEST(SideBySideTest, DifferentUnitsLeaveOneValueAndTiesGoToTheFirstUnit) {
  // The units "1" and none form two groups of one, so a minimum of 2 fails and a minimum of 1
  // draws the first.
  const FigureContext apart = context_of({row("a", "2", "1", "the first value"), row("b", "3")});
  EXPECT_FALSE(values_side_by_side_figure(apart, 2));
  const auto single = values_side_by_side_figure(apart, 1);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->title, "The first value, as computed");
  EXPECT_EQ(single->caption, "The answer for your inputs: a (the first value) = 2.");
  EXPECT_NE(single->body.find(">Value</text>"), std::string::npos);

  // Units s and kg both have two members; s appears first, so t1 and t2 are drawn.
  const auto tie = values_side_by_side_figure(
      context_of({row("t1", "1", "s"), row("m1", "1", "kg"), row("m2", "2", "kg"), row("t2", "2", "s")}), 2);
  ASSERT_TRUE(tie);
  EXPECT_NE(tie->caption.find("t1 (t1) = 1; t2 (t2) = 2."), std::string::npos);

  // Fifteen answers without a unit form one group, and only twelve of them are drawn and listed.
  std::vector<ValueRow> fifteen;
  for (int i = 0; i < 15; ++i) fifteen.push_back(row("v" + std::to_string(i), std::to_string(i + 1)));
  const auto twelve = values_side_by_side_figure(context_of(fifteen), 2);
  ASSERT_TRUE(twelve);
  EXPECT_EQ(count_of(twelve->body, "<rect class=\"tnp-b\""), 12u);
  EXPECT_EQ(count_of(twelve->caption, " = "), 12u);
  EXPECT_FALSE(values_side_by_side_figure(context_of({row("s", "\"12\"")}), 1));
}

}  // namespace
}  // namespace tn::figures
