// The services to the value runtime that need polynomials or the operators, methods and module
// functions on symbolic values, until those are built: no runtime operation makes a value of kind
// Expr or Poly yet, so none of these can be reached, and each panics if it ever is.
#include "base/panic.h"
#include "runtime/symbolic.h"

namespace tn {

namespace {
[[noreturn]] void unreachable(const char* service) {
  panic(std::string("symbolic algebra not built: ") + service);
}
}  // namespace

void PolyDelete::operator()(Poly*) const { unreachable("PolyDelete"); }
ExprPtr poly_to_expr(const Poly&) { unreachable("poly_to_expr"); }
std::optional<PyResult> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view) {
  if (!a.is_expr() && !a.is_poly() && !b.is_expr() && !b.is_poly()) return std::nullopt;
  unreachable("sym_binary_op");
}
PolyPtr poly_neg(const Poly&) { unreachable("poly_neg"); }
Result<ExprPtr> value_to_expr(const PyValue&) { unreachable("value_to_expr"); }
Result<std::string> value_to_symbol_name(const PyValue&) { unreachable("value_to_symbol_name"); }
Result<std::vector<SubsBinding>> collect_subs_pairs(std::span<const DictPair>) {
  unreachable("collect_subs_pairs");
}
PyResult sym_module_call(std::string_view, std::span<const PyValue>) {
  unreachable("sym_module_call");
}
PolyPtr poly_monic(const Poly&) { unreachable("poly_monic"); }
PolyPtr poly_diff(const Poly&) { unreachable("poly_diff"); }
Rational poly_eval_rational(std::span<const Rational>, const Rational&) {
  unreachable("poly_eval_rational");
}
PyError eval_needs_point_error() { unreachable("eval_needs_point_error"); }
std::string_view poly_generator(const Poly&) { unreachable("poly_generator"); }
std::span<const Rational> poly_coeffs(const Poly&) { unreachable("poly_coeffs"); }
std::optional<std::size_t> poly_irrational_count(const Poly&) {
  unreachable("poly_irrational_count");
}
const Expr& poly_irrational_coeff(const Poly&, std::size_t) {
  unreachable("poly_irrational_coeff");
}

}  // namespace tn
