/*
 * Checks two numeric evaluators. sym_eval_f64 gives a finite double or nothing. sym_evalf gives a
 * double, which may be infinite or NaN, or an EvalFailure kind. Symbol values come from a lookup
 * callback. Worked values must match bit for bit in both evaluators, and each row where
 * sym_eval_f64 fails records what sym_evalf returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sym/evaluate.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

constexpr double kInf = std::numeric_limits<double>::infinity();

std::optional<double> f64(const Expr& e) { return sym_eval_f64(e, no_symbol_value); }
std::expected<double, EvalFailure> evalf(const Expr& e) { return sym_evalf(e, no_symbol_value); }

Expr asin(Expr a) { return f(FuncKind::Asin, std::move(a)); }

// 10**e as an exact GMP integer, so large powers are never rounded.
Expr power_of_ten(unsigned long e) {
  mpz_class z;
  mpz_ui_pow_ui(z.get_mpz_t(), 10, e);
  return Expr::number(Rational(z));
}

struct ValueRow {
  Expr built;
  double want;
};

// EXPECT_EQ on doubles, so both evaluators must reproduce each expected value exactly.
TEST(SymEvaluate, WorkedValues) {
  const std::vector<ValueRow> rows = {
      {pi() + 1, 4.141592653589793},
      {E(), 2.718281828459045},
      {sqrt(n(2)), 1.4142135623730951},
      {q(1, 3), 0.3333333333333333},
      {sin(pi() / 5), 0.5877852522924731},
      {pow(n(2), pi()), 8.824977827076287},
      {log(n(10)) / log(n(2)), 3.3219280948873626},
      {Abs(log(q(1, 2))), 0.6931471805599453},
      {Expr::pow_node(n(-2), n(3)), -8.0},
      {f(FuncKind::Atan, n(2)) + f(FuncKind::Tanh, n(1)), 1.8687428737498553},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::optional<double> got = f64(rows[i].built);
    ASSERT_TRUE(got.has_value()) << text(rows[i].built);
    EXPECT_EQ(*got, rows[i].want) << text(rows[i].built);
    const std::expected<double, EvalFailure> twin = evalf(rows[i].built);
    ASSERT_TRUE(twin.has_value()) << text(rows[i].built);
    EXPECT_EQ(*twin, rows[i].want) << text(rows[i].built);
  }
}

TEST(SymEvaluate, SymbolsTakeTheLookupsValues) {
  const Expr e = pow(sym("x"), 2) + 3 * sym("y");
  const SymbolValues values = [](std::string_view name) -> std::optional<double> {
    if (name == "x") return 1.5;
    if (name == "y") return -2.0;
    return std::nullopt;
  };
  EXPECT_EQ(sym_eval_f64(e, values), -3.75);
  EXPECT_EQ(sym_evalf(e, values), -3.75);
  // The unknown symbol z leaves the whole value undefined.
  EXPECT_FALSE(sym_eval_f64(e + sym("z"), values).has_value());
  EXPECT_EQ(sym_evalf(e + sym("z"), values), std::unexpected(EvalFailure::Undefined));
  // A lookup's infinite value is no finite value either.
  const SymbolValues infinite = [](std::string_view) -> std::optional<double> { return kInf; };
  // The lookup gives inf for every name. sym_eval_f64 refuses it, while sym_evalf passes it
  // through.
  EXPECT_FALSE(sym_eval_f64(sym("x"), infinite).has_value());
  EXPECT_EQ(sym_evalf(sym("x"), infinite), kInf);
}

// Where the two evaluators part: sym_eval_f64 fails, sym_evalf gives a value or a failure kind.
struct FailureRow {
  Expr built;
  std::expected<double, EvalFailure> evalf;
};

TEST(SymEvaluate, FailuresAndNonFiniteValues) {
  const Expr x = sym("x");
  const auto domain = std::unexpected(EvalFailure::Domain);
  const auto undefined = std::unexpected(EvalFailure::Undefined);
  // Real roots of negatives, such as (-8)**(1/3), are Domain failures, not -2. log(0) gives -inf,
  // while csc(0), cot(0) and zero to a negative power are Undefined. 10**401, past the double
  // range, gives NaN from sym_evalf, not inf.
  const std::vector<FailureRow> rows = {
      {x, undefined},
      {zoo(), undefined},
      {nan(), undefined},
      {x + 1, undefined},
      {pow(n(-8), q(1, 3)), domain},
      {pow(n(-1), q(1, 2)), domain},
      {f(FuncKind::Log, n(-1)), domain},
      {asin(n(2)), domain},
      {f(FuncKind::Acos, n(-3)), domain},
      {pow(pi(), Expr::number(Rational(3000000000L))), kInf},
      {Expr::func_node(FuncKind::Log, n(0)), -kInf},
      {Expr::func_node(FuncKind::Csc, n(0)), undefined},
      {Expr::func_node(FuncKind::Cot, n(0)), undefined},
      {Expr::pow_node(n(0), n(-1)), undefined},
      {Expr::pow_node(n(0), q(-1, 3)), undefined},
      {Expr::pow_node(n(0), -pi()), undefined},
      {Expr::pow_node(n(-2), pi()), domain},
      {f(FuncKind::Exp, n(1000)), kInf},
      {power_of_ten(401), std::numeric_limits<double>::quiet_NaN()},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Expr& e = rows[i].built;
    EXPECT_FALSE(f64(e).has_value()) << "row " << i << ": " << text(e);
    const std::expected<double, EvalFailure> got = evalf(e);
    // NaN never equals itself, so a NaN expectation is checked with isnan instead of EXPECT_EQ.
    if (!rows[i].evalf.has_value()) {
      EXPECT_EQ(got, rows[i].evalf) << "row " << i << ": " << text(e);
    } else if (std::isnan(*rows[i].evalf)) {
      EXPECT_TRUE(got.has_value() && std::isnan(*got)) << "row " << i << ": " << text(e);
    } else {
      EXPECT_EQ(got, rows[i].evalf) << "row " << i << ": " << text(e);
    }
  }
}

TEST(SymEvaluate, IntegerPowersThatOverflowAreNoFiniteValue) {
  // A power is checked like every other node: no infinity ever comes back as a finite value,
  // at the top of the expression or inside it.
  const Expr big = Expr::pow_node(power_of_ten(200), n(2));
  ASSERT_TRUE(big.is(ExprKind::Pow));
  EXPECT_FALSE(f64(big).has_value());
  EXPECT_FALSE(f64(big + 1).has_value());
  EXPECT_EQ(evalf(big), kInf);
  const Expr tiny = Expr::pow_node(q(1, 10), n(400));
  EXPECT_EQ(f64(tiny), 0.0);  // an underflow to zero is finite
  // 2**(2**40) overflows as well.
  EXPECT_FALSE(f64(Expr::pow_node(n(2), Expr::number(Rational(1L << 40)))).has_value());
}

TEST(SymEvaluate, EvalfClampsHugeIntegerExponents) {
  // sym_evalf gives limit values for an exponent of ±2**40: (1/2)**(-2**40) is inf and
  // (1/2)**(2**40) is 0.0. Zero to a huge negative power stays Undefined.
  EXPECT_EQ(evalf(Expr::pow_node(q(1, 2), Expr::number(Rational(-(1L << 40))))), kInf);
  EXPECT_EQ(evalf(Expr::pow_node(q(1, 2), Expr::number(Rational(1L << 40)))), 0.0);
  EXPECT_EQ(evalf(Expr::pow_node(n(0), Expr::number(Rational(-(1L << 40))))),
            std::unexpected(EvalFailure::Undefined));
}

TEST(SymSubstitute, ReplacesSimultaneouslyAndRebuildsCanonically) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  // Builds name/value bindings and returns the text of the substituted result.
  auto subs = [](const Expr& e, std::vector<std::pair<const char*, Expr>> pairs) {
    std::vector<SubsBinding> bindings;
    for (auto& [name, value] : pairs) bindings.push_back({name, make_expr_ptr(value)});
    return text(*sym_subs(e, bindings));
  };
  // Bindings apply at once, so swapping x and y turns x - 2*y into y - 2*x. Results are rebuilt
  // canonically, e.g. exp(x)*exp(-x) gives 1 and E**log(t) gives t.
  EXPECT_EQ(subs(x + y, {{"x", y}, {"y", x}}), "x + y");
  EXPECT_EQ(subs(x - 2 * y, {{"x", y}, {"y", x}}), "y - 2*x");
  EXPECT_EQ(subs(pow(x, 2), {{"x", n(3)}}), "9");
  EXPECT_EQ(subs(sin(x), {{"x", pi() / 2}}), "1");
  EXPECT_EQ(subs(x + y, {{"z", n(1)}}), "x + y");
  EXPECT_EQ(subs(x * y + 1, {{"x", n(0)}}), "1");
  EXPECT_EQ(subs(x / y, {{"y", n(0)}}), "zoo");
  EXPECT_EQ(subs(exp(x) * exp(y), {{"y", -x}}), "1");
  EXPECT_EQ(subs(pow(x, y), {{"x", E()}, {"y", log(sym("t"))}}), "t");
  // The first binding of a name wins.
  EXPECT_EQ(subs(x, {{"x", n(1)}, {"x", n(2)}}), "1");
}

TEST(SymContains, StructuralSubexpressions) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  const Expr z = sym("z");
  EXPECT_TRUE(sym_has(pow(x + 1, 2), x + 1));
  EXPECT_TRUE(sym_has(pow(x + 1, 2), n(2)));
  EXPECT_TRUE(sym_has(2 * x, n(2)));
  EXPECT_TRUE(sym_has(2 * x, x));
  EXPECT_TRUE(sym_has(sin(exp(x)), exp(x)));
  EXPECT_TRUE(sym_has(x, x));
  // x + y is not found in x + y + z, which is one flat sum of three arguments.
  EXPECT_FALSE(sym_has(x + y + z, x + y));
  EXPECT_FALSE(sym_has(x + 1, y));
  EXPECT_FALSE(sym_has(sin(x), cos(x)));
}

}  // namespace
}  // namespace tn
