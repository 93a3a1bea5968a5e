#include "ask/question_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ask/siphash.h"
#include "ask_form_test_util.h"
#include "ask_test_util.h"
#include "core/model_pack.h"
#include "test_pack.h"

namespace tn {
namespace {

using testing::joined;

// One formula and five procedures: a test with an optional choice, a capability without topic, a
// name of stop words only, two procedures whose required inputs match in another order, and
// documented questions of which one is declined.
const char* const kPack = R"({
  "model": "test", "version": "1",
  "kinds": {"number": {"dim": [], "unit": "1"}},
  "relations": [{"key": "ohms_law", "name": "Ohm's law", "equation": "V = I R",
    "order": ["V", "I"],
    "symbols": {"V": {"kind": "voltage_drop", "desc": "voltage"},
                "I": {"kind": "current", "desc": "the current"}},
    "forms": {}, "residual_terms": [], "residual_bounded": [],
    "examples": ["What voltage drives 2 A through 5 ohm?"], "assumptions": ["a linear resistor"]}],
  "procedures": [
    {"key": "t_test_one_sample", "name": "One-sample t-test", "topic": "hypothesis_tests",
     "method": "t from the sample",
     "inputs": [{"symbol": "data", "kind": "number", "type": "vector", "meaning": "the sample"},
                {"symbol": "mu0", "kind": "number", "type": "number",
                 "meaning": "hypothesised mean"},
                {"symbol": "alternative", "kind": "number", "type": "choice", "required": false,
                 "meaning": "alternative hypothesis", "choices": ["two-sided", "less"]}],
     "outputs": [{"symbol": "t", "kind": "number", "meaning": "t statistic"},
                 {"symbol": "p_value", "kind": "number", "meaning": "p-value"}],
     "templates": ["Test [1, 2, 3] against 2."],
     "questions": ["Test [1, 2, 3] against 2.", "Is [4, 5] above 3?"]},
    {"key": "mean", "name": "Mean", "method": "sum divided by count",
     "inputs": [{"symbol": "Data", "kind": "number", "type": "vector", "meaning": "the values"}],
     "outputs": [{"symbol": "m", "kind": "number", "meaning": "arithmetic mean"}],
     "questions": ["What is the average of [1, 2]?"]},
    {"key": "median", "name": "Median", "topic": "descriptive statistics",
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "values"}]},
    {"key": "which_one", "name": "What is it", "topic": "other_things"},
    {"key": "z_pair", "name": "Pair", "inputs": [
       {"symbol": "y", "kind": "number", "type": "", "meaning": "level"},
       {"symbol": "w", "kind": "number", "type": "vector", "meaning": "weights"},
       {"symbol": "k", "kind": "number", "type": "integer", "required": false}]}
  ],
  "forms": [
    {"q": "What is the average of [1, 2]?", "outcome": "SOLVED", "key": "mean",
     "inputs": {"Data": "1, 2"}},
    {"q": "What is the average?", "outcome": "SOLVED", "inputs": {}},
    {"q": "What is love?", "outcome": "OUT_OF_SCOPE"}
  ]})";

std::vector<std::string> sorted(const WordSet& words) {
  std::vector<std::string> out(words.begin(), words.end());
  std::sort(out.begin(), out.end());
  return out;
}

std::string signature_text(const InputSignature& signature) {
  std::string out;
  for (const auto& [type, kind] : signature) out += "(" + type + " " + kind + ")";
  return out;
}

