#include "ask/capability_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/question_index.h"
#include "ask_test_util.h"
#include "core/model_pack.h"
#include "json/json.h"
#include "test_pack.h"

namespace tn {
namespace {

// "word:score" pairs of a group, in order.
std::string describe_group(const WordGroup& group) {
  std::string out;
  for (const VocabularyMatch& m : group) {
    if (!out.empty()) out += ' ';
    char score[16];
    std::snprintf(score, sizeof score, "%g", static_cast<double>(m.score));
    out += m.word + ":" + score;
  }
  return out;
}

TEST(MatchVocabulary, ExactPrefixAndMisspelledWords) {
  const std::vector<std::string> vocabulary = {
      "deviation", "me",        "mean",       "meant",     "median", "standard",
      "statistic", "statistics", "t",         "t-test",    "test",   "tests",
      "variance",  "\u00e9t\u00e9", "\u00e9t\u00e9s"};
  const struct {
    const char* word;
    bool typing;
    const char* group;
  } cases[] = {
      {"t", true, "t:1"},  // one character: the word itself only
      {"z", true, ""},
      {"me", true, "me:1 mean:0.85 meant:0.85 median:0.85"},
      {"me", false, "me:1"},  // two characters after a blank: exactly only
      {"mea", true, "mean:0.85 meant:0.85"},
      {"mea", false, "mean:0.7 meant:0.7"},
      {"mean", false, "mean:1 meant:0.7"},
      {"test", true, "test:1 tests:0.85"},
      // One edit for words under 7 characters (a transposition is two).
      {"meab", false, "mean:0.65"},
      {"tset", false, ""},
      {"varience", false, "variance:0.65"},
      {"deviaton", false, "deviation:0.65"},
      {"statistc", false, "statistic:0.65 statistics:0.5"},
      {"stastistics", false, "statistics:0.65 statistic:0.5"},
      // Characters, not bytes, are counted and compared.
      {"\u00e9t\u00e9", true, "\u00e9t\u00e9:1 \u00e9t\u00e9s:0.85"},
      {"\u00e9tes", false, "\u00e9t\u00e9s:0.65"},
      {"", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describe_group(match_vocabulary(vocabulary, c.word, c.typing)), c.group) << c.word;
  EXPECT_TRUE(match_vocabulary({}, "mean", true).empty());
}

TEST(MatchVocabulary, KeepsTheBest40InByteOrder) {
  std::vector<std::string> vocabulary;
  for (char c = 'z'; c >= 'a'; --c) {
    vocabulary.push_back(std::string("word") + c);
    vocabulary.push_back(std::string("word") + c + c);
  }
  vocabulary.push_back("worf");  // one edit away
  std::sort(vocabulary.begin(), vocabulary.end());
  const WordGroup group = match_vocabulary(vocabulary, "word", true);
  ASSERT_EQ(group.size(), kWordGroupSize);
  EXPECT_EQ(group.front().word, "worda");
  EXPECT_EQ(group[1].word, "wordaa");
  EXPECT_EQ(group.back().word, "wordtt");
  for (const VocabularyMatch& m : group) EXPECT_EQ(m.score, kTypedPrefixMatch);
}

// Four capabilities over a small vocabulary; N = 4, so a word of one entry weighs ln 5 and one of
// two entries ln 3.
const char* const kPack = R"({"kinds": {}, "relations": [], "procedures": [
  {"key": "alpha_beta", "name": "Alpha", "templates": ["Nothing here.", "An alpha question."],
   "method": "alpha method"},
  {"key": "gamma", "name": "Beta gamma", "method": "beta rule",
   "questions": ["gamma "]},
  {"key": "delta_x", "name": "Delta", "method": "d"},
  {"key": "delta_a", "name": "Delta", "method": "d"}]})";

// The pack with a question of 6 + 170 characters for the second capability.
std::string pack_text() {
  std::string text = kPack;
  std::string long_word;
  for (int i = 0; i < 170; ++i) long_word += "\u00e9";
  text.insert(text.find("gamma \"") + 6, long_word);
  return text;
}

const QuestionIndex& search_index() {
  static const QuestionIndex index = build_question_index(testing::load_test_pack(pack_text()));
  return index;
}

std::string scored(const std::vector<CapabilityScore>& candidates) {
  std::string out;
  for (const CapabilityScore& c : candidates) {
    if (!out.empty()) out += ' ';
    char score[32];
    std::snprintf(score, sizeof score, "%.9g", static_cast<double>(c.score));
    out += search_index().entries[c.entry].key + ":" + score;
  }
  return out;
}

TEST(ScoreCapabilities, FieldWeightsWordWeightsAndExactNameWords) {
  // A query of one group of one word.
  const auto group = [](const char* word, float score) {
    return std::vector<WordGroup>{WordGroup{VocabularyMatch{word, score}}};
  };
  const std::vector<CapabilityScore> alpha = score_capabilities(search_index(),
                                                                group("alpha", 1.0f));
  ASSERT_EQ(alpha.size(), 1u);
  // The name field (4.0) x ln 5, and the name word alpha written in full: 4 x its weight / the
  // weight of the name words.
  EXPECT_EQ(alpha[0].score, 10.437751770019531f);
  EXPECT_EQ(scored(score_capabilities(search_index(), group("beta", 1.0f))),
            "gamma:6.01718473 alpha_beta:3.84514308");
  // Equal scores in key order.
  EXPECT_EQ(scored(score_capabilities(search_index(), group("delta", 1.0f))),
            "delta_a:8.39444923 delta_x:8.39444923");
  // A word matched less than exactly earns no name bonus.
  EXPECT_EQ(scored(score_capabilities(search_index(), group("alpha", 0.65f))),
            "alpha_beta:4.18453836");
  EXPECT_TRUE(score_capabilities(search_index(), group("zeta", 1.0f)).empty());
  EXPECT_TRUE(score_capabilities(search_index(), {}).empty());
  EXPECT_TRUE(score_capabilities(build_question_index(ModelPack()),
                                 group("alpha", 1.0f))
                  .empty());
}

