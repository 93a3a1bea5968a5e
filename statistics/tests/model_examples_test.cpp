// The whole model answers: the structured example of every capability of the pack, solved
// through the engine on the statistics model, is SOLVED, and the checked run behind it found a
// residual of at most 1e-9.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// Solves run on worker threads side by side (a compute job beside a figure's sweep): each thread
// keeps its own runtime state, so four threads solving every example in their own orders give
// the answers that one thread gives.
TEST(ModelExamples, ThreadsSolvingSideBySideAgree) {
  const ModelPack& model = statistics_model();
  std::vector<std::string> alone;
  for (const Procedure& proc : model.procedures)
    alone.push_back(testing::shown(testing::solve_call(model, proc.structured_example)));

  constexpr int kThreads = 4;
  std::vector<std::vector<std::string>> answers(kThreads, std::vector<std::string>(alone.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&model, &answers, t] {
      std::vector<std::size_t> order(model.procedures.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(t)));
      for (int round = 0; round < 3; ++round)
        for (const std::size_t i : order)
          answers[t][i] =
              testing::shown(testing::solve_call(model, model.procedures[i].structured_example));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (std::size_t i = 0; i < alone.size(); ++i)
      EXPECT_EQ(answers[t][i], alone[i]) << model.procedures[i].key << " on thread " << t;
}

}  // namespace
}  // namespace tn::stats
