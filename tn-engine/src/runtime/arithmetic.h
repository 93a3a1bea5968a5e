// The arithmetic operators of runtime values with Python 3's numeric tower: + - * / and unary
// minus, the sequence forms of + and *, set difference, powers, floor division, modulo, >> and
// & 1. Every operator lends its operands, gives a new value or an error, and changes nothing.
#pragma once

#include <cstdint>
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
