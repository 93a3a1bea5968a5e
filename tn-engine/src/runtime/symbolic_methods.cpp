// The methods of the symbolic kinds: Expr (has, subs, diff, evalf, expand) and Poly (degree,
// diff, monic, eval). The work is the symbolic algebra's; these read the arguments and wrap the
// results.
#include <limits>

#include "runtime/conversions.h"
#include "runtime/method_args.h"
#include "runtime/symbolic.h"
#include "runtime/work_budget.h"

namespace tn {

namespace {

// The receiver as a value of its own (a copy sharing the inner nodes), followed by the arguments.
std::vector<PyValue> receiver_and(const Expr& e, std::span<const PyValue> args) {
  std::vector<PyValue> all;
  all.reserve(args.size() + 1);
  // The receiver is cloned into a value of its own because sym_module_call takes values, so it
  // becomes the first argument, as in diff(e, x).
  all.push_back(expr_value(expr_clone(e)));
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

PyResult expr_subs(const Expr& e, std::span<const PyValue> args) {
  if (args.empty()) return Fail(missing_argument_error(".subs"));
  std::vector<SubsBinding> bindings;
  // One argument must be a dict of bindings, read under a shared borrow held until
  // collect_subs_pairs returns; otherwise the first argument names the symbol and the second is
  // its replacement.
  if (args.size() == 1) {
    if (!args[0].is_dict()) return type_error("subs() arguments");
    ReadBorrow<DictObject> pairs(dict_object(args[0]));
    TN_TRY(bindings, collect_subs_pairs(pairs.items()));
  } else {
    TN_TRY(std::string name, value_to_symbol_name(args[0]));
    TN_TRY(ExprPtr replacement, value_to_expr(args[1]));
    bindings.push_back(SubsBinding{std::move(name), std::move(replacement)});
  }
  // All bindings go to sym_subs in one call, and the result is a new Expr value; the receiver is
  // left as it is.
  return expr_value(sym_subs(e, bindings));
}

PyResult poly_eval(const Poly& p, std::span<const PyValue> args) {
  if (args.empty()) return Fail(eval_needs_point_error());
  const PyValue& x = args[0];
  const std::span<const Rational> coeffs = poly_coeffs(p);
  // A point that is not a float is tried first as an exact number, so an int or Fraction gives an
  // exact Expr result; for coefficients 1, 0, 1 (lowest first) at 2 that is 5.
  if (!x.is_float()) {
    if (const ExprPtr point = value_to_rational(x)) {
      if (const Rational* q = expr_as_number(*point))
        return expr_value(expr_number(poly_eval_rational(coeffs, *q)));
    }
  }
  // Floats, and points with no exact number form, are evaluated in doubles; value_to_float's error
  // is the result when that fails too.
  TN_TRY(const double fx, value_to_float(x));
  double acc = 0.0;
  // Horner from the highest degree: coefficients 1, 0, 1 at 0.5 give acc 1, then 0.5, then 1.25;
  // the zero polynomial gives 0.0.
  for (auto c = coeffs.rbegin(); c != coeffs.rend(); ++c) {
    const std::optional<double> dc = exact_ratio_to_double(c->get_num(), c->get_den());
    // A coefficient with no double form makes the whole result NaN.
    acc = acc * fx + dc.value_or(std::numeric_limits<double>::quiet_NaN());
  }
  return float_value(acc);
}

MethodResult expr_method(const PyValue& receiver, std::string_view name,
                         std::span<const PyValue> args) {
  const Expr& e = value_expr(receiver);
  if (name == "has") {
    for (const PyValue& a : args)
      if (a.is_expr() && sym_has(e, value_expr(a))) return bool_value(true);
    return bool_value(false);
  }
  if (name == "subs") return expr_subs(e, args);
  if (name == "diff") return sym_module_call("diff", receiver_and(e, args));
  // evalf passes only the receiver to N; any arguments are not used.
  if (name == "evalf") return sym_module_call("N", receiver_and(e, {}));
  if (name == "expand") return expr_value(sym_expand(e));
  return std::nullopt;
}

MethodResult poly_method(const PyValue& receiver, std::string_view name,
                         std::span<const PyValue> args) {
  const Poly& p = value_poly(receiver);
  // A polynomial with irrational coefficients answers only degree, as the count minus one; every
  // other method name, known or not, gets the unsupported error.
  if (const std::optional<std::size_t> irrational = poly_irrational_count(p)) {
    if (name == "degree") return int_value(static_cast<std::int64_t>(*irrational) - 1);
    return unsupported_error("method ." + std::string(name) +
                             " of a polynomial with irrational coefficients");
  }
  if (name == "degree") {
    const std::size_t n = poly_coeffs(p).size();
    // The zero polynomial has no coefficients, and its degree is the float minus infinity.
    if (n == 0) return float_value(-std::numeric_limits<double>::infinity());
    return int_value(static_cast<std::int64_t>(n) - 1);
  }
  if (name == "diff") return poly_value(poly_diff(p));
  if (name == "monic") return poly_value(poly_monic(p));
  if (name == "eval") return poly_eval(p, args);
  return std::nullopt;
}

// The method's result, or "work limit" when the symbolic work it did went past the budget.
MethodResult within_budget(const WorkWatch& watch, MethodResult r) {
  // Only a result that tests true is replaced by the work-limit error; anything else passes
  // through as it is.
  if (r && watch.failed()) return Fail(work_limit_reached());
  return r;
}

}  // namespace

MethodResult call_expr_method(const PyValue& receiver, std::string_view name,
                              std::span<const PyValue> args) {
  // The watch is made before the method runs, so it judges only the work of this call.
  const WorkWatch watch;
  return within_budget(watch, expr_method(receiver, name, args));
}

MethodResult call_poly_method(const PyValue& receiver, std::string_view name,
                              std::span<const PyValue> args) {
  const WorkWatch watch;
  return within_budget(watch, poly_method(receiver, name, args));
}

}  // namespace tn
