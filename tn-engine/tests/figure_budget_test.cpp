/*
 * Tests the figure budget that bounds how many extra solves figures may run. It covers the
 * evaluation count cap, the step allowance derived from the work of one solve, an optional time
 * window, and a per-solve step limit applied through the thread's work bound. The fixture's model
 * doubles x and gives no answer for negative x, and its manual clock lets tests move time. Further
 * tests cover how changed inputs are written back as form text, how answer values become rows, and
 * how input declarations become input views.
 */
#include "figures/figure_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "base/panic.h"
#include "figure_test_model.h"
#include "figures/changed_inputs.h"
#include "json_text.h"
#include "runtime/work_budget.h"

namespace tn::figures {
namespace {

using namespace std::chrono_literals;
using testing::num;
using testing::parse_json;

// What the thread's work limit reads when no bound is set, and where the allowance arithmetic
// stops.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

class FigureBudgetTest : public ::testing::Test {
 protected:
  FigureBudgetTest() {
    model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
      const double x = testing::input_number(in, "x");
      if (x < 0) return std::nullopt;  // no answer for negative x
      return testing::Outputs{{"y", num(2 * x)}};
    };
    model_.clock = &clock_;
  }

  // Each call starts a fresh budget on the manual clock. evaluations and ms are the requested
  // count and time window, left unset for the defaults.
  FigureBudget budget(std::optional<std::uint64_t> evaluations = std::nullopt,
                      std::optional<double> ms = std::nullopt) {
    return make_figure_budget(model_.pack, testing::kProbeKey, std::nullopt, evaluations, ms,
                              clock_.clock());
  }

  static RequestInputs x_is(double x) { return {{"x", InputValue::floating(x)}}; }

