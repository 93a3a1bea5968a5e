/*
 * Sets the failure flag for an over-limit charge, and opens and closes bounded runs on the calling
 * thread's budget.
 */
#include "runtime/work_budget.h"

namespace tn {

Fail work_limit_reached() {
  tls_work_budget.exhausted = true;
  return unsupported_error("work limit");
}

void work_bound(std::uint64_t n) {
  WorkBudget& budget = tls_work_budget;
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // Comparing n with max - steps avoids overflowing steps + n; e.g. with 10 steps and n = max the
  // limit becomes max.
  budget.limit = n > max - budget.steps ? max : budget.steps + n;
  budget.exhausted = false;
}

bool work_unbound() {
  WorkBudget& budget = tls_work_budget;
  budget.limit = std::numeric_limits<std::uint64_t>::max();
  const bool exhausted = budget.exhausted;
  budget.exhausted = false;
  return exhausted;
}

}  // namespace tn
