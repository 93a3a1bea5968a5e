// The question reader over the statistics pack: the facts of its index, every documented question
// and paraphrase read through its own template, and the search box's rankings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ask/capability_search.h"
#include "ask/documented_forms.h"
#include "ask/question_index.h"
#include "ask/stated_values.h"
#include "json/json.h"
#include "model.h"
#include "pack_text.h"

namespace tn::stats {
namespace {

TEST(StatisticsQuestionIndex, EntriesAndWordWeights) {
  const ModelPack& model = statistics_model();
  const std::shared_ptr<const QuestionIndex> index = question_index(model);
  // The index holds one search entry per procedure, 110 in this pack, in the same order as
  // model.procedures, so entry i is compared with procedure i below.
  ASSERT_EQ(index->entries.size(), 110u);
  for (std::size_t i = 0; i < 110; ++i) {
    const SearchEntry& entry = index->entries[i];
    const Procedure& p = model.procedures[i];
    EXPECT_EQ(entry.key, p.key);
    EXPECT_EQ(entry.kind, "procedure");
    // Each entry carries exactly seven word fields; only field 2 is checked here.
    ASSERT_EQ(entry.fields.size(), 7u);
    // No procedure of this pack has keywords.
    EXPECT_TRUE(entry.fields[2].words.empty()) << p.key;
    // An entry's questions are the procedure's templates, then its example questions, then its
    // method as the last item, so the count is their sum plus one.
    EXPECT_EQ(entry.questions.size(), p.templates.size() + p.questions.size() + 1) << p.key;
    EXPECT_EQ(entry.questions.back(), p.method);
  }
  // ln(110 / df + 1) in single precision, df the number of capabilities that use the word.
  const std::map<std::size_t, float> weights = {
      {1, 4.709530353546143f}, {2, 4.025351524353027f}, {15, 2.1202635765075684f}};
  // Counts, for each document frequency in the map, how many vocabulary words matched it; the
  // check after the loop uses it to prove that each expected weight actually occurred.
  std::map<std::size_t, std::size_t> seen;
  for (std::size_t v = 0; v < index->vocabulary.size(); ++v) {
    // The document frequency of a word is the length of its postings list.
    const std::size_t df = index->postings[v].size();
    const float w = index->weight_of(index->vocabulary[v]);
    // The quotient and the sum are computed in float before the log, so the expected weight
    // carries single-precision rounding. For df = 15: 110 / 15 + 1 ≈ 8.333, whose natural log is ≈
    // 2.1203, the third value of the map.
    EXPECT_EQ(w, static_cast<float>(std::log(static_cast<double>(110.0f / df + 1.0f))));
    if (const auto expected = weights.find(df); expected != weights.end()) {
      EXPECT_EQ(w, expected->second) << index->vocabulary[v];
      ++seen[df];
    }
  }
  // Each of the three frequencies 1, 2 and 15 is met by at least one vocabulary word.
  EXPECT_EQ(seen.size(), weights.size());
  EXPECT_EQ(index->weight_of("level"), 2.1202635765075684f);  // a word of 15 capabilities

  // name_words runs parallel to entries, so the entry's offset from the start also indexes its
  // name words.
  const auto z = std::find_if(index->entries.begin(), index->entries.end(),
                              [](const SearchEntry& e) { return e.key == "z_score"; });
  ASSERT_NE(z, index->entries.end());
  const NameWords& name = index->name_words[static_cast<std::size_t>(z - index->entries.begin())];
  // The name words come sorted and hold the hyphenated whole "z-score" next to its parts "z" and
  // "score".
  EXPECT_EQ(name.words, (std::vector<std::string>{"score", "z", "z-score"}));
  // A name's weight is the sum of the weights of its words.
  EXPECT_EQ(name.weight, index->weight_of("score") + index->weight_of("z") +
                             index->weight_of("z-score"));
  // input_symbols holds the input names of the pack's procedures, including ones such as mu0 and
  // alternative.
  EXPECT_TRUE(index->input_symbols.contains("mu0"));
  EXPECT_TRUE(index->input_symbols.contains("alternative"));
}

// Groups capabilities by the shape of their inputs: 51 distinct signatures over the 110
// procedures.
TEST(StatisticsQuestionIndex, Signatures) {
  const ModelPack& model = statistics_model();
  const std::shared_ptr<const QuestionIndex> index = question_index(model);
  EXPECT_EQ(index->signatures.size(), 51u);
  // The signature of a single input written as the pair "vector", "number".
  const InputSignature one_list = {{"vector", "number"}};
  ASSERT_TRUE(index->signatures.contains(one_list));
  const std::vector<std::string>& keys = index->signatures.at(one_list);
  // 28 capabilities share that signature; its first three are in alphabetical key order.
  ASSERT_EQ(keys.size(), 28u);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 3),
            (std::vector<std::string>{"c_chart", "chi_square_goodness_of_fit",
                                      "coefficient_of_variation"}));
  // Every procedure stands under two signatures, in pack order.
  std::map<std::string, int> listed;
  // Tallies how many signatures list each key and checks that each list keeps key order.
  for (const auto& [signature, list] : index->signatures) {
    for (const std::string& key : list) ++listed[key];
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));  // the pack is sorted by key
  }
  // Every one of the 110 keys is listed, and each under exactly two signatures.
  EXPECT_EQ(listed.size(), 110u);
  for (const auto& [key, count] : listed) EXPECT_EQ(count, 2) << key;
}

