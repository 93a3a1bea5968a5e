// Points and vectors in the plane: the rows of a two-column matrix as points, and two-entry
// vectors drawn from the origin, in a window where one unit spans as many pixels each way.
#include "figures/plane_figure.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "figure_test_model.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::parse_json;

// Builds a context by hand from declared inputs, user texts and answer rows, with no solving, and
// then draws the plane figure from it.
class PlaneFigureTest : public ::testing::Test {
 protected:
  // A capability input of the given type; the declarations live as long as the test.
  void declare(std::string symbol, std::string type, std::string kind = "number") {
    // A deque's emplace_back leaves existing elements in place, unlike a vector's, so declarations
    // made earlier stay where they were as more are added.
    ProcedureInput& input = declarations_.emplace_back();
    input.symbol = std::move(symbol);
    input.type = std::move(type);
    input.kind = std::move(kind);
    context_.inputs.push_back(procedure_input_view(model_.pack, input));
  }
  // Every user value is given as text, so the figure must read the matrices, vectors and numbers
  // from their texts.
  void give(std::string name, std::string text) {
    context_.user_inputs.emplace_back(std::move(name), InputValue::text(std::move(text)));
  }
  // Adds an answer row with the given name, a value parsed from JSON, an empty third field, and
  // the unit "1" unless another is named.
  void answer(std::string name, std::string json, std::string unit = "1") {
    context_.rows.push_back(ValueRow{std::move(name), std::move(unit), "", parse_json(json)});
  }
  // Every draft that comes back must have a body that parses as an XML fragment. A missing draft
  // is returned without that check.
  std::optional<FigureDraft> draw() {
    std::optional<FigureDraft> draft = plane_figure(context_);
    if (draft) {
      EXPECT_TRUE(testing::fragment_parses_as_xml(draft->body));
    }
    return draft;
  }

  testing::FigureTestModel model_;
  std::deque<ProcedureInput> declarations_;
  FigureContext context_;
};

