// The runtime operators + - * / ** on symbolic values and the conversions of runtime values to
// expressions, symbol names and substitution bindings.
#include "sym/bridge.h"

#include "runtime/arithmetic.h"
#include "runtime/conversions.h"
#include "sym/construct.h"
#include "sym/poly.h"
#include "sym/work.h"

namespace tn {

namespace {

// Indexed by the ordinal of ValueKind, so the order must match the enum exactly; the two adjacent
// kinds at ordinals 2 and 3 both read "int".
constexpr std::string_view kTypeNames[] = {
    "NoneType", "bool", "int", "int",      "float",      "complex",  "Fraction", "str",  "list",
    "tuple",    "dict", "set", "function", "re.Pattern", "re.Match", "Expr",     "Poly", "mpf",
};
// Ties the table's length to the last kind, so a kind added after Mpf without a name here fails to
// compile.
static_assert(std::size(kTypeNames) == static_cast<std::size_t>(ValueKind::Mpf) + 1);

// a op b for two expressions; division by an exact zero is complex infinity.
Expr apply_op(Expr a, Expr b, std::string_view op) {
  if (op == "+") return sym_add_pair(std::move(a), std::move(b));
  if (op == "-") return sym_sub_pair(std::move(a), std::move(b));
  if (op == "*") return sym_mul_pair(std::move(a), std::move(b));
  if (op == "**") return sym_pow(std::move(a), std::move(b));
  // Any op other than the four above is taken as division; an exact-zero divisor gives complex
  // infinity instead of reaching sym_div.
  if (b.is_zero()) return Expr::complex_infinity();
  return sym_div(std::move(a), std::move(b));
}

// The whole exponent 0..512 that keeps a polynomial power a polynomial, or nothing.
std::optional<std::uint32_t> poly_exponent(const PyValue& b) {
  const ExprPtr x = value_to_rational(b);
  // Only a number with denominator 1 passes; e.g. 3 passes, while 1/2 or a non-numeric expression
  // gives nothing.
  if (!x || !x->is_num() || x->num().get_den() != 1) return std::nullopt;
  const Rational& n = x->num();
  if (sgn(n) < 0 || n > rational_from_i64(kMaxPolyPower, 1)) return std::nullopt;
  // get_ui is exact here, since the checks above keep n a whole number between 0 and
  // kMaxPolyPower.
  return static_cast<std::uint32_t>(n.get_num().get_ui());
}

// A polynomial operand as the polynomial rules may combine it: rational coefficients and the
// chosen generator. Polynomials in another generator, or with coefficients that are not all
// numbers, go the expression route instead of being combined position by position.
std::optional<Poly> combinable_poly(const Expr& generator, const PyValue& v) {
  std::optional<Poly> p = value_to_poly(generator, v);
  if (!p || p->irrational() != nullptr || p->generator() != generator.name()) return std::nullopt;
  return p;
}

// Tries the results that stay polynomials; nothing tells the caller to fall back to expressions.
// The generator comes from a when a is a polynomial, else from b, so at least one operand must be
// a polynomial.
std::optional<PyValue> poly_rules(const PyValue& a, const PyValue& b, std::string_view op) {
  const Poly& chosen = a.is_poly() ? value_poly(a) : value_poly(b);
  const Expr& g = chosen.generator_symbol();
  if (op == "+" || op == "-" || op == "*") {
    const std::optional<Poly> pa = combinable_poly(g, a);
    if (!pa) return std::nullopt;
    const std::optional<Poly> pb = combinable_poly(g, b);
    if (!pb) return std::nullopt;
    // Subtraction below is a plus the negation of b.
    if (op == "*") return poly_value(PolyPtr(new Poly(poly_mul(*pa, pb->coeffs()))));
    if (op == "+") return poly_value(PolyPtr(new Poly(poly_add(*pa, pb->coeffs()))));
    return poly_value(PolyPtr(new Poly(poly_add(*pa, poly_neg(*pb)->coeffs()))));
  }
  // Only a polynomial base with rational coefficients is raised. A polynomial exponent, division,
  // or any other op gets nothing here.
  if (op == "**" && a.is_poly() && value_poly(a).irrational() == nullptr) {
    if (const std::optional<std::uint32_t> n = poly_exponent(b))
      return poly_value(PolyPtr(new Poly(poly_pow(value_poly(a), *n))));
  }
  return std::nullopt;
}

}  // namespace

std::string_view value_type_name(const PyValue& v) {
  // Relies on the static_assert above to keep every kind inside the table.
  return kTypeNames[static_cast<std::size_t>(v.kind())];
}

PyResult first_module_arg(std::span<const PyValue> args, std::string_view name) {
  if (args.empty()) return type_error("sympy." + std::string(name) + "() missing an argument");
  return args.front();
}

namespace {

// With a polynomial operand, the polynomial rules are tried first; otherwise both operands become
// expressions, and a failed conversion returns its Type error. Without polynomials, both must
// convert through value_to_rational, or the result is an unsupported operand error.
PyResult symbolic_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
  if (a.is_poly() || b.is_poly()) {
    if (std::optional<PyValue> p = poly_rules(a, b, op)) return std::move(*p);
    TN_TRY(ExprPtr ea, value_to_expr(a));
    TN_TRY(ExprPtr eb, value_to_expr(b));
    return make_expr_value(apply_op(std::move(*ea), std::move(*eb), op));
  }
  const ExprPtr ea = value_to_rational(a);
  const ExprPtr eb = value_to_rational(b);
  if (!ea || !eb) return unsupported_operand(op);
  return make_expr_value(apply_op(std::move(*ea), std::move(*eb), op));
}

}  // namespace

std::optional<PyResult> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
  // Nothing when neither operand is symbolic, so the caller can go on to its other operator rules.
  if (!a.is_expr() && !a.is_poly() && !b.is_expr() && !b.is_poly()) return std::nullopt;
  // Built before the operation runs, so its starting count comes before every step the operation
  // charges, and within_budget can tell whether one of them went past the limit.
  const WorkWatch watch;
  return within_budget(watch, symbolic_binary_op(a, b, op));
}

// Polynomials go through poly_to_expr, and everything else through value_to_rational. Anything
// that does not convert names its type, e.g. a list gives "cannot use list as an expression".
Result<ExprPtr> value_to_expr(const PyValue& v) {
  if (v.is_poly()) return poly_to_expr(value_poly(v));
  if (ExprPtr e = value_to_rational(v)) return e;
  return type_error("cannot use " + std::string(value_type_name(v)) + " as an expression");
}

Result<std::string> value_to_symbol_name(const PyValue& v) {
  // A string is taken as the name as it stands. For an Expr, only a single Symbol gives a name, so
  // x + 1 is rejected.
  if (v.is_str()) return v.as_str();
  if (v.is_expr() && value_expr(v).is(ExprKind::Symbol)) return value_expr(v).name();
  return type_error("a variable is expected");
}

// Stops at the first pair whose key or value does not convert and returns that error. The bindings
// keep the order of the pairs.
Result<std::vector<SubsBinding>> collect_subs_pairs(std::span<const DictPair> pairs) {
  std::vector<SubsBinding> bindings;
  bindings.reserve(pairs.size());
  for (const DictPair& pair : pairs) {
    TN_TRY(std::string name, value_to_symbol_name(pair.key));
    TN_TRY(ExprPtr e, value_to_expr(pair.value));
    bindings.push_back(SubsBinding{std::move(name), std::move(e)});
  }
  return bindings;
}

PyError eval_needs_point_error() { return PyError{ErrorKind::Type, "eval() needs a point"}; }

}  // namespace tn