  testing::FigureTestModel model_;
  testing::ManualClock clock_;
};

// An unset or too large count gives 400, and zero becomes 1. A time window must be a finite
// positive number of milliseconds, otherwise it is dropped.
TEST_F(FigureBudgetTest, RequestedEvaluationsAreCappedAt400AndNeverZero) {
  EXPECT_EQ(budget().budget, 400u);
  EXPECT_EQ(budget(0).budget, 1u);
  EXPECT_EQ(budget(1000).budget, 400u);
  EXPECT_EQ(budget(37).budget, 37u);
  EXPECT_FALSE(budget(std::nullopt, 0.0).ms);
  EXPECT_FALSE(budget(std::nullopt, -1.0).ms);
  EXPECT_FALSE(budget(std::nullopt, std::numeric_limits<double>::infinity()).ms);
  EXPECT_EQ(budget(std::nullopt, 2.5).ms, 2.5);
}

TEST_F(FigureBudgetTest, StepAllowanceAndPerEvaluationLimit) {
  FigureBudget timed = budget(5, 2.0);
  timed.work = 30000;
  EXPECT_EQ(evaluation_cap(timed), 400u);  // an expensive solve of known time: the cap is 400
  // Both expected limits are an eighth of their allowance: 6,750,000 / 8 = 843,750 here and
  // 1,200,000 / 8 = 150,000 below.
  EXPECT_EQ(step_allowance(timed), 6'750'000u);
  EXPECT_EQ(per_evaluation_step_limit(timed), 843'750u);
  // At a work of 19999 the requested five evaluations stand; at 30000 the cap was lifted to 400.
  timed.work = 19999;
  EXPECT_EQ(evaluation_cap(timed), 5u);

  FigureBudget plain = budget(400);
  // With no time window and no work recorded yet, there is no allowance.
  EXPECT_FALSE(step_allowance(plain));
  plain.work = 2000;
  // Every allowance expected here and below without a time window is 600 times the work: 2000 ×
  // 600 = 1,200,000, 3000 gives 1,800,000 and 4000 gives 2,400,000.
  EXPECT_EQ(step_allowance(plain), 1'200'000u);
  EXPECT_EQ(per_evaluation_step_limit(plain), 150'000u);
  plain.steps_used = 1'199'000;  // the remaining steps bound the limit
  EXPECT_EQ(remaining_steps(plain), 1000u);
  EXPECT_EQ(per_evaluation_step_limit(plain), 1000u);
  plain.steps_used = 1'300'000;
  EXPECT_EQ(remaining_steps(plain), 0u);
  // When no steps remain the limit is still 1, never 0.
  EXPECT_EQ(per_evaluation_step_limit(plain), 1u);

  // Products saturate instead of wrapping.
  plain.work = kUnlimited / 2;
  EXPECT_EQ(step_allowance(plain), kUnlimited / 2);
  // A tiny time window with unlimited work would overflow, so the allowance stops at the maximum.
  FigureBudget tiny = budget(400, 1e-300);
  tiny.work = kUnlimited;
  EXPECT_EQ(step_allowance(tiny), kUnlimited);
}

// 500 ticks still record a work of 2000. The base solve counts as an evaluation but not as a
// measured one.
TEST_F(FigureBudgetTest, TheFirstSolveMeasuresTheCostOfOneSolve) {
  model_.ticks = 500;
  FigureBudget b = budget();
  const std::optional<Answer> answer = figure_base_answer(b, x_is(1.5), std::nullopt);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->values.front().value, num(3.0));
  EXPECT_EQ(b.work, 2000u);
  EXPECT_EQ(b.steps_used, 2000u);
  EXPECT_EQ(b.evaluations, 1u);
  EXPECT_EQ(b.measured_evaluations, 0u);

  model_.ticks = 3000;
  // Putting the clock back to the earlier budget's start and giving each solve 20 ms makes the
  // time window, not the steps or the count, set the affordable number.
  clock_.now = b.start;
  model_.solve_time = 20ms;
  FigureBudget c = budget();
  ASSERT_TRUE(budgeted_solve(c, x_is(1)));
  EXPECT_EQ(c.work, 3000u);
  // A = 1,800,000, R = 1,797,000, 3000 per solve: 599 by steps, 399 by count, 11 by time.
  EXPECT_EQ(step_allowance(c), 1'800'000u);
  EXPECT_EQ(affordable_evaluations(c), 11u);
}

// A memo holding a solved answer is reused with no solve and no evaluation, and the work stays
// 2000 though the memo recorded 150. A failed memo answer is ignored and the inputs are solved
// again.
TEST_F(FigureBudgetTest, ASolvedMemoAnswerIsUsedWithoutAnEvaluation) {
  FigureBudget b = budget();
  MemoAnswer memo{model_.solve_inputs(x_is(2)), 150};
  const int solves = model_.solves;
  const std::optional<Answer> answer = figure_base_answer(b, x_is(2), memo);
  ASSERT_TRUE(answer);
  EXPECT_EQ(model_.solves, solves);
  EXPECT_EQ(b.evaluations, 0u);
  EXPECT_EQ(b.work, 2000u);

  FigureBudget c = budget();
  MemoAnswer failed{answer_new(kInvalidInput, "bad"), 99999};
  ASSERT_TRUE(figure_base_answer(c, x_is(2), failed));
  EXPECT_EQ(c.evaluations, 1u);
  FigureBudget d = budget();
  EXPECT_FALSE(figure_base_answer(d, x_is(-1), std::nullopt));  // no answer: no figures
}

// A failed solve still uses up an evaluation. Once three are counted, the fourth call refuses
// before solving and adds nothing.
TEST_F(FigureBudgetTest, TheWindowAndTheCountRefuseWithoutCounting) {
  FigureBudget b = budget(3);
  ASSERT_TRUE(budgeted_solve(b, x_is(1)));
  EXPECT_FALSE(budgeted_solve(b, x_is(-1)));  // solved nothing, but counted
  EXPECT_EQ(b.evaluations, 2u);
  ASSERT_TRUE(budgeted_solve(b, x_is(2)));
  const int solves = model_.solves;
  EXPECT_FALSE(budgeted_solve(b, x_is(3)));
  EXPECT_EQ(b.evaluations, 3u);
  EXPECT_EQ(model_.solves, solves);
  EXPECT_EQ(affordable_evaluations(b), 0u);

  FigureBudget late = budget();
  ASSERT_TRUE(budgeted_solve(late, x_is(1)));
  EXPECT_GT(affordable_evaluations(late), 0u);
  // 250 ms past the start spends the budget, so nothing more is affordable and a further call is
  // refused uncounted.
  clock_.advance(250ms);
  EXPECT_TRUE(budget_spent(late));
  EXPECT_EQ(affordable_evaluations(late), 0u);
  EXPECT_FALSE(budgeted_solve(late, x_is(2)));
  EXPECT_EQ(late.evaluations, 1u);

  // A clock that reads earlier than the start counts as no time passed.
  FigureBudget early = budget();
  clock_.advance(-1s);
  EXPECT_EQ(elapsed_micros(early), 0u);
}

// The run stops one step past its limit and is discarded even though the model solved it. It still
// counts as a measured evaluation and sets out_of_steps, which the next solve within its limit
// clears.
TEST_F(FigureBudgetTest, AnEvaluationPastItsStepLimitIsDiscardedEvenWhenSolved) {
  FigureBudget b = budget();
  ASSERT_TRUE(budgeted_solve(b, x_is(1)));  // 2000 steps assumed, no ticks
  model_.ticks = 10'000'000;
  model_.solve_past_limit = true;
  const std::uint64_t limit = per_evaluation_step_limit(b);
  EXPECT_FALSE(budgeted_solve(b, x_is(2)));
  EXPECT_TRUE(b.out_of_steps);
  EXPECT_EQ(b.measured_evaluations, 1u);
  EXPECT_EQ(b.measured_steps, limit + 1);  // the run stopped one step past its limit
  // After the run the thread has no bound and no exhaustion flag, so later work on the thread is
  // not limited by this figure.
  EXPECT_EQ(work_limit(), kUnlimited);
  EXPECT_FALSE(work_exhausted());

  model_.solve_past_limit = false;
  model_.ticks = 0;
  ASSERT_TRUE(budgeted_solve(b, x_is(3)));
  EXPECT_FALSE(b.out_of_steps);
}

TEST_F(FigureBudgetTest, TheThreadsLimitAndFlagAreRestoredAfterEveryReSolve) {
  FigureBudget b = budget();
  ASSERT_TRUE(budgeted_solve(b, x_is(1)));

  // An outer bound already in place stays in force and comes back unchanged.
  work_bound(1'000'000'000);
  const std::uint64_t outer = work_limit();
  model_.ticks = 100;
  EXPECT_TRUE(budgeted_solve(b, x_is(1)));
  EXPECT_EQ(work_limit(), outer);
  EXPECT_FALSE(work_exhausted());
  model_.ticks = 10'000'000;
  EXPECT_FALSE(budgeted_solve(b, x_is(1)));
  EXPECT_EQ(work_limit(), outer);
  EXPECT_FALSE(work_exhausted());
  EXPECT_FALSE(work_unbound());

  // A procedure defect escapes as a panic; the thread's budget is still put back.
  model_.ticks = 10;
  model_.defect = true;
  EXPECT_THROW(budgeted_solve(b, x_is(1)), Panic);
  EXPECT_EQ(work_limit(), kUnlimited);
  EXPECT_FALSE(work_exhausted());
}

// The first solve sets the work to 4000 and the allowance to 2,400,000. The second measures 40,000
// steps, after which the remaining 2,400,000 - 44,000 steps are divided by that measured cost,
// giving 58.
TEST_F(FigureBudgetTest, AffordableEvaluationsUsesTheMeasuredCost) {
  model_.ticks = 4000;
  FigureBudget b = budget();
  ASSERT_TRUE(budgeted_solve(b, x_is(1)));
  EXPECT_EQ(b.work, 4000u);
  // 2,400,000 allowed, 4000 used, 4000 per solve: 599 by steps, 399 by count; no time passed.
  EXPECT_EQ(affordable_evaluations(b), 399u);
  model_.ticks = 40000;
  ASSERT_TRUE(budgeted_solve(b, x_is(2)));
  EXPECT_EQ(b.measured_evaluations, 1u);
  EXPECT_EQ(affordable_evaluations(b), (2'400'000u - 44'000u) / 40'000u);
}

// Integers round half away from zero (2.5 gives 3, -2.5 gives -3), NaN gives 0 and too large
// values stop at the int64 maximum. Every other input keeps its name, place and value.
TEST(ChangedInputsTest, ValuesAreWrittenAsAFormSendsThem) {
  const RequestInputs inputs{{"n", InputValue::integer(4)},
                             {"m", InputValue::text("2 kg")},
                             {"data", InputValue::json(parse_json("[1, 2, 3]"))},
                             {"note", InputValue::text("item 12 of 3")}};
  const auto text_of = [&](const SweepInput& s, double v) -> std::string {
    const RequestInputs changed = inputs_with_number(inputs, s, v);
    EXPECT_EQ(changed.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_EQ(changed[i].first, inputs[i].first);
      if (changed[i].first != s.name) {
        EXPECT_EQ(changed[i].second, inputs[i].second);
      }
    }
    for (const auto& [name, value] : changed)
      if (name == s.name) return value.is_text() ? value.as_text() : "(not text)";
    return "(unchanged)";
  };
  SweepInput n;
  n.name = "n";
  n.integer = true;
  EXPECT_EQ(text_of(n, 2.5), "3");
  EXPECT_EQ(text_of(n, -2.5), "-3");
  EXPECT_EQ(text_of(n, std::nan("")), "0");
  EXPECT_EQ(text_of(n, 1e30), "9223372036854775807");

  SweepInput m;
  m.name = "m";
  m.unit = "kg";
  // A unit is appended after one space; with an empty unit a small number keeps its exponent form.
  EXPECT_EQ(text_of(m, 1.5), "1.5 kg");
  m.unit = "";
  EXPECT_EQ(text_of(m, 1e-7), "1e-07");

  // A list entry, counted from 0, is replaced and the list is rewritten with one decimal per
  // value. With columns unset the values are comma-separated, columns 2 gives rows of two joined
  // by "; ", and columns 0 gives one value per row.
  SweepInput entry;
  entry.name = "data";
  entry.entry = 1;
  entry.list_values = {1, 2, 3};
  EXPECT_EQ(text_of(entry, 7), "1.0, 7.0, 3.0");
  entry.list_values = {1, 2, 3, 4};
  entry.columns = 2;
  EXPECT_EQ(text_of(entry, 7), "1.0 7.0; 3.0 4.0");
  entry.columns = 0;
  EXPECT_EQ(text_of(entry, 7), "1.0; 7.0; 3.0; 4.0");
  // An entry beyond the list names no number: the inputs stay as they were.
  entry.entry = 4;
  EXPECT_EQ(inputs_with_number(inputs, entry, 7), inputs);

  // The number spans characters 5 to 7, the "12" in "item 12 of 3", so 20.4 rounded to 20 replaces
  // just those. An end past the text leaves the inputs unchanged.
  SweepInput inside;
  inside.name = "note";
  inside.text = "item 12 of 3";
  inside.integer = true;
  inside.number_start = 5;
  inside.number_end = 7;
  EXPECT_EQ(text_of(inside, 20.4), "item 20 of 3");
  inside.number_end = 40;
  EXPECT_EQ(inputs_with_number(inputs, inside, 20), inputs);

  // A name not among the inputs changes nothing. inputs_with_text puts plain text in the value's
  // own place.
  SweepInput absent;
  absent.name = "zz";
  EXPECT_EQ(inputs_with_number(inputs, absent, 1), inputs);
  EXPECT_EQ(inputs_with_text(inputs, "zz", "a"), inputs);
  const RequestInputs chosen = inputs_with_text(inputs, "note", "less");
  EXPECT_EQ(chosen[3].second, InputValue::text("less"));
}

// Entry keys count from 0 while series_key_text writes them from 1, so entry 2 of x is "x[3]", and
// same_series_key treats that text as the same key. A whole key on a list, an entry key on a
// scalar or an index past the list gives no number.
TEST(ValueRowsTest, RowsCarryDeclaredMeaningsAndNumbersAreReadSafely) {
  testing::FigureTestModel model;
  model.compute = [](const TypedInputs&) -> std::optional<testing::Outputs> {
    return testing::Outputs{{"y", num(1.0)},
                            {"series", parse_json("[1, 2]")},
                            {"extra", json::Value::number_text("1e999")},
                            {"weight", num(3.0)}};
  };
  const Answer answer = model.solve_inputs({{"x", InputValue::integer(1)}});
  const std::vector<ValueRow> rows = answer_value_rows(model.pack, testing::kProbeKey, answer);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].meaning, "the response");
  EXPECT_EQ(rows[2].meaning, "");  // not declared
  EXPECT_EQ(rows[3].unit, "kg");
  EXPECT_EQ(row_number(rows, SeriesKey::whole("y")), 1.0);
  EXPECT_EQ(row_number(rows, SeriesKey::entry("series", 1)), 2.0);
  EXPECT_EQ(row_number(rows, SeriesKey::entry("series", 2)), std::nullopt);
  EXPECT_EQ(row_number(rows, SeriesKey::whole("series")), std::nullopt);
  EXPECT_EQ(row_number(rows, SeriesKey::entry("y", 0)), std::nullopt);
  EXPECT_EQ(row_number(rows, SeriesKey::whole("extra")), std::nullopt);  // infinite
  EXPECT_EQ(row_number(rows, SeriesKey::whole("zz")), std::nullopt);
  EXPECT_EQ(series_key_text(SeriesKey::entry("x", 2)), "x[3]");
  EXPECT_TRUE(same_series_key(SeriesKey::entry("x", 2), SeriesKey::whole("x[3]")));
}

// A relation answer gives one row, for its solved_for symbol and that symbol's meaning; once value
// is reset there is none. Its input views take the unit from the pack's kinds. A "positive" symbol
// gets minimum 0 while "any" gets none, and relation views have no procedure declaration.
TEST(ValueRowsTest, ARelationAnswerGivesOneRowOfItsSolvedValue) {
  ModelPack pack;
  Relation relation;
  relation.key = "motion";
  relation.symbols = {RelationSymbol{"d", "length", "plain", "any", "distance travelled", {}},
                      RelationSymbol{"t", "time", "plain", "positive", "time taken", {}}};
  pack.relations.push_back(relation);
  pack.kinds["length"] = QuantityKind{"length", "m", {}, false};
  Answer answer = answer_new(kSolved, "");
  answer.value = 12.5;
  answer.solved_for = "d";
  answer.unit = "m";
  const std::vector<ValueRow> rows = answer_value_rows(pack, "motion", answer);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "d");
  EXPECT_EQ(rows[0].unit, "m");
  EXPECT_EQ(rows[0].meaning, "distance travelled");
  EXPECT_EQ(json::write(rows[0].value), "12.5");
  answer.value.reset();
  EXPECT_TRUE(answer_value_rows(pack, "motion", answer).empty());

  const std::vector<InputView> views = capability_input_views(pack, "motion");
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].type, "number");
  EXPECT_EQ(views[0].unit, "m");
  EXPECT_FALSE(views[0].minimum);
  EXPECT_EQ(views[1].unit, "");  // no kind "time" in this pack
  EXPECT_EQ(views[1].minimum, 0.0);
  EXPECT_EQ(views[1].declaration, nullptr);
  EXPECT_TRUE(capability_input_views(pack, "nothing").empty());
}

