/*
 * Checks sweep_figure, which re-solves the probe model while one input moves over a range and
 * draws how the followed output rows respond. The fixture solves the user's inputs, builds a
 * figure budget around that answer and installs a compute function on the test model. Each sweep
 * is then run, and any draft is rendered through svg_document so that every drawn figure is also
 * parsed as XML. Tests read back the evaluations charged to the budget, the inputs actually
 * solved, and the title, caption and SVG text of the draft. The last test runs four builders on
 * one budget to check that they share its evaluation count and time window.
 */
#include "figures/sweep_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "figure_test_model.h"
#include "figures/choice_bars.h"
#include "figures/number_grid.h"
#include "figures/svg_document.h"

namespace tn::figures {
namespace {

using namespace std::chrono_literals;
using testing::count_of;
using testing::num;
using testing::parses_as_xml;

class SweepFigureTest : public ::testing::Test {
 protected:
  // Linking the model to the hand-moved clock makes each solve advance time by solve_time, which
  // the window test depends on.
  SweepFigureTest() { model_.clock = &clock_; }

  // A context at these inputs and a budget whose one solve is known to cost 2000 steps.
  void start(const RequestInputs& inputs, std::vector<SeriesKey> series,
             std::optional<std::string> label_row = std::nullopt,
             std::optional<std::uint64_t> evaluations = std::nullopt) {
    // context_for solves these inputs once for the rows the figure follows, and it expects that
    // solve to succeed.
    context_ = testing::context_for(model_, inputs, std::move(series), std::move(label_row));
    budget_ = make_figure_budget(model_.pack, testing::kProbeKey, std::nullopt, evaluations,
                                 std::nullopt, clock_.clock());
    // The user's own answer goes to the budget here, and sweeps are consistent with it being
    // reused: 13 points from 2 to 14 around x = 8 charge only 12 evaluations.
    ASSERT_TRUE(figure_base_answer(budget_, inputs,
                                   MemoAnswer{model_.solve_inputs(inputs), 0}));
    // Both solves above run whatever compute follow installed, so clearing here leaves solved_
    // holding only the sweep's own solves.
    solved_.clear();
  }

  SweepInput x_candidate(double v) {
    SweepInput s;
    s.name = "x";
    s.label = "the input value";
    s.value = v;
    // The candidate copies the context's followed rows and label row, so a sweep of it tracks what
    // the answer shows.
    s.series = context_.series;
    s.label_row = context_.label_row;
    return s;
  }

  std::optional<FigureDraft> sweep(const SweepInput& input, std::uint64_t count) {
    const std::optional<FigureDraft> draft = sweep_figure(budget_, context_, input, count);
    if (draft) {
      std::vector<Figure> figures;
      // The draft is rendered into a full document and checked as its first figure; a missing
      // draft is returned without rendering.
      svg_document(inputs_note(context_.user_inputs), "probe-model", figures, draft);
      EXPECT_TRUE(parses_as_xml(figures.at(0).svg));
    }
    return draft;
  }

  // y = f(x) where answered, remembering every x solved for.
  void follow(std::function<std::optional<double>(double)> f, std::string input = "x") {
    // An absent input reads as 0. An x with no y makes the probe model return a user error, which
    // the sweep counts as a point with no answer.
    model_.compute = [this, f, input](const TypedInputs& in) -> std::optional<testing::Outputs> {
      const double x = testing::input_number(in, input);
      // Recorded before f runs, so x values that get no answer are listed too.
      solved_.push_back(x);
      const std::optional<double> y = f(x);
      if (!y) return std::nullopt;
      return testing::Outputs{{"y", num(*y)}};
    };
  }

