// Sample statistics the procedures share: mean, sum of squared deviations, variance and standard
// deviation with a divisor offset, median and percentiles; the integer range of counted loops;
// and the two centres of Levene's test as callables.
//
// None of these validates its input: callers pass samples that to_float_list has made into
// lists of finite floats and that they have checked against a minimum count. Sums are correctly
// rounded (math.fsum), never running sums; variances take two passes, the mean first. Every
// error of a runtime operation passes up unchanged: an empty sample is the ZeroDivision error of
// the mean's division (the Index error of reading s[-1] or s[0] for the median and percentiles).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "runtime/value.h"

namespace tn::stats {

// Constant data. Values that are all equal have that value as their mean and a spread of exactly
// zero. fsum(xs) / len(xs) can round off the value (three times 0.1 sum to 0.30000000000000004,
// a third of which is 0.10000000000000002), and the deviations from such a mean would leave a
// spread of a rounding residue (a standard deviation of 1.7e-17) that a test would divide by.
// The means here take the shared value itself, so every deviation, sum of squares, cross product
// and residual formed about them is exactly zero; procedures that judge constant data without a
// mean use common_value directly.

// The value that every item of xs shares, compared as values (Python ==, so 0.0 and -0.0 are one
// value): the first item when no two items differ, nothing when two do or xs is empty.
Result<std::optional<PyValue>> common_value(const PyValue& xs);

// Whether no two items of xs differ, compared as common_value compares them (true for fewer than
// two items).
Result<bool> all_values_equal(const PyValue& xs);
// The same for the list of these floats.
bool all_values_equal(std::span<const double> xs);

// [x for x, w in zip(xs, ws) if w != 0]: the values that a list of weights beside them
// (frequencies, probabilities) lets count.
PyResult items_of_nonzero_weight(const PyValue& xs, const PyValue& ws);

// The mean of floats that share one value other than zero: that float. Nothing for other items,
// whose mean the sum gives (zeros keep the 0.0 of their sum).
Result<std::optional<PyValue>> mean_of_equal_values(const PyValue& xs);

// fsum(xs) / len(xs): the arithmetic mean, independent of the items' order; the shared value of
// equal floats. The sum is made first, so that values too large to add up are its Overflow error
// whether or not they are equal.
PyResult mean_of(const PyValue& xs);

// mean_of of the list of these floats, without the list: the same float, step and errors.
PyResult mean_of_floats(std::span<const double> xs);
// The same for the list of all these parts' floats, one part after the other, whose fsum (made
// already) is `total`.
PyResult mean_of_float_parts(std::span<const std::span<const double>> parts, double total);

// mean_of(xs) for a caller that has made total = fsum(xs) already (to show the sum as well).
PyResult mean_from_sum(const PyValue& xs, const PyValue& total);

// fsum of (x - mean) ** 2 over the items in order.
PyResult sum_squared_deviations(const PyValue& xs);
// fsum of (x - m) ** 2 over these floats in order, for a float mean m made already.
PyResult sum_squared_deviations_of_floats(std::span<const double> xs, double m);
// sum_squared_deviations(xs) for a caller that has made m = mean_of(xs) already: the same sum, and
// the step of the mean that it makes again.
PyResult sum_squared_deviations_from_mean(const PyValue& xs, const PyValue& m);
// The same for the list of these floats, whose mean_of_floats is m.
PyResult sum_squared_deviations_from_mean(std::span<const double> xs, const PyValue& m);

// The squares d ** 2 of floats d, taken a block at a time, and their fsum. Each square is the
// float that ** gives, mostly without calling pow; a square beyond the float range is the Overflow
// error of **. `steps` steps are charged for every d taken, the operations that formed it, up to
// the first square that fails.
class FloatSquares {
 public:
  static constexpr std::size_t kBlock = 256;

  FloatSquares(std::size_t count, std::uint64_t steps);

  // Where the next block's floats d go (kBlock of them, fewer at the end; none once all are in);
  // taken() is the index of its first.
  std::span<double> next_block();
  std::size_t taken() const { return taken_; }
  // Squares the floats of the block that next_block gave, in place.
  Result<void> square_block();
  // fsum of the squares.
  PyResult sum() const;

 private:
  // d ** 2 by pow, kept for the d that come again: data with few distinct values (one decimal)
  // have the same deviations many times over.
  Result<double> square_by_pow(double d);

