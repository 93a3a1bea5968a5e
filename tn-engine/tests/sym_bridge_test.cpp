// Symbolic values as ordinary runtime values: the operators, the methods of Expr and Poly, and the
// module functions reached by name.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/methods.h"
#include "runtime/procedure_io.h"
#include "runtime/text_forms.h"
#include "sym/bridge.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Wrappers that turn an Expr, a C string, an integer or a fraction a/b into a runtime value. They
// keep each table row close to the script operation it stands for.
PyValue v(Expr e) { return make_expr_value(std::move(e)); }
PyValue s(const char* text) { return str_value(text); }
PyValue i(std::int64_t n) { return int_value(n); }
PyValue fr(long a, long b) { return fraction_value(Rational(a, b)); }

// "kind: repr" of a result, or the error's diagnostic text.
std::string shown(const PyResult& r) {
  // A failed result shows only its diagnostic text. Expected strings for errors therefore look
  // like Kind("message") and carry no type name.
  if (!r) return r.error().diagnostic();
  // A success shows as the value's type name, a colon and its repr, e.g. "Expr: x + 1". Comparing
  // one string checks the result kind and its printed form together.
  return std::string(value_type_name(*r)) + ": " + value_repr(*r);
}

// Builds a polynomial through the module's Poly function, the same path a script call takes. The
// generator defaults to "x", and a construction failure is reported with its diagnostic.
PyValue poly(const Expr& e, const char* generator = "x") {
  const PyResult p = call("Poly", {v(e), s(generator)});
  EXPECT_TRUE(p.has_value()) << shown(p);
  return *p;
}

// One table entry: the result an operation actually produced, and the shown() text expected of it.
struct Row {
  PyResult got;
  std::string want;
};

// Every row is compared even after one fails. Each mismatch is tagged with its index, so the
// failing entry in a long table can be found.
void expect_rows(const std::vector<Row>& rows) {
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(shown(rows[k].got), rows[k].want) << "row " << k;
}

// Symbols shared by every test in this file.
const Expr x = sym("x");
const Expr y = sym("y");

// Ints, fractions, bools and finite floats join an expression exactly and fold where possible: 2 *
// 1/2 gives 1, 4**(1/2) gives 2, and 0.5 becomes 1/2. Division by any zero (0, 0.0 or False) gives
// zoo, even 0/0. Strings, complex numbers, NaN and None are refused with a TypeError that names
// the operator.
TEST(SymOperators, ExpressionsWithNumbers) {
  // A float NaN is refused as an operand, unlike a finite float.
  const PyValue nan_float = float_value(std::nan(""));
  expect_rows({
      {value_add(v(x), i(1)), "Expr: x + 1"},
      {value_add(i(1), v(x)), "Expr: x + 1"},
      {value_add(v(n(2)), i(3)), "Expr: 5"},
      {value_mul(v(n(2)), fr(1, 2)), "Expr: 1"},
      {value_sub(float_value(0.5), v(x)), "Expr: -x + 1/2"},
      {value_pow(v(x), i(2)), "Expr: x**2"},
      {value_pow(i(2), v(x)), "Expr: 2**x"},
      {value_pow(v(n(4)), fr(1, 2)), "Expr: 2"},
      {value_truediv(v(x), i(0)), "Expr: zoo"},
      {value_truediv(v(x), float_value(0.0)), "Expr: zoo"},
      {value_truediv(v(x), bool_value(false)), "Expr: zoo"},
      {value_truediv(v(n(0)), i(0)), "Expr: zoo"},
      {value_truediv(v(x), v(y)), "Expr: x/y"},
      {value_truediv(v(x), v(x - x)), "Expr: zoo"},
      {value_add(v(x), s("a")), "Type(\"unsupported operand for +\")"},
      {value_mul(s("a"), v(x)), "Type(\"unsupported operand for *\")"},
      {value_add(v(x), complex_value(1, 1)), "Type(\"unsupported operand for +\")"},
      {value_sub(v(x), nan_float), "Type(\"unsupported operand for -\")"},
      {value_pow(v(x), none_value()), "Type(\"unsupported operand for **\")"},
      {value_neg(v(x)), "Expr: -x"},
  });
}

