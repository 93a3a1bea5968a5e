// The exact sum of doubles and its correctly rounded value: the fast path of math.fsum.
//
// Every finite double is a whole multiple of 2^-1074, so a sum of doubles is an integer in that
// unit. It is kept in 32-bit digits, each in a signed 64-bit chunk, so that an addition only adds
// into three chunks and carries wait: a chunk could absorb 2^31 additions before it overflows, and
// the carries move every 2^20. The sum is rounded once, to nearest with ties to even, when it is read.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace tn {

class ExactSum {
 public:
  // Adds x exactly, or returns false and adds nothing for an infinity, a NaN and a magnitude of
  // 2^960 or more: sums of those can leave the double range, and the partial-sums algorithm
  // decides what then happens. Below that bound no sum of fewer than 2^63 items comes near the
  // range's end.
  bool add(double x) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const std::uint32_t biased = static_cast<std::uint32_t>(bits >> 52) & 0x7ff;
    if (biased >= kFirstRefusedExponent) return false;
    std::uint64_t mantissa = bits & kFractionMask;
    std::uint32_t position = 0;  // of the mantissa's lowest bit, in units of 2^-1074
    if (biased != 0) {
      mantissa |= kHiddenBit;
      position = biased - 1;
    }
    const std::uint32_t chunk = position / 32;
    const unsigned __int128 shifted = static_cast<unsigned __int128>(mantissa) << (position % 32);
    // (v ^ sign) - sign is v for sign 0 and -v for sign -1.
    const std::int64_t sign = static_cast<std::int64_t>(bits) >> 63;
    const auto digit = [sign](std::uint64_t v) { return (static_cast<std::int64_t>(v) ^ sign) - sign; };
    chunks_[chunk] += digit(static_cast<std::uint64_t>(shifted) & kDigitMask);
    chunks_[chunk + 1] += digit(static_cast<std::uint64_t>(shifted >> 32) & kDigitMask);
    chunks_[chunk + 2] += digit(static_cast<std::uint64_t>(shifted >> 64));
    low_ = std::min(low_, chunk);
    high_ = std::max(high_, chunk + 2);
    not_negative_zero_ |= bits ^ kNegativeZeroBits;
    if ((++added_ & (kAdditionsBetweenCarries - 1)) == 0) carry_all();
    return true;
  }

  // The sum rounded to the nearest double, ties to even. An exact zero is -0.0 when every item
  // was -0.0 and 0.0 otherwise (also for no items), as the partial-sums algorithm gives it.
  double rounded() const;

 private:
  static constexpr std::uint32_t kFirstRefusedExponent = 1023 + 960;
  static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
  static constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
  static constexpr std::uint64_t kDigitMask = 0xffffffff;
  static constexpr std::uint64_t kNegativeZeroBits = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kAdditionsBetweenCarries = std::uint64_t{1} << 20;
  // Digits up to bit 2112: the largest accepted item reaches bit 2033, and the sum of up to 2^63
  // of them bit 2096.
  static constexpr std::uint32_t kChunks = 66;

  // Moves every chunk's carry into the next one, so that all but the top chunk hold one digit.
  void carry_all();

  std::array<std::int64_t, kChunks> chunks_{};
  std::uint32_t low_ = kChunks;  // the chunks [low_, high_] are the only ones added to
  std::uint32_t high_ = 0;
  std::uint64_t added_ = 0;
  std::uint64_t not_negative_zero_ = 0;  // zero while every item added was -0.0
};

}  // namespace tn