TEST(QuestionIndex, EntriesAndTheirFields) {
  const ModelPack model = testing::load_test_pack(kPack);
  const QuestionIndex index = build_question_index(model);
  ASSERT_EQ(index.entries.size(), 6u);
  std::vector<std::string> keys;
  for (const SearchEntry& e : index.entries) keys.push_back(e.key);
  EXPECT_EQ(joined(keys), "ohms_law t_test_one_sample mean median which_one z_pair");

  const SearchEntry& relation = index.entries[0];
  EXPECT_EQ(relation.kind, "formula");
  EXPECT_EQ(relation.topic, "formulas");
  EXPECT_EQ(relation.summary, "V = I R");
  EXPECT_EQ(relation.questions,
            (std::vector<std::string>{"What voltage drives 2 A through 5 ohm?", "V = I R"}));
  std::vector<float> weights;
  for (const WeightedField& f : relation.fields) weights.push_back(f.weight);
  EXPECT_EQ(weights, (std::vector<float>{4.0f, 3.5f, 2.0f, 1.5f, 1.0f, 0.7f}));
  EXPECT_EQ(joined(sorted(relation.fields[0].words)), "law ohm");
  EXPECT_TRUE(relation.fields[2].words.empty());  // no family
  EXPECT_EQ(joined(sorted(relation.fields[3].words)), "current drop voltage");
  EXPECT_EQ(joined(sorted(relation.fields[5].words)), "linear resistor");

  const SearchEntry& test = index.entries[1];
  EXPECT_EQ(test.kind, "procedure");
  EXPECT_EQ(test.topic, "hypothesis tests");
  EXPECT_EQ(test.summary, "t from the sample");
  // Templates, questions (a template may stand twice) and the method text last.
  EXPECT_EQ(test.questions,
            (std::vector<std::string>{"Test [1, 2, 3] against 2.", "Test [1, 2, 3] against 2.",
                                      "Is [4, 5] above 3?", "t from the sample"}));
  weights.clear();
  for (const WeightedField& f : test.fields) weights.push_back(f.weight);
  EXPECT_EQ(weights, (std::vector<float>{4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f}));
  EXPECT_EQ(joined(sorted(test.fields[0].words)), "one one-sample sample t t-test test");
  EXPECT_EQ(joined(sorted(test.fields[1].words)), "one sample t test");
  EXPECT_TRUE(test.fields[2].words.empty());
  EXPECT_EQ(joined(sorted(test.fields[3].words)), "hypothesis test");
  EXPECT_EQ(joined(sorted(test.fields[4].words)),
            "alternative hypothesis hypothesised mean p p-value sample statistic t");
  EXPECT_EQ(joined(sorted(test.fields[5].words)), "above against test");
  EXPECT_EQ(joined(sorted(test.fields[6].words)), "sample t");

  EXPECT_EQ(index.entries[2].topic, "other");
  EXPECT_TRUE(index.entries[2].fields[3].words.empty());  // the raw topic is empty
  EXPECT_EQ(index.entries[5].topic, "other");
  EXPECT_EQ(index.entries[4].topic, "other things");
}

TEST(QuestionIndex, WordWeightsVocabularyAndNameWords) {
  const ModelPack model = testing::load_test_pack(kPack);
  const QuestionIndex index = build_question_index(model);
  // ln(N / df + 1) with N = 6 entries, in single precision.
  EXPECT_EQ(index.weight_of("ohm"), 1.945910096168518f);        // df 1
  EXPECT_EQ(index.weight_of("mean"), 1.3862943649291992f);      // t-test and mean
  EXPECT_EQ(index.weight_of("value"), 0.0f);                    // a stop word
  EXPECT_EQ(index.weight_of("values"), 0.0f);                   // only its normal form
  EXPECT_EQ(index.weight_of("sample"), 1.945910096168518f);     // in many fields of one entry
  EXPECT_EQ(index.word_weights.at("median"), 1.945910096168518f);

  ASSERT_EQ(index.vocabulary.size(), index.word_weights.size());
  EXPECT_TRUE(std::is_sorted(index.vocabulary.begin(), index.vocabulary.end()));
  EXPECT_EQ(std::adjacent_find(index.vocabulary.begin(), index.vocabulary.end()),
            index.vocabulary.end());
  for (const std::string& w : index.vocabulary) EXPECT_TRUE(index.word_weights.contains(w)) << w;
  EXPECT_EQ(index.vocabulary_position("mean"),
            static_cast<std::size_t>(std::find(index.vocabulary.begin(), index.vocabulary.end(),
                                               "mean") -
                                     index.vocabulary.begin()));
  EXPECT_EQ(index.vocabulary_position("zzz"), index.vocabulary.size());
  // Postings follow the vocabulary: "mean" stands in the t-test (meanings, 1.5) and in the name
  // of the mean (4.0).
  const std::vector<WordPosting>& mean = index.postings[index.vocabulary_position("mean")];
  ASSERT_EQ(mean.size(), 2u);
  EXPECT_EQ(mean[0].entry, 1u);
  EXPECT_EQ(mean[0].field_weight, 1.5f);
  EXPECT_EQ(mean[1].entry, 2u);
  EXPECT_EQ(mean[1].field_weight, 4.0f);

  ASSERT_EQ(index.name_words.size(), 6u);
  EXPECT_EQ(joined(index.name_words[1].words), "one one-sample sample t t-test test");
  float sum = 0.0f;
  for (const std::string& w : index.name_words[1].words) sum += index.weight_of(w);
  EXPECT_EQ(index.name_words[1].weight, sum);
  // A name of stop words only.
  EXPECT_TRUE(index.name_words[4].words.empty());
  EXPECT_EQ(index.name_words[4].weight, 0.0f);
  EXPECT_TRUE(index.entries[4].fields[0].words.empty());

  // Snippet words of each question, sorted and distinct.
  EXPECT_EQ(joined(index.question_words[2][0]), "average");
}

