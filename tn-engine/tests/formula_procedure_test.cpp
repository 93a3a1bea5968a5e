/*
 * Tests procedures whose outputs are computed from formulas, through solve on a small pack loaded
 * from kFormulaPack. The pack's rectangle checks unit conversion, the order in which conditions
 * are checked, and checking equations. The one-output procedure has its formula, symbol or
 * equations replaced by each test before solving. Other tests cover condition_holds for each
 * comparison operator, and how output values become answer text or a refusal message.
 */
#include "core/formula_procedure.h"

#include <gtest/gtest.h>

#include <string>

#include "core/solve.h"
#include "json_text.h"
#include "test_pack.h"

namespace tn {
namespace {

// Procedures computed from their formulas: a rectangle with units, conditions and a checking
// equation, and a one-output procedure whose formulas each test sets.
constexpr std::string_view kFormulaPack = R"J({
  "kinds": {
    "number": {"dim": [], "unit": "1"},
    "length": {"dim": ["0", "1"], "unit": "m"},
    "area": {"dim": ["0", "2"], "unit": "m^2"}
  },
  "relations": [],
  "procedures": [
    {"key": "rectangle", "name": "Rectangle", "method": "A = w·h", "primary": "area",
     "native": false, "assumptions": ["right angles"],
     "inputs": [{"symbol": "w", "kind": "length", "meaning": "width"},
                {"symbol": "h", "kind": "length", "meaning": "height"}],
     "outputs": [{"symbol": "area", "kind": "area", "meaning": "area",
                  "expr": {"*": [{"s": "w"}, {"s": "h"}]}},
                 {"symbol": "perimeter", "kind": "length", "meaning": "perimeter",
                  "expr": {"+": [{"*": [{"n": 2}, {"s": "w"}]}, {"*": [{"n": 2}, {"s": "h"}]}]}}],
     "conditions": [{"text": "w > 0", "diff": {"s": "w"}, "op": ">"},
                    {"text": "h > 0", "diff": {"s": "h"}, "op": ">"}],
     "equations": [{"lhs": {"s": "area"}, "rhs": {"*": [{"s": "w"}, {"s": "h"}]}},
                   {"lhs": {"s": "perimeter"},
                    "rhs": {"*": [{"n": 2}, {"+": [{"s": "w"}, {"s": "h"}]}]}}]},
    {"key": "one_output", "name": "One output", "method": "y = f(x)", "primary": "y",
     "native": false,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "y", "expr": {"s": "x"}}]}
  ]})J";

// gtest builds a new fixture for every test, so the pack is loaded again each time. Changes one
// test makes through one_output() never reach another test.
class FormulaProcedureTest : public ::testing::Test {
 protected:
  FormulaProcedureTest() : model_(testing::load_test_pack(kFormulaPack)) {}

  // Index 1 is one_output because it is the second procedure in the pack.
  Procedure& one_output() { return model_.procedures[1]; }

  Formula read(const std::string& json) {
    auto f = read_expression_node(testing::parse_json(json));
    EXPECT_TRUE(f.has_value()) << json;
    return f ? *f : Formula();
  }

  // The answer of one_output with y given by `expr`, at x.
  Answer y_of(const std::string& expr, double x) {
    // This replaces the output's expression in place. The procedure is then solved with x given as
    // a floating-point input.
    one_output().outputs[0].expr = read(expr);
    return solve(model_, "one_output", {{"x", InputValue::floating(x)}}, std::nullopt);
  }

  // The loaded pack. Tests change its procedures directly.
  ModelPack model_;
};

TEST_F(FormulaProcedureTest, OutputsWithUnitsAndTheirCheck) {
  // Inputs with units are converted to SI before the formulas run: w = 0.3 m and h = 2 m. That
  // gives area 0.3·2 = 0.6 m^2 and perimeter 2·0.3 + 2·2 = 4.6 m. a.value is the primary output,
  // area.
  const Answer a =
      solve(model_, "rectangle", {{"w", InputValue::text("30 cm")}, {"h", InputValue::text("2 m")}},
            std::nullopt);
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  EXPECT_EQ(a.value, 0.6);
  EXPECT_EQ(a.unit, "m^2");
  ASSERT_EQ(a.values.size(), 2u);
  EXPECT_EQ(a.values[0], (AnswerRow{"area", json::Value::number(0.6), "m^2"}));
  EXPECT_EQ(a.values[1], (AnswerRow{"perimeter", json::Value::number(4.6), "m"}));
  EXPECT_EQ(a.si, (SiValues{{"w", 0.3}, {"h", 2.0}}));
  EXPECT_EQ(a.name, "Rectangle");
  EXPECT_EQ(a.assumptions, (std::vector<std::string>{"right angles"}));
}

