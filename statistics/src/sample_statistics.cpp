#include "sample_statistics.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "callables.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"

namespace tn::stats {

PyResult mean_of(const PyValue& xs) {
  TN_TRY(const PyValue total, math_fsum(xs));
  TN_TRY(const PyValue n, builtin_len(xs));
  return value_truediv(total, n);
}

namespace {

// The squares (x - m) ** 2 of a list of floats, with the steps their subtractions charge, as
// plain floats: the same floats and errors as the runtime's operators give, without a list of
// values to make and read again. Nothing when xs is not a list of floats only.
std::optional<Result<std::vector<double>>> float_squared_deviations(const PyValue& xs, double m) {
  if (!xs.is_list()) return std::nullopt;
  const ReadBorrow<ListObject> items(list_object(xs));
  if (!std::ranges::all_of(items, [](const PyValue& x) { return x.is_float(); }))
    return std::nullopt;
  std::vector<double> squares;
  squares.reserve(items.size());
  for (const PyValue& x : items) {
    TN_CHECK(work_tick());  // value_sub's step
    TN_TRY(const double square, float_square(x.as_float() - m));
    squares.push_back(square);
  }
  return squares;
}

// fsum of (x - m) ** 2 over the items in order.
PyResult squared_deviations_about(const PyValue& xs, const PyValue& m) {
  if (m.is_float()) {
    if (auto squares = float_squared_deviations(xs, m.as_float())) {
      if (!*squares) return Fail(std::move(*squares).error());
      return fsum_floats(**squares);
    }
  }
  std::vector<PyValue> squares;
  TN_TRY(ValueIter it, value_iter(xs));
  while (std::optional<PyValue> x = value_iter_next(it)) {
    TN_TRY(const PyValue d, value_sub(*x, m));
    TN_TRY(PyValue square, value_pow(d, int_value(2)));
    squares.push_back(std::move(square));
  }
  return math_fsum(list_from_vec(std::move(squares)));
}

}  // namespace

PyResult sum_squared_deviations(const PyValue& xs) {
  TN_TRY(const PyValue m, mean_of(xs));
  return squared_deviations_about(xs, m);
}

Result<std::pair<PyValue, PyValue>> variance_and_mean_of(const PyValue& xs, std::int64_t ddof) {
  TN_TRY(PyValue m, mean_of(xs));
  TN_TRY(const PyValue ss, squared_deviations_about(xs, m));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const PyValue divisor, value_sub(n, int_value(ddof)));
  TN_TRY(PyValue v, value_truediv(ss, divisor));
  return std::pair{std::move(v), std::move(m)};
}

PyResult variance_of(const PyValue& xs, std::int64_t ddof) {
  TN_TRY(auto variance_and_mean, variance_and_mean_of(xs, ddof));
  return std::move(variance_and_mean.first);
}

PyResult stdev_of(const PyValue& xs, std::int64_t ddof) {
  TN_TRY(const PyValue variance, variance_of(xs, ddof));
  return math_call("sqrt", variance);
}

PyResult median_of(const PyValue& xs) {
  // sorted() is stable, so equal items (0.0 and -0.0) keep their input order.
  TN_TRY(const PyValue s, builtin_sorted(xs, false));
  TN_TRY(const PyValue n, builtin_len(s));
  TN_TRY(const PyValue half, value_floordiv(n, int_value(2)));
  TN_TRY(const PyValue odd, value_mod(n, int_value(2)));
  if (value_truthy(odd)) return value_getitem(s, half);
  TN_TRY(const PyValue below, value_sub(half, int_value(1)));
  TN_TRY(const PyValue lower, value_getitem(s, below));
  TN_TRY(const PyValue upper, value_getitem(s, half));
  TN_TRY(const PyValue sum, value_add(lower, upper));
  return value_truediv(sum, float_value(2.0));
}

PyResult percentile_of(const PyValue& xs, const PyValue& q, const PyValue& method) {
  TN_TRY(const PyValue s, builtin_sorted(xs, false));
  TN_TRY(const PyValue n, builtin_len(s));
  PyValue pos;
  if (values_equal(method, str_value("linear"))) {
    TN_TRY(const PyValue span, value_sub(n, int_value(1)));
    TN_TRY(pos, value_mul(span, q));
  } else {
    TN_TRY(const PyValue span, value_add(n, int_value(1)));
    TN_TRY(const PyValue scaled, value_mul(span, q));
    TN_TRY(pos, value_sub(scaled, float_value(1.0)));
  }
  TN_TRY(const bool before_first, value_le(pos, int_value(0)));
  if (before_first) return value_getitem(s, int_value(0));
  TN_TRY(const PyValue last, value_sub(n, int_value(1)));
  TN_TRY(const bool after_last, value_le(last, pos));
  if (after_last) return value_getitem(s, last);
  TN_TRY(const PyValue floor, math_call("floor", pos));
  TN_TRY(const PyValue lo, builtin_int(floor));
  TN_TRY(const PyValue f, value_sub(pos, lo));
  TN_TRY(const PyValue next, value_add(lo, int_value(1)));
  TN_TRY(const PyValue below, value_getitem(s, lo));
  TN_TRY(const PyValue above, value_getitem(s, next));
  TN_TRY(const PyValue gap, value_sub(above, below));
  TN_TRY(const PyValue step, value_mul(f, gap));
  return value_add(below, step);
}

IntRange::IntRange(std::int64_t start, std::int64_t stop, std::int64_t step)
    : start_(start), step_(step), count_(0) {
  // The distance in unsigned arithmetic cannot overflow, whatever the ends.
  if (step > 0 && start < stop) {
    const std::uint64_t distance =
        static_cast<std::uint64_t>(stop) - static_cast<std::uint64_t>(start);
    const std::uint64_t stride = static_cast<std::uint64_t>(step);
    count_ = distance / stride + (distance % stride != 0 ? 1 : 0);
  } else if (step < 0 && start > stop) {
    const std::uint64_t distance =
        static_cast<std::uint64_t>(start) - static_cast<std::uint64_t>(stop);
    const std::uint64_t stride = 0 - static_cast<std::uint64_t>(step);
    count_ = distance / stride + (distance % stride != 0 ? 1 : 0);
  }
}

PyValue levene_mean_center() {
  return make_callable([](const PyValue& group) { return mean_of(group); });
}

PyValue levene_median_center() {
  return make_callable([](const PyValue& group) { return median_of(group); });
}

}  // namespace tn::stats
