// The canonical constructors: every sum, product, power and function application is built here.
// They take their operands by value, never fail (undefined results are ComplexInfinity and NaN)
// and call one another: a product collects equal bases into powers, a power of a product becomes
// a product, and the function rules build products and powers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sym/expr.h"

namespace tn {

// ---- sums and products -------------------------------------------------------------------------

// The canonical sum: flattened, numbers folded into one leading constant, like terms collected,
// sorted.
Expr sym_add(std::vector<Expr> terms);
// The canonical product: flattened, numbers folded into one leading coefficient, equal bases
// collected into powers, sorted; a coefficient times a single sum is distributed.
Expr sym_mul(std::vector<Expr> factors);
Expr sym_add_pair(Expr a, Expr b);
Expr sym_sub_pair(Expr a, Expr b);
Expr sym_mul_pair(Expr a, Expr b);
Expr sym_neg(Expr x);
Expr sym_div(Expr a, Expr b);

// (q, 1) for a number q, (c, rest) for a product with leading number c, else (1, x).
std::pair<Rational, Expr> split_coefficient(const Expr& x);
// c times x built directly (no collection): 0, c, x, a distributed sum, or a product with c first.
Expr join_coefficient(const Rational& c, Expr x);
// c times each term, in order.
std::vector<Expr> distribute_coefficient(const Rational& c, std::span<const Expr> terms);
// The terms c_i * generator**i of a polynomial, lowest degree first, zero coefficients skipped.
std::vector<Expr> poly_terms(std::span<const Rational> coefficients, const std::string& generator);

// ---- powers ------------------------------------------------------------------------------------

// The canonical power: exact powers and roots of numbers, undefined values, and a short list of
// rewrites; anything else stays a power node.
Expr sym_pow(Expr base, Expr exponent);
// The exact power of two numbers, or nothing when it stays a power node (a negative base under a
// root, an exponent out of range, or a result beyond the runtime's integer size limit).
std::optional<Expr> rational_power(const Rational& base, const Rational& exponent);

struct PerfectPowerSplit {
  mpz_class k;  // collected root: n = k**q * m
  mpz_class m;  // what is left
};
// Splits a positive n into k**q * m by trial divisors below 100000 and a final exact root.
PerfectPowerSplit extract_perfect_power(const mpz_class& n, std::uint32_t q);
// Each factor raised to n, in order.
std::vector<Expr> pow_each_factor(std::span<const Expr> factors, const Expr& n);

// ---- elementary functions ----------------------------------------------------------------------

// The function applied to its argument, with the exact values at rational multiples of pi,
// symmetry, special values and the cancellations of exp against log.
Expr sym_apply_func(FuncKind kind, Expr argument);
// sin(q*pi) exactly, for the residues with a known value (multiples of 1/6 and 1/4).
std::optional<Expr> exact_sin_pi(const Rational& q);
// Whether x reads as negative: a negative coefficient, or for a sum that of its first
// non-constant term.
bool reads_negative(const Expr& x);
// -x when x reads as negative (of two sums that are each other's negation only the greater is
// rewritten), else nothing.
std::optional<Expr> extract_minus(const Expr& x);
bool is_rational_one(const Expr& x);
Expr rational_abs(const Rational& q);

}  // namespace tn
