/*
 * Implements the validators declared in validators.h on the value runtime: each tests a value,
 * converts it with runtime builtins such as float() and int(), or refuses it with a Value error
 * that refuse builds from the caller's name and a fixed phrase. The local helpers is_plain_number,
 * is_finite_number and within hold the shared tests, and within chains comparisons as Python does,
 * so a NaN fails. to_float_list is the core reader; the shape readers (paired lists, groups,
 * positive lists, reliabilities) run it before their own checks. Lists of floats take fast paths
 * that read items in place, or hand back the list itself when its reference count is one.
 */
#include "validators.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "procedure_helpers.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "runtime/sequence_items.h"

namespace tn::stats {

namespace {

// The phrase is appended with no separator, so each phrase starts with a space: "the sample" + "
// must be a positive number".
Fail refuse(std::string_view name, std::string_view phrase) {
  std::string message(name);
  message += phrase;
  return value_error(std::move(message));
}

// A bool counts, as in Python, where True is the int 1.
bool is_plain_number(const PyValue& v) {
  return v.is_bool() || v.is_int() || v.is_big_int() || v.is_float();
}

// Whether x is a plain number and finite; isfinite runs only for a plain number.
Result<bool> is_finite_number(const PyValue& x) {
  if (!is_plain_number(x)) return false;
  // math.isfinite of a float, read directly: data lists pass through here item by item.
  if (x.is_float()) return std::isfinite(x.as_float());
  // Ints and big ints go through the runtime's is_finite, whose error for a value beyond the float
  // range passes up.
  return is_finite(x);
}

// lo < x < hi (strict) or lo <= x <= hi, as Python chains it: the upper test runs only when the
// lower one holds.
Result<bool> within(const PyValue& x, std::int64_t lo, std::int64_t hi, bool strict) {
  // within(0.5, 0, 1, true) runs 0 < 0.5, then 0.5 < 1, and gives true; for a NaN, 0 < NaN is
  // false and the upper test never runs.
  const auto less = strict ? value_lt : value_le;
  TN_TRY(const bool above, less(int_value(lo), x));
  if (!above) return false;
  return less(x, int_value(hi));
}

}  // namespace

PyResult to_float_list(const PyValue& values, std::string_view name) {
  // Every item is checked before any is converted. A list or tuple is read in place: data lists
  // pass through here on every run.
  return with_sequence_items(values, [name](std::span<const PyValue> items) -> PyResult {
    std::vector<PyValue> floats;
    floats.reserve(items.size());
    // Floats only, the usual data, are checked and copied in one pass (float() of a float is
    // that float); the first other item sends the rest to the general two passes.
    std::size_t k = 0;
    // Every item of this prefix is a finite float, so the first non-finite one met here is the
    // first bad item of the whole sequence.
    for (; k < items.size() && items[k].is_float(); ++k) {
      if (!std::isfinite(items[k].as_float()))
        return refuse(name, " must contain finite numbers only");
      floats.push_back(items[k]);
    }
    if (k == items.size()) return list_from_vec(std::move(floats));
    // The rest is only checked here; no item is converted until every item has passed.
    for (; k < items.size(); ++k) {
      TN_TRY(const bool ok, is_finite_number(items[k]));
      if (!ok) return refuse(name, " must contain finite numbers only");
    }
    // The prefix already copied is dropped, because the general pass converts from the first item
    // again: for [1.0, 2, 3.0] the loop stops at index 1, then all three go through float().
    floats.clear();
    for (const PyValue& item : items) {
      TN_TRY(PyValue x, builtin_float(item));
      floats.push_back(std::move(x));
    }
    return list_from_vec(std::move(floats));
  });
}

PyResult to_float_list(PyValue&& values, std::string_view name) {
  // A reference count of one means no other holder can see the list, so returning it cannot be
  // told from returning a copy.
  if (values.is_list() && values.heap()->refs == 1 && is_finite_float_list(values))
    return std::move(values);
  return to_float_list(values, name);
}

// Reads each item with as_float, so every item must already be a float.
std::vector<double> floats_of(const PyValue& float_list) {
  const ReadBorrow<ListObject> items(list_object(float_list));
  std::vector<double> out;
  out.reserve(items.size());
  for (const PyValue& x : items) out.push_back(x.as_float());
  return out;
}

std::optional<std::vector<double>> floats_if_float_list(const PyValue& values) {
  if (!values.is_list()) return std::nullopt;
  // A list that reports holding finite floats is read directly; otherwise each item is tested, and
  // the first non-float gives nothing.
  if (list_object(values).holds_finite_floats()) return floats_of(values);
  const ReadBorrow<ListObject> items(list_object(values));
  std::vector<double> out(items.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!items[i].is_float()) return std::nullopt;
    out[i] = items[i].as_float();
  }
  return out;
}

