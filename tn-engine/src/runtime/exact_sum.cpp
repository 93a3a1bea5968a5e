#include "runtime/exact_sum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tn {

namespace {

constexpr std::uint64_t kDigitMask = 0xffffffff;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
// The lowest mantissa bit of a double with biased exponent e > 0 is at 2^(e - 1) units of
// 2^-1074; positions from this one on (2^960 and beyond, infinities, NaN) are refused.
constexpr std::uint32_t kFirstRefusedPosition = 1023 + 960 - 1;

}  // namespace

std::size_t ExactSum::add(std::span<const double> xs) {
  std::size_t done = 0;
  while (done < xs.size()) {
    const std::size_t room = std::min(kAdditionsBetweenCarries - uncarried_, xs.size() - done);
    const std::size_t added = add_uncarried(xs.subspan(done, room));
    done += added;
    items_ += added;
    uncarried_ += added;
    if (uncarried_ == kAdditionsBetweenCarries) carry_all();
    if (added < room) break;
  }
  return done;
}

std::size_t ExactSum::add_uncarried(std::span<const double> xs) {
  std::int64_t* const chunks = chunks_.data();
  std::size_t i = 0;
  for (; i < xs.size(); ++i) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(xs[i]);
    const std::uint32_t biased = static_cast<std::uint32_t>(bits >> 52) & 0x7ff;
    // The mantissa in two parts, the low 32 bits and the high 21 with the hidden bit; a
    // subnormal has no hidden bit and its lowest bit at position 0.
    std::uint64_t high = (bits >> 32) & 0xfffff;
    std::uint32_t position = biased - 1;  // wraps for zeros and subnormals
    if (position >= kFirstRefusedPosition) [[unlikely]] {
      if (biased != 0) break;
      if (bits == kSignBit) ++negative_zeros_;
      position = 0;
    } else {
      high |= 0x100000;
    }
    // The signed parts shifted into place: the low part's 32-bit digit goes to its chunk, the
    // rest (below 2^53 in magnitude) to the next one.
    const std::int64_t sign = static_cast<std::int64_t>(bits) >> 63;
    const std::int64_t low_part = (static_cast<std::int64_t>(bits & kDigitMask) ^ sign) - sign;
    const std::int64_t high_part = (static_cast<std::int64_t>(high) ^ sign) - sign;
    const std::uint32_t chunk = position / 32;
    const std::uint32_t shift = position % 32;
    const std::int64_t low_shifted = low_part << shift;
    chunks[chunk] += low_shifted & static_cast<std::int64_t>(kDigitMask);
    chunks[chunk + 1] += (low_shifted >> 32) + (high_part << shift);
  }
  return i;
}

void ExactSum::add(const ExactSum& other) {
  // Carried, every chunk but the top one holds a digit below 2^32: two of them add without
  // overflow, and are carried again.
  ExactSum digits = other;
  digits.carry_all();
  carry_all();
  for (std::size_t i = 0; i < kChunks; ++i) chunks_[i] += digits.chunks_[i];
  carry_all();
  items_ += digits.items_;
  negative_zeros_ += digits.negative_zeros_;
}

void ExactSum::carry_all() {
  for (std::size_t i = 0; i + 1 < kChunks; ++i) {
    chunks_[i + 1] += chunks_[i] >> 32;  // arithmetic shift: a negative chunk borrows
    chunks_[i] &= static_cast<std::int64_t>(kDigitMask);
  }
  uncarried_ = 0;
}