TEST(SymOperators, NestedPowersOfNumbersStayBounded) {
  // Exact up to the runtime's integer size limit (2**262144 has 262145 bits), a power node beyond.
  PyResult p = v(n(2));
  // Three rounds of **64 take 2 to 2**64, then 2**4096, then 2**262144, which is still an exact
  // number.
  for (int k = 0; k < 3; ++k) p = value_pow(*p, i(64));
  ASSERT_TRUE(p.has_value());
  ASSERT_TRUE(p->is_expr() && value_expr(*p).is_num());
  EXPECT_EQ(mpz_sizeinbase(value_expr(*p).num().get_num_mpz_t(), 2), 262145u);
  // A fourth round would be 2**16777216, past the limit. It stays an unevaluated power node, and
  // float conversion refuses that node.
  p = value_pow(*p, i(64));
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(value_expr(*p).kind(), ExprKind::Pow);
  EXPECT_EQ(value_to_float(*p).error().message, "Cannot convert expression to float");
}

// A Poly stays a Poly under +, -, * and negation with numbers, exact or float (x * 2.5 gives
// 5*x/2), and with expressions in its own generator. It falls back to an Expr when another symbol
// enters or when it is divided. Non-expression operands are refused, with their type named.
TEST(SymOperators, PolynomialsStayPolynomialsOnlyWhereTheyCan) {
  const PyValue px = poly(x);
  expect_rows({
      {value_add(poly(pow(x, 2)), px), "Poly: Poly(x**2 + x, x, domain='QQ')"},
      {value_add(px, i(1)), "Poly: Poly(x + 1, x, domain='QQ')"},
      {value_add(i(1), px), "Poly: Poly(x + 1, x, domain='QQ')"},
      {value_sub(i(1), px), "Poly: Poly(-x + 1, x, domain='QQ')"},
      {value_sub(px, px), "Poly: Poly(0, x, domain='QQ')"},
      {value_mul(px, float_value(2.5)), "Poly: Poly(5*x/2, x, domain='QQ')"},
      {value_add(px, v(x)), "Poly: Poly(2*x, x, domain='QQ')"},
      {value_add(px, v(y)), "Expr: x + y"},
      {value_truediv(px, i(2)), "Expr: x/2"},
      {value_truediv(px, i(0)), "Expr: zoo"},
      {value_add(px, s("a")), "Type(\"cannot use str as an expression\")"},
      {value_mul(px, list_from_vec({})), "Type(\"cannot use list as an expression\")"},
      {value_neg(px), "Poly: Poly(-x, x, domain='QQ')"},
  });
  // Powers of x + 1 are expanded into a Poly for whole exponents, including the float 2.0.
  // Exponents past 512, negative or fractional exponents, and a symbolic exponent all give an
  // Expr.
  const PyValue p1 = poly(x + 1);
  expect_rows({
      {value_pow(p1, i(2)), "Poly: Poly(x**2 + 2*x + 1, x, domain='QQ')"},
      {value_pow(p1, i(0)), "Poly: Poly(1, x, domain='QQ')"},
      {value_pow(p1, float_value(2.0)), "Poly: Poly(x**2 + 2*x + 1, x, domain='QQ')"},
      {value_pow(p1, i(513)), "Expr: (x + 1)**513"},
      {value_pow(p1, i(-1)), "Expr: 1/(x + 1)"},
      {value_pow(p1, fr(1, 2)), "Expr: sqrt(x + 1)"},
      {value_pow(p1, float_value(2.5)), "Expr: (x + 1)**(5/2)"},
      {value_pow(i(2), px), "Expr: 2**x"},
      {value_pow(px, px), "Expr: x**x"},
  });
  // 512 is the largest exponent still expanded. (x + 1)**512 has 513 coefficients, one for each
  // degree from 0 to 512, while 513 stayed a power above.
  const PyResult top = value_pow(p1, i(512));
  ASSERT_TRUE(top.has_value());
  EXPECT_TRUE(top->is_poly());
  EXPECT_EQ(poly_coeffs(value_poly(*top)).size(), 513u);
}

