/*
 * Converts runtime values into doubles, 64-bit integers, item vectors, exact rationals,
 * expressions and complex pairs. The exact-to-double path is exact_ratio_to_double, which rounds
 * num / den once using GMP integer arithmetic. big_int_to_double and rational_to_double reuse it,
 * and value_to_float dispatches on the value's kind to reach them. value_to_rational and
 * value_as_complex are built on value_to_exact_rational and value_to_float.
 */
#include "runtime/conversions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/mpf.h"
#include "runtime/work_budget.h"

namespace tn {

// Works on |num| and puts the sign back at the end, so ties round to even the same way for both
// signs. den must be positive, since its bit count feeds the exponent estimate.
std::optional<double> exact_ratio_to_double(const mpz_class& num, const mpz_class& den) {
  if (num == 0) return 0.0;
  const bool negative = sgn(num) < 0;
  const mpz_class a = abs(num);
  const long a_bits = static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2));
  const long b_bits = static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
  auto sign = [negative](double x) { return negative ? -x : x; };

  // Both operands of at most 53 bits: get_d is exact (no truncation can happen), and one IEEE
  // division rounds the quotient correctly (it is a normal number).
  if (a_bits <= DBL_MANT_DIG && b_bits <= DBL_MANT_DIG) return sign(a.get_d() / den.get_d());

  // 2^(diff-1) < a/b < 2^(diff+1)
  const long diff = a_bits - b_bits;
  // A diff above 1024 means a / b > 2^1024, past every finite double. A diff below -1075 means a /
  // b < 2^-1075, under half the least subnormal 2^-1074, so it rounds to zero with num's sign.
  if (diff > DBL_MAX_EXP) return std::nullopt;
  if (diff < DBL_MIN_EXP - DBL_MANT_DIG - 1) return sign(0.0);

  // x = floor(a / b / 2^shift) keeps two or three bits beyond the double's precision (fewer for a
  // subnormal result, so that it is rounded once, at its own precision); inexact notes a remainder.
  const long shift = std::max<long>(diff, DBL_MIN_EXP) - DBL_MANT_DIG - 2;
  mpz_class x;
  bool inexact = false;
  // For a normal result a / b lies in (2^(diff-1), 2^(diff+1)), so x gets 55 or 56 bits. For a
  // subnormal result, shift is pinned at -1076, four times finer than the subnormal step 2^-1074.
  if (shift <= 0) {
    mpz_mul_2exp(x.get_mpz_t(), a.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
  } else {
    // The bits shifted out never reach the division. If the lowest set bit of a lies below shift,
    // some of them were nonzero, and that joins the division remainder as one sticky flag.
    inexact = mpz_scan1(a.get_mpz_t(), 0) < static_cast<mp_bitcnt_t>(shift);
    mpz_fdiv_q_2exp(x.get_mpz_t(), a.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
  }
  mpz_class rem;
  mpz_fdiv_qr(x.get_mpz_t(), rem.get_mpz_t(), x.get_mpz_t(), den.get_mpz_t());
  if (rem != 0) inexact = true;

  // Round half to even by dropping extra_bits (>= 2) low bits; the inexact flag joins bit 0.
  const long x_bits = static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 2));
  // This is normally 2 or 3. For a subnormal, DBL_MIN_EXP - shift is 55, so exactly 2 bits are
  // dropped to land on the 2^-1074 grid, however short x is.
  const long extra_bits = std::max<long>(x_bits, DBL_MIN_EXP - shift) - DBL_MANT_DIG;
  const std::uint64_t mask = std::uint64_t{1} << (extra_bits - 1);
  std::uint64_t low = mpz_get_ui(x.get_mpz_t()) | (inexact ? 1 : 0);
  // mask is the half bit, and 3 * mask - 1 covers the kept last bit plus every bit below the half
  // bit. Example with extra_bits 2 (mask 2, test bits 0b101): a low ending 0b110 rounds up to
  // ...1000, while a low ending 0b010 is a tie with an even last bit and is cut to ...000.
  if ((low & mask) && (low & (3 * mask - 1))) low += mask;
  low &= ~(2 * mask - 1);
  const double dx = static_cast<double>(low);  // exact: at most 53 significant bits

  // x * 2^shift is at least 2^(shift + x_bits - 1), so a sum above 1024 is out of range. At
  // exactly 1024, only a rounding carry that made dx equal 2^x_bits reaches 2^1024.
  if (shift + x_bits >= DBL_MAX_EXP &&
      (shift + x_bits > DBL_MAX_EXP || dx == std::ldexp(1.0, static_cast<int>(x_bits))))
    return std::nullopt;
  return sign(std::ldexp(dx, static_cast<int>(shift)));
}

