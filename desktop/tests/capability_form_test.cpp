/*
 * Tests build_form, which turns a capability key into an input form: the one-argument call reads
 * the built-in statistics model, and the three-argument call reads a given pack and descriptor.
 * The tests check that fields follow the declared inputs in order and are prefilled from the
 * worked example. Units come from the example or else from the input's kind, and relation forms
 * get a choosable target. The FormFromPack fixture builds a small pack with one procedure and one
 * relation, plus a descriptor holding examples for both; each test starts from a fresh fixture.
 */
#include "compute/capability_form.h"

#include <gtest/gtest.h>

#include "model.h"
#include "structured_example.h"

namespace tn::desktop {
namespace {

TEST(CapabilityForm, MeanIsPrefilledWithItsWorkedExample) {
  const auto form = build_form("mean");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->key, "mean");
  EXPECT_EQ(form->model, "statistics");
  EXPECT_FALSE(form->target);
  EXPECT_FALSE(form->example_target);
  EXPECT_FALSE(form->target_choosable);
  ASSERT_EQ(form->fields.size(), 1u);
  const FormField& x = form->fields[0];
  EXPECT_EQ(x.symbol, "x");
  EXPECT_EQ(x.meaning, "the data values");
  EXPECT_EQ(x.type, "vector");
  EXPECT_TRUE(x.choices.empty());
  EXPECT_EQ(x.value, "2, 4, 9");
  EXPECT_EQ(x.example_value, "2, 4, 9");
  EXPECT_EQ(x.unit, "1");
  EXPECT_EQ(x.example_unit, "1");
  EXPECT_EQ(x.unit_hint, "1");
  EXPECT_TRUE(x.required);

  // An unknown key gives no form, and so does a key that differs only in case, so the key lookup
  // is case-sensitive.
  EXPECT_FALSE(build_form("no_such_capability"));
  EXPECT_FALSE(build_form("Mean"));
}

// Every capability's form holds its declared inputs in order, each prefilled with the value that
// the capability's worked example writes for it, or left blank.
TEST(CapabilityForm, EveryCapabilityFromItsStructuredExample) {
  // Every procedure of the statistics pack is checked against its own structured example, parsed
  // here separately to get the expected values.
  const ModelPack& pack = stats::statistics_model();
  std::size_t filled = 0;
  std::size_t blank = 0;
  for (const Procedure& proc : pack.procedures) {
    SCOPED_TRACE(proc.key);
    const auto form = build_form(proc.key);
    ASSERT_TRUE(form);
    const auto example = stats::parse_structured_example(proc.structured_example);
    ASSERT_TRUE(example) << example.error();
    ASSERT_EQ(form->fields.size(), proc.inputs.size());
    for (std::size_t i = 0; i < proc.inputs.size(); ++i) {
      const FormField& field = form->fields[i];
      const ProcedureInput& input = proc.inputs[i];
      EXPECT_EQ(field.symbol, input.symbol);
      EXPECT_EQ(field.meaning, input.meaning);
      EXPECT_EQ(field.type, input.type);
      EXPECT_EQ(field.choices, input.choices);
      EXPECT_EQ(field.required, input.required);
      EXPECT_EQ(field.unit, "1");
      const stats::ExampleArgument* arg = example->find(input.symbol);
      // A field holds the example argument's value when the example names its symbol, and is
      // otherwise blank; example_value always mirrors it.
      EXPECT_EQ(field.value, arg ? arg->value : "");
      EXPECT_EQ(field.example_value, field.value);
      // The ternary picks which counter to increment, so each input lands in exactly one of the
      // two totals.
      ++(arg ? filled : blank);
    }
  }
  // The totals, 241 filled plus 35 blank for 276 inputs, pin the pack's contents: adding or
  // editing procedures or their examples changes them.
  EXPECT_EQ(filled, 241u);
  EXPECT_EQ(blank, 35u);
}

// Builds an input whose meaning is "meaning of " plus its symbol; required keeps its default.
ProcedureInput input(std::string symbol, std::string kind, std::string type) {
  ProcedureInput in;
  in.symbol = std::move(symbol);
  in.kind = std::move(kind);
  in.meaning = "meaning of " + in.symbol;
  in.type = std::move(type);
  return in;
}

class FormFromPack : public ::testing::Test {
 protected:
  // The pack knows the kinds mass (kg) and number (1) but not weight, which lets one procedure
  // cover a known kind, an input with no type, an unknown kind with choices, and an optional
  // input.
  void SetUp() override {
    pack.kinds["mass"] = QuantityKind{"mass", "kg", {}, false};
    pack.kinds["number"] = QuantityKind{"number", "1", {}, false};
    Procedure proc;
    proc.key = "weigh";
    proc.inputs = {input("m", "mass", "number"), input("k", "number", ""),
                   input("w", "weight", "choice"), input("z", "mass", "number")};
    proc.inputs[2].choices = {"light", "heavy"};
    proc.inputs[3].required = false;
    pack.procedures = {proc};

    Relation relation;
    relation.key = "force";
    relation.lhs = "F";
    RelationSymbol force{"F", "force", "plain", "any", "net force", std::nullopt};
    RelationSymbol mass{"m", "mass", "plain", "any", "", std::nullopt};
    RelationSymbol accel{"a", "linear_acceleration", "plain", "any", "", SymbolDefault{}};
    relation.symbols = {force, mass, accel};
    pack.relations = {relation};

    CapData cap;
    cap.name = "Weigh";
    cap.example["m"] = ExampleValue{"", "g"};   // a unit without a value
    cap.example["k"] = ExampleValue{"7", ""};   // a value without a unit: the hint
    cap.example["q"] = ExampleValue{"1", "s"};  // not an input: ignored
    descriptor.caps["weigh"] = cap;
    CapData force_cap;
    force_cap.name = "Force";
    force_cap.example["m"] = ExampleValue{"3", "kg"};
    descriptor.caps["force"] = force_cap;
  }

