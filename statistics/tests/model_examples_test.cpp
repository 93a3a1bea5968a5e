// The whole model answers: the structured example of every capability of the pack, solved
// through the engine on the statistics model, is SOLVED, and the checked run behind it found a
// residual of at most 1e-9.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "solve_test_util.h"

namespace tn::stats {
namespace {

TEST(ModelExamples, EveryCapabilitySolvesItsStructuredExample) {
  const ModelPack& model = statistics_model();
  EXPECT_EQ(model.procedures.size(), 110u);
  testing::ResidualProbe probe(model);
  for (const Procedure& proc : model.procedures) {
    SCOPED_TRACE(proc.key + ": " + proc.structured_example);
    const auto example = parse_structured_example(proc.structured_example);
    if (!example) {
      ADD_FAILURE() << example.error();
      continue;
    }
    EXPECT_EQ(example->key, proc.key);

    const Answer answer = probe.solve_call(proc.structured_example);
    EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
    const std::optional<double> residual = probe.residual();
    if (!residual) {
      ADD_FAILURE() << "no checked run solved";
      continue;
    }
    EXPECT_LE(*residual, 1e-9);  // false for NaN
    EXPECT_FALSE(answer.values.empty());
  }
}

}  // namespace
}  // namespace tn::stats
