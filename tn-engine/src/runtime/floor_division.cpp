// a // b and a % b with Python 3's floored quotients (remainders take the divisor's sign), and
// the bit operators a >> n and a & 1.
#include <bit>
#include <cmath>
#include <limits>

#include "runtime/arithmetic.h"
#include "runtime/conversions.h"
#include "runtime/numeric_kinds.h"

namespace tn {

namespace {

enum class DivOp : std::uint8_t { FloorDiv, Mod };

constexpr std::string_view op_text(DivOp op) { return op == DivOp::FloorDiv ? "//" : "%"; }

// C++ division truncates toward zero, and a nonzero remainder whose sign differs from the
// divisor's is moved one step: -7 // 2 gives q = -3, r = -1 from C++, then q = -4, r = 1.
PyResult small_int_divmod(DivOp op, std::int64_t a, std::int64_t b) {
  if (b == 0) return zero_division_error();
  // min / -1 would overflow 64 bits; its quotient 2^63 is returned as a big int, and its remainder
  // is 0.
  if (a == std::numeric_limits<std::int64_t>::min() && b == -1) {
    if (op == DivOp::Mod) return int_value(0);
    return int_result(-mpz_class(static_cast<long>(a)));  // 2^63
  }
  std::int64_t q = a / b;
  std::int64_t r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) {
    --q;
    r += b;
  }
  return int_value(op == DivOp::FloorDiv ? q : r);
}

PyResult float_divmod_value(DivOp op, double a, double b) {
  TN_TRY(const FloatDivmod d, float_divmod(a, b));
  return float_value(op == DivOp::FloorDiv ? d.quotient : d.remainder);
}

// Calls the public operators again with new operands, so they are dispatched from the start.
PyResult apply_afresh(DivOp op, const PyValue& a, const PyValue& b) {
  return op == DivOp::FloorDiv ? value_floordiv(a, b) : value_mod(a, b);
}

// The cases are tried in order: small integral pairs, integral pairs with a big int (GMP floored
// division), exact rational pairs, fraction and float pairs converted to floats, then any other
// reals as floats.
[[gnu::noinline]] PyResult divmod_general(DivOp op, const PyValue& a, const PyValue& b) {
  if (is_small_integral(a) && is_small_integral(b))
    return small_int_divmod(op, small_integral(a), small_integral(b));
  if ((a.is_big_int() || b.is_big_int()) && is_integral(a) && is_integral(b)) {
    const IntegralOperand x(a);
    const IntegralOperand y(b);
    if (sgn(y.get()) == 0) return zero_division_error();
    mpz_class out;
    if (op == DivOp::FloorDiv)
      mpz_fdiv_q(out.get_mpz_t(), x.get().get_mpz_t(), y.get().get_mpz_t());
    else
      mpz_fdiv_r(out.get_mpz_t(), x.get().get_mpz_t(), y.get().get_mpz_t());
    return int_result(std::move(out));
  }
  if (const auto q = rational_pair(a, b)) {
    const auto& [x, y] = *q;
    if (sgn(y) == 0) return zero_division_error();
    const Rational quotient = x / y;
    mpz_class floor;
    mpz_fdiv_q(floor.get_mpz_t(), quotient.get_num_mpz_t(), quotient.get_den_mpz_t());
    if (op == DivOp::FloorDiv) return int_result(std::move(floor));
    // The remainder stays exact as x - y * floor(x / y): for 7/2 % 1 the floor is 3 and the
    // remainder 1/2.
    return fraction_value(Rational(x - y * Rational(floor)));
  }
  if (is_fraction_float_pair(a, b))
    return apply_afresh(op, float_value(*value_to_float(a)), float_value(*value_to_float(b)));
  if (!is_real(a) || !is_real(b)) return unsupported_operand(op_text(op));
  TN_TRY(const double x, value_to_float(a));
  TN_TRY(const double y, value_to_float(b));
  return float_divmod_value(op, x, y);
}

template <DivOp op>
PyResult divmod_op(const PyValue& a, const PyValue& b) {
  if (a.is_int() && b.is_int()) return small_int_divmod(op, a.as_int(), b.as_int());
  if (is_int_or_float(a) && is_int_or_float(b))
    return float_divmod_value(op, int_or_float(a), int_or_float(b));
  return divmod_general(op, a, b);
}

}  // namespace