// A big int is the ratio n / 1, so it gets the same single rounding.
std::optional<double> big_int_to_double(const mpz_class& n) {
  static const mpz_class one = 1;
  return exact_ratio_to_double(n, one);
}

// Reads the top 64 bits of n's magnitude, then rounds them to 53 bits, with every lower bit folded
// into a sticky flag. ldexp by -53 scales the mantissa in [2^52, 2^53] to [0.5, 1.0].
double big_int_unit_fraction(const mpz_class& n) {
  const std::size_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
  const auto limb = [&n](std::size_t i) -> std::uint64_t {
    return i < mpz_size(n.get_mpz_t()) ? mpz_getlimbn(n.get_mpz_t(), static_cast<mp_size_t>(i))
                                       : 0;
  };
  // The top 64 bits of |n| (all of them, shifted up, when n is shorter), and whether any bit
  // below them is set.
  std::uint64_t top = 0;
  bool below = false;
  if (bits <= 64) {
    // A short n is shifted up so its leading bit sits at bit 63, with zeros below. Nothing is
    // discarded, so below stays false.
    top = limb(0) << (64 - bits);
  } else {
    const std::size_t shift = bits - 64;
    const std::size_t word = shift / 64;
    const unsigned offset = shift % 64;
    // The 64-bit window starting at bit shift may straddle two limbs. limb gives 0 past the top
    // limb.
    top = offset == 0 ? limb(word) : limb(word) >> offset | limb(word + 1) << (64 - offset);
    below = mpz_scan1(n.get_mpz_t(), 0) < shift;
  }
  // 53 bits, rounded half to even.
  std::uint64_t mantissa = top >> 11;
  // Bit 10 is the first dropped bit, and rest covers bits 0 to 9 plus everything below the window.
  // When all 53 kept bits are ones and the round carries, mantissa becomes 2^53 and the result is
  // exactly 1.0.
  const bool half = (top >> 10 & 1) != 0;
  const bool rest = (top & 0x3FF) != 0 || below;
  if (half && (rest || (mantissa & 1) != 0)) ++mantissa;
  return std::ldexp(static_cast<double>(mantissa), -53);
}

double rational_to_double(const Rational& q) {
  if (const std::optional<double> x = exact_ratio_to_double(q.get_num(), q.get_den())) return *x;
  // exact_ratio_to_double gives nothing only above the range, so the infinity takes q's sign.
  return sgn(q) < 0 ? -HUGE_VAL : HUGE_VAL;
}

Result<double> value_to_float(const PyValue& v) {
  switch (v.kind()) {
    case ValueKind::Bool: return v.as_bool() ? 1.0 : 0.0;
    case ValueKind::Int: return static_cast<double>(v.as_int());
    case ValueKind::BigInt:
      if (const std::optional<double> x = big_int_to_double(v.as_big_int())) return *x;
      return overflow_error();
    case ValueKind::Float: return v.as_float();
    case ValueKind::Fraction: return rational_to_double(v.as_fraction());
    case ValueKind::Expr: {
      // The watch is read before the result, so a budget that ran out during evaluation is
      // reported as the work limit rather than the Type error. An expression that yields nothing
      // when given no_symbol_value for its symbols is the Type error.
      const WorkWatch watch;  // evaluation charges the budget by the nodes it visits
      const std::optional<double> x = sym_eval_f64(value_expr(v), no_symbol_value);
      if (watch.failed()) return work_limit_reached();
      if (x) return *x;
      return type_error("Cannot convert expression to float");
    }
    case ValueKind::Mpf: return mpf_to_float(value_mpf(v));
    default: return type_error("a number is required");
  }
}