  testing::FigureTestModel model_;
  testing::ManualClock clock_;
  FigureContext context_;
  FigureBudget budget_;
  std::vector<double> solved_;
};

TEST_F(SweepFigureTest, NothingToFollowEvaluatesNothing) {
  // With no followed series there is nothing to plot, so no point is solved.
  follow([](double x) { return x; });
  start({{"x", InputValue::integer(8)}}, {});
  EXPECT_FALSE(sweep(x_candidate(8), 13));
  EXPECT_EQ(budget_.evaluations, 0u);
}

TEST_F(SweepFigureTest, FlatValuesWithoutLabelsGiveNoFigure) {
  // A flat y with no label row has nothing to show, yet all 12 first-pass points other than the
  // user's x = 8 are still charged.
  follow([](double) { return 5.0; });
  start({{"x", InputValue::integer(8)}}, {SeriesKey::whole("y")});
  EXPECT_FALSE(sweep(x_candidate(8), 13));
  EXPECT_EQ(budget_.evaluations, 12u);
}

TEST_F(SweepFigureTest, AnsweredStretchIsRefinedAndGapsInsideAreCounted) {
  // Answers only for 7 <= x <= 10, with a hole around 8.5.
  follow([](double x) -> std::optional<double> {
    // Answers only for x in [7, 10], minus the open stretch from 8.35 to 8.65.
    if (x < 7 || x > 10 || std::fabs(x - 8.5) < 0.15) return std::nullopt;
    return x * x;
  });
  start({{"x", InputValue::integer(8)}}, {SeriesKey::whole("y")});
  const std::optional<FigureDraft> draft = sweep(x_candidate(8), 13);
  ASSERT_TRUE(draft);
  // 12 points of the first pass, then 20 new points between 6 and 11.
  EXPECT_EQ(budget_.evaluations, 32u);
  EXPECT_EQ(draft->title, "The response as the input value varies");
  // The range narrows to the answered stretch 7 to 10. Of the 16 points that fall in it, 2 land in
  // the hole, which leaves 14 solutions.
  EXPECT_EQ(draft->caption,
            "The response as x runs from 7 to 10, every other input as you entered it (14 "
            "solutions). Values in this range where the inputs admit no answer (2 of 16) are left "
            "out. Marked: your x = 8 gives y = 64.");
  const std::string& body = draft->body;
  EXPECT_EQ(count_of(body, "<path class=\"tnp-c\""), 1u);
  EXPECT_EQ(count_of(body, "<circle class=\"tnp-d\""), 0u);  // 14 points: no dots
  // The marker circle for the user's x = 8 sits at cx 232.0 on the axis running from 7 to 10.
  EXPECT_NE(body.find(R"(<circle class="tnp-m" cx="232.0" )"), std::string::npos) << body;
  EXPECT_NE(body.find(">y = 64 at x = 8</text>"), std::string::npos);
  EXPECT_NE(body.find(">The input value</text>"), std::string::npos);
  EXPECT_NE(body.find(">The response</text>"), std::string::npos);
  EXPECT_NE(body.find(">y = 64</text>"), std::string::npos);  // the readout
}

TEST_F(SweepFigureTest, LabelsAloneShadeTheRange) {
  // y stays 1, so only the label varies: points 2 to 11 get the first label and 12 to 14 the
  // second.
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double x = testing::input_number(in, "x");
    return testing::Outputs{{"y", num(1.0)},
                            {"decision", json::Value(x < 12 ? "reject <H0> & stop" : "fail to reject")}};
  };
  start({{"x", InputValue::integer(8)}}, {SeriesKey::whole("y")}, "decision");
  const std::optional<FigureDraft> draft = sweep(x_candidate(8), 13);
  ASSERT_TRUE(draft);
  // The title takes the label row's meaning because the flat y row has nothing to draw.
  EXPECT_EQ(draft->title, "Decision at the 5% level as the input value varies");
  EXPECT_EQ(draft->caption,
            "Decision at the 5% level as x runs from 2 to 14, every other input as you entered "
            "it (13 solutions). Shaded by decision at the 5% level: reject <H0> & stop, fail to "
            "reject.");
  const std::string& body = draft->body;
  // When only labels vary, no curve, no marker and no y-axis title are drawn.
  EXPECT_EQ(count_of(body, "<path"), 0u);
  EXPECT_EQ(count_of(body, "class=\"tnp-m\""), 0u);
  EXPECT_EQ(count_of(body, "rotate(-90)"), 0u);  // no y title
  // One shaded rectangle covers the first label's stretch, and the legend escapes the label's <, >
  // and & for SVG.
  EXPECT_NE(body.find(R"(<rect class="tnp-s" x="96.0" y="44" width="323.0" height="234"/>)"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"(<text class="tnp-lt" x="120" y="254.0">reject &lt;H0&gt; &amp; stop</text>)"
                     R"(<rect class="tnp-s2" x="104" y="261.0" width="12" height="10"/>)"
                     R"(<text class="tnp-lt" x="120" y="270.0">fail to reject</text>)"),
            std::string::npos);
}

TEST_F(SweepFigureTest, FiveLabelsAreNoShadingAndFlatValuesThenGiveNothing) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double x = testing::input_number(in, "x");
    return testing::Outputs{{"y", num(1.0)},
                            {"decision", json::Value("d" + std::to_string(static_cast<int>(x) / 3))}};
  };
  start({{"x", InputValue::integer(8)}}, {SeriesKey::whole("y")}, "decision");
  // Five labels are too many to shade, and y is flat, so no figure comes out.
  EXPECT_FALSE(sweep(x_candidate(8), 13));
}

