#include "sample_statistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "callables.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"
#include "validators.h"

namespace tn::stats {

Result<std::optional<PyValue>> common_value(const PyValue& xs) {
  // A list of floats, the usual data, is compared as plain doubles: == of two floats is the
  // runtime's. The first difference ends the search, so data that vary cost a step or two.
  if (xs.is_list()) {
    const ReadBorrow<ListObject> items(list_object(xs));
    if (items.size() == 0) return std::nullopt;
    if (items[0].is_float()) {
      const double first = items[0].as_float();
      std::size_t k = 1;
      for (; k < items.size() && items[k].is_float(); ++k)
        if (!(items[k].as_float() == first)) return std::nullopt;
      if (k == items.size()) return std::optional<PyValue>(items[0]);
    }
  }
  TN_TRY(ValueIter it, value_iter(xs));
  std::optional<PyValue> first = value_iter_next(it);
  if (!first) return std::nullopt;
  while (std::optional<PyValue> item = value_iter_next(it))
    if (!values_equal(*item, *first)) return std::nullopt;
  return first;
}

Result<bool> all_values_equal(const PyValue& xs) {
  TN_TRY(const std::optional<PyValue> shared, common_value(xs));
  if (shared) return true;
  TN_TRY(const PyValue n, builtin_len(xs));
  return values_equal(n, int_value(0));
}

bool all_values_equal(std::span<const double> xs) {
  return xs.empty() || std::all_of(xs.begin() + 1, xs.end(), [&](double x) { return x == xs[0]; });
}

PyResult items_of_nonzero_weight(const PyValue& xs, const PyValue& ws) {
  std::vector<PyValue> weighted;
  TN_TRY(ValueIter x_it, value_iter(xs));
  TN_TRY(ValueIter w_it, value_iter(ws));
  for (;;) {
    std::optional<PyValue> x = value_iter_next(x_it);
    std::optional<PyValue> w = value_iter_next(w_it);
    if (!x || !w) break;
    if (!values_equal(*w, int_value(0))) weighted.push_back(std::move(*x));
  }
  return list_from_vec(std::move(weighted));
}

Result<std::optional<PyValue>> mean_of_equal_values(const PyValue& xs) {
  TN_TRY(std::optional<PyValue> shared, common_value(xs));
  if (!shared || !shared->is_float() || shared->as_float() == 0.0) return std::nullopt;
  // The step of the division that the value stands for.
  TN_CHECK(work_tick());
  return shared;
}

PyResult mean_of(const PyValue& xs) {
  TN_TRY(const PyValue total, math_fsum(xs));
  return mean_from_sum(xs, total);
}

PyResult mean_of_floats(std::span<const double> xs) {
  TN_TRY(const PyValue total, fsum_floats(xs));
  const std::span<const double> parts[] = {xs};
  return mean_of_float_parts(parts, total.as_float());
}

PyResult mean_of_float_parts(std::span<const std::span<const double>> parts, double total) {
  // mean_of_equal_values' shared non-zero float, or the sum over the count: a step either way.
  std::optional<double> first;
  bool equal = true;
  std::size_t count = 0;
  for (const std::span<const double> part : parts) {
    count += part.size();
    if (!first && !part.empty()) first = part.front();
    if (first)
      equal = equal && std::ranges::all_of(part, [&](double x) { return x == *first; });
  }
  TN_CHECK(work_tick());
  if (first && equal && *first != 0.0) return float_value(*first);
  if (count == 0) return zero_division_error();
  return float_value(total / static_cast<double>(count));
}

PyResult mean_from_sum(const PyValue& xs, const PyValue& total) {
  TN_TRY(std::optional<PyValue> shared, mean_of_equal_values(xs));
  if (shared) return std::move(*shared);
  TN_TRY(const PyValue n, builtin_len(xs));
  return value_truediv(total, n);
}

namespace {

// Whether pow gives the product d * d as the square of d, from the product's exact error, without
// a branch: the runtime's test (square_error_is_small), and a closer one for squares within 2^-64
// to 2^64. pow's error is within 0.509 of a last place from its exponential, plus 1.3 * 2^-15 of a
// last place for each unit of |2 log d| from its logarithm (the bound its authors give, 0.54 over
// the whole range): below 0.511 of a last place for those squares. A square there within 15/32 of
// a last place of the product cannot come nearer to another float, and pow gives the product.
[[gnu::always_inline]] inline bool square_is_close(double product, double error) {
  return square_error_within(product, error, 0.4375, 0.46875);
}

// The squares of a block's floats d: `values` holds the d and gets their products, `ds` a copy of
// the d, and needs_pow[k] is 1 where the product is not the square that pow gives, 0 elsewhere.
// `Fused` finds each product's exact error with a fused multiply-add, on processors that have one,
// and leaves fewer squares to pow; the squares are the same.
template <bool Fused>
[[gnu::always_inline]] inline void quick_squares(double* __restrict values, double* __restrict ds,
                                                 std::uint8_t* __restrict needs_pow,
                                                 std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const double d = values[k];
    const double product = d * d;
    ds[k] = d;
    values[k] = product;
    bool quick = false;
    if constexpr (Fused)
      quick = square_is_close(product, std::fma(d, d, -product));
    else
      quick = square_is_product(d, product);
    needs_pow[k] = quick ? 0 : 1;
  }
}

[[gnu::target("fma,avx2"), gnu::optimize("tree-vectorize")]] void quick_squares_fused(
    double* values, double* ds, std::uint8_t* needs_pow, std::size_t count) {
  quick_squares<true>(values, ds, needs_pow, count);
}

void quick_squares_plain(double* values, double* ds, std::uint8_t* needs_pow, std::size_t count) {
  quick_squares<false>(values, ds, needs_pow, count);
}

}  // namespace