// Two Polys combine as a Poly only when they share a generator; otherwise both return to
// expressions first. So a constant Poly 5 in y plus the Poly x gives the Expr x + 5.
TEST(SymOperators, PolynomialsInDifferentGeneratorsCombineAsExpressions) {
  // Never position by position: x + y is not 2 in the degree-1 place.
  expect_rows({
      {value_add(poly(x), poly(y, "y")), "Expr: x + y"},
      {value_sub(poly(x), poly(y, "y")), "Expr: x - y"},
      {value_mul(poly(x + 1), poly(y, "y")), "Expr: y*(x + 1)"},
      {value_add(poly(n(5), "y"), poly(x)), "Expr: x + 5"},
      {value_add(poly(x), poly(x)), "Poly: Poly(2*x, x, domain='QQ')"},
  });
}

// x*y + 1 regarded in x has y in its degree-1 coefficient. It still prints with domain QQ, has
// degree 1 and is true. Arithmetic other than negation gives an Expr, and squaring stays
// unexpanded. monic and eval are reported as unsupported.
TEST(SymOperators, PolynomialWithNonNumericCoefficientsIsNeverZero) {
  const PyValue p = poly(x * y + 1);
  EXPECT_EQ(value_repr(p), "Poly(x*y + 1, x, domain='QQ')");
  EXPECT_TRUE(value_truthy(p));
  expect_rows({
      {method(p, "degree", {}), "int: 1"},
      {value_add(p, poly(x)), "Expr: x*y + x + 1"},
      {value_add(p, i(1)), "Expr: x*y + 2"},
      {value_mul(p, i(2)), "Expr: 2*x*y + 2"},
      {value_pow(p, i(2)), "Expr: (x*y + 1)**2"},
      {value_neg(p), "Poly: Poly(-x*y - 1, x, domain='QQ')"},
      {call("S", {p}), "Poly: Poly(x*y + 1, x, domain='QQ')"},
      {method(p, "monic", {}),
       "Unsupported(\"method .monic of a polynomial with irrational coefficients\")"},
      {method(p, "eval", {i(1)}),
       "Unsupported(\"method .eval of a polynomial with irrational coefficients\")"},
  });
  // Its JSON form is the bare expression text. Equality compares the whole polynomial, so changing
  // the constant term from 1 to 2 makes the two unequal.
  const Result<json::Value> j = value_to_json(p);
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->text(), "x*y + 1");
  EXPECT_TRUE(values_equal(p, poly(x * y + 1)));
  EXPECT_FALSE(values_equal(p, poly(x * y + 2)));
}

// Poly(p, g) of a polynomial keeps only its rational coefficients: coefficients that are not all
// numbers are dropped, so the result is the zero polynomial in g, with all its methods.
TEST(SymModule, PolyOfAPolynomialDropsCoefficientsThatAreNotNumbers) {
  // Even the constant 1 of x*y + 1 is lost in t. As these rows show, once a coefficient is not a
  // number, the whole result is the zero polynomial.
  const PyValue in_y = *call("Poly", {poly(x * y), s("y")});
  const PyValue in_t = *call("Poly", {poly(x * y + 1), s("t")});
  expect_rows({
      {in_y, "Poly: Poly(0, y, domain='QQ')"},
      {in_t, "Poly: Poly(0, t, domain='QQ')"},
      {method(in_y, "degree", {}), "float: -inf"},
      {method(in_t, "monic", {}), "Poly: Poly(0, t, domain='QQ')"},
      {value_add(in_t, i(1)), "Poly: Poly(1, t, domain='QQ')"},
  });
  // The zero polynomial counts as false, and its degree comes back as the float -inf.
  EXPECT_FALSE(value_truthy(in_y));
}

