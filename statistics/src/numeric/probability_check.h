// The check that the quantile functions run on their probability argument.
#pragma once

#include "runtime/compare.h"
#include "runtime/value.h"

namespace tn::stats {

// Nothing when 0.0 < p < 1.0, tested as Python chains it (the upper test only when the lower one
// holds, so NaN fails). Refuses: "a probability strictly between 0 and 1 is required".
inline Result<void> require_open_unit_probability(const PyValue& p) {
  TN_TRY(const bool above, value_lt(float_value(0.0), p));
  if (above) {
    TN_TRY(const bool below, value_lt(p, float_value(1.0)));
    if (below) return {};
  }
  return value_error("a probability strictly between 0 and 1 is required");
}

}  // namespace tn::stats
