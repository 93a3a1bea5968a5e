/*
 * Tests two steps of question reading: trimming a tokenized question to its core, and reading
 * input values from a core by a form template. `core_of` tokenizes a question, cuts it to the core
 * range and describes the tokens that remain. `template_of` builds a documented form as JSON text
 * and turns it into a template with `read_form`. The reading tests pass each question through
 * `read_question`, which applies the same core trimming. They compare the inputs read, or "none",
 * with the expected text.
 */
#include "ask/form_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/documented_forms.h"
#include "ask_form_test_util.h"
#include "ask_test_util.h"
#include "core/model_pack.h"

namespace tn {
namespace {

using testing::describe;
using testing::describe_inputs;
using testing::json_of;
using testing::read_question;

// Any range with start equal to end yields an empty vector, which describes as "", as the "?" and
// empty-question cases expect.
std::string core_of(std::string_view question) {
  const std::vector<QuestionToken> tokens = tokenize_question(question);
  const TokenRange core = question_core(tokens);
  return describe(std::vector<QuestionToken>(tokens.begin() + core.start,
                                             tokens.begin() + core.end));
}

// The cases expect leading phrases and trailing marks to be cut. "Find the" loses "find" but keeps
// "the", because nothing follows "the".
TEST(QuestionCore, DropsLeadingPhrasesAndTrailingMarks) {
  const struct {
    const char* question;
    const char* core;
  } cases[] = {
      {"What is the mean?", "Word mean"},
      {"please find the mean of", "Word mean | Word of"},
      // The comma is a token no phrase begins with.
      {"Please, can you find the mean", "Symbol , | Word can | Word you | Word find | Word the | "
                                        "Word mean"},
      {"Could you tell me the median?!", "Word median"},
      {"What's the range.", "Word range"},
      // A phrase goes only when something follows it.
      {"the", "Word the"},
      {"what is", "Word what | Word is"},
      {"Find the", "Word the"},
      {"?", ""},
      {"", ""},
  };
  // Streaming the question into the failure message names which case failed.
  for (const auto& c : cases) EXPECT_EQ(core_of(c.question), c.core) << c.question;

  // Only word tokens form a phrase; the range never runs backwards.
  const std::vector<QuestionToken> tokens = tokenize_question("find 3 . ?");
  // For "find", "3", ".", "?" the core is [1, 2). "find" is a leading word, "3" is not a word so
  // no phrase continues, and both marks trail.
  const TokenRange core = question_core(tokens);
  EXPECT_EQ(core.start, 1u);
  EXPECT_EQ(core.end, 2u);
}

// The template of a documented question whose places need no paraphrase (it gives none).
FormTemplate template_of(const std::string& question, const std::string& inputs) {
  // The question and the inputs are pasted into the JSON text unescaped, so callers must pass no
  // quotes or backslashes in the question and must pass valid JSON as the inputs.
  const json::Value form = json_of(R"({"q": ")" + question +
                                   R"(", "outcome": "SOLVED", "key": "k", "inputs": )" + inputs +
                                   "}");
  std::optional<FormTemplate> t = read_form(ModelPack(), form);
  // When the form does not read, the test fails here and a default template is returned, so later
  // checks fail instead of dereferencing an empty optional.
  EXPECT_TRUE(t) << question;
  return t ? std::move(*t) : FormTemplate();
}

TEST(ReadByTemplate, RepeatsEveryTokenWithoutValue) {
  const FormTemplate t = template_of("What is the mean of [1, 2, 3]?", R"({"data": "1, 2, 3"})");
  // The core is "mean of [1, 2, 3]", so "mean" is at 0, "of" at 1 and the bracketed list is the
  // single token at 2.
  ASSERT_EQ(testing::describe_slots(t), "data@2 ListText");
  const struct {
    const char* question;
    const char* read;
  } cases[] = {
      {"What is the mean of [1, 2, 3]?", "data=\"1, 2, 3\""},
      {"what is the Mean of [4, 5.5]", "data=\"4, 5.5\""},
      {"Mean of (4, 5)", "data=\"4, 5\""},
      // An upper-case letter after the first makes a word exact.
      {"What is the MEAN of [4, 5]?", "none"},
      {"What is the median of [4, 5]?", "none"},
      {"What is the mean of [4, 5] now?", "none"},
      {"What is the mean of?", "none"},
      // A matrix is not a list of the documented depth.
      {"What is the mean of [[1, 2], [3, 4]]?", "none"},
      {"What is the mean of 4?", "none"},
  };
  // A mismatched word, an extra trailing token, a missing value or a value of the wrong shape each
  // make the read return none.
  for (const auto& c : cases) EXPECT_EQ(describe_inputs(read_question(t, c.question)), c.read)
      << c.question;
}

