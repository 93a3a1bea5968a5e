#include "runtime/exact_sum.h"

#include <algorithm>
#include <bit>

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

}  // namespace tn