PyResult value_floordiv(const PyValue& a, const PyValue& b) {
  return divmod_op<DivOp::FloorDiv>(a, b);
}

PyResult value_mod(const PyValue& a, const PyValue& b) { return divmod_op<DivOp::Mod>(a, b); }

// The remainder comes from fmod and takes the divisor's sign: -7.0 and 2.0 give fmod -1.0 and div
// (-7 + 1) / 2 = -3, then mod 1.0 and div -4.
Result<FloatDivmod> float_divmod(double a, double b) {
  if (b == 0.0) return zero_division_error();
  double mod = std::fmod(a, b);
  double div = (a - mod) / b;
  if (mod != 0.0) {
    if ((b < 0.0) != (mod < 0.0)) {
      mod += b;
      div -= 1.0;
    }
  } else {
    // An exact zero remainder carries the divisor's sign, so 4.0 % -2.0 is -0.0.
    mod = std::copysign(0.0, b);
  }
  double floordiv = 0.0;
  if (div != 0.0) {
    floordiv = std::floor(div);
    if (div - floordiv > 0.5) floordiv += 1.0;  // div is near a whole number: snap to it
  } else {
    // A zero quotient takes the sign of the true quotient a / b.
    floordiv = std::copysign(0.0, a / b);
  }
  return FloatDivmod{floordiv, mod};
}

PyResult value_rshift(const PyValue& a, const PyValue& n) {
  if (!is_integral(a)) return unsupported_operand(">>");
  std::uint64_t shift = 0;
  if (is_small_integral(n)) {
    if (small_integral(n) < 0) return value_error("negative shift count");
    shift = static_cast<std::uint64_t>(small_integral(n));
  } else if (n.is_big_int()) {
    if (sgn(n.as_big_int()) < 0) return value_error("negative shift count");
    // A big-int shift count exceeds any operand's bit width, so the result is only the sign: 0 or
    // -1.
    shift = std::numeric_limits<std::uint64_t>::max();
  } else {
    return unsupported_operand(">>");
  }
  if (is_small_integral(a)) {
    const std::int64_t x = small_integral(a);
    // The magnitude is negated in unsigned arithmetic, so the minimum int64 does not overflow.
    const std::uint64_t magnitude =
        x < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
    // A shift below the bit width is also below 64, so >> is defined; at or past it the floor is 0
    // or -1, as -5 >> 10 gives -1 (bit width of 5 is 3).
    if (shift < static_cast<std::uint64_t>(std::bit_width(magnitude)))
      return int_value(x >> shift);  // an arithmetic shift: the floor of x / 2^shift
    return int_value(x < 0 ? -1 : 0);
  }
  const mpz_class& x = a.as_big_int();
  // mpz_fdiv_q_2exp rounds toward minus infinity, matching Python's >> on negative values.
  if (shift < mpz_sizeinbase(x.get_mpz_t(), 2)) {
    mpz_class out;
    mpz_fdiv_q_2exp(out.get_mpz_t(), x.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    return int_result(std::move(out));
  }
  return int_value(sgn(x) < 0 ? -1 : 0);
}

PyResult value_and_one(const PyValue& a) {
  // Two's complement & 1 gives the parity for either sign: -3 & 1 is 1, as mpz_odd_p gives for big
  // ints.
  if (is_small_integral(a)) return int_value(small_integral(a) & 1);
  if (a.is_big_int()) return int_value(mpz_odd_p(a.as_big_int().get_mpz_t()) ? 1 : 0);
  return unsupported_operand("&");
}

}  // namespace tn
