// Requests through the engine's solve on a model, written as worked examples are written, and
// the answer as the solve tests read it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/solve.h"
#include "model.h"
#include "structured_example.h"

namespace tn::stats::testing {

// The request inputs of a parsed example: quoted values as texts, bare numbers as the engine
// reads JSON numbers.
inline RequestInputs example_inputs(const StructuredExample& example) {
  RequestInputs inputs;
  for (const ExampleArgument& arg : example.arguments)
    inputs.emplace_back(arg.symbol, arg.quoted
                                        ? InputValue::text(arg.value)
                                        : json_to_input_value(json::Value::number_text(arg.value)));
  return inputs;
}

// The answer to a call written as a worked example; a call that does not parse fails the test.
inline Answer solve_call(const ModelPack& model, std::string_view call) {
  const auto request = parse_structured_example(call);
  EXPECT_TRUE(request.has_value()) << call;
  if (!request) return Answer{};
  return solve(model, request->key, example_inputs(*request), std::nullopt);
}

// An answer as the tests read it: the rows "symbol=json ..." of a solved answer, in order;
// otherwise the outcome code, ": " and the message.
inline std::string shown(const Answer& answer) {
  if (answer.outcome != "SOLVED") return answer.outcome + ": " + answer.message;
  std::string out;
  for (const AnswerRow& row : answer.values) {
    if (!out.empty()) out += ' ';
    out += row.symbol + "=" + json::write(row.value);
  }
  return out;
}

// The answer of the statistics model to the request, as shown.
inline std::string solved(std::string_view call) {
  return shown(solve_call(statistics_model(), call));
}

// One request and its answer as shown.
struct SolveCase {
  std::string call;
  std::string expected;
};

inline void check_cases(const std::vector<SolveCase>& cases) {
  for (const SolveCase& c : cases) EXPECT_EQ(solved(c.call), c.expected) << c.call;
}

// Solves the worked example of every capability of the topic and compares the answer with the
// expected one by key; every capability of the topic must have one, and each must give a value.
inline void check_worked_examples(std::string_view topic,
                                  const std::map<std::string, std::string>& expected) {
  std::size_t seen = 0;
  for (const Procedure& proc : statistics_model().procedures) {
    if (proc.topic != topic) continue;
    ++seen;
    const auto it = expected.find(proc.key);
    ASSERT_NE(it, expected.end()) << proc.key;
    const Answer answer = solve_call(statistics_model(), proc.structured_example);
    EXPECT_EQ(shown(answer), it->second) << proc.key;
    ASSERT_TRUE(answer.value.has_value()) << proc.key;
  }
  EXPECT_EQ(seen, expected.size());
}

inline void check_cases(const ModelPack& model, const std::vector<SolveCase>& cases) {
  for (const SolveCase& c : cases)
    EXPECT_EQ(shown(solve_call(model, c.call)), c.expected) << c.call;
}

// The statistics model without the catalogue's input checks: no bounds or least lengths, and
// integer inputs read as plain numbers. The engine refuses a count below its "min", or a count
// that is not whole, before any procedure runs; with this copy the procedures' own checks are
// what the user reads.
inline ModelPack model_without_input_checks() {
  ModelPack unchecked = statistics_model();
  for (Procedure& proc : unchecked.procedures) {
    for (ProcedureInput& input : proc.inputs) {
      input.min.reset();
      input.max.reset();
      input.min_length.reset();
      input.max_length.reset();
      if (input.type == "integer") input.type = "number";
    }
  }
  return unchecked;
}

// The model with no least length on any list input: the engine then hands short lists to the
// procedures, whose own count checks are what the user reads.
inline ModelPack model_without_list_minimums() {
  ModelPack unbounded = statistics_model();
  for (Procedure& proc : unbounded.procedures)
    for (ProcedureInput& input : proc.inputs) input.min_length.reset();
  return unbounded;
}

// A copy of a model whose native hook notes the residual of every solved checked run: the Answer
// tells only whether the residual passed (SOLVED) or not, a probe tells its value.
class ResidualProbe {
 public:
  explicit ResidualProbe(const ModelPack& base)
      : model_(base), residual_(std::make_shared<std::optional<double>>()) {
    model_.native_hook = [hook = base.native_hook, noted = residual_](std::string_view key,
                                                                      const TypedInputs& inputs) {
      NativeOutcome outcome = hook(key, inputs);
      if (const auto* solved = std::get_if<NativeSolved>(&outcome)) *noted = solved->residual;
      return outcome;
    };
  }

  // The answer to a call written as a worked example; residual() is then that solve's residual,
  // or nothing when the procedure did not solve.
  Answer solve_call(std::string_view call) {
    residual_->reset();
    return testing::solve_call(model_, call);
  }
  std::optional<double> residual() const { return *residual_; }

 private:
  ModelPack model_;
  std::shared_ptr<std::optional<double>> residual_;
};

}  // namespace tn::stats::testing