TEST(QuestionIndex, SymbolsSignaturesAndForms) {
  const ModelPack model = testing::load_test_pack(kPack);
  const QuestionIndex index = build_question_index(model);
  EXPECT_EQ(joined(sorted(index.input_symbols)), "alternative data i k mu0 v w x y");

  std::vector<std::string> lines;
  for (const auto& [signature, keys] : index.signatures)
    lines.push_back(signature_text(signature) + ": " + joined(keys));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       ": which_one",
                       "(* all): which_one",
                       "(choice number)(number number)(vector number)(* all): t_test_one_sample",
                       "(integer number)(number number)(vector number)(* all): z_pair",
                       "(number number)(vector number): t_test_one_sample z_pair",
                       "(vector number): mean median",
                       "(vector number)(* all): mean median",
                   }));
  EXPECT_EQ(signature_text(input_signature(model.procedures[4].inputs, true)),
            "(number number)(vector number)");

  // The declined documented question is left out; the others keep their order.
  ASSERT_EQ(index.forms.size(), 2u);
  EXPECT_EQ(index.forms[0].key, "mean");
  EXPECT_EQ(testing::describe_slots(index.forms[0]), "Data@2 ListText");
  EXPECT_EQ(index.forms[1].outcome, "OUT_OF_SCOPE");
}

TEST(QuestionIndex, EmptyModel) {
  const QuestionIndex index = build_question_index(ModelPack());
  EXPECT_TRUE(index.entries.empty());
  EXPECT_TRUE(index.vocabulary.empty());
  EXPECT_TRUE(index.name_words.empty());
  EXPECT_TRUE(index.signatures.empty());
  EXPECT_TRUE(index.forms.empty());
  EXPECT_EQ(index.weight_of("mean"), 0.0f);
}

// SipHash-1-3 with both keys zero. The values were computed by a second implementation written
// from the algorithm's definition (which reproduces the SipHash-2-4 vectors of the paper with the
// rounds set to 2 and 4) and agree with CPython's bytes hash under PYTHONHASHSEED=0, which is
// SipHash-1-3 with zero keys.
TEST(SipHash13, ZeroKeyValues) {
  const auto bytes_up_to = [](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(i));
    return s;
  };
  const auto hash = [](std::string_view bytes) {
    SipHash13 h;
    h.write(bytes);
    return h.finish();
  };
  // Bytes 00 01 .. n-1: no block, part of one, whole blocks and a tail.
  const struct {
    std::size_t n;
    std::uint64_t hash;
  } rows[] = {
      {0, 0xD1FBA762150C532CULL},  {1, 0x68A914128E01E473ULL},  {7, 0x2F098AB0C751325AULL},
      {8, 0xEAD411E67EBE2EEAULL},  {9, 0x75927F9D95124362ULL},  {15, 0xF30EB725BB91C9EAULL},
      {16, 0x8972188433A5C5B7ULL}, {63, 0x385D3E39E5F37359ULL},
  };
  for (const auto& r : rows) EXPECT_EQ(hash(bytes_up_to(r.n)), r.hash) << r.n;
  EXPECT_EQ(hash("a"), 0x407448D2B89B1813ULL);
  EXPECT_EQ(hash("abcdefgh"), 0x3F7B849C0B8E35EAULL);
  EXPECT_EQ(hash("The quick brown fox jumps over the lazy dog"), 0x8DF676D3D00C451EULL);

  // Bytes fed in pieces hash as the whole; a number is its eight bytes, least significant first.
  const std::string all = bytes_up_to(63);
  for (const std::size_t piece : {1, 3, 5, 8, 13}) {
    SipHash13 h;
    for (std::size_t at = 0; at < all.size(); at += piece)
      h.write(std::string_view(all).substr(at, piece));
    EXPECT_EQ(h.finish(), 0x385D3E39E5F37359ULL) << piece;
  }
  SipHash13 h;
  h.write_u64(0x0706050403020100ULL);
  EXPECT_EQ(h.finish(), 0xEAD411E67EBE2EEAULL);
  // Finishing does not end the feed.
  h.write(std::string_view("\x08", 1));
  EXPECT_EQ(h.finish(), 0x75927F9D95124362ULL);
}

