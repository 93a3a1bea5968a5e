/*
 * Converts numbers of several kinds into MPFR values, computes + - * / and ** on them, and turns
 * results back into runtime values. The per-thread working precision steers both ends: operands
 * are read at no fewer than 64 bits, arithmetic runs with 64 guard bits above the working
 * precision, and mpf_result either rounds the result to a double (below 54 bits) or to an mpf of
 * the working precision. Doubles are made by reading the MPFR significand directly and rounding it
 * to 53 bits. Comparison converts both sides the same way and treats NaN as unordered.
 */
#include "runtime/mpf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tn {

// mpf_to_float reads the top 64 significand bits as a single limb, so limbs must be 64 bits wide.
static_assert(GMP_NUMB_BITS == 64, "mpf_to_float reads the top 64 mantissa bits from one limb");

PyValue mpf_value(MpfNumber n) {
  return PyValue::from_heap(ValueKind::Mpf, new MpfObject(std::move(n)));
}

std::uint64_t& mpf_precision() {
  // Each thread has its own value, changed through the returned reference; at 53, mpf_result gives
  // floats until a thread raises it past 53.
  thread_local std::uint64_t precision = 53;
  return precision;
}

std::optional<MpfNumber> value_to_mpf(const PyValue& v) {
  // At least 64 bits, so every int64 and every double mantissa converts exactly: precision 53
  // gives 64 bits, precision 200 gives 200.
  const std::uint64_t bits = std::clamp<std::uint64_t>(mpf_precision(), 64, MPFR_PREC_MAX);
  MpfNumber out(static_cast<mpfr_prec_t>(bits));
  switch (v.kind()) {
    case ValueKind::Bool: mpfr_set_si(out.get(), v.as_bool() ? 1 : 0, MPFR_RNDN); return out;
    case ValueKind::Int:
      mpfr_set_si(out.get(), v.as_int(), MPFR_RNDN);  // exact: at least 64 bits
      return out;
    case ValueKind::Float:
      mpfr_set_d(out.get(), v.as_float(), MPFR_RNDN);  // exact
      return out;
    case ValueKind::BigInt:
      mpfr_set_z(out.get(), v.as_big_int().get_mpz_t(), MPFR_RNDN);
      return out;
    case ValueKind::Fraction: {
      // The numerator and the denominator are each rounded to the same bits before the division,
      // which rounds once more.
      MpfNumber num(static_cast<mpfr_prec_t>(bits));
      MpfNumber den(static_cast<mpfr_prec_t>(bits));
      mpfr_set_z(num.get(), v.as_fraction().get_num_mpz_t(), MPFR_RNDN);
      mpfr_set_z(den.get(), v.as_fraction().get_den_mpz_t(), MPFR_RNDN);
      mpfr_div(out.get(), num.get(), den.get(), MPFR_RNDN);
      return out;
    }
    // An mpf operand keeps its own precision rather than taking the working one.
    case ValueKind::Mpf: return value_mpf(v);
    default: return std::nullopt;
  }
}

double mpf_to_float(const MpfNumber& n) {
  mpfr_srcptr x = n.get();
  // NaN, the infinities and zero have no significand to read; a zero of either sign gives +0.0.
  if (mpfr_nan_p(x)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_inf_p(x)) return mpfr_signbit(x) ? -HUGE_VAL : HUGE_VAL;
  if (mpfr_zero_p(x)) return 0.0;
  const mpfr_prec_t precision = mpfr_get_prec(x);
  // limbs = ceil(precision / 64): precision 117 gives 2, so the top bits are in d[1] and d[0] only
  // feeds the sticky bit.
  const std::size_t limbs =
      static_cast<std::size_t>((precision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS);
  const mp_limb_t* d = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x));
  const std::uint64_t top = d[limbs - 1];
  bool sticky = false;
  for (std::size_t i = 0; i + 1 < limbs && !sticky; ++i) sticky = d[i] != 0;
  // Round the top 64 bits to 53; the dropped 11 bits and every lower bit decide.
  std::uint64_t m = top >> 11;
  const std::uint64_t dropped = top & 0x7FF;
  constexpr std::uint64_t half = 0x400;
  // Ties go to even: dropped equal to 0x400 with no sticky bit rounds up only when m is odd.
  if (dropped > half || (dropped == half && (sticky || (m & 1)))) ++m;
  // x = 0.mantissa * 2^e, so x ~ m * 2^(e - 53); scalbln rounds once into the subnormal range.
  const double magnitude = std::scalbln(static_cast<double>(m), mpfr_get_exp(x) - 53);
  return mpfr_signbit(x) ? -magnitude : magnitude;
}

MpfNumber mpf_round(const MpfNumber& r, mpfr_prec_t p) {
  MpfNumber out(p);
  mpfr_set(out.get(), r.get(), MPFR_RNDN);  // exact when r has at most p significant bits
  return out;
}

PyValue mpf_result(const MpfNumber& r) {
  const std::uint64_t precision = mpf_precision();
  // With the default precision 53, every mpf result comes back as a float.
  if (precision < 54) return float_value(mpf_to_float(r));
  return mpf_value(mpf_round(
      r, static_cast<mpfr_prec_t>(std::clamp<std::uint64_t>(precision, 1, MPFR_PREC_MAX))));
}

