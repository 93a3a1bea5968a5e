/*
 * Implements the shared figure budget. The first budgeted solve runs without a step bound and
 * measures what one solve costs; each later solve runs under a temporary per-thread step limit
 * derived from that cost. Three limits gate every solve: the evaluation cap, the step allowance
 * and the 250 ms window. affordable_evaluations predicts from running averages how many more
 * solves fit, and saturating arithmetic keeps sums and products from wrapping.
 */
#include "figures/figure_budget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/work_budget.h"

namespace tn::figures {

namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > kMaxU64 - a ? kMaxU64 : a + b;
}

std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? kMaxU64 : product;
}

// A double truncated toward zero into 64 unsigned bits: negatives and NaN give 0, values of
// 2^64 and more the largest value.
std::uint64_t truncate_to_u64(double x) {
  // Written as !(x > 0) so that NaN also lands here.
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551616.0) return kMaxU64;
  return static_cast<std::uint64_t>(x);
}

// Bounds the thread's next run to `steps` more steps and puts the thread's limit and flag back
// as they were when it ends, whether the run returns or throws. An outer bound already in place
// stays in force.
class StepLimitScope {
 public:
  explicit StepLimitScope(std::uint64_t steps)
      : saved_limit_(work_limit()), saved_exhausted_(work_exhausted()) {
    // The new limit is never looser than the saved one, so a caller's own bound still applies.
    work_limit() = std::min(saturating_add(work_steps(), steps), saved_limit_);
    work_exhausted() = false;
  }
  StepLimitScope(const StepLimitScope&) = delete;
  StepLimitScope& operator=(const StepLimitScope&) = delete;
  ~StepLimitScope() { restore(); }

  // Ends the bound; whether the run went past it.
  bool finish() {
    const bool exhausted = work_exhausted();
    restore();
    return exhausted;
  }

 private:
  void restore() {
    if (restored_) return;
    restored_ = true;
    // Exhaustion is kept only when the run also passed the outer limit; tripping just the inner
    // bound must not show up as exhaustion of the caller's run.
    const bool passed_outer = work_exhausted() && work_steps() > saved_limit_;
    work_limit() = saved_limit_;
    work_exhausted() = saved_exhausted_ || passed_outer;
  }

  std::uint64_t saved_limit_;
  bool saved_exhausted_;
  bool restored_ = false;
};

}  // namespace

FigureBudget make_figure_budget(const ModelPack& model, std::string_view key,
                                std::optional<std::string> target,
                                std::optional<std::uint64_t> requested, std::optional<double> ms,
                                FigureClock clock) {
  FigureBudget budget;
  budget.clock = std::move(clock);
  budget.start = budget.clock ? budget.clock() : std::chrono::steady_clock::now();
  // Clamps the requested evaluations to 1 through 400, e.g. 0 gives 1 and 1000 gives 400.
  budget.budget = std::max<std::uint64_t>(
      std::min(requested.value_or(kMaxFigureEvaluations), kMaxFigureEvaluations), 1);
  if (ms && std::isfinite(*ms) && *ms > 0.0) budget.ms = ms;
  budget.model = &model;
  budget.key = std::string(key);
  budget.target = std::move(target);
  return budget;
}

std::uint64_t evaluation_cap(const FigureBudget& budget) {
  // A known solve time combined with a costly solve (20000 steps or more) lifts the cap to 400
  // whatever was requested. The step allowance and the time window then do the limiting.
  if (budget.ms && budget.work && *budget.work >= 20000) return kMaxFigureEvaluations;
  return budget.budget;
}

std::optional<std::uint64_t> step_allowance(const FigureBudget& budget) {
  if (!budget.work) return std::nullopt;
  const std::uint64_t work = *budget.work;
  // With a solve time, the allowance is min(450/ms, 400) solves' worth of steps, so ms 1.5 gives
  // 300 x work. Without one, it is 1.5 x work per allowed evaluation, so work 4000 and budget 400
  // give 2,400,000.
  if (budget.ms)
    return truncate_to_u64(std::min(450.0 / *budget.ms, 400.0) * static_cast<double>(work));
  return saturating_mul(saturating_mul(3, work), budget.budget) / 2;
}

std::uint64_t remaining_steps(const FigureBudget& budget) {
  const std::optional<std::uint64_t> allowance = step_allowance(budget);
  return allowance ? saturating_sub(*allowance, budget.steps_used) : kMaxU64;
}

