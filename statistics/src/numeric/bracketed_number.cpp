#include "numeric/bracketed_number.h"

#include <algorithm>
#include <bit>

#include "runtime/conversions.h"

namespace tn::stats {

namespace {

using u128 = unsigned __int128;

constexpr u128 kTopBit = u128{1} << 127;

int leading_zeros(u128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

mpz_class to_mpz(u128 x) {
  mpz_class n = static_cast<unsigned long>(x >> 64);
  n <<= 64;
  n += static_cast<unsigned long>(static_cast<std::uint64_t>(x));
  return n;
}

}  // namespace

BracketedNumber BracketedNumber::of(const mpz_class& n) {
  BracketedNumber b;
  if (sgn(n) == 0) return b;
  const auto bits = static_cast<std::int64_t>(mpz_sizeinbase(n.get_mpz_t(), 2));
  mpz_class top;
  if (bits <= 128) {
    mpz_mul_2exp(top.get_mpz_t(), n.get_mpz_t(), static_cast<mp_bitcnt_t>(128 - bits));
  } else {
    const auto dropped = static_cast<mp_bitcnt_t>(bits - 128);
    mpz_tdiv_q_2exp(top.get_mpz_t(), n.get_mpz_t(), dropped);
    if (mpz_scan1(n.get_mpz_t(), 0) < dropped) b.rounded_ops_ = 1;
  }
  b.mantissa_ = u128{mpz_getlimbn(top.get_mpz_t(), 1)} << 64 | mpz_getlimbn(top.get_mpz_t(), 0);
  b.exponent_ = bits - 128;
  return b;
}

void BracketedNumber::normalize(u128 high, std::uint64_t low, std::int64_t exponent, bool inexact) {
  // (high 2^64 + low) 2^exponent, with high >= 2^63: at most 64 places to move up.
  const int shift = leading_zeros(high);
  u128 top = high;
  std::uint64_t dropped = low;
  if (shift > 0) {
    top = high << shift | (shift == 64 ? u128{low} : u128{low >> (64 - shift)});
    dropped = shift == 64 ? 0 : low << shift;
  }
  mantissa_ = top;
  exponent_ = exponent + 64 - shift;
  if (inexact || dropped != 0) ++rounded_ops_;
}

void BracketedNumber::multiply(std::uint64_t u) {
  if (is_zero()) return;
  const u128 low_product = u128{static_cast<std::uint64_t>(mantissa_)} * u;
  const u128 high_product = (mantissa_ >> 64) * u + (low_product >> 64);
  normalize(high_product, static_cast<std::uint64_t>(low_product), exponent_, false);
}

void BracketedNumber::divide(std::uint64_t v) {
  if (is_zero()) return;
  // mantissa 2^64 / v by words; the quotient has more than 128 bits for v below 2^64.
  const auto m1 = static_cast<std::uint64_t>(mantissa_ >> 64);
  const auto m0 = static_cast<std::uint64_t>(mantissa_);
  const std::uint64_t q2 = m1 / v;
  u128 rest = u128{m1 % v} << 64 | m0;
  const auto q1 = static_cast<std::uint64_t>(rest / v);
  rest = (rest % v) << 64;
  const auto q0 = static_cast<std::uint64_t>(rest / v);
  const bool inexact = rest % v != 0;
  // Two roundings, each below 2^-127 of the value: counted as two.
  const std::uint64_t before = rounded_ops_;
  normalize(u128{q2} << 64 | q1, q0, exponent_ - 64, inexact);
  if (rounded_ops_ != before) ++rounded_ops_;
}

void BracketedNumber::add(const BracketedNumber& other) {
  if (other.is_zero()) return;
  if (is_zero()) {
    *this = other;
    return;
  }
  const BracketedNumber& big = exponent_ >= other.exponent_ ? *this : other;
  const BracketedNumber& small = exponent_ >= other.exponent_ ? other : *this;
  const std::int64_t shift = big.exponent_ - small.exponent_;
  const u128 aligned = shift >= 128 ? 0 : small.mantissa_ >> shift;
  bool inexact = shift >= 128 ? true : shift > 0 && (small.mantissa_ << (128 - shift)) != 0;
  const std::uint64_t ops = std::max(rounded_ops_, other.rounded_ops_);
  u128 sum = big.mantissa_ + aligned;
  std::int64_t exponent = big.exponent_;
  if (sum < big.mantissa_) {  // carried out of the top bit
    inexact = inexact || (sum & 1) != 0;
    sum = sum >> 1 | kTopBit;
    ++exponent;
  }
  mantissa_ = sum;
  exponent_ = exponent;
  rounded_ops_ = ops + (inexact ? 1 : 0);
}

u128 BracketedNumber::slack() const {
  // Each rounding keeps the number below its lower end times (1 + 2^-127); n of them below
  // (1 + 2^-126 n) times it, and the mantissa is below 2^128: under 4 n + 1 units of 2^exponent.
  return rounded_ops_ == 0 ? 0 : u128{4} * rounded_ops_ + 1;
}

std::optional<BracketedNumber::Rounded> BracketedNumber::rounded() const {
  if (is_zero()) return std::nullopt;
  const u128 upper = mantissa_ + slack();
  if (upper < mantissa_) return std::nullopt;  // the bracket reaches the next power of two
  constexpr int kHalfUnitBits = 74;            // below the 53 leading bits and the rounding bit
  constexpr u128 kBelowHalf = (u128{1} << kHalfUnitBits) - 1;
  // The numbers strictly between two multiples of half a unit round alike: below a midpoint
  // (an even multiple) down, above it up.
  const u128 cell = mantissa_ >> kHalfUnitBits;
  const auto whole = static_cast<std::uint64_t>(cell >> 1);
  const bool above_midpoint = (cell & 1) != 0;
  const bool on_boundary = (mantissa_ & kBelowHalf) == 0;
  std::uint64_t mantissa = whole;
  if (rounded_ops_ == 0) {
    // Exact: a midpoint itself goes to the even neighbour.
    if (above_midpoint && (!on_boundary || (whole & 1) != 0)) ++mantissa;
  } else {
    if (on_boundary || (upper >> kHalfUnitBits) != cell) return std::nullopt;
    if (above_midpoint) ++mantissa;
  }
  return Rounded{exponent_ + 128, mantissa};
}

std::optional<double> BracketedNumber::ratio_to(const mpz_class& divisor) const {
  return end_ratio(false, divisor);
}

std::optional<double> BracketedNumber::complement_ratio_to(const mpz_class& divisor) const {
  return end_ratio(true, divisor);
}

std::optional<double> BracketedNumber::end_ratio(bool complement, const mpz_class& divisor) const {
  // Both ends of the bracket as fractions of integers (the divisor less each, for the
  // complement); the number's float is theirs when they agree.
  const auto at = [&](u128 mantissa) {
    mpz_class part = to_mpz(mantissa);
    mpz_class den = divisor;
    if (exponent_ >= 0)
      part <<= static_cast<mp_bitcnt_t>(exponent_);
    else
      den <<= static_cast<mp_bitcnt_t>(-exponent_);
    return exact_ratio_to_double(complement ? mpz_class(den - part) : part, den);
  };
  if (is_zero()) return complement ? exact_ratio_to_double(divisor, divisor) : 0.0;
  const std::optional<double> low = at(mantissa_);
  if (rounded_ops_ == 0) return low;
  const u128 upper = mantissa_ + slack();
  if (upper < mantissa_) return std::nullopt;
  const std::optional<double> high = at(upper);
  if (!low || !high || *low != *high) return std::nullopt;
  return low;
}

}  // namespace tn::stats