// has answers False for anything but a matching expression, even when given no argument. subs
// takes a dict, an old/new pair, or a string name as the variable. It ignores a third argument and
// substitutes simultaneously, so swapping x and y leaves x + y. diff takes an order, evalf gives a
// float, and factor is unsupported.
TEST(SymMethods, Expressions) {
  const PyValue xy = v(x + y);
  expect_rows({
      {method(v(x), "has", {v(x)}), "bool: True"},
      {method(v(x + 1), "has", {v(y)}), "bool: False"},
      {method(v(x), "has", {s("x")}), "bool: False"},
      {method(v(x), "has", {}), "bool: False"},
      {method(xy, "subs", {dict_from_pairs({{v(x), i(1)}})}), "Expr: y + 1"},
      {method(xy, "subs", {v(x), i(2)}), "Expr: y + 2"},
      {method(xy, "subs", {s("x"), v(y), s("ignored")}), "Expr: 2*y"},
      {method(xy, "subs", {dict_from_pairs({{v(x), v(y)}, {s("y"), v(x)}})}), "Expr: x + y"},
      {method(v(x), "subs", {i(1), i(2)}), "Type(\"a variable is expected\")"},
      {method(v(x), "subs", {i(5)}), "Type(\"subs() arguments\")"},
      {method(v(x), "subs", {s("x"), s("a")}), "Type(\"cannot use str as an expression\")"},
      {method(v(x), "subs", {}), "Type(\".subs() missing an argument\")"},
      {method(v(pow(x, 3)), "diff", {v(x), i(2)}), "Expr: 6*x"},
      {method(v(pow(x, 3)), "diff", {}), "Type(\"diff() needs a variable\")"},
      {method(v(sqrt(n(2))), "evalf", {}), "float: 1.4142135623730951"},
      {method(v(pow(x + 1, 2)), "expand", {}), "Expr: x**2 + 2*x + 1"},
      {method(v(x), "factor", {}), "Unsupported(\"expression method .factor\")"},
  });
}

// For 2*x + 4, monic divides by the leading 2. eval at an exact point gives an exact Expr: at 1/2,
// 1 + 4 = 5. A float or irrational point gives a float: 2*sqrt(2) + 4 ≈ 6.828. A symbol point
// fails because it cannot become a float.
TEST(SymMethods, Polynomials) {
  const PyValue p = poly(2 * x + 4);
  expect_rows({
      {method(poly(pow(x, 2) + 1), "degree", {}), "int: 2"},
      {method(poly(n(0)), "degree", {}), "float: -inf"},
      {method(p, "monic", {}), "Poly: Poly(x + 2, x, domain='QQ')"},
      {method(p, "diff", {}), "Poly: Poly(2, x, domain='QQ')"},
      {method(p, "eval", {fr(1, 2)}), "Expr: 5"},
      {method(p, "eval", {i(2)}), "Expr: 8"},
      {method(p, "eval", {float_value(0.5)}), "float: 5.0"},
      {method(p, "eval", {v(sqrt(n(2)))}), "float: 6.82842712474619"},
      {method(p, "eval", {}), "Type(\"eval() needs a point\")"},
      {method(p, "eval", {s("a")}), "Type(\"a number is required\")"},
      {method(p, "eval", {v(x)}), "Type(\"Cannot convert expression to float\")"},
      {method(poly(n(0)), "eval", {float_value(3.0)}), "float: 0.0"},
      {method(p, "roots", {}), "Unsupported(\"polynomial method .roots\")"},
  });
}

