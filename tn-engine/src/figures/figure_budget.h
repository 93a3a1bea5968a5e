// The evaluation budget shared by every re-solve of one answer's figures: a count of
// evaluations, a step allowance derived from the cost of one solve, and one 250 ms window from
// the start of the figure work. budgeted_solve is the only way figure code solves again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/answer.h"
#include "core/model_pack.h"
#include "core/solve.h"

namespace tn::figures {

using FigureInstant = std::chrono::steady_clock::time_point;
// The monotonic clock the budget reads; tests pass their own.
using FigureClock = std::function<FigureInstant()>;

inline constexpr std::uint64_t kMaxFigureEvaluations = 400;
inline constexpr std::uint64_t kFigureWindowMicros = 250'000;
// The fewest steps one solve is taken to cost.
inline constexpr std::uint64_t kMinSolveSteps = 2000;

struct FigureBudget {
  std::optional<double> ms;          // time of one solve in milliseconds, when given (> 0)
  std::optional<std::uint64_t> work;  // steps of one solve; at least 2000 once known
  FigureInstant start;
  const ModelPack* model = nullptr;
  std::string key;
  std::optional<std::string> target;
  std::uint64_t evaluations = 0;  // started so far
  std::uint64_t budget = kMaxFigureEvaluations;  // allowed, 1 to 400
  std::uint64_t measured_steps = 0;
  std::uint64_t measured_evaluations = 0;
  std::uint64_t steps_used = 0;
  bool out_of_steps = false;  // the last evaluation ran out of steps
  FigureClock clock;          // the steady clock when empty
};

// A budget starting now: `requested` evaluations (400 when absent, at most 400, 0 counting as
// 1) and the time of one solve when it is finite and positive.
FigureBudget make_figure_budget(const ModelPack& model, std::string_view key,
                                std::optional<std::string> target,
                                std::optional<std::uint64_t> requested, std::optional<double> ms,
                                FigureClock clock = {});

// The last solved answer of the same request and the work steps its solve took.
struct MemoAnswer {
  Answer answer;
  std::uint64_t steps = 0;
};

// The answer the figures are drawn around: a solved memo answer (no evaluation counted; its
// steps set the cost of one solve), else one budgeted solve of the user's inputs, which
// measures that cost. None when neither gives a solved answer.
std::optional<Answer> figure_base_answer(FigureBudget& budget, const RequestInputs& inputs,
                                         std::optional<MemoAnswer> memo);

// One evaluation under the budget: none when the budget refuses, the evaluation runs out of
// steps, or the answer is not solved. The thread's step limit and exhausted flag are as before
// afterwards, also when the solve fails.
std::optional<Answer> budgeted_solve(FigureBudget& budget, const RequestInputs& inputs);

// How many more evaluations are expected to fit; changes nothing.
std::uint64_t affordable_evaluations(const FigureBudget& budget);

// Whether budgeted_solve would refuse now: the evaluation cap, the step allowance or the time
// window is spent.
bool budget_spent(const FigureBudget& budget);

// The parts of the budget's arithmetic, for the builders and the tests.
std::uint64_t evaluation_cap(const FigureBudget& budget);
std::optional<std::uint64_t> step_allowance(const FigureBudget& budget);
std::uint64_t remaining_steps(const FigureBudget& budget);
std::uint64_t per_evaluation_step_limit(const FigureBudget& budget);
std::uint64_t elapsed_micros(const FigureBudget& budget);

}  // namespace tn::figures
