// Native callables: library functions handed to other functions as runtime function values,
// together with the values they captured when they were made. The root search, the p-value and
// critical-value helpers, and the runtime's sorted, max and map receive their function arguments
// this way.
//
// Making one: wrap a body that reads one argument, capturing what it needs by value (an inline
// number is copied, a shared payload gains a reference). The captures are released when the
// last copy of the function value goes:
//
//   PyValue chi2_cdf_closure(PyValue df) {
//     return make_callable([df = std::move(df)](const PyValue& x) { return chi2_cdf(x, df); });
//   }
//
// The argument rule: a call reads only its first argument; a call without arguments hands None to
// the body (whose first operation on it then fails with the runtime's error); further arguments
// are ignored. No callable takes keyword arguments. A callable adds no message of its own: the
// result is the body's value or its error, unchanged.
//
// Calling one: call_value (runtime/builtins.h) with exactly one argument; it fails with the Type
// error "object is not callable" for a value that is not a function, before any call.
//
// A function value, its captures and its reference counts belong to the thread that made it;
// it is made and dropped within one computation and never reaches another thread.
#pragma once

#include <functional>

#include "runtime/value.h"

namespace tn::stats {

// The body of a callable: its first argument, or None when the call passed none.
using CallableBody = std::function<PyResult(const PyValue& argument)>;

// A new function value running `body` under the argument rule.
PyValue make_callable(CallableBody body);

// float(v) of the first argument (mapped over the rows of a matrix); a call without arguments is
// the Type error "float() takes one argument".
PyValue float_callable();

// The body of a local function of the two parameters (lam, k).
using LamKBody = std::function<PyResult(const PyValue& lam, const PyValue& k)>;

// A callable of the parameters (lam, k) that receives them packed in its one argument, a
// sequence of two items, as the Poisson procedures call their local functions. The argument
// (None when absent) is unpacked into its items: a value that is not iterable is the runtime's
// Type error "object is not iterable"; no item is the Type error "f() missing argument lam", one
// item "f() missing argument k", more than two "f() takes fewer positional arguments".
PyValue make_lam_k_callable(LamKBody body);

}  // namespace tn::stats