FloatSquares::FloatSquares(std::size_t count, std::uint64_t steps)
    : squares_(std::make_unique_for_overwrite<double[]>(count)), count_(count), steps_(steps) {}

std::span<double> FloatSquares::next_block() {
  block_ = std::min(kBlock, count_ - taken_);
  return {squares_.get() + taken_, block_};
}

Result<void> FloatSquares::square_block() {
  static_assert(kBlock % 8 == 0 && std::endian::native == std::endian::little);
  static const bool fused = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2");
  std::array<double, kBlock> ds;
  alignas(8) std::array<std::uint8_t, kBlock> needs_pow{};
  double* const values = squares_.get() + taken_;
  if (fused)
    quick_squares_fused(values, ds.data(), needs_pow.data(), block_);
  else
    quick_squares_plain(values, ds.data(), needs_pow.data(), block_);
  // The few squares that need pow, found eight flags at a time.
  for (std::size_t word = 0; word < block_; word += 8) {
    std::uint64_t flags = 0;
    std::memcpy(&flags, needs_pow.data() + word, 8);
    for (; flags != 0; flags &= flags - 1) {
      const std::size_t k = word + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
      const Result<double> square = square_by_pow(ds[k]);
      if (!square) {
        // The steps of the floats up to the one whose square failed.
        TN_CHECK(work_ticks(steps_ * (k + 1)));
        return Fail(square.error());
      }
      values[k] = *square;
    }
  }
  TN_CHECK(work_ticks(steps_ * block_));
  taken_ += block_;
  block_ = 0;
  return {};
}

Result<double> FloatSquares::square_by_pow(double d) {
  if (!pow_squares_) pow_squares_ = std::make_unique<PowSquares>();
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  const std::size_t slot = (bits * 0x9e3779b97f4a7c15) >> (64 - PowSquares::kSlotBits);
  if (pow_squares_->d_bits[slot] == bits) return pow_squares_->squares[slot];
  TN_TRY(const double square, float_square_by_pow(d));
  pow_squares_->d_bits[slot] = bits;
  pow_squares_->squares[slot] = square;
  return square;
}

