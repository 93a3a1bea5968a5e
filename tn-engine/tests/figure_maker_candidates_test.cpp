// Sweep candidates: which numbers of the user's inputs can be varied, and the probing that keeps
// those that change the answer, most influential first.
#include "figures/sweep_candidates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_test_model.h"
#include "figures/figure_maker.h"

namespace tn::figures {
namespace {

using testing::num;

// Builds a bare declaration of the given symbol and type, with type "number" by default. The
// many-numbers test uses it to declare inputs v0..v11 that the probe capability does not have.
InputView number_view(std::string symbol, std::string type = "number") {
  InputView view;
  view.symbol = std::move(symbol);
  view.type = std::move(type);
  return view;
}

// The text of the first number a candidate follows, or the empty text.
std::string key_text(const SweepInput& c) {
  // Candidates that decide through a label row carry no series, so this gives the empty text for
  // them instead of reading front() of an empty vector.
  return c.series.empty() ? std::string() : series_key_text(c.series.front());
}

// Collects the candidates' labels in their returned order, so one comparison checks both which
// candidates were chosen and how they were ranked.
std::vector<std::string> labels(const std::vector<SweepInput>& candidates) {
  std::vector<std::string> out;
  for (const SweepInput& c : candidates) out.push_back(c.label);
  return out;
}

// Builds contexts from the probe capability's declared inputs and a chosen set of user inputs,
// with no answer rows and no solving, so only the listing of candidates is tested here.
class CandidateInputsTest : public ::testing::Test {
 protected:
  FigureContext context(RequestInputs inputs) {
    FigureContext c;
    c.inputs = capability_input_views(model_.pack, testing::kProbeKey);
    c.user_inputs = std::move(inputs);
    return c;
  }
  testing::FigureTestModel model_;
};

// Ten candidates in total: three plain numbers, then six of the ten data entries, then one whole
// number from the note. The two choice inputs and the boolean give none.
TEST_F(CandidateInputsTest, NumbersListEntriesAndNumbersInTexts) {
  const std::vector<SweepInput> c = candidate_inputs(context({
      {"alternative", InputValue::text("less")},
      {"paired", InputValue::text("true")},
      {"m", InputValue::text("2.5 g")},
      {"n", InputValue::text("12")},
      {"data", InputValue::text("1, 2, 3, 4, 5, 6, 7, 8, 9, 10")},
      {"note", InputValue::text("item 12 of 3.5 and 7")},
      {"level", InputValue::floating(0.05)},
  }));
  EXPECT_EQ(labels(c), (std::vector<std::string>{
                           "mass", "sample size", "level", "the data values, entry 1",
                           "the data values, entry 2", "the data values, entry 3",
                           "the data values, entry 4", "the data values, entry 5",
                           "the data values, entry 6", "the number 12 in note (item 12 of 3.5 and 7)"}));
  // Asserted before indexing, so a short result fails here instead of reading past the end of c.
  ASSERT_EQ(c.size(), 10u);
  // The text "2.5 g" splits into the value 2.5 and the unit "g", and the axis takes the same unit.
  EXPECT_EQ(c[0].unit, "g");
  EXPECT_EQ(c[0].axis_unit, "g");
  EXPECT_EQ(c[0].value, 2.5);
  EXPECT_FALSE(c[0].integer);
  EXPECT_TRUE(c[1].integer);
  // level, given as a floating value, is bounded to [0, 1]. The list entries and the number in the
  // note are checked against this below.
  EXPECT_EQ(c[2].minimum, 0.0);
  EXPECT_EQ(c[2].maximum, 1.0);
  // c[4] is the second data entry: entry is counted from 0, so entry 1 holds the value 2. It
  // carries all ten list values and has no lower bound.
  EXPECT_EQ(c[4].entry, 1u);
  EXPECT_EQ(c[4].value, 2.0);
  EXPECT_EQ(c[4].list_values.size(), 10u);
  EXPECT_FALSE(c[4].minimum);
  EXPECT_EQ(c[9].text, "item 12 of 3.5 and 7");
  // "item " is five characters, so "12" occupies the half-open span [5, 7) of the note text.
  EXPECT_EQ(c[9].number_start, 5u);
  EXPECT_EQ(c[9].number_end, 7u);
  EXPECT_EQ(c[9].minimum, 0.0);
  EXPECT_TRUE(c[9].integer);
  // The text's second whole number (7) did not fit: ten candidates at most.
}

TEST_F(CandidateInputsTest, WhatGivesNoCandidate) {
  // Choices and booleans, a long list, a decimal or over-long number in a text, a unit after an
  // integer, a value that does not read.
  EXPECT_TRUE(candidate_inputs(context({{"alternative", InputValue::text("less")},
                                        {"paired", InputValue::text("false")},
                                        {"n", InputValue::text("12 kg")},
                                        {"x", InputValue::text("abc")},
                                        {"note", InputValue::text("abc 1234567 and 0.5")}}))
                  .empty());
  // Builds "1, 2, ..., 65", a sixty-five-entry list. Unlike the ten-entry list above, it gives no
  // candidate at all.
  std::string long_list = "1";
  for (int i = 2; i <= 65; ++i) long_list += ", " + std::to_string(i);
  EXPECT_TRUE(candidate_inputs(context({{"data", InputValue::text(long_list)}})).empty());
  // When the note is the only input, both of its whole numbers are candidates. The decimal 3.5 is
  // still skipped.
  EXPECT_EQ(labels(candidate_inputs(context({{"note", InputValue::text("item 12 of 3.5 and 7")}}))),
            (std::vector<std::string>{"the number 12 in note (item 12 of 3.5 and 7)",
                                      "the number 7 in note (item 12 of 3.5 and 7)"}));
}

// The rows of "1 2 3; 4 5 6" are split at ';', giving a 2 x 3 table. Only its first four cells,
// taken row by row, are candidates.
TEST_F(CandidateInputsTest, MatrixCellsOnlyWhenNothingElseIsThere) {
  const std::vector<SweepInput> cells =
      candidate_inputs(context({{"table", InputValue::text("1 2 3; 4 5 6")}}));
  EXPECT_EQ(labels(cells), (std::vector<std::string>{
                               "the table, row 1 column 1", "the table, row 1 column 2",
                               "the table, row 1 column 3", "the table, row 2 column 1"}));
  // The fourth cell is row 2, column 1 with value 4. It records the table's three columns and
  // takes the axis unit "s".
  EXPECT_EQ(cells[3].columns, 3u);
  EXPECT_EQ(cells[3].value, 4.0);
  EXPECT_EQ(cells[3].axis_unit, "s");
  // Once a plain number x is also given, the 2 x 2 table gives no cells and x is the only
  // candidate.
  EXPECT_EQ(candidate_inputs(context({{"table", InputValue::text("1 2; 3 4")},
                                      {"x", InputValue::floating(1)}}))
                .size(),
            1u);
}

// Declares twelve plain numbers v0..v11 with values 1..12, plus the data list, so the numbers
// alone exceed the cap of ten.
TEST_F(CandidateInputsTest, ManyNumbersAndNodeNames) {
  FigureContext c;
  RequestInputs inputs;
  for (int i = 0; i < 12; ++i) {
    c.inputs.push_back(number_view("v" + std::to_string(i)));
    inputs.emplace_back("v" + std::to_string(i), InputValue::floating(i + 1));
  }
  c.inputs.push_back(capability_input_views(model_.pack, testing::kProbeKey)[5]);  // data
  inputs.emplace_back("data", InputValue::text("1, 2, 3"));
  c.user_inputs = inputs;
  // The numbers fill all ten places in input order, so the list ends at v9 and the data list gets
  // nothing.
  std::vector<SweepInput> twelve = candidate_inputs(c);
  ASSERT_EQ(twelve.size(), 10u);
  EXPECT_EQ(twelve.back().name, "v9");
  // Erasing positions 9 to 11 removes v9, v10 and v11 while keeping data at the end. The nine
  // numbers then leave one place, which goes to the list's first entry.
  c.user_inputs.erase(c.user_inputs.begin() + 9, c.user_inputs.begin() + 12);
  const std::vector<SweepInput> nine = candidate_inputs(c);
  ASSERT_EQ(nine.size(), 10u);
  EXPECT_EQ(nine.back().name, "data");
  EXPECT_EQ(nine.back().entry, 0u);

  // A number input whose value names a node of the edges is not varied.
  const FigureContext nodes = context({{"links", InputValue::text("1-2, 2-3")},
                                       {"x", InputValue::floating(2)},
                                       {"m", InputValue::floating(2.5)}});
  // The edges have nodes 1, 2 and 3, so x = 2 is dropped as a node name. m = 2.5 names no node and
  // stays as "mass".
  EXPECT_EQ(labels(candidate_inputs(nodes)), std::vector<std::string>{"mass"});
}

// Runs the real probing against the test model, whose compute function each test replaces.
class SweepCandidatesTest : public ::testing::Test {
 protected:
  std::vector<SweepInput> probe(const RequestInputs& inputs,
                                std::optional<std::uint64_t> evaluations = std::nullopt) {
    // The base answer comes from one solve and must be SOLVED, because its rows become the
    // context's values to compare the probes against.
    const Answer answer = model_.solve_inputs(inputs);
    EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
    // The evaluation cap is passed through when given. The fixture's manual clock supplies time,
    // so no probe depends on wall-clock speed.
    FigureBudget budget = make_figure_budget(model_.pack, testing::kProbeKey, std::nullopt,
                                             evaluations, std::nullopt, clock_.clock());
    // Overrides the work field of the budget with 2000 for every test in this fixture.
    budget.work = 2000;
    context_ = make_figure_context(model_.pack, testing::kProbeKey, std::nullopt,
                                   answer_value_rows(model_.pack, testing::kProbeKey, answer), inputs);
    // The base solve above has already pushed its x into trials_. Clearing here leaves only the
    // values that the probing itself tried.
    trials_.clear();
    return sweep_candidates(budget, context_);
  }