bool is_finite_float_list(const PyValue& values) {
  if (!values.is_list()) return false;
  if (list_object(values).holds_finite_floats()) return true;
  const ReadBorrow<ListObject> items(list_object(values));
  return std::ranges::all_of(items, is_finite_float);
}

Result<void> require_min_count(const PyValue& xs, std::int64_t k, std::string_view name) {
  // The length comes from the runtime's len(), so any sized value works, and its errors pass up.
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const std::int64_t size, value_to_i64(n));
  return require_min_size(static_cast<std::size_t>(size), k, name);
}

Result<void> require_finite(std::span<const double> xs, std::string_view name) {
  if (!std::ranges::all_of(xs, [](double x) { return std::isfinite(x); }))
    return refuse(name, " must contain finite numbers only");
  return {};
}

Result<void> require_min_size(std::size_t n, std::int64_t k, std::string_view name) {
  // The test runs as a runtime comparison of ints: n = 1, k = 2 gives "the sample needs at least 2
  // values".
  TN_TRY(const bool short_of, value_lt(int_value(static_cast<std::int64_t>(n)), int_value(k)));
  if (short_of) return refuse(name, " needs at least " + std::to_string(k) + " values");
  return {};
}

PyResult require_whole_number(const PyValue& x, std::string_view name, std::int64_t minimum) {
  // Tested in this order: bool, plain number, whole value (float(x) equals int(float(x))), then
  // the minimum; 3.5 becomes 3, which is not 3.5, so it is refused.
  const auto bad = [&]() -> Result<bool> {
    if (x.is_bool() || !is_plain_number(x)) return true;
    TN_TRY(const PyValue as_float, builtin_float(x));
    TN_TRY(const PyValue truncated, builtin_int(as_float));
    if (!values_equal(as_float, truncated)) return true;
    TN_TRY(const PyValue as_int, builtin_int(x));
    return value_lt(as_int, int_value(minimum));
  };
  TN_TRY(const bool refused, bad());
  if (refused) return refuse(name, " must be a whole number >= " + std::to_string(minimum));
  // Converts the original x, not its float, so an int of 2**60 + 1 passes the whole-number test
  // (its float rounds to 2**60) and comes back exact.
  return builtin_int(x);
}

PyResult require_probability(const PyValue& x, std::string_view name, bool strict) {
  const auto good = [&]() -> Result<bool> {
    TN_TRY(const bool finite, is_finite_number(x));
    if (!finite) return false;
    // With strict, 0 fails because 0 < 0 is false, and 1 fails because 1 < 1 is false; without
    // strict both pass.
    return within(x, 0, 1, strict);
  };
  TN_TRY(const bool ok, good());
  if (!ok)
    return refuse(name, strict ? " must be a probability strictly between 0 and 1"
                               : " must be a probability between 0 and 1");
  return builtin_float(x);
}

PyResult require_positive(const PyValue& x, std::string_view name) {
  const auto good = [&]() -> Result<bool> {
    TN_TRY(const bool finite, is_finite_number(x));
    if (!finite) return false;
    // A NaN cannot reach this line, so negating x <= 0 refuses 0 and negatives and lets 1e-300
    // through.
    TN_TRY(const bool not_positive, value_le(x, int_value(0)));
    return !not_positive;
  };
  TN_TRY(const bool ok, good());
  if (!ok) return refuse(name, " must be a positive number");
  return builtin_float(x);
}

Result<void> require_at_most(const PyValue& x, std::int64_t limit, std::string_view name) {
  // Written as not (x <= limit), so that a NaN does not pass.
  TN_TRY(const bool within_limit, value_le(x, int_value(limit)));
  // With limit kMaxLoopCount, x = 1000001 is refused as "... must be at most 1000000".
  if (!within_limit) return refuse(name, " must be at most " + std::to_string(limit));
  return {};
}

Result<void> check_alternative(const PyValue& alternative) {
  // Runtime equality with each allowed str, so "Two-sided" and any value that is not a str are
  // refused.
  for (const char* allowed : {"two-sided", "greater", "less"})
    if (values_equal(str_value(allowed), alternative)) return {};
  return value_error("alternative must be two-sided, greater or less");
}

PyResult check_confidence(const PyValue& confidence) {
  // No finiteness test of its own: NaN and the infinities fail the range test.
  bool ok = is_plain_number(confidence);
  // True and False pass the plain-number test but then fail the range test, since 1 < 1 and 0 < 0
  // are both false.
  if (ok) {
    TN_TRY(ok, within(confidence, 0, 1, /*strict=*/true));
  }
  if (!ok)
    return value_error("the confidence level must be strictly between 0 and 1 (for example 0.95)");
  return builtin_float(confidence);
}

