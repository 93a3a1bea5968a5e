// The builtins over iterables: sum, zip, set and map.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/numeric_kinds.h"
#include "runtime/sequence_items.h"

namespace tn {

namespace {

// A real number's double (a float read directly, the common case).
Result<double> real_to_float(const PyValue& v) {
  if (v.is_float()) return v.as_float();
  return value_to_float(v);
}

// The float sum of total and items (all of them real), with the running compensation of each
// addition's rounding error (Neumaier's variant of Kahan summation).
PyResult compensated_float_sum(const PyValue& total, std::span<const PyValue> items) {
  TN_TRY(double s, real_to_float(total));
  double c = 0.0;
  for (const PyValue& item : items) {
    TN_TRY(const double x, real_to_float(item));
    const double t = s + x;
    if (std::fabs(s) >= std::fabs(x))
      c += (s - t) + x;
    else
      c += (x - t) + s;
    s = t;
  }
  return float_value(std::isfinite(c) && c != 0.0 ? s + c : s);
}

PyResult sum_items(std::span<const PyValue> items, PyValue total) {
  // Integers are added exactly while they last. (A bool start counts as an int here, so
  // sum([1, 2], True) stays the int 4.)
  std::size_t k = 0;
  if (is_integral(total)) {
    for (; k < items.size() && is_integral(items[k]); ++k) {
      TN_TRY(total, value_add(total, items[k]));
    }
  }
  const std::span<const PyValue> rest = items.subspan(k);
  if (rest.empty()) return total;
  if (is_real(total) && std::all_of(rest.begin(), rest.end(), is_real))
    return compensated_float_sum(total, rest);
  for (const PyValue& item : rest) {
    TN_TRY(total, value_add(total, item));
  }
  return total;
}

}  // namespace

PyResult builtin_sum(const PyValue& iterable) { return builtin_sum(iterable, int_value(0)); }

PyResult builtin_sum(const PyValue& iterable, const PyValue& start) {
  // The additions only read the items, so a list is summed in place under its borrow.
  return with_sequence_items(
      iterable, [&start](std::span<const PyValue> items) { return sum_items(items, start); });
}

PyResult builtin_zip(std::span<const PyValue> iterables) {
  std::vector<std::vector<PyValue>> columns;
  columns.reserve(iterables.size());
  std::size_t rows = iterables.empty() ? 0 : SIZE_MAX;
  for (const PyValue& it : iterables) {
    TN_TRY(std::vector<PyValue> items, value_to_vec(it));
    rows = std::min(rows, items.size());
    columns.push_back(std::move(items));
  }
  std::vector<PyValue> out;
  out.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    std::vector<PyValue> row;
    row.reserve(columns.size());
    for (std::vector<PyValue>& column : columns) row.push_back(std::move(column[r]));
    out.push_back(tuple_from_vec(std::move(row)));
  }
  return list_from_vec(std::move(out));
}

PyResult builtin_set(const PyValue& iterable) {
  TN_TRY(std::vector<PyValue> items, value_to_vec(iterable));
  return set_from_vec(dedupe_values(std::move(items)));
}

Result<MapIter> MapIter::over(PyValue f, const PyValue& iterable) {
  // A snapshot of the items: the function may change the container it maps over.
  TN_TRY(std::vector<PyValue> items, value_to_vec(iterable));
  MapIter it;
  it.f_ = std::move(f);
  it.items_ = std::move(items);
  return it;
}

std::optional<PyResult> map_call_next(MapIter& it) {
  if (it.pos_ >= it.items_.size()) return std::nullopt;
  const PyValue item = std::move(it.items_[it.pos_++]);
  return call_value(it.f_, item);
}

PyResult builtin_map(const PyValue& f, const PyValue& iterable) {
  TN_TRY(MapIter it, MapIter::over(f, iterable));
  std::vector<PyValue> out;
  while (std::optional<PyResult> r = map_call_next(it)) {
    if (!*r) return Fail(std::move(*r).error());
    out.push_back(std::move(**r));
  }
  return list_from_vec(std::move(out));
}

}  // namespace tn