  // The model records the value of x at every solve.
  void follow_x(std::function<testing::Outputs(double)> f) {
    // Captures this so that every solve, including the ones made inside sweep_candidates, appends
    // to the fixture's trials_.
    model_.compute = [this, f](const TypedInputs& in) -> std::optional<testing::Outputs> {
      const double x = testing::input_number(in, "x");
      trials_.push_back(x);
      return f(x);
    };
  }

  testing::FigureTestModel model_;
  testing::ManualClock clock_;
  FigureContext context_;
  std::vector<double> trials_;
};

// Neither the number y nor the label decision moves with x, so probing x finds no effect and x is
// dropped.
TEST_F(SweepCandidatesTest, AnInputThatChangesNothingIsDropped) {
  follow_x([](double) { return testing::Outputs{{"y", num(1)}, {"decision", json::Value("keep")}}; });
  EXPECT_TRUE(probe({{"x", InputValue::floating(3)}}).empty());
}

// For y = x², x = 3 is tried at 0.6·3 = 1.8 and 1.4·3 = 4.2, giving y = 3.24 and 17.64 against 9.
// That first pair already moves y, so no further values are tried.
TEST_F(SweepCandidatesTest, TheFirstSetThatMovesTheAnswerDecides) {
  follow_x([](double x) { return testing::Outputs{{"y", num(x * x)}}; });
  const std::vector<SweepInput> real = probe({{"x", InputValue::floating(3)}});
  ASSERT_EQ(real.size(), 1u);
  EXPECT_FALSE(real[0].whole_step);
  EXPECT_FALSE(real[0].symmetric || real[0].positive_scale || real[0].wide_whole_steps);
  EXPECT_EQ(trials_, (std::vector<double>{0.6 * 3.0, 1.4 * 3.0}));
  EXPECT_EQ(key_text(real[0]), "y");
}

// With n = 20, y changes only at n = 19. The steps at 0.6·20 = 12 and 1.4·20 = 28 leave y at 2.
// Only the closer steps 19 and 21, which skip 20 itself, show the change.
TEST_F(SweepCandidatesTest, AnIntegerSkipsItsOwnValueAndTriesCloserSteps) {
  model_.compute = [this](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double n = testing::input_number(in, "n", 20);
    trials_.push_back(n);
    return testing::Outputs{{"y", num(n == 19 ? 1.0 : 2.0)}};
  };
  const std::vector<SweepInput> c =
      probe({{"x", InputValue::floating(0)}, {"n", InputValue::integer(20)}});
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].name, "n");
  EXPECT_FALSE(c[0].whole_step);
  EXPECT_FALSE(c[0].wide_whole_steps);
  // The user's answer, x probed at ±0.5, ±0.05, ..., then n at 12 and 28, then 19 and 21.
  ASSERT_GE(trials_.size(), 4u);
  EXPECT_EQ(std::vector<double>(trials_.end() - 4, trials_.end()),
            (std::vector<double>{12, 28, 19, 21}));
}