double ExactSum::rounded() const {
  // Only the chunks from the lowest to the highest non-zero one hold anything. The usual sum
  // fills a few chunks in the middle: the empty ends are skipped six chunks at a time.
  static_assert(kChunks % 6 == 0);
  const auto empty_six = [this](std::size_t first) {
    return (chunks_[first] | chunks_[first + 1] | chunks_[first + 2] | chunks_[first + 3] |
            chunks_[first + 4] | chunks_[first + 5]) == 0;
  };
  std::size_t low = 0;
  while (low < kChunks && empty_six(low)) low += 6;
  while (low < kChunks && chunks_[low] == 0) ++low;
  if (low == kChunks) return items_ != 0 && negative_zeros_ == items_ ? -0.0 : 0.0;
  std::size_t high = kChunks - 1;
  while (high >= 5 && empty_six(high - 5)) high -= 6;
  while (chunks_[high] == 0) --high;

  // The digits of |sum|, each below 2^32, at [low, high + 2]: two more places for the last
  // carry. Digits outside that window are zero.
  std::array<std::uint64_t, kChunks + 2> digits;
  std::int64_t carry = 0;
  for (std::size_t i = low; i <= high; ++i) {
    const std::int64_t v = chunks_[i] + carry;
    digits[i] = static_cast<std::uint64_t>(v) & kDigitMask;
    carry = v >> 32;
  }
  const bool negative = carry < 0;
  if (negative) {
    // -sum: negated digits, carried again; the new top is the negated carry less any borrow.
    std::int64_t borrow = 0;
    for (std::size_t i = low; i <= high; ++i) {
      const std::int64_t v = -static_cast<std::int64_t>(digits[i]) + borrow;
      digits[i] = static_cast<std::uint64_t>(v) & kDigitMask;
      borrow = v >> 32;
    }
    carry = -carry + borrow;
  }
  digits[high + 1] = static_cast<std::uint64_t>(carry) & kDigitMask;
  digits[high + 2] = static_cast<std::uint64_t>(carry) >> 32;

  const int first = static_cast<int>(low);
  int top = static_cast<int>(high) + 2;
  while (top >= first && digits[static_cast<std::size_t>(top)] == 0) --top;
  if (top < first) return items_ != 0 && negative_zeros_ == items_ ? -0.0 : 0.0;

  const auto digit = [&digits, first](int i) {
    return i >= first ? digits[static_cast<std::size_t>(i)] : std::uint64_t{0};
  };
  const int top_bit = 32 * top + static_cast<int>(std::bit_width(digit(top))) - 1;
  std::uint64_t bits = 0;
  if (top_bit <= 52) {
    // Below 2^53 units the sum is exact, and its bit pattern is the count of units itself
    // (subnormals, then the lowest binade of normals).
    bits = digit(0) | digit(1) << 32;
  } else {
    // The 53 bits from top_bit down, then the rounding bit and whether anything lies below it.
    const unsigned __int128 window = static_cast<unsigned __int128>(digit(top)) << 64 |
                                     static_cast<unsigned __int128>(digit(top - 1)) << 32 |
                                     digit(top - 2);
    const int shift = top_bit - 52 - 32 * (top - 2);  // 12 to 43
    std::uint64_t mantissa = static_cast<std::uint64_t>(window >> shift);
    const bool half = ((window >> (shift - 1)) & 1) != 0;
    bool below_half = (window & ((static_cast<unsigned __int128>(1) << (shift - 1)) - 1)) != 0;
    for (int i = first; !below_half && i < top - 2; ++i) below_half = digit(i) != 0;
    if (half && (below_half || (mantissa & 1) != 0)) ++mantissa;
    // A mantissa rounded up to 2^53 carries into the exponent field by itself.
    bits = (static_cast<std::uint64_t>(top_bit - 52) << 52) + mantissa;
  }
  if (negative) bits |= kSignBit;
  return std::bit_cast<double>(bits);
}

namespace {

// Four doubles at once; operations on them are element by element and rounded as on one double.
using Quad = double __attribute__((vector_size(32)));
using QuadBits = std::int64_t __attribute__((vector_size(32)));

constexpr std::int64_t kMagnitudeBits = 0x7fffffffffffffff;
constexpr double kRefusedMagnitude = 0x1p960;

// The lanes' state, loaded into registers for a run of blocks of eight items.
struct Lanes {
  Quad sum[2];
  Quad error[2];
  Quad magnitude[2];
  QuadBits refused;
};

// Adds `blocks` blocks of eight items, item k of a block to lane k.
[[gnu::always_inline]] inline void add_blocks(Lanes& lanes, const double* xs, std::size_t blocks) {
  const QuadBits magnitude_bits = {kMagnitudeBits, kMagnitudeBits, kMagnitudeBits, kMagnitudeBits};
  const Quad refused_magnitude = {kRefusedMagnitude, kRefusedMagnitude, kRefusedMagnitude,
                                  kRefusedMagnitude};
  for (std::size_t b = 0; b < blocks; ++b, xs += 8) {
    for (int h = 0; h < 2; ++h) {
      Quad x;
      std::memcpy(&x, xs + 4 * h, sizeof x);
      const Quad s = lanes.sum[h];
      const Quad sum = s + x;
      const Quad x_part = sum - s;
      const Quad error = (s - (sum - x_part)) + (x - x_part);
      lanes.sum[h] = sum;
      lanes.error[h] += error;
      lanes.magnitude[h] += reinterpret_cast<Quad>(reinterpret_cast<QuadBits>(error) & magnitude_bits);
      const Quad x_magnitude = reinterpret_cast<Quad>(reinterpret_cast<QuadBits>(x) & magnitude_bits);
      lanes.refused |= reinterpret_cast<QuadBits>(x_magnitude >= refused_magnitude);
    }
  }
}

void add_blocks_default(Lanes& lanes, const double* xs, std::size_t blocks) {
  add_blocks(lanes, xs, blocks);
}

__attribute__((target("avx2"))) void add_blocks_avx2(Lanes& lanes, const double* xs,
                                                     std::size_t blocks) {
  add_blocks(lanes, xs, blocks);
}

}  // namespace

