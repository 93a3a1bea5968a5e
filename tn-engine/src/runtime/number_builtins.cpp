// The numeric builtins abs, int, float and round.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/number_text.h"
#include "base/unicode_text.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/conversions.h"
#include "runtime/mpf.h"
#include "runtime/symbolic.h"
#include "runtime/text_forms.h"

namespace tn {

namespace {

// Shared by int() and round(), which both refuse a NaN.
Fail nan_to_integer_error() { return value_error("cannot convert float NaN to integer"); }

// int() of a float: truncated toward zero.
PyResult int_of_float(double x) {
  if (std::isnan(x)) return nan_to_integer_error();
  if (std::isinf(x)) return overflow_error();
  // Truncation toward zero: -2.7 gives -2, 2.7 gives 2.
  return int_from_float(std::trunc(x));
}

PyValue truncated_fraction(const Rational& q) {
  mpz_class t;
  // mpz_tdiv_q rounds toward zero, matching int() of a float: -7/2 gives -3.
  mpz_tdiv_q(t.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return int_result(std::move(t));
}

// int() of a str in base 10: white space around, one optional sign, ASCII digits with single
// underscores between them, at most kIntTextMaxDigits digits.
PyResult int_of_text(const PyValue& s) {
  // For example " -1_000 " gives -1000, while "1__0", "_1" and "1_" are invalid.
  std::string_view t = trim_white_space(s.as_str());
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  auto invalid = [&s] {
    return value_error("invalid literal for int() with base 10: " + value_repr(s));
  };
  if (t.empty() || t.front() == '_' || t.back() == '_') return invalid();
  std::string digits;
  digits.reserve(t.size());
  for (std::size_t k = 0; k < t.size(); ++k) {
    const char c = t[k];
    if (c == '_') {
      if (t[k - 1] == '_') return invalid();  // k > 0: t does not start with '_'
    } else if (c < '0' || c > '9') {
      return invalid();
    } else {
      digits += c;
    }
  }
  // The count leaves out the sign and the underscores.
  if (digits.size() > kIntTextMaxDigits)
    return value_error("Exceeds the limit (" + std::to_string(kIntTextMaxDigits) +
                       " digits) for integer string conversion: value has " +
                       std::to_string(digits.size()) +
                       " digits; use sys.set_int_max_str_digits() to increase the limit");
  if (digits.size() <= 18) {  // fits a signed 64-bit integer with its sign
    std::int64_t n = 0;
    // This cannot fail: the digits are ASCII and non-empty, and at most 18 of them stay below
    // 2^63.
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return int_value(negative ? -n : n);
  }
  mpz_class z(digits, 10);
  if (negative) z = -z;
  return int_result_checked(std::move(z));
}

// round() of a Fraction: the nearest integer, halves to the even one.
PyValue rounded_fraction(const Rational& q) {
  mpz_class floor;
  // fdiv rounds toward minus infinity, so the remainder below is never negative.
  mpz_fdiv_q(floor.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  // The remainder q - floor compared with 1/2: twice (num - floor*den) against den.
  const mpz_class twice_rest = 2 * (q.get_num() - floor * q.get_den());
  const int side = cmp(twice_rest, q.get_den());
  // 7/2 has floor 3 and twice_rest 2 equal to den 2, a tie with odd floor, giving 4; 5/2 stays 2;
  // -5/2 has floor -3, odd, giving -2.
  if (side > 0 || (side == 0 && mpz_odd_p(floor.get_mpz_t()))) ++floor;
  return int_result(std::move(floor));
}

}  // namespace

PyValue int_from_float(double w) {
  // Below 9.2e18 a whole double fits int64 (whose maximum is about 9.223e18); anything larger goes
  // through GMP. Callers pass finite, whole values after rejecting NaN and infinities.
  if (std::fabs(w) < 9.2e18) return int_value(static_cast<std::int64_t>(w));
  mpz_class z;
  mpz_set_d(z.get_mpz_t(), w);  // exact: w has no fraction
  return int_result(std::move(z));
}

PyResult builtin_abs(const PyValue& x) {
  switch (x.kind()) {
    case ValueKind::Bool: return int_value(x.as_bool() ? 1 : 0);
    case ValueKind::Int: {
      const std::int64_t n = x.as_int();
      if (n >= 0) return x;
      // Negating the smallest int64 overflows it, so its magnitude 2^63 becomes a big int.
      if (n == std::numeric_limits<std::int64_t>::min()) return int_result(-mpz_class(n));
      return int_value(-n);
    }
    case ValueKind::BigInt: return int_result(abs(x.as_big_int()));
    case ValueKind::Float: return float_value(std::fabs(x.as_float()));
    case ValueKind::Complex: {
      const Complex z = x.as_complex();
      const double m = complex_magnitude(z.re, z.im);
      // Overflow only when finite parts give an infinite magnitude; an infinite or NaN part keeps
      // the magnitude it gives.
      if (std::isinf(m) && std::isfinite(z.re) && std::isfinite(z.im)) return overflow_error();
      return float_value(m);
    }
    case ValueKind::Fraction:
      if (sgn(x.as_fraction()) < 0) return fraction_value(-x.as_fraction());
      return x;
    case ValueKind::Mpf: {
      const MpfNumber& n = value_mpf(x);
      MpfNumber magnitude(mpfr_get_prec(n.get()));
      mpfr_abs(magnitude.get(), n.get(), MPFR_RNDN);  // exact
      return mpf_result(magnitude);
    }
    default: return unsupported_operand("abs");
  }
}

PyResult builtin_int(const PyValue& x) {
  switch (x.kind()) {
    case ValueKind::Bool: return int_value(x.as_bool() ? 1 : 0);
    case ValueKind::Int:
    case ValueKind::BigInt: return x;
    case ValueKind::Float: return int_of_float(x.as_float());
    case ValueKind::Fraction: return truncated_fraction(x.as_fraction());
    case ValueKind::Str: return int_of_text(x);
    case ValueKind::Expr:
      // An Expr that is a plain number is truncated exactly from its Rational; any other Expr
      // falls through to the float conversion.
      if (const Rational* q = expr_as_number(value_expr(x))) return truncated_fraction(*q);
      [[fallthrough]];
    case ValueKind::Mpf: {
      // An mpf or a non-numeric Expr is made a float first, then truncated as a float.
      TN_TRY(const double v, value_to_float(x));
      return int_of_float(v);
    }
    default: return unsupported_operand("int");
  }
}

PyResult builtin_float(const PyValue& x) {
  if (x.is_float()) return x;
  if (x.is_str()) {
    if (const std::optional<double> v = parse_float_text(x.as_str())) return float_value(*v);
    return value_error("could not convert string to float: " + value_repr(x));
  }
  TN_TRY(const double v, value_to_float(x));
  return float_value(v);
}

PyResult builtin_round(const PyValue& x) {
  // A whole number is its own rounding.
  if (x.is_int() || x.is_big_int()) return x;
  if (x.is_fraction()) return rounded_fraction(x.as_fraction());
  TN_TRY(const double v, value_to_float(x));
  if (std::isnan(v)) return nan_to_integer_error();
  if (std::isinf(v)) return overflow_error();
  // For example 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
  return int_from_float(std::rint(v));  // the default rounding mode: halves to even
}

}  // namespace tn
