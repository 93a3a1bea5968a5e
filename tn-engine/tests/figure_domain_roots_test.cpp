// Roots in the complex plane: the answer's complex values as points, traced while one input
// runs over its sweep range, with the unit circle when the answer speaks of a radius.
#include "figures/roots_figure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "figure_domain_test_model.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using namespace std::chrono_literals;
using testing::count_of;
using testing::DomainModel;
using testing::input_number;
using testing::num;
using testing::Outputs;
using testing::parse_json;
using testing::texts_of_class;

// Builds the {"re", "im"} object that is read as one complex root.
json::Value complex_value(double re, double im) {
  json::Object o;
  o.add("re", num(re));
  o.add("im", num(im));
  return json::Value(std::move(o));
}

// The roots of x^2 + b x + c, named r1 and r2; `drop_r2_above` leaves r2 out of the answer
// when c is above it.
class QuadraticModel : public DomainModel {
 public:
  // Real roots when the discriminant is non-negative, otherwise the conjugate pair −b/2 ±
  // i√(−d)/2; for example b = 1 and c = 2 give d = −7 and −0.5 ± 1.323i.
  QuadraticModel()
      : DomainModel(R"([{"symbol": "b", "kind": "number", "meaning": "linear coefficient", "required": false},
                       {"symbol": "c", "kind": "number", "meaning": "constant term", "required": false}])",
                    R"([{"symbol": "r1", "kind": "number", "meaning": "first root"},
                       {"symbol": "r2", "kind": "number", "meaning": "second root"},
                       {"symbol": "discriminant", "kind": "number", "meaning": "discriminant"}])",
                    "r1") {
    compute = [this](const TypedInputs& in) -> std::optional<Outputs> {
      const double b = input_number(in, "b");
      const double c = input_number(in, "c");
      const double d = b * b - 4 * c;
      Outputs out;
      if (d >= 0) {
        out = {{"r1", complex_value((-b + std::sqrt(d)) / 2, 0)}, {"r2", complex_value((-b - std::sqrt(d)) / 2, 0)}};
      } else {
        out = {{"r1", complex_value(-b / 2, std::sqrt(-d) / 2)}, {"r2", complex_value(-b / 2, -std::sqrt(-d) / 2)}};
      }
      // r2 is the last entry at this point, so pop_back drops only r2, and the discriminant is
      // appended after it.
      if (drop_r2_above && c > *drop_r2_above) out.pop_back();
      out.emplace_back("discriminant", num(d));
      return out;
    };
  }
  std::optional<double> drop_r2_above;
};

// A sweep over c whose user value is `value`.
SweepInput sweep_of_c(double value) {
  SweepInput s;
  s.name = "c";
  s.label = "constant term";
  s.value = value;
  return s;
}

// The answer's discriminant is what tells the maker that b and c change the answer.
TEST(RootsFigureTest, AQuadraticCapabilityTracesItsRoots) {
  QuadraticModel model;
  const std::vector<Figure> figures =
      model.figures({{"b", InputValue::floating(1)}, {"c", InputValue::floating(2)}});
  ASSERT_FALSE(figures.empty());
  const Figure* roots = nullptr;
  for (const Figure& f : figures)
    if (f.title.starts_with("The roots in the complex plane as ")) roots = &f;
  ASSERT_NE(roots, nullptr) << ::testing::PrintToString(testing::figure_titles(figures));
  // Values are written to four significant figures: √7/2 = 1.3229 is shown as 1.323.
  EXPECT_TRUE(roots->caption.starts_with("Your inputs give r1 = -0.5 + 1.323i, r2 = -0.5 - 1.323i. "
                                         "The lines trace each root as "))
      << roots->caption;
  // There is one traced path per root and one marker per user root.
  EXPECT_EQ(count_of(roots->svg, "<path "), 2u);
  EXPECT_EQ(count_of(roots->svg, R"(<circle class="tnp-m")"), 2u);
}

