// Input validators: the first thing a procedure core runs on its inputs. Each checks runtime
// values and either gives them back in the form the computation needs (a float, an int, a list
// of floats) or refuses them with a Value error whose message the user reads. The message names
// the input by the name the caller passes ("the sample", "each group") followed by a fixed
// phrase; numbers in messages are written as format() writes them (2, 0.95).
//
// Everything runs on the value runtime: every comparison, conversion and length is a runtime
// operation, and an error of such an operation (a Type error for a value that cannot be
// iterated, the Overflow of an integer too large for a float) passes up unchanged; it is not a
// refusal. The checks of one validator run in a fixed order and the first that fails decides
// the message. Conditions short-circuit as Python's do: a NaN fails every range test.
//
// A plain number is a bool, int, big int or float; a Fraction, complex, str, None or container is
// not. Finite means math.isfinite is true (it converts to float first, so an integer beyond the
// float range is its Overflow error).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/value.h"

namespace tn::stats {

// ---- general checks ----------------------------------------------------------------------------

// The items of an iterable as a new list of floats (bools as 1.0 and 0.0, ints rounded to the
// nearest float), in order; an empty iterable gives an empty list.
// Refuses: name + " must contain finite numbers only" for the first item that is not a finite
// plain number.
PyResult to_float_list(const PyValue& values, std::string_view name);
// The same, taking the values over: a list that nothing else refers to and that holds finite
// floats only is given back itself, since no one can tell it from a copy.
PyResult to_float_list(PyValue&& values, std::string_view name);
// The floats of a list that to_float_list gave (or one joined from such lists), for counts that
// native code makes over them.
std::vector<double> floats_of(const PyValue& float_list);
// The floats of a list whose items are all floats (NaN and infinities too), for a native path that
// does on doubles what the runtime does on float values; nothing for any other value.
std::optional<std::vector<double>> floats_if_float_list(const PyValue& values);
// Whether values is a list of finite floats, which to_float_list gives back as it is: the data
// that native paths read in place without a refusal to make.
bool is_finite_float_list(const PyValue& values);

// Nothing when len(xs) >= k. Refuses: name + " needs at least " + k + " values".
Result<void> require_min_count(const PyValue& xs, std::int64_t k, std::string_view name);
// Nothing when every x is finite. Refuses as to_float_list: name + " must contain finite numbers
// only".
Result<void> require_finite(std::span<const double> xs, std::string_view name);
// require_min_count of a list of n values.
Result<void> require_min_size(std::size_t n, std::int64_t k, std::string_view name);

// int(x) of a plain number that is whole and at least `minimum` (3 for 3.0; a whole float beyond
// 64 bits gives a big int). Refuses: name + " must be a whole number >= " + minimum, also for a
// bool. A NaN is int()'s Value error "cannot convert float NaN to integer", an infinity its
// Overflow error.
PyResult require_whole_number(const PyValue& x, std::string_view name, std::int64_t minimum);

// float(x) of a finite plain number with 0 < x < 1 (strict) or 0 <= x <= 1.
// Refuses: name + " must be a probability " + "strictly " (when strict) + "between 0 and 1".
PyResult require_probability(const PyValue& x, std::string_view name, bool strict);

// float(x) of a finite plain number above 0. Refuses: name + " must be a positive number".
PyResult require_positive(const PyValue& x, std::string_view name);

// The most iterations a procedure may run for one unit of a user-given number (a Poisson sum up
// to k, a binomial sum over n trials): such loops compute term by term and refuse larger numbers
// up front, so that no input makes a procedure run for hours or exhaust memory.
inline constexpr std::int64_t kMaxLoopCount = 1'000'000;

// Nothing when the number x (already validated, e.g. by require_whole_number) is at most limit.
// Refuses: name + " must be at most " + limit.
Result<void> require_at_most(const PyValue& x, std::int64_t limit, std::string_view name);

// Whether flag(item) holds for any item of an iterable. The complete list of flags is built
// first and searched after, so every item is examined (and its runtime error comes) before any
// refusal.
template <class Flag>
Result<bool> any_item(const PyValue& items, Flag flag) {
  TN_TRY(ValueIter it, value_iter(items));
  std::vector<bool> flags;
  while (std::optional<PyValue> item = value_iter_next(it)) {
    TN_TRY(const bool set, flag(*item));
    flags.push_back(set);
  }
  return std::ranges::find(flags, true) != flags.end();
}

// ---- fixed-message checks ----------------------------------------------------------------------

// Nothing for the strs "two-sided", "greater" and "less".
// Refuses: "alternative must be two-sided, greater or less".
Result<void> check_alternative(const PyValue& alternative);

// float(confidence) of a plain number with 0 < confidence < 1.
// Refuses: "the confidence level must be strictly between 0 and 1 (for example 0.95)".
PyResult check_confidence(const PyValue& confidence);

// The ints (x, n): x a whole number >= 0 ("x"), n a whole number >= 1 ("n"), checked in that
// order. Refuses as require_whole_number, then "the number of successes x cannot exceed n".
Result<std::pair<PyValue, PyValue>> check_successes(const PyValue& x, const PyValue& n);

// ---- readers of recurring input shapes ---------------------------------------------------------

// Two lists of one length as float lists, taken over as to_float_list takes them. Refuses:
// to_float_list's message for x_name, then for y_name; then `mismatch` when the lengths differ.
Result<std::pair<PyValue, PyValue>> to_float_lists_of_one_length(PyValue x, std::string_view x_name,
                                                                 PyValue y, std::string_view y_name,
                                                                 std::string_view mismatch);

// Paired samples as float lists (x, y). Refuses: to_float_list's message for "x", then for "y";
// "x and y must have the same number of values (paired data)"; then require_min_count's message
// for "the paired data" with `minimum`. Taken over as to_float_list takes them.
Result<std::pair<PyValue, PyValue>> to_paired_float_lists(PyValue x, PyValue y,
                                                          std::int64_t minimum);

// The rate of an exponential distribution from either its rate or its mean (the other None):
// the rate itself, or 1.0 / mean. Refuses: "give either the rate or the mean (not both)" when
// both or neither are given; require_positive's message for "the rate" or "the mean".
PyResult exponential_rate(const PyValue& rate, const PyValue& mean);

// A float list of positive values. Refuses: to_float_list's message for "data"; "all values must
// be positive".
PyResult positive_float_list(const PyValue& xs);

// Up to 20 component reliabilities, each from 0 to 1, as a float list (an empty list passes).
// Refuses: to_float_list's message for "component reliabilities"; "each reliability must be
// between 0 and 1"; "at most 20 components".
PyResult component_reliabilities(const PyValue& r);

// The given groups (None marks an absent one; an empty list counts as a group) as a list of
// float lists, in order. Refuses: to_float_list's message for "each group" (the first bad
// group); then, after every group is read, "at least two groups are required".
PyResult collect_groups(std::span<const PyValue> groups);
// The same, taking the groups over (see to_float_list): a float list nothing else holds is kept.
PyResult collect_groups(std::span<PyValue> groups);

}  // namespace tn::stats