// "key score" of each hit, in order.
std::string ranked(std::string_view query, std::size_t limit = 10) {
  const json::ReadResult r = json::read(search_capabilities(search_index(), query, limit));
  EXPECT_TRUE(r && r.value->is_array()) << query;
  if (!r || !r.value->is_array()) return "?";
  std::string out;
  for (const json::Value& hit : r.value->array()) {
    if (!out.empty()) out += ", ";
    out += hit.find("key")->text() + " " + json::write(*hit.find("score"));
  }
  return out;
}

TEST(SearchCapabilities, RanksByWordsNamesAndKeys) {
  const struct {
    const char* query;
    const char* hits;
  } cases[] = {
      // Fields and name words, and the name that holds the whole query.
      {"alpha", "alpha_beta 16.438"},
      {"beta ", "gamma 10.517, alpha_beta 3.845"},
      {"delta", "delta_a 14.394, delta_x 14.394"},
      // The key typed with blanks for its underscores.
      {"delta x", "delta_x 27.027, delta_a 11.394"},
      {"  Delta X  ", "delta_x 27.027, delta_a 11.394"},
      // A misspelling one edit away.
      {"gama", "gamma 5.16"},
      // A hyphenated word: its parts of two bytes or more are words of their own.
      {"alpha-beta", "alpha_beta 17.283, gamma 7.517"},
      // A stop word is still a beginning while it is typed.
      {"her", "alpha_beta 1.368"},
      {"her ", ""},
      {"", ""},
      {"   ", ""},
      {"the ", ""},
      {"qqqq", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ranked(c.query), c.hits) << c.query;
  EXPECT_EQ(ranked("delta", 1), "delta_a 14.394");
  EXPECT_EQ(search_capabilities(search_index(), "delta", 0), "[]");
}

TEST(SearchCapabilities, ReadsTwelveWordsOf200Characters) {
  const std::string eleven = "one two three four five six seven eight nine ten eleven ";
  EXPECT_EQ(ranked(eleven + "alpha"), "alpha_beta 13.438");
  EXPECT_EQ(ranked(eleven + "twelve alpha"), "");
  EXPECT_EQ(ranked(std::string(195, ' ') + "alpha"), "alpha_beta 16.438");
  EXPECT_EQ(ranked(std::string(200, ' ') + "alpha"), "");
  // Cut at character 200, the last word "alph" is still being typed.
  EXPECT_EQ(ranked(std::string(196, ' ') + "alpha"), "alpha_beta 11.022");
}

TEST(SearchCapabilities, HitObjects) {
  EXPECT_EQ(search_capabilities(search_index(), "alpha", 5),
            R"([{"key":"alpha_beta","name":"Alpha","kind":"procedure","topic":"other",)"
            R"("score":16.438,"snippet":"An alpha question."}])");
  // The first question with a matched word, the method text included; else the summary.
  const json::ReadResult beta = json::read(search_capabilities(search_index(), "beta", 5));
  ASSERT_TRUE(beta);
  ASSERT_EQ(beta.value->array().size(), 2u);
  EXPECT_EQ(beta.value->array()[0].find("snippet")->text(), "beta rule");
  EXPECT_EQ(beta.value->array()[1].find("snippet")->text(), "alpha method");
  // A snippet is cut at 160 characters, not bytes.
  const json::ReadResult gamma = json::read(search_capabilities(search_index(), "gamma", 5));
  ASSERT_TRUE(gamma);
  const std::string snippet = gamma.value->array()[0].find("snippet")->text();
  std::string expected = "gamma ";
  for (int i = 0; i < 154; ++i) expected += "\u00e9";
  EXPECT_EQ(snippet, expected + "\u2026");
}

TEST(SearchCapabilities, OddQueriesGiveJsonArrays) {
  const std::string queries[] = {
      "\xff\xfe", "alp\x80ha", "alpha\xe2\x82", std::string(5000, 'a'), "- - -", "'''", "alpha-",
      "-beta", "a--b", "[1, 2] (3, 4) 5e400", std::string("alpha\0beta", 10), "\u00e9\u0301t\u00e9"};
  for (const std::string& q : queries) {
    const json::ReadResult r = json::read(search_capabilities(search_index(), q, 60));
    EXPECT_TRUE(r && r.value->is_array()) << q;
  }
  // A trailing "-" is no part of the word, but the name no longer holds the whole query.
  EXPECT_EQ(ranked("alpha-"), "alpha_beta 13.438");
}

TEST(SearchCapabilities, ModelsIndexIsCached) {
  const ModelPack model = testing::load_test_pack(pack_text());
  EXPECT_EQ(search_capabilities(model, "delta x", 2), search_capabilities(search_index(), "delta x", 2));
  EXPECT_EQ(question_index(model), question_index(model));
}

}  // namespace
}  // namespace tn