TEST(RootsFigureTest, TheUsersRootsWithoutASweep) {
  QuadraticModel model;
  // b = −2 and c = 5 give d = 4 − 20 = −16, so the roots are 1 ± 2i.
  FigureContext context = model.context({{"b", InputValue::floating(-2)}, {"c", InputValue::floating(5)}});
  FigureBudget budget = model.budget();
  const std::optional<FigureDraft> draft = roots_figure(budget, context, std::nullopt);
  ASSERT_TRUE(draft);
  EXPECT_TRUE(testing::fragment_parses_as_xml(draft->body));
  EXPECT_EQ(draft->title, "The roots in the complex plane");
  EXPECT_EQ(draft->caption, "Your inputs give r1 = 1 + 2i, r2 = 1 - 2i.");
  EXPECT_EQ(count_of(draft->body, "<path"), 0u);
  EXPECT_EQ(count_of(draft->body, "stroke-dasharray"), 0u);
  EXPECT_EQ(model.solves, 1) << "nothing is solved again";
  // Both roots and the origin fit a square window of span 4 (the imaginary parts) centred at
  // (0.5, 0): one unit spans 234 / (2 x 0.58 x 4) pixels either way.
  const double unit = 234.0 / (2 * 0.58 * 4);
  // The window is centred at real part 0.5, so the roots, at real part 1, lie half a unit right of
  // the centre pixel 300.
  const double px = 300.0 + 0.5 * unit;
  const double py1 = 161.0 - 2 * unit;
  const double py2 = 161.0 + 2 * unit;
  EXPECT_NE(draft->body.find(R"(<circle class="tnp-m" cx=")" + svg_number(px) + R"(" cy=")" +
                             svg_number(py1) + R"(" r="6"/><text class="tnp-mt" x=")" +
                             svg_number(px + 9) + R"(" y=")" + svg_number(py1 - 8) + R"(">r1 = 1 + 2i</text>)"),
            std::string::npos)
      << draft->body;
  // The second label is placed 16 pixels lower than its usual offset above its point.
  EXPECT_NE(draft->body.find(R"(" y=")" + svg_number(py2 - 8 + 16) + R"(">r2 = 1 - 2i</text>)"),
            std::string::npos)
      << "the second label moves down a line";
  EXPECT_NE(draft->body.find(">Real part</text>"), std::string::npos);
  // With no traces, the clipped group stays empty.
  EXPECT_NE(draft->body.find(R"~(<g clip-path="url(#CLIPID)"></g>)~"), std::string::npos);
}

class RootRowsTest : public ::testing::Test {
 protected:
  // A model with no inputs; its answer rows are set directly by each test.
  RootRowsTest() : model_("[]", R"([{"symbol": "y", "kind": "number", "meaning": "y"}])", "y") {}
  // The optional meaning lets a test name a radius in the row's meaning rather than in its name.
  void answer(std::string name, std::string json, std::string meaning = "") {
    context_.rows.push_back(ValueRow{std::move(name), "1", std::move(meaning), parse_json(json)});
  }
  std::optional<FigureDraft> draw() {
    FigureBudget budget = model_.budget();
    std::optional<FigureDraft> draft = roots_figure(budget, context_, std::nullopt);
    if (draft) {
      EXPECT_TRUE(testing::fragment_parses_as_xml(draft->body));
    }
    return draft;
  }
  DomainModel model_;
  FigureContext context_;
};

TEST_F(RootRowsTest, WhichRowsAreRoots) {
  answer("y", "3");
  answer("point", R"({"re": 1})");
  // A row becomes a root only when it is an object holding both re and im.
  EXPECT_FALSE(draw()) << "no row with both re and im";

  answer("z1", R"({"re": "one", "im": 1})");
  answer("z2", R"({"re": 0, "im": 0})");
  // Extra keys such as "note" do not stop a row from being a root.
  answer("z3", R"({"re": 1, "im": 1, "note": "x"})");
  answer("z4", R"({"re": 2, "im": -1})");
  answer("z5", R"({"re": 3, "im": 3})");
  const std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // z1 counts as a root but has no value; z5 is the fifth.
  EXPECT_EQ(draft->caption, "Your inputs give z2 = 0, z3 = 1 + 1i, z4 = 2 - 1i.");
  EXPECT_EQ(texts_of_class(draft->body, "tnp-mt").size(), 3u);
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-m")"), 3u);
}

TEST_F(RootRowsTest, RootsWithoutValuesLeaveOnlyTheAxes) {
  answer("z", R"({"re": null, "im": 1})");
  const std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // The only root has no value, so the caption's list is empty and no marker is drawn.
  EXPECT_EQ(draft->caption, "Your inputs give .");
  EXPECT_EQ(count_of(draft->body, "<circle"), 0u);
}

TEST_F(RootRowsTest, ARadiusBringsTheUnitCircle) {
  answer("z", R"({"re": 0.1, "im": 0.05})");
  answer("radius", "0.11");
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_TRUE(draft->caption.ends_with(" Dashed: the unit circle."));
  // The window holds -1 to 1 both ways: span 2, so one unit is 234 / 2.32 pixels.
  const std::string r = svg_number(234.0 / 2.32);
  EXPECT_NE(draft->body.find(R"(<circle class="tnp-c4" stroke-dasharray="5 4" cx="300.0" cy="161.0" r=")" + r + "\"/>"),
            std::string::npos)
      << draft->body;

  context_.rows = {};
  answer("z", R"({"re": 0.1, "im": 0.05})");
  // The word radius in the row's meaning, not in its name, brings the circle just the same.
  answer("m", "2", "the spectral radius of the matrix");
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(count_of(draft->body, "stroke-dasharray"), 1u);
}

