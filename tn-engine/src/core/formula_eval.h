// Numeric evaluation of formula trees in complex arithmetic, with a bound on the rounding error
// of the result. Complex values let a formula whose intermediate steps leave the real line (a
// square root of a negative number squared again) still evaluate; callers decide afterwards
// whether a result is real.
#pragma once

#include <expected>
#include <string>
#include <unordered_map>

#include "core/formula_tree.h"

namespace tn {

// Quantity name -> value in SI units: the variable bindings of an evaluation.
using QuantityValues = std::unordered_map<std::string, double>;

struct ComplexValue {
  double re = 0.0;
  double im = 0.0;
  bool operator==(const ComplexValue&) const = default;
};

// A value and a bound on its absolute error from rounding and from the inputs' own rounding
// (at least 0, possibly +infinity), in the value's units.
struct Estimate {
  ComplexValue value;
  double error = 0.0;
};

// The spacing of doubles at 1, the unit of every error bound.
inline constexpr double kUlp = 2.220446049250313e-16;

// |z|, without overflow or underflow in the intermediate squares.
double magnitude(ComplexValue z);

bool is_finite(ComplexValue z);

// The value of `f`; the first failure of a left-to-right walk is the message ("no value for x",
// "complex atan", "LambertW below -1/e has no real value", ...). Arithmetic itself never fails:
// a division by zero gives an infinity or a NaN, as IEEE arithmetic does.
std::expected<ComplexValue, std::string> eval_formula_value(const Formula& f,
                                                            const QuantityValues& values);

// The value of `f` with its error bound; fails exactly where eval_formula_value fails.
std::expected<Estimate, std::string> eval_formula(const Formula& f, const QuantityValues& values);

// The real Lambert W function (w·e^w = x): the principal branch W0, or the lower branch W-1
// when `lower`.
std::expected<double, std::string> lambert_w(double x, bool lower);

}  // namespace tn
