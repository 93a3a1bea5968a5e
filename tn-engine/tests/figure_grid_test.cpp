#include "figures/number_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figure_test_model.h"
#include "figures/svg_document.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::num;
using testing::parses_as_xml;

class NumberGridTest : public ::testing::Test {
 protected:
  // The decision of the test model: x * n above 40, as a boolean or as the test's own text.
  NumberGridTest() {
    model_.compute = [this](const TypedInputs& in) -> std::optional<testing::Outputs> {
      const double x = testing::input_number(in, "x");
      const double n = testing::input_number(in, "n", testing::input_number(in, "m"));
      if (answers_ && !answers_(x, n)) return std::nullopt;
      json::Value decision = label_ ? json::Value(label_(x, n)) : json::Value(x * n > 40);
      return testing::Outputs{{"y", num(x * n)}, {"decision", std::move(decision)}};
    };
  }

  // The grid over x and n, or over x and the real input m when `whole` is false.
  std::optional<FigureDraft> grid(std::uint64_t affordable, double x = 8, double n = 5,
                                  bool whole = true) {
    const std::string second = whole ? "n" : "m";
    const RequestInputs inputs{{"x", InputValue::floating(x)},
                               {second, InputValue::floating(n)}};
    context_ = testing::context_for(model_, inputs, {SeriesKey::whole("y")}, "decision");
    budget_ = make_figure_budget(model_.pack, testing::kProbeKey, std::nullopt, affordable,
                                 std::nullopt, clock_.clock());
    figure_base_answer(budget_, inputs, MemoAnswer{model_.solve_inputs(inputs), 0});
    EXPECT_EQ(affordable_evaluations(budget_), affordable);
    SweepInput a;
    a.name = "x";
    a.label = "the input value";
    a.value = x;
    a.label_row = "decision";
    SweepInput b;
    b.name = second;
    b.label = "sample size";
    b.value = n;
    b.integer = whole;
    std::optional<FigureDraft> draft = number_grid_figure(budget_, context_, a, b);
    if (draft) {
      std::vector<Figure> figures;
      svg_document("", "probe-model", figures, draft);
      EXPECT_TRUE(parses_as_xml(figures.at(0).svg));
    }
    return draft;
  }

  testing::FigureTestModel model_;
  testing::ManualClock clock_;
  FigureContext context_;
  FigureBudget budget_;
  std::function<bool(double, double)> answers_;
  std::function<std::string(double, double)> label_;
};

TEST_F(NumberGridTest, MapsTheLabelOverTwoInputs) {
  const std::optional<FigureDraft> draft = grid(25);
  ASSERT_TRUE(draft);
  // x: 2, 6, 8, 10, 14; n: 1, 4, 5, 7 (whole steps of 3, then the user's 5).
  EXPECT_EQ(budget_.evaluations, 20u);
  EXPECT_EQ(draft->title, "Decision at the 5% level over x and n");
  EXPECT_EQ(draft->caption,
            "Decision at the 5% level for 20 5 x 4 combinations of x and n around your inputs "
            "(the other inputs as entered); the ring marks your inputs, which give no. Blank "
            "cells admit no answer.");
  EXPECT_EQ(count_of(draft->body, "<rect class=\"tnp-b"), 20u + 2u);  // cells and swatches
  // Colours in order of first appearance: no (x 2, n 1) before yes; the legend reads left to
  // right in that order.
  EXPECT_NE(draft->body.find(R"(<rect class="tnp-b2" x="459.5" y="28" width="12" height="10"/>)"
                             R"(<text class="tnp-lt" x="475.5" y="37">yes</text>)"
                             R"(<rect class="tnp-b" x="421.3" y="28" width="12" height="10"/>)"
                             R"(<text class="tnp-lt" x="437.3" y="37">no</text>)"),
            std::string::npos);
  // The first cell (x 2, n 1) spans from x 0 to 4 and n -0.5 to 2.5 on axes -0.72..14.72 and
  // 0.64..7.36; it is clamped to the plot area.
  EXPECT_EQ(draft->body.find(R"(<rect class="tnp-b" x="96.0" )"), 0u) << draft->body;
  EXPECT_NE(draft->body.find(R"(<circle class="tnp-k" cx="300.0" )"), std::string::npos);
  EXPECT_NE(draft->body.find(R"(" r="8"/><circle class="tnp-m" cx="300.0" )"), std::string::npos);
}

TEST_F(NumberGridTest, SideFollowsTheAffordableEvaluations) {
  EXPECT_FALSE(grid(24));
  EXPECT_EQ(budget_.evaluations, 0u);
  answers_ = nullptr;
  // Real values on both axes, so that every side shows in full (the user's value is among the
  // evenly spaced points).
  const auto cells_of = [&](std::uint64_t affordable) {
    const auto draft = grid(affordable, 8, 5, false);
    EXPECT_TRUE(draft);
    return draft ? count_of(draft->body, "<rect class=\"tnp-b") - 2 : 0;
  };
  EXPECT_EQ(cells_of(25), 25u);
  // Side 6 asks for five points, among which the user's value already lies.
  EXPECT_EQ(cells_of(60), 25u);
  EXPECT_EQ(cells_of(120), 49u);  // side 8: seven points
  EXPECT_EQ(cells_of(202), 121u);
  EXPECT_EQ(cells_of(400), 121u);
  EXPECT_EQ(budget_.evaluations, 121u);
}

TEST_F(NumberGridTest, DeclinesOnTooFewCellsOrTooManyLabels) {
  answers_ = [](double x, double n) { return (x <= 6 && n <= 4) || (x == 8 && n == 5); };
  EXPECT_FALSE(grid(25));  // 4 answered cells, the user's not counted as evaluated
  answers_ = nullptr;
  label_ = [](double x, double) { return "label " + std::to_string(static_cast<int>(x)); };
  EXPECT_FALSE(grid(25));  // five labels
  label_ = [](double x, double) { return x > 7 ? std::string(60, 'w') : std::string("short"); };
  EXPECT_FALSE(grid(25));  // the long labels leave blank cells: one label only
  label_ = [](double x, double n) {
    return x * n > 40 ? std::string(60, 'w') : x > 5 ? std::string("mid") : std::string("low");
  };
  const auto draft = grid(25);
  ASSERT_TRUE(draft);
  EXPECT_TRUE(draft->caption.find("which give mid.") != std::string::npos);
  EXPECT_TRUE(draft->caption.find("for 13 5 x 4") != std::string::npos) << draft->caption;
}

TEST_F(NumberGridTest, TheRingsLabelIsEmptyWhenTheUsersAnswerHasNone) {
  label_ = [](double x, double n) {
    return x == 8 && n == 5 ? std::string(60, 'w') : x * n > 40 ? std::string("a") : std::string("b");
  };
  const auto draft = grid(25);
  ASSERT_TRUE(draft);
  EXPECT_NE(draft->caption.find("which give . Blank cells admit no answer."), std::string::npos);
}

}  // namespace
}  // namespace tn::figures
