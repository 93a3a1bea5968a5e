// The question reader's entry over the statistics model: the example questions of its
// capabilities, the documented questions of its pack, and the reader's own examples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/binding.h"
#include "ask/documented_forms.h"
#include "ask/question_index.h"
#include "ask/stated_values.h"
#include "json/json.h"
#include "model.h"
#include "pack_text.h"

namespace tn::stats {
namespace {

std::string text_member(const json::Value& result, std::string_view name) {
  const json::Value* member = result.find(name);
  return member && member->is_string() ? member->text() : std::string();
}

// Whether the result reads the question as the capability, or names it among the others.
bool reaches(const json::Value& result, const std::string& key) {
  if (text_member(result, "capability") == key) return true;
  if (const json::Value* others = result.find("alternatives"))
    for (const json::Value& other : others->array())
      if (text_member(other, "capability") == key) return true;
  return false;
}

TEST(StatisticsAsk, ExampleQuestionsReachTheirCapabilities) {
  const ModelPack& model = statistics_model();
  std::size_t own = 0, questions = 0;
  for (const Procedure& p : model.procedures) {
    ASSERT_FALSE(p.questions.empty()) << p.key;
    // The first example question always reaches its capability.
    const json::Value first = ask(model, p.questions.front());
    EXPECT_TRUE(reaches(first, p.key)) << p.questions.front() << "\n" << json::write(first);
    for (const std::string& q : p.questions) {
      ++questions;
      if (text_member(ask(model, q), "capability") == p.key) ++own;
    }
  }
  // Most example questions are read as their own capability, even without documented ones.
  EXPECT_GE(own * 10, questions * 9) << own << " of " << questions;
}

TEST(StatisticsAsk, ReadsAndSolvesStatedValues) {
  const ModelPack& model = statistics_model();
  json::Value r = ask(model, "Find the sample variance of [2, 4, 4, 4, 5, 5, 7, 9].");
  EXPECT_EQ(text_member(r, "capability"), "sample_variance");
  EXPECT_EQ(text_member(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_member(r, "message"), "Sample variance.");
  EXPECT_EQ(text_member(r, "reading"), "reader");
  EXPECT_EQ(json::write(*r.find("inputs")), R"({"x":[2,4,4,4,5,5,7,9]})");
  EXPECT_EQ(json::write(*r.find("answer")->find("value")), "4.571428571428571");

  r = ask(model,
          "In n = 20 trials with probability of success = 0.25, what is the probability of at "
          "least k = 5 successes?");
  EXPECT_EQ(text_member(r, "capability"), "binomial_at_least");
  EXPECT_EQ(text_member(r, "outcome"), "SOLVED");
  EXPECT_EQ(json::write(*r.find("inputs")), R"({"n":20.0,"k":5.0,"p":0.25})");
  // 1 - P[X <= 4] for X ~ Binomial(20, 1/4).
  EXPECT_NEAR(r.find("answer")->find("value")->as_double().value(), 0.5851584974698198, 1e-12);

  // A rejected input: the procedure's message.
  r = ask(model, "Find the geometric mean of [2, -8].");
  EXPECT_EQ(text_member(r, "capability"), "geometric_mean");
  EXPECT_EQ(text_member(r, "outcome"), "INVALID_INPUT");
  EXPECT_EQ(text_member(r, "message"), "Geometric mean: all values must be positive.");
}

TEST(StatisticsAsk, TellsCapabilitiesWithTheSameInputsApart) {
  const ModelPack& model = statistics_model();
  const std::shared_ptr<const QuestionIndex> index = question_index(model);
  const std::vector<QuestionToken> tokens =
      tokenize_question("Find the sample variance of [2, 4, 4, 4, 5, 5, 7, 9].");
  const Reading sample =
      bind_reading(*index, model, *find_capability(model.procedures, "sample_variance"), tokens);
  const Reading population = bind_reading(
      *index, model, *find_capability(model.procedures, "population_variance"), tokens);
  EXPECT_EQ(sample.target, "variance");
  EXPECT_EQ(population.target, "variance");
  EXPECT_EQ(sample.bonus, 2.5f);
  EXPECT_EQ(population.bonus, 2.5f);
  EXPECT_TRUE(sample.complete());
  EXPECT_EQ(population.doubts,
            (std::vector<std::string>{
                "the result is the 'population' one, which the question does not say",
                "the question does not say 'population', which tells this capability from "
                "Sample variance"}));
  // An assignment to an input of other capabilities only is spent and unread.
  const Reading z = bind_reading(*index, model, *find_capability(model.procedures, "mean"),
                                 tokenize_question("Find the mean of [1, 2, 3] with mu0 = 100."));
  EXPECT_EQ(z.unread, 1u);
}

// Asks every documented question of the pack and expects its documented outcome; a solved one
// must be read by its template as its capability with its documented inputs.
void expect_documented_outcomes(const ModelPack& model) {
  for (const json::Value& form : model.forms) {
    const std::string question = text_member(form, "q");
    const json::Value result = ask(model, question);
    const std::string outcome = text_member(form, "outcome");
    EXPECT_EQ(text_member(result, "outcome"), outcome.empty() ? "UNRECOGNIZED_FORMAT" : outcome)
        << question << "\n" << json::write(result);
    EXPECT_EQ(text_member(result, "reading"), "form") << question;
    if (outcome != "SOLVED") continue;
    EXPECT_EQ(text_member(result, "capability"), text_member(form, "key")) << question;
    const json::Value* read = result.find("inputs");
    const json::Value* documented = form.find("inputs");
    ASSERT_TRUE(read && read->is_object() && documented && documented->is_object()) << question;
    ASSERT_EQ(read->object().size(), documented->object().size()) << question;
    for (std::size_t i = 0; i < read->object().size(); ++i) {
      const json::Member& m = documented->object()[i];
      EXPECT_EQ(read->object()[i].name, m.name) << question;
      EXPECT_TRUE(stated_values_equal(m.value, read->object()[i].value, false))
          << question << ": " << m.name << " read as " << json::write(read->object()[i].value);
    }
  }
}

TEST(StatisticsAsk, DocumentedQuestionsGiveTheirOutcomes) {
  const ModelPack& model = statistics_model();
  if (model.forms.empty()) GTEST_SKIP() << "the pack holds no documented questions yet";
  expect_documented_outcomes(model);
}

// Documented questions written as the pack writes them, so that the sweep itself is tried.
const char* const kForms = R"([
  {"q": "Find the z-score of x = 85 when the mean = 70 and the standard deviation = 10.",
   "outcome": "SOLVED", "key": "z_score", "inputs": {"x": 85, "mu": 70, "sigma": 10},
   "checks": [
     {"q": "Find the z-score of x = 90 when the mean = 70 and the standard deviation = 10.",
      "inputs": {"x": 90, "mu": 70, "sigma": 10}},
     {"q": "Find the z-score of x = 85 when the mean = 72 and the standard deviation = 10.",
      "inputs": {"x": 85, "mu": 72, "sigma": 10}},
     {"q": "Find the z-score of x = 85 when the mean = 70 and the standard deviation = 4.",
      "inputs": {"x": 85, "mu": 70, "sigma": 4}}]},
  {"q": "Find the z-score of x = 85 when the mean = 70.", "outcome": "NEEDS_INPUT"},
  {"q": "What is the weather tomorrow?", "outcome": "OUT_OF_SCOPE"},
  {"q": "Find the 90th percentile of [15, 20, 35, 40, 50].", "outcome": "SOLVED",
   "key": "percentile", "inputs": {"x": "15, 20, 35, 40, 50", "p": 90},
   "checks": [
     {"q": "Find the 75th percentile of [15, 20, 35, 40, 50].",
      "inputs": {"x": "15, 20, 35, 40, 50", "p": 75}},
     {"q": "Find the 90th percentile of [15, 20, 35, 40, 55].",
      "inputs": {"x": "15, 20, 35, 40, 55", "p": 90}}]},
  {"q": "Perform a chi-square test of independence for the table [[20, 30], [25, 25]].",
   "outcome": "SOLVED", "key": "chi_square_independence",
   "inputs": {"table": "[[20, 30], [25, 25]]"},
   "checks": [
     {"q": "Perform a chi-square test of independence for the table [[20, 30], [25, 26]].",
      "inputs": {"table": "[[20, 30], [25, 26]]"}}]}
])";

TEST(StatisticsAsk, DocumentedQuestionsOfThePacksCapabilities) {
  std::string text(statistics_pack_text());
  const std::string empty = "\"forms\": []";
  const std::size_t at = text.find(empty);
  if (at == std::string::npos) GTEST_SKIP() << "the pack holds documented questions of its own";
  text.replace(at, empty.size(), std::string("\"forms\": ") + kForms);
  std::expected<ModelPack, std::string> loaded = load_pack(text);
  ASSERT_TRUE(loaded) << loaded.error();
  ModelPack model = std::move(*loaded);
  model.native_hook = statistics_model().native_hook;
  expect_documented_outcomes(model);
  // Other values in a documented shape: read by the template and solved.
  const json::Value r = ask(model, "Find the 75th percentile of [1, 2, 3, 4].");
  EXPECT_EQ(json::write(*r.find("inputs")), R"({"x":"1, 2, 3, 4","p":75})");
  EXPECT_EQ(text_member(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_member(r, "reading"), "form");
}

}  // namespace
}  // namespace tn::stats
