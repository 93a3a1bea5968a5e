// The arithmetic operators of runtime values with Python 3's numeric tower: + - * / and unary
// minus, the sequence forms of + and *, set difference, powers, floor division, modulo, >> and
// & 1. Every operator lends its operands, gives a new value or an error, and changes nothing.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/value.h"

namespace tn {

// The Type error of an operator on kinds it does not take: "unsupported operand for " + op.
Fail unsupported_operand(std::string_view op);

// Results of repetition and concatenation longer than this (items or bytes) are Overflow.
inline constexpr std::size_t kMaxSequenceResult = 100'000'000;

// ---- + - * / and unary minus ------------------------------------------------------------------

// a + b; charges one work step.
PyResult value_add(const PyValue& a, const PyValue& b);
// a - b (also the set difference of lists and sets); charges one work step.
PyResult value_sub(const PyValue& a, const PyValue& b);
// a * b (also str or list repetition by an int); charges one work step.
PyResult value_mul(const PyValue& a, const PyValue& b);
// a / b, always a float (or Fraction, complex, mpf) result; charges one work step.
PyResult value_truediv(const PyValue& a, const PyValue& b);
// -a; charges nothing.
PyResult value_neg(const PyValue& a);

// The items of a (a list or set) equal to no item of b (a list or set), as a new set.
PyValue set_difference(const PyValue& a, const PyValue& b);

// |re + im j| as Python's math.hypot computes it (infinite beats NaN).
double complex_magnitude(double re, double im);

// The complex product and the scaled complex quotient (ZeroDivision for a zero divisor).
Complex complex_product(Complex a, Complex b);
Result<Complex> complex_quotient(Complex a, Complex b);

// ---- **
// ------------------------------------------------------------------------------------------

// a ** b: exact for integers and Fractions with whole exponents, else float or complex.
PyResult value_pow(const PyValue& base, const PyValue& exponent);
// Python's float power: a complex for a negative base with a fractional exponent.
PyResult value_pow_float(double a, double b);
// a ** 2 of a float a: the float, or the Overflow error, that value_pow_float(a, 2.0) gives,
// mostly without calling pow.
Result<double> float_square(double a);
// a ** 2 by the math library's pow: float_square for the squares that square_is_product leaves
// to pow.
Result<double> float_square_by_pow(double a);
// Whether the exact error a * a - product of a square lies within `margin` of a last place of
// the product, or within `moderate_margin` for products from 2^-64 to 2^64: false for a product
// that is a power of two, and for products near the ends of the range (biased exponents up to
// 200 and from 2000), infinities and NaN. Without a branch, so that loops over many squares can
// run it on whole blocks.
[[gnu::always_inline]] inline bool square_error_within(double product, double error, double margin,
                                                       double moderate_margin) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(product);
  const std::uint64_t biased = bits >> 52;  // with the sign bit, set only for a NaN
  const bool moderate = biased - (1023 - 64) < 128;
  const bool in_range = biased - 201 < 2000 - 201;
  const bool power_of_two = (bits & ((std::uint64_t{1} << 52) - 1)) == 0;
  // The last place of the product, for the biased exponents in range (no test holds outside it).
  const double last_place = std::bit_cast<double>(((biased - 52) & 0x7ff) << 52);
  const double within = moderate ? moderate_margin : in_range ? margin : 0.0;
  return !power_of_two & (std::fabs(error) < last_place * within);
}
// Whether a ** 2 is a * a (given as `product`) without asking pow: float_square's quick test,
// inline so that loops over many squares can run it on a whole block first.
// The same test for the exact error a * a - product (however the caller found it, as a fused
// multiply-add gives it in one step); true only where square_is_product is.
inline bool square_error_is_small(double product, double error) {
  // a * a is the square rounded once; the math library's pow is within 0.54 of a last place of
  // the square (the bound its authors prove), so it gives the same float whenever the square lies
  // within 7/16 of a last place of product, away from a power of two and from the ends of the
  // range. Only the squares near a midpoint between two floats are left to pow itself.
  return square_error_within(product, error, 0.4375, 0.4375);
}
inline bool square_is_product(double a, double product) {
  // The exact error a * a - product by Dekker's product of halves (Veltkamp's split); within
  // the range that the test accepts no step overflows or loses bits below the range.
  const double scaled = 134217729.0 * a;  // 2^27 + 1
  const double high = scaled - (scaled - a);
  const double low = a - high;
  const double error = low * low - (((product - high * high) - low * high) - high * low);
  return square_error_is_small(product, error);
}
// a * b as the rounded product and its exact error, by Dekker's product of halves (Veltkamp's
// split); exact where no step overflows or loses bits below the range.
struct TwoProduct {
  double product;
  double error;
};
[[gnu::always_inline]] inline TwoProduct two_product(double a, double b) {
  const double a_scaled = 134217729.0 * a;  // 2^27 + 1
  const double a_high = a_scaled - (a_scaled - a);
  const double a_low = a - a_high;
  const double b_scaled = 134217729.0 * b;
  const double b_high = b_scaled - (b_scaled - b);
  const double b_low = b - b_high;
  const double product = a * b;
  const double error =
      a_low * b_low - (((product - a_high * b_high) - a_low * b_high) - a_high * b_low);
  return {product, error};
}
// The exact power is the product p of the last multiplication plus an error t: that
// multiplication's exact error and the earlier product's exact error carried through (their
// rounding far below a last place). The power is p + t rounded once, with its own error
// (p - r) + t (the difference of two floats so close is exact); it is the float pow gives when
// that error lies within 7/16 of a last place, or 15/32 for powers from 2^-64 to 2^64, where
// pow's error stays below 0.511 of a last place (see float_square). Nothing otherwise, and
// outside the range where the products are exact (the test refuses those powers).
[[gnu::always_inline]] inline std::optional<double> cube_by_products(double a) {
  const TwoProduct square = two_product(a, a);
  const TwoProduct cube = two_product(square.product, a);
  const double error = cube.error + square.error * a;
  const double rounded = cube.product + error;
  // The test reads the magnitude; pow gives a negative cube the sign of its base.
  if (square_error_within(std::fabs(rounded), (cube.product - rounded) + error, 0.4375, 0.46875))
    return rounded;
  return std::nullopt;
}
[[gnu::always_inline]] inline std::optional<double> fourth_power_by_products(double a) {
  const TwoProduct square = two_product(a, a);
  const TwoProduct fourth = two_product(square.product, square.product);
  // (p + e) ** 2 = p * p + 2 p e + e * e for the square p + e.
  const double error =
      fourth.error + (2.0 * square.product * square.error + square.error * square.error);
  const double rounded = fourth.product + error;
  if (square_error_within(rounded, (fourth.product - rounded) + error, 0.4375, 0.46875))
    return rounded;
  return std::nullopt;
}
// a ** 3 and a ** 4 of a float a: the float, or the Overflow error, that value_pow_float(a, 3.0)
// and value_pow_float(a, 4.0) give, mostly without calling pow: cube_by_products and
// fourth_power_by_products where they give a float, pow's power otherwise.
Result<double> float_cube(double a);
Result<double> float_fourth_power(double a);
// Python's complex power: by squaring for whole exponents up to 100, else polar.
PyResult value_pow_complex(Complex x, Complex y);
// base ** e exactly; Unsupported "an integer beyond 64 bits" when the result would pass
// 4,194,304 bits (estimated before anything is computed).
PyResult value_pow_big(const mpz_class& base, std::uint64_t e);
// r ** n exactly; ZeroDivision for 0 ** negative, Unsupported "an exact power beyond 100000".
Result<Rational> fraction_pow(const Rational& r, std::int64_t n);

// ---- // % >> & 1 -------------------------------------------------------------------------------

// a // b, floored; charges nothing.
PyResult value_floordiv(const PyValue& a, const PyValue& b);
// a % b, with the divisor's sign; charges nothing.
PyResult value_mod(const PyValue& a, const PyValue& b);

struct FloatDivmod {
  double quotient;
  double remainder;
};
// Python's divmod of two floats; ZeroDivision for a zero b.
Result<FloatDivmod> float_divmod(double a, double b);

// a >> n for integral a and a non-negative integral n.
PyResult value_rshift(const PyValue& a, const PyValue& n);
// a & 1 for integral a (two's complement, so negative odd numbers give 1).
PyResult value_and_one(const PyValue& a);

}  // namespace tn