std::uint64_t per_evaluation_step_limit(const FigureBudget& budget) {
  const std::uint64_t allowance = step_allowance(budget).value_or(kMaxU64);
  const std::uint64_t work = budget.work.value_or(kMinSolveSteps);
  // Each solve may use an eighth of the allowance or one and a half solves, whichever is larger,
  // but never more than remains and never less than 1. With an allowance of 2,400,000 and work
  // 4000, that is 300,000.
  const std::uint64_t limit =
      std::min(std::max(allowance / 8, saturating_add(work, work / 2)), remaining_steps(budget));
  return std::max<std::uint64_t>(limit, 1);
}

std::uint64_t elapsed_micros(const FigureBudget& budget) {
  const FigureInstant now = budget.clock ? budget.clock() : std::chrono::steady_clock::now();
  // A clock reading before the start, as a test clock may give, counts as no time elapsed.
  if (now < budget.start) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(now - budget.start).count());
}

bool budget_spent(const FigureBudget& budget) {
  if (budget.evaluations >= evaluation_cap(budget)) return true;
  if (const auto allowance = step_allowance(budget); allowance && budget.steps_used >= *allowance)
    return true;
  return elapsed_micros(budget) >= kFigureWindowMicros;
}

std::optional<Answer> budgeted_solve(FigureBudget& budget, const RequestInputs& inputs) {
  // Cleared first so that a refusal is never taken for running out of steps.
  budget.out_of_steps = false;
  if (budget.model == nullptr || budget_spent(budget)) return std::nullopt;
  budget.evaluations += 1;
  const std::uint64_t before = work_steps();
  Answer answer;
  if (!budget.work) {
    // The first solve runs unbounded and tells what one solve costs.
    answer = solve(*budget.model, budget.key, inputs, budget.target);
    // Counted as at least 2000 steps, and steps_used starts from that floor rather than from the
    // raw count.
    budget.work = std::max(work_steps() - before, kMinSolveSteps);
    budget.steps_used = *budget.work;
  } else {
    StepLimitScope scope(per_evaluation_step_limit(budget));
    answer = solve(*budget.model, budget.key, inputs, budget.target);
    budget.out_of_steps = scope.finish();
    const std::uint64_t used = work_steps() - before;
    budget.steps_used = saturating_add(budget.steps_used, used);
    // Only bounded runs feed the average cost that affordable_evaluations uses.
    budget.measured_steps = saturating_add(budget.measured_steps, used);
    budget.measured_evaluations += 1;
    // A run stopped on its step limit is discarded even when it reports success.
    if (budget.out_of_steps) return std::nullopt;
  }
  if (answer.outcome != kSolved) return std::nullopt;
  return answer;
}

std::uint64_t affordable_evaluations(const FigureBudget& budget) {
  std::uint64_t n = saturating_sub(evaluation_cap(budget), budget.evaluations);
  if (budget.work) {
    // The average steps of the measured solves, or the first solve's cost before any were
    // measured.
    const std::uint64_t per_solve =
        budget.measured_evaluations > 0
            ? std::max<std::uint64_t>(budget.measured_steps / budget.measured_evaluations, 1)
            : *budget.work;
    n = std::min(n, remaining_steps(budget) / per_solve);
  }
  const std::uint64_t t = elapsed_micros(budget);
  if (t >= kFigureWindowMicros) return 0;
  if (budget.evaluations == 0) return n;
  const std::uint64_t per = std::max<std::uint64_t>(t / budget.evaluations, 1);
  // Time left divided by average time per solve. For example, 100000 µs after 4 solves is 25000
  // each, so the 150000 µs left fits 6 more.
  return std::min(n, (kFigureWindowMicros - t) / per);
}

std::optional<Answer> figure_base_answer(FigureBudget& budget, const RequestInputs& inputs,
                                         std::optional<MemoAnswer> memo) {
  if (memo && memo->answer.outcome == kSolved) {
    // The memo sets the cost of one solve but counts no evaluation and uses no steps, so the full
    // allowance remains.
    budget.work = std::max(memo->steps, kMinSolveSteps);
    return std::move(memo->answer);
  }
  return budgeted_solve(budget, inputs);
}

}  // namespace tn::figures