  std::unique_ptr<double[]> squares_;  // count_ of them, made as the blocks come
  std::size_t count_;
  std::size_t taken_ = 0;
  std::size_t block_ = 0;  // floats in the block next_block gave
  std::uint64_t steps_;
  // The squares that pow gave, by the bits of d: a slot holds the last d that fell on it. Made at
  // the first square that needs pow, with every slot holding 0.0, whose square is 0.0.
  struct PowSquares {
    static constexpr int kSlotBits = 9;
    std::array<std::uint64_t, std::size_t{1} << kSlotBits> d_bits;
    std::array<double, std::size_t{1} << kSlotBits> squares;
  };
  std::unique_ptr<PowSquares> pow_squares_;
};

// fsum(d(k) ** 2 for k in range(count)) for a callable d(k) giving floats, `steps` steps charged
// for each d as FloatSquares charges them.
template <class Deviation>
PyResult fsum_of_squares(std::size_t count, std::uint64_t steps, Deviation d) {
  FloatSquares squares(count, steps);
  for (std::span<double> block = squares.next_block(); !block.empty();
       block = squares.next_block()) {
    const std::size_t first = squares.taken();
    for (std::size_t k = 0; k < block.size(); ++k) block[k] = d(first + k);
    TN_CHECK(squares.square_block());
  }
  return squares.sum();
}

// fsum((x - m) ** power for x in xs) / len(xs): the central moment of an int power (2, 3 or 4)
// about a mean m made already.
PyResult central_moment(const PyValue& xs, const PyValue& m, std::int64_t power);

// [abs(x - centre) for x in xs]: the distances of the items from a centre.
PyResult absolute_deviations(const PyValue& xs, const PyValue& centre);
// absolute_deviations of a list of floats from a real centre, as the doubles they are, with the
// same steps.
Result<std::vector<double>> float_absolute_deviations(const PyValue& xs, const PyValue& centre);

// [abs(xs[i] - xs[i - 1]) for i in range(1, len(xs))], each index i - 1 formed by a subtraction
// of its own: the moving ranges of span 2, two steps each.
PyResult moving_ranges(const PyValue& xs);

// sum_squared_deviations(xs) / (len(xs) - ddof): ddof 0 for the population variance, 1 for the
// sample variance.
PyResult variance_of(const PyValue& xs, std::int64_t ddof);

// variance_of(xs, ddof) and the mean it starts from, which is mean_of(xs).
Result<std::pair<PyValue, PyValue>> variance_and_mean_of(const PyValue& xs, std::int64_t ddof);
// The same for the list of these floats, without the list.
Result<std::pair<PyValue, PyValue>> variance_and_mean_of_floats(std::span<const double> xs,
                                                                std::int64_t ddof);

// math.sqrt(variance_of(xs, ddof)); a negative variance (more ddof than items) is the Value
// error "math domain error".
PyResult stdev_of(const PyValue& xs, std::int64_t ddof);

// The middle item of the sorted sample (the item itself for an odd count), or the mean of the
// two middle items, (lower + upper) / 2.0.
PyResult median_of(const PyValue& xs);

// mean_of(sorted(xs)[start:stop]) for 0 <= start < stop <= len(xs): the mean of the items
// between two places of the sorted sample.
PyResult mean_of_sorted_slice(const PyValue& xs, std::int64_t start, std::int64_t stop);

// The percentile at fraction q (0 to 1) of the sorted sample, interpolated between neighbours at
// the 0-based position (n - 1) * q when method is the str "linear" (sample quantile type 7), and
// (n + 1) * q - 1.0 for any other method ("weibull", type 6); positions before the first item give
// the first item, those at or after the last the last item.
PyResult percentile_of(const PyValue& xs, const PyValue& q, const PyValue& method);

// [percentile_of(xs, q, method) for q in qs]: the same values and steps, the sample ordered once.
Result<std::vector<PyValue>> percentiles_of(const PyValue& xs, std::span<const PyValue> qs,
                                            const PyValue& method);

// The integers start, start + step, ... before stop (after stop for a negative step); empty when
// start is not before stop in the step's direction, and for step 0. The values are made as the
// loop reaches them, so the range costs no memory whatever its length.
class IntRange {
 public:
  IntRange(std::int64_t start, std::int64_t stop, std::int64_t step);

  class Iterator {
   public:
    // In unsigned arithmetic, which wraps where a signed product could overflow on the way to a
    // value that lies in the range.
    std::int64_t operator*() const {
      return static_cast<std::int64_t>(static_cast<std::uint64_t>(start_) +
                                       index_ * static_cast<std::uint64_t>(step_));
    }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    friend class IntRange;
    Iterator(std::int64_t start, std::int64_t step, std::uint64_t index)
        : start_(start), step_(step), index_(index) {}
    std::int64_t start_;
    std::int64_t step_;
    std::uint64_t index_;
  };

  Iterator begin() const { return Iterator(start_, step_, 0); }
  Iterator end() const { return Iterator(start_, step_, count_); }
  std::uint64_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  std::int64_t start_;
  std::int64_t step_;
  std::uint64_t count_;
};

inline IntRange int_range(std::int64_t start, std::int64_t stop, std::int64_t step) {
  return IntRange(start, stop, step);
}

// The centres of Levene's test as callables of one group (a float list): its mean, its median.
// levene_test makes the median centre for the centre "median" and the mean centre otherwise.
PyValue levene_mean_center();
PyValue levene_median_center();

}  // namespace tn::stats
