// The symbolic module's functions reached by name: N, S, sqrt, the elementary functions, sign,
// diff, Poly and prod.
#include <cmath>
#include <limits>

#include "runtime/arithmetic.h"
#include "runtime/conversions.h"
#include "sym/bridge.h"
#include "sym/calculus.h"
#include "sym/construct.h"
#include "sym/evaluate.h"
#include "sym/poly.h"
#include "sym/sympify.h"
#include "sym/work.h"

namespace tn {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Scans every FuncKind value in order, comparing against its printed name; the first match wins.
std::optional<FuncKind> function_named(std::string_view name) {
  for (int k = 0; k < kFuncKindCount; ++k)
    if (func_name(static_cast<FuncKind>(k)) == name) return static_cast<FuncKind>(k);
  return std::nullopt;
}

// Plain ints and floats are converted directly. Anything else is evaluated as an expression with
// no symbol values.
PyResult numeric_value(const PyValue& x) {
  if (x.is_int() || x.is_big_int() || x.is_float()) {
    TN_TRY(const double v, value_to_float(x));
    return float_value(v);
  }
  TN_TRY(const ExprPtr e, value_to_expr(x));
  const std::expected<double, EvalFailure> v = sym_evalf(*e, no_symbol_value);
  if (v) return float_value(*v);
  // A domain failure gives a complex NaN, while every other evaluation failure gives a real NaN.
  if (v.error() == EvalFailure::Domain) return complex_value(kNaN, kNaN);
  return float_value(kNaN);
}

PyResult sympify_value(const PyValue& x) {
  if (x.is_str()) {
    std::expected<Expr, std::string> e = sympify(x.as_str());
    // The parser's error text becomes the message of a ValueError.
    if (!e) return value_error(std::move(e.error()));
    return make_expr_value(std::move(*e));
  }
  // A polynomial is returned as the same value.
  if (x.is_poly()) return x;
  TN_TRY(ExprPtr e, value_to_expr(x));
  return expr_value(std::move(e));
}

PyResult sign_value(const PyValue& x) {
  const ExprPtr e = value_to_rational(x);
  if (!e) return type_error("sign() of this value");
  // Rational values get an exact sign. Other expressions fall back to the sign of their numeric
  // value.
  if (e->is_num()) return make_expr_value(Expr::integer(sgn(e->num())));
  const std::expected<double, EvalFailure> v = sym_evalf(*e, no_symbol_value);
  if (!v) return unsupported_error("sign");
  return make_expr_value(Expr::integer(*v > 0.0 ? 1 : *v < 0.0 ? -1 : 0));
}

// A derivative count: a float truncated toward zero and saturated to 0 .. 2**64 - 1 (NaN is 0),
// an int saturated likewise.
std::uint64_t derivative_count(const PyValue& v) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Worked values: 2.9 gives 2; -0.5 truncates to -0 and gives 0; NaN fails the x > 0 test and
  // gives 0.
  if (v.is_int()) return v.as_int() < 0 ? 0 : static_cast<std::uint64_t>(v.as_int());
  if (v.is_big_int()) return sgn(v.as_big_int()) < 0 ? 0 : kMax;  // a big int is beyond 64 bits
  const double x = std::trunc(v.as_float());
  if (!(x > 0.0)) return 0;
  // 2**64 is exactly representable as a double, and every double below it is an integer that fits
  // in 64 bits, so the cast that follows cannot overflow.
  if (x >= 18446744073709551616.0) return kMax;
  return static_cast<std::uint64_t>(x);
}

