// The exact sum of doubles and its correctly rounded value: the fast path of math.fsum.
//
// Every finite double is a whole multiple of 2^-1074, so a sum of doubles is an integer in that
// unit. It is kept in 32-bit digits, each in a signed 64-bit chunk, so that an addition only adds
// into two chunks and the carries wait for a few hundred additions. The sum is rounded once, to
// nearest with ties to even, when it is read.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tn {

// a + b as the rounded sum and its exact rounding error (Dekker's fast two-sum on the larger
// magnitude first: exact for any finite a and b whose sum does not overflow, up to the top of
// the double range, where the branch-free two-sum can overflow in between).
struct TwoSum {
  double sum;
  double error;
};
inline TwoSum two_sum(double a, double b) {
  const bool a_big = std::fabs(a) >= std::fabs(b);
  const double big = a_big ? a : b;
  const double small = a_big ? b : a;
  const double sum = a + b;
  return {sum, small - (sum - big)};
}

class ExactSum {
 public:
  // Adds the items exactly, in order, up to the first it refuses; gives how many it added
  // (xs.size() when it added all). It refuses an infinity, a NaN and a magnitude of 2^960 or
  // more: sums of those can leave the double range, and the partial-sums algorithm decides what
  // then happens. Below that bound no sum of fewer than 2^63 items comes near the range's end.
  std::size_t add(std::span<const double> xs);

  // Adds the items that `other` has summed: the exact sum of both lists of items.
  void add(const ExactSum& other);

  // The sum rounded to the nearest double, ties to even. An exact zero is -0.0 when every item
  // was -0.0 and 0.0 otherwise (also for no items), as the partial-sums algorithm gives it.
  double rounded() const;

 private:
  // Digits up to bit 2112: the largest accepted item reaches bit 2033, and the sum of up to 2^63
  // of them bit 2096.
  static constexpr std::size_t kChunks = 66;
  // An addition changes a chunk by less than 2^53, so 512 of them keep it within 2^63.
  static constexpr std::size_t kAdditionsBetweenCarries = 512;

  // Adds items up to the first refused one, without carrying; gives how many it added.
  std::size_t add_uncarried(std::span<const double> xs);
  // Moves every chunk's carry into the next one, so that all but the top chunk hold one digit.
  void carry_all();

  std::array<std::int64_t, kChunks> chunks_{};
  std::size_t uncarried_ = 0;  // additions since the carries last moved
  std::uint64_t items_ = 0;
  std::uint64_t negative_zeros_ = 0;
};

// A quicker way to the same rounded sum for most data: each item is added to a float sum whose
// rounding error is kept exactly (two-sum), the errors are summed in floats along with a bound
// on that summation's own error, and the result is the float sum of the two when the bound shows
// that the exact sum lies strictly inside that float's rounding interval. Items are spread over
// independent lanes so that the additions do not wait on each other; the exact sum does not
// depend on their order.
class CompensatedSum {
 public:
  static constexpr std::size_t kLanes = 8;

  void add(std::span<const double> xs);

  // Adds the items that `other` has summed.
  void add(const CompensatedSum& other);

  // The exact sum rounded to the nearest double, when the compensated sum settles it; nothing
  // when an item is one ExactSum refuses (an infinity, a NaN, a magnitude of 2^960 or more), when
  // the sum is zero (whose sign the items decide), or when the exact sum may lie within the error
  // bound of a rounding boundary. Then ExactSum decides.
  std::optional<double> rounded() const;

 private:
  alignas(64) std::array<double, kLanes> sums_{};
  alignas(64) std::array<double, kLanes> errors_{};
  alignas(64) std::array<double, kLanes> error_magnitudes_{};
  std::uint64_t error_terms_ = 0;  // the rounding errors the lanes' error sums hold
  bool refused_ = false;  // an item of magnitude 2^960 or more, or an infinity
};

}  // namespace tn
