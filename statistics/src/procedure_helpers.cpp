#include "procedure_helpers.h"

#include <string>

#include "runtime/math_module.h"

namespace tn::stats {

Result<bool> is_finite(const PyValue& v) {
  if (v.is_float()) return std::isfinite(v.as_float());  // math.isfinite of a float
  TN_TRY(const PyValue finite, math_call("isfinite", v));
  return finite.as_bool();
}

namespace {

// Whether an output holds no infinite or NaN float: a number, or the items of a list.
bool all_finite(const PyValue& v) {
  const auto finite = [](const PyValue& x) { return !x.is_float() || is_finite_float(x); };
  if (!v.is_list()) return finite(v);
  const ReadBorrow<ListObject> items(list_object(v));
  for (const PyValue& item : items)
    if (!finite(item)) return false;
  return true;
}

}  // namespace

PyResult within_float_range(PyResult result, std::string_view message) {
  if (!result) {
    if (result.error().kind == ErrorKind::Overflow) return value_error(std::string(message));
    return result;
  }
  if (!result->is_dict()) return result;
  {
    const ReadBorrow<DictObject> pairs(dict_object(*result));
    for (const DictPair& pair : pairs)
      if (!all_finite(pair.value)) return value_error(std::string(message));
  }
  return result;
}

}  // namespace tn::stats
