/*
 * Tests for solve, which finds a capability in a model pack, reads each request input into a typed
 * value and, for quantities, an SI value, calls the pack's native hook and builds an Answer from
 * what comes back. SolveTest loads a toy pack and installs a hook that records the key and the
 * typed inputs it receives. The hook then returns either an outcome the test forces or the sum of
 * a and b, with a residual the test chooses. read_as wraps one input in an otherwise valid
 * request, so a table row can check either the SI value that reached the hook or the refusal text.
 * Separate tests cover how JSON numbers become integer or floating inputs, and the answer builders
 * on their own.
 */
#include "core/solve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/coerce.h"
#include "json_text.h"

namespace tn {
namespace {

// A short wrapper, so test rows can write JSON literals inline.
json::Value parse(const std::string& text) { return testing::parse_json(text); }

// A small pack: one native procedure with inputs of every reading path, one procedure computed
// from formulas, and one relation.
constexpr std::string_view kToyPack = R"J({
  "model": "toy", "version": "0.1",
  "kinds": {
    "number": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"},
    "length": {"dim": ["0", "1"], "unit": "m"},
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
    "temperature_difference": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true}
  },
  "relations": [{"key": "motion", "symbols": {}, "order": [], "forms": {},
                 "residual_terms": [], "residual_bounded": []}],
  "procedures": [
    {"key": "pair_sum", "name": "Sum of a pair", "method": "total = a + b", "primary": "total",
     "native": true, "structured_example": "solve('pair_sum', a=1, b=2)",
     "assumptions": ["values are finite", "order does not matter"],
     "inputs": [
       {"symbol": "a", "kind": "number", "meaning": "first value", "type": "number"},
       {"symbol": "b", "kind": "number", "meaning": "second value", "type": "number"},
       {"symbol": "data", "kind": "number", "meaning": "more values", "type": "vector",
        "required": false, "min_length": 1},
       {"symbol": "alternative", "kind": "number", "meaning": "direction", "type": "choice",
        "choices": ["two-sided", "less"], "required": false},
       {"symbol": "n", "kind": "number", "meaning": "count", "type": "integer", "min": 1,
        "required": false},
       {"symbol": "count", "kind": "integer", "meaning": "whole count", "required": false},
       {"symbol": "len", "kind": "length", "meaning": "a length", "type": "number", "required": false},
       {"symbol": "temp", "kind": "temperature", "meaning": "a temperature", "required": false},
       {"symbol": "dt", "kind": "temperature_difference", "meaning": "a change", "required": false}
     ],
     "outputs": [{"symbol": "total", "kind": "length", "meaning": "the sum"},
                 {"symbol": "parts", "kind": "number", "meaning": "both values"}]},
    {"key": "by_formula", "name": "By formula", "primary": "y", "native": false,
     "inputs": [{"symbol": "v", "type": "vector"}, {"symbol": "side", "type": "choice", "choices": ["left"]},
                {"symbol": "x", "type": "number"}],
     "outputs": [{"symbol": "y", "expr": {"s": "x"}}]},
    {"key": "motion", "name": "shadowed by the relation of the same key", "native": true,
     "primary": "d", "inputs": [], "outputs": [{"symbol": "d", "kind": "number"}]}
  ]})J";