// Reads every documented question and every paraphrase of the model through the question's own
// template and expects exactly the inputs it documents.
void expect_forms_read_their_inputs(const ModelPack& model) {
  for (const json::Value& form : model.forms) {
    // The question text; empty when the form has no "q" member.
    const std::string question = form.find("q") ? form.find("q")->text() : "";
    // The template built from the form itself; every form must yield one.
    const std::optional<FormTemplate> t = read_form(model, form);
    ASSERT_TRUE(t) << question;
    // Tokenizes the text, trims it to its core range, and matches the template against the core
    // tokens only; the result is empty when the template does not read the text.
    const auto read = [&](const std::string& text) {
      const std::vector<QuestionToken> tokens = tokenize_question(text);
      const TokenRange core = question_core(tokens);
      return read_by_template(
          *t, std::span<const QuestionToken>(tokens).subspan(core.start, core.end - core.start));
    };
    // A form's own question must always be read by its own template.
    const std::optional<ReadInputs> own = read(question);
    ASSERT_TRUE(own) << question;
    // A form that is not solved documents no inputs, so its template must read its question with
    // none.
    if (t->outcome != "SOLVED") {
      EXPECT_TRUE(own->empty()) << question;
      continue;
    }
    // Documented inputs are compared by position, so the read inputs must come in the documented
    // order.
    const json::Object& documented = form.find("inputs")->object();
    // Checks names against the documented order; each value is the one the text states, taken from
    // stated, falling back to the documented value when stated leaves that name out.
    const auto expect_inputs = [&](const ReadInputs& inputs, const json::Object& stated,
                                   const std::string& text) {
      ASSERT_EQ(inputs.size(), documented.size()) << text;
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(inputs[i].first, documented[i].name) << text;
        const json::Value* value = stated.find(inputs[i].first);
        if (!value) value = &documented[i].value;
        EXPECT_TRUE(stated_values_equal(*value, input_value_json(inputs[i].second), false))
            << text << ": " << inputs[i].first << " read as "
            << json::write(input_value_json(inputs[i].second));
      }
    };
    expect_inputs(*own, documented, question);
    // A form without a checks array has only its own question to read.
    const json::Value* checks = form.find("checks");
    if (!checks || !checks->is_array()) continue;
    for (const json::Value& check : checks->array()) {
      const std::string paraphrase = check.find("q")->text();
      const json::Object& stated = check.find("inputs")->object();
      const std::optional<ReadInputs> inputs = read(paraphrase);
      // A paraphrase the template does not read must restate every documented value unchanged,
      // with exactly as many inputs.
      if (!inputs) {
        // Only a paraphrase in other words, stating the documented values, is left to the word
        // reader; one that changes a value must be read at that value's place.
        ASSERT_EQ(stated.size(), documented.size()) << paraphrase;
        for (const json::Member& m : documented)
          EXPECT_TRUE(stated.find(m.name) &&
                      stated_values_equal(*stated.find(m.name), m.value, false))
              << paraphrase << ": " << m.name;
        continue;
      }
      // A paraphrase the template reads must give the values it states.
      expect_inputs(*inputs, stated, paraphrase);
    }
  }
}

