// Canonical powers: exact powers and roots of numbers and the few rewrites of powers.
#include <cstdint>
#include <optional>

#include "sym/construct.h"
#include "sym/work.h"

namespace tn {

namespace {

constexpr unsigned long kTrialDivisorLimit = 100'000;
constexpr unsigned long kMaxRootDegree = 0xFFFF'FFFFul;  // degrees of 2**32 and more stay powers

bool is_integer(const Rational& q) { return q.get_den() == 1; }

bool is_even_integer(const Rational& q) { return is_integer(q) && mpz_even_p(q.get_num_mpz_t()); }

bool is_positive_even_integer(const Rational& q) { return sgn(q) > 0 && is_even_integer(q); }

// |x|**n fits the runtime's integer size limit, judged as its integer powers are: n times the
// bits below the leading one.
bool power_fits(const mpz_class& x, std::uint64_t n) {
  const std::uint64_t bits = mpz_sizeinbase(x.get_mpz_t(), 2);
  std::uint64_t estimate = 0;
  return !__builtin_mul_overflow(n, bits - 1, &estimate) && estimate <= kIntResultMaxBits;
}

// a**n exactly for a non-zero a, or nothing when the result would pass the size limit.
std::optional<Rational> bounded_power(const Rational& a, std::int64_t n) {
  const std::uint64_t e = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  if (!power_fits(a.get_num(), e) || !power_fits(a.get_den(), e)) return std::nullopt;
  mpz_class num;
  mpz_class den;
  mpz_pow_ui(num.get_mpz_t(), a.get_num_mpz_t(), e);
  mpz_pow_ui(den.get_mpz_t(), a.get_den_mpz_t(), e);
  return n < 0 ? make_rational(std::move(den), std::move(num))
               : make_rational(std::move(num), std::move(den));
}

std::optional<std::int64_t> to_i64(const mpz_class& z) {
  if (!mpz_fits_slong_p(z.get_mpz_t())) return std::nullopt;
  return mpz_get_si(z.get_mpz_t());
}

}  // namespace

PerfectPowerSplit extract_perfect_power(const mpz_class& n, std::uint32_t q) {
  mpz_class m = n;
  mpz_class k = 1;
  mpz_class power;
  for (unsigned long p = 2; p < kTrialDivisorLimit && mpz_cmp_ui(m.get_mpz_t(), p * p) >= 0; ++p) {
    if (!mpz_divisible_ui_p(m.get_mpz_t(), p)) continue;  // then p**q does not divide m either
    // Once p**q exceeds m no larger divisor can divide it: stop, judging by bit lengths before
    // any power is formed. p**q has at least q * (bits(p) - 1) + 1 bits.
    const std::uint64_t p_bits = 64 - static_cast<std::uint64_t>(__builtin_clzl(p));
    if (std::uint64_t{q} * (p_bits - 1) + 1 > mpz_sizeinbase(m.get_mpz_t(), 2)) break;
    mpz_ui_pow_ui(power.get_mpz_t(), p, q);
    if (power > m) break;
    // All factors p at once (a huge power of p would take one division per factor), then the
    // p**(c mod q) that stays under the root put back.
    const mp_bitcnt_t c = mpz_remove(m.get_mpz_t(), m.get_mpz_t(), mpz_class(p).get_mpz_t());
    mpz_ui_pow_ui(power.get_mpz_t(), p, c / q);
    k *= power;
    mpz_ui_pow_ui(power.get_mpz_t(), p, c % q);
    m *= power;
  }
  mpz_class root;
  if (mpz_root(root.get_mpz_t(), m.get_mpz_t(), q) != 0) {
    k *= root;
    m = 1;
  }
  return {std::move(k), std::move(m)};
}

std::optional<Expr> rational_power(const Rational& a, const Rational& e) {
  const mpz_class& p = e.get_num();
  const mpz_class& q = e.get_den();
  if (q == 1) {
    const std::optional<std::int64_t> n = to_i64(p);
    if (!n) return std::nullopt;
    if (sgn(a) == 0) return *n >= 1 ? Expr() : Expr::complex_infinity();
    std::optional<Rational> power = bounded_power(a, *n);
    if (!power) return std::nullopt;
    return Expr::number(std::move(*power));
  }
  if (sgn(a) == 0) return sgn(e) < 0 ? Expr::complex_infinity() : Expr();
  if (sgn(a) < 0) return std::nullopt;  // no imaginary unit
  if (q > kMaxRootDegree) return std::nullopt;
  const auto degree = static_cast<std::uint32_t>(q.get_ui());
  mpz_class whole;
  mpz_fdiv_q(whole.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
  const mpz_class r = p - whole * q;  // 1 <= r < q
  const std::optional<std::int64_t> k = to_i64(whole);
  if (!k) return std::nullopt;
  std::optional<Rational> c = bounded_power(a, *k);
  if (!c) return std::nullopt;
  const PerfectPowerSplit top = extract_perfect_power(a.get_num(), degree);
  const PerfectPowerSplit bottom = extract_perfect_power(a.get_den(), degree);
  mpz_class top_root;
  mpz_class bottom_root;
  mpz_pow_ui(top_root.get_mpz_t(), top.k.get_mpz_t(), r.get_ui());
  mpz_pow_ui(bottom_root.get_mpz_t(), bottom.k.get_mpz_t(), r.get_ui());
  *c *= make_rational(std::move(top_root), std::move(bottom_root));

  std::vector<Expr> parts;
  const Rational fraction = make_rational(r, q);
  if (top.m != 1)
    parts.push_back(Expr::pow_node(Expr::number(Rational(top.m)), Expr::number(fraction)));
  if (bottom.m != 1)
    parts.push_back(Expr::pow_node(Expr::number(Rational(bottom.m)), Expr::number(-fraction)));
  if (parts.empty()) return Expr::number(std::move(*c));
  // Two parts keep the numerator's root first, whatever the canonical order says.
  Expr rest = parts.size() == 1 ? std::move(parts.front()) : Expr::mul_node(std::move(parts));
  return join_coefficient(*c, std::move(rest));
}

std::vector<Expr> pow_each_factor(std::span<const Expr> factors, const Expr& n) {
  std::vector<Expr> out;
  out.reserve(factors.size());
  for (const Expr& f : factors) out.push_back(sym_pow(f, n));
  return out;
}

Expr sym_pow(Expr b, Expr e) {
  if (!sym_charge(1) || b.is(ExprKind::NaN) || e.is(ExprKind::NaN)) return Expr::nan();
  if (e.is_zero()) return Expr::integer(1);
  if (e.is_one()) return b;
  if (b.is_one()) return b;
  if (b.is(ExprKind::E)) return sym_apply_func(FuncKind::Exp, std::move(e));
  if (b.is(ExprKind::ComplexInfinity)) {
    if (!e.is_num()) return Expr::nan();
    return sgn(e.num()) < 0 ? Expr() : Expr::complex_infinity();
  }
  if (!e.is_num()) return Expr::pow_node(std::move(b), std::move(e));

  const Rational& n = e.num();
  if (b.is(ExprKind::Func) && b.func() == FuncKind::Abs && is_even_integer(n))
    return sym_pow(b.arg(), std::move(e));
  if (b.is(ExprKind::Pow) && n == Rational(1, 2) && b.exponent().is_num() &&
      is_positive_even_integer(b.exponent().num()) && !is_symbol_free(b.base())) {
    // sqrt(x**(2k)) is |x|**k; a symbol-free base such as pi keeps the nested power.
    return sym_pow(sym_apply_func(FuncKind::Abs, b.base()),
                   Expr::number(Rational(b.exponent().num() / 2)));
  }
  if (b.is_num()) {
    if (std::optional<Expr> exact = rational_power(b.num(), n)) return std::move(*exact);
    if (sgn(b.num()) == 0) return sgn(n) < 0 ? Expr::complex_infinity() : Expr();
  }
  if (is_integer(n)) {
    if (b.is(ExprKind::Func) && b.func() == FuncKind::Exp)
      return sym_apply_func(FuncKind::Exp, sym_mul_pair(b.arg(), std::move(e)));
    if (b.is(ExprKind::Pow)) return sym_pow(b.base(), sym_mul_pair(b.exponent(), std::move(e)));
    if (b.is(ExprKind::Mul)) return sym_mul(pow_each_factor(b.args(), e));
  }
  return Expr::pow_node(std::move(b), std::move(e));
}

}  // namespace tn