TEST(RootsFigureTest, TracesFollowEachRootByName) {
  QuadraticModel model;
  model.drop_r2_above = 3.0;
  const FigureContext context = model.context({{"c", InputValue::floating(2)}});
  // A budget of 40 gives root_trace_points(40) = 10 from the table below, and sweep_points spreads
  // c over 0.5 to 3.5 around the user's 2.
  FigureBudget budget = model.budget(40);
  const SweepInput sweep = sweep_of_c(2);
  const std::optional<FigureDraft> draft = roots_figure(budget, context, sweep);
  ASSERT_TRUE(draft);
  EXPECT_TRUE(testing::fragment_parses_as_xml(draft->body));
  EXPECT_EQ(draft->title, "The roots in the complex plane as c varies");
  EXPECT_EQ(draft->caption,
            "Your inputs give r1 = 0 + 1.414i, r2 = 0 - 1.414i. The lines trace each root as c runs from 0.5 "
            "to 3.5 (the other inputs as entered).")
      << "the values of 40 affordable evaluations";
  // 40 affordable: 12 sweep values (the user's one among them).
  const std::size_t values = sweep_points(sweep, root_trace_points(40)).size();
  EXPECT_EQ(values, 13u);
  // One solve for the user's answer and one for each sweep value.
  EXPECT_EQ(model.solves, 1 + static_cast<int>(values));
  ASSERT_EQ(count_of(draft->body, "<path "), 2u);
  const std::size_t r1_start = draft->body.find(R"(<path class="tnp-c" d=")");
  const std::size_t r2_start = draft->body.find(R"(<path class="tnp-c2" d=")");
  ASSERT_NE(r1_start, std::string::npos);
  ASSERT_NE(r2_start, std::string::npos);
  const std::string r1 = draft->body.substr(r1_start, draft->body.find("/>", r1_start) - r1_start);
  const std::string r2 = draft->body.substr(r2_start, draft->body.find("/>", r2_start) - r2_start);
  // r2 leaves the answer above c = 3: its trace joins the points it has, without a gap.
  EXPECT_EQ(count_of(r1, "L"), values - 1);
  std::size_t kept = 0;
  for (double v : sweep_points(sweep, root_trace_points(40))) kept += v <= 3.0 ? 1 : 0;
  EXPECT_EQ(count_of(r2, "L"), kept - 1);
  // A single move command means r2's trace is one unbroken line over the values where it exists.
  EXPECT_EQ(count_of(r2, "M"), 1u);
}

TEST(RootsFigureTest, TheSweepValueCountFollowsTheBudget) {
  // Each pair is (affordable evaluations, trace points): never fewer than 2, equal to the budget
  // from 3 to 9, held at 9 up to 33, and then rising slowly to a cap of 31.
  const std::pair<std::uint64_t, std::uint64_t> table[] = {
      {0, 2}, {1, 2}, {2, 2}, {3, 3}, {8, 8}, {9, 9}, {20, 9}, {33, 9},
      {34, 10}, {100, 30}, {103, 30}, {104, 31}, {400, 31}};
  for (const auto& [affordable, points] : table)
    EXPECT_EQ(root_trace_points(affordable), points) << affordable;
}

TEST(RootsFigureTest, ASpentWindowStillNamesTheRange) {
  QuadraticModel model;
  const FigureContext context = model.context({{"c", InputValue::floating(2)}});
  FigureBudget budget = model.budget();
  // Moving the model's manual clock past the time window before the call leaves no time for any
  // re-solve.
  model.manual.advance(260ms);
  const std::optional<FigureDraft> draft = roots_figure(budget, context, sweep_of_c(2));
  ASSERT_TRUE(draft);
  EXPECT_EQ(model.solves, 1);
  EXPECT_EQ(count_of(draft->body, "<path"), 0u);
  // The range is still named in the caption, even though no trace is drawn.
  EXPECT_TRUE(draft->caption.ends_with(" runs from 0.5 to 3.5 (the other inputs as entered)."));

  // A root without a value still keeps its colour: the second traced root is drawn in the
  // second colour.
  QuadraticModel odd;
  // r1's re is never a number, so only r2 can be traced.
  odd.compute = [](const TypedInputs& in) -> std::optional<Outputs> {
    const double c = input_number(in, "c");
    return Outputs{{"r1", parse_json(R"({"re": "?", "im": 0})")}, {"r2", complex_value(c, 0)}};
  };
  const FigureContext odd_context = odd.context({{"c", InputValue::floating(2)}});
  FigureBudget odd_budget = odd.budget(10);
  const std::optional<FigureDraft> traced = roots_figure(odd_budget, odd_context, sweep_of_c(2));
  ASSERT_TRUE(traced);
  // The one path uses the second colour class, the colour that belongs to r2.
  EXPECT_EQ(count_of(traced->body, R"(<path class="tnp-c2")"), 1u);
  EXPECT_EQ(count_of(traced->body, "<path "), 1u);
  EXPECT_TRUE(traced->caption.starts_with("Your inputs give r2 = 2. "));
}

}  // namespace
}  // namespace tn::figures
