// The per-thread work budget: a step counter that + - * / < <= charge one step each, a step
// limit, and a flag set when a charge goes past the limit. Each thread starts unlimited.
#pragma once

#include <cstdint>
#include <limits>

#include "runtime/value.h"

namespace tn {

struct WorkBudget {
  std::uint64_t steps = 0;  // charged on this thread so far; only ever grows
  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();  // highest allowed `steps`
  bool exhausted = false;  // set by every charge past the limit
};

inline thread_local WorkBudget tls_work_budget;

// The calling thread's counter, limit and flag, for the code that measures or bounds a run.
inline std::uint64_t& work_steps() { return tls_work_budget.steps; }
inline std::uint64_t& work_limit() { return tls_work_budget.limit; }
inline bool& work_exhausted() { return tls_work_budget.exhausted; }

// The failure of a charge past the limit: sets the flag, gives Unsupported "work limit".
Fail work_limit_reached();

// Charges one step; Unsupported "work limit" once the counter passes the limit (the step stays
// counted).
inline Result<void> work_tick() {
  WorkBudget& budget = tls_work_budget;
  if (++budget.steps <= budget.limit) [[likely]]
    return {};
  return work_limit_reached();
}

// Charges n steps, as n calls of work_tick would: when the limit falls among them, the steps up
// to the one past the limit stay counted and the result is Unsupported "work limit".
inline Result<void> work_ticks(std::uint64_t n) {
  WorkBudget& budget = tls_work_budget;
  const std::uint64_t room = budget.steps < budget.limit ? budget.limit - budget.steps : 0;
  if (n <= room) [[likely]] {
    budget.steps += n;
    return {};
  }
  budget.steps += room + 1;
  return work_limit_reached();
}

// Whether the budget is spent: a charge has gone past the limit, so every further charge fails
// until the limit is raised.
inline bool work_spent() { return tls_work_budget.steps > tls_work_budget.limit; }

// Watches an operation that charges as it goes but cannot stop at its first failed charge (the
// symbolic algebra, whose constructors never fail: once the budget is spent they finish at
// once). failed() tells whether a charge made since the watch began went past the limit.
class WorkWatch {
 public:
  bool failed() const { return work_steps() != start_ && work_spent(); }

 private:
  std::uint64_t start_ = work_steps();
};

// Bounds the coming run to n more steps: the limit becomes steps + n (the largest value when
// that overflows) and the flag is cleared.
void work_bound(std::uint64_t n);

// Ends a bounded run: the limit goes back to the largest value; gives whether the run stopped on
// the budget and clears the flag.
bool work_unbound();

}  // namespace tn
