// A polynomial by Horner's rule on runtime values, for the rational approximations of the
// distribution functions.
#pragma once

#include <span>

#include "runtime/arithmetic.h"
#include "runtime/value.h"

namespace tn::stats {

// ((c[0] * x + c[1]) * x + ...) * x + c[n-1], each product and sum a runtime operation, from the
// innermost product outwards.
inline PyResult horner(std::span<const double> coefficients, const PyValue& x) {
  PyValue acc = float_value(coefficients.front());
  for (const double c : coefficients.subspan(1)) {
    TN_TRY(const PyValue product, value_mul(acc, x));
    TN_TRY(acc, value_add(product, float_value(c)));
  }
  return acc;
}

}  // namespace tn::stats