TEST_F(FormulaProcedureTest, ConditionsAreCheckedInOrder) {
  // Both conditions fail here (w = -1 and h = 0), but only the first, w > 0, is reported.
  // solved_for still names the primary output.
  Answer a = solve(model_, "rectangle",
                   {{"w", InputValue::integer(-1)}, {"h", InputValue::integer(0)}}, std::nullopt);
  EXPECT_EQ(a.outcome, "INVALID_INPUT");
  EXPECT_EQ(a.message, "Rectangle: the condition w > 0 does not hold for these inputs.");
  EXPECT_EQ(a.solved_for, "area");
  // With w valid, the next condition in order is the one reported.
  a = solve(model_, "rectangle", {{"w", InputValue::integer(1)}, {"h", InputValue::integer(0)}},
            std::nullopt);
  EXPECT_EQ(a.message, "Rectangle: the condition h > 0 does not hold for these inputs.");
}

TEST_F(FormulaProcedureTest, ConditionOperators) {
  struct Row {
    std::string op;
    std::string diff;
    bool holds;
  };
  // Rows show that != counts a magnitude of 1e-12 as zero but 2e-12 as nonzero. They also show
  // that >= fails even for -1e-300, and that == never holds here, even for an exact 0.
  const Row rows[] = {
      {">", R"({"n": 1})", true},
      {">", R"({"n": 0})", false},
      {"<", R"({"n": -1})", true},
      {"<", R"({"n": 0})", false},
      {">=", R"({"n": 0})", true},
      {">=", R"({"n": -1e-300})", false},
      {"<=", R"({"n": 0})", true},
      {"<=", R"({"n": 1})", false},
      {"!=", R"({"n": 2e-12})", true},
      {"!=", R"({"n": 1e-12})", false},
      {"==", R"({"n": 0})", false},  // not an operator conditions use
      // Nearly real values count as real; complex ones, NaN and failures never hold.
      {">", R"({"c": [1, 1e-13]})", true},
      {">", R"({"c": [1, 1e-11]})", false},
      {"<=", R"({"*": [{"n": 0}, {"f": "exp", "a": [{"n": 1000}]}]})", false},  // NaN
      {">", R"({"s": "missing"})", false},
  };
  // Each condition is evaluated with no symbol values, so a symbol makes evaluation fail and the
  // condition does not hold, rather than raising an error.
  for (const Row& row : rows) {
    // The text "c" only labels the condition. What is tested is the expression and the operator.
    const ProcedureCondition condition{"c", read(row.diff), row.op};
    EXPECT_EQ(condition_holds(condition, {}), row.holds) << row.op << " " << row.diff;
  }
}

