// The gamma function and the logarithm of its magnitude on doubles, computed here from a Lanczos
// approximation and the reflection formula (with the C library's exp, log, pow, sin and cos), so
// that every platform gives the same digits as Python's math.gamma and math.lgamma.
#pragma once

#include "runtime/value.h"

namespace tn {

// gamma(x). A pole (0, a negative whole number) or -inf is the Value error "math domain error";
// a finite x whose gamma is beyond the double range is an Overflow error.
Result<double> gamma_of(double x);

// log(abs(gamma(x))). A pole (a whole number <= 0) is the Value error "math domain error"; a
// finite x whose result is infinite is an Overflow error; both infinities give +inf.
Result<double> lgamma_of(double x);

// The Lanczos sum as a ratio of two polynomials (13 terms, g = 6.024680040776729583740234375), at
// x > 0.
double lanczos_ratio(double x);

// sin(pi * x) for a finite x, exact at the whole and half numbers.
double sin_pi_times(double x);

}  // namespace tn
