// The work the symbolic algebra charges to the thread's work budget: terms and factors collected,
// powers and functions built, nodes printed, evaluated or searched, coefficients multiplied. Its
// operations never fail, so a charge past the limit does not stop them; instead, once the budget
// is spent, every constructor gives nan at once and every loop ends, so the operation finishes
// within a few more steps, and the runtime's entry points (watching with WorkWatch) answer
// "work limit" in place of its result.
#pragma once

#include <cstdint>

#include "runtime/work_budget.h"

namespace tn {

// Charges n steps; false when the budget is spent.
inline bool sym_charge(std::uint64_t n) { return work_ticks(n).has_value(); }

// r, or Unsupported "work limit" when a charge made under the watch went past the limit.
inline PyResult within_budget(const WorkWatch& watch, PyResult r) {
  if (watch.failed()) return work_limit_reached();
  return r;
}

}  // namespace tn
