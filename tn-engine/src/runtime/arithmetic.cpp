#include "runtime/arithmetic.h"

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/mpf.h"
#include "runtime/numeric_kinds.h"
#include "runtime/symbolic.h"
#include "runtime/work_budget.h"

namespace tn {

Fail unsupported_operand(std::string_view op) {
  return type_error("unsupported operand for " + std::string(op));
}

namespace {

enum class BinOp : std::uint8_t { Add, Sub, Mul, Div };

constexpr std::string_view op_text(BinOp op) {
  switch (op) {
    case BinOp::Add: return "+";
    case BinOp::Sub: return "-";
    case BinOp::Mul: return "*";
    case BinOp::Div: return "/";
  }
  return "?";
}

// x op y on 64 bits; true when the exact result does not fit.
template <BinOp op>
bool int_op_overflows(std::int64_t x, std::int64_t y, std::int64_t* r) {
  if constexpr (op == BinOp::Add) return __builtin_add_overflow(x, y, r);
  if constexpr (op == BinOp::Sub) return __builtin_sub_overflow(x, y, r);
  return __builtin_mul_overflow(x, y, r);
}

// x op y for doubles, GMP integers (never divided) and rationals.
template <class T>
T combine(BinOp op, const T& x, const T& y) {
  switch (op) {
    case BinOp::Add: return x + y;
    case BinOp::Sub: return x - y;
    case BinOp::Mul: return x * y;
    case BinOp::Div: return x / y;
  }
  return x / y;
}

// Both bool or int: 64-bit arithmetic, GMP only when the result leaves 64 bits.
PyValue small_int_op(BinOp op, std::int64_t x, std::int64_t y) {
  std::int64_t r = 0;
  bool overflow = false;
  switch (op) {
    case BinOp::Add: overflow = int_op_overflows<BinOp::Add>(x, y, &r); break;
    case BinOp::Sub: overflow = int_op_overflows<BinOp::Sub>(x, y, &r); break;
    default: overflow = int_op_overflows<BinOp::Mul>(x, y, &r); break;
  }
  if (!overflow) return int_value(r);
  return int_result(
      combine<mpz_class>(op, mpz_class(static_cast<long>(x)), mpz_class(static_cast<long>(y))));
}

// Both integral, one a big int: the exact sum, difference or size-checked product.
PyResult big_int_op(BinOp op, const PyValue& a, const PyValue& b) {
  const IntegralOperand x(a);
  const IntegralOperand y(b);
  if (op != BinOp::Mul) return int_result(combine<mpz_class>(op, x.get(), y.get()));
  if (sgn(x.get()) != 0 && sgn(y.get()) != 0) {
    // A product of nonzero factors has bits(x) + bits(y) or one bit fewer: refuse a product
    // that is surely too long before computing it.
    const std::size_t bits =
        mpz_sizeinbase(x.get().get_mpz_t(), 2) + mpz_sizeinbase(y.get().get_mpz_t(), 2);
    if (bits - 1 > kIntResultMaxBits) return unsupported_error("an integer beyond 64 bits");
  }
  return int_result_checked(x.get() * y.get());
}

bool is_list_or_set(const PyValue& v) { return v.is_list() || v.is_set(); }

// Calls f with the items of a list or set, read under a shared borrow.
template <class F>
auto with_items(const PyValue& v, F f) {
  if (v.is_list()) {
    ReadBorrow<ListObject> items(list_object(v));
    return f(items.items());
  }
  ReadBorrow<SetObject> items(set_object(v));
  return f(items.items());
}

// str + str, list + list, tuple + tuple; nothing for every other pair.
std::optional<PyResult> sequence_concat(const PyValue& a, const PyValue& b) {
  if (a.is_str() && b.is_str()) {
    if (a.as_str().size() + b.as_str().size() > kMaxSequenceResult) return overflow_error();
    return str_value(a.as_str() + b.as_str());
  }
  auto joined = [](const std::vector<PyValue>& x,
                   const std::vector<PyValue>& y) -> Result<std::vector<PyValue>> {
    if (x.size() + y.size() > kMaxSequenceResult) return overflow_error();
    std::vector<PyValue> items;
    items.reserve(x.size() + y.size());
    items.insert(items.end(), x.begin(), x.end());
    items.insert(items.end(), y.begin(), y.end());
    return items;
  };
  if (a.is_list() && b.is_list()) {
    ReadBorrow<ListObject> x(list_object(a));
    ReadBorrow<ListObject> y(list_object(b));
    TN_TRY(std::vector<PyValue> items, joined(x.items(), y.items()));
    return list_from_vec(std::move(items));
  }
  if (a.is_tuple() && b.is_tuple()) {
    TN_TRY(std::vector<PyValue> items, joined(a.tuple_items(), b.tuple_items()));
    return tuple_from_vec(std::move(items));
  }
  return std::nullopt;
}

// A str or list repeated n times (an int count on either side); nothing for every other pair.
std::optional<PyResult> sequence_repeat(const PyValue& a, const PyValue& b) {
  const PyValue* seq = nullptr;
  std::int64_t n = 0;
  if ((a.is_str() || a.is_list()) && b.is_int()) {
    seq = &a;
    n = b.as_int();
  } else if (a.is_int() && (b.is_str() || b.is_list())) {
    seq = &b;
    n = a.as_int();
  } else {
    return std::nullopt;
  }
  const std::size_t n_or_zero = n > 0 ? static_cast<std::size_t>(n) : 0;
  // An empty sequence repeats to itself however large the count.
  auto count_for = [n_or_zero](std::size_t size) -> Result<std::size_t> {
    if (size == 0) return 0;
    if (n_or_zero > kMaxSequenceResult / size) return overflow_error();
    return n_or_zero;
  };
  if (seq->is_str()) {
    const std::string& text = seq->as_str();
    TN_TRY(const std::size_t count, count_for(text.size()));
    const std::size_t total = text.size() * count;
    if (total == 0) return str_value(std::string());
    std::string out;
    out.reserve(total);
    out = text;
    while (out.size() * 2 <= total) out += out;  // doubling: few, long copies
    out.append(out, 0, total - out.size());
    return str_value(std::move(out));
  }
  ReadBorrow<ListObject> items(list_object(*seq));
  TN_TRY(const std::size_t count, count_for(items.size()));
  std::vector<PyValue> out;
  out.reserve(items.size() * count);
  for (std::size_t k = 0; k < count; ++k) out.insert(out.end(), items.begin(), items.end());
  return list_from_vec(std::move(out));
}

PyResult apply_afresh(BinOp op, const PyValue& a, const PyValue& b) {
  switch (op) {
    case BinOp::Add: return value_add(a, b);
    case BinOp::Sub: return value_sub(a, b);
    case BinOp::Mul: return value_mul(a, b);
    case BinOp::Div: return value_truediv(a, b);
  }
  return value_truediv(a, b);
}

// One Fraction and one float: both become floats and the operator runs again from its start
// (so the mixed operation charges a second step).
std::optional<PyResult> fraction_float_op(BinOp op, const PyValue& a, const PyValue& b) {
  if (!is_fraction_float_pair(a, b)) return std::nullopt;
  return apply_afresh(op, float_value(*value_to_float(a)), float_value(*value_to_float(b)));
}

// The steps that every operator of the four takes after its charge: mpf, then symbolic.
std::optional<PyResult> mpf_or_symbolic_op(BinOp op, const PyValue& a, const PyValue& b) {
  if (a.is_mpf() || b.is_mpf())
    if (std::optional<PyResult> r = mpf_binary_op(a, b, op_text(op))) return r;
  if (a.is_expr() || a.is_poly() || b.is_expr() || b.is_poly())
    return sym_binary_op(a, b, op_text(op));
  return std::nullopt;
}

// + - * after the charge and the fast paths, step by step through the numeric tower.
[[gnu::noinline]] PyResult ring_op_general(BinOp op, const PyValue& a, const PyValue& b) {
  if (std::optional<PyResult> r = mpf_or_symbolic_op(op, a, b)) return std::move(*r);
  if (op == BinOp::Sub && is_list_or_set(a) && is_list_or_set(b)) return set_difference(a, b);
  if (is_small_integral(a) && is_small_integral(b))
    return small_int_op(op, small_integral(a), small_integral(b));
  if ((a.is_big_int() || b.is_big_int()) && is_integral(a) && is_integral(b))
    return big_int_op(op, a, b);
  if (const auto z = complex_pair(a, b)) {
    const auto [x, y] = *z;
    if (op == BinOp::Mul) {
      const Complex p = complex_product(x, y);
      return complex_value(p.re, p.im);
    }
    return complex_value(combine<double>(op, x.re, y.re), combine<double>(op, x.im, y.im));
  }
  if (const auto q = rational_pair(a, b)) return fraction_value(combine(op, q->first, q->second));
  if (std::optional<PyResult> r = fraction_float_op(op, a, b)) return std::move(*r);
  if (op == BinOp::Add)
    if (std::optional<PyResult> r = sequence_concat(a, b)) return std::move(*r);
  if (op == BinOp::Mul)
    if (std::optional<PyResult> r = sequence_repeat(a, b)) return std::move(*r);
  if (!is_real(a) || !is_real(b)) return unsupported_operand(op_text(op));
  TN_TRY(const double x, value_to_float(a));
  TN_TRY(const double y, value_to_float(b));
  return float_value(combine<double>(op, x, y));
}

template <BinOp op>
PyResult ring_op(const PyValue& a, const PyValue& b) {
  TN_CHECK(work_tick());
  if (a.is_int() && b.is_int()) {
    std::int64_t r;
    if (!int_op_overflows<op>(a.as_int(), b.as_int(), &r)) [[likely]]
      return int_value(r);
  } else if (is_int_or_float(a) && is_int_or_float(b)) {
    return float_value(combine<double>(op, int_or_float(a), int_or_float(b)));
  }
  return ring_op_general(op, a, b);
}

[[gnu::noinline]] PyResult truediv_general(const PyValue& a, const PyValue& b) {
  if (std::optional<PyResult> r = mpf_or_symbolic_op(BinOp::Div, a, b)) return std::move(*r);
  if (const auto z = complex_pair(a, b)) {
    TN_TRY(const Complex q, complex_quotient(z->first, z->second));
    return complex_value(q.re, q.im);
  }
  if (const auto q = rational_pair(a, b)) {
    if (sgn(q->second) == 0) return zero_division_error();
    return fraction_value(q->first / q->second);
  }
  if (std::optional<PyResult> r = fraction_float_op(BinOp::Div, a, b)) return std::move(*r);
  if ((a.is_big_int() || b.is_big_int()) && is_integral(a) && is_integral(b)) {
    const IntegralOperand x(a);
    const IntegralOperand y(b);
    if (sgn(y.get()) == 0) return zero_division_error();
    const std::optional<double> q = sgn(y.get()) > 0 ? exact_ratio_to_double(x.get(), y.get())
                                                     : exact_ratio_to_double(-x.get(), -y.get());
    if (!q) return overflow_error();
    return float_value(*q);
  }
  if (!is_real(a) || !is_real(b)) return unsupported_operand("/");
  TN_TRY(const double y, value_to_float(b));
  if (y == 0.0) return zero_division_error();
  TN_TRY(const double x, value_to_float(a));
  return float_value(x / y);
}

}  // namespace

PyResult value_add(const PyValue& a, const PyValue& b) { return ring_op<BinOp::Add>(a, b); }
PyResult value_sub(const PyValue& a, const PyValue& b) { return ring_op<BinOp::Sub>(a, b); }
PyResult value_mul(const PyValue& a, const PyValue& b) { return ring_op<BinOp::Mul>(a, b); }

PyResult value_truediv(const PyValue& a, const PyValue& b) {
  TN_CHECK(work_tick());
  // Two ints divide as floats too: an int above 2^53 is rounded before the division.
  if (is_int_or_float(a) && is_int_or_float(b)) {
    const double y = int_or_float(b);
    if (y == 0.0) return zero_division_error();
    return float_value(int_or_float(a) / y);
  }
  return truediv_general(a, b);
}

PyResult value_neg(const PyValue& a) {
  switch (a.kind()) {
    case ValueKind::Bool: return int_value(a.as_bool() ? -1 : 0);
    case ValueKind::Int: {
      std::int64_t r;
      if (!__builtin_sub_overflow(std::int64_t{0}, a.as_int(), &r)) return int_value(r);
      return int_result(-mpz_class(static_cast<long>(a.as_int())));
    }
    case ValueKind::BigInt: return int_result(-a.as_big_int());
    case ValueKind::Float: return float_value(-a.as_float());
    case ValueKind::Complex: return complex_value(-a.as_complex().re, -a.as_complex().im);
    case ValueKind::Fraction: return fraction_value(-a.as_fraction());
    case ValueKind::Expr:
    case ValueKind::Poly: {
      // The symbolic work charges the budget; past it the negation is "work limit".
      const WorkWatch watch;
      PyValue negated = a.is_expr() ? expr_value(sym_neg(expr_clone(value_expr(a))))
                                    : poly_value(poly_neg(value_poly(a)));
      if (watch.failed()) return work_limit_reached();
      return negated;
    }
    case ValueKind::Mpf: return mpf_neg(value_mpf(a));
    default: return unsupported_operand("unary -");
  }
}

PyValue set_difference(const PyValue& a, const PyValue& b) {
  std::vector<PyValue> kept = with_items(a, [&b](const std::vector<PyValue>& left) {
    return with_items(b, [&left](const std::vector<PyValue>& right) {
      std::vector<PyValue> out;
      for (const PyValue& x : left) {
        bool found = false;
        for (const PyValue& y : right) {
          if (values_equal(x, y)) {
            found = true;
            break;
          }
        }
        if (!found) out.push_back(x);
      }
      return out;
    });
  });
  return set_from_vec(dedupe_values(std::move(kept)));
}

Complex complex_product(Complex a, Complex b) {
  return Complex{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

Result<Complex> complex_quotient(Complex a, Complex b) {
  const double abs_re = std::fabs(b.re);
  const double abs_im = std::fabs(b.im);
  if (abs_re >= abs_im) {
    if (abs_re == 0.0) return zero_division_error();
    const double ratio = b.im / b.re;
    const double denom = b.re + b.im * ratio;
    return Complex{(a.re + a.im * ratio) / denom, (a.im - a.re * ratio) / denom};
  }
  if (abs_im >= abs_re) {
    const double ratio = b.re / b.im;
    const double denom = b.re * ratio + b.im;
    return Complex{(a.re * ratio + a.im) / denom, (a.im * ratio - a.re) / denom};
  }
  const double nan = std::nan("");
  return Complex{nan, nan};  // a part of b is NaN
}

namespace {

// x = hi + lo exactly.
struct DoubleLength {
  double hi;
  double lo;
};
DoubleLength exact_square(double x) {
  const double hi = x * x;
  return {hi, std::fma(x, x, -hi)};
}
// a + b = hi + lo exactly, given |a| >= |b|.
DoubleLength fast_two_sum(double a, double b) {
  const double hi = a + b;
  return {hi, (a - hi) + b};
}

// The norm of (x, y), both finite, not both zero, max the larger magnitude: the squares are
// summed with their rounding errors kept apart, then one differential correction of the root.
double scaled_norm(double x, double y, double max) {
  int max_e = 0;
  std::frexp(max, &max_e);
  if (max_e < -1023) {
    // 2^-max_e would overflow: lift subnormal parts into the normal range first.
    return DBL_MIN * scaled_norm(x / DBL_MIN, y / DBL_MIN, max / DBL_MIN);
  }
  const double scale = std::ldexp(1.0, -max_e);
  double csum = 1.0;
  double frac1 = 0.0;
  double frac2 = 0.0;
  for (const double part : {x, y}) {
    const DoubleLength square = exact_square(part * scale);
    const DoubleLength sum = fast_two_sum(csum, square.hi);
    csum = sum.hi;
    frac1 += square.lo;
    frac2 += sum.lo;
  }
  double h = std::sqrt(csum - 1.0 + (frac1 + frac2));
  const DoubleLength correction = exact_square(h);
  const DoubleLength sum = fast_two_sum(csum, -correction.hi);
  csum = sum.hi;
  frac1 -= correction.lo;
  frac2 += sum.lo;
  h += (csum - 1.0 + (frac1 + frac2)) / (2.0 * h);
  return h / scale;
}

}  // namespace

double complex_magnitude(double re, double im) {
  const double x = std::fabs(re);
  const double y = std::fabs(im);
  if (std::isinf(x) || std::isinf(y)) return HUGE_VAL;
  if (std::isnan(x) || std::isnan(y)) return std::nan("");
  const double max = std::fmax(x, y);
  if (max == 0.0) return 0.0;
  return scaled_norm(x, y, max);
}

}  // namespace tn
