// Structural judgements of a formula's value: its decimal magnitude (which exists also where
// the value overflows or underflows a double), whether that magnitude is reliably known, its
// sign, and the residual of a list of terms at a trial value. All are pure functions that never
// fail: an evaluation failure means "nothing" or "no", and non-finite values count as unknown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/formula_eval.h"
#include "core/formula_tree.h"

namespace tn {

// The sum of the terms' real values and the sum of their error bounds.
struct ResidualSum {
  double sum = 0.0;
  double error = 0.0;
};

// log10 of a positive finite x, the binary exponent split off first so that subnormals and
// huge values keep every digit of their decade.
double decimal_log10(double x);

// The terms evaluated with `name` set to `x` (in a copy of the values); nothing when a term
// fails or is not a finite real number. No terms give (0, 0).
std::optional<ResidualSum> eval_residual_terms(const std::vector<Formula>& terms,
                                               const QuantityValues& values,
                                               const std::string& name, double x);

// log10 of the magnitude of the value; nothing when it fails, is not finite or is zero.
std::optional<double> value_log10(const Formula& f, const QuantityValues& values);

// The value is known to within half its magnitude (or is an exact zero).
bool value_determined(const Formula& f, const QuantityValues& values);

// The decimal magnitude worked out through sums, products, powers and exp, so that it exists
// where the value itself is infinite or zero.
std::optional<double> log10_magnitude(const Formula& f, const QuantityValues& values);

bool magnitude_reliable(const Formula& f, const QuantityValues& values);

// +1 or -1, also for values that overflow; nothing when unknown.
std::optional<int> formula_sign(const Formula& f, const QuantityValues& values);

bool contains_log1p(const Formula& f);

}  // namespace tn
