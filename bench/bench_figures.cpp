// The figures of two worked examples, each drawn from the answer just computed (as the desktop
// hands it over) under a fresh budget: the sweep of the hypothesised mean of
// t_test_one_sample (41 re-solves) with its choice bars over the alternative, and the bars of
// one_way_anova's computed values with a sweep of one group entry. Every figure must fit the
// 250 ms window of an answer many times over.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/solve.h"
#include "figures/choice_bars.h"
#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/figure_text.h"
#include "figures/svg_document.h"
#include "figures/sweep_figure.h"
#include "figures/value_figures.h"
#include "model.h"
#include "runtime/work_budget.h"

namespace {

using namespace tn;
using namespace tn::figures;

// The worked examples, with their data lists as text, as the forms send them.
const RequestInputs kTTestInputs{{"x", InputValue::text("5.1, 4.9, 5.3, 5.5, 5.0, 5.2")},
                                 {"mu0", InputValue::integer(5)}};
const RequestInputs kAnovaInputs{{"g1", InputValue::text("23, 25, 21, 22")},
                                 {"g2", InputValue::text("30, 28, 31, 29")},
                                 {"g3", InputValue::text("26, 27, 24, 25")}};

// The answer of the user's request and the work it took, as the compute request leaves them.
struct Solved {
  Answer answer;
  std::uint64_t steps = 0;
};

Solved solve_once(const char* key, const RequestInputs& inputs) {
  const std::uint64_t before = work_steps();
  Answer answer = solve(stats::statistics_model(), key, inputs, std::nullopt);
  return Solved{std::move(answer), work_steps() - before};
}

// The context the figures of an answer share, following the primary output.
FigureContext context_of(const char* key, const RequestInputs& inputs, const Answer& answer) {
  const ModelPack& model = stats::statistics_model();
  FigureContext context;
  context.primary = "p_value";
  context.rows = answer_value_rows(model, key, answer);
  context.series = {SeriesKey::whole("p_value")};
  context.inputs = capability_input_views(model, key);
  context.user_inputs = inputs;
  if (const ValueRow* row = find_row(context.rows, "p_value"))
    context.readout = input_assignment_text(*row).value_or("");
  return context;
}

std::uint64_t first_sweep_count(const FigureBudget& budget) {
  const std::uint64_t a = affordable_evaluations(budget);
  return std::min<std::uint64_t>(std::max<std::uint64_t>(std::min<std::uint64_t>(a, 9), a * 4 / 10),
                                 41);
}

// The budget of one answer, started from the solved answer.
FigureBudget budget_for(const char* key, const RequestInputs& inputs, const Solved& solved) {
  FigureBudget budget = make_figure_budget(stats::statistics_model(), key, std::nullopt,
                                           std::nullopt, std::nullopt);
  figure_base_answer(budget, inputs, MemoAnswer{solved.answer, solved.steps});
  return budget;
}

// Draws one figure per iteration from the solved answer under a fresh budget, through the
// document writer; reports the evaluations it took.
template <typename Builder>
void run_figure(benchmark::State& state, const char* key, const RequestInputs& inputs,
                Builder build) {
  const Solved solved = solve_once(key, inputs);
  std::size_t figures = 0;
  std::uint64_t evaluations = 0;
  for (auto _ : state) {
    FigureBudget budget = budget_for(key, inputs, solved);
    const FigureContext context = context_of(key, inputs, solved.answer);
    std::vector<Figure> list;
    svg_document(inputs_note(inputs), figure_stem(key), list, build(budget, context));
    figures = list.size();
    evaluations = budget.evaluations;
    benchmark::DoNotOptimize(list);
  }
  if (figures == 0) state.SkipWithError("no figure was drawn");
  state.counters["evaluations"] = static_cast<double>(evaluations);
}

void BM_SweepFigure_TTestOneSample(benchmark::State& state) {
  SweepInput mu0;
  mu0.name = "mu0";
  mu0.label = "hypothesised mean";
  mu0.value = 5;
  mu0.series = {SeriesKey::whole("p_value")};
  run_figure(state, "t_test_one_sample", kTTestInputs,
             [&](FigureBudget& budget, const FigureContext& context) {
               return sweep_figure(budget, context, mu0, first_sweep_count(budget));
             });
}
BENCHMARK(BM_SweepFigure_TTestOneSample)->Unit(benchmark::kMillisecond);

void BM_ChoiceBars_TTestOneSample(benchmark::State& state) {
  RequestInputs inputs = kTTestInputs;
  inputs.emplace_back("alternative", InputValue::text("two-sided"));
  run_figure(state, "t_test_one_sample", inputs,
             [](FigureBudget& budget, const FigureContext& context) {
               return choice_bars_figure(context, budget);
             });
}
BENCHMARK(BM_ChoiceBars_TTestOneSample)->Unit(benchmark::kMillisecond);

void BM_BarsFigure_OneWayAnova(benchmark::State& state) {
  run_figure(state, "one_way_anova", kAnovaInputs, [](FigureBudget&, const FigureContext& context) {
    return values_side_by_side_figure(context, 2);
  });
}
BENCHMARK(BM_BarsFigure_OneWayAnova)->Unit(benchmark::kMillisecond);

void BM_SweepFigure_OneWayAnovaEntry(benchmark::State& state) {
  SweepInput g1;
  g1.name = "g1";
  g1.label = "group 1, entry 1";
  g1.entry = 0;
  g1.list_values = {23, 25, 21, 22};
  g1.value = 23;
  g1.series = {SeriesKey::whole("p_value")};
  run_figure(state, "one_way_anova", kAnovaInputs,
             [&](FigureBudget& budget, const FigureContext& context) {
               return sweep_figure(budget, context, g1, first_sweep_count(budget));
             });
}
BENCHMARK(BM_SweepFigure_OneWayAnovaEntry)->Unit(benchmark::kMillisecond);

}  // namespace