TEST_F(SweepFigureTest, TwoAnswersSufficeForWholeNumbersOnly) {
  follow([](double n) -> std::optional<double> {
    if (n == 3 || n == 4) return n;
    return std::nullopt;
  }, "n");
  start({{"x", InputValue::integer(1)}, {"n", InputValue::integer(3)}}, {SeriesKey::whole("y")});
  SweepInput n;
  n.name = "n";
  n.label = "sample size";
  n.value = 3;
  // Marking n as whole-numbered is what lets two answers make a figure, drawn as dots.
  n.integer = true;
  n.series = context_.series;
  const std::optional<FigureDraft> draft = sweep(n, 8);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->caption,
            "The response as n runs from 3 to 4, every other input as you entered it (2 "
            "solutions). Marked: your n = 3 gives y = 3.");
  EXPECT_EQ(count_of(draft->body, "<circle class=\"tnp-d\""), 2u);  // discrete: dots

  // The same two-answer pattern on the continuous x yields no figure.
  follow([](double x) -> std::optional<double> {
    if (x == 8 || x == 9) return x;
    return std::nullopt;
  });
  start({{"x", InputValue::integer(8)}}, {SeriesKey::whole("y")});
  EXPECT_FALSE(sweep(x_candidate(8), 13));
}

TEST_F(SweepFigureTest, ValuesThatTakeTooLongAreLeftOutAndCounted) {
  follow([](double x) { return x; });
  start({{"x", InputValue::integer(8)}}, {SeriesKey::whole("y")});
  // Set after start, so the base answer burns no steps. A solve burning 1e9 steps runs past the
  // thread's step limit, and the probe model declines it.
  model_.ticks_for = [](const TypedInputs& in) -> std::uint64_t {
    const double x = testing::input_number(in, "x");
    return x == 3 || x == 5 || x == 11 ? 1'000'000'000 : 0;
  };
  const std::optional<FigureDraft> three = sweep(x_candidate(8), 13);
  ASSERT_TRUE(three);
  // The 13 points from 2 to 14, less the three costly ones at 3, 5 and 11, leave 10 solutions.
  EXPECT_NE(three->caption.find(
                "(10 solutions). 3 values that would take too long to compute here are left out."),
            std::string::npos)
      << three->caption;
  // After the sweep, the thread's step limit is back to unlimited.
  EXPECT_EQ(work_limit(), std::numeric_limits<std::uint64_t>::max());

  model_.ticks_for = [](const TypedInputs& in) -> std::uint64_t {
    return testing::input_number(in, "x") == 5 ? 1'000'000'000 : 0;
  };
  start({{"x", InputValue::integer(8)}}, {SeriesKey::whole("y")});
  const std::optional<FigureDraft> one = sweep(x_candidate(8), 13);
  ASSERT_TRUE(one);
  // A single left-out value takes the singular wording.
  EXPECT_NE(one->caption.find(" 1 value that would take too long to compute here is left out."),
            std::string::npos);
}