PyResult diff_value(std::span<const PyValue> args) {
  TN_TRY(const PyValue f, first_module_arg(args, "diff"));
  TN_TRY(ExprPtr e, value_to_expr(f));
  if (args.size() < 2) return type_error("diff() needs a variable");
  Expr d = std::move(*e);
  // Arguments after the expression are variables, each optionally followed by a numeric count.
  // diff(f, x, 2, y) differentiates twice in x, then once in y.
  for (std::size_t i = 1; i < args.size(); ++i) {
    TN_TRY(const std::string name, value_to_symbol_name(args[i]));
    std::uint64_t count = 1;
    // A count is consumed only when the next argument is numeric; otherwise that argument is read
    // as the next variable.
    if (i + 1 < args.size() &&
        (args[i + 1].is_int() || args[i + 1].is_big_int() || args[i + 1].is_float())) {
      count = derivative_count(args[i + 1]);
      ++i;
    }
    std::optional<Expr> next = sym_diff_repeated(std::move(d), name, count);
    if (!next) return unsupported_error("diff() order too large");
    d = std::move(*next);
  }
  return make_expr_value(std::move(d));
}

PyResult poly_function(std::span<const PyValue> args) {
  TN_TRY(const PyValue x, first_module_arg(args, "Poly"));
  if (args.size() < 2) return unsupported_error("Poly without a generator");
  TN_TRY(std::string name, value_to_symbol_name(args[1]));
  Expr generator = Expr::symbol(std::move(name));
  if (x.is_poly()) {
    // The rational coefficients stay and the generator is replaced; coefficients that are not
    // all numbers are not carried over, so such a polynomial becomes the zero polynomial.
    const std::span<const Rational> c = value_poly(x).coeffs();
    std::vector<Rational> kept(c.begin(), c.end());
    return poly_value(PolyPtr(new Poly(poly_from_coeffs(std::move(kept), std::move(generator)))));
  }
  TN_TRY(const ExprPtr e, value_to_expr(x));
  // A failure that is not NotPolynomial means the coefficients are not all rational. They are
  // recomputed as expressions and kept as an irrational polynomial, and that list is empty if
  // recomputing fails.
  std::expected<Poly, PolyFailure> p = poly_from_expr(*e, generator);
  if (p) return poly_value(PolyPtr(new Poly(std::move(*p))));
  if (p.error() == PolyFailure::NotPolynomial) return other_error("PolynomialError");
  std::optional<CoeffList> c = expr_coeffs_in(*e, generator.name());
  return poly_value(PolyPtr(
      new Poly(Poly::with_irrational(c ? std::move(*c) : CoeffList{}, std::move(generator)))));
}

PyResult product_value(std::span<const PyValue> args) {
  // An empty iterable yields 1. Items are multiplied left to right, and the first failing
  // multiplication's error is returned.
  PyValue acc = make_expr_value(Expr::integer(1));
  TN_TRY(const PyValue it, first_module_arg(args, "prod"));
  TN_TRY(const std::vector<PyValue> items, value_to_vec(it));
  for (const PyValue& item : items) {
    TN_TRY(acc, value_mul(acc, item));
  }
  return acc;
}

PyResult module_function(std::string_view name, std::span<const PyValue> args) {
  if (name == "diff") return diff_value(args);
  if (name == "Poly") return poly_function(args);
  if (name == "prod") return product_value(args);
  // diff, Poly and prod are handled above because they use all the arguments. Every remaining name
  // uses only the first argument.
  const std::optional<FuncKind> kind = function_named(name);
  if (!kind && name != "N" && name != "S" && name != "sqrt" && name != "sign")
    return unsupported_error("sympy." + std::string(name));
  TN_TRY(const PyValue x, first_module_arg(args, name));
  if (name == "N") return numeric_value(x);
  if (name == "S") return sympify_value(x);
  if (name == "sign") return sign_value(x);
  TN_TRY(ExprPtr e, value_to_expr(x));
  if (name == "sqrt") return make_expr_value(sym_sqrt(std::move(*e)));
  // kind is present here: N, S, sign and sqrt have all returned, and any other name without a
  // FuncKind was refused above.
  return make_expr_value(sym_apply_func(*kind, std::move(*e)));
}

}  // namespace

PyResult sym_module_call(std::string_view name, std::span<const PyValue> args) {
  // One WorkWatch spans the whole dispatch, and the call's result is passed through within_budget
  // together with it.
  const WorkWatch watch;
  return within_budget(watch, module_function(name, args));
}

}  // namespace tn