// Three rows of two columns give three dot circles and no other circles, and there is no legend
// because there are no classes.
TEST_F(PlaneFigureTest, TheRowsOfATwoColumnMatrixArePoints) {
  declare("M", "matrix");
  give("M", "0 0; 1 2; 3 1");
  const std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The points of M in the plane");
  EXPECT_EQ(draft->caption, "The 3 rows of M as points (first column across, second up).");
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d" )"), 3u);
  EXPECT_EQ(count_of(draft->body, "<circle"), 3u);
  EXPECT_EQ(count_of(draft->body, R"(<rect class="tnp-b)"), 0u) << "no legend";
  // The plot area is 408 by 234 pixels from (96, 44). Its edges, 504 across and 278 down, are the
  // endpoints that the line tests below expect.
  EXPECT_NE(draft->body.find(R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"),
            std::string::npos);
  EXPECT_NE(draft->body.find(">First column</text>"), std::string::npos);
  // One data unit spans as many pixels across as up: (0,0) to (1,2) and (3,1).
  const auto [x, y] = square_window({{0, 0}, {1, 2}, {3, 1}});
  EXPECT_NEAR(x.pixel(1) - x.pixel(0), y.pixel(0) - y.pixel(1), 1e-9);
  // The x window is centred on 1.5, the midpoint of the x values 0 to 3.
  EXPECT_NEAR((x.min + x.max) / 2, 1.5, 1e-12);
  // The window is 2·0.58·3 = 3.48 units tall. That follows from the x extent of 3, not the y
  // extent of 2, so one unit spans the same pixels both ways.
  EXPECT_NEAR(y.max - y.min, 2 * 0.58 * 3, 1e-12);
}

// Tries, in turn, too few rows, too many rows, and too many columns, each of which gives no
// figure.
TEST_F(PlaneFigureTest, MatrixSizesThatAreNotPointSets) {
  declare("M", "matrix");
  give("M", "0 0; 1 2");
  EXPECT_FALSE(draw()) << "two rows are not a point set";
  std::string rows = "0 0";
  // Starts from "0 0" and adds 400 more rows, 401 in all.
  for (int i = 1; i <= 400; ++i) rows += "; " + std::to_string(i) + " 1";
  // The last user input is M, so only its text is replaced, and the declaration stays.
  context_.user_inputs.back().second = InputValue::text(rows);
  EXPECT_FALSE(draw()) << "401 rows";
  context_.user_inputs.back().second = InputValue::text("1 2 3; 4 5 6; 7 8 9");
  EXPECT_FALSE(draw()) << "three columns";
}

TEST_F(PlaneFigureTest, ClassesSquaresStarsAndTheSeparatingLine) {
  declare("M", "matrix");
  declare("S", "matrix");
  declare("w", "vector");
  declare("q", "vector");
  declare("b", "number");
  give("M", "0 0; 1 1; 2 0; 3 1; 4 0; 5 1");
  give("S", "1 1; 2 2");
  give("w", "0, 2");
  give("q", "2, 3");
  give("b", "-4");
  answer("cluster", R"(["a","b","c","d","e","a"])");
  answer("centers", "[[1,1],[4,0.5]]");
  const std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->caption,
            "The 6 rows of M as points (first column across, second up), coloured by cluster. "
            "Squares: centers (2 points). Squares: S (2 points). Star: q = (2, 3). "
            "Line: where w.x + b = 0.");
  // Five labels: the classes cycle (the fifth shares the first's) and there is no legend.
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d" )"), 3u);
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d4" )"), 1u);
  EXPECT_EQ(count_of(draft->body, "<text class=\"tnp-lt\""), 0u);
  // The four squares are the two center rows and the two rows of S. The star is q. w together with
  // b gives the line instead.
  EXPECT_EQ(count_of(draft->body, R"(<rect class="tnp-k")"), 4u);
  EXPECT_EQ(count_of(draft->body, R"(<path class="tnp-m" d="M)"), 1u);
  // w = (0, 2), b = -4: the horizontal line y = 2, drawn across the whole window.
  const std::size_t line = draft->body.find(R"(<line class="tnp-c4" stroke-dasharray="6 4" x1=")");
  ASSERT_NE(line, std::string::npos);
  // Recomputes the window from every drawn point: M's extremes, the centers, S and q. y.pixel(2)
  // then gives the row where the line y = 2 must sit.
  const auto [x, y] = square_window({{0, 0}, {5, 1}, {1, 1}, {4, 0.5}, {1, 1}, {2, 2}, {2, 3}});
  EXPECT_NE(draft->body.find("x1=\"96.0\" y1=\"" + svg_number(y.pixel(2)) + "\" x2=\"504.0\" y2=\"" +
                             svg_number(y.pixel(2)) + "\""),
            std::string::npos);
}

// g has one entry per row of M, so it colours the points with a legend. The answer row "odd",
// which holds a null, is not used for colouring.
TEST_F(PlaneFigureTest, LabelSourcesAndTheLegend) {
  declare("M", "matrix");
  declare("g", "vector");
  give("M", "0 0; 1 1; 2 0");
  give("g", "1, 2, 1");
  answer("odd", R"([1, null, 2])");
  const std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_NE(draft->caption.find(", coloured by g."), std::string::npos) << draft->caption;
  EXPECT_NE(draft->body.find(">g 1</text>"), std::string::npos);
  EXPECT_NE(draft->body.find(">g 2</text>"), std::string::npos);
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d2" )"), 1u);
}

