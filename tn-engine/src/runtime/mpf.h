// The arbitrary-precision binary float kind mpf: its number (an MPFR value), the per-thread
// working precision, and the conversions into and out of the kind.
#pragma once

#include <mpfr.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/value.h"

namespace tn {

// An owned MPFR number (NaN when made); copies keep the source's precision.
class MpfNumber {
 public:
  explicit MpfNumber(mpfr_prec_t precision) { mpfr_init2(x_, precision); }
  MpfNumber(const MpfNumber& o) {
    mpfr_init2(x_, mpfr_get_prec(o.x_));
    mpfr_set(x_, o.x_, MPFR_RNDN);
  }
  MpfNumber(MpfNumber&& o) : MpfNumber(MPFR_PREC_MIN) { mpfr_swap(x_, o.x_); }
  MpfNumber& operator=(MpfNumber o) {
    mpfr_swap(x_, o.x_);
    return *this;
  }
  ~MpfNumber() { mpfr_clear(x_); }

  mpfr_ptr get() { return x_; }
  mpfr_srcptr get() const { return x_; }

 private:
  mpfr_t x_;
};

using MpfObject = Boxed<ValueKind::Mpf, MpfNumber>;

// A new value of kind mpf holding n.
PyValue mpf_value(MpfNumber n);
inline const MpfNumber& value_mpf(const PyValue& v) { return v.payload<MpfObject>().value; }

// This thread's working precision in bits (53 when the thread first uses it).
std::uint64_t& mpf_precision();

// A bool, int, float, big int, Fraction or mpf as an mpf number at max(working precision, 64)
// bits (exact for bool, int and float; big ints and Fractions rounded to nearest); else nothing.
std::optional<MpfNumber> value_to_mpf(const PyValue& v);

// The nearest double: the top 64 mantissa bits rounded to 53 (lower bits as a sticky bit), then
// scaled into range as scalbn does; zeros give +0.0.
double mpf_to_float(const MpfNumber& n);

// r rounded to p bits, to nearest with ties to even; NaN, the infinities and numbers of at most p
// significant bits keep their value.
MpfNumber mpf_round(const MpfNumber& r, mpfr_prec_t p);

// An mpf result as a value: below 54 bits of working precision the nearest float, else an mpf
// rounded to the working precision.
PyValue mpf_result(const MpfNumber& r);

// a op b for op in + - * / ** when either operand is an mpf and neither is complex (nothing
// otherwise), computed at the working precision + 64 bits (117 below 54) and given through
// mpf_result; an operand without an mpf form is Type "unsupported operand type(s) for " + op.
std::optional<PyResult> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op);

// -x through mpf_result.
PyValue mpf_neg(const MpfNumber& x);

// The order of two values converted with value_to_mpf; unordered when either has no mpf form or
// is a NaN.
std::partial_ordering mpf_compare(const PyValue& a, const PyValue& b);

}  // namespace tn
