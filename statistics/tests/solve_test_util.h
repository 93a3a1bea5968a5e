// Requests through the engine's solve on the statistics model, written as worked examples are
// written (solve('key', symbol=value, ...)), and answers as the tests read them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/solve.h"
#include "json/json.h"
#include "model.h"
#include "structured_example.h"

namespace tn::stats::testing {

// The answer to a request written as a worked example is written: solve('key', symbol=value).
inline Answer solve_call(const ModelPack& model, std::string_view call) {
  const auto request = parse_structured_example(call);
  EXPECT_TRUE(request.has_value()) << call;
  if (!request) return Answer{};
  RequestInputs inputs;
  for (const ExampleArgument& arg : request->arguments)
    inputs.emplace_back(arg.symbol, arg.quoted
                                        ? InputValue::text(arg.value)
                                        : json_to_input_value(json::Value::number_text(arg.value)));
  return solve(model, request->key, inputs, std::nullopt);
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

inline std::string solved(std::string_view call) {
  return shown(solve_call(statistics_model(), call));
}

struct SolveCase {
  std::string call;
  std::string expected;
};

inline void check_solves(const ModelPack& model, const std::vector<SolveCase>& cases) {
  for (const SolveCase& c : cases)
    EXPECT_EQ(shown(solve_call(model, c.call)), c.expected) << c.call;
}

inline void check_solves(const std::vector<SolveCase>& cases) {
  check_solves(statistics_model(), cases);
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

}  // namespace tn::stats::testing
