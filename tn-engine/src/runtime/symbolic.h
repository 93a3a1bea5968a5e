// The services of the symbolic algebra that the value runtime calls: the runtime reaches `Expr`
// and `Poly` only through the functions below, which the symbolic algebra implements.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace tn {

class Expr;  // a symbolic expression (defined by the symbolic algebra)
class Poly;  // a polynomial in one generator with rational coefficients (likewise)

struct ExprDelete {
  void operator()(Expr* e) const;
};
struct PolyDelete {
  void operator()(Poly* p) const;
};
using ExprPtr = std::unique_ptr<Expr, ExprDelete>;
using PolyPtr = std::unique_ptr<Poly, PolyDelete>;

// Payloads of the values of kinds Expr and Poly: one owned expression or polynomial each.
using ExprObject = Boxed<ValueKind::Expr, ExprPtr>;
using PolyObject = Boxed<ValueKind::Poly, PolyPtr>;

// A new value of kind Expr (Poly) that owns e (p).
PyValue expr_value(ExprPtr e);
PyValue poly_value(PolyPtr p);
// The expression (polynomial) of a value of kind Expr (Poly).
inline const Expr& value_expr(const PyValue& v) { return *v.payload<ExprObject>().value; }
inline const Poly& value_poly(const PyValue& v) { return *v.payload<PolyObject>().value; }

// ---- implemented by the symbolic algebra --------------------------------------------------------

// The printed text of an expression; never fails.
std::string sym_to_text(const Expr& e);
// The expression equal to a polynomial (sum of coefficient times generator power); never fails.
ExprPtr poly_to_expr(const Poly& p);
// An independent copy that shares the inner nodes; never fails.
ExprPtr expr_clone(const Expr& e);
// Structural equality; never fails.
bool expr_equal(const Expr& a, const Expr& b);
// Appends the names of e's symbols that are not yet in names, in order of first appearance.
void sym_free_symbols(const Expr& e, std::vector<std::string>& names);

// Gives a symbol's value, or nothing when the symbol has none.
using SymbolValues = std::function<std::optional<double>(std::string_view name)>;
// The expression evaluated in doubles; nothing on a symbol without a value, a domain error, or an
// undefined or non-finite result.
std::optional<double> sym_eval_f64(const Expr& e, const SymbolValues& values);
// The lookup that gives no symbol a value.
inline std::optional<double> no_symbol_value(std::string_view) { return std::nullopt; }

// The symbolic meaning of a + - * / ** (op) when a or b is an Expr or a Poly; nothing when
// neither is, else the symbolic value or a Type "unsupported operand for " + op.
std::optional<PyResult> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op);
// The canonical negation of e; never fails.
ExprPtr sym_neg(ExprPtr e);
// A polynomial with every coefficient negated; never fails.
PolyPtr poly_neg(const Poly& p);
// A number, Fraction, Expr or Poly as an expression; else Type "cannot use <type> as an
// expression".
Result<ExprPtr> value_to_expr(const PyValue& v);
// A str's text or a single symbol's name; else Type "a variable is expected".
Result<std::string> value_to_symbol_name(const PyValue& v);

struct SubsBinding {
  std::string name;
  ExprPtr expr;
};
// The bindings of a dict's pairs (symbol name of the key, expression of the value), or the first
// error; the caller holds a shared borrow of the dict for the call.
Result<std::vector<SubsBinding>> collect_subs_pairs(std::span<const DictPair> pairs);
// e with every bound symbol replaced, rebuilt in canonical form; never fails.
ExprPtr sym_subs(const Expr& e, std::span<const SubsBinding> bindings);
// Whether part occurs in e (e itself included); never fails.
bool sym_has(const Expr& e, const Expr& part);
// e with products and whole powers of sums multiplied out; never fails.
ExprPtr sym_expand(const Expr& e);
// A function of the symbolic module by name ("diff", "N", ...) on the given arguments.
PyResult sym_module_call(std::string_view name, std::span<const PyValue> args);
// The monic form (the zero polynomial handled inside); never fails.
PolyPtr poly_monic(const Poly& p);
// The derivative; never fails.
PolyPtr poly_diff(const Poly& p);
// The exact value at x of the polynomial with these coefficients (lowest degree first), by Horner.
Rational poly_eval_rational(std::span<const Rational> coeffs, const Rational& x);
// Type "eval() needs a point".
PyError eval_needs_point_error();

// The number q as an expression; never fails.
ExprPtr expr_number(const Rational& q);
// The rational of an expression that is a number, else null.
const Rational* expr_as_number(const Expr& e);
// The generator name of a polynomial.
std::string_view poly_generator(const Poly& p);
// The rational coefficients, lowest degree first, no trailing zero (empty for the zero polynomial).
std::span<const Rational> poly_coeffs(const Poly& p);
// How many irrational coefficients a polynomial carries, or nothing when it has none.
std::optional<std::size_t> poly_irrational_count(const Poly& p);
// The irrational coefficient of degree i (i below poly_irrational_count).
const Expr& poly_irrational_coeff(const Poly& p, std::size_t i);

}  // namespace tn
