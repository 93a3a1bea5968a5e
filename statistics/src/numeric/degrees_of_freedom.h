// The bound on the degrees of freedom of the chi-square, t and F distributions.
//
// Their tails carry the prefactor x^a y^b / B(a, b) (or x^a e^-x / Gamma(a)) in log space, as a
// difference of lgamma values that grow like a log a; each rounding of those values costs the
// result about 1e-15 * df of relative accuracy (9 digits left at 1e6). Beyond 1e8 degrees of
// freedom fewer than 7 digits would be right, and past 1e13 none are, so those are refused
// instead of answered wrongly.
#pragma once

#include <cstdint>

#include "runtime/compare.h"
#include "runtime/value.h"

namespace tn::stats {

inline constexpr std::int64_t kMaxDegreesOfFreedom = 100'000'000;

// Nothing unless df > 1e8; then the refusal "the degrees of freedom must be at most 100000000".
// A NaN passes (the computation makes NaN or its own error of it).
inline Result<void> require_accurate_df(const PyValue& df) {
  TN_TRY(const bool too_many, value_lt(int_value(kMaxDegreesOfFreedom), df));
  if (too_many) return value_error("the degrees of freedom must be at most 100000000");
  return {};
}

}  // namespace tn::stats