TEST_F(FormulaProcedureTest, OutputValues) {
  struct Row {
    std::string expr;
    double x;
    std::string outcome;
    std::string text;  // the row's JSON text, or the message
  };
  // The expected refusal for exp(-1000), which underflows. The magnitude is estimated and stated
  // in the message.
  const std::string tiny =
      "One output: with these inputs, y comes out at about 1e-435, smaller than the smallest "
      "number this program can represent (about 1e-308): it is effectively zero.";
  const std::string internal =
      "Internal error: this is a defect in the engine, not a property of your question. Please "
      "report it with the question.";
  // Rows show that -1·0 prints as 0.0, and that an imaginary part of 1e-13 is dropped while 1e-11
  // means no real value. exp(-745) is refused as effectively zero while exp(-700) is shown. A
  // division by zero or an unknown symbol is an internal error.
  const Row rows[] = {
      {R"({"*": [{"n": -1}, {"s": "x"}]})", 0, "SOLVED", "0.0"},  // no negative zero
      {R"({"c": [2, 1e-13]})", 0, "SOLVED", "2.0"},
      {R"({"c": [2, 1e-11]})", 0, "INVALID_INPUT",
       "One output: y has no real value for these inputs."},
      {R"({"^": [{"s": "x"}, {"q": [1, 2]}]})", -4, "INVALID_INPUT",
       "One output: y has no real value for these inputs."},
      {R"({"f": "exp", "a": [{"s": "x"}]})", -1000, "INVALID_INPUT", tiny},
      {R"({"f": "exp", "a": [{"s": "x"}]})", -745, "INVALID_INPUT",
       "One output: with these inputs, y comes out at about 1e-324, smaller than the smallest "
       "number this program can represent (about 1e-308): it is effectively zero."},
      {R"({"f": "exp", "a": [{"s": "x"}]})", -700, "SOLVED", "9.85967654375977e-305"},
      {R"({"*": [{"n": 0}, {"s": "x"}]})", 5, "SOLVED", "0.0"},  // zero, magnitude unknown
      {R"({"^": [{"s": "x"}, {"n": -1}]})", 0, "INTERNAL_ERROR", internal},
      {R"({"s": "z"})", 0, "INTERNAL_ERROR", internal},
  };
  for (const Row& row : rows) {
    const Answer a = y_of(row.expr, row.x);
    EXPECT_EQ(a.outcome, row.outcome) << row.expr;
    // A solved answer is compared through the JSON text of its only value. Any other outcome is
    // compared through its message.
    if (a.outcome == "SOLVED") {
      ASSERT_EQ(a.values.size(), 1u);
      EXPECT_EQ(a.values[0].value.text(), row.text) << row.expr;
    } else {
      EXPECT_EQ(a.message, row.text) << row.expr;
    }
  }
  // With the expression removed, the output cannot be computed at all, and solve reports the
  // internal error.
  one_output().outputs[0].expr.reset();
  EXPECT_EQ(solve(model_, "one_output", {{"x", InputValue::integer(1)}}, std::nullopt).message,
            internal);
}

TEST_F(FormulaProcedureTest, EquationsDecideWhetherTheValueIsShown) {
  // Each call replaces the equations with one equation and solves y = x at x = 3, so y stands for
  // 3 inside the equation.
  const auto with_equation = [&](const std::string& lhs, const std::string& rhs) {
    one_output().equations = {ProcedureEquation{read(lhs), read(rhs)}};
    return y_of(R"({"s": "x"})", 3);
  };
  // The outputs are seen under their symbols; 1e6 and 1e6 + 1e-4 differ by 5e-11 relatively.
  EXPECT_EQ(with_equation(R"({"*": [{"s": "y"}, {"n": 1e6}]})", R"({"n": 3e6})").outcome, "SOLVED");
  // A relative difference of about 1e-10 is accepted, while 1 against 1.00001, a difference of
  // 1e-5, is rejected and the value is withheld.
  EXPECT_EQ(with_equation(R"({"n": 1e6})", R"({"n": 1000000.0001})").outcome, "SOLVED");
  const Answer off = with_equation(R"({"n": 1})", R"({"n": 1.00001})");
  EXPECT_EQ(off.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(off.message,
            "I computed a value but it did not pass the checks, so I am not showing it.");
  // A symbol that is neither an input nor an output makes the check fail, and the answer is
  // refused.
  EXPECT_EQ(with_equation(R"({"s": "nowhere"})", R"({"n": 1})").outcome, "INTERNAL_ERROR");

  // An output named like an input hides it in the equations.
  one_output().outputs[0].symbol = "x";
  one_output().primary = "x";
  one_output().outputs[0].expr = read(R"({"*": [{"n": 2}, {"s": "x"}]})");
  // The output is 2·3 = 6. The equation x = 6 holds only if x means the output rather than the
  // input 3.
  one_output().equations = {ProcedureEquation{read(R"({"s": "x"})"), read(R"({"n": 6})")}};
  const Answer hidden = solve(model_, "one_output", {{"x", InputValue::integer(3)}}, std::nullopt);
  EXPECT_EQ(hidden.outcome, "SOLVED");
  EXPECT_EQ(hidden.value, 6.0);
}

}  // namespace
}  // namespace tn