// N gives a float: nan for a free symbol or zoo, a complex nan outside the reals ((-1)**(1/2),
// asin(2)), and inf when pi**3000000000 overflows. sign gives an exact -1, 0 or 1 for numbers, and
// also for pi - 4 (about -0.86). It is unsupported for a free symbol.
TEST(SymModule, NumericValuesAndSign) {
  const std::string nan_complex = "complex: (nan+nanj)";
  expect_rows({
      {call("N", {i(2)}), "float: 2.0"},
      {call("N", {fr(1, 3)}), "float: 0.3333333333333333"},
      {call("N", {v(sqrt(n(2)))}), "float: 1.4142135623730951"},
      {call("N", {v(x)}), "float: nan"},
      {call("N", {v(zoo())}), "float: nan"},
      {call("N", {v(Expr::pow_node(n(-1), q(1, 2)))}), nan_complex},
      {call("N", {v(f(FuncKind::Asin, n(2)))}), nan_complex},
      {call("N", {v(Expr::pow_node(pi(), n(3'000'000'000)))}), "float: inf"},
      {call("N", {s("a")}), "Type(\"cannot use str as an expression\")"},
      {call("sign", {i(-3)}), "Expr: -1"},
      {call("sign", {float_value(-0.5)}), "Expr: -1"},
      {call("sign", {i(0)}), "Expr: 0"},
      {call("sign", {v(pi() - 4)}), "Expr: -1"},
      {call("sign", {v(x)}), "Unsupported(\"sign\")"},
      {call("sign", {s("a")}), "Type(\"sign() of this value\")"},
  });
}

// S parses text and fails with a ValueError on 'x y'. sqrt, log, Abs and cos fold exact values,
// and log(x, 2) comes back as log(x). Poly needs its generator given as a variable and rewrites a
// Poly argument in the new generator; sin(x) is not a polynomial. prod of an empty list is 1, and
// prod multiplies Polys as Polys.
TEST(SymModule, ConstructorsAndFunctions) {
  expect_rows({
      {call("S", {s("x**2")}), "Expr: x**2"},
      {call("S", {s("x y")}), "Value(\"cannot read the expression 'x y'\")"},
      {call("S", {i(3)}), "Expr: 3"},
      {call("S", {list_from_vec({i(1)})}), "Type(\"cannot use list as an expression\")"},
      {call("sqrt", {i(4)}), "Expr: 2"},
      {call("sqrt", {v(x)}), "Expr: sqrt(x)"},
      {call("log", {v(E())}), "Expr: 1"},
      {call("log", {v(x), i(2)}), "Expr: log(x)"},
      {call("Abs", {i(-3)}), "Expr: 3"},
      {call("cos", {v(pi())}), "Expr: -1"},
      {call("LambertW", {v(x)}), "Unsupported(\"sympy.LambertW\")"},
      {call("ln", {v(x)}), "Unsupported(\"sympy.ln\")"},
      {call("Poly", {v(pow(x, 2) - 1), s("x")}), "Poly: Poly(x**2 - 1, x, domain='QQ')"},
      {call("Poly", {v(sin(x)), v(x)}), "Other(\"PolynomialError\")"},
      {call("Poly", {v(x)}), "Unsupported(\"Poly without a generator\")"},
      {call("Poly", {v(x), i(3)}), "Type(\"a variable is expected\")"},
      {call("Poly", {poly(pow(x, 2)), s("y")}), "Poly: Poly(y**2, y, domain='QQ')"},
      {call("Poly", {i(5), s("x")}), "Poly: Poly(5, x, domain='QQ')"},
      {call("prod", {list_from_vec({})}), "Expr: 1"},
      {call("prod", {list_from_vec({i(2), i(3)})}), "Expr: 6"},
      {call("prod", {list_from_vec({poly(x), poly(x + 1)})}),
       "Poly: Poly(x**2 + x, x, domain='QQ')"},
      {call("prod", {i(5)}), "Type(\"object is not iterable\")"},
      {call("prod", {list_from_vec({s("a")})}), "Type(\"unsupported operand for *\")"},
  });
}

// Each listed module function names itself in its missing-argument error. An unknown name is
// reported as unsupported rather than as a type error.
TEST(SymModule, EveryFunctionChecksItsArgument) {
  for (const char* name :
       {"N",    "S",    "sqrt", "sin",  "cos", "tan", "sec", "csc",  "cot",  "asin", "acos",
        "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs", "sign", "diff", "Poly", "prod"}) {
    EXPECT_EQ(shown(call(name, {})),
              "Type(\"sympy." + std::string(name) + "() missing an argument\")");
  }
  EXPECT_EQ(shown(call("nosuch", {})), "Unsupported(\"sympy.nosuch\")");
}

// 2.9 acts as order 2. An order of 0, a negative order or NaN leaves the expression unchanged.
// Several variables, each optionally followed by an order, apply in turn: d/dy twice, then d/dx,
// of x*y**2 gives 2. True in the order place is refused with the variable error. A Poly argument
// gives an Expr.
TEST(SymModule, Derivatives) {
  const PyValue cube = v(pow(x, 3));
  // An infinite order is refused as too large, unlike NaN, which leaves the expression as it is.
  const double inf = std::numeric_limits<double>::infinity();
  expect_rows({
      {call("diff", {cube, v(x)}), "Expr: 3*x**2"},
      {call("diff", {cube, s("x"), i(2)}), "Expr: 6*x"},
      {call("diff", {cube, v(x), i(0)}), "Expr: x**3"},
      {call("diff", {cube, v(x), float_value(2.9)}), "Expr: 6*x"},
      {call("diff", {cube, v(x), i(-1)}), "Expr: x**3"},
      {call("diff", {cube, v(x), float_value(std::nan(""))}), "Expr: x**3"},
      {call("diff", {v(x * y), v(x), v(y)}), "Expr: 1"},
      {call("diff", {v(x * pow(y, 2)), v(y), i(2), v(x)}), "Expr: 2"},
      {call("diff", {cube}), "Type(\"diff() needs a variable\")"},
      {call("diff", {cube, i(2)}), "Type(\"a variable is expected\")"},
      {call("diff", {cube, v(x), bool_value(true)}), "Type(\"a variable is expected\")"},
      {call("diff", {s("x"), v(x)}), "Type(\"cannot use str as an expression\")"},
      {call("diff", {poly(pow(x, 2)), v(x)}), "Expr: 2*x"},
      {call("diff", {cube, v(x), i(10'000)}), "Expr: 0"},
      // An order beyond 10000 is refused, whatever the expression.
      {call("diff", {v(exp(2 * x)), v(x), float_value(1e6)}),
       "Unsupported(\"diff() order too large\")"},
      {call("diff", {cube, v(x), i(10'001)}), "Unsupported(\"diff() order too large\")"},
      {call("diff", {cube, v(x), float_value(inf)}), "Unsupported(\"diff() order too large\")"},
      {call("diff", {cube, v(x), int_result(mpz_class(1) << 80)}),
       "Unsupported(\"diff() order too large\")"},
      {call("diff", {v(sin(x)), v(x), float_value(inf)}),
       "Unsupported(\"diff() order too large\")"},
  });
}

// Equality needs the same polynomial in the same generator, so x + 1 and 1 + x are equal Polys. A
// Poly never equals the matching Expr, and the zero Poly is false.
TEST(SymValues, EqualityAndJsonOfPolynomials) {
  EXPECT_TRUE(values_equal(poly(x + 1), poly(1 + x)));
  EXPECT_FALSE(values_equal(poly(x), poly(y, "y")));
  EXPECT_FALSE(values_equal(poly(x), v(x)));
  EXPECT_FALSE(value_truthy(poly(n(0))));
  const Result<json::Value> j = value_to_json(poly(pow(x, 2) + 1));
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->text(), "x**2 + 1");
}

}  // namespace
}  // namespace tn
