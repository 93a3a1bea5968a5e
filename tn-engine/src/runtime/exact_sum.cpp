#include "runtime/exact_sum.h"

namespace tn {

void ExactSum::carry_all() {
  for (std::uint32_t i = low_; i + 1 < kChunks; ++i) {
    chunks_[i + 1] += chunks_[i] >> 32;  // arithmetic shift: a negative chunk borrows
    chunks_[i] &= static_cast<std::int64_t>(kDigitMask);
  }
  high_ = kChunks - 1;
}

double ExactSum::rounded() const {
  // The digits of |sum|, each below 2^32, with two more places for the last carry.
  std::array<std::uint64_t, kChunks + 2> digits{};
  bool negative = false;
  if (low_ <= high_) {
    std::int64_t carry = 0;
    std::array<std::int64_t, kChunks> d = chunks_;
    for (std::uint32_t i = low_; i <= high_; ++i) {
      const std::int64_t v = d[i] + carry;
      d[i] = v & static_cast<std::int64_t>(kDigitMask);
      carry = v >> 32;
    }
    negative = carry < 0;
    if (negative) {
      // -sum: negated digits, carried again; the new top is the negated carry less any borrow.
      std::int64_t borrow = 0;
      for (std::uint32_t i = low_; i <= high_; ++i) {
        const std::int64_t v = -d[i] + borrow;
        d[i] = v & static_cast<std::int64_t>(kDigitMask);
        borrow = v >> 32;
      }
      carry = -carry + borrow;
    }
    for (std::uint32_t i = low_; i <= high_; ++i) digits[i] = static_cast<std::uint64_t>(d[i]);
    digits[high_ + 1] = static_cast<std::uint64_t>(carry) & kDigitMask;
    digits[high_ + 2] = static_cast<std::uint64_t>(carry) >> 32;
  }

  int top = low_ <= high_ ? static_cast<int>(high_) + 2 : -1;
  while (top >= 0 && digits[static_cast<std::size_t>(top)] == 0) --top;
  if (top < 0) return added_ != 0 && not_negative_zero_ == 0 ? -0.0 : 0.0;

  const auto digit = [&digits](int i) { return i >= 0 ? digits[static_cast<std::size_t>(i)] : 0; };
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
    for (int i = static_cast<int>(low_); !below_half && i < top - 2; ++i) below_half = digit(i) != 0;
    if (half && (below_half || (mantissa & 1) != 0)) ++mantissa;
    // A mantissa rounded up to 2^53 carries into the exponent field by itself.
    bits = (static_cast<std::uint64_t>(top_bit - 52) << 52) + mantissa;
  }
  if (negative) bits |= kNegativeZeroBits;
  return std::bit_cast<double>(bits);
}

}  // namespace tn
