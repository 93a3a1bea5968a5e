// The statistics model: built once under concurrent first use, its identity and hook, the z_score
// entry, and the panic of a pack that does not load.
#include "model.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/panic.h"
#include "dispatcher.h"
#include "pack_text.h"

namespace tn::stats {
namespace {

// Eight threads call statistics_model() at once; every returned address must equal the one a later
// call gives, and statistics_model_fn() must return that same object, so concurrent first use
// yields one shared model.
TEST(StatisticsModel, ConcurrentFirstUseBuildsOneModel) {
  constexpr int kThreads = 8;
  std::vector<const ModelPack*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&seen, i] { seen[i] = &statistics_model(); });
  for (std::thread& t : threads) t.join();
  for (const ModelPack* model : seen) EXPECT_EQ(model, &statistics_model());
  EXPECT_EQ(&statistics_model_fn(), &statistics_model());
}

TEST(StatisticsModel, IdentityAndHook) {
  const ModelPack& model = statistics_model();
  EXPECT_EQ(model.model, "statistics");
  EXPECT_EQ(model.version, "1.0.3");
  EXPECT_EQ(model.distribution, "statistics-tolven");
  EXPECT_TRUE(model.relations.empty());
  ASSERT_EQ(model.procedures.size(), 110u);
  // Every one of the 110 procedures is marked native, which is what the hook checked below is
  // there for.
  for (const Procedure& proc : model.procedures) EXPECT_TRUE(proc.native) << proc.key;
  using Hook = NativeOutcome (*)(std::string_view, const TypedInputs&);
  // target<Hook>() gives null unless the std::function holds a plain function pointer of exactly
  // this signature; that pointer must then be run_native_procedure.
  const Hook* hook = model.native_hook.target<Hook>();
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(*hook, &run_native_procedure);
}

TEST(StatisticsModel, TheZScoreEntry) {
  const ModelPack& model = statistics_model();
  // The projection &Procedure::key makes find compare each procedure's key against "z_score".
  const auto it = std::ranges::find(model.procedures, "z_score", &Procedure::key);
  ASSERT_NE(it, model.procedures.end());
  const Procedure& z = *it;
  EXPECT_EQ(z.name, "z-score of a value");
  EXPECT_EQ(z.topic, "descriptive statistics");
  EXPECT_EQ(z.method, "z = (x - mu) / sigma");
  const char* const meanings[][2] = {
      {"x", "the value"}, {"mu", "the mean"}, {"sigma", "the standard deviation (> 0)"}};
  ASSERT_EQ(z.inputs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const ProcedureInput& in = z.inputs[i];
    EXPECT_EQ(in.symbol, meanings[i][0]);
    EXPECT_EQ(in.meaning, meanings[i][1]);
    EXPECT_EQ(in.type, "number");
    EXPECT_EQ(in.kind, "number");
    EXPECT_TRUE(in.required);
    EXPECT_TRUE(in.choices.empty());
    // No input carries a bound or a length limit: min, max, min_length and max_length all test
    // false.
    EXPECT_FALSE(in.min || in.max || in.min_length || in.max_length);
  }
  ASSERT_EQ(z.outputs.size(), 1u);
  EXPECT_EQ(z.outputs[0].symbol, "z");
  EXPECT_EQ(z.outputs[0].meaning,
            "number of standard deviations x lies above (+) or below (-) the mean");
  EXPECT_EQ(z.outputs[0].kind, "number");
  EXPECT_FALSE(z.outputs[0].expr.has_value());
  EXPECT_EQ(z.primary, "z");
  EXPECT_TRUE(z.native);
  EXPECT_EQ(z.assumptions, std::vector<std::string>{"sigma > 0"});
  EXPECT_TRUE(z.conditions.empty() && z.equations.empty() && z.keywords.empty());
  const std::vector<std::string> questions = {
      "Find the z-score of x = 85 when the mean = 70 and the standard deviation = 10.",
      "What is the z-score for a value of 42 with mu = 50 and sigma = 4?",
      "Find the z-score of x = 85 when the mean = 70 and the standard deviation = 0.",
      "Find the z-score of x = 85 when the mean = 70."};
  EXPECT_EQ(z.questions, questions);
  // Only the first two questions serve as templates; the third (sigma = 0) and the fourth (sigma
  // missing) are left out.
  EXPECT_EQ(z.templates, std::vector<std::string>(questions.begin(), questions.begin() + 2));
  EXPECT_EQ(z.structured_example, "solve('z_score', x=85, mu=70, sigma=10)");
}

TEST(StatisticsModel, APackThatDoesNotLoadIsADefect) {
  try {
    (void)load_statistics_model("{\"model\": \"statistics\"");
    FAIL() << "a broken pack loaded";
  } catch (const Panic& p) {
    const std::string message = p.what();
    // The message must start with the fixed prefix and end with a quote, so the detail between
    // them is quoted.
    EXPECT_TRUE(message.starts_with("the bundled model data is valid: \"")) << message;
    EXPECT_TRUE(message.ends_with("\"")) << message;
  }
  // The built-in text loads the same way, with the hook set.
  const ModelPack model = load_statistics_model(statistics_pack_text());
  EXPECT_EQ(model.procedures.size(), 110u);
  EXPECT_TRUE(static_cast<bool>(model.native_hook));
}

}  // namespace
}  // namespace tn::stats
