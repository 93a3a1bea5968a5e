/*
 * Finds where a monotone function crosses a target by stepping a bracket upward from hi through
 * doubling, then halving it until its midpoint can no longer separate the ends. The work runs on
 * two parallel paths. bisect works on runtime values through the arithmetic and comparison
 * operations and hands the halving to halve_bracket with a short-of callback. bisect_floats
 * repeats the same steps on doubles and charges work ticks and steps by hand to keep the
 * accounting equal. The public lower and upper entry points only choose the direction flag.
 */
#include "numeric/root_search.h"

#include "numeric/float_steps.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"

namespace tn::stats {

namespace {

// Bounds the halving loop even if the bracket never collapses to adjacent values.
constexpr int kMaxHalvings = 3000;
// The ceiling that ends the doubling loop when f never reaches the target, so that loop always
// stops.
constexpr double kWidestBracket = 1e300;

// Whether f at x still lies short of the target: below it for a rising f, above it for a falling
// one. NaN is never short.
Result<bool> short_of(const PyValue& f, const PyValue& x, const PyValue& target, bool rising) {
  TN_TRY(const PyValue v, call_value(f, x));
  // value_lt is false both ways when v is NaN, so a NaN value stops the doubling and sends the
  // halving to hi.
  return rising ? value_lt(v, target) : value_lt(target, v);
}

PyResult bisect(const PyValue& f, const PyValue& target, PyValue lo, PyValue hi, bool rising) {
  // Widening: both new ends come from the old hi. From hi = 1.0 at most 997 doublings pass
  // before hi exceeds the bound.
  while (true) {
    TN_TRY(const bool short_at_hi, short_of(f, hi, target, rising));
    if (!short_at_hi) break;
    TN_TRY(PyValue doubled, value_mul(hi, float_value(2.0)));
    // The old hi was still short, so it becomes lo and the root stays above lo. Starting at hi = 1
    // with f short at 1 and at 2 gives [1, 2] and then [2, 4].
    lo = std::move(hi);
    hi = std::move(doubled);
    // The test comes after the doubling, so the last accepted hi can be at most 2 * 1e300.
    TN_TRY(const bool too_wide, value_lt(float_value(kWidestBracket), hi));
    if (too_wide) return other_error("ArithmeticError");
  }
  TN_CHECK(halve_bracket(lo, hi, kMaxHalvings,
                         [&](const PyValue& mid) { return short_of(f, mid, target, rising); }));
  // The answer is the midpoint of the final bracket, not either end.
  TN_TRY(const PyValue sum, value_add(lo, hi));
  return value_mul(float_value(0.5), sum);
}

// bisect on doubles, step for step.
Result<double> bisect_floats(const FloatFunction& f, double target, double lo, double hi,
                             bool rising) {
  // Mirrors short_of, with one step charged for the comparison that the value path's value_lt
  // performs.
  const auto short_of = [&](double x) -> Result<bool> {
    TN_TRY(const double v, f(x));
    TN_STEP();
    return rising ? v < target : target < v;
  };
  while (true) {
    TN_TRY(const bool short_at_hi, short_of(hi));
    if (!short_at_hi) break;
    TN_CHECK(work_ticks(2));  // hi * 2.0 and its test against the bound
    const double doubled = hi * 2.0;
    lo = hi;
    hi = doubled;
    if (kWidestBracket < hi) return other_error("ArithmeticError");
  }
  for (int i = 0; i < kMaxHalvings; ++i) {
    TN_CHECK(work_ticks(3));  // lo + hi, 0.5 times it, mid <= lo
    const double mid = 0.5 * (lo + hi);
    // The bracket is exhausted when rounding puts the midpoint on an end. With lo and hi adjacent
    // doubles, 0.5 * (lo + hi) rounds to one of them.
    if (mid <= lo) break;
    // The second comparison is charged only when the first did not break, as in halve_bracket.
    TN_STEP();
    if (hi <= mid) break;
    TN_TRY(const bool short_at_mid, short_of(mid));
    if (short_at_mid)
      lo = mid;
    else
      hi = mid;
  }
  // Two ticks cover the final add and multiply.
  TN_CHECK(work_ticks(2));
  return 0.5 * (lo + hi);
}

}  // namespace

Result<void> require_open_probability_of_floats(double p) {
  TN_STEP();
  // A NaN p fails this first comparison, so only one step is charged before the error.
  if (0.0 < p) {
    TN_STEP();
    if (p < 1.0) return {};
  }
  return value_error("a probability strictly between 0 and 1 is required");
}

Result<double> bisection_root_lower_of_floats(const FloatFunction& f, double target, double lo,
                                              double hi) {
  return bisect_floats(f, target, lo, hi, true);
}

Result<double> bisection_root_upper_of_floats(const FloatFunction& f, double target, double lo,
                                              double hi) {
  return bisect_floats(f, target, lo, hi, false);
}

Result<void> halve_bracket(PyValue& lo, PyValue& hi, int max_halvings,
                           const ShortOfRoot& short_of) {
  // max_halvings of 0 leaves lo and hi untouched. An error from short_of returns with the bracket
  // as far as it had moved.
  for (int i = 0; i < max_halvings; ++i) {
    TN_TRY(const PyValue sum, value_add(lo, hi));
    TN_TRY(PyValue mid, value_mul(float_value(0.5), sum));
    TN_TRY(const bool at_lo, value_le(mid, lo));
    if (at_lo) break;
    TN_TRY(const bool at_hi, value_le(hi, mid));
    if (at_hi) break;
    TN_TRY(const bool short_at_mid, short_of(mid));
    // This keeps the invariant: lo is still short of the root and hi is not.
    if (short_at_mid)
      lo = std::move(mid);
    else
      hi = std::move(mid);
  }
  return {};
}

PyResult bisection_root_lower(const PyValue& f, const PyValue& target, PyValue lo, PyValue hi) {
  return bisect(f, target, std::move(lo), std::move(hi), true);
}

PyResult bisection_root_upper(const PyValue& f, const PyValue& target, PyValue lo, PyValue hi) {
  return bisect(f, target, std::move(lo), std::move(hi), false);
}

}  // namespace tn::stats
