// Elementary functions applied to expressions, with their fixed set of simplifications.
#include "sym/construct.h"
#include "sym/work.h"

namespace tn {

namespace {

// q when the argument is q*pi (pi itself, a product of exactly a number and pi, or 0).
std::optional<Rational> pi_multiple(const Expr& a) {
  if (a.is(ExprKind::Pi)) return Rational(1);
  if (a.is_zero()) return Rational(0);
  if (a.is(ExprKind::Mul) && a.args().size() == 2 && a.args()[0].is_num() &&
      a.args()[1].is(ExprKind::Pi))
    return a.args()[0].num();
  return std::nullopt;
}

Expr half(Expr x) { return sym_div(std::move(x), Expr::integer(2)); }

// 1/x, or complex infinity for a zero x.
Expr reciprocal_or_infinity(const Expr& x) {
  if (x.is_zero()) return Expr::complex_infinity();
  return sym_div(Expr::integer(1), x);
}

// The six trigonometric functions at q*pi where both the sine and the cosine have exact values.
std::optional<Expr> exact_trig(FuncKind kind, const Rational& q) {
  std::optional<Expr> s = exact_sin_pi(q);
  std::optional<Expr> c = exact_sin_pi(q + Rational(1, 2));
  if (!s || !c) return std::nullopt;
  switch (kind) {
    case FuncKind::Sin: return std::move(*s);
    case FuncKind::Cos: return std::move(*c);
    case FuncKind::Tan:
      if (c->is_zero()) return Expr::complex_infinity();
      return sym_div(std::move(*s), std::move(*c));
    case FuncKind::Sec: return reciprocal_or_infinity(*c);
    case FuncKind::Csc: return reciprocal_or_infinity(*s);
    default:  // cot
      if (s->is_zero()) return Expr::complex_infinity();
      return sym_div(std::move(*c), std::move(*s));
  }
}

bool is_even_function(FuncKind kind) {
  return kind == FuncKind::Cos || kind == FuncKind::Sec || kind == FuncKind::Cosh;
}

// f(-m) = f(m) for an even f and -f(m) for an odd one, when the argument reads as negative.
std::optional<Expr> apply_symmetry(FuncKind kind, const Expr& a) {
  std::optional<Expr> m = extract_minus(a);
  if (!m) return std::nullopt;
  Expr inner = sym_apply_func(kind, std::move(*m));
  return is_even_function(kind) ? inner : sym_neg(std::move(inner));
}

Expr plain_or_symmetric(FuncKind kind, Expr a) {
  if (std::optional<Expr> s = apply_symmetry(kind, a)) return std::move(*s);
  return Expr::func_node(kind, std::move(a));
}

bool is_minus_one(const Expr& x) { return x.is_integer_value(-1); }

}  // namespace

bool is_rational_one(const Expr& x) { return x.is_one(); }

Expr rational_abs(const Rational& q) { return Expr::number(abs(q)); }

std::optional<Expr> exact_sin_pi(const Rational& q) {
  // r = q mod 2 in [0, 2), then folded into [0, 1/2] with the sign apart.
  mpz_class whole;
  mpz_fdiv_q(whole.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  mpz_class two_floor;
  mpz_fdiv_q_2exp(two_floor.get_mpz_t(), whole.get_mpz_t(), 1);
  Rational r = q - Rational(two_floor * 2);
  long sign = 1;
  if (r >= 1) {
    sign = -1;
    r -= 1;
  }
  if (r > Rational(1, 2)) r = 1 - r;
  Expr value;
  if (sgn(r) == 0) {
    value = Expr();
  } else if (r == Rational(1, 6)) {
    value = Expr::number(Rational(1, 2));
  } else if (r == Rational(1, 4) || r == Rational(1, 3)) {
    const long root = r == Rational(1, 4) ? 2 : 3;
    value = sym_mul_pair(sym_pow(Expr::integer(root), Expr::number(Rational(1, 2))),
                         sym_pow(Expr::integer(2), Expr::integer(-1)));
  } else if (r == Rational(1, 2)) {
    value = Expr::integer(1);
  } else {
    return std::nullopt;
  }
  return sym_mul_pair(Expr::integer(sign), std::move(value));
}

bool reads_negative(const Expr& x) {
  if (sgn(split_coefficient(x).first) < 0) return true;
  if (!x.is(ExprKind::Add)) return false;
  for (const Expr& t : x.args())
    if (!t.is_num()) return sgn(split_coefficient(t).first) < 0;
  return false;
}

std::optional<Expr> extract_minus(const Expr& x) {
  if (!reads_negative(x)) return std::nullopt;
  Expr m = sym_neg(x);
  // Of two sums that are each other's negation and both read as negative, only the greater one
  // is rewritten, so the symmetry rules recurse at most once.
  if (reads_negative(m) && expr_compare(m, x) > 0) return std::nullopt;
  return m;
}

Expr sym_apply_func(FuncKind kind, Expr a) {
  if (!sym_charge(1)) return Expr::nan();
  if (a.is(ExprKind::ComplexInfinity)) {
    return kind == FuncKind::Log || kind == FuncKind::Abs ? Expr::complex_infinity() : Expr::nan();
  }
  if (a.is(ExprKind::NaN)) return Expr::nan();
  switch (kind) {
    case FuncKind::Sin:
    case FuncKind::Cos:
    case FuncKind::Tan:
    case FuncKind::Sec:
    case FuncKind::Csc:
    case FuncKind::Cot:
      if (const std::optional<Rational> q = pi_multiple(a))
        if (std::optional<Expr> v = exact_trig(kind, *q)) return std::move(*v);
      return plain_or_symmetric(kind, std::move(a));
    case FuncKind::Asin:
    case FuncKind::Atan: {
      if (a.is_zero()) return a;
      // asin(1) = pi/2 and atan(1) = pi/4
      const long quarter_turns = kind == FuncKind::Asin ? 2 : 4;
      if (a.is_one()) return sym_div(Expr::pi(), Expr::integer(quarter_turns));
      if (is_minus_one(a)) return sym_neg(sym_div(Expr::pi(), Expr::integer(quarter_turns)));
      return plain_or_symmetric(kind, std::move(a));
    }
    case FuncKind::Sinh:
    case FuncKind::Tanh:
      if (a.is_zero()) return a;
      return plain_or_symmetric(kind, std::move(a));
    case FuncKind::Acos:
      if (a.is_zero()) return half(Expr::pi());
      if (a.is_one()) return Expr();
      if (is_minus_one(a)) return Expr::pi();
      return Expr::func_node(kind, std::move(a));
    case FuncKind::Cosh:
      if (a.is_zero()) return Expr::integer(1);
      return plain_or_symmetric(kind, std::move(a));
    case FuncKind::Exp:
      if (a.is_zero()) return Expr::integer(1);
      if (is_rational_one(a)) return Expr::e();
      if (a.is(ExprKind::Func) && a.func() == FuncKind::Log) return a.arg();
      return Expr::func_node(kind, std::move(a));
    case FuncKind::Log:
      if (a.is_one()) return Expr();
      if (a.is_zero()) return Expr::complex_infinity();
      if (a.is(ExprKind::E)) return Expr::integer(1);
      if (a.is(ExprKind::Func) && a.func() == FuncKind::Exp) return a.arg();
      return Expr::func_node(kind, std::move(a));
    case FuncKind::Abs:
      if (a.is_num()) return rational_abs(a.num());
      if (std::optional<Expr> m = extract_minus(a)) return sym_apply_func(kind, std::move(*m));
      if (a.is(ExprKind::Func) && a.func() == FuncKind::Abs) return a;
      if (a.is(ExprKind::Pow) && a.exponent().is_num() && a.exponent().num().get_den() == 1 &&
          mpz_even_p(a.exponent().num().get_num_mpz_t()))
        return a;  // an even power is never negative
      return Expr::func_node(kind, std::move(a));
  }
  return Expr::func_node(kind, std::move(a));
}

}  // namespace tn