// gtest builds a new fixture for each TEST_F, so calls_, outcome_, residual_ and the hook start
// fresh in every test.
class SolveTest : public ::testing::Test {
 protected:
  SolveTest() {
    auto pack = load_pack(kToyPack);
    // If the toy pack fails to load, the test fails with the loader's message and model_ stays
    // default-constructed.
    EXPECT_TRUE(pack.has_value()) << pack.error();
    if (pack) model_ = std::move(*pack);
    // The toy procedure adds a and b and reports what the test asks for.
    model_.native_hook = [this](std::string_view key, const TypedInputs& inputs) -> NativeOutcome {
      // The call count lets tests prove that a refused request never reached the procedure (calls_
      // stays 0).
      ++calls_;
      last_key_ = std::string(key);
      // The typed inputs are kept so tests can check how each request value was read after the
      // call.
      received_ = inputs;
      // A forced outcome takes precedence over every computed result; tests set it to get a
      // declined or user-error reply.
      if (outcome_) return *outcome_;
      // The procedure keyed "motion" answers d=0, which lets the lookup test see that the
      // procedure was chosen over the relation with the same key.
      if (key == "motion") return NativeSolved{{{"d", json::Value::number(std::int64_t{0})}}, 0.0};
      // Reads a and b without checking that they are present; this works because solve reports
      // missing required inputs before it calls the hook.
      const double a = inputs.at("a").as_float();
      const double b = inputs.at("b").as_float();
      NativeSolved solved;
      solved.outputs.emplace_back("total", json::Value::number(a + b));
      solved.outputs.emplace_back(
          "parts", json::Value(json::Array{json::Value::number(a), json::Value::number(b)}));
      // An output the procedure does not declare still reaches the answer rows, with an empty
      // unit.
      solved.outputs.emplace_back("note", json::Value("undeclared"));
      // The residual is copied into the result so a test can push it past the tolerance and see
      // the value withheld.
      solved.residual = residual_;
      return solved;
    };
  }

  // The target is passed through to solve; for a procedure it is ignored, as CapabilityLookup
  // shows.
  Answer run(const RequestInputs& inputs, std::string_view key = "pair_sum",
             std::optional<std::string> target = std::nullopt) {
    return solve(model_, key, inputs, target);
  }

  // The SI value that reached the procedure as `symbol`, or the message of the refusal.
  std::string read_as(const std::string& symbol, const InputValue& value) {
    // Starts from a valid request of a=1, b=2, so the only possible refusal comes from the input
    // under test.
    RequestInputs inputs{{"a", InputValue::integer(1)}, {"b", InputValue::integer(2)}};
    // When "a" itself is tested, the default a is dropped, so the tested value is the only a
    // rather than a repeat.
    if (symbol == "a") inputs.erase(inputs.begin());
    inputs.emplace_back(symbol, value);
    const Answer answer = run(inputs);
    if (answer.outcome != kSolved) return answer.message;
    // std::to_string prints six decimals, so the expected values in the tables are built with
    // std::to_string as well.
    return std::to_string(received_.at(symbol).as_float());
  }

  ModelPack model_;
  int calls_ = 0;
  std::string last_key_;
  TypedInputs received_;
  // While empty, the hook computes a + b; when set, the hook returns this outcome as it is.
  std::optional<NativeOutcome> outcome_;
  // Zero passes the residual check; TheResidualDecidesWhetherTheValueIsShown raises it.
  double residual_ = 0.0;
};

// The smallest complete request for pair_sum.
RequestInputs pair(InputValue a, InputValue b) {
  return {{"a", std::move(a)}, {"b", std::move(b)}};
}

// b is given as text and before a. data, alternative and n are optional non-quantity inputs, so
// they reach the hook but not answer.si. The choice " LESS " arrives trimmed and lower-cased as
// "less", and n="3" becomes the integer 3.
TEST_F(SolveTest, SolvedAnswerCarriesTheRowsAndThePackEntry) {
  const Answer answer = run({{"b", InputValue::text("2")},
                             {"a", InputValue::integer(1)},
                             {"data", InputValue::json(parse("[1, 2.5]"))},
                             {"alternative", InputValue::text(" LESS ")},
                             {"n", InputValue::text("3")}});
  EXPECT_EQ(answer.outcome, "SOLVED");
  EXPECT_EQ(answer.message, "");
  EXPECT_EQ(answer.value, 3.0);
  EXPECT_EQ(answer.unit, "m");  // the unit of the primary output's kind
  EXPECT_EQ(answer.solved_for, "total");
  EXPECT_EQ(answer.target, "total");
  EXPECT_EQ(answer.si, (SiValues{{"b", 2.0}, {"a", 1.0}}));  // quantities only, in request order
  ASSERT_EQ(answer.values.size(), 3u);
  EXPECT_EQ(answer.values[0], (AnswerRow{"total", json::Value::number(3.0), "m"}));
  // The parts array holds the doubles a and b, so the writer emits 1.0 and 2.0 even though a was
  // given as an integer.
  EXPECT_EQ(json::write(answer.values[1].value), "[1.0,2.0]");
  EXPECT_EQ(answer.values[1].unit, "");
  EXPECT_EQ(answer.values[2], (AnswerRow{"note", json::Value("undeclared"), ""}));
  EXPECT_EQ(answer.phrase, "the sum");
  EXPECT_EQ(answer.assumptions,
            (std::vector<std::string>{"values are finite", "order does not matter"}));
  EXPECT_EQ(answer.name, "Sum of a pair");
  EXPECT_EQ(answer.equation, "total = a + b");

  EXPECT_EQ(last_key_, "pair_sum");
  // Five typed inputs, one for each request entry: a, b, data, alternative and n.
  EXPECT_EQ(received_.size(), 5u);
  EXPECT_EQ(received_.at("a"), TypedInput::make_float(1.0));
  EXPECT_EQ(received_.at("data"), TypedInput::make_vector({1.0, 2.5}));
  EXPECT_EQ(received_.at("alternative"), TypedInput::make_text("less"));
  EXPECT_EQ(received_.at("n"), TypedInput::make_int(3));
}

