// The regularised incomplete gamma function P(a, x) = gamma(a, x) / Gamma(a) and its complement
// Q(a, x) = 1 - P(a, x), with the floor constant that the continued fractions share.
//
// Every step is a runtime operation whose error passes up unchanged.
#pragma once

#include <utility>

#include "runtime/value.h"

namespace tn::stats {

// The float 1e-300, held per thread: the floor that keeps the continued fractions' running terms
// away from zero. Every read gives a copy.
PyValue fpmin_constant();

// v, or FPMIN when |v| < FPMIN: the positive floor, whatever the sign of v.
PyResult floor_at_fpmin(PyValue v);

// The tuple (P(a, x), Q(a, x)): one element from a series (x < a + 1) or a continued fraction
// (otherwise), the other 1.0 minus it. x <= 0 gives (0.0, 1.0) without looking at a. a is not
// validated: for x > 0, a pole of lgamma (0, a negative whole number) is its Value error "math
// domain error". A NaN or infinite x gives (nan, nan). When the expansion has not converged
// within its 300000 terms (a beyond about 1e9 near its mean) the value would be wrong, so the
// result is the Other error "ArithmeticError" instead.
PyResult incomplete_gamma(const PyValue& a, const PyValue& x);

// The same pair for a float a and x, on doubles (see float_steps.h): the path incomplete_gamma
// takes for them.
// A root search passes a memo of lgamma values, which its evaluations share.
class LgammaMemo;
Result<std::pair<double, double>> incomplete_gamma_of_floats(double a, double x,
                                                             LgammaMemo* memo = nullptr);

}  // namespace tn::stats
