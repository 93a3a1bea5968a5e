// The one-line text of an expression, in the notation that the expression reader accepts: "**"
// for powers, "*" and "/" for products and quotients, "sqrt(" for square roots. Sums print the
// higher-degree terms first and the constant last.
#include "sym/printer.h"

#include <algorithm>

#include "sym/construct.h"
#include "sym/work.h"

namespace tn {

namespace {

// GMP's text form, "n" for an integer and "n/d" for any other value, so a fractional exponent
// needs the parentheses that pow_text adds around it.
std::string number_text(const Rational& q) { return q.get_str(); }

bool is_integer_num(const Expr& e) { return e.is_num() && e.num().get_den() == 1; }

// A power's base: in parentheses unless it is a symbol, a non-negative integer, a constant or a
// function.
std::string base_text(const Expr& b) {
  // A sum, product, power, negative number or fraction is wrapped, since (-2)**x printed bare
  // would read as -(2**x) and (1/2)**x as 1/(2**x).
  const bool wrap = b.is(ExprKind::Add) || b.is(ExprKind::Mul) || b.is(ExprKind::Pow) ||
                    (b.is_num() && (sgn(b.num()) < 0 || !is_integer_num(b)));
  return wrap ? "(" + sym_to_text(b) + ")" : sym_to_text(b);
}

std::string pow_text(const Expr& b, const Expr& e) {
  if (e.is_num()) {
    const Rational& n = e.num();
    // The exponents 1/2, -1 and -1/2 get their own forms: x**(1/2) prints as "sqrt(x)", (x +
    // 1)**(-1) as "1/(x + 1)".
    if (n == Rational(1, 2)) return "sqrt(" + sym_to_text(b) + ")";
    if (n == -1) return "1/" + base_text(b);
    if (n == Rational(-1, 2)) return "1/sqrt(" + sym_to_text(b) + ")";
    // Only a non-negative integer exponent stays bare, as in "x**3"; any other number is
    // parenthesized, as in "x**(-2)" or "x**(2/3)".
    if (n.get_den() == 1 && sgn(n) >= 0) return base_text(b) + "**" + number_text(n);
    return base_text(b) + "**(" + number_text(n) + ")";
  }
  // A constant or symbol exponent is a single token and needs no parentheses: "2**pi".
  if (e.is(ExprKind::Pi) || e.is(ExprKind::E) || e.is(ExprKind::Symbol))
    return base_text(b) + "**" + sym_to_text(e);
  return base_text(b) + "**(" + sym_to_text(e) + ")";
}

// The parts of a product's numerator or denominator, written as one product (never empty).
std::string product_of(const std::vector<std::string>& parts) {
  // Requires at least one part; mul_text ensures this for the numerator by writing the coefficient
  // whenever no other factor is there.
  std::string out = parts.front();
  for (auto part = parts.begin() + 1; part != parts.end(); ++part) out += "*" + *part;
  return out;
}

std::string mul_text(const Expr& e) {
  // The rational coefficient carries the sign and any denominator digits; only the remaining
  // factors are sorted into numerator and denominator.
  auto [coefficient, rest] = split_coefficient(e);
  std::vector<Expr> factors;
  if (rest.is(ExprKind::Mul)) {
    factors.assign(rest.args().begin(), rest.args().end());
  } else {
    factors.push_back(rest);
  }
  std::vector<Expr> numerator;
  std::vector<Expr> denominator;
  for (Expr& f : factors) {
    // A factor with a negative numeric exponent moves below the line with that exponent negated:
    // x**(-2) becomes x**2 in the denominator, and x**(-1) becomes x, since sym_pow returns a base
    // raised to 1 unchanged.
    if (f.is(ExprKind::Pow) && f.exponent().is_num() && sgn(f.exponent().num()) < 0) {
      denominator.push_back(sym_pow(f.base(), Expr::number(-f.exponent().num())));
    } else {
      numerator.push_back(std::move(f));
    }
  }
  const mpz_class magnitude = abs(coefficient.get_num());
  std::vector<std::string> top;
  // Traced for -1/(2*x): the coefficient is -1/2 and the numerator is empty, so top is ["1"] and
  // bottom is ["2", "x"], giving "-1/(2*x)". For 3*x, top is ["3", "x"].
  if (magnitude != 1 || numerator.empty()) top.push_back(magnitude.get_str());
  factor_texts(numerator, top);
  std::vector<std::string> bottom;
  if (coefficient.get_den() != 1) bottom.push_back(coefficient.get_den().get_str());
  factor_texts(denominator, bottom);

  // The sign comes only from the coefficient and always leads the text, which add_text relies on
  // when it turns a leading "-" into " - ".
  std::string out = sgn(coefficient) < 0 ? "-" : "";
  out += product_of(top);
  // More than one denominator part is parenthesized, because a/b*c would read as (a/b)*c.
  if (bottom.size() == 1) {
    out += "/" + bottom.front();
  } else if (bottom.size() > 1) {
    out += "/(" + product_of(bottom) + ")";
  }
  return out;
}

std::string add_text(const Expr& e) {
  // The terms are copied so they can be sorted for printing; the stable sort keeps the canonical
  // order among terms that term_before does not separate.
  std::vector<Expr> terms(e.args().begin(), e.args().end());
  std::stable_sort(terms.begin(), terms.end(), term_before);
  std::string out;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const std::string t = sym_to_text(terms[i]);
    if (i == 0) {
      out += t;
    } else if (t.starts_with('-')) {
      out += " - ";
      out.append(t, 1);
    } else {
      out += " + ";
      out += t;
    }
  }
  return out;
}

}  // namespace