TEST_F(SweepFigureTest, TheUnitOfTheSweptInputShowsInCaptionAndAxis) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    return testing::Outputs{{"y", num(testing::input_number(in, "m") * 2)}};
  };
  // m is typed as text with a unit, while the sweep starts from the value 6 set below.
  const RequestInputs inputs{{"x", InputValue::integer(1)}, {"m", InputValue::text("6 kg")}};
  start(inputs, {SeriesKey::whole("y")});
  SweepInput m;
  m.name = "m";
  m.unit = "kg";
  m.axis_unit = "kg";
  m.label = "mass";
  m.value = 6;
  m.series = context_.series;
  // Five points run from 1.5 to 10.5 in steps of 2.25, and y = 2m gives 12 at the user's m = 6.
  const std::optional<FigureDraft> draft = sweep(m, 5);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->caption,
            "The response as m runs from 1.5 to 10.5 kg, every other input as you entered it (5 "
            "solutions). Marked: your m = 6 kg gives y = 12.");
  EXPECT_NE(draft->body.find(">Mass (kg)</text>"), std::string::npos);
  // An axis unit of "1" drops the unit from both the caption's range and the marked value.
  m.axis_unit = "1";
  const std::optional<FigureDraft> plain = sweep(m, 5);
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->caption.find("runs from 1.5 to 10.5, every"), std::string::npos);
  EXPECT_NE(plain->caption.find("Marked: your m = 6 gives"), std::string::npos);
}

TEST_F(SweepFigureTest, YAxisTitleByTheFollowedRows) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double x = testing::input_number(in, "x");
    return testing::Outputs{{"duration", num(x)},
                            {"wait", num(2 * x + 1)},
                            {"series", json::Value(json::Array{num(x), num(x * x)})}};
  };
  const RequestInputs inputs{{"x", InputValue::integer(8)}};
  // Rebuilds the context for each key set and returns the rotated y-axis title. It returns an
  // empty string when no title is drawn and "(none)" when no figure comes out.
  const auto y_title_of = [&](std::vector<SeriesKey> keys) {
    start(inputs, std::move(keys));
    const std::optional<FigureDraft> draft = sweep(x_candidate(8), 5);
    EXPECT_TRUE(draft);
    if (!draft) return std::string("(none)");
    const std::size_t at = draft->body.find("rotate(-90)\" text-anchor=\"middle\">");
    if (at == std::string::npos) return std::string();
    const std::size_t from = draft->body.find('>', at) + 1;
    return draft->body.substr(from, draft->body.find('<', from) - from);
  };
  // duration has an empty meaning, so its symbol, capitalised, names the axis.
  EXPECT_EQ(y_title_of({SeriesKey::whole("duration")}), "Duration (s)");
  EXPECT_EQ(y_title_of({SeriesKey::whole("wait")}), "wait (s)");  // its label is too long
  // Several rows with one shared unit get a generic title carrying that unit, and unitless entries
  // get "Value" alone.
  EXPECT_EQ(y_title_of({SeriesKey::whole("duration"), SeriesKey::whole("wait")}), "Value (s)");
  EXPECT_EQ(y_title_of({SeriesKey::entry("series", 0), SeriesKey::entry("series", 1)}), "Value");
  // Entry index 1 is worded counting from 1.
  EXPECT_EQ(y_title_of({SeriesKey::entry("series", 1)}), "The series, entry 2");
}