PyValue mpf_neg(const MpfNumber& x) {
  MpfNumber negated(mpfr_get_prec(x.get()));
  mpfr_neg(negated.get(), x.get(), MPFR_RNDN);  // exact
  return mpf_result(negated);
}

namespace {

// The library keeps per-thread caches (constants of its general power, memory pools) that it
// does not release when a thread ends: release them with the thread that made them.
void release_caches_at_thread_end() {
  struct Release {
    // The object is thread_local and made on the first call, so this destructor runs once, when
    // that thread ends.
    ~Release() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
  };
  thread_local Release release;
  (void)release;
}

// x ** y into r (of the working precision); whole exponents below 10^9 by the integer power.
Result<void> mpf_power(MpfNumber& r, const MpfNumber& x, const MpfNumber& y) {
  // Integer exponents of magnitude below 1e9 fit a long and go through the integer power: y = 3
  // does, y = 2.5 or 1e12 does not.
  if (mpfr_integer_p(y.get()) && std::fabs(mpf_to_float(y)) < 1e9) {
    const long n = mpfr_get_si(y.get(), MPFR_RNDN);
    // A zero base with a negative whole exponent, such as 0 ** -2, is ZeroDivision.
    if (mpfr_zero_p(x.get()) && n < 0) return zero_division_error();
    if (n >= 0) {
      mpfr_pow_si(r.get(), x.get(), n, MPFR_RNDN);
    } else {
      // For a negative n, x^|n| is made at r's precision and then inverted, each step rounding to
      // nearest.
      MpfNumber power(mpfr_get_prec(r.get()));
      mpfr_pow_si(power.get(), x.get(), -n, MPFR_RNDN);
      mpfr_ui_div(r.get(), 1, power.get(), MPFR_RNDN);
    }
    return {};
  }
  if (mpfr_nan_p(x.get()) || mpfr_sgn(x.get()) > 0) {
    // Registered just before mpfr_pow, which fills per-thread caches.
    release_caches_at_thread_end();
    mpfr_pow(r.get(), x.get(), y.get(), MPFR_RNDN);
    return {};
  }
  // A +0 base with a non-whole exponent: a negative one is ZeroDivision, a positive or NaN one
  // gives +0.
  if (mpfr_zero_p(x.get()) && !mpfr_signbit(x.get())) {
    const bool negative = mpfr_signbit(y.get()) && !mpfr_nan_p(y.get());
    if (negative) return zero_division_error();  // -inf or a finite negative exponent
    mpfr_set_zero(r.get(), 1);
    return {};
  }
  // The bases left are negative numbers, -0 and -inf.
  return unsupported_error("a complex power (mpc) of a negative mpf");
}

}  // namespace

std::optional<PyResult> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
  // Nothing is returned when no operand is an mpf or either is complex, so the caller can take
  // another path.
  if ((!a.is_mpf() && !b.is_mpf()) || a.is_complex() || b.is_complex()) return std::nullopt;
  const std::optional<MpfNumber> x = value_to_mpf(a);
  const std::optional<MpfNumber> y = x ? value_to_mpf(b) : std::nullopt;
  if (!x || !y) return type_error("unsupported operand type(s) for " + std::string(op));
  const std::uint64_t precision = mpf_precision();
  // With precision 53 or less the result is made at 117 bits, then rounded once to a double; at
  // precision 100 it is made at 164 bits, then rounded to 100.
  const std::uint64_t bits = precision < 54 ? 117 : precision + 64;
  MpfNumber r(static_cast<mpfr_prec_t>(std::min<std::uint64_t>(bits, MPFR_PREC_MAX)));
  if (op == "+") {
    mpfr_add(r.get(), x->get(), y->get(), MPFR_RNDN);
  } else if (op == "-") {
    mpfr_sub(r.get(), x->get(), y->get(), MPFR_RNDN);
  } else if (op == "*") {
    mpfr_mul(r.get(), x->get(), y->get(), MPFR_RNDN);
  } else if (op == "/") {
    // A divisor of zero of either sign is ZeroDivision.
    if (mpfr_zero_p(y->get())) return zero_division_error();
    mpfr_div(r.get(), x->get(), y->get(), MPFR_RNDN);
  } else {
    // The remaining operator, **, goes to mpf_power and its error is passed on.
    if (Result<void> done = mpf_power(r, *x, *y); !done) return Fail(std::move(done).error());
  }
  return mpf_result(r);
}

std::partial_ordering mpf_compare(const PyValue& a, const PyValue& b) {
  const std::optional<MpfNumber> x = value_to_mpf(a);
  if (!x) return std::partial_ordering::unordered;
  const std::optional<MpfNumber> y = value_to_mpf(b);
  if (!y) return std::partial_ordering::unordered;
  if (mpfr_nan_p(x->get()) || mpfr_nan_p(y->get())) return std::partial_ordering::unordered;
  // mpfr_cmp gives a negative, zero or positive int, which is compared with 0 for the ordering.
  return mpfr_cmp(x->get(), y->get()) <=> 0;
}

}  // namespace tn