Result<std::pair<PyValue, PyValue>> check_successes(const PyValue& x, const PyValue& n) {
  TN_TRY(PyValue successes, require_whole_number(x, "x", 0));
  TN_TRY(PyValue trials, require_whole_number(n, "n", 1));
  // Compares the converted ints: x = 5 with n = 3 is refused; x = 3 with n = 3 passes.
  TN_TRY(const bool exceeds, value_lt(trials, successes));
  if (exceeds) return value_error("the number of successes x cannot exceed n");
  return std::pair{std::move(successes), std::move(trials)};
}

Result<std::pair<PyValue, PyValue>> to_float_lists_of_one_length(PyValue x, std::string_view x_name,
                                                                 PyValue y, std::string_view y_name,
                                                                 std::string_view mismatch) {
  TN_TRY(PyValue xs, to_float_list(std::move(x), x_name));
  TN_TRY(PyValue ys, to_float_list(std::move(y), y_name));
  TN_TRY(const PyValue nx, builtin_len(xs));
  TN_TRY(const PyValue ny, builtin_len(ys));
  // Both lists are converted before the lengths are compared, so a bad item's message comes before
  // the mismatch.
  if (!values_equal(nx, ny)) return value_error(std::string(mismatch));
  return std::pair{std::move(xs), std::move(ys)};
}

Result<std::pair<PyValue, PyValue>> to_paired_float_lists(PyValue x, PyValue y,
                                                          std::int64_t minimum) {
  TN_TRY(auto xy, to_float_lists_of_one_length(
                      std::move(x), "x", std::move(y), "y",
                      "x and y must have the same number of values (paired data)"));
  // Since both lengths are equal at this point, checking the first list covers the pair.
  TN_CHECK(require_min_count(xy.first, minimum, "the paired data"));
  return xy;
}

PyResult exponential_rate(const PyValue& rate, const PyValue& mean) {
  // The test is true both when both are None and when both are given, so both cases get one
  // message.
  if (rate.is_none() == mean.is_none())
    return value_error("give either the rate or the mean (not both)");
  if (!rate.is_none()) return require_positive(rate, "the rate");
  TN_TRY(const PyValue m, require_positive(mean, "the mean"));
  // mean = 4 gives the rate 0.25.
  return value_truediv(float_value(1.0), m);
}

PyResult positive_float_list(const PyValue& xs) {
  TN_TRY(PyValue v, to_float_list(xs, "data"));
  // any_item tests every item before it answers, so a runtime error from a later item still comes
  // up; 0.0 counts as not positive.
  TN_TRY(const bool any_not_positive,
         any_item(v, [](const PyValue& item) { return value_le(item, int_value(0)); }));
  if (any_not_positive) return value_error("all values must be positive");
  return v;
}

PyResult component_reliabilities(const PyValue& r) {
  TN_TRY(PyValue v, to_float_list(r, "component reliabilities"));
  TN_TRY(const bool any_outside, any_item(v, [](const PyValue& item) -> Result<bool> {
           TN_TRY(const bool inside, within(item, 0, 1, /*strict=*/false));
           return !inside;
         }));
  if (any_outside) return value_error("each reliability must be between 0 and 1");
  TN_TRY(const PyValue n, builtin_len(v));
  // The range test runs first, so 25 items with one 1.5 among them get the reliability message,
  // not the count message.
  TN_TRY(const bool too_many, value_lt(int_value(20), n));
  if (too_many) return value_error("at most 20 components");
  return v;
}

PyResult collect_groups(std::span<PyValue> groups) {
  std::vector<PyValue> collected;
  for (PyValue& group : groups) {
    if (group.is_none()) continue;
    // Each group is moved out of the caller's span, so those elements are left moved-from.
    TN_TRY(PyValue floats, to_float_list(std::move(group), "each group"));
    collected.push_back(std::move(floats));
  }
  if (collected.size() < 2) return value_error("at least two groups are required");
  return list_from_vec(std::move(collected));
}

PyResult collect_groups(std::span<const PyValue> groups) {
  std::vector<PyValue> collected;
  for (const PyValue& group : groups) {
    if (group.is_none()) continue;
    TN_TRY(PyValue floats, to_float_list(group, "each group"));
    collected.push_back(std::move(floats));
  }
  // None entries are not counted, so [a, None] is refused even though the span holds two entries.
  if (collected.size() < 2) return value_error("at least two groups are required");
  return list_from_vec(std::move(collected));
}

}  // namespace tn::stats
