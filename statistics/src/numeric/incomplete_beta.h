// The regularised incomplete beta function I_x(a, b) and its continued fraction.
//
// Every step is a runtime operation whose error passes up unchanged; a and b are not validated.
#pragma once

#include <utility>

#include "runtime/value.h"

namespace tn::stats {

// The tuple (I_x(a, b), 1 - I_x(a, b)), y being 1 - x as the caller formed it: one element from
// the continued fraction, the other 1.0 minus it. x <= 0 gives (0.0, 1.0) and y <= 0 gives
// (1.0, 0.0), before lgamma is looked at. For x >= (a + 1) / (a + b + 2) the fraction runs on
// I_y(b, a) with the caller's y. A pole of lgamma in a, b or a + b is its Value error "math
// domain error"; a fraction that does not converge is the Other error "ArithmeticError".
PyResult incomplete_beta(const PyValue& a, const PyValue& b, const PyValue& x, const PyValue& y);

// The continued fraction of I_x(a, b) (without its prefactor) by the modified Lentz method, at
// most 299999 iterations of an even and an odd step; the Other error "ArithmeticError" when they
// do not converge (NaN arguments never do).
PyResult beta_continued_fraction(const PyValue& a, const PyValue& b, const PyValue& x);

// The same on doubles (see float_steps.h), the paths the two take for float arguments.
// A root search passes a memo of lgamma values, which its evaluations share.
class LgammaMemo;
Result<std::pair<double, double>> incomplete_beta_of_floats(double a, double b, double x, double y,
                                                            LgammaMemo* memo = nullptr);
Result<double> beta_continued_fraction_of_floats(double a, double b, double x);

}  // namespace tn::stats