void CompensatedSum::add(std::span<const double> xs) {
  static_assert(kLanes == 8);
  error_terms_ += xs.size();
  const std::size_t blocks = xs.size() / kLanes;
  if (blocks != 0) {
    Lanes lanes;
    std::memcpy(&lanes.sum, sums_.data(), sizeof lanes.sum);
    std::memcpy(&lanes.error, errors_.data(), sizeof lanes.error);
    std::memcpy(&lanes.magnitude, error_magnitudes_.data(), sizeof lanes.magnitude);
    lanes.refused = QuadBits{0, 0, 0, 0};
    static const bool avx2 = __builtin_cpu_supports("avx2");
    (avx2 ? add_blocks_avx2 : add_blocks_default)(lanes, xs.data(), blocks);
    std::memcpy(sums_.data(), &lanes.sum, sizeof lanes.sum);
    std::memcpy(errors_.data(), &lanes.error, sizeof lanes.error);
    std::memcpy(error_magnitudes_.data(), &lanes.magnitude, sizeof lanes.magnitude);
    for (int k = 0; k < 4; ++k) refused_ = refused_ || lanes.refused[k] != 0;
  }
  // The last items, fewer than a block, go to the first lane.
  for (const double x : xs.subspan(blocks * kLanes)) {
    const TwoSum t = two_sum(sums_[0], x);
    sums_[0] = t.sum;
    errors_[0] += t.error;
    error_magnitudes_[0] += std::fabs(t.error);
    refused_ = refused_ || std::fabs(x) >= kRefusedMagnitude;
  }
}

void CompensatedSum::add(const CompensatedSum& other) {
  for (std::size_t k = 0; k < kLanes; ++k) {
    const TwoSum t = two_sum(sums_[k], other.sums_[k]);
    sums_[k] = t.sum;
    errors_[k] += t.error + other.errors_[k];
    error_magnitudes_[k] += std::fabs(t.error) + other.error_magnitudes_[k];
  }
  error_terms_ += other.error_terms_ + kLanes;
  refused_ = refused_ || other.refused_;
}

std::optional<double> CompensatedSum::rounded() const {
  if (refused_) return std::nullopt;
  // The exact sum is the lanes' sums plus every error term: the lanes' sums are summed the same
  // way, and the error terms in floats, with the sum of their magnitudes.
  double sum = sums_[0];
  double error = 0.0;
  double magnitude = 0.0;
  for (std::size_t k = 1; k < kLanes; ++k) {
    const TwoSum t = two_sum(sum, sums_[k]);
    sum = t.sum;
    error += t.error;
    magnitude += std::fabs(t.error);
  }
  for (std::size_t k = 0; k < kLanes; ++k) {
    error += errors_[k];
    magnitude += error_magnitudes_[k];
  }
  // A NaN item leaves NaN here; no sum of accepted items overflows.
  if (!std::isfinite(sum) || !std::isfinite(error) || !std::isfinite(magnitude)) return std::nullopt;
  const TwoSum total = two_sum(sum, error);
  if (total.sum == 0.0) return std::nullopt;
  // exact sum = total.sum + total.error + d, where d is the error of summing the m error terms
  // in floats: |d| <= gamma(m) * (their magnitudes' exact sum) <= gamma(m) / (1 - gamma(m)) *
  // magnitude, with gamma(m) = m u / (1 - m u) and u = 2^-53. For m below 2^40 that is below
  // 2 m u * magnitude, rounded here at most half a unit down, and the smallest subnormal covers a
  // product that underflows.
  const double terms = static_cast<double>(error_terms_) + 2.0 * kLanes;
  if (terms > 0x1p40) return std::nullopt;
  const double bound = magnitude * (terms * 0x1p-52) + std::numeric_limits<double>::denorm_min();
  // Half the gaps to the neighbouring doubles (exact: differences of neighbours are powers of
  // two; half the smallest subnormal gap rounds to 0 and settles nothing). A rounded comparison
  // with an exact power of two cannot pass where the exact one fails.
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const double half_up = (std::nextafter(total.sum, kInfinity) - total.sum) * 0.5;
  const double half_down = (total.sum - std::nextafter(total.sum, -kInfinity)) * 0.5;
  if (total.error + bound < half_up && total.error - bound > -half_down) return total.sum;
  return std::nullopt;
}

}  // namespace tn