// The index keeps one template per documented question of the pack.
TEST(StatisticsDocumentedQuestions, EachReadsItsOwnInputs) {
  const ModelPack& model = statistics_model();
  const std::shared_ptr<const QuestionIndex> index = question_index(model);
  EXPECT_EQ(index->forms.size(), model.forms.size());
  if (model.forms.empty()) GTEST_SKIP() << "the pack holds no documented questions yet";
  expect_forms_read_their_inputs(model);
}

// Documented questions written the way the pack writes them, over the pack's own capabilities.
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
  {"q": "Find the z-score of x = 85 when the mean = 70 and the standard deviation = 0.",
   "outcome": "INVALID_INPUT"},
  {"q": "Find the z-score of x = 85 when the mean = 70.", "outcome": "NEEDS_INPUT"},
  {"q": "Find the binomial probability of at least k = 3 successes in n = 10 trials with p = 0.4.",
   "outcome": "SOLVED", "key": "binomial_at_least", "inputs": {"n": 10, "k": 3, "p": 0.4},
   "checks": [
     {"q": "Find the binomial probability of at least k = 4 successes in n = 10 trials with p = 0.4.",
      "inputs": {"n": 10, "k": 4, "p": 0.4}},
     {"q": "Find the binomial probability of at least k = 3 successes in n = 12 trials with p = 0.4.",
      "inputs": {"n": 12, "k": 3, "p": 0.4}},
     {"q": "Find the binomial probability of at least k = 3 successes in n = 10 trials with p = 0.35.",
      "inputs": {"n": 10, "k": 3, "p": 0.35}}]},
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

// Loads its own copy of the pack from its text, so replacing its forms with kForms leaves the
// shared statistics_model untouched.
TEST(StatisticsDocumentedQuestions, FormsOfThePacksCapabilities) {
  std::expected<ModelPack, std::string> model = load_pack(statistics_pack_text());
  ASSERT_TRUE(model) << model.error();
  json::ReadResult forms = json::read(kForms);
  ASSERT_TRUE(forms) << forms.error.message;
  model->forms = forms.value->array();
  // kForms holds six forms: indices 0 to 2 are z-score forms (solved, invalid, needs input), 3 the
  // binomial, 4 the percentile, 5 the chi-square test; the reads below pick templates by these
  // indices.
  ASSERT_EQ(model->forms.size(), 6u);
  expect_forms_read_their_inputs(*model);

  // Built directly from the modified copy, so the index holds the templates of kForms rather than
  // those of the pack.
  const QuestionIndex index = build_question_index(*model);
  ASSERT_EQ(index.forms.size(), 6u);
  // Questions of the documented shapes with other values.
  const auto read = [&](std::size_t form, const std::string& text) {
    const std::vector<QuestionToken> tokens = tokenize_question(text);
    const TokenRange core = question_core(tokens);
    const std::optional<ReadInputs> inputs = read_by_template(
        index.forms[form],
        std::span<const QuestionToken>(tokens).subspan(core.start, core.end - core.start));
    std::string out;
    if (!inputs) return std::string("none");
    for (const auto& [name, value] : *inputs)
      out += (out.empty() ? "" : ", ") + name + "=" + json::write(input_value_json(value));
    return out;
  };
  // The percentile template also reads a question that opens with "What is" rather than the
  // documented "Find", taking p = 10 from "10th" and keeping the list as text.
  EXPECT_EQ(read(4, "What is the 10th percentile of [1, 2, 3]?"), R"(x="1, 2, 3", p=10)");
  // k = 1 still reads although the wording keeps the plural "successes".
  EXPECT_EQ(read(3, "Find the binomial probability of at least k = 1 successes in n = 5 trials "
                    "with p = 0.9."),
            "n=5, k=1, p=0.9");
  // The table is read as text, so a 2 by 3 table fits a template documented with a 2 by 2 one.
  EXPECT_EQ(read(5, "Perform a chi-square test of independence for the table [[1, 2, 3], [4, 5, "
                    "6]]."),
            R"(table="[[1, 2, 3], [4, 5, 6]]")");
  // The refused z-score form reads its own question with no inputs, giving an empty string, not
  // "none".
  EXPECT_EQ(read(1, "Find the z-score of x = 85 when the mean = 70 and the standard deviation "
                    "= 0."),
            "");
}

