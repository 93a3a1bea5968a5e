// The symbolic algebra's services to the value runtime, until the symbolic algebra is built: no
// value of kind Expr or Poly can be made yet, so every service that needs one is unreachable and
// panics if ever reached.
#include "base/panic.h"
#include "runtime/symbolic.h"

namespace tn {

namespace {
[[noreturn]] void unreachable(const char* service) {
  panic(std::string("symbolic algebra not built: ") + service);
}
}  // namespace

void ExprDelete::operator()(Expr*) const { unreachable("ExprDelete"); }
void PolyDelete::operator()(Poly*) const { unreachable("PolyDelete"); }
std::string sym_to_text(const Expr&) { unreachable("sym_to_text"); }
ExprPtr poly_to_expr(const Poly&) { unreachable("poly_to_expr"); }
ExprPtr expr_clone(const Expr&) { unreachable("expr_clone"); }
bool expr_equal(const Expr&, const Expr&) { unreachable("expr_equal"); }
void sym_free_symbols(const Expr&, std::vector<std::string>&) { unreachable("sym_free_symbols"); }
std::optional<double> sym_eval_f64(const Expr&, const SymbolValues&) {
  unreachable("sym_eval_f64");
}
std::optional<PyResult> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view) {
  if (!a.is_expr() && !a.is_poly() && !b.is_expr() && !b.is_poly()) return std::nullopt;
  unreachable("sym_binary_op");
}
ExprPtr sym_neg(ExprPtr) { unreachable("sym_neg"); }
PolyPtr poly_neg(const Poly&) { unreachable("poly_neg"); }
Result<ExprPtr> value_to_expr(const PyValue&) { unreachable("value_to_expr"); }
Result<std::string> value_to_symbol_name(const PyValue&) { unreachable("value_to_symbol_name"); }
Result<std::vector<SubsBinding>> collect_subs_pairs(std::span<const DictPair>) {
  unreachable("collect_subs_pairs");
}
ExprPtr sym_subs(const Expr&, std::span<const SubsBinding>) { unreachable("sym_subs"); }
bool sym_has(const Expr&, const Expr&) { unreachable("sym_has"); }
ExprPtr sym_expand(const Expr&) { unreachable("sym_expand"); }
PyResult sym_module_call(std::string_view, std::span<const PyValue>) {
  unreachable("sym_module_call");
}
PolyPtr poly_monic(const Poly&) { unreachable("poly_monic"); }
PolyPtr poly_diff(const Poly&) { unreachable("poly_diff"); }
Rational poly_eval_rational(std::span<const Rational>, const Rational&) {
  unreachable("poly_eval_rational");
}
PyError eval_needs_point_error() { unreachable("eval_needs_point_error"); }
ExprPtr expr_number(const Rational&) { unreachable("expr_number"); }
const Rational* expr_as_number(const Expr&) { unreachable("expr_as_number"); }
std::string_view poly_generator(const Poly&) { unreachable("poly_generator"); }
std::span<const Rational> poly_coeffs(const Poly&) { unreachable("poly_coeffs"); }
std::optional<std::size_t> poly_irrational_count(const Poly&) {
  unreachable("poly_irrational_count");
}
const Expr& poly_irrational_coeff(const Poly&, std::size_t) {
  unreachable("poly_irrational_coeff");
}

}  // namespace tn
