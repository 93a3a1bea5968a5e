// Arithmetic on doubles for the native paths of the numeric library. A native path computes on
// doubles what the general path computes on float values, operation for operation and in the
// same order, so that it gives the same floats; it charges the work budget as the runtime's
// operators do (one step for each + - * / < and <=, before the operation; none for unary minus,
// abs, == or the math functions) and fails where they fail: a division by zero with the
// ZeroDivision error after its step. Several steps may be charged at once with work_ticks when no
// operation among them can fail, which leaves the same count and the same error.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "runtime/gamma.h"
#include "runtime/value.h"
#include "runtime/work_budget.h"

namespace tn::stats {

// Charges the step of one operator.
#define TN_STEP() TN_CHECK(::tn::work_tick())

// a / b as value_truediv gives it for two floats; its step is charged before.
inline Result<double> float_quotient(double a, double b) {
  if (b == 0.0) return zero_division_error();
  return a / b;
}

// The runtime's value of int n in float arithmetic (exact below 2^53, where the native paths
// take their counters).
inline double as_float(std::int64_t n) { return static_cast<double>(n); }

// A runtime number as the double it stands for in float arithmetic, when that is exact: a float,
// or an int of at most 2^53 in magnitude. Native paths take such numbers.
inline std::optional<double> exact_float(const PyValue& v) {
  constexpr std::int64_t kExact = std::int64_t{1} << 53;
  if (v.is_float()) return v.as_float();
  if (v.is_int() && v.as_int() <= kExact && v.as_int() >= -kExact)
    return static_cast<double>(v.as_int());
  return std::nullopt;
}

// lgamma of doubles, remembering its last few arguments: a root search evaluates a distribution
// at many x with the same parameters, whose lgamma values it needs at every evaluation. The
// values are the same floats (lgamma charges no step); errors are not remembered.
class LgammaMemo {
 public:
  Result<double> of(double v) {
    for (const Entry& e : entries_)
      if (e.known && e.argument == v) return e.value;
    TN_TRY(const double value, lgamma_of(v));
    entries_[next_] = Entry{true, v, value};
    next_ = (next_ + 1) % entries_.size();
    return value;
  }

 private:
  struct Entry {
    bool known = false;
    double argument = 0.0;
    double value = 0.0;
  };
  std::array<Entry, 3> entries_{};
  std::size_t next_ = 0;
};

// v, or the floor 1e-300 when |v| < 1e-300 (floor_at_fpmin on doubles), with its comparison's
// step.
inline Result<double> floored_at_fpmin(double v) {
  TN_STEP();
  return std::fabs(v) < 1e-300 ? 1e-300 : v;
}

}  // namespace tn::stats
