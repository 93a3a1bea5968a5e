// Root search by bisection for monotone distribution functions: the quantiles of the chi-square,
// t and F distributions invert their tails with it.
//
// f is a runtime function value called with one argument; an argument that is no function is the
// Type error "object is not callable" when it is first called. Errors of f and of the runtime
// operations pass up unchanged.
#pragma once

#include <functional>

#include "runtime/value.h"

namespace tn::stats {

// The x with f(x) = target for a rising f (a lower-tail probability), searched above lo: hi is
// doubled (lo following it) while f(hi) < target, then the bracket is halved, at most 3000 times,
// until it can no longer be split; the result is the final bracket's midpoint. lo is never passed
// to f. Fails with the Other error "ArithmeticError" once hi passes 1e300 without reaching the
// target. A NaN value of f counts as reaching it.
PyResult bisection_root_lower(const PyValue& f, const PyValue& target, PyValue lo, PyValue hi);

// The same for a falling f (an upper-tail probability): hi is doubled while target < f(hi).
PyResult bisection_root_upper(const PyValue& f, const PyValue& target, PyValue lo, PyValue hi);

// The same searches on doubles for a native f of doubles that charges its own steps (see
// float_steps.h): the same ends, the same steps and the same errors as the searches above give
// for a function value computing the same floats.
using FloatFunction = std::function<Result<double>(double x)>;
Result<double> bisection_root_lower_of_floats(const FloatFunction& f, double target, double lo,
                                              double hi);
Result<double> bisection_root_upper_of_floats(const FloatFunction& f, double target, double lo,
                                              double hi);

// The check that opens the quantile searches on doubles, with the steps of its two comparisons
// (0.0 < p, then p < 1.0): p strictly between 0 and 1, else a ValueError saying so.
Result<void> require_open_probability_of_floats(double p);

// Whether the root lies above x (f at x still short of its target); an error stops the search.
using ShortOfRoot = std::function<Result<bool>(const PyValue& x)>;

// Halves the bracket [lo, hi] at most max_halvings times, lo = mid while the root lies above mid
// and hi = mid otherwise, until its midpoint 0.5 * (lo + hi) equals an end (the bracket can no
// longer be split in floating point).
Result<void> halve_bracket(PyValue& lo, PyValue& hi, int max_halvings, const ShortOfRoot& short_of);

}  // namespace tn::stats
