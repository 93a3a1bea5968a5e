// a ** b with Python 3's rules: exact integer and Fraction powers (with size limits of their
// own), float powers, and complex powers for complex operands and negative bases.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "runtime/arithmetic.h"
#include "runtime/conversions.h"
#include "runtime/mpf.h"
#include "runtime/numeric_kinds.h"
#include "runtime/symbolic.h"

namespace tn {

namespace {

constexpr std::int64_t kMaxFractionExponent = 100'000;
constexpr std::int64_t kMaxSmallIntExponent = std::int64_t{1} << 32;

Fail integer_too_big() { return unsupported_error("an integer beyond 64 bits"); }

// Both bool or int: repeated squaring on machine integers, GMP only once a product overflows.
PyResult small_int_pow(std::int64_t a, std::int64_t n) {
  if (n < 0) {
    if (a == 0) return zero_division_error();
    return value_pow_float(static_cast<double>(a), static_cast<double>(n));
  }
  if (a == -1) return int_value(n % 2 == 0 ? 1 : -1);
  if (a == 0) return int_value(n == 0 ? 1 : 0);
  if (a == 1) return int_value(1);
  if (n >= kMaxSmallIntExponent) return integer_too_big();
  std::int64_t result = 1;
  std::int64_t base = a;
  for (std::uint64_t e = static_cast<std::uint64_t>(n);;) {
    if ((e & 1) != 0 && __builtin_mul_overflow(result, base, &result))
      return value_pow_big(mpz_class(static_cast<long>(a)), static_cast<std::uint64_t>(n));
    e >>= 1;
    if (e == 0) return int_value(result);
    // The result needs this square as a factor, so its overflow means the result's.
    if (__builtin_mul_overflow(base, base, &base))
      return value_pow_big(mpz_class(static_cast<long>(a)), static_cast<std::uint64_t>(n));
  }
}

PyResult float_step(const PyValue& a, const PyValue& b) {
  TN_TRY(const double x, value_to_float(a));
  TN_TRY(const double y, value_to_float(b));
  return value_pow_float(x, y);
}

bool takes_float_step(const PyValue& base) {
  return is_integral(base) || base.is_float() || base.is_fraction() || base.is_mpf();
}

// A Fraction base or exponent: exact for whole exponents, else the float power.
PyResult fraction_step(const PyValue& a, const PyValue& b) {
  std::optional<std::int64_t> n;
  if (is_small_integral(b)) {
    n = small_integral(b);
  } else if (b.is_fraction() && b.as_fraction().get_den() == 1) {
    const mpz_class& num = b.as_fraction().get_num();
    if (!mpz_fits_slong_p(num.get_mpz_t())) return integer_too_big();
    n = mpz_get_si(num.get_mpz_t());
  }
  if (!n) {
    if (takes_float_step(a)) return float_step(a, b);
    return unsupported_operand("**");
  }
  if (is_integral(a)) {
    if (*n >= 0) return value_pow(a, int_value(*n));  // 2 ** Fraction(3) is the int 8
    TN_TRY(Rational q, fraction_pow(*value_to_exact_rational(a), *n));
    return fraction_value(std::move(q));
  }
  if (a.is_fraction()) {
    TN_TRY(Rational q, fraction_pow(a.as_fraction(), *n));
    return fraction_value(std::move(q));
  }
  if (a.is_float() || a.is_mpf()) return float_step(a, b);
  return unsupported_operand("**");
}

// Both integral, one a big int.
PyResult big_int_step(const PyValue& a, const PyValue& b) {
  const IntegralOperand exponent(b);
  if (sgn(exponent.get()) < 0) return float_step(a, b);
  const IntegralOperand base(a);
  if (base.get() == 0 || base.get() == 1) return int_value(base.get() == 1 ? 1 : 0);
  if (base.get() == -1) return int_value(mpz_odd_p(exponent.get().get_mpz_t()) ? -1 : 1);
  if (!mpz_fits_slong_p(exponent.get().get_mpz_t())) return integer_too_big();
  return value_pow_big(base.get(), mpz_get_ui(exponent.get().get_mpz_t()));
}

[[gnu::noinline]] PyResult pow_general(const PyValue& a, const PyValue& b) {
  if (a.is_mpf() || b.is_mpf())
    if (std::optional<PyResult> r = mpf_binary_op(a, b, "**")) return std::move(*r);
  if (a.is_expr() || a.is_poly() || b.is_expr() || b.is_poly()) return *sym_binary_op(a, b, "**");
  if (const auto z = complex_pair(a, b)) return value_pow_complex(z->first, z->second);
  if (a.is_fraction() || b.is_fraction()) return fraction_step(a, b);
  if (is_small_integral(a) && is_small_integral(b))
    return small_int_pow(small_integral(a), small_integral(b));
  if ((a.is_big_int() || b.is_big_int()) && is_integral(a) && is_integral(b))
    return big_int_step(a, b);
  if (!is_real(a) || !is_real(b)) return unsupported_operand("**");
  return float_step(a, b);
}

}  // namespace

PyResult value_pow(const PyValue& base, const PyValue& exponent) {
  if (base.is_int() && exponent.is_int()) return small_int_pow(base.as_int(), exponent.as_int());
  if (is_int_or_float(base) && is_int_or_float(exponent))
    return value_pow_float(int_or_float(base), int_or_float(exponent));
  return pow_general(base, exponent);
}

PyResult value_pow_big(const mpz_class& base, std::uint64_t e) {
  // The estimate e * (bits - 1) is checked before anything is computed.
  const std::uint64_t bits = mpz_sizeinbase(base.get_mpz_t(), 2);
  std::uint64_t estimate = 0;
  if (__builtin_mul_overflow(e, bits - 1, &estimate) || estimate > kIntResultMaxBits)
    return integer_too_big();
  mpz_class power;
  mpz_pow_ui(power.get_mpz_t(), base.get_mpz_t(), e);
  return int_result(std::move(power));
}

Result<Rational> fraction_pow(const Rational& r, std::int64_t n) {
  if (n < -kMaxFractionExponent || n > kMaxFractionExponent)
    return unsupported_error("an exact power beyond 100000");
  if (n < 0 && sgn(r) == 0) return zero_division_error();
  const unsigned long e = static_cast<unsigned long>(n < 0 ? -n : n);
  mpz_class num;
  mpz_class den;
  mpz_pow_ui(num.get_mpz_t(), r.get_num_mpz_t(), e);
  mpz_pow_ui(den.get_mpz_t(), r.get_den_mpz_t(), e);
  // Powers of coprime integers stay coprime; only the sign may need moving to the numerator.
  return n < 0 ? make_rational(std::move(den), std::move(num))
               : make_rational(std::move(num), std::move(den));
}

PyResult value_pow_float(double a, double b) {
  if (b == 0.0) return float_value(1.0);
  if (std::isnan(a)) return float_value(a);
  if (std::isnan(b)) return float_value(a == 1.0 ? 1.0 : b);
  if (std::isfinite(b)) {
    if (b < 0.0 && a == 0.0) return zero_division_error();
    if (a < 0.0 && b != std::trunc(b)) return value_pow_complex(Complex{a, 0.0}, Complex{b, 0.0});
  }
  const double r = std::pow(a, b);
  if (std::isfinite(a) && std::isfinite(b) && std::isinf(r)) return overflow_error();
  return float_value(r);
}

Result<double> float_square(double a) {
  const double product = a * a;
  if (square_is_product(a, product)) return product;
  return float_square_by_pow(a);
}

Result<double> float_square_by_pow(double a) {
  // The exponent is read at run time, so that the compiler does not turn pow(a, 2.0) into a * a.
  volatile double two = 2.0;
  TN_TRY(const PyValue power, value_pow_float(a, two));
  return power.as_float();
}

namespace {

// a ** n by pow, the exponent read at run time so that the compiler keeps the call.
Result<double> float_power_by_pow(double a, double n) {
  volatile double exponent = n;
  TN_TRY(const PyValue power, value_pow_float(a, exponent));
  return power.as_float();
}

}  // namespace

Result<double> float_cube(double a) {
  if (const std::optional<double> cube = cube_by_products(a)) return *cube;
  return float_power_by_pow(a, 3.0);
}

Result<double> float_fourth_power(double a) {
  if (const std::optional<double> fourth = fourth_power_by_products(a)) return *fourth;
  return float_power_by_pow(a, 4.0);
}

namespace {

// x ** n for n >= 0 by squaring, with the complex product throughout (as Python computes it).
Complex complex_pow_unsigned(Complex x, std::uint64_t n) {
  Complex r{1.0, 0.0};
  Complex p = x;
  for (std::uint64_t mask = 1; mask <= n; mask <<= 1) {
    if ((n & mask) != 0) r = complex_product(r, p);
    p = complex_product(p, p);
  }
  return r;
}

}  // namespace

PyResult value_pow_complex(Complex x, Complex y) {
  Complex r{0.0, 0.0};
  if (y.im == 0.0 && y.re == std::floor(y.re) && std::fabs(y.re) <= 100.0) {
    const auto n = static_cast<std::int64_t>(y.re);
    r = complex_pow_unsigned(x, static_cast<std::uint64_t>(n < 0 ? -n : n));
    if (n < 0) {
      TN_TRY(r, complex_quotient(Complex{1.0, 0.0}, r));
    }
  } else if (x.re != 0.0 || x.im != 0.0) {  // a NaN part counts as not zero
    const double vabs = std::hypot(x.re, x.im);
    double len = std::pow(vabs, y.re);
    const double at = std::atan2(x.im, x.re);
    double phase = at * y.re;
    if (y.im != 0.0) {  // NaN included
      len /= std::exp(at * y.im);
      phase += y.im * std::log(vabs);
    }
    r = Complex{len * std::cos(phase), len * std::sin(phase)};
  } else if (y.re < 0.0 || y.im != 0.0) {
    return zero_division_error();
  }
  const bool finite_operands =
      std::isfinite(x.re) && std::isfinite(x.im) && std::isfinite(y.re) && std::isfinite(y.im);
  if (finite_operands && !(std::isfinite(r.re) && std::isfinite(r.im))) return overflow_error();
  return complex_value(r.re, r.im);
}

}  // namespace tn