PyResult FloatSquares::sum() const { return fsum_floats({squares_.get(), taken_}); }

PyResult sum_squared_deviations_of_floats(std::span<const double> xs, double m) {
  // Each d is value_sub's float, one step.
  return fsum_of_squares(xs.size(), 1, [xs, m](std::size_t k) { return xs[k] - m; });
}

namespace {

// Whether xs is a list whose items are all floats (NaN and infinities too): the data that native
// paths read in place.
bool is_float_list(const PyValue& xs) {
  if (!xs.is_list()) return false;
  if (list_object(xs).holds_finite_floats()) return true;
  const ReadBorrow<ListObject> items(list_object(xs));
  return std::ranges::all_of(items, [](const PyValue& x) { return x.is_float(); });
}

// fsum of (x - m) ** 2 over the items in order.
PyResult squared_deviations_about(const PyValue& xs, const PyValue& m) {
  // A list of floats about a float mean, the usual data: on doubles, with the same subtraction
  // (one step) and square of each item.
  if (m.is_float() && is_float_list(xs)) {
    const ReadBorrow<ListObject> items(list_object(xs));
    const double mean = m.as_float();
    return fsum_of_squares(items.size(), 1,
                           [&items, mean](std::size_t k) { return items[k].as_float() - mean; });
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

// ss / (n - ddof) for the sum of squared deviations of n items.
PyResult variance_from(const PyValue& ss, std::size_t n, std::int64_t ddof) {
  TN_TRY(const PyValue divisor, value_sub(int_value(static_cast<std::int64_t>(n)), int_value(ddof)));
  return value_truediv(ss, divisor);
}

// fsum(d(k) ** Power for k in range(count)) for the power 3 or 4 and a callable d(k) giving
// floats, one step charged for each d (the subtraction that formed it) up to the first power that
// fails. The powers are those of float_cube and float_fourth_power, most of them found inline.
template <int Power, class Deviation>
PyResult fsum_of_higher_powers(std::size_t count, Deviation d) {
  static_assert(Power == 3 || Power == 4);
  std::vector<double> powers(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double v = d(k);
    const std::optional<double> quick =
        Power == 3 ? cube_by_products(v) : fourth_power_by_products(v);
    if (quick) {
      powers[k] = *quick;
      continue;
    }
    const Result<double> p = Power == 3 ? float_cube(v) : float_fourth_power(v);
    if (!p) {
      TN_CHECK(work_ticks(k + 1));
      return Fail(p.error());
    }
    powers[k] = *p;
  }
  TN_CHECK(work_ticks(count));
  return fsum_floats(powers);
}

}  // namespace

PyResult central_moment(const PyValue& xs, const PyValue& m, std::int64_t power) {
  // A list of floats about a float mean: on doubles, each deviation one subtraction (a step)
  // and its power the float that ** gives.
  if (m.is_float() && power >= 2 && power <= 4 && is_float_list(xs)) {
    const ReadBorrow<ListObject> items(list_object(xs));
    const double mean = m.as_float();
    const auto d = [&items, mean](std::size_t k) { return items[k].as_float() - mean; };
    TN_TRY(const PyValue total, power == 2   ? fsum_of_squares(items.size(), 1, d)
                                : power == 3 ? fsum_of_higher_powers<3>(items.size(), d)
                                             : fsum_of_higher_powers<4>(items.size(), d));
    return value_truediv(total, int_value(static_cast<std::int64_t>(items.size())));
  }
  std::vector<PyValue> terms;
  TN_TRY(ValueIter it, value_iter(xs));
  while (std::optional<PyValue> x = value_iter_next(it)) {
    TN_TRY(const PyValue d, value_sub(*x, m));
    TN_TRY(PyValue term, value_pow(d, int_value(power)));
    terms.push_back(std::move(term));
  }
  TN_TRY(const PyValue total, math_fsum(list_from_vec(std::move(terms))));
  TN_TRY(const PyValue n, builtin_len(xs));
  return value_truediv(total, n);
}

namespace {

// The distances of floats from a float centre, read in place: one step for each subtraction.
Result<std::vector<double>> distances_from(const PyValue& float_list, double centre) {
  const ReadBorrow<ListObject> items(list_object(float_list));
  std::vector<double> distances(items.size());
  for (std::size_t k = 0; k < distances.size(); ++k)
    distances[k] = std::fabs(items[k].as_float() - centre);
  TN_CHECK(work_ticks(distances.size()));
  return distances;
}

}  // namespace

Result<std::vector<double>> float_absolute_deviations(const PyValue& xs, const PyValue& centre) {
  if (centre.is_float() && is_float_list(xs)) return distances_from(xs, centre.as_float());
  // Another centre: the runtime's distances, floats as the differences of floats are.
  TN_TRY(const PyValue distances, absolute_deviations(xs, centre));
  TN_TRY(const std::vector<PyValue> items, value_to_vec(distances));
  std::vector<double> out;
  out.reserve(items.size());
  for (const PyValue& distance : items) {
    TN_TRY(const double d, value_to_float(distance));
    out.push_back(d);
  }
  return out;
}

PyResult absolute_deviations(const PyValue& xs, const PyValue& centre) {
  if (centre.is_float() && is_float_list(xs)) {
    TN_TRY(const std::vector<double> distances, distances_from(xs, centre.as_float()));
    return list_of_floats(distances);
  }
  std::vector<PyValue> distances;
  TN_TRY(ValueIter it, value_iter(xs));
  while (std::optional<PyValue> x = value_iter_next(it)) {
    TN_TRY(const PyValue d, value_sub(*x, centre));
    TN_TRY(PyValue distance, builtin_abs(d));
    distances.push_back(std::move(distance));
  }
  return list_from_vec(std::move(distances));
}

PyResult moving_ranges(const PyValue& xs) {
  // Floats: two steps for each range, the index's subtraction and the values'.
  if (std::optional<std::vector<double>> floats = floats_if_float_list(xs)) {
    if (floats->empty()) return list_from_vec({});
    std::vector<double> ranges(floats->size() - 1);
    for (std::size_t i = 1; i < floats->size(); ++i)
      ranges[i - 1] = std::fabs((*floats)[i] - (*floats)[i - 1]);
    TN_CHECK(work_ticks(2 * ranges.size()));
    return list_of_floats(ranges);
  }
  TN_TRY(const PyValue count, builtin_len(xs));
  TN_TRY(const std::int64_t n, value_to_i64(count));
  std::vector<PyValue> ranges;
  for (std::int64_t i = 1; i < n; ++i) {
    const PyValue index = int_value(i);
    TN_TRY(const PyValue current, value_getitem(xs, index));
    TN_TRY(const PyValue previous_index, value_sub(index, int_value(1)));
    TN_TRY(const PyValue previous, value_getitem(xs, previous_index));
    TN_TRY(const PyValue step, value_sub(current, previous));
    TN_TRY(PyValue range, builtin_abs(step));
    ranges.push_back(std::move(range));
  }
  return list_from_vec(std::move(ranges));
}

PyResult sum_squared_deviations(const PyValue& xs) {
  TN_TRY(const PyValue m, mean_of(xs));
  return squared_deviations_about(xs, m);
}

PyResult sum_squared_deviations_from_mean(const PyValue& xs, const PyValue& m) {
  TN_CHECK(work_tick());
  return squared_deviations_about(xs, m);
}

PyResult sum_squared_deviations_from_mean(std::span<const double> xs, const PyValue& m) {
  TN_CHECK(work_tick());
  return sum_squared_deviations_of_floats(xs, m.as_float());
}

Result<std::pair<PyValue, PyValue>> variance_and_mean_of(const PyValue& xs, std::int64_t ddof) {
  // A list of floats is read once, for its sum and its squares.
  if (const std::optional<std::vector<double>> floats = floats_if_float_list(xs))
    return variance_and_mean_of_floats(*floats, ddof);
  TN_TRY(PyValue m, mean_of(xs));
  TN_TRY(const PyValue ss, squared_deviations_about(xs, m));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const PyValue divisor, value_sub(n, int_value(ddof)));
  TN_TRY(PyValue v, value_truediv(ss, divisor));
  return std::pair{std::move(v), std::move(m)};
}

Result<std::pair<PyValue, PyValue>> variance_and_mean_of_floats(std::span<const double> xs,
                                                                std::int64_t ddof) {
  TN_TRY(PyValue m, mean_of_floats(xs));
  TN_TRY(const PyValue ss, sum_squared_deviations_of_floats(xs, m.as_float()));
  TN_TRY(PyValue v, variance_from(ss, xs.size(), ddof));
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

namespace {

// Moves the floats for which `left` holds before the others (in no particular order) and gives
// the first of the others. No branch depends on a float: which side a float of unsorted data goes
// to is as good as random.
template <class Left>
std::vector<double>::iterator partition_floats(std::vector<double>::iterator first,
                                               std::vector<double>::iterator last, Left left) {
  // [first, boundary) holds floats that go left, [boundary, i) the others.
  auto boundary = first;
  for (auto i = first; i != last; ++i) {
    const double x = *i;
    *i = *boundary;
    *boundary = x;
    boundary += left(x) ? 1 : 0;
  }
  return boundary;
}

// Puts the float that sorting would put at nth there, with no larger float before it and no
// smaller one after it, as std::nth_element does. In a long range the order of a sample gives
// two bounds that the float at nth most likely lies between; two passes move the floats below,
// between and above them apart, and only the part that holds nth is left to nth_element. Gives
// the end of that part: every float from it on is larger than every float before it.
std::vector<double>::iterator select_float(std::vector<double>::iterator first,
                                           std::vector<double>::iterator nth,
                                           std::vector<double>::iterator last) {
  constexpr std::ptrdiff_t kSampled = 4096;  // the shortest range worth a sample
  constexpr std::ptrdiff_t kSample = 512;
  constexpr std::ptrdiff_t kSpread = 24;  // sample places on each side of nth's own
  const std::ptrdiff_t n = last - first;
  if (n < kSampled) {
    std::nth_element(first, nth, last);
    return last;
  }
  std::array<double, kSample> sample;
  for (std::ptrdiff_t i = 0; i < kSample; ++i) sample[i] = first[i * (n / kSample)];
  std::sort(sample.begin(), sample.end());
  const std::ptrdiff_t place = (nth - first) * kSample / n;
  const double low = sample[std::max<std::ptrdiff_t>(place - kSpread, 0)];
  const double high = sample[std::min(place + kSpread, kSample - 1)];
  const auto between = partition_floats(first, last, [low](double x) { return x < low; });
  const auto above = partition_floats(between, last, [high](double x) { return x <= high; });
  // Every float before `between` is below every float from it on, and so for `above`.
  if (nth < between) {
    std::nth_element(first, nth, between);
    return between;
  }
  if (nth < above) {
    std::nth_element(between, nth, above);
    return above;
  }
  std::nth_element(above, nth, last);
  return last;
}

// Whether xs is a list of floats none of which is a NaN.
bool holds_ordered_floats(const PyValue& xs) {
  if (!xs.is_list()) return false;
  if (list_object(xs).holds_finite_floats()) return true;
  const ReadBorrow<ListObject> items(list_object(xs));
  return std::ranges::all_of(
      items, [](const PyValue& x) { return x.is_float() && !std::isnan(x.as_float()); });
}

// s = sorted(xs), read by position. A list of floats without a NaN is not sorted at all: the item
// at a position is found by selection, and it is the float sorted() puts there, since equal
// floats are one float except 0.0 and -0.0, which sorted() (being stable) keeps in input order.
class SortedSample {
 public:
  static Result<SortedSample> of(const PyValue& xs) {
    SortedSample s;
    if (holds_ordered_floats(xs)) {
      s.floats_ = floats_of(xs);
      s.input_ = xs;
      return s;
    }
    TN_TRY(s.sorted_, builtin_sorted(xs, false));
    return s;
  }

  // len(s)
  PyResult len() const {
    if (input_.is_none()) return builtin_len(sorted_);
    return int_value(static_cast<std::int64_t>(floats_.size()));
  }

  // s[key], with Python's indexing: a negative key counts from the end, out of range is an
  // Index error.
  PyResult at(const PyValue& key) {
    if (input_.is_none()) return value_getitem(sorted_, key);
    TN_TRY(std::int64_t i, value_to_i64(key));
    const auto n = static_cast<std::int64_t>(floats_.size());
    if (i < 0) i += n;
    if (i < 0 || i >= n) return index_error();
    const double x = select(static_cast<std::size_t>(i));
    return float_value(x == 0.0 ? zero_at(static_cast<std::size_t>(i)) : x);
  }

  // mean_of(s[start:stop]) for 0 <= start < stop <= len(s). The two selections leave the floats
  // of the slice between them, in some order; an exact sum does not depend on it.
  PyResult mean_of_slice(std::size_t start, std::size_t stop) {
    if (input_.is_none()) {
      TN_TRY(const PyValue kept, value_slice(sorted_, static_cast<std::int64_t>(start),
                                             static_cast<std::int64_t>(stop)));
      return mean_of(kept);
    }
    select(start);
    if (stop - 1 != start) select(stop - 1);
    const std::span<const double> kept(floats_.data() + start, stop - start);
    // Zeros only: their sum is -0.0 when every one of them is -0.0, as the mean is.
    if (kept.front() == 0.0 && kept.back() == 0.0) {
      TN_CHECK(work_tick());
      return float_value(zeros_all_negative(start, stop) ? -0.0 : 0.0);
    }
    return mean_of_floats(kept);
  }

 private:
  // Whether the zeros at positions start .. stop - 1 of the sorted sample are all -0.0.
  bool zeros_all_negative(std::size_t start, std::size_t stop) const {
    const ReadBorrow<ListObject> items(list_object(input_));
    const auto below = static_cast<std::size_t>(
        std::ranges::count_if(items, [](const PyValue& x) { return x.as_float() < 0.0; }));
    std::size_t zero = 0;  // the zeros seen so far, in input order
    for (const PyValue& x : items) {
      if (x.as_float() != 0.0) continue;
      const std::size_t at = below + zero++;
      if (at >= start && at < stop && !std::signbit(x.as_float())) return false;
    }
    return true;
  }

  // The float at position k of the sorted sample, up to the sign of a zero. Each selection keeps
  // the smaller floats before its position and the larger after, so the next one searches only
  // the side its position lies on.
  double select(std::size_t k) {
    auto first = floats_.begin();
    auto last = floats_.end();
    if (selected_) {
      if (k == *selected_) return floats_[k];
      if (k > *selected_)
        first += static_cast<std::ptrdiff_t>(*selected_ + 1);
      else
        last = floats_.begin() + static_cast<std::ptrdiff_t>(*selected_);
      // The float just after the one selected is the least of those after it, which lies
      // before the end of the part its selection ordered when that part goes on past it.
      if (k == *selected_ + 1) {
        const auto part_end = floats_.begin() + static_cast<std::ptrdiff_t>(part_end_);
        if (first < part_end) last = part_end;
        std::iter_swap(first, std::min_element(first, last));
        selected_ = k;
        part_end_ = static_cast<std::size_t>(last - floats_.begin());
        return floats_[k];
      }
    }
    const auto part_end = select_float(first, floats_.begin() + static_cast<std::ptrdiff_t>(k), last);
    part_end_ = static_cast<std::size_t>(part_end - floats_.begin());
    selected_ = k;
    return floats_[k];
  }

  // The zero at position k of the sorted sample: the zeros follow the negative floats, in their
  // input order.
  double zero_at(std::size_t k) const {
    const ReadBorrow<ListObject> items(list_object(input_));
    const auto below = static_cast<std::size_t>(
        std::ranges::count_if(items, [](const PyValue& x) { return x.as_float() < 0.0; }));
    std::size_t zeros_before = k - below;
    for (const PyValue& x : items) {
      if (x.as_float() != 0.0) continue;
      if (zeros_before == 0) return x.as_float();
      --zeros_before;
    }
    return 0.0;  // not reached: position k holds a zero
  }

  PyValue input_;               // the list of floats, or None when sorted_ holds sorted(xs)
  std::vector<double> floats_;  // its floats, partly ordered by the selections so far
  std::optional<std::size_t> selected_;
  // The end of the part the last selection ordered: the floats from it on are larger than those
  // before it.
  std::size_t part_end_ = 0;
  PyValue sorted_;
};

}  // namespace

PyResult median_of(const PyValue& xs) {
  // sorted() is stable, so equal items (0.0 and -0.0) keep their input order.
  TN_TRY(SortedSample s, SortedSample::of(xs));
  TN_TRY(const PyValue n, s.len());
  TN_TRY(const PyValue half, value_floordiv(n, int_value(2)));
  TN_TRY(const PyValue odd, value_mod(n, int_value(2)));
  if (value_truthy(odd)) return s.at(half);
  TN_TRY(const PyValue below, value_sub(half, int_value(1)));
  TN_TRY(const PyValue lower, s.at(below));
  TN_TRY(const PyValue upper, s.at(half));
  TN_TRY(const PyValue sum, value_add(lower, upper));
  return value_truediv(sum, float_value(2.0));
}

PyResult mean_of_sorted_slice(const PyValue& xs, std::int64_t start, std::int64_t stop) {
  TN_TRY(SortedSample s, SortedSample::of(xs));
  TN_TRY(const PyValue length, s.len());
  if (0 <= start && start < stop && stop <= length.as_int())
    return s.mean_of_slice(static_cast<std::size_t>(start), static_cast<std::size_t>(stop));
  TN_TRY(const PyValue sorted, builtin_sorted(xs, false));
  TN_TRY(const PyValue kept, value_slice(sorted, start, stop));
  return mean_of(kept);
}

namespace {

PyResult percentile_from(SortedSample& s, const PyValue& q, const PyValue& method) {
  TN_TRY(const PyValue n, s.len());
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
  if (before_first) return s.at(int_value(0));
  TN_TRY(const PyValue last, value_sub(n, int_value(1)));
  TN_TRY(const bool after_last, value_le(last, pos));
  if (after_last) return s.at(last);
  TN_TRY(const PyValue floor, math_call("floor", pos));
  TN_TRY(const PyValue lo, builtin_int(floor));
  TN_TRY(const PyValue f, value_sub(pos, lo));
  TN_TRY(const PyValue next, value_add(lo, int_value(1)));
  TN_TRY(const PyValue below, s.at(lo));
  TN_TRY(const PyValue above, s.at(next));
  TN_TRY(const PyValue gap, value_sub(above, below));
  TN_TRY(const PyValue step, value_mul(f, gap));
  return value_add(below, step);
}

}  // namespace

PyResult percentile_of(const PyValue& xs, const PyValue& q, const PyValue& method) {
  TN_TRY(SortedSample s, SortedSample::of(xs));
  return percentile_from(s, q, method);
}

Result<std::vector<PyValue>> percentiles_of(const PyValue& xs, std::span<const PyValue> qs,
                                            const PyValue& method) {
  // One sorted sample for all: a selection leaves the next ones less to search.
  TN_TRY(SortedSample s, SortedSample::of(xs));
  std::vector<PyValue> out;
  out.reserve(qs.size());
  for (const PyValue& q : qs) {
    TN_TRY(PyValue p, percentile_from(s, q, method));
    out.push_back(std::move(p));
  }
  return out;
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