TEST_F(SweepFigureTest, TitlesOfTwoCellsOfOneTableDifferAndKeepTheFormulaAsWritten) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    double sum = 0.0;
    // fit sums the squares of all cells, so moving any single cell changes it.
    for (const std::vector<double>& row : in.at("table").as_matrix())
      for (double v : row) sum += v * v;
    return testing::Outputs{{"fit", num(sum)}};
  };
  start({{"x", InputValue::integer(1)}, {"table", InputValue::text("1 2; 3 4")}},
        {SeriesKey::whole("fit")});
  const auto cell = [&](std::uint64_t k, const std::string& place) {
    SweepInput s;
    s.name = "table";
    s.entry = k;
    s.columns = 2;
    // list_values holds the table row by row; with 2 columns, entry 1 is row 1 column 2.
    s.list_values = {1, 2, 3, 4};
    s.value = s.list_values[k];
    s.label = "contingency table of observed counts (rows by columns), " + place;
    s.series = context_.series;
    return s;
  };
  const std::optional<FigureDraft> first = sweep(cell(0, "row 1 column 1"), 9);
  const std::optional<FigureDraft> second = sweep(cell(1, "row 1 column 2"), 9);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // The words of the table are cut between words; the cell's place stays whole; the formula
  // keeps its lower-case letters.
  EXPECT_EQ(first->title,
            "b0 + b1 x0 as contingency table of observed..., row 1 column 1 varies");
  EXPECT_EQ(second->title,
            "b0 + b1 x0 as contingency table of observed..., row 1 column 2 varies");
  // The caption names the cell by its symbol and its one-based row and column.
  EXPECT_TRUE(first->caption.starts_with("b0 + b1 x0 as table[1,1] runs from ")) << first->caption;
  EXPECT_NE(first->body.find("rotate(-90)\" text-anchor=\"middle\">b0 + b1 x0</text>"),
            std::string::npos);
  // The x-axis title capitalises the cut label, while the y title keeps the formula's letters.
  EXPECT_NE(first->body.find(">Contingency table of observed..., row 1 column 1</text>"),
            std::string::npos);
}

TEST_F(SweepFigureTest, WideWholeStepsSearchOutwardUntilSixteenAnswers) {
  follow([](double n) { return n * n; }, "n");
  start({{"x", InputValue::integer(1)}, {"n", InputValue::integer(20)}}, {SeriesKey::whole("y")});
  SweepInput n;
  n.name = "n";
  n.label = "count";
  n.value = 20;
  n.integer = true;
  // With wide whole steps, whole numbers are solved alternately below and above the user's value.
  n.wide_whole_steps = true;
  n.series = context_.series;
  const std::optional<FigureDraft> draft = sweep(n, 9);
  ASSERT_TRUE(draft);
  // The 15 solves plus the user's own n = 20 make the 16 answers at which the search stops, giving
  // 12 to 27 even though 9 points were asked for.
  EXPECT_EQ(solved_, (std::vector<double>{19, 21, 18, 22, 17, 23, 16, 24, 15, 25, 14, 26, 13, 27, 12}));
  EXPECT_NE(draft->caption.find("runs from 12 to 27, every other input as you entered it (16 "
                                "solutions)."),
            std::string::npos);
}

