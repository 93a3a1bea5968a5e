// Conversions of runtime values to plain numbers, item lists, exact rationals, expressions and
// complex pairs, and the correctly rounded conversion of exact numbers to doubles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/symbolic.h"
#include "runtime/value.h"

namespace tn {

// The nearest double of a number (a big int beyond range: Overflow, a Fraction: infinity).
Result<double> value_to_float(const PyValue& v);

// A bool or int as a 64-bit integer; a big int is Unsupported, any other kind a Type error.
Result<std::int64_t> value_to_i64(const PyValue& v);

// Clones of an iterable's items (a str's characters, a dict's keys); else a Type error.
Result<std::vector<PyValue>> value_to_vec(const PyValue& v);

// The exact value of a bool, int, big int or Fraction; nothing for every other kind.
std::optional<Rational> value_to_exact_rational(const PyValue& v);

// The exact rational a finite double stores; NaN is a Value error, an infinity Overflow.
Result<Rational> float_to_rational(double x);

// A bool, int, big int, finite float, Fraction or Expr as an exact expression; else null.
ExprPtr value_to_rational(const PyValue& v);

// A complex's parts, or (value_to_float(v), 0.0) for a number that converts; else nothing.
std::optional<Complex> value_as_complex(const PyValue& v);

// num / den (den > 0) rounded once to the nearest double, ties to even; nothing beyond the range.
std::optional<double> exact_ratio_to_double(const mpz_class& num, const mpz_class& den);
// n rounded to the nearest double; nothing beyond the double range.
std::optional<double> big_int_to_double(const mpz_class& n);

// |n| / 2^b for n != 0 with b its number of bits, rounded to the nearest double (ties to even): a
// float in [0.5, 1.0], 1.0 when the rounding carries. The same float as exact_ratio_to_double of
// n and 2^b, read from n's top bits.
double big_int_unit_fraction(const mpz_class& n);
// q rounded to the nearest double; an infinity of q's sign beyond the double range.
double rational_to_double(const Rational& q);

}  // namespace tn
