// The checked run: every procedure's result is verified by running its core a second time on the
// same inputs and measuring how far the two results lie apart. The engine shows the values only
// when that residual is at most 1e-9.
//
// From the core's first result the checked run makes the outcome:
//   - a Value error (a refusal) becomes UserError with its message, unchanged;
//   - any other error becomes Declined (with an "internal error: " trace under TN_DEBUG);
//   - a value that is not a dict becomes Declined;
//   - a dict becomes Solved: its pairs are the output rows, in the dict's order, and the residual
//     is result_residual of a second run against the first result. Any error while
//     reading the inputs back, in the second run (a refusal too), or in the residual makes the
//     residual NaN (with a "check error: " trace), so the engine does not show the values.
// While the environment variable TN_DEBUG is present (whatever its value, empty too), a residual
// that is not <= 1e-9 also writes "check failed: residual " and the residual in plain decimals.
#pragma once

#include <string>

#include "core/model_pack.h"
#include "dispatcher.h"
#include "procedure_core.h"
#include "runtime/value.h"

namespace tn::stats {

// The outcome of one procedure call from its core's first result. `entry` names the inputs the
// second run reads back (with their defaults); `core` is the core that made `first`.
NativeOutcome checked_run(const DispatchEntry& entry, const CoreCall& core, PyResult first,
                          const TypedInputs& inputs);

// How far the result b lies from a, as a float: 0.0 for equal results, 1.0 for results of another
// shape (other dict keys or key order, other lengths, other kinds, a NaN anywhere), otherwise the
// largest relative difference of corresponding numbers (differences up to 1e-15 count as 0.0).
// Dicts, lists and tuples are compared item by item (a list and a tuple may be compared); bools
// count as numbers. Fails with Overflow for an integer too large for a float, and with an Other
// error for results nested deeper than the runtime walks (a container inside itself).
PyResult result_residual(const PyValue& a, const PyValue& b);

// An error as the traces write it: the kind's name, then, for the kinds with a message, the
// message as a double-quoted text in parentheses: Value("x must be positive"), ZeroDivision.
std::string error_kind_debug(const PyError& error);

// A text as a double-quoted literal with backslash escapes for \, ", \n, \t, \r, NUL (\0) and
// every other character that does not print (\u{7f}).
std::string debug_quoted(std::string_view text);

// The shortest digits that read back as x, in plain decimal notation without an exponent:
// 0.000000002, 1, 1250000; "NaN", "inf" and "-inf" for the non-finite values.
std::string plain_decimal_text(double x);

}  // namespace tn::stats
