// The value runtime's own operations on values of kind Expr: text forms, float conversion,
// equality, truth, negation and the JSON form.
#include <gtest/gtest.h>

#include "json/json.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/methods.h"
#include "runtime/procedure_io.h"
#include "runtime/text_forms.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Wraps an expression as a runtime value, so that the runtime's generic operations run on the Expr
// kind.
PyValue v(Expr e) { return expr_value(make_expr_ptr(std::move(e))); }

// Turns the JSON form into text, or into the error's diagnostic when the conversion fails, so both
// outcomes compare as plain strings.
std::string json_text(const PyValue& x) {
  const Result<json::Value> j = value_to_json(x);
  return j ? json::write(*j) : j.error().diagnostic();
}

TEST(SymRuntime, TextForms) {
  const Expr x = sym("x");
  EXPECT_EQ(value_repr(v(pow(x, 2) + 1)), "x**2 + 1");
  // The text is the canonical form with the whole factor taken out of the root: sqrt(8) =
  // 2*sqrt(2).
  EXPECT_EQ(value_str(v(sqrt(n(8)) / 3)), "2*sqrt(2)/3");
  EXPECT_EQ(value_repr(list_from_vec({v(x), v(q(-1, 2))})), "[x, -1/2]");
}

TEST(SymRuntime, FloatConversion) {
  // pi + 1 converts to the nearest double. A free symbol, complex infinity and an unsimplified
  // power node of -8 to 1/3 all fail with the same type error.
  EXPECT_EQ(value_to_float(v(pi() + 1)), 4.141592653589793);
  const PyError not_a_number{ErrorKind::Type, "Cannot convert expression to float"};
  EXPECT_EQ(value_to_float(v(sym("x"))).error(), not_a_number);
  EXPECT_EQ(value_to_float(v(zoo())).error(), not_a_number);
  EXPECT_EQ(value_to_float(v(Expr::pow_node(n(-8), q(1, 3)))).error(), not_a_number);
}

TEST(SymRuntime, EqualityAndTruth) {
  // Equality works across kinds for numbers: the exact 2 equals int 2, and 1/2 equals float 0.5. A
  // symbol does not equal a string holding its name. Truth follows the canonical form: x - x has
  // cancelled to zero and is falsy, while nan is truthy.
  EXPECT_TRUE(values_equal(v(n(2)), int_value(2)));
  EXPECT_TRUE(values_equal(float_value(0.5), v(q(1, 2))));
  EXPECT_TRUE(values_equal(v(sym("x") + 1), v(1 + sym("x"))));
  EXPECT_FALSE(values_equal(v(sym("x")), str_value("x")));
  EXPECT_FALSE(values_equal(v(nan()), float_value(std::nan(""))));
  EXPECT_TRUE(values_equal(v(nan()), v(nan())));  // structural, not numeric
  EXPECT_FALSE(value_truthy(v(sym("x") - sym("x"))));
  EXPECT_TRUE(value_truthy(v(sym("x"))));
  EXPECT_TRUE(value_truthy(v(nan())));
}

TEST(SymRuntime, Negation) {
  const PyResult negated = value_neg(v(sym("x") + 1));
  ASSERT_TRUE(negated.has_value());
  EXPECT_EQ(value_repr(*negated), "-x - 1");
}

// expand returns a new value; the receiver's repr is checked afterwards to show it keeps its
// factored form. has gives True with both arguments but False with the string "x" alone, so the
// string does not match the symbol x. An unknown method fails as Unsupported and names the method.
TEST(SymRuntime, ExpandAndHasMethods) {
  const Expr x = sym("x");
  const PyValue square = v(pow(x + 1, 2));
  const PyResult expanded = call_method(square, "expand", {});
  ASSERT_TRUE(expanded.has_value());
  EXPECT_EQ(value_repr(*expanded), "x**2 + 2*x + 1");
  EXPECT_EQ(value_repr(square), "(x + 1)**2");  // the receiver is unchanged
  const PyValue parts[] = {str_value("x"), v(x + 1)};
  EXPECT_EQ(value_repr(*call_method(square, "has", parts)), "True");
  EXPECT_EQ(value_repr(*call_method(square, "has", std::span(parts, 1))), "False");
  EXPECT_EQ(call_method(square, "factor", {}).error(),
            (PyError{ErrorKind::Unsupported, "expression method .factor"}));
}

// Only a value that evaluates to a finite double is written as a JSON number. A symbolic, infinite
// or overflowing value is written as a JSON string of its printed text.
TEST(SymRuntime, JsonFormIsANumberOnlyForAFiniteValue) {
  EXPECT_EQ(json_text(v(sqrt(n(2)))), "1.4142135623730951");
  EXPECT_EQ(json_text(v(sym("x") + 1)), "\"x + 1\"");
  EXPECT_EQ(json_text(v(zoo())), "\"zoo\"");
  // 10**400 as a power node overflows a double: it is written as its text, never as a number.
  const Expr huge = Expr::pow_node(n(10), n(400));
  EXPECT_EQ(json_text(v(huge)), "\"10**400\"");
}

}  // namespace
}  // namespace tn