// y stays at 5 throughout. The probe at 4.2 turns decision from "keep" to "reject", so the
// candidate decides through that label row and follows no number.
TEST_F(SweepCandidatesTest, ALabelThatChangesDecidesWithItsRow) {
  follow_x([](double x) {
    return testing::Outputs{{"y", num(5)}, {"decision", json::Value(x > 3.2 ? "reject" : "keep")}};
  });
  const std::vector<SweepInput> c = probe({{"x", InputValue::floating(3)}});
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].label_row, "decision");
  EXPECT_TRUE(c[0].series.empty());
}

// With 9 evaluations, no probing solve is made, and only one of x and m is kept, with no values of
// its own. With 5, it is kept with the two values 0.7·4 = 2.8 and 1.3·4 = 5.2.
TEST_F(SweepCandidatesTest, FewEvaluationsKeepOneCandidateUnprobed) {
  follow_x([](double x) { return testing::Outputs{{"y", num(x)}}; });
  const RequestInputs inputs = {{"x", InputValue::floating(4)}, {"m", InputValue::floating(2)}};
  const std::vector<SweepInput> nine = probe(inputs, 9);
  EXPECT_EQ(trials_.size(), 0u);
  ASSERT_EQ(nine.size(), 1u);
  EXPECT_EQ(nine[0].name, "x");
  EXPECT_FALSE(nine[0].own_values);
  EXPECT_EQ(key_text(nine[0]), "y");
  const std::vector<SweepInput> five = probe(inputs, 5);
  ASSERT_EQ(five.size(), 1u);
  EXPECT_EQ(five[0].own_values, (std::vector<double>{0.7 * 4, 1.3 * 4}));

  // From here, nothing moves y, so with a budget of 2 the candidate kept is the first input
  // listed, whichever of x and n that is.
  model_.compute = [](const TypedInputs&) -> std::optional<testing::Outputs> {
    return testing::Outputs{{"y", num(1)}};
  };
  const std::vector<SweepInput> whole =
      probe({{"x", InputValue::floating(0)}, {"n", InputValue::integer(40)}}, 2);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].name, "x");
  const std::vector<SweepInput> large = probe({{"n", InputValue::integer(40)}, {"x", InputValue::floating(0)}}, 2);
  ASSERT_EQ(large.size(), 1u);
  // For the integer n = 40, the values listed are whole numbers between 1 and 35, and none of them
  // is 40.
  EXPECT_EQ(large[0].own_values, (std::vector<double>{20, 10, 30, 5, 15, 3, 35, 1}));
}

