// Numeric evaluation of expressions in doubles. sym_eval_f64 (declared with the runtime's
// services) gives a finite value or fails; sym_evalf is its twin for N() and evalf(), which
// returns infinities and NaN as values and tells the two failures apart.
#pragma once

#include <expected>

#include "sym/expr.h"

namespace tn {

enum class EvalFailure : std::uint8_t {
  Domain,     // no real result: a root or fractional power of a negative number, asin or acos
              // outside [-1, 1], the logarithm of a negative number
  Undefined,  // a symbol without a value, zoo, nan, zero to a negative power, csc or cot where
              // the sine is 0
};

std::expected<double, EvalFailure> sym_evalf(const Expr& e, const SymbolValues& values);

}  // namespace tn