// Degrees are rational and can be fractional or negative: sqrt(x) counts 1/2 and 1/x counts -1. A
// power of any non-symbol base counts 0.
Rational term_degree(const Expr& t) {
  switch (t.kind()) {
    case ExprKind::Symbol: return Rational(1);
    case ExprKind::Pow:
      if (t.base().is(ExprKind::Symbol) && t.exponent().is_num()) return t.exponent().num();
      return Rational(0);
    case ExprKind::Mul: {
      Rational sum(0);
      // For a product the factor degrees are added: 3*x**2*y has 0 + 2 + 1 = 3.
      for (const Expr& f : t.args()) sum += term_degree(f);
      return sum;
    }
    default: return Rational(0);
  }
}

bool term_before(const Expr& a, const Expr& b) {
  // For x**2, x and 5 the degrees are 2, 1 and 0, so they print in that order. Between two terms
  // of equal degree, a non-number goes before a number, which puts the constant last.
  const int order = cmp(term_degree(a), term_degree(b));
  if (order != 0) return order > 0;
  return !a.is_num() && b.is_num();
}

void factor_texts(std::span<const Expr> factors, std::vector<std::string>& out) {
  for (const Expr& f : factors)
    out.push_back(f.is(ExprKind::Add) ? "(" + sym_to_text(f) + ")" : sym_to_text(f));
}

// One step per node printed; once the budget is spent the rest of the text is cut to "...".
std::string sym_to_text(const Expr& e) {
  // Each node costs one step. Once sym_charge refuses, only that subtree becomes "...", and the
  // text already produced by the enclosing nodes is kept.
  if (!sym_charge(1)) return "...";
  switch (e.kind()) {
    case ExprKind::Num: return number_text(e.num());
    case ExprKind::Pi: return "pi";
    case ExprKind::E: return "E";
    case ExprKind::ComplexInfinity: return "zoo";
    case ExprKind::NaN: return "nan";
    case ExprKind::Symbol: return e.name();
    case ExprKind::Func: return std::string(func_name(e.func())) + "(" + sym_to_text(e.arg()) + ")";
    case ExprKind::Add: return add_text(e);
    case ExprKind::Mul: return mul_text(e);
    case ExprKind::Pow: return pow_text(e.base(), e.exponent());
  }
  return {};
}

}  // namespace tn