// The rows fix the tolerance boundary: 1e-9 is still shown, while anything above it, including
// infinity and NaN, is withheld as an internal error.
TEST_F(SolveTest, TheResidualDecidesWhetherTheValueIsShown) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, bool> rows[] = {
      {0.0, true}, {1e-9, true}, {1.0000001e-9, false}, {2e-9, false}, {inf, false}, {nan, false},
  };
  for (const auto& [residual, shown] : rows) {
    residual_ = residual;
    const Answer answer = run(pair(InputValue::integer(1), InputValue::integer(2)));
    // Streaming the residual labels which row failed.
    EXPECT_EQ(answer.outcome, shown ? "SOLVED" : "INTERNAL_ERROR") << residual;
    if (shown) continue;
    EXPECT_EQ(answer.message,
              "I computed a value but it did not pass the checks, so I am not showing it.");
    EXPECT_FALSE(answer.value.has_value());
    EXPECT_TRUE(answer.values.empty());
    // Everything but the result itself is still filled from the pack entry.
    EXPECT_EQ(answer.solved_for, "total");
    EXPECT_EQ(answer.target, "total");
    EXPECT_EQ(answer.unit, "m");
    EXPECT_EQ(answer.si, (SiValues{{"a", 1.0}, {"b", 2.0}}));
    EXPECT_EQ(answer.name, "Sum of a pair");
    EXPECT_EQ(answer.equation, "total = a + b");
    EXPECT_EQ(answer.phrase, "the sum");
    EXPECT_EQ(answer.assumptions.size(), 2u);
  }
}