  ModelPack pack;
  ModelDescriptor descriptor;
};

TEST_F(FormFromPack, ProcedureFieldsTakeTheExampleOrTheKindsUnit) {
  const auto form = build_form(pack, &descriptor, "weigh");
  ASSERT_TRUE(form);
  ASSERT_EQ(form->fields.size(), 4u);
  // m's example gives the unit g but no value: the value stays blank, the unit comes from the
  // example, and the hint stays the kind's kg.
  const FormField& m = form->fields[0];
  EXPECT_EQ(m.unit_hint, "kg");
  EXPECT_EQ(m.value, "");
  EXPECT_EQ(m.unit, "g");
  EXPECT_EQ(m.example_unit, "g");
  const FormField& k = form->fields[1];
  EXPECT_EQ(k.type, "number");  // no declared type
  EXPECT_EQ(k.value, "7");
  EXPECT_EQ(k.unit, "1");
  const FormField& w = form->fields[2];
  EXPECT_EQ(w.unit_hint, "");  // a kind the pack does not have
  EXPECT_EQ(w.unit, "");
  EXPECT_EQ(w.choices, (std::vector<std::string>{"light", "heavy"}));
  // z has no example entry, so its value is blank and its unit falls back to its kind's unit, kg.
  const FormField& z = form->fields[3];
  EXPECT_EQ(z.value, "");
  EXPECT_EQ(z.unit, "kg");
  EXPECT_FALSE(z.required);

  // Without a descriptor entry the form has no example values.
  const auto bare = build_form(pack, nullptr, "weigh");
  ASSERT_TRUE(bare);
  // Without the descriptor, k loses its 7 and m's unit falls back from g to kg.
  EXPECT_EQ(bare->fields[1].value, "");
  EXPECT_EQ(bare->fields[0].unit, "kg");
}

TEST_F(FormFromPack, RelationFormsSolveForAChoosableTarget) {
  // A relation and a procedure of one key: the relation is found first.
  Procedure shadow;
  shadow.key = "force";
  pack.procedures.push_back(shadow);
  auto form = build_form(pack, &descriptor, "force");
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->target_choosable);
  EXPECT_EQ(form->target, "F");  // no preset target: the left-hand side
  EXPECT_EQ(form->example_target, "F");
  ASSERT_EQ(form->fields.size(), 3u);
  // The meaning is the symbol's own text when it has one; otherwise it comes from the kind, with
  // underscores shown as spaces.
  EXPECT_EQ(form->fields[0].meaning, "net force");
  EXPECT_EQ(form->fields[1].meaning, "mass");
  EXPECT_EQ(form->fields[1].value, "3");
  EXPECT_EQ(form->fields[1].unit, "kg");
  EXPECT_EQ(form->fields[2].meaning, "linear acceleration");
  // A relation symbol's field is typed as a number.
  EXPECT_EQ(form->fields[2].type, "number");
  EXPECT_TRUE(form->fields[1].required);
  EXPECT_FALSE(form->fields[2].required);  // it has a default

  // A preset target is used only when it names a symbol of the relation; otherwise the target
  // falls back to the left-hand side.
  descriptor.caps["force"].target = "m";
  EXPECT_EQ(build_form(pack, &descriptor, "force")->target, "m");
  descriptor.caps["force"].target = "v";  // not a symbol of the relation
  EXPECT_EQ(build_form(pack, &descriptor, "force")->target, "F");
}

}  // namespace
}  // namespace tn::desktop
