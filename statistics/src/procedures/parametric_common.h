// Building blocks the parametric tests share beyond those of descriptive_common.h: the p-value of
// a z statistic, the refusals of inputs whose arithmetic leaves the range of floats, and small
// tests of computed values.
//
// Valid inputs can still take a statistic past the float range on the way: a standard error or
// a variance that underflows to 0.0, a size or ratio that overflows. The runtime would end such a
// computation with a division-by-zero or overflow error, which the user would read as a defect
// of the program, or carry on with an infinity into a wrong result; the cores test for these
// cases where they arise and refuse them with the shared refusals (refusals.h).
#pragma once

#include <string>
#include <string_view>

#include "procedure_helpers.h"
#include "refusals.h"
#include "runtime/value.h"

namespace tn::stats::parametric {

// Whether v == 0 by the runtime's equality (0.0 and -0.0 included).
bool is_zero(const PyValue& v);

// The p-value of a standard normal statistic z for the alternative: the upper tail normal_sf
// for "greater", the lower tail normal_cdf for "less", twice the smaller tail (at most 1.0) for
// "two-sided".
PyResult z_p_value(const PyValue& z, const PyValue& alternative);

// The result r, with an error of kind `kind` replaced by the refusal `message`.
template <class T>
Result<T> refuse_error_kind(Result<T> r, ErrorKind kind, std::string_view message) {
  if (!r && r.error().kind == kind) return value_error(std::string(message));
  return r;
}

}  // namespace tn::stats::parametric
