// Symbolic work charged to the thread's work budget: every symbolic operation charges by the work
// it does, a run bounded to a small budget stops with "work limit" within a few steps of its
// limit, and work that fits the budget gives the same answer as an unbounded run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/arithmetic.h"
#include "runtime/conversions.h"
#include "runtime/text_forms.h"
#include "runtime/work_budget.h"
#include "sym/bridge.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

PyValue v(Expr e) { return make_expr_value(std::move(e)); }
PyValue s(const char* text) { return str_value(text); }

// format(e, "") as a result: the text, or the error.
PyResult formatted(const PyValue& e) {
  const Result<std::string> text = format_value(e);
  return text ? PyResult(str_value(*text)) : PyResult(Fail(text.error()));
}

std::string shown(const PyResult& r) {
  if (!r) return r.error().diagnostic();
  return std::string(value_type_name(*r)) + ": " + value_repr(*r);
}

// One run under a budget of `limit` steps (unbounded when limit is the largest value).
struct BoundedRun {
  PyResult result;
  std::uint64_t charged = 0;  // steps charged by the run, failed charges included
  bool exhausted = false;     // whether the run went past its budget
};

BoundedRun run_within(std::uint64_t limit, const std::function<PyResult()>& body) {
  const std::uint64_t before = work_steps();
  work_bound(limit);
  PyResult result = body();
  const bool exhausted = work_unbound();
  return BoundedRun{std::move(result), work_steps() - before, exhausted};
}

constexpr std::uint64_t kUnbounded = UINT64_MAX;
const PyError kWorkLimit{ErrorKind::Unsupported, "work limit"};

const Expr x = sym("x");
const Expr y = sym("y");
const Expr z = sym("z");
const Expr t = sym("t");

// Three of the four texts found by fuzzing, as the runtime runs them (the fourth,
// diff(tan(t), t, 1e30), is refused before any work and has a test of its own).
PyResult poly_of_power_repr() {  // repr(Poly((x-y+1)**22, x))
  const PyResult p = call("Poly", {v(pow(x - y + 1, 22)), s("x")});
  if (!p) return p;
  return str_value(value_repr(*p));
}
PyResult diff_t_to_the_t() { return call("diff", {v(pow(t, t)), v(t), int_value(15)}); }
PyResult expand_power_of_four_symbols() {
  return method(v(pow(x + y + z + t, 64)), "expand", {});
}

TEST(SymWorkBudget, FuzzedTextsStopAtASmallBudget) {
  constexpr std::uint64_t kBudget = 20'000;
  for (const auto& body : {poly_of_power_repr, diff_t_to_the_t, expand_power_of_four_symbols}) {
    const BoundedRun run = run_within(kBudget, body);
    ASSERT_FALSE(run.result.has_value()) << shown(run.result);
    EXPECT_EQ(run.result.error(), kWorkLimit);
    EXPECT_TRUE(run.exhausted);
    // The run ends within a few steps of its budget.
    EXPECT_GT(run.charged, kBudget);
    EXPECT_LT(run.charged, kBudget + 100) << run.charged;
  }
}

TEST(SymWorkBudget, AnOrderBeyondTheBoundIsRefusedBeforeAnyDerivative) {
  const PyValue tan_t = v(tan(t));  // diff(tan(t), t, 1e30)
  const BoundedRun run =
      run_within(kUnbounded, [&] { return call("diff", {tan_t, v(t), float_value(1e30)}); });
  EXPECT_EQ(shown(run.result), "Unsupported(\"diff() order too large\")");
  EXPECT_EQ(run.charged, 0u);
  EXPECT_FALSE(run.exhausted);
}

