#include "runtime/mpf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tn {

static_assert(GMP_NUMB_BITS == 64, "mpf_to_float reads the top 64 mantissa bits from one limb");

PyValue mpf_value(MpfNumber n) {
  return PyValue::from_heap(ValueKind::Mpf, new MpfObject(std::move(n)));
}

std::uint64_t& mpf_precision() {
  thread_local std::uint64_t precision = 53;
  return precision;
}

std::optional<MpfNumber> value_to_mpf(const PyValue& v) {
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
      MpfNumber num(static_cast<mpfr_prec_t>(bits));
      MpfNumber den(static_cast<mpfr_prec_t>(bits));
      mpfr_set_z(num.get(), v.as_fraction().get_num_mpz_t(), MPFR_RNDN);
      mpfr_set_z(den.get(), v.as_fraction().get_den_mpz_t(), MPFR_RNDN);
      mpfr_div(out.get(), num.get(), den.get(), MPFR_RNDN);
      return out;
    }
    case ValueKind::Mpf: return value_mpf(v);
    default: return std::nullopt;
  }
}

double mpf_to_float(const MpfNumber& n) {
  mpfr_srcptr x = n.get();
  if (mpfr_nan_p(x)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_inf_p(x)) return mpfr_signbit(x) ? -HUGE_VAL : HUGE_VAL;
  if (mpfr_zero_p(x)) return 0.0;
  const mpfr_prec_t precision = mpfr_get_prec(x);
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
  if (dropped > half || (dropped == half && (sticky || (m & 1)))) ++m;
  // x = 0.mantissa * 2^e, so x ~ m * 2^(e - 53); scalbln rounds once into the subnormal range.
  const double magnitude = std::scalbln(static_cast<double>(m), mpfr_get_exp(x) - 53);
  return mpfr_signbit(x) ? -magnitude : magnitude;
}

std::partial_ordering mpf_compare(const PyValue& a, const PyValue& b) {
  const std::optional<MpfNumber> x = value_to_mpf(a);
  if (!x) return std::partial_ordering::unordered;
  const std::optional<MpfNumber> y = value_to_mpf(b);
  if (!y) return std::partial_ordering::unordered;
  if (mpfr_nan_p(x->get()) || mpfr_nan_p(y->get())) return std::partial_ordering::unordered;
  return mpfr_cmp(x->get(), y->get()) <=> 0;
}

}  // namespace tn
