/*
 * Runs whole solves through solve(): a JSON pack of seven relations is parsed into a ModelPack for
 * each test, and each test passes a relation key, named inputs given as text with units or as bare
 * numbers, and an optional target. The checks cover the resulting Answer: its outcome code,
 * message, value and unit, the inputs converted to SI, and the relation's name, equation and
 * assumptions. Table-driven tests cover successful solves in non-SI units, temperature offsets,
 * solve failures and unusable requests with their exact messages, and choosing the target. The
 * last test covers how resolve_input_name maps symbols, kinds, roles, labels and descriptions to a
 * symbol.
 */
#include "core/relation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/relation_solve.h"
#include "core/solve.h"
#include "test_pack.h"

namespace tn {
namespace {

// A small pack of physical relations, each with its solved forms for every symbol and the
// residual terms that check a full set of values.
constexpr std::string_view kRelationPack = R"J({
  "model": "physics-test",
  "kinds": {
    "number": {"dim": [], "unit": "1"},
    "energy": {"dim": ["1", "2", "-2"], "unit": "J"},
    "mass": {"dim": ["1"], "unit": "kg"},
    "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
    "length": {"dim": ["0", "1"], "unit": "m"},
    "pressure": {"dim": ["1", "-1", "-2"], "unit": "Pa"},
    "volume": {"dim": ["0", "3"], "unit": "m^3"},
    "amount_of_substance": {"dim": ["0", "0", "0", "0", "0", "1"], "unit": "mol"},
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
    "temperature_difference": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true},
    "specific_heat": {"dim": ["0", "2", "-2", "0", "-1"], "unit": "J/(kg·K)"},
    "voltage": {"dim": ["1", "2", "-3", "-1"], "unit": "V"},
    "current": {"dim": ["0", "0", "0", "1"], "unit": "A"},
    "resistance": {"dim": ["1", "2", "-3", "-2"], "unit": "Ω"}
  },
  "labels": {"volts": ["voltage", "plain"], "amps": ["current", "plain"]},
  "relations": [
    {"key": "kinetic_energy", "name": "Kinetic energy", "equation": "E = m·v²/2", "lhs": "E",
     "dimensions_consistent": true, "assumptions": ["non-relativistic speed"],
     "order": ["E", "m", "v"],
     "symbols": {
       "E": {"kind": "energy", "desc": "kinetic energy", "sign": "nonnegative"},
       "m": {"kind": "mass", "desc": "mass", "sign": "positive"},
       "v": {"kind": "speed", "desc": "speed", "sign": "nonnegative"}},
     "forms": {
       "E": [{"form": {"*": [{"q": [1, 2]}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]},
              "terms": [], "bounded_terms": []}],
       "m": [{"form": {"*": [{"n": 2}, {"s": "E"}, {"^": [{"s": "v"}, {"n": -2}]}]},
              "terms": [], "bounded_terms": []}],
       "v": [{"form": {"^": [{"*": [{"n": 2}, {"s": "E"}, {"^": [{"s": "m"}, {"n": -1}]}]},
                             {"q": [1, 2]}]}, "terms": [], "bounded_terms": []},
             {"form": {"*": [{"n": -1}, {"^": [{"*": [{"n": 2}, {"s": "E"},
                                                       {"^": [{"s": "m"}, {"n": -1}]}]},
                                                {"q": [1, 2]}]}]},
              "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "E"},
                        {"*": [{"q": [-1, 2]}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}],
     "residual_bounded": []},

    {"key": "ideal_gas", "name": "Ideal gas law", "equation": "P·V = n·R·T", "lhs": "P",
     "dimensions_consistent": true, "order": ["P", "V", "n", "T"],
     "symbols": {
       "P": {"kind": "pressure", "desc": "pressure", "sign": "positive"},
       "V": {"kind": "volume", "desc": "volume", "sign": "positive"},
       "n": {"kind": "amount_of_substance", "desc": "amount of gas", "sign": "positive"},
       "T": {"kind": "temperature", "desc": "absolute temperature", "sign": "positive",
             "default": {"value": 25, "unit": "°C", "assumption": "room temperature"}}},
     "forms": {
       "P": [{"form": {"*": [{"s": "n"}, {"n": 8.314462618}, {"s": "T"},
                             {"^": [{"s": "V"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
       "V": [{"form": {"*": [{"s": "n"}, {"n": 8.314462618}, {"s": "T"},
                             {"^": [{"s": "P"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
       "n": [{"form": {"*": [{"s": "P"}, {"s": "V"}, {"^": [{"n": 8.314462618}, {"n": -1}]},
                             {"^": [{"s": "T"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
       "T": [{"form": {"*": [{"s": "P"}, {"s": "V"}, {"^": [{"n": 8.314462618}, {"n": -1}]},
                             {"^": [{"s": "n"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"*": [{"s": "P"}, {"s": "V"}]},
                        {"*": [{"n": -8.314462618}, {"s": "n"}, {"s": "T"}]}],
     "residual_bounded": []},

    {"key": "heating", "name": "Heat to warm a body", "equation": "Q = m·c·ΔT", "lhs": "Q",
     "dimensions_consistent": true, "order": ["Q", "m", "c", "dT"],
     "symbols": {
       "Q": {"kind": "energy", "desc": "heat"},
       "m": {"kind": "mass", "desc": "mass", "sign": "positive"},
       "c": {"kind": "specific_heat", "desc": "specific heat capacity", "sign": "positive",
             "default": {"value": 4186, "unit": "J/(kg·K)", "assumption": "the body is water"}},
       "dT": {"kind": "temperature_difference", "desc": "temperature change"}},
     "forms": {
       "Q": [{"form": {"*": [{"s": "m"}, {"s": "c"}, {"s": "dT"}]}, "terms": [], "bounded_terms": []}],
       "m": [{"form": {"*": [{"s": "Q"}, {"^": [{"s": "c"}, {"n": -1}]},
                             {"^": [{"s": "dT"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
       "c": [{"form": {"*": [{"s": "Q"}, {"^": [{"s": "m"}, {"n": -1}]},
                             {"^": [{"s": "dT"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
       "dT": [{"form": {"*": [{"s": "Q"}, {"^": [{"s": "m"}, {"n": -1}]},
                              {"^": [{"s": "c"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "Q"}, {"*": [{"n": -1}, {"s": "m"}, {"s": "c"}, {"s": "dT"}]}],
     "residual_bounded": []},

    {"key": "ohms_law", "name": "Ohm's law", "equation": "V = I·R", "lhs": "V",
     "dimensions_consistent": true, "requires": ["steady_current", "ohmic_conductor"],
     "order": ["V", "I", "R"],
     "symbols": {
       "V": {"kind": "voltage", "desc": "voltage"},
       "I": {"kind": "current", "desc": "current"},
       "R": {"kind": "resistance", "desc": "", "sign": "positive"}},
     "forms": {
       "V": [{"form": {"*": [{"s": "I"}, {"s": "R"}]}, "terms": [], "bounded_terms": []}],
       "I": [{"form": {"*": [{"s": "V"}, {"^": [{"s": "R"}, {"n": -1}]}]},
              "terms": [], "bounded_terms": []}],
       "R": [{"form": {"*": [{"s": "V"}, {"^": [{"s": "I"}, {"n": -1}]}]},
              "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "V"}, {"*": [{"n": -1}, {"s": "I"}, {"s": "R"}]}],
     "residual_bounded": []},

    {"key": "product_log", "name": "Product log", "equation": "y = x·exp(x)", "lhs": "y",
     "dimensions_consistent": true, "order": ["y", "x"],
     "symbols": {
       "y": {"kind": "number", "desc": "product"},
       "x": {"kind": "number", "desc": "exponent"}},
     "forms": {
       "y": [{"form": {"*": [{"s": "x"}, {"f": "exp", "a": [{"s": "x"}]}]},
              "terms": [], "bounded_terms": []}],
       "x": [{"form": {"f": "LambertW", "a": [{"s": "y"}]}, "terms": [], "bounded_terms": []},
             {"form": {"f": "LambertW", "a": [{"s": "y"}, {"n": -1}]},
              "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"s": "x"}, {"f": "exp", "a": [{"s": "x"}]}]}],
     "residual_bounded": []},

    {"key": "gap", "name": "Gap between two lengths", "equation": "d = a - b", "lhs": "d",
     "dimensions_consistent": true, "order": ["d", "a", "b"],
     "symbols": {
       "d": {"kind": "length", "desc": "gap"},
       "a": {"kind": "length", "role": "outer", "desc": "outer length"},
       "b": {"kind": "length", "role": "inner", "desc": "inner length"}},
     "forms": {
       "d": [{"form": {"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]},
              "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "d"}, {"*": [{"n": -1}, {"s": "a"}]}, {"s": "b"}],
     "residual_bounded": []},

    {"key": "unchecked_units", "name": "Doubling", "equation": "y = 2·x", "lhs": "y",
     "dimensions_consistent": false, "order": ["y", "x"],
     "symbols": {"y": {"kind": "number"}, "x": {"kind": "length"}},
     "forms": {"y": [{"form": {"*": [{"n": 2}, {"s": "x"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -2}, {"s": "x"}]}], "residual_bounded": []}
  ]})J";

// gtest builds a new fixture for each TEST_F, so a test that edits model_ (a label, a default's
// assumption) cannot change what another test sees.
class RelationTest : public ::testing::Test {
 protected:
  // The pack is parsed in the constructor. Its relations keep the order written above, which the
  // tests rely on when they index model_.relations directly: 0 is kinetic_energy, 1 ideal_gas, 3
  // ohms_law and 5 gap.
  RelationTest() : model_(testing::load_test_pack(kRelationPack)) {}

  // A null target leaves solve to choose the quantity to compute. UnusableRequests shows the rule:
  // when several symbols are missing, the left-hand side is taken as the target if it is one of
  // them.
  Answer run(std::string_view key, const RequestInputs& inputs,
             std::optional<std::string> target = std::nullopt) {
    return solve(model_, key, inputs, target);
  }

  // Left non-const so that tests can add labels or drop a default's assumption text before a later
  // run.
  ModelPack model_;
};

// Text inputs carry a number and a unit that solve must parse, so they exercise unit conversion
// and the parse errors in UnusableRequests.
InputValue text(const char* t) { return InputValue::text(t); }
// A bare number has no unit. The T row shows n = number(1) read as 1 mol, i.e. in the kind's SI
// unit.
InputValue number(double x) { return InputValue::floating(x); }

// Every relation solved for each of its symbols, inputs in other units than SI.
TEST_F(RelationTest, SolvesEachRelationForEachSymbol) {
  // One successful solve: solved_for is expected in both Answer::solved_for and Answer::target,
  // and target is passed only where a default would otherwise fill the missing symbol.
  struct Row {
    std::string key;
    RequestInputs inputs;
    std::string solved_for;
    double value;
    std::string unit;
    std::optional<std::string> target = std::nullopt;
  };
  // Worked values: E = 3·4²/2 = 24 J, and 3000 g with 14.4 km/h converts to the same 3 kg and 4
  // m/s. For 0 °C, P = 8.314462618·273.15/0.0224 ≈ 101388.19 Pa. Heating uses the default c =
  // 4186, so Q = 2·4186·10 = 83720 J. 20 kcal is read as 83680 J, giving m = 83680/41860 ≈ 1.99904
  // kg. Without target "c", the default would fill c. For y = 1 only the principal Lambert W
  // branch is real, so a single value comes back.
  const Row rows[] = {
      {"kinetic_energy", {{"m", text("3 kg")}, {"v", text("4 m/s")}}, "E", 24.0, "J"},
      {"kinetic_energy", {{"m", text("3000 g")}, {"v", text("14.4 km/h")}}, "E", 24.0, "J"},
      {"kinetic_energy", {{"E", text("24 J")}, {"v", InputValue::integer(4)}}, "m", 3.0, "kg"},
      {"kinetic_energy", {{"E", text("0.024 kJ")}, {"m", text("3 kg")}}, "v", 4.0, "m/s"},
      // The default temperature (25 °C) is used when T is not given.
      {"ideal_gas",
       {{"n", text("1 mol")}, {"T", text("0 °C")}, {"V", text("22.4 L")}},
       "P",
       101388.19036190625,
       "Pa"},
      {"ideal_gas", {{"n", text("1 mol")}, {"V", text("24.465 L")}}, "P", 101326.67196226037, "Pa"},
      {"ideal_gas",
       {{"P", text("1 atm")}, {"n", text("1 mol")}, {"T", text("273.15 K")}},
       "V",
       0.022413969544601037,
       "m^3"},
      {"ideal_gas",
       {{"P", text("1 atm")}, {"V", text("22.4 L")}, {"T", text("0 °C")}},
       "n",
       0.9993767483009539,
       "mol"},
      // T has a default, so only the target leaves it to compute.
      {"ideal_gas",
       {{"P", text("1 atm")}, {"V", text("22.4 L")}, {"n", number(1)}},
       "T",
       272.97975879840556,
       "K",
       "T"},
      {"heating", {{"m", text("2 kg")}, {"dT", text("10 °C")}}, "Q", 83720.0, "J"},
      {"heating", {{"Q", text("83.72 kJ")}, {"m", text("2 kg")}}, "dT", 10.0, "K"},
      {"heating", {{"Q", text("20 kcal")}, {"dT", text("10 K")}}, "m", 1.9990444338270426, "kg"},
      {"heating",
       {{"Q", text("8 kJ")}, {"m", text("4 kg")}, {"dT", text("2 °C")}},
       "c",
       1000.0,
       "J/(kg·K)",
       "c"},
      {"ohms_law", {{"I", text("2 mA")}, {"R", text("1.5 kΩ")}}, "V", 3.0, "V"},
      {"ohms_law", {{"V", text("3 V")}, {"R", text("1.5 kohm")}}, "I", 0.002, "A"},
      {"ohms_law", {{"V", text("3 V")}, {"I", text("2 mA")}}, "R", 1500.0, "Ω"},
      {"product_log", {{"x", number(1)}}, "y", 2.718281828459045, "1"},
      {"product_log", {{"y", number(1)}}, "x", 0.5671432904097838, "1"},
      {"product_log", {{"y", number(10)}}, "x", 1.7455280027406992, "1"},
  };
  for (const Row& row : rows) {
    const Answer a = run(row.key, row.inputs, row.target);
    // ASSERT stops the loop at the first row that fails to solve, and the streamed text names that
    // row and the solver's message.
    ASSERT_EQ(a.outcome, "SOLVED") << row.key << " " << row.solved_for << ": " << a.message;
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(a.solved_for, row.solved_for) << row.key;
    EXPECT_EQ(a.target, row.solved_for) << row.key;
    ASSERT_TRUE(a.value.has_value());
    // The tolerance is relative, 1e-14 of the expected value, so unit conversions may differ only
    // in the last few bits.
    EXPECT_NEAR(*a.value, row.value, std::fabs(row.value) * 1e-14)
        << row.key << " " << row.solved_for;
    EXPECT_EQ(a.unit, row.unit) << row.key;
    // values is filled only when several candidates remain. A single solved value leaves it empty.
    EXPECT_TRUE(a.values.empty());
  }
}

TEST_F(RelationTest, AnswerCarriesTheInputsInSiAndTheRelationsTexts) {
  // 1000 mmol is 1 mol. T is not given, so the 25 °C default fills it.
  const Answer a = run("ideal_gas", {{"V", text("24.465 L")}, {"n", text("1000 mmol")}});
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  // Given inputs in request order, then the default; every value in SI units.
  ASSERT_EQ(a.si.size(), 3u);
  EXPECT_EQ(a.si[0].first, "V");
  // 24.465 L times 1e-3 is not exact in binary, hence a near comparison.
  EXPECT_NEAR(a.si[0].second, 0.024465, 1e-18);
  EXPECT_EQ(a.si[1], (std::pair<std::string, double>{"n", 1.0}));
  // The default 25 °C plus the 273.15 offset gives 298.15 K, compared exactly here.
  EXPECT_EQ(a.si[2], (std::pair<std::string, double>{"T", 298.15}));  // 25 °C with its offset
  EXPECT_EQ(a.phrase, "pressure");
  EXPECT_EQ(a.name, "Ideal gas law");
  EXPECT_EQ(a.equation, "P·V = n·R·T");
  // The default's assumption text becomes the answer's only assumption, since ideal_gas declares
  // none of its own.
  EXPECT_EQ(a.assumptions, (std::vector<std::string>{"room temperature"}));

  // The relation's requires list ends up as one sentence, with the underscores of each entry
  // turned into spaces and the entries joined by commas.
  const Answer ohm = run("ohms_law", {{"I", text("2 A")}, {"R", text("3 Ω")}});
  EXPECT_EQ(ohm.assumptions,
            (std::vector<std::string>{"the situation is: steady current, ohmic conductor"}));
  // A resistance without a description is named by its kind.
  EXPECT_EQ(run("ohms_law", {{"V", text("2 V")}, {"I", text("1 A")}}).phrase, "resistance");

  // kinetic_energy has no defaults, so si holds just the two inputs in request order, and its
  // declared assumption is passed through.
  const Answer ke = run("kinetic_energy", {{"m", text("3 kg")}, {"v", text("4 m/s")}});
  EXPECT_EQ(ke.assumptions, (std::vector<std::string>{"non-relativistic speed"}));
  EXPECT_EQ(ke.phrase, "kinetic energy");
  EXPECT_EQ(ke.si, (SiValues{{"m", 3.0}, {"v", 4.0}}));

  // A default that has no assumption text is named in the assumptions.
  model_.relations[1].symbols[3].default_value->assumption.reset();
  // symbols[3] is T in ideal_gas order. Once its default has no assumption text, the answer falls
  // back to naming the default by symbol.
  EXPECT_EQ(run("ideal_gas", {{"V", text("24.465 L")}, {"n", text("1 mol")}}).assumptions,
            (std::vector<std::string>{"default T"}));
}

TEST_F(RelationTest, TemperatureOffsets) {
  // A temperature in °C is shifted to kelvin; a temperature difference is not.
  Answer a =
      run("ideal_gas", {{"P", text("1 atm")}, {"V", text("22.4 L")}, {"T", text("-273 °C")}});
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  // -273 + 273.15 = 0.15 K. The offset is inexact in binary, so the check is near.
  EXPECT_NEAR(a.si[2].second, 0.15, 1e-12);
  // dT is a temperature_difference, so -5 °C stays -5 K and Q = 1·1000·(−5) = −5000 J. Q has no
  // sign rule, so a negative heat is solved rather than refused.
  a = run("heating", {{"m", text("1 kg")}, {"c", text("1000 J/(kg·K)")}, {"dT", text("-5 °C")}});
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  EXPECT_EQ(a.value, -5000.0);
  EXPECT_EQ(a.si[2], (std::pair<std::string, double>{"dT", -5.0}));
  // A default given in °C is always shifted.
  a = run("ideal_gas", {{"V", text("1 m^3")}, {"n", text("1 mol")}});
  // With T omitted, the default is appended last and its °C value is shifted just like a given
  // one.
  EXPECT_EQ(a.si.back(), (std::pair<std::string, double>{"T", 298.15}));
}

TEST_F(RelationTest, FailuresOfTheSolveAreAnswersWithTheirCodes) {
  struct Row {
    std::string key;
    RequestInputs inputs;
    std::string outcome;
    std::string message;
  };
  // In order the rows show: mass -3 kg and 0 kg refused by the positive sign before any form runs;
  // R = 3/0 with no real value; R = 3/(−2) = −1.5 Ω refused by its sign; y = −1 below −1/e; y =
  // −0.1 with two real branches; y = 1000·e^1000, whose decade is 3 + 434.29, about 1e437. The two
  // gap rows share one outcome code, but a difference of 1e-11 keeps a few digits while 1e-14
  // keeps none to report.
  const Row rows[] = {
      {"kinetic_energy",
       {{"m", text("-3 kg")}, {"v", text("4 m/s")}},
       "INVALID_INPUT",
       "Kinetic energy: mass (m) must be greater than zero, but it was given as -3 kg. Check "
       "this input."},
      {"kinetic_energy",
       {{"E", text("0.5e-3 kJ")}, {"m", text("0 kg")}},
       "INVALID_INPUT",
       "Kinetic energy: mass (m) must be greater than zero, but it was given as 0 kg. Check this "
       "input."},
      // A division by zero: no value of R satisfies V = I·R.
      {"ohms_law",
       {{"V", text("3 V")}, {"I", text("0 A")}},
       "INVALID_INPUT",
       "Ohm's law: with these inputs, no real value of resistance (R) satisfies the formula (it "
       "would need, for example, the square root or logarithm of a negative number, or a "
       "division by zero). These inputs cannot all hold at once: check each value and its "
       "unit."},
      {"ohms_law",
       {{"V", text("3 V")}, {"I", text("-2 A")}},
       "INVALID_INPUT",
       "Ohm's law: with these inputs, resistance (R) would come out as -1.5 Ω, which is "
       "impossible: it must be greater than zero. These inputs cannot all hold at once: check "
       "each value and its unit."},
      // Below -1/e neither branch of Lambert W is real.
      {"product_log",
       {{"y", number(-1)}},
       "INVALID_INPUT",
       "Product log: with these inputs, no real value of exponent (x) satisfies the formula (it "
       "would need, for example, the square root or logarithm of a negative number, or a "
       "division by zero). These inputs cannot all hold at once: check each value and its "
       "unit."},
      // Between -1/e and 0 both branches are.
      {"product_log",
       {{"y", number(-0.1)}},
       "AMBIGUOUS",
       "Product log: these inputs allow 2 values of exponent (x): -0.1118, -3.577. The formula "
       "alone cannot choose between them; use a capability or a condition that tells them "
       "apart."},
      {"product_log",
       {{"x", number(1000)}},
       "OUT_OF_SCOPE",
       "Product log: with these inputs, product (y) comes out at about 1e437, larger than the "
       "largest number this program can represent (about 1e308)."},
      {"gap",
       {{"a", text("1.00000000001 m")}, {"b", text("1 m")}},
       "OUT_OF_SCOPE",
       "Gap between two lengths: with these inputs only about 3 significant digits of gap (d) "
       "are certain (nearly equal quantities cancel in the formula): gap \u2248 1e-11 m. Give the "
       "inputs with more significant digits, or check that they are not almost equal by "
       "mistake."},
      {"gap",
       {{"a", text("1.00000000000001 m")}, {"b", text("1 m")}},
       "OUT_OF_SCOPE",
       "Gap between two lengths: with these inputs gap (d) cannot be computed reliably: nearly "
       "equal quantities cancel in the formula. Give the inputs with more significant digits, or "
       "check that they are not almost equal by mistake."},
  };
  for (const Row& row : rows) {
    const Answer a = run(row.key, row.inputs);
    EXPECT_EQ(a.outcome, row.outcome) << row.message;
    EXPECT_EQ(a.message, row.message);
    // No failure carries a value, even where candidates or a decade appear in the message.
    EXPECT_FALSE(a.value.has_value()) << row.message;
    // Every failure still names the symbol it was solving for.
    EXPECT_FALSE(a.solved_for->empty()) << row.message;
    // Each failing request here uses no defaults, so si lists exactly the given inputs: they were
    // converted before the solve failed.
    EXPECT_EQ(a.si.size(), row.inputs.size()) << row.message;
  }
}

// The pack marks this relation's dimensions as inconsistent. The answer reports INTERNAL_ERROR
// with an empty message and no value, although 2·x would be easy to compute, yet it still names
// the relation and the symbol.
TEST_F(RelationTest, RelationWithUncheckedDimensionsNeverShowsAValue) {
  const Answer a = run("unchecked_units", {{"x", text("2 m")}});
  EXPECT_EQ(a.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(a.message, "");
  EXPECT_FALSE(a.value.has_value());
  EXPECT_EQ(a.solved_for, "y");
  EXPECT_EQ(a.name, "Doubling");
}

TEST_F(RelationTest, UnusableRequests) {
  struct Row {
    std::string key;
    RequestInputs inputs;
    std::optional<std::string> target;
    std::string outcome;
    std::string message;
  };
  // The listing follows the relation's order field and gives each symbol's kind and SI unit.
  const std::string ke_takes = "It takes: E (energy, J), m (mass, kg), v (speed, m/s).";
  const Row rows[] = {
      {"kinetic_energy",
       {{"speed", text("4")}, {"weight", text("3 kg")}},
       std::nullopt,
       "INVALID_INPUT",
       "'weight' is not an input of kinetic_energy. " + ke_takes},
      {"kinetic_energy",
       {{"m", text("3 s")}},
       std::nullopt,
       "INVALID_INPUT",
       "m is a mass: its unit must be like kg, not 's'."},
      {"kinetic_energy",
       {{"Mass", text("3 stone")}},
       std::nullopt,
       "INVALID_INPUT",
       "cannot read Mass='3 stone': give a number and a unit of mass (e.g. '3 kg')."},
      {"ideal_gas",
       {{"n", text("lots")}},
       std::nullopt,
       "INVALID_INPUT",
       "cannot read n='lots': give a number and a unit of amount of substance (e.g. '3 mol')."},
      {"kinetic_energy",
       {{"m", text("1e999 kg")}},
       std::nullopt,
       "INVALID_INPUT",
       "m='1e999 kg' is not a finite number."},
      {"kinetic_energy",
       {{"m", number(std::nan(""))}},
       std::nullopt,
       "INVALID_INPUT",
       "m=nan is not a finite number."},
      {"kinetic_energy",
       {{"m", text("3 kg")}},
       "momentum",
       "INVALID_INPUT",
       "target 'momentum' is not a quantity of kinetic_energy. It has: E (energy, J), m (mass, "
       "kg), v (speed, m/s)."},
      {"kinetic_energy",
       {{"m", text("3 kg")}},
       "mass",
       "INVALID_INPUT",
       "m is given as an input and asked for as the target."},
      {"kinetic_energy",
       {{"m", text("3 kg")}, {"v", text("1 m/s")}, {"E", text("1 J")}},
       std::nullopt,
       "INVALID_INPUT",
       "every quantity of kinetic_energy is given; leave out the one to compute (or pass "
       "target=)."},
      // Two missing without a target: the left-hand side is the target, the other is needed.
      {"kinetic_energy",
       {{"m", text("3 kg")}},
       std::nullopt,
       "NEEDS_INPUT",
       "kinetic_energy needs v (speed, m/s). Example: solve('kinetic_energy', m='... kg', "
       "v='... m/s')."},
      {"kinetic_energy",
       {{"m", text("3 kg")}},
       "v",
       "NEEDS_INPUT",
       "kinetic_energy needs E (kinetic energy, J). Example: solve('kinetic_energy', E='... J', "
       "m='... kg')."},
      // Neither missing symbol is the left-hand side: no target, both are needed. A symbol
      // without a description is described by its kind.
      {"ohms_law",
       {{"V", text("3 V")}},
       std::nullopt,
       "NEEDS_INPUT",
       "ohms_law needs I (current, A), R (resistance, \u03A9). Example: solve('ohms_law', "
       "I='... A', R='... \u03A9')."},
      {"ohms_law",
       {},
       std::nullopt,
       "NEEDS_INPUT",
       "ohms_law needs I (current, A), R (resistance, \u03A9). Example: solve('ohms_law', "
       "I='... A', R='... \u03A9')."},
  };
  for (const Row& row : rows) {
    const Answer a = run(row.key, row.inputs, row.target);
    EXPECT_EQ(a.outcome, row.outcome) << row.message;
    EXPECT_EQ(a.message, row.message);
    // An unusable request stops before any input reaches the answer, so si stays empty.
    EXPECT_TRUE(a.si.empty()) << row.message;
  }
}

TEST_F(RelationTest, TargetChoosesTheQuantityToCompute) {
  // With every symbol but one given, the missing one is computed whatever the target says.
  Answer a = run("ohms_law", {{"V", text("3 V")}, {"R", text("2 Ω")}}, "current");
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  EXPECT_EQ(a.solved_for, "I");
  // I = 3 V / 2 Ω.
  EXPECT_EQ(a.value, 1.5);
  // A later input for the same symbol replaces the earlier one.
  a = run("ohms_law", {{"V", text("3 V")}, {"volts", text("6 V")}, {"R", text("2 Ω")}});
  EXPECT_EQ(a.value, 3.0);
  EXPECT_EQ(a.si, (SiValues{{"V", 6.0}, {"R", 2.0}}));
  // A target with a default: the default is not used for it.
  a = run("ideal_gas", {{"P", text("1 atm")}, {"V", text("22.4 L")}, {"n", number(1)}},
          "temperature");
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  EXPECT_EQ(a.solved_for, "T");
  // No default was used, and ideal_gas declares no assumptions of its own.
  EXPECT_TRUE(a.assumptions.empty());
}

TEST_F(RelationTest, ResolveInputName) {
  // Indices follow the pack order, as in the fixture.
  const auto& ke = model_.relations[0].symbols;
  const auto& gap = model_.relations[5].symbols;
  const auto& ohm = model_.relations[3].symbols;
  using Names = std::optional<std::string>;
  // Each row gives a symbol list, the name as written, and the symbol expected or none. Bare names
  // are trimmed and matched case-insensitively against symbol, kind or description, with
  // underscores standing for spaces. "kind/role" with role plain or empty matches a symbol that
  // has no role. gap has three lengths, so a bare "length" is ambiguous. "volts" and "AMPS" match
  // by label.
  const std::tuple<const std::vector<RelationSymbol>*, std::string, Names> rows[] = {
      {&ke, "v", "v"},
      {&ke, "speed", "v"},
      {&ke, " SPEED ", "v"},
      {&ke, "Speed", "v"},
      {&ke, "speed/plain", "v"},
      {&ke, "speed/", "v"},
      {&ke, "speed/initial", std::nullopt},
      {&ke, "SPEED/plain", std::nullopt},  // kind and role are matched as written
      {&ke, "Kinetic_Energy", "E"},        // by the description
      {&ke, "velocity", std::nullopt},
      {&gap, "length", std::nullopt},  // three lengths, no label
      {&gap, "length/outer", "a"},
      {&gap, "length/plain", "d"},
      {&gap, "inner length", "b"},
      {&gap, "Inner_Length", "b"},
      {&ohm, "volts", "V"},  // a label by kind and role
      {&ohm, "AMPS", "I"},
      {&ohm, "resistance", "R"},
  };
  // The streamed text names the failing row.
  for (const auto& [symbols, text, expected] : rows)
    EXPECT_EQ(resolve_input_name(text, *symbols, model_), expected) << text;

  // A label decides alone: with a role no symbol has, the kind decides when it is unique.
  model_.labels["distance"] = LabelTarget{"length", "final"};
  // The label points to length/final. No gap symbol has role final, and three symbols are lengths,
  // so nothing is chosen.
  EXPECT_EQ(resolve_input_name("distance", gap, model_), std::nullopt);
  model_.labels["outer length"] = LabelTarget{"length", "inner"};
  // "outer length" is a's description, yet the label sends it to the inner role, so b wins: a
  // label is consulted before descriptions.
  EXPECT_EQ(resolve_input_name("outer length", gap, model_), "b");
  model_.labels["charge"] = LabelTarget{"voltage", "final"};
  // No role final exists either, but ohms_law has one voltage, so the kind alone picks V.
  EXPECT_EQ(resolve_input_name("charge", ohm, model_), "V");
}

}  // namespace
}  // namespace tn