TEST(SymWorkBudget, PolynomialCoefficientsStayMultipliedOut) {
  // The coefficients of a power are sums of products, so the polynomial of (x - y + 1)**22
  // has 23 coefficients of at most 23 terms each, built and printed within 100000 steps.
  const PyResult p3 = call("Poly", {v(pow(x - y + 1, 3)), s("x")});
  EXPECT_EQ(shown(p3),
            "Poly: Poly(-y**3 + x**3 + 3*y**2 + (-3*y + 3)*x**2 - 3*y + x*(3*y**2 - 6*y + 3) + 1, "
            "x, domain='QQ')");
  const BoundedRun run = run_within(100'000, poly_of_power_repr);
  ASSERT_TRUE(run.result.has_value()) << shown(run.result);
  EXPECT_FALSE(run.exhausted);
  const std::string text = run.result->as_str();
  EXPECT_TRUE(text.starts_with("Poly(x**22 + y**22 - 22*y**21 + (-22*y + 22)*x**21 + 231*y**20 + "
                               "(231*y**2 - 462*y + 231)*x**20 - 1540*y**19 + "))
      << text.substr(0, 200);
  EXPECT_TRUE(text.ends_with(" - 462*y + 22) + 1, x, domain='QQ')"))
      << text.substr(text.size() - 200);
  EXPECT_EQ(text.size(), 4202u);
  const PyResult p22 = call("Poly", {v(pow(x - y + 1, 22)), s("x")});
  EXPECT_EQ(shown(method(*p22, "degree", {})), "int: 22");
  // Coefficients that cancel only once multiplied out leave a polynomial with rational ones.
  EXPECT_EQ(shown(call("Poly", {v(x * (y + 1) * (y - 1) - x * pow(y, 2)), s("x")})),
            "Poly: Poly(-x, x, domain='QQ')");
}

TEST(SymWorkBudget, OperationsChargeTheWorkTheyDo) {
  // x + 1: one step for the operator, two for the terms collected.
  EXPECT_EQ(run_within(kUnbounded, [] { return value_add(v(x), int_value(1)); }).charged, 3u);
  // A power charges no step of its own, only the symbolic work: one power built.
  EXPECT_EQ(run_within(kUnbounded, [] { return value_pow(v(x), int_value(2)); }).charged, 1u);
  // Printing charges one step per node printed: the sum, its two terms, the power's base.
  const PyValue square_plus_one = v(pow(x, 2) + 1);
  EXPECT_EQ(run_within(kUnbounded, [&] { return formatted(square_plus_one); }).charged, 4u);
  // Expanding (x + 1)**n charges more than n products of ever longer sums.
  const auto expand_charge = [](long n) {
    return run_within(kUnbounded, [n] { return method(v(pow(x + 1, n)), "expand", {}); }).charged;
  };
  EXPECT_GT(expand_charge(64), 4 * expand_charge(16));
  // Numbers charge as before: an operator one step, a power none.
  EXPECT_EQ(run_within(kUnbounded, [] { return value_add(int_value(2), int_value(3)); }).charged,
            1u);
  EXPECT_EQ(run_within(kUnbounded, [] { return value_pow(int_value(2), int_value(3)); }).charged,
            0u);
}

TEST(SymWorkBudget, WorkWithinTheBudgetGivesTheUnboundedAnswer) {
  const std::vector<std::function<PyResult()>> bodies = {
      [] { return call("diff", {v(pow(t, t)), v(t), int_value(3)}); },
      [] { return method(v(pow(x + y + 1, 5)), "expand", {}); },
      [] { return call("Poly", {v(pow(x - y + 1, 6)), s("x")}); },
      [] { return value_truediv(v(sin(x) + 1), v(pow(x, 2))); },
      [] { return formatted(v(sqrt(pow(x, 2) + pow(y, 2)) / (2 * pi()))); },
  };
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    const BoundedRun free = run_within(kUnbounded, bodies[k]);
    ASSERT_TRUE(free.result.has_value()) << k;
    // Exactly the steps it needs: the same answer at that budget, "work limit" one step short.
    const BoundedRun exact = run_within(free.charged, bodies[k]);
    EXPECT_EQ(shown(exact.result), shown(free.result)) << k;
    EXPECT_FALSE(exact.exhausted) << k;
    const BoundedRun short_by_one = run_within(free.charged - 1, bodies[k]);
    EXPECT_EQ(shown(short_by_one.result), "Unsupported(\"work limit\")") << k;
    EXPECT_TRUE(short_by_one.exhausted) << k;
  }
}

TEST(SymWorkBudget, ASpentBudgetStopsEverySymbolicEntry) {
  const PyValue e = v(pow(x, 2) + 1);
  const PyValue p = *call("Poly", {e, s("x")});
  const std::vector<std::function<PyResult()>> bodies = {
      [&] { return value_pow(e, int_value(2)); },
      [&] { return value_neg(e); },
      [&] { return value_neg(p); },
      [&] { return method(e, "subs", {s("x"), int_value(2)}); },
      [&] { return method(e, "evalf", {}); },
      [&] { return method(p, "monic", {}); },
      [&] {
        const Result<double> f = value_to_float(v(pi() + 1));
        return f ? PyResult(float_value(*f)) : PyResult(Fail(f.error()));
      },
      [&] { return formatted(e); },
  };
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    const BoundedRun run = run_within(0, bodies[k]);
    EXPECT_EQ(shown(run.result), "Unsupported(\"work limit\")") << k;
    EXPECT_TRUE(run.exhausted) << k;
  }
  // A repr cannot fail: past the budget its text is cut with "...".
  const std::uint64_t before = work_steps();
  work_bound(2);
  const std::string cut = value_repr(e);
  EXPECT_TRUE(work_unbound());
  EXPECT_EQ(cut, "...**2 + ...");
  EXPECT_GT(work_steps(), before);
}

}  // namespace
}  // namespace tn