// w = (0, 0) gives no line to draw, yet the caption still names the line.
TEST_F(PlaneFigureTest, TheLineNeedsBothWAndB) {
  declare("M", "matrix");
  declare("w", "vector");
  declare("b", "number");
  give("M", "0 0; 1 1; 2 0");
  give("w", "0, 0");
  give("b", "1");
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(count_of(draft->body, "stroke-dasharray"), 0u) << "w = 0 draws no line";
  EXPECT_TRUE(draft->caption.ends_with(" Line: where w.x + b = 0."));

  // Given in the order M, w, b, so positions 1 and 2 hold w and b.
  context_.user_inputs[1].second = InputValue::text("2, 0");
  context_.user_inputs[2].second = InputValue::text("-4");
  draft = draw();
  ASSERT_TRUE(draft);
  const auto [x, y] = square_window({{0, 0}, {1, 1}, {2, 0}});
  // 2x − 4 = 0 gives x = 2, a line running from the plot bottom at 278 to the top at 44.
  EXPECT_NE(draft->body.find("x1=\"" + svg_number(x.pixel(2)) + "\" y1=\"278.0\" x2=\"" +
                             svg_number(x.pixel(2)) + "\" y2=\"44.0\""),
            std::string::npos)
      << "w = (2, 0), b = -4: the vertical line x = 2";

  // Removes b. Without it, w is drawn neither as a line nor as a star, and the caption drops the
  // line.
  context_.user_inputs.pop_back();
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(count_of(draft->body, "stroke-dasharray"), 0u);
  EXPECT_EQ(count_of(draft->body, "tnp-m"), 0u) << "w is never a star";
  EXPECT_EQ(draft->caption.find("Line"), std::string::npos);
}

// u is the user's vector and v the answer's. Declared with kind "mass", u is drawn alongside v,
// whose unit is kg.
TEST_F(PlaneFigureTest, VectorsFromTheOriginUserInputsThinAnswersBold) {
  declare("u", "vector", "mass");
  give("u", "1, 2");
  answer("v", "[3, -1]", "kg");
  const std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The vectors in the plane");
  EXPECT_EQ(draft->caption,
            "Each vector drawn from the origin: u = (1, 2), v = (3, -1) (answers drawn bold).");
  EXPECT_EQ(count_of(draft->body, R"(<line class="tnp-c4")"), 1u);
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d4")"), 1u);
  EXPECT_EQ(count_of(draft->body, R"(<line class="tnp-c2")"), 1u);
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d2")"), 1u);
  // The answer vector is labelled with its name and coordinates. Nothing is clipped, because no
  // clip-path appears in the body.
  EXPECT_NE(draft->body.find(">v (3, -1)</text>"), std::string::npos);
  EXPECT_EQ(count_of(draft->body, "clip-path"), 0u);
}

// a alone in metres is not enough, and b in seconds does not join it. Adding the zero vector c
// does not help either.
TEST_F(PlaneFigureTest, VectorsOfAnotherUnitOrZeroAreLeftOut) {
  answer("a", "[1, 2]", "m");
  answer("b", "[3, 4]", "s");
  EXPECT_FALSE(draw()) << "one vector of the first unit is not enough";
  answer("c", "[0, 0]", "m");
  EXPECT_FALSE(draw());
  answer("d", "[2, 2]", "m");
  // Adds e0..e4 with second coordinates 1 to 5, and then the zero vector z.
  for (int i = 0; i < 5; ++i) answer("e" + std::to_string(i), "[1, " + std::to_string(i + 1) + "]", "m");
  answer("z", "[0, 0]", "m");
  const std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // Only five non-zero vectors are drawn: a, d, e0, e1 and e2. e3, e4 and b are not named. The
  // zero vectors c and z are listed as not drawn.
  EXPECT_EQ(draft->caption,
            "Each vector drawn from the origin: a = (1, 2), d = (2, 2), e0 = (1, 1), e1 = (1, 2), "
            "e2 = (1, 3) (answers drawn bold). Zero (not drawn): c, z.");
  // Each drawn vector is one line. Any other lines must be grid lines.
  EXPECT_EQ(count_of(draft->body, "<line"), 5u + count_of(draft->body, R"(<line class="tnp-g")"));
}

// Once an edges input is declared, a valid point matrix still gives no plane figure.
TEST_F(PlaneFigureTest, CapabilitiesWithEdgesNeverGetIt) {
  declare("M", "matrix");
  declare("links", "edges");
  give("M", "0 0; 1 1; 2 0");
  give("links", "a-b");
  EXPECT_FALSE(draw());
}

}  // namespace
}  // namespace tn::figures