// Here a boolean input's choices are true and false whatever its declaration lists, and an unknown
// kind gives no unit. Views of procedure inputs point at their declaration in the pack.
TEST(InputViewTest, ViewsOfProcedureInputs) {
  testing::FigureTestModel model;
  const std::vector<InputView> views = capability_input_views(model.pack, testing::kProbeKey);
  ASSERT_EQ(views.size(), 10u);
  EXPECT_EQ(views[0].type, "number");
  EXPECT_EQ(views[1].unit, "kg");
  EXPECT_EQ(views[4].choices, (std::vector<std::string>{"true", "false"}));
  EXPECT_EQ(views[3].choices.size(), 3u);
  EXPECT_EQ(views[6].unit, "s");
  EXPECT_EQ(views[9].type, "number");  // declared without a type
  EXPECT_EQ(views[9].minimum, 0.0);
  EXPECT_EQ(views[9].maximum, 1.0);
  EXPECT_EQ(views[9].declaration, &model.pack.procedures[0].inputs[9]);
  ProcedureInput odd;
  odd.symbol = "k";
  odd.kind = "no_such_kind";
  odd.type = "boolean";
  odd.choices = {"yes", "no", "maybe"};
  const InputView view = procedure_input_view(model.pack, odd);
  EXPECT_EQ(view.unit, "");
  EXPECT_EQ(view.choices, (std::vector<std::string>{"true", "false"}));
}

}  // namespace
}  // namespace tn::figures
