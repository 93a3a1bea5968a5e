// Python's math module on runtime values: the one-argument functions by name, comb, fsum, prod
// and copysign, with Python's domain checks and error kinds.
#pragma once

#include <optional>
#include <span>
#include <vector>
#include <string_view>

#include "runtime/value.h"

namespace tn {

// math.<name>(x) for the one-argument functions exp, expm1, log, log2, log10, log1p, sqrt, sin,
// cos, tan, asin, acos, atan, sinh, cosh, tanh, asinh, acosh, atanh, erf, erfc, gamma, lgamma,
// fabs, radians, degrees, isnan, isinf, isfinite, floor, ceil and trunc. x converts to a float
// first (that conversion's error comes first), except that floor, ceil and trunc of an int, a big
// int or a Fraction are exact and log, log2 and log10 of a big int never overflow.
// Errors: Value "math domain error", Overflow for a finite x with an out-of-range result,
// Unsupported "math." + name for a name not listed.
PyResult math_call(std::string_view name, const PyValue& x);

// math.exp, math.log and math.sqrt of a float, as math_call gives them (the same floats and
// errors), for native code that computes on doubles what procedures compute on float values.
Result<double> float_exp(double x);
Result<double> float_log(double x);
Result<double> float_sqrt(double x);
Result<double> float_log1p(double x);

// math.comb(n, k): the exact binomial coefficient of two bools or ints, 0 when k > n.
PyResult math_comb(const PyValue& n, const PyValue& k);

// math.fsum(iterable): the float nearest the exact sum of the items' float values; 0.0 for no
// items. With an infinity or NaN among the items the result is their float sum (inf, -inf or
// NaN); finite items whose sum leaves the double range give an Overflow error.
PyResult math_fsum(const PyValue& iterable);

// math_fsum of a list of these floats, without making the list.
PyResult fsum_floats(std::span<const double> xs);

// fsum_floats of each part and of all the parts together, summed in one pass over the items; an
// exact sum does not depend on the order of its items, so these are the floats that fsum gives
// each list. Nothing when an item is an infinity, a NaN or of magnitude 2^960 or more (whose sums
// fsum_floats decides otherwise).
struct PartSums {
  std::vector<double> parts;
  double total = 0.0;
};
std::optional<PartSums> fsum_parts(std::span<const std::span<const double>> parts);

// The same sum by Shewchuk's partial sums, the definition of fsum's results: the exact sum that
// fsum_floats keeps gives the same floats faster, and leaves to these partials the sums of items
// that can leave the double range.
PyResult fsum_by_partials(std::span<const double> items);

// math.prod(iterable): the items multiplied into the int 1 from the left with value_mul (so ints
// stay exact and a float makes the rest float); the int 1 for no items.
PyResult math_prod(const PyValue& iterable);

// math.copysign(x, y): the float with the magnitude of x and the sign bit of y.
PyResult math_copysign(const PyValue& x, const PyValue& y);

}  // namespace tn