TEST(ReadByTemplate, ShortSymbolsAndListsWithoutValues) {
  const FormTemplate t = template_of("weights [1, 2] and n = 10", R"({"n": 10, "w": 7})");
  // "w" never appears in the question, so it becomes a fixed value. "n" is at position 5 because
  // "[1, 2]" counts as one token: weights, list, and, n, =, 10.
  ASSERT_EQ(testing::describe_slots(t), "n@5 PlainNumber(whole); w=7");
  EXPECT_EQ(describe_inputs(read_question(t, "weights [1,2] and n = 12")), "n=12, w=7");
  EXPECT_EQ(describe_inputs(read_question(t, "Weights [1, 2] AND n = 12")), "n=12, w=7");
  // An upper-case "N" is expected to fail where "AND" passed, so short symbols are matched
  // exactly.
  EXPECT_EQ(describe_inputs(read_question(t, "weights [1, 2] and N = 12")), "none");
  // A list that binds no input must repeat exactly, value for value.
  EXPECT_EQ(describe_inputs(read_question(t, "weights [1, 3] and n = 12")), "none");
}

// Each template is read from one documented value, and the JSON type of that value picks its form.
// For example, 10 gives a whole number and 10.0 gives a real.
TEST(ReadByTemplate, ValueForms) {
  const FormTemplate whole = template_of("n = 10", R"({"n": 10})");
  const FormTemplate real = template_of("x = 10", R"({"x": 10.0})");
  const FormTemplate percent = template_of("a rate of 5 %", R"({"r": 0.05})");
  const FormTemplate plain_list = template_of("data [1, 2, 3]", R"({"d": "1, 2, 3"})");
  const FormTemplate bracketed = template_of("data [1, 2, 3]", R"({"d": "[1, 2, 3]"})");
  const FormTemplate json_list = template_of("data [1, 2, 3]", R"({"d": [1, 2, 3]})");
  const FormTemplate unit = template_of("a wait of 5 min", R"({"t": "5 min"})");
  const FormTemplate si = template_of("a walk of 3 km", R"({"d": 3000})");
  const struct {
    const FormTemplate& form;
    const char* question;
    const char* read;
  } cases[] = {
      {whole, "n = 12", "n=12"},
      {whole, "n = -3", "n=-3"},
      {whole, "n = 10.5", "none"},
      {whole, "n = 1e16", "none"},
      {whole, "n = 9e15", "n=9000000000000000"},
      {real, "x = 12", "x=12.0"},
      {real, "x = 1e400", "none"},
      {percent, "a rate of 7.5 %", "r=0.075"},
      {plain_list, "data [4, 5, 6, 7]", "d=\"4, 5, 6, 7\""},
      {bracketed, "data [4, 5]", "d=\"[4, 5]\""},
      {json_list, "data [4, 5]", "d=[4,5]"},
      {json_list, "data [[4, 5]]", "none"},
      {unit, "a wait of 7 min", "t=\"7 min\""},
      // Unit tokens are repeated exactly, whatever their case rules as words.
      {unit, "a wait of 7 Min", "none"},
      {unit, "a wait of 7 h", "none"},
      {si, "a walk of 2.5 km", "d=2500.0"},
  };
  // These checks confirm which forms the unit templates were given before their cases run.
  ASSERT_EQ(testing::describe_slots(unit), "t@3 UnitText(min)");
  ASSERT_EQ(testing::describe_slots(si), "d@3 UnitSi(km)");
  for (const auto& c : cases) EXPECT_EQ(describe_inputs(read_question(c.form, c.question)), c.read)
      << c.question;
}

TEST(ReadByTemplate, HandMadeTemplates) {
  // Fixed values of every kind come back as request inputs of their JSON.
  FormTemplate t;
  t.tokens = tokenize_question("mean");
  t.fixed = {0};
  t.outcome = "SOLVED";
  t.key = "mean";
  t.slots = {FormSlot{"a", json_of("3")}, FormSlot{"b", json_of("3.0")},
             FormSlot{"c", json_of("\"x\"")}, FormSlot{"d", json_of("[1]")}};
  const std::optional<ReadInputs> read = read_question(t, "Mean");
  ASSERT_TRUE(read);
  EXPECT_EQ(describe_inputs(read), "a=3, b=3.0, c=\"x\", d=[1]");
  // The kinds of the fixed JSON values survive: 3 stays an integer and 3.0 stays a float.
  EXPECT_TRUE((*read)[0].second.is_int());
  EXPECT_TRUE((*read)[1].second.is_float());
  EXPECT_TRUE((*read)[2].second.is_text());

  // A place beyond the tokens reads nothing rather than looking past them.
  t.slots = {FormSlot{"n", TokenBinding{5, PlainNumber{true}}}};
  // The core has one token, so a binding at position 5 is out of range and the read fails.
  EXPECT_EQ(describe_inputs(read_question(t, "mean")), "none");
  // A template without tokens reads only an empty core.
  FormTemplate empty;
  // An empty template over an empty core reads successfully with no inputs, which describes as ""
  // rather than "none".
  EXPECT_EQ(describe_inputs(read_by_template(empty, {})), "");
  EXPECT_EQ(describe_inputs(read_question(empty, "mean")), "none");
}

}  // namespace
}  // namespace tn