// For y = x + 100·m + level, a change in m moves y the most and a change in level the least, and
// the candidates are ranked in that order.
TEST_F(SweepCandidatesTest, TheMostInfluentialComesFirstAndTiesKeepInputOrder) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double x = testing::input_number(in, "x");
    const double m = testing::input_number(in, "m");
    const double level = testing::input_number(in, "level");
    return testing::Outputs{{"y", num(x + 100 * m + level)}};
  };
  const std::vector<SweepInput> c = probe({{"x", InputValue::floating(3)},
                                           {"level", InputValue::floating(0.5)},
                                           {"m", InputValue::floating(2)}});
  EXPECT_EQ(labels(c), (std::vector<std::string>{"mass", "the input value", "level"}));

  // For y = x·m at x = 3 and m = 2, scaling either input by 0.6 or 1.4 gives the same y values,
  // 3.6 and 8.4. That is a tie, so the order in which the inputs were given decides the ranking.
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    return testing::Outputs{{"y", num(testing::input_number(in, "x") * testing::input_number(in, "m"))}};
  };
  EXPECT_EQ(labels(probe({{"m", InputValue::floating(2)}, {"x", InputValue::floating(3)}})),
            (std::vector<std::string>{"mass", "the input value"}));
  EXPECT_EQ(labels(probe({{"x", InputValue::floating(3)}, {"m", InputValue::floating(2)}})),
            (std::vector<std::string>{"the input value", "mass"}));
}

}  // namespace
}  // namespace tn::figures