// "key score" of the first hits, in order.
std::string ranked(std::string_view query, std::size_t limit) {
  // Parses the JSON text that search_capabilities returns; anything other than an array fails the
  // expectation and yields "?".
  const json::ReadResult r = json::read(search_capabilities(statistics_model(), query, limit));
  EXPECT_TRUE(r && r.value->is_array()) << query;
  if (!r || !r.value->is_array()) return "?";
  std::string out;
  for (const json::Value& hit : r.value->array()) {
    if (!out.empty()) out += ", ";
    // Each score is printed by json::write, so it shows exactly as the search output writes it.
    out += hit.find("key")->text() + " " + json::write(*hit.find("score"));
  }
  return out;
}

TEST(StatisticsSearch, ExampleQueries) {
  const struct {
    const char* query;
    std::size_t limit;
    const char* hits;
  } cases[] = {
      // The start-up search that builds the index.
      {"energy", 1, ""},
      // A key typed with blanks for its underscores.
      {"one way anova", 3,
       "one_way_anova 55.865, randomized_block_anova 33.403, proportion_z_test 14.551"},
      {"one-way ANOVA", 2, "one_way_anova 66.403, randomized_block_anova 33.403"},
      // A misspelling, two words from the end of the vocabulary.
      {"standard deviaton", 3,
       "sample_standard_deviation 12.758, population_standard_deviation 12.502, "
       "binomial_mean_sd 11.451"},
      {"t-test", 3,
       "paired_t_test 24.532, t_test_one_sample 23.418, t_test_summary_statistics 22.845"},
      {"wilcoxon", 5, "wilcoxon_signed_rank_exact 20.466, wilcoxon_signed_rank 20.119"},
      {"confidence interval for a proportion", 3,
       "ci_proportion 36.136, wilson_interval 27.256, ci_two_means 20.839"},
      // Equal scores in key order.
      {"mean", 5,
       "mean 17.061, geometric_mean 9.987, weighted_mean 9.987, harmonic_mean 9.883, "
       "trimmed_mean 9.883"},
      {"the ", 60, ""},
  };
  // Each case compares the whole ranked string, so both the order of hits and their scores must
  // match; an empty expected string means no hits.
  for (const auto& c : cases) EXPECT_EQ(ranked(c.query, c.limit), c.hits) << c.query;

  // The full shape of one hit: key, name, kind, topic, score and snippet, in that order.
  EXPECT_EQ(search_capabilities(statistics_model(), "one way anova", 1),
            R"([{"key":"one_way_anova","name":"One-way ANOVA","kind":"procedure",)"
            R"("topic":"analysis of variance","score":55.865,"snippet":"Perform a one-way ANOVA )"
            R"(for the groups [23, 25, 21, 22], [30, 28, 31, 29] and [26, 27, 24, 25]."}])");
}

}  // namespace
}  // namespace tn::stats