TEST_F(SweepFigureTest, PositiveScaleSweepsOnALogarithmicAxis) {
  follow([](double x) { return 1 / x; });
  start({{"x", InputValue::integer(2)}}, {SeriesKey::whole("y")});
  SweepInput x = x_candidate(2);
  // On a log axis, x = 2 is swept from 0.2 to 20, a factor of 10 to each side.
  x.positive_scale = true;
  const std::optional<FigureDraft> draft = sweep(x, 9);
  ASSERT_TRUE(draft);
  EXPECT_NE(draft->caption.find("runs from 0.2 to 20, every"), std::string::npos);
  // Ticks are labelled at the decades 1 and 10 inside that range.
  EXPECT_NE(draft->body.find(R"(y="298" text-anchor="middle">1</text>)"), std::string::npos);
  EXPECT_NE(draft->body.find(R"(y="298" text-anchor="middle">10</text>)"), std::string::npos);
  // The tick of 1 sits at log10(1 / 0.2) / log10(100) of the width.
  EXPECT_NE(draft->body.find(R"(<line class="tnp-g" x1="238.6" )"), std::string::npos);
}

// Every builder of one answer draws on one budget: together they never pass its count of
// evaluations or its window, and the thread's step limit is as before afterwards.
TEST_F(SweepFigureTest, AFigureSetStaysWithinItsBudget) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double x = testing::input_number(in, "x");
    const double n = testing::input_number(in, "n", 5);
    const bool less = in.contains("alternative") && in.at("alternative").as_text() == "less";
    return testing::Outputs{{"y", num(x * n + (less ? 1 : 0))},
                            {"decision", json::Value(x * n > 40 ? "reject" : "keep")}};
  };
  const RequestInputs inputs{{"x", InputValue::integer(8)},
                             {"n", InputValue::integer(5)},
                             {"alternative", InputValue::text("two-sided")}};
  SweepInput n;
  n.name = "n";
  n.label = "sample size";
  n.value = 5;
  n.integer = true;

  // Each cap is shared by two sweeps, the choice bars and the number grid, and together they must
  // stay within it.
  for (const std::uint64_t evaluations : {7u, 40u, 400u}) {
    start(inputs, {SeriesKey::whole("y")}, "decision", evaluations);
    // Each round builds a fresh context, so n takes its followed rows from it again.
    n.series = context_.series;
    n.label_row = "decision";
    SweepInput x = x_candidate(8);
    x.label_row = "decision";
    // The drafts are ignored here; only what the builders charge to the budget matters.
    sweep(x, 41);
    choice_bars_figure(context_, budget_);
    number_grid_figure(budget_, context_, x, n);
    sweep(n, 29);
    EXPECT_LE(budget_.evaluations, evaluations);
    if (evaluations < 100) {
      EXPECT_EQ(budget_.evaluations, evaluations);  // the small budgets are used up
    }
    // No builder leaves a lowered step limit or an exhausted flag on the thread.
    EXPECT_EQ(work_limit(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(work_exhausted());
  }

  // Each solve takes 10 ms of the window: no solve starts after 250 ms.
  model_.solve_time = 10ms;
  // The solves made by start advance the clock before the recorder below exists.
  start(inputs, {SeriesKey::whole("y")}, "decision");
  const auto start_time = budget_.start;
  std::vector<figures::FigureInstant> starts;
  // The hook advances the clock by solve_time before asking for ticks, so now minus solve_time is
  // when that solve began.
  model_.ticks_for = [&](const TypedInputs&) -> std::uint64_t {
    starts.push_back(clock_.now - model_.solve_time);
    return 0;
  };
  n.series = context_.series;
  sweep(x_candidate(8), 41);
  choice_bars_figure(context_, budget_);
  sweep(n, 29);
  ASSERT_FALSE(starts.empty());
  for (const auto& t : starts) EXPECT_LT(t - start_time, 250ms);
  // There is one recorded start per charged evaluation, so every solve the builders begin is
  // counted.
  EXPECT_EQ(starts.size(), budget_.evaluations);
  // At 10 ms each, at most 25 solves can start inside 250 ms.
  EXPECT_LE(budget_.evaluations, 25u);
  // Once the window is spent, the budget affords no further evaluations.
  EXPECT_EQ(affordable_evaluations(budget_), 0u);
}

}  // namespace
}  // namespace tn::figures
