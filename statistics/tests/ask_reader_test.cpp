// The question reader's entry over the statistics model: the example questions of its
// capabilities, the documented questions of its pack, and the reader's own examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/binding.h"
#include "ask/documented_forms.h"
#include "ask/form_template.h"
#include "ask/question_index.h"
#include "ask/stated_values.h"
#include "json/json.h"
#include "model.h"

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
  for (const Procedure& p : model.procedures) {
    ASSERT_FALSE(p.questions.empty()) << p.key;
    // The first example question always reaches its capability; every other one does unless
    // it is documented as a question the package does not answer.
    for (std::size_t i = 0; i < p.questions.size(); ++i) {
      const json::Value r = ask(model, p.questions[i]);
      if (i > 0 && r.find("capability")->is_null() && text_member(r, "reading") == "form" &&
          text_member(r, "outcome") != "SOLVED")
        continue;
      EXPECT_TRUE(reaches(r, p.key)) << p.questions[i] << "\n" << json::write(r);
    }
  }
}

TEST(StatisticsAsk, ReadsAndSolvesStatedValues) {
  const ModelPack& model = statistics_model();
  // Questions in words no documented question uses.
  json::Value r = ask(model, "Please give me the sample variance for [2, 4, 4, 4, 5, 5, 7, 9].");
  EXPECT_EQ(text_member(r, "capability"), "sample_variance");
  EXPECT_EQ(text_member(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_member(r, "message"), "Sample variance.");
  EXPECT_EQ(text_member(r, "reading"), "reader");
  EXPECT_EQ(json::write(*r.find("inputs")), R"({"x":[2,4,4,4,5,5,7,9]})");
  EXPECT_EQ(json::write(*r.find("answer")->find("value")), "4.571428571428571");

  r = ask(model,
          "With n = 20 trials and a probability of success = 0.25, what is the probability of at "
          "least k = 5 successes?");
  EXPECT_EQ(text_member(r, "capability"), "binomial_at_least");
  EXPECT_EQ(text_member(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_member(r, "reading"), "reader");
  EXPECT_EQ(json::write(*r.find("inputs")), R"({"n":20.0,"k":5.0,"p":0.25})");
  // 1 - P[X <= 4] for X ~ Binomial(20, 1/4).
  EXPECT_NEAR(r.find("answer")->find("value")->as_double().value(), 0.5851584974698198, 1e-12);

  // A rejected input: the procedure's message.
  r = ask(model, "Please give me the geometric mean for [2, -8].");
  EXPECT_EQ(text_member(r, "capability"), "geometric_mean");
  EXPECT_EQ(text_member(r, "outcome"), "INVALID_INPUT");
  EXPECT_EQ(text_member(r, "message"), "Geometric mean: all values must be positive.");
}

// A question that names the statistic is answered outright: the meaning of the asked result
// holds no qualifying word ("middle") the question would have to repeat, and shares more words
// with the question than the input does.
TEST(StatisticsAsk, AQuestionNamingTheStatisticIsAnswered) {
  const ModelPack& model = statistics_model();
  const struct {
    const char* question;
    const char* key;
    const char* value;
  } cases[] = {
      {"What is the median of 3, 9, 4, 7, 12?", "median", "7.0"},
      // 1.23 / 0.55: the squared successive differences over the squares.
      {"What is the Durbin-Watson statistic of the residuals 0.5, -0.3, 0.2, -0.1, 0.4?",
       "durbin_watson", "2.2363636363636368"},
  };
  for (const auto& c : cases) {
    const json::Value r = ask(model, c.question);
    EXPECT_EQ(text_member(r, "reading"), "reader") << c.question;
    EXPECT_EQ(text_member(r, "capability"), c.key) << c.question;
    EXPECT_EQ(text_member(r, "outcome"), "SOLVED") << c.question << "\n" << json::write(r);
    const json::Value* answer = r.find("answer");
    ASSERT_NE(answer, nullptr) << c.question;
    EXPECT_EQ(json::write(*answer->find("value")), c.value) << c.question;
  }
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

TEST(StatisticsAsk, StatedValuesAreNeitherLostNorImpossible) {
  const ModelPack& model = statistics_model();
  // "A" and "B" are inputs of other capabilities: the first value of each batch stays in its list.
  json::Value r = ask(model,
                      "Tensile strength was measured for three batches. Batch A: 61, 64, 59, 66, "
                      "62. Batch B: 58, 70, 55, 72, 60. Batch C: 63, 62, 64, 61, 63. Use "
                      "Bartlett's test to check whether the batches have equal variances.");
  EXPECT_EQ(text_member(r, "capability"), "bartlett_test");
  EXPECT_EQ(json::write(*r.find("inputs")),
            R"({"g1":[61.0,64.0,59.0,66.0,62.0],"g2":[58.0,70.0,55.0,72.0,60.0],)"
            R"("g3":[63.0,62.0,64.0,61.0,63.0]})");
  // 3 is no probability (0 < p < 1); nothing else names an input, so nothing is read.
  r = ask(model,
          "In a town 40% of voters support the new park. If 12 voters are polled at random, find "
          "the probability that at most 3 of them support it.");
  EXPECT_EQ(text_member(r, "capability"), "binomial_at_most");
  EXPECT_EQ(text_member(r, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(json::write(*r.find("inputs")), "{}");
  EXPECT_EQ(json::write(*r.find("needs")), R"(["n","k","p"])");
}

// The capabilities whose answered documented questions also read the question.
std::vector<std::string> answered_readers(const QuestionIndex& index, const std::string& question) {
  const std::vector<QuestionToken> tokens = tokenize_question(question);
  const TokenRange core = question_core(tokens);
  const auto span =
      std::span<const QuestionToken>(tokens).subspan(core.start, core.end - core.start);
  std::vector<std::string> keys;
  for (const FormTemplate& t : index.forms)
    if (!t.key.empty() && read_by_template(t, span) &&
        std::find(keys.begin(), keys.end(), t.key) == keys.end())
      keys.push_back(t.key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Asks every documented question of the pack and expects its documented outcome; a solved one
// must be read by its template as its capability with its documented inputs. A refused question
// that an answered documented question of its capability reads as well (the same wording with a
// value the procedure refuses) is read as that capability, whose solve refuses it with its own
// message. Returns the number of those.
std::size_t expect_documented_outcomes(const ModelPack& model) {
  const std::shared_ptr<const QuestionIndex> index = question_index(model);
  std::size_t refused_by_procedure = 0;
  for (const json::Value& form : model.forms) {
    const std::string question = text_member(form, "q");
    const json::Value result = ask(model, question);
    const std::string outcome = text_member(form, "outcome");
    EXPECT_EQ(text_member(result, "reading"), "form") << question;
    EXPECT_EQ(text_member(result, "outcome"), outcome.empty() ? "UNRECOGNIZED_FORMAT" : outcome)
        << question << "\n"
        << json::write(result);
    if (outcome != "SOLVED") {
      const std::vector<std::string> readers = answered_readers(*index, question);
      if (!readers.empty()) {
        ++refused_by_procedure;
        EXPECT_EQ(readers.size(), 1u) << question;
        EXPECT_EQ(text_member(result, "capability"), readers[0]) << question;
        // The engine's or the procedure's own refusal, as its answer carries it.
        const json::Value* answer = result.find("answer");
        if (answer == nullptr) {
          ADD_FAILURE() << question << ": no answer";
          continue;
        }
        EXPECT_EQ(text_member(*answer, "outcome"), "INVALID_INPUT") << question;
        EXPECT_EQ(text_member(*answer, "message"), text_member(result, "message")) << question;
        EXPECT_FALSE(text_member(result, "message").empty()) << question;
      }
      continue;
    }
    EXPECT_EQ(text_member(result, "capability"), text_member(form, "key")) << question;
    // Answered by the reader itself, within its bound of work.
    const json::Value* answer = result.find("answer");
    EXPECT_TRUE(answer != nullptr && text_member(*answer, "outcome") == "SOLVED")
        << question << "\n"
        << json::write(result);
    const json::Value* read = result.find("inputs");
    const json::Value* documented = form.find("inputs");
    if (!read || !read->is_object() || !documented || !documented->is_object() ||
        read->object().size() != documented->object().size()) {
      ADD_FAILURE() << question << ": read " << json::write(result);
      continue;
    }
    for (std::size_t i = 0; i < read->object().size(); ++i) {
      const json::Member& m = documented->object()[i];
      EXPECT_EQ(read->object()[i].name, m.name) << question;
      EXPECT_TRUE(stated_values_equal(m.value, read->object()[i].value, false))
          << question << ": " << m.name << " read as " << json::write(read->object()[i].value);
    }
  }
  return refused_by_procedure;
}

TEST(StatisticsAsk, DocumentedQuestionsGiveTheirOutcomes) {
  const ModelPack& model = statistics_model();
  if (model.forms.empty()) GTEST_SKIP() << "the pack holds no documented questions yet";
  // Ten refused questions of the quality-control and reliability keys share their wording with an
  // answered question of their capability.
  EXPECT_EQ(expect_documented_outcomes(model), 10u);
}

}  // namespace
}  // namespace tn::stats
