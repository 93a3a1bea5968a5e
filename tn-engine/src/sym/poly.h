// Polynomials in one named generator with exact rational coefficients, and the reading of an
// expression as a list of coefficients in a symbol. A polynomial is built once and never changed;
// every operation returns a new one.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sym/expr.h"

namespace tn {

class Poly;
// The polynomial with these coefficients, lowest degree first, trailing zeros trimmed, in the
// generator (a Symbol).
Poly poly_from_coeffs(std::vector<Rational> coeffs, Expr generator);

class Poly {
 public:
  // A polynomial whose coefficients are not all numbers (lowest degree first, trailing zeros
  // trimmed); its rational coefficient list is empty.
  static Poly with_irrational(std::vector<Expr> coeffs, Expr generator);

  std::span<const Rational> coeffs() const { return coeffs_; }
  const std::string& generator() const { return generator_.name(); }
  const Expr& generator_symbol() const { return generator_; }
  // The coefficients that are not all numbers, or null for a polynomial with rational ones.
  const std::vector<Expr>* irrational() const { return irrational_ ? &*irrational_ : nullptr; }

 private:
  friend Poly poly_from_coeffs(std::vector<Rational> coeffs, Expr generator);
  Poly(std::vector<Rational> coeffs, Expr generator);

  std::vector<Rational> coeffs_;
  Expr generator_;
  std::optional<std::vector<Expr>> irrational_;
};

// Coefficients of an expression in one symbol, lowest degree first, never empty. The entries are
// canonical expressions free of that symbol.
using CoeffList = std::vector<Expr>;

// Whether a symbol of that name occurs in e.
bool contains_symbol(const Expr& e, std::string_view name);
// e read as a polynomial in the symbol `name`, or nothing when it is not one: a function of the
// symbol, a negative, fractional, symbolic or too large power of it.
std::optional<CoeffList> expr_coeffs_in(const Expr& e, std::string_view name);
// The coefficient list of the product of two polynomials.
CoeffList expr_coeffs_mul(const CoeffList& a, const CoeffList& b);

// The largest whole power that polynomial reading and polynomial powers expand.
inline constexpr long kMaxPolyPower = 512;

enum class PolyFailure : std::uint8_t {
  NotPolynomial,  // not a polynomial in the generator
  NotRational,    // a polynomial whose coefficients are not all numbers
};
std::expected<Poly, PolyFailure> poly_from_expr(const Expr& e, const Expr& generator);
// A Poly value as it is, or a number or expression read as a polynomial in the generator; nothing
// for any other value and for an expression that is no polynomial with rational coefficients.
std::optional<Poly> value_to_poly(const Expr& generator, const PyValue& v);

Poly poly_add(const Poly& a, std::span<const Rational> b);
Poly poly_mul(const Poly& a, std::span<const Rational> b);
// p**n by n successive products.
Poly poly_pow(const Poly& p, std::uint32_t n);
// The sum of coefficient times generator power, as an expression.
Expr poly_expr(const Poly& p);

}  // namespace tn