TEST(QuestionIndex, FingerprintIsSipHash13OfItsFeed) {
  // "test" FF "1" FF, 3 forms, "ohms_law" FF, then per procedure key FF name FF and the numbers of
  // its templates and inputs (8 bytes each): 197 bytes.
  EXPECT_EQ(model_fingerprint(testing::load_test_pack(kPack)), 0xD69EA07A9CA2B57EULL);
  // FF FF and eight zero bytes.
  EXPECT_EQ(model_fingerprint(ModelPack()), 0x9404E2E53BE38806ULL);
}

TEST(QuestionIndex, FingerprintFollowsWhatTellsContentsApart) {
  const ModelPack model = testing::load_test_pack(kPack);
  const std::uint64_t base = model_fingerprint(model);
  EXPECT_EQ(model_fingerprint(testing::load_test_pack(kPack)), base);
  const struct {
    const char* change;
    void (*apply)(ModelPack&);
  } changes[] = {
      {"model id", [](ModelPack& m) { m.model += "x"; }},
      {"version", [](ModelPack& m) { m.version = "2"; }},
      {"forms", [](ModelPack& m) { m.forms.pop_back(); }},
      {"relation key", [](ModelPack& m) { m.relations[0].key = "ohm"; }},
      {"procedure key", [](ModelPack& m) { m.procedures[1].key = "average"; }},
      {"procedure name", [](ModelPack& m) { m.procedures[1].name = "Average"; }},
      {"templates", [](ModelPack& m) { m.procedures[1].templates.push_back("t"); }},
      {"inputs", [](ModelPack& m) { m.procedures[3].inputs.emplace_back(); }},
      {"procedures", [](ModelPack& m) { m.procedures.pop_back(); }},
      // A text boundary moves: "t_test_one_sample" + "One-sample t-test" is not the same feed.
      {"boundary",
       [](ModelPack& m) {
         m.procedures[0].key += "O";
         m.procedures[0].name.erase(0, 1);
       }},
  };
  for (const auto& c : changes) {
    ModelPack changed = testing::load_test_pack(kPack);
    c.apply(changed);
    EXPECT_NE(model_fingerprint(changed), base) << c.change;
  }
}

TEST(QuestionIndexCache, BuildsOncePerModelAndContent) {
  ModelPack model = testing::load_test_pack(kPack);
  const std::shared_ptr<const QuestionIndex> first = question_index(model);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->entries.size(), 6u);
  EXPECT_EQ(question_index(model), first);
  // Another model of the same content is another model.
  const ModelPack twin = testing::load_test_pack(kPack);
  EXPECT_NE(question_index(twin), first);
  // The same model with other contents gets a new index.
  model.procedures.pop_back();
  const std::shared_ptr<const QuestionIndex> second = question_index(model);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->entries.size(), 5u);
  EXPECT_EQ(question_index(model), second);
}

TEST(QuestionIndexCache, EvictsTheOldestOf65) {
  std::vector<std::unique_ptr<ModelPack>> models;
  std::vector<std::shared_ptr<const QuestionIndex>> indexes;
  for (std::size_t i = 0; i <= kQuestionIndexCacheSize; ++i) {
    models.push_back(std::make_unique<ModelPack>());
    models.back()->model = "m" + std::to_string(i);
    indexes.push_back(question_index(*models.back()));
  }
  // The second is still cached; the first was evicted by the 65th, and its handle still works.
  EXPECT_EQ(question_index(*models[1]), indexes[1]);
  EXPECT_EQ(question_index(*models.back()), indexes.back());
  const std::shared_ptr<const QuestionIndex> again = question_index(*models[0]);
  EXPECT_NE(again, indexes[0]);
  EXPECT_TRUE(indexes[0]->entries.empty());
}

TEST(QuestionIndexCache, ConcurrentFirstCallsShareTheCache) {
  const ModelPack model = testing::load_test_pack(kPack);
  constexpr int kThreads = 4;
  std::vector<std::shared_ptr<const QuestionIndex>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] { seen[i] = question_index(model); });
  for (std::thread& t : threads) t.join();
  // Threads that missed together each built one; later calls get one of them, always the same.
  const std::shared_ptr<const QuestionIndex> later = question_index(model);
  EXPECT_NE(std::find(seen.begin(), seen.end(), later), seen.end());
  EXPECT_EQ(question_index(model), later);
  for (const auto& index : seen) {
    ASSERT_TRUE(index);
    EXPECT_EQ(index->vocabulary, later->vocabulary);
  }
}

}  // namespace
}  // namespace tn
