#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/mpf.h"
#include "runtime/nesting.h"
#include "runtime/numeric_kinds.h"
#include "runtime/work_budget.h"

namespace tn {

namespace {

bool is_float_or_mpf(const PyValue& v) { return v.is_float() || v.is_mpf(); }

// An order found by a comparison that is known not to be unordered.
std::weak_ordering weak_from(std::partial_ordering o) {
  if (o == std::partial_ordering::less) return std::weak_ordering::less;
  if (o == std::partial_ordering::greater) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

Result<std::weak_ordering> double_order(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return unsupported_error("nan");
  return weak_from(x <=> y);
}

Result<std::weak_ordering> float_path(const PyValue& a, const PyValue& b) {
  TN_TRY(const double x, value_to_float(a));
  TN_TRY(const double y, value_to_float(b));
  return double_order(x, y);
}

Result<std::weak_ordering> order_at(const PyValue& a, const PyValue& b, std::size_t depth);

// Lexicographic order: the first unequal pair decides, else the shorter sequence comes first.
Result<std::weak_ordering> sequence_order(const std::vector<PyValue>& x,
                                          const std::vector<PyValue>& y, std::size_t depth) {
  // A container that holds itself would be walked without end; so would absurdly deep nesting.
  if (depth >= kMaxNesting) return other_error("maximum recursion depth exceeded in comparison");
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!values_equal(x[i], y[i])) return order_at(x[i], y[i], depth + 1);
  return x.size() <=> y.size();
}

Result<std::weak_ordering> order_at(const PyValue& a, const PyValue& b, std::size_t depth) {
  if (is_small_integral(a) && is_small_integral(b)) return small_integral(a) <=> small_integral(b);
  if (a.is_mpf() || b.is_mpf()) {
    const std::partial_ordering o = mpf_compare(a, b);
    if (o == std::partial_ordering::unordered) return unsupported_error("nan or not a number");
    return weak_from(o);
  }
  if (a.is_expr() || b.is_expr()) return float_path(a, b);
  if (a.is_big_int() || a.is_fraction() || b.is_big_int() || b.is_fraction()) {
    TN_TRY(const std::partial_ordering o, compare_exact(a, b));
    if (o == std::partial_ordering::unordered) return unsupported_error("nan");
    return weak_from(o);
  }
  if ((is_small_integral(a) || a.is_float()) && (is_small_integral(b) || b.is_float()))
    return float_path(a, b);
  if (a.is_str() && b.is_str()) return a.as_str().compare(b.as_str()) <=> 0;  // unsigned bytes
  if (a.is_list() && b.is_list()) {
    ReadBorrow<ListObject> x(list_object(a));
    ReadBorrow<ListObject> y(list_object(b));
    return sequence_order(x.items(), y.items(), depth);
  }
  if (a.is_tuple() && b.is_tuple()) return sequence_order(a.tuple_items(), b.tuple_items(), depth);
  return type_error("'<' not supported");
}

template <class C>
bool any_equal(const C& items, const PyValue& wanted) {
  for (const PyValue& item : items)
    if (values_equal(item, wanted)) return true;
  return false;
}

}  // namespace

Result<std::weak_ordering> value_order(const PyValue& a, const PyValue& b) {
  if (a.is_int() && b.is_int()) return a.as_int() <=> b.as_int();
  if (is_int_or_float(a) && is_int_or_float(b))
    return double_order(int_or_float(a), int_or_float(b));
  return order_at(a, b, 0);
}

Result<bool> value_lt(const PyValue& a, const PyValue& b) {
  TN_CHECK(work_tick());
  if (a.is_int() && b.is_int()) return a.as_int() < b.as_int();
  // An int meets a float through its nearest double (so 2**53 + 1 < 2.0**53 is false both ways).
  if (is_int_or_float(a) && is_int_or_float(b)) return int_or_float(a) < int_or_float(b);
  if (a.is_set() || b.is_set()) {
    if (!a.is_set() || !b.is_set()) return unsupported_operand("<");
    return set_is_subset(a, b) && !set_is_subset(b, a);
  }
  if (a.is_mpf() || b.is_mpf()) return mpf_compare(a, b) == std::partial_ordering::less;
  if ((a.is_float() && is_small_integral(b)) || (is_small_integral(a) && b.is_float()))
    return *value_to_float(a) < *value_to_float(b);
  TN_TRY(const std::weak_ordering o, value_order(a, b));
  return o == std::weak_ordering::less;
}

Result<bool> value_le(const PyValue& a, const PyValue& b) {
  TN_CHECK(work_tick());
  if (a.is_int() && b.is_int()) return a.as_int() <= b.as_int();
  if (is_int_or_float(a) && is_int_or_float(b)) return int_or_float(a) <= int_or_float(b);
  if (a.is_set() || b.is_set()) {
    if (!a.is_set() || !b.is_set()) return unsupported_operand("<=");
    return set_is_subset(a, b);
  }
  // An mpf beside a bool, int, float or mpf is compared through its double here, unlike in <.
  if ((is_small_integral(a) && is_float_or_mpf(b)) ||
      (is_float_or_mpf(a) && (is_small_integral(b) || is_float_or_mpf(b)))) {
    TN_TRY(const double x, value_to_float(a));
    TN_TRY(const double y, value_to_float(b));
    return x <= y;
  }
  TN_TRY(const std::weak_ordering o, value_order(a, b));
  return o != std::weak_ordering::greater;
}

Result<bool> value_contains(const PyValue& container, const PyValue& item) {
  switch (container.kind()) {
    case ValueKind::Str:
      if (!item.is_str()) return type_error("a str is required");
      return container.as_str().find(item.as_str()) != std::string::npos;
    case ValueKind::Dict: {
      ReadBorrow<DictObject> pairs(dict_object(container));
      for (const DictPair& p : pairs)
        if (values_equal(p.key, item)) return true;
      return false;
    }
    case ValueKind::List: return any_equal(ReadBorrow<ListObject>(list_object(container)), item);
    case ValueKind::Set: return any_equal(ReadBorrow<SetObject>(set_object(container)), item);
    case ValueKind::Tuple: return any_equal(container.tuple_items(), item);
    default: {
      TN_TRY(const std::vector<PyValue> items, value_to_vec(container));
      return any_equal(items, item);
    }
  }
}

bool set_is_subset(const PyValue& a, const PyValue& b) {
  ReadBorrow<SetObject> x(set_object(a));
  ReadBorrow<SetObject> y(set_object(b));
  for (const PyValue& item : x)
    if (!any_equal(y, item)) return false;
  return true;
}

std::vector<PyValue> dedupe_values(std::vector<PyValue> values) {
  std::vector<PyValue> kept;
  kept.reserve(values.size());
  for (PyValue& v : values)
    if (!any_equal(kept, v)) kept.push_back(std::move(v));
  return kept;
}

// ---- sorting and extremes ---------------------------------------------------------------------

namespace {

// The stable sorting permutation of keys: keys[a] goes before keys[b] only when
// before(keys[a], keys[b]). Memory-safe whatever before answers, consistent or not, so a failing
// comparison can simply answer false. Indices are moved, not values: runs of 16 are sorted by
// insertion, then merged bottom-up through a buffer.
template <class Before>
std::vector<std::size_t> stable_order(const std::vector<PyValue>& keys, Before before) {
  constexpr std::size_t kRun = 16;
  const std::size_t n = keys.size();
  std::vector<std::size_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = k;
  auto goes_before = [&](std::size_t a, std::size_t b) { return before(keys[a], keys[b]); };
  for (std::size_t lo = 0; lo < n; lo += kRun) {
    const std::size_t hi = std::min(lo + kRun, n);
    for (std::size_t i = lo + 1; i < hi; ++i) {
      const std::size_t item = order[i];
      std::size_t j = i;
      for (; j > lo && goes_before(item, order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = item;
    }
  }
  std::vector<std::size_t> merged(n);
  for (std::size_t width = kRun; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t i = lo;
      std::size_t j = mid;
      std::size_t k = lo;
      while (i < mid && j < hi)
        merged[k++] = goes_before(order[j], order[i]) ? order[j++] : order[i++];
      while (i < mid) merged[k++] = order[i++];
      while (j < hi) merged[k++] = order[j++];
    }
    order.swap(merged);
  }
  return order;
}

// values[order[0]], values[order[1]], ... (the values are moved out).
std::vector<PyValue> permuted(std::vector<PyValue>& values, const std::vector<std::size_t>& order) {
  std::vector<PyValue> out;
  out.reserve(order.size());
  for (const std::size_t k : order) out.push_back(std::move(values[k]));
  return out;
}

// The comparison of the sorting builtins: a failure is kept (the last one wins) and counts as
// "not before", and the sort runs to its end.
class SortOrder {
 public:
  bool is(const PyValue& x, const PyValue& y, std::weak_ordering wanted) {
    Result<std::weak_ordering> o = value_order(x, y);
    if (!o) {
      failure_ = std::move(o).error();
      return false;
    }
    return *o == wanted;
  }
  const std::optional<PyError>& failure() const { return failure_; }

 private:
  std::optional<PyError> failure_;
};

PyResult call_key(const PyValue& key, const PyValue& item) {
  if (!key.is_function()) return type_error("object is not callable");
  return value_function(key)(std::span<const PyValue>(&item, 1));
}

// Sorts a list of ints only, or of floats only without a NaN, as plain numbers: the usual data
// lists. (Stable for floats, which keeps -0.0 and 0.0 in their order.)
bool sorted_uniform_numbers(std::vector<PyValue>& items) {
  if (std::all_of(items.begin(), items.end(), [](const PyValue& v) { return v.is_int(); })) {
    std::vector<std::int64_t> numbers;
    numbers.reserve(items.size());
    for (const PyValue& v : items) numbers.push_back(v.as_int());
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t k = 0; k < numbers.size(); ++k) items[k] = int_value(numbers[k]);
    return true;
  }
  if (std::all_of(items.begin(), items.end(),
                  [](const PyValue& v) { return v.is_float() && !std::isnan(v.as_float()); })) {
    std::vector<double> numbers;
    numbers.reserve(items.size());
    for (const PyValue& v : items) numbers.push_back(v.as_float());
    std::stable_sort(numbers.begin(), numbers.end());
    for (std::size_t k = 0; k < numbers.size(); ++k) items[k] = float_value(numbers[k]);
    return true;
  }
  return false;
}

}  // namespace

PyResult builtin_sorted(const PyValue& iterable, bool reverse) {
  TN_TRY(std::vector<PyValue> items, value_to_vec(iterable));
  if (!sorted_uniform_numbers(items)) {
    SortOrder compare;
    const std::vector<std::size_t> order =
        stable_order(items, [&compare](const PyValue& x, const PyValue& y) {
          return compare.is(x, y, std::weak_ordering::less);
        });
    if (compare.failure()) return Fail(*compare.failure());
    items = permuted(items, order);
  }
  // Reversing the ascending result puts equal items in the reverse of their input order.
  if (reverse) std::reverse(items.begin(), items.end());
  return list_from_vec(std::move(items));
}

PyResult builtin_sorted_key(const PyValue& iterable, const PyValue& key, bool reverse) {
  TN_TRY(std::vector<PyValue> items, value_to_vec(iterable));
  std::vector<PyValue> keys;
  keys.reserve(items.size());
  for (const PyValue& item : items) {
    TN_TRY(PyValue k, call_key(key, item));
    keys.push_back(std::move(k));
  }
  const std::weak_ordering wanted =
      reverse ? std::weak_ordering::greater : std::weak_ordering::less;
  SortOrder compare;
  const std::vector<std::size_t> order = stable_order(
      keys,
      [&compare, wanted](const PyValue& p, const PyValue& q) { return compare.is(p, q, wanted); });
  if (compare.failure()) return Fail(*compare.failure());
  return list_from_vec(permuted(items, order));
}

namespace {

// The extreme of floats, the usual data: each < is the doubles' own, and the first of equal
// extremes wins; the steps of the comparisons are charged at once. Nothing when an item is not a
// float.
std::optional<std::size_t> extreme_float(std::span<const PyValue> items, bool is_max) {
  if (!items[0].is_float()) return std::nullopt;
  std::size_t best = 0;
  double extreme = items[0].as_float();
  for (std::size_t c = 1; c < items.size(); ++c) {
    if (!items[c].is_float()) return std::nullopt;
    const double x = items[c].as_float();
    const bool better = is_max ? extreme < x : x < extreme;
    best = better ? c : best;
    extreme = better ? x : extreme;
  }
  return best;
}

// The same for items that are all finite floats, in four running extremes that do not wait on one
// another: without NaNs the comparisons order the values totally (-0.0 and 0.0 as equals), so
// the extreme is the same value, and the first index that holds it is the one the single pass
// keeps.
std::size_t extreme_of_finite_floats(std::span<const PyValue> items, bool is_max) {
  constexpr std::size_t kLanes = 4;
  if (items.size() < 2 * kLanes) return *extreme_float(items, is_max);
  std::array<double, kLanes> extreme;
  std::array<std::size_t, kLanes> best;
  for (std::size_t k = 0; k < kLanes; ++k) {
    extreme[k] = items[k].as_float();
    best[k] = k;
  }
  std::size_t c = kLanes;
  for (; c + kLanes <= items.size(); c += kLanes) {
    for (std::size_t k = 0; k < kLanes; ++k) {
      const double x = items[c + k].as_float();
      const bool better = is_max ? extreme[k] < x : x < extreme[k];
      best[k] = better ? c + k : best[k];
      extreme[k] = better ? x : extreme[k];
    }
  }
  for (; c < items.size(); ++c) {
    const double x = items[c].as_float();
    const bool better = is_max ? extreme[0] < x : x < extreme[0];
    best[0] = better ? c : best[0];
    extreme[0] = better ? x : extreme[0];
  }
  std::size_t out = best[0];
  double value = extreme[0];
  for (std::size_t k = 1; k < kLanes; ++k) {
    const bool better = is_max ? value < extreme[k] : extreme[k] < value;
    if (better || (extreme[k] == value && best[k] < out)) {
      out = best[k];
      value = extreme[k];
    }
  }
  return out;
}

}  // namespace

PyResult builtin_min_max(std::span<const PyValue> arguments, bool is_max) {
  if (arguments.empty())
    return type_error(std::string(is_max ? "max" : "min") + " expected at least 1 argument, got 0");
  // One list, read in place.
  if (arguments.size() == 1 && arguments[0].is_list()) {
    const ReadBorrow<ListObject> items(list_object(arguments[0]));
    if (items.size() != 0 && list_object(arguments[0]).holds_finite_floats()) {
      TN_CHECK(work_ticks(items.size() - 1));
      return items[extreme_of_finite_floats(items.items(), is_max)];
    }
    if (items.size() != 0) {
      if (const std::optional<std::size_t> best = extreme_float(items.items(), is_max)) {
        TN_CHECK(work_ticks(items.size() - 1));
        return items[*best];
      }
    }
  }
  std::vector<PyValue> items;
  if (arguments.size() == 1) {
    TN_TRY(items, value_to_vec(arguments[0]));
  } else {
    items.assign(arguments.begin(), arguments.end());
  }
  if (items.empty()) return value_error("min() arg is an empty sequence");
  if (const std::optional<std::size_t> best = extreme_float(items, is_max)) {
    TN_CHECK(work_ticks(items.size() - 1));
    return std::move(items[*best]);
  }
  std::size_t best = 0;
  for (std::size_t c = 1; c < items.size(); ++c) {
    TN_TRY(const bool better,
           is_max ? value_lt(items[best], items[c]) : value_lt(items[c], items[best]));
    if (better) best = c;
  }
  return std::move(items[best]);
}

PyResult builtin_max_key(const PyValue& iterable, const PyValue& key) {
  TN_TRY(std::vector<PyValue> items, value_to_vec(iterable));
  if (items.empty()) return value_error("min() arg is an empty sequence");
  if (!key.is_function()) return type_error("object is not callable");
  std::size_t best = 0;
  TN_TRY(PyValue best_key, call_key(key, items[0]));
  for (std::size_t c = 1; c < items.size(); ++c) {
    TN_TRY(PyValue k, call_key(key, items[c]));
    TN_TRY(const bool better, value_lt(best_key, k));
    if (better) {
      best = c;
      best_key = std::move(k);
    }
  }
  return std::move(items[best]);
}

}  // namespace tn
