// The kind tests of the numeric tower that the operators share: integral means bool, int or big
// int (a bool counting as 0 or 1), real means integral, float or mpf.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "runtime/conversions.h"
#include "runtime/value.h"

namespace tn {

inline bool is_small_integral(const PyValue& v) { return v.is_int() || v.is_bool(); }
// A bool or int as a 64-bit integer (the caller has tested is_small_integral).
inline std::int64_t small_integral(const PyValue& v) {
  return v.is_int() ? v.as_int() : static_cast<std::int64_t>(v.as_bool());
}
inline bool is_integral(const PyValue& v) { return is_small_integral(v) || v.is_big_int(); }
inline bool is_real(const PyValue& v) { return is_integral(v) || v.is_float() || v.is_mpf(); }

// The fast paths of the operators: ints and floats, an int meeting a float as its nearest double.
inline bool is_int_or_float(const PyValue& v) { return v.is_int() || v.is_float(); }
inline double int_or_float(const PyValue& v) {
  return v.is_int() ? static_cast<double>(v.as_int()) : v.as_float();
}

// Both operands as complex pairs when either is complex and both convert; else nothing.
inline std::optional<std::pair<Complex, Complex>> complex_pair(const PyValue& a, const PyValue& b) {
  if (!a.is_complex() && !b.is_complex()) return std::nullopt;
  const std::optional<Complex> x = value_as_complex(a);
  if (!x) return std::nullopt;
  const std::optional<Complex> y = value_as_complex(b);
  if (!y) return std::nullopt;
  return std::pair(*x, *y);
}

// Both operands' exact values when either is a Fraction and both have one (a float has none).
inline std::optional<std::pair<Rational, Rational>> rational_pair(const PyValue& a,
                                                                  const PyValue& b) {
  if (!a.is_fraction() && !b.is_fraction()) return std::nullopt;
  std::optional<Rational> x = value_to_exact_rational(a);
  if (!x) return std::nullopt;
  std::optional<Rational> y = value_to_exact_rational(b);
  if (!y) return std::nullopt;
  return std::pair(std::move(*x), std::move(*y));
}

// One Fraction and one float: the pair that operators redo as two floats.
inline bool is_fraction_float_pair(const PyValue& a, const PyValue& b) {
  return (a.is_fraction() && b.is_float()) || (a.is_float() && b.is_fraction());
}

// An integral operand as a GMP integer: a big int's own payload, or a bool or int held here.
class IntegralOperand {
 public:
  explicit IntegralOperand(const PyValue& v) : z_(v.is_big_int() ? &v.as_big_int() : &own_) {
    if (!v.is_big_int()) own_ = static_cast<long>(small_integral(v));
  }
  IntegralOperand(const IntegralOperand&) = delete;
  IntegralOperand& operator=(const IntegralOperand&) = delete;

  const mpz_class& get() const { return *z_; }

 private:
  mpz_class own_;
  const mpz_class* z_;
};

}  // namespace tn
