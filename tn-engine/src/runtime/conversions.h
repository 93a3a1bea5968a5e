// Conversions of runtime values to plain numbers, item lists, exact rationals, expressions and
// complex pairs, and the correctly rounded conversion of exact numbers to doubles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/symbolic.h"
#include "runtime/value.h"

namespace tn {

// The value as a double: bool, int (nearest), big int (nearest; Overflow beyond the double range),
// float, Fraction (nearest; an infinity beyond the range), Expr, mpf; else Type
// "a number is required".
Result<double> value_to_float(const PyValue& v);

// A bool or int as a 64-bit integer; a big int is Unsupported "an integer beyond 64 bits", any
// other kind Type "an integer is required".
Result<std::int64_t> value_to_i64(const PyValue& v);

// The items of an iterable: a str's characters (one-character strs), a list's, tuple's or set's
// items, a dict's keys; else Type "object is not iterable". Items are clones, not copies.
Result<std::vector<PyValue>> value_to_vec(const PyValue& v);

// The exact value of a bool, int, big int or Fraction; nothing for every other kind.
std::optional<Rational> value_to_exact_rational(const PyValue& v);

// The exact rational a finite double stores; NaN is Value "cannot convert NaN to integer ratio",
// an infinity Overflow.
Result<Rational> float_to_rational(double x);

// The exact form of a bool, int, big int, finite float, Fraction or Expr as an expression; null
// for every other kind and for NaN and the infinities.
ExprPtr value_to_rational(const PyValue& v);

// The complex pair of a complex; (value_to_float(v), 0.0) for the other numbers when that
// conversion succeeds; nothing otherwise.
std::optional<Complex> value_as_complex(const PyValue& v);

// num / den (den > 0) rounded to the nearest double, ties to even, subnormals rounded once;
// nothing when the rounded magnitude is beyond the double range.
std::optional<double> exact_ratio_to_double(const mpz_class& num, const mpz_class& den);
// n rounded to the nearest double; nothing beyond the double range.
std::optional<double> big_int_to_double(const mpz_class& n);
// q rounded to the nearest double; an infinity of q's sign beyond the double range.
double rational_to_double(const Rational& q);

}  // namespace tn
