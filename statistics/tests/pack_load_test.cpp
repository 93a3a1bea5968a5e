// The built-in statistics pack read through the engine's loader, and its worked examples read
// through the engine's solve up to the model's procedure.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/model_pack.h"
#include "core/solve.h"
#include "pack_text.h"
#include "structured_example.h"

namespace tn::stats {
namespace {

// Loads the pack once, on first use; a load failure throws, so every test needing the pack fails
// with the loader's message.
const ModelPack& pack() {
  static const ModelPack loaded = [] {
    auto p = load_pack(statistics_pack_text());
    if (!p) throw std::runtime_error("the statistics pack does not load: " + p.error());
    return std::move(*p);
  }();
  return loaded;
}

TEST(StatisticsPackLoad, IdentityAndContents) {
  const ModelPack& p = pack();
  EXPECT_EQ(p.model, "statistics");
  EXPECT_EQ(p.version, "1.0.3");
  EXPECT_EQ(p.distribution, "statistics-tolven");
  EXPECT_TRUE(p.relations.empty());
  EXPECT_TRUE(p.labels.empty());
  EXPECT_TRUE(p.terms.is_object());
  EXPECT_FALSE(p.native_hook);
  ASSERT_EQ(p.kinds.size(), 1u);
  // The only kind is the dimensionless "number" with unit "1", which every input and output
  // checked below uses.
  const QuantityKind& number = p.kinds.at("number");
  EXPECT_EQ(number.unit, "1");
  EXPECT_EQ(number.dim, Dimension{});
  EXPECT_FALSE(number.difference);

  // These counts match the ones pack_test takes from the JSON text, so the loader keeps every
  // declaration: the five type counts add up to the 276 inputs, and there are 102 minimum lengths
  // for 102 vector inputs.
  ASSERT_EQ(p.procedures.size(), 110u);
  std::map<std::string, int> types;
  int inputs = 0, outputs = 0, with_min = 0, with_max = 0, with_min_length = 0, with_max_length = 0;
  for (const Procedure& proc : p.procedures) {
    EXPECT_TRUE(proc.native) << proc.key;
    EXPECT_TRUE(proc.conditions.empty() && proc.equations.empty()) << proc.key;
    EXPECT_FALSE(proc.name.empty() || proc.primary.empty() || proc.structured_example.empty())
        << proc.key;
    for (const ProcedureInput& in : proc.inputs) {
      ++inputs;
      ++types[in.type];
      EXPECT_EQ(in.kind, "number") << proc.key << " " << in.symbol;
      EXPECT_EQ(in.choices.empty(), in.type != "choice") << proc.key << " " << in.symbol;
      if (in.min) {
        ++with_min;
        // A minimum reads back as the integer it was written as, so its text is a whole number
        // such as "1", not "1.0".
        EXPECT_EQ(in.min->text, std::to_string(static_cast<int>(in.min->value)));
      }
      with_max += in.max.has_value();
      with_min_length += in.min_length.has_value();
      with_max_length += in.max_length.has_value();
    }
    for (const ProcedureOutput& out : proc.outputs) {
      ++outputs;
      EXPECT_EQ(out.kind, "number");
      EXPECT_FALSE(out.expr.has_value());
    }
  }
  EXPECT_EQ(inputs, 276);
  EXPECT_EQ(outputs, 356);
  EXPECT_EQ(types,
            (std::map<std::string, int>{
                {"vector", 102}, {"number", 99}, {"integer", 39}, {"choice", 27}, {"matrix", 9}}));
  EXPECT_EQ(with_min, 39);
  EXPECT_EQ(with_max, 0);
  EXPECT_EQ(with_min_length, 102);
  EXPECT_EQ(with_max_length, 4);

  // The first entry is bartlett_test, the lowest key, since the loaded procedures keep the pack's
  // key order.
  const Procedure& bartlett = p.procedures.front();
  EXPECT_EQ(bartlett.key, "bartlett_test");
  EXPECT_EQ(bartlett.name, "Bartlett's test for equal variances");
  EXPECT_EQ(bartlett.topic, "hypothesis tests");
  EXPECT_EQ(bartlett.primary, "p_value");
  ASSERT_EQ(bartlett.inputs.size(), 5u);
  EXPECT_TRUE(bartlett.inputs[1].required);
  EXPECT_FALSE(bartlett.inputs[2].required);
  EXPECT_EQ(bartlett.inputs[4].meaning, "group 5");
  EXPECT_EQ(bartlett.inputs[0].min_length, 2u);
}

// Every worked example gives inputs that the engine reads without a refusal and hands to the
// procedure in the shape its declaration asks for.
TEST(StatisticsPackLoad, WorkedExamplesReachTheProcedure) {
  // A copy, so installing a hook leaves the shared pack untouched for other tests.
  ModelPack model = pack();
  const Procedure* current = nullptr;
  int reached = 0;
  // Stands in for the native code: it checks that each declared input arrives with the kind its
  // type maps to and that a missing one is optional, then returns NativeSolved so solve answers
  // SOLVED.
  model.native_hook = [&](std::string_view key, const TypedInputs& inputs) -> NativeOutcome {
    ++reached;
    // current is set before each solve below; the hook reads it to know which declaration to check
    // against.
    EXPECT_EQ(key, current->key);
    for (const ProcedureInput& in : current->inputs) {
      const auto it = inputs.find(in.symbol);
      if (it == inputs.end()) {
        EXPECT_FALSE(in.required) << key << " " << in.symbol;
        continue;
      }
      const std::map<std::string, TypedInput::Kind> shapes = {{"number", TypedInput::Kind::Float},
                                                              {"integer", TypedInput::Kind::Int},
                                                              {"vector", TypedInput::Kind::Vector},
                                                              {"matrix", TypedInput::Kind::Matrix},
                                                              {"choice", TypedInput::Kind::Text}};
      EXPECT_EQ(it->second.kind(), shapes.at(in.type)) << key << " " << in.symbol;
    }
    return NativeSolved{};
  };
  for (const Procedure& proc : model.procedures) {
    current = &proc;
    const auto example = parse_structured_example(proc.structured_example);
    ASSERT_TRUE(example.has_value()) << proc.key << ": " << example.error();
    RequestInputs inputs;
    // Quoted arguments (vectors, matrices, choices) go in as text and unquoted ones as JSON number
    // text, as a request would carry them.
    for (const ExampleArgument& arg : example->arguments)
      inputs.emplace_back(arg.symbol,
                          arg.quoted ? InputValue::text(arg.value)
                                     : json_to_input_value(json::Value::number_text(arg.value)));
    const Answer answer = solve(model, example->key, inputs, std::nullopt);
    EXPECT_EQ(answer.outcome, "SOLVED") << proc.key << ": " << answer.message;
  }
  // 110 calls means every worked example got past the engine's checks to the hook.
  EXPECT_EQ(reached, 110);
}

}  // namespace
}  // namespace tn::stats
