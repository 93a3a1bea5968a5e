/*
 * Turns native bodies into runtime function values. Each call hands its body the first argument,
 * or a shared None when the call passed none. The (lam, k) form also unpacks that one argument
 * into exactly two items before its body runs.
 */
#include "callables.h"

#include <span>
#include <utility>
#include <vector>

#include "runtime/builtins.h"
#include "runtime/conversions.h"

namespace tn::stats {

namespace {

// Returns a reference, never a copy: the static None outlives every call, so the reference stays
// valid after the function returns.
const PyValue& first_argument(std::span<const PyValue> args) {
  static const PyValue none;  // None holds no payload, so threads may share it
  return args.empty() ? none : args.front();
}

}  // namespace

PyValue make_callable(CallableBody body) {
  return function_value([body = std::move(body)](std::span<const PyValue> args) -> PyResult {
    return body(first_argument(args));
  });
}

PyValue float_callable() {
  return function_value([](std::span<const PyValue> args) -> PyResult {
    if (args.empty()) return type_error("float() takes one argument");
    return builtin_float(args.front());
  });
}

PyValue make_lam_k_callable(LamKBody body) {
  return make_callable([body = std::move(body)](const PyValue& packed) -> PyResult {
    TN_TRY(const std::vector<PyValue> items, value_to_vec(packed));
    if (items.empty()) return type_error("f() missing argument lam");
    if (items.size() == 1) return type_error("f() missing argument k");
    if (items.size() > 2) return type_error("f() takes fewer positional arguments");
    return body(items[0], items[1]);
  });
}

}  // namespace tn::stats