// A declined hook and an absent hook both give the bare internal-error answer with no pack
// details. A user error is prefixed with the procedure name and ends with a full stop. It keeps si
// and solved_for but not unit or target.
TEST_F(SolveTest, DeclinedUserErrorAndMissingHook) {
  const RequestInputs inputs = pair(InputValue::integer(1), InputValue::integer(2));
  const std::string internal =
      "Internal error: this is a defect in the engine, not a property of your question. Please "
      "report it with the question.";

  outcome_ = NativeDeclined{};
  Answer declined = run(inputs);
  EXPECT_EQ(declined.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(declined.message, internal);
  EXPECT_TRUE(declined.si.empty());
  EXPECT_FALSE(declined.solved_for.has_value());
  EXPECT_EQ(declined.name, "");

  outcome_ = NativeUserError{"b must differ from a"};
  const Answer refused = run(inputs);
  EXPECT_EQ(refused.outcome, "INVALID_INPUT");
  EXPECT_EQ(refused.message, "Sum of a pair: b must differ from a.");
  EXPECT_EQ(refused.solved_for, "total");
  EXPECT_EQ(refused.si, (SiValues{{"a", 1.0}, {"b", 2.0}}));
  EXPECT_FALSE(refused.unit.has_value());
  EXPECT_FALSE(refused.target.has_value());
  EXPECT_TRUE(refused.values.empty());

  // Clearing the hook must not crash solve; it is treated like a declined call.
  model_.native_hook = nullptr;
  const Answer no_hook = run(inputs);
  EXPECT_EQ(no_hook.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(no_hook.message, internal);
}

// Lookup matches the key exactly: a different case or an empty key is unknown, and the key is
// quoted back in the message.
TEST_F(SolveTest, CapabilityLookup) {
  const Answer unknown = run({}, "t_test");
  EXPECT_EQ(unknown.outcome, "INVALID_INPUT");
  EXPECT_EQ(unknown.message, "unknown capability 't_test'");
  EXPECT_EQ(run({}, "Pair_Sum").message, "unknown capability 'Pair_Sum'");
  EXPECT_EQ(run({}, "").message, "unknown capability ''");

  // A procedure is found before a relation of the same key.
  const Answer procedure = run({}, "motion");
  EXPECT_EQ(procedure.outcome, "SOLVED");
  EXPECT_EQ(last_key_, "motion");

  // The target of a procedure call is not read.
  const RequestInputs inputs = pair(InputValue::integer(1), InputValue::integer(2));
  // Asking for "b" or for a nonexistent symbol still solves for the primary output, total.
  EXPECT_EQ(run(inputs, "pair_sum", "b").solved_for, "total");
  EXPECT_EQ(run(inputs, "pair_sum", "nonsense").outcome, "SOLVED");
}

// The message names only the required inputs that are still missing, in declaration order with
// their meanings, and ends with the pack's structured example. Providing only the optional data
// input changes nothing.
TEST_F(SolveTest, MissingAndUndeclaredInputs) {
  const std::string needs =
      "pair_sum needs a, b (first value; second value). Example: solve('pair_sum', a=1, b=2).";
  Answer a = run({{"data", InputValue::text("1")}});
  EXPECT_EQ(a.outcome, "NEEDS_INPUT");
  EXPECT_EQ(a.message, needs);
  EXPECT_EQ(run({}).message, needs);
  EXPECT_EQ(run({{"b", InputValue::integer(1)}}).message,
            "pair_sum needs a (first value). Example: solve('pair_sum', a=1, b=2).");
  // None of the refusals above reached the procedure.
  EXPECT_EQ(calls_, 0);

  // An undeclared name is refused even when everything required is there; the list names
  // every declaration, optional ones included.
  a = run({{"a", InputValue::integer(1)},
           {"b", InputValue::integer(2)},
           {"c", InputValue::integer(3)}});
  EXPECT_EQ(a.outcome, "INVALID_INPUT");
  EXPECT_EQ(a.message,
            "'c' is not an input of pair_sum. It takes: a (first value), b (second value), data "
            "(more values), alternative (direction), n (count), count (whole count), len (a "
            "length), temp (a temperature), dt (a change).");
  // The first bad input decides; a missing input is reported only after all given ones read.
  EXPECT_EQ(
      run({{"A", InputValue::integer(1)}, {"b", InputValue::text("x")}}).message.substr(0, 24),
      "'A' is not an input of p");
  // b's bad text is reported even though a is also missing, because reading the given inputs comes
  // before the check for missing ones.
  EXPECT_EQ(run({{"b", InputValue::text("x")}}).message, "b='x' is not a number.");
}

// a appears twice: the later 5 wins, but a keeps its first place in answer.si, ahead of b, so the
// sum is 5 + 2 = 7.
TEST_F(SolveTest, RepeatedInputKeepsTheLastValueAndTheFirstPosition) {
  const Answer answer = run({{"a", InputValue::integer(1)},
                             {"b", InputValue::integer(2)},
                             {"a", InputValue::integer(5)}});
  EXPECT_EQ(answer.outcome, "SOLVED");
  EXPECT_EQ(answer.si, (SiValues{{"a", 5.0}, {"b", 2.0}}));
  EXPECT_EQ(answer.value, 7.0);
}

// Spaces anywhere are dropped (" 1 2 . 5 " reads as 12.5), and one slash makes a fraction (" -3 /
// 4 " reads as -0.75). Booleans read as 1 and 0. A floating value just past the 64-bit integer
// range passes unchanged. Text that does not parse is "not a number", while text that parses to an
// infinity or NaN, such as "inf/1" or "1e400", is "not a finite number".
TEST_F(SolveTest, PlainNumbers) {
  const double big = 9223372036854775808.0;
  const std::pair<InputValue, std::string> rows[] = {
      {InputValue::text(" 1 2 . 5 "), std::to_string(12.5)},
      {InputValue::text("3/4"), std::to_string(0.75)},
      {InputValue::text(" -3 / 4 "), std::to_string(-0.75)},
      {InputValue::text("2e3"), std::to_string(2000.0)},
      {InputValue::text("1.5E-1"), std::to_string(0.15)},
      {InputValue::json(json::Value(true)), std::to_string(1.0)},
      {InputValue::json(json::Value(false)), std::to_string(0.0)},
      {InputValue::floating(big), std::to_string(big)},
      {InputValue::text("1/0"), "a='1/0' is not a number."},
      {InputValue::text("1/-0.0"), "a='1/-0.0' is not a number."},
      {InputValue::text("1/2/3"), "a='1/2/3' is not a number."},
      {InputValue::text("/2"), "a='/2' is not a number."},
      {InputValue::text("inf"), "a='inf' is not a number."},
      {InputValue::text("nan"), "a='nan' is not a number."},
      {InputValue::text(""), "a='' is not a number."},
      {InputValue::text("   "), "a='   ' is not a number."},
      {InputValue::text("1,5"), "a='1,5' is not a number."},
      {InputValue::text("1_000"), "a='1_000' is not a number."},
      {InputValue::text("\u22125"), "a='\u22125' is not a number."},
      {InputValue::json(json::Value()), "a=None is not a number."},
      {InputValue::json(parse("[1]")), "a=[1] is not a number."},
      // Infinities and NaN never reach a procedure.
      {InputValue::text("inf/1"), "a='inf/1' is not a finite number."},
      {InputValue::text("nan/1"), "a='nan/1' is not a finite number."},
      {InputValue::text("1e400"), "a='1e400' is not a finite number."},
      {InputValue::floating(std::numeric_limits<double>::quiet_NaN()),
       "a=nan is not a finite number."},
      {json_to_input_value(parse("1e400")), "a=nan is not a finite number."},
  };
  // Each row is a separate request, so a refusal in one row does not affect the next.
  for (const auto& [value, expected] : rows) EXPECT_EQ(read_as("a", value), expected) << expected;
}

// Text with a unit is converted to SI, and a bare number is taken in the kind's own unit. Celsius
// adds its offset for a temperature but not for a temperature difference. A unit of the wrong
// dimension, an unknown unit and a compound unit are each refused with their own message. A value
// that overflows only after conversion, as 1e308 km does, is not finite.
TEST_F(SolveTest, QuantitiesWithUnits) {
  const std::pair<std::pair<std::string, InputValue>, std::string> rows[] = {
      {{"len", InputValue::text("3 km")}, std::to_string(3000.0)},
      {{"len", InputValue::text("5")}, std::to_string(5.0)},  // the kind's own unit
      {{"len", InputValue::integer(2)}, std::to_string(2.0)},
      {{"len", InputValue::text("2 ft")}, std::to_string(0.6096)},
      {{"temp", InputValue::text("20 \u00B0C")}, std::to_string(293.15)},
      {{"dt", InputValue::text("20 \u00B0C")}, std::to_string(20.0)},  // a difference: no offset
      {{"len", InputValue::text("3 s")}, "len is a length: its unit must be like m, not 's'."},
      {{"dt", InputValue::text("1 m")},
       "dt is a temperature difference: its unit must be like K, not 'm'."},
      {{"len", InputValue::text("fast")},
       "cannot read len='fast': give a number and a unit of length (e.g. '3 m')."},
      {{"len", InputValue::text("3 furlong")},
       "cannot read len='3 furlong': give a number and a unit of length (e.g. '3 m')."},
      {{"dt", InputValue::json(parse("[1]"))},
       "cannot read dt=[1]: give a number and a unit of temperature difference (e.g. '3 K')."},
      {{"temp", InputValue::text("3 \u00B0C/s")},
       "cannot read temp='3 \u00B0C/s': give a number and a unit of temperature (e.g. '3 K')."},
      {{"len", InputValue::text("1e308 km")}, "len='1e308 km' is not a finite number."},
      {{"len", InputValue::text("1e999 m")}, "len='1e999 m' is not a finite number."},
  };
  for (const auto& [input, expected] : rows)
    EXPECT_EQ(read_as(input.first, input.second), expected) << expected;
  // A quantity given between a and b takes that place in answer.si, with its value in metres: 3 km
  // gives 3000.
  const Answer answer = run({{"a", InputValue::integer(1)},
                             {"len", InputValue::text("3 km")},
                             {"b", InputValue::integer(2)}});
  EXPECT_EQ(answer.si, (SiValues{{"a", 1.0}, {"len", 3000.0}, {"b", 2.0}}));
}

// Vector, integer-with-minimum and choice inputs are checked against their declarations before the
// call. For example, empty text and an empty JSON object both give a vector of 0 entries, and so
// fail min_length 1.
TEST_F(SolveTest, CoercedInputsAndWholeNumbers) {
  EXPECT_EQ(read_as("data", InputValue::text("1 x")), "data: 'x' is not a number.");
  EXPECT_EQ(read_as("data", InputValue::text("")), "data: needs at least 1 entries, got 0.");
  EXPECT_EQ(read_as("data", InputValue::integer(5)), "data: expected a vector, got 5.");
  EXPECT_EQ(read_as("data", InputValue::json(parse("{}"))),
            "data: needs at least 1 entries, got 0.");
  EXPECT_EQ(read_as("n", InputValue::integer(0)), "n: must be at least 1, got 0.");
  EXPECT_EQ(read_as("alternative", InputValue::text("more")),
            "alternative: one of two-sided, less; got 'more'.");
  // An input of the kind "integer" is read as a number, then must be whole.
  EXPECT_EQ(read_as("count", InputValue::text("4")), std::to_string(4.0));
  EXPECT_EQ(read_as("count", InputValue::text("2.5")),
            "Sum of a pair: count must be a whole number.");
  EXPECT_EQ(calls_, 1);
}

// Coercion reads one request input whole; solve only keeps what it gives.
TEST_F(SolveTest, OneRequestInputIsReadByCoercion) {
  // The first procedure in the toy pack is pair_sum.
  const Procedure& p = model_.procedures.front();
  const auto len = read_request_input(model_, p, "len", InputValue::text("3 km"));
  ASSERT_TRUE(len.has_value());
  EXPECT_EQ(len->typed, TypedInput::make_float(3000.0));
  EXPECT_EQ(len->in_si_units, 3000.0);
  const auto data = read_request_input(model_, p, "data", InputValue::text("1, 2"));
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->typed, TypedInput::make_vector({1.0, 2.0}));
  // data is not a quantity, so it has a typed value but no SI value, which is also why it never
  // appears in answer.si.
  EXPECT_FALSE(data->in_si_units.has_value());
  // An undeclared name fails in coercion alone, with the same message and outcome that solve
  // reports.
  const auto other = read_request_input(model_, p, "c", InputValue::integer(1));
  ASSERT_FALSE(other.has_value());
  EXPECT_EQ(other.error().outcome, "INVALID_INPUT");
  EXPECT_EQ(other.error().message,
            "'c' is not an input of pair_sum. It takes: a (first value), b (second value), data "
            "(more values), alternative (direction), n (count), count (whole count), len (a "
            "length), temp (a temperature), dt (a change).");
  const auto count = read_request_input(model_, p, "count", InputValue::text("2.5"));
  ASSERT_TRUE(count.has_value());  // whole numbers are checked later, with the conditions
  EXPECT_EQ(count->in_si_units, 2.5);
}

// by_formula is not native. A vector input is refused outright, while a choice input is still
// checked against its list. Both errors come before the missing inputs x and v are reported.
TEST_F(SolveTest, TypesBeyondChoicesNeedANativeProcedure) {
  Answer a = run({{"v", InputValue::text("1 2")}}, "by_formula");
  EXPECT_EQ(a.outcome, "INVALID_INPUT");
  EXPECT_EQ(a.message, "v: a vector input is not supported by this build.");
  a = run({{"side", InputValue::text("right")}}, "by_formula");
  EXPECT_EQ(a.message, "side: one of left; got 'right'.");
}

// Integer literals within the 64-bit range stay integers, and -0 becomes 0. A decimal point or an
// exponent makes a floating input even when the value is whole (3.0, 1e3), as does a value past
// the integer range. A JSON string becomes text, and every other JSON value is wrapped as it is.
TEST(JsonToInputValue, NumbersStringsAndOtherValues) {
  const std::pair<std::string, InputValue> rows[] = {
      {"3", InputValue::integer(3)},
      {"-7", InputValue::integer(-7)},
      {"-0", InputValue::integer(0)},
      {"9223372036854775807", InputValue::integer(9223372036854775807)},
      {"3.0", InputValue::floating(3.0)},
      {"1e3", InputValue::floating(1000.0)},
      {"0.5", InputValue::floating(0.5)},
      {"9223372036854775808", InputValue::floating(9223372036854775808.0)},
      {"\"3\"", InputValue::text("3")},
      {"true", InputValue::json(json::Value(true))},
      {"null", InputValue::json(json::Value())},
      {"[1]", InputValue::json(parse("[1]"))},
  };
  for (const auto& [json, expected] : rows)
    EXPECT_EQ(json_to_input_value(parse(json)), expected) << json;
  // An out-of-range literal still gives a floating input, holding NaN, rather than failing.
  const InputValue huge = json_to_input_value(parse("1e400"));
  ASSERT_TRUE(huge.is_float());
  EXPECT_TRUE(std::isnan(huge.as_float()));
}

// A number read in one pass is the Int of as_int64 when the literal is a 64-bit integer, else the
// Float of as_double (NaN beyond the range), bit for bit.
TEST(JsonToInputValue, OnePassReadingMatchesTheIntThenDoubleReading) {
  // The fixed literals cover signed zeros, both 64-bit integer limits and the values just beyond
  // them, the double overflow and underflow edges, and very long digit strings.
  std::vector<std::string> literals = {
      "0", "-0", "-0.0", "0.0", "0e5", "-0e-5", "1E5", "-3.75", "2.5e-3", "0.1",
      "9223372036854775807", "-9223372036854775808", "9223372036854775808",
      "-9223372036854775809", "123456789012345678901234567890", "1e400", "-1e400", "1e-400",
      "-1e-400", "4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
      "9007199254740993", "9007199254740993.0", "0.30000000000000004", std::string(400, '7'),
      "0." + std::string(330, '0') + "5", "1" + std::string(310, '0') + ".5e-10"};
  // A fixed seed keeps the 2000 random cases the same on every run.
  std::mt19937_64 rng(5);
  for (int i = 0; i < 2000; ++i) {
    // Random bit patterns give doubles of every magnitude. Non-finite ones are skipped, and the
    // rest are written back out by the JSON writer, so the literals match what that writer
    // produces.
    const double x = std::bit_cast<double>(rng());
    if (std::isfinite(x)) literals.push_back(json::write(json::Value::number(x)));
  }
  // Compares exact bit patterns, so 0.0 and -0.0 differ, while every NaN prints as "nan" so its
  // payload is ignored.
  const auto bits = [](double x) {
    return std::isnan(x) ? std::string("nan") : std::to_string(std::bit_cast<std::uint64_t>(x));
  };
  for (const std::string& literal : literals) {
    const json::Value number = json::Value::number_text(literal);
    // The expectation defaults to a NaN float: the result for a literal that is neither a 64-bit
    // integer nor a finite double.
    InputValue want = InputValue::floating(std::numeric_limits<double>::quiet_NaN());
    double want_number = want.as_float();
    // The integer reading is tried first, so "9223372036854775807" must stay an integer rather
    // than turn into its nearest double.
    if (const std::optional<std::int64_t> n = number.as_int64()) {
      want = InputValue::integer(*n);
      want_number = static_cast<double>(*n);
    } else if (const std::optional<double> x = number.as_double(); x && std::isfinite(*x)) {
      want = InputValue::floating(*x);
      want_number = *x;
    }
    const InputValue got = json_to_input_value(number);
    ASSERT_EQ(got.kind(), want.kind()) << literal;
    if (got.is_int()) {
      EXPECT_EQ(got.as_int(), want.as_int()) << literal;
    } else {
      EXPECT_EQ(bits(got.as_float()), bits(want.as_float())) << literal;
    }
    // json_number_input must yield the same double as the expected value: an integer is converted
    // to double and a NaN stays NaN.
    EXPECT_EQ(bits(json_number_input(number)), bits(want_number)) << literal;
  }
}

// The answer builders on their own.
class AnswerTest : public ::testing::Test {
 protected:
  // A procedure built by hand, with three outputs and p_value as its primary, checked against an
  // empty model pack.
  AnswerTest() {
    bartlett_.key = "bartlett_test";
    bartlett_.name = "Bartlett's test for equal variances";
    bartlett_.method = "chi-square of log variances";
    bartlett_.primary = "p_value";
    bartlett_.assumptions = {"normal groups"};
    bartlett_.outputs = {{"statistic", "number", "Bartlett's chi-square statistic", std::nullopt},
                         {"df", "number", "k - 1", std::nullopt},
                         {"p_value", "number", "p-value", std::nullopt}};
  }

  // The statistic row is always present. An empty argument leaves out the primary p_value row
  // entirely; any other argument is parsed as that row's JSON value. The residual is 0 and the SI
  // values are empty.
  Answer verify(const std::string& p_value_json) {
    std::vector<std::pair<std::string, json::Value>> outputs;
    outputs.emplace_back("statistic", parse("2.5"));
    if (!p_value_json.empty()) outputs.emplace_back("p_value", parse(p_value_json));
    return verify_answer(bartlett_, native_output_rows(bartlett_, model_, std::move(outputs)), 0.0,
                         {}, model_);
  }

  Procedure bartlett_;
  ModelPack model_;
};

// The answer stays SOLVED whatever the primary row holds, but the value is filled only from a
// finite number. null, an array, a string and the NaN that 1e400 becomes all leave it empty, and
// an absent row leaves only the statistic row.
TEST_F(AnswerTest, PrimaryValueOnlyWhenAFiniteNumber) {
  const Answer a = verify("0.0314");
  EXPECT_EQ(a.outcome, "SOLVED");
  EXPECT_EQ(a.value, 0.0314);
  EXPECT_EQ(a.phrase, "Bartlett's chi-square statistic");  // the first output's meaning
  EXPECT_EQ(a.solved_for, "p_value");
  EXPECT_EQ(a.target, "p_value");
  EXPECT_EQ(a.unit, "");
  for (const std::string json : {"null", "[0.5]", "\"0.5\"", "1e400", ""}) {
    const Answer b = verify(json);
    EXPECT_EQ(b.outcome, "SOLVED") << json;
    EXPECT_FALSE(b.value.has_value()) << json;
    EXPECT_EQ(b.values.size(), json.empty() ? 1u : 2u) << json;
  }
}

// user_error_answer adds the procedure name and a full stop and keeps the given SI values.
// internal_error_answer carries no pack details. answer_new sets only the outcome and the message.
TEST_F(AnswerTest, Builders) {
  Procedure mean;
  mean.name = "Mean";
  mean.primary = "mean";
  const Answer a = user_error_answer(mean, {{"x", 1.0}}, "x is empty");
  EXPECT_EQ(a.outcome, "INVALID_INPUT");
  EXPECT_EQ(a.message, "Mean: x is empty.");
  EXPECT_EQ(a.si, (SiValues{{"x", 1.0}}));
  EXPECT_EQ(a.solved_for, "mean");
  EXPECT_FALSE(a.unit.has_value());
  EXPECT_FALSE(a.target.has_value());
  // A message that already ends a sentence gets no second full stop.
  EXPECT_EQ(user_error_answer(mean, {}, "it is effectively zero.").message,
            "Mean: it is effectively zero.");

  const Answer internal = internal_error_answer();
  EXPECT_EQ(internal.outcome, "INTERNAL_ERROR");
  EXPECT_TRUE(internal.si.empty());
  EXPECT_FALSE(internal.solved_for.has_value());
  EXPECT_EQ(internal.name, "");

  const Answer fresh = answer_new("NEEDS_INPUT", "give x");
  EXPECT_EQ(fresh.outcome, "NEEDS_INPUT");
  EXPECT_EQ(fresh.message, "give x");
  EXPECT_FALSE(fresh.value || fresh.unit || fresh.solved_for || fresh.target);
  EXPECT_TRUE(fresh.values.empty() && fresh.assumptions.empty() && fresh.phrase.empty());
}

}  // namespace
}  // namespace tn