Result<std::int64_t> value_to_i64(const PyValue& v) {
  switch (v.kind()) {
    case ValueKind::Bool: return v.as_bool() ? 1 : 0;
    case ValueKind::Int: return v.as_int();
    case ValueKind::BigInt: return unsupported_error("an integer beyond 64 bits");
    default: return type_error("an integer is required");
  }
}

namespace {

// One one-character str per Unicode scalar value of valid UTF-8 text.
std::vector<PyValue> str_characters(const std::string& text) {
  std::vector<PyValue> out;
  out.reserve(text.size());
  std::size_t start = 0;
  // A character starts at each byte that is not a UTF-8 continuation byte (10xxxxxx), and i ==
  // size closes the last one. Empty text fails the loop test at once and gives an empty vector.
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      out.push_back(str_value(text.substr(start, i - start)));
      start = i;
    }
  }
  return out;
}

}  // namespace

Result<std::vector<PyValue>> value_to_vec(const PyValue& v) {
  switch (v.kind()) {
    case ValueKind::Str: return str_characters(v.as_str());
    case ValueKind::List: {
      // The read borrow is held while the items are copied into the returned vector.
      ReadBorrow<ListObject> items(list_object(v));
      return items.items();
    }
    case ValueKind::Set: {
      ReadBorrow<SetObject> items(set_object(v));
      return items.items();
    }
    case ValueKind::Tuple: return v.tuple_items();
    case ValueKind::Dict: {
      ReadBorrow<DictObject> pairs(dict_object(v));
      std::vector<PyValue> keys;
      keys.reserve(pairs.size());
      // The keys come in the dict's stored order.
      for (const DictPair& p : pairs) keys.push_back(p.key);
      return keys;
    }
    default: return type_error("object is not iterable");
  }
}

std::optional<Rational> value_to_exact_rational(const PyValue& v) {
  switch (v.kind()) {
    case ValueKind::Bool: return Rational(v.as_bool() ? 1 : 0);
    case ValueKind::Int: return Rational(mpz_class(static_cast<long>(v.as_int())));
    case ValueKind::BigInt: return Rational(v.as_big_int());
    case ValueKind::Fraction: return v.as_fraction();
    default: return std::nullopt;
  }
}

Result<Rational> float_to_rational(double x) {
  if (std::isnan(x)) return value_error("cannot convert NaN to integer ratio");
  if (std::isinf(x)) return overflow_error();
  Rational q;
  mpq_set_d(q.get_mpq_t(), x);  // exact for every finite double
  return q;
}

ExprPtr value_to_rational(const PyValue& v) {
  if (v.is_expr()) return expr_clone(value_expr(v));
  if (v.is_float()) {
    // NaN and infinities give null here instead of float_to_rational's error. Only finite values
    // reach the dereference below.
    if (!std::isfinite(v.as_float())) return nullptr;
    return expr_number(*float_to_rational(v.as_float()));
  }
  if (const std::optional<Rational> q = value_to_exact_rational(v)) return expr_number(*q);
  return nullptr;
}

std::optional<Complex> value_as_complex(const PyValue& v) {
  switch (v.kind()) {
    case ValueKind::Complex: return v.as_complex();
    case ValueKind::Bool:
    case ValueKind::Int:
    case ValueKind::BigInt:
    case ValueKind::Float:
    case ValueKind::Fraction:
    case ValueKind::Mpf:
    case ValueKind::Expr:
      // A real number becomes (x, 0.0). A failing conversion, such as a big int past the double
      // range or an expression without a value, gives nothing instead of the error.
      if (const Result<double> x = value_to_float(v)) return Complex{*x, 0.0};
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace tn
