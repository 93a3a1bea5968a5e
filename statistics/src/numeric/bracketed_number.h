// A positive number known to lie in a narrow bracket, for the exact counts of the discrete
// distributions (binomial coefficients, hypergeometric weights and their sums) whose floats the
// procedures need but whose hundred thousand bits they do not: the number is held as a 128-bit
// mantissa times a power of two that is never above it, with a count of the operations that
// rounded it; each rounding loses less than 2^-127 of the value, so the number lies in
// [lower, lower (1 + 2^-126 rounded)]. A float that every number of the bracket rounds to is the
// exact number's float; when the bracket straddles a rounding boundary the caller computes it
// exactly.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>

namespace tn::stats {

class BracketedNumber {
 public:
  // Zero, exactly.
  BracketedNumber() = default;
  // A non-negative exact integer.
  static BracketedNumber of(const mpz_class& n);

  bool is_zero() const { return mantissa_ == 0; }
  // The bit length of the bracket's lower end (0 for zero): the number lies in
  // [2^(bit_length - 1), 2^bit_length] when it is not zero.
  std::int64_t bit_length() const { return is_zero() ? 0 : exponent_ + 128; }

  // Times, divided by and plus: u and v from 1 to 2^63.
  void multiply(std::uint64_t u);
  void divide(std::uint64_t v);
  void add(const BracketedNumber& other);
  // Counts a part left out of the number, less than 2^-127 of it (the rest of a fast-falling
  // series), as one more rounding: the bracket widens to hold the number with that part.
  void add_left_out_part() { ++rounded_ops_; }

  // The number's bit length b and its 53 leading bits rounded half to even (2^52 to 2^53, the
  // latter when the rounding carries), when every number of the bracket has them; nothing for
  // zero.
  struct Rounded {
    std::int64_t bits = 0;
    std::uint64_t mantissa = 0;
  };
  std::optional<Rounded> rounded() const;

  // The float nearest to the number divided by a positive exact integer (ties to even), when
  // every number of the bracket gives it.
  std::optional<double> ratio_to(const mpz_class& divisor) const;
  // The same for the divisor less the number (the number at most the divisor).
  std::optional<double> complement_ratio_to(const mpz_class& divisor) const;

 private:
  // mantissa * 2^exponent; the mantissa's top bit is set unless it is zero.
  unsigned __int128 mantissa_ = 0;
  std::int64_t exponent_ = 0;
  std::uint64_t rounded_ops_ = 0;

  // The bracket's upper end as mantissa_ + slack() units of 2^exponent_.
  unsigned __int128 slack() const;
  std::optional<double> end_ratio(bool complement, const mpz_class& divisor) const;
  // Takes the top 128 bits of the 192-bit number (high, low) times 2^exponent.
  void normalize(unsigned __int128 high, std::uint64_t low, std::int64_t exponent, bool inexact);
};

}  // namespace tn::stats
