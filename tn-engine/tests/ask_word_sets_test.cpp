/*
 * Checks the word-set helpers used when matching questions: filtering topic words, taking the
 * significant stems of a name, adding a word in its normal form, counting shared words and set
 * differences, splitting on underscores and hyphens, reducing text to plain words, and finding a
 * word in any weighted field of an entry. No test relies on WordSet iteration order, because the
 * sorted_words overloads sort before joining.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ask/question_index.h"
#include "ask/word_sets.h"
#include "ask_test_util.h"

namespace tn {
namespace {

using testing::joined;

std::string sorted_words(const WordSet& set) {
  std::vector<std::string> words(set.begin(), set.end());
  std::sort(words.begin(), words.end());
  return joined(words);
}

std::string sorted_words(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return joined(words);
}

TEST(FilterTopicWords, DropsShortStopAndListWords) {
  const std::vector<std::string> words = {
      "sd",      "the", "value",    "sample",       "variance",
      "values",  "chi", "kurtosis", "\u03C3\u03BC", "\u03C3\u03BC\u03B1",
      "variance"};
  // Words are tested as written: "value" goes but "values" stays, and duplicates and order are
  // kept. Length counts characters, so the two-character escaped word goes although it spans four
  // bytes, while the three-character one stays like "chi".
  EXPECT_EQ(joined(filter_topic_words(words, {})),
            "variance values chi kurtosis \u03C3\u03BC\u03B1 variance");
  // Words named in the second argument are dropped as well.
  EXPECT_EQ(joined(filter_topic_words(words, {"kurtosis", "chi"})),
            "variance values \u03C3\u03BC\u03B1 variance");
}

TEST(SignificantStems, NameWords) {
  const auto stems = [](std::string_view name) { return sorted_words(significant_stems(name)); };
  // A hyphenated word stays whole and, holding a "-", is left out, pieces and all.
  EXPECT_EQ(stems("chi-square test of the data"), "test");
  EXPECT_EQ(stems("One-sample t-test"), "");
  EXPECT_EQ(stems("Paired t-test"), "paired");
  EXPECT_EQ(stems("Sample variance"), "variance");
  EXPECT_EQ(stems("Paired t test"), "paired test");
  // The possessive 's goes and the name is lowercased; tau-b is left out like the other hyphenated
  // words.
  EXPECT_EQ(stems("Kendall's tau-b rank correlation"), "correlation kendall rank");
  EXPECT_EQ(stems(""), "");
}

TEST(AddSignificantWord, NormalFormUnlessStopOrListWord) {
  WordSet set;
  add_significant_word(set, "measurements");  // "measurement" is a list noun
  add_significant_word(set, "values");        // "value" is a stop word
  add_significant_word(set, "the");
  EXPECT_TRUE(set.empty());
  // Two letters are enough here, unlike in filter_topic_words, and "means" is stored as "mean".
  add_significant_word(set, "ab");
  add_significant_word(set, "means");
  EXPECT_EQ(sorted_words(set), "ab mean");
}

TEST(WordSetOperations, CountsAndDifferences) {
  const WordSet a = {"how", "mean", "sd", "rate"};
  const WordSet b = {"sd", "rate", "other"};
  EXPECT_EQ(shared_word_count(a, b), 2u);
  EXPECT_EQ(shared_word_count(b, a), 2u);
  EXPECT_EQ(shared_word_count(a, {}), 0u);
  EXPECT_EQ(shared_word_count({}, a), 0u);
  EXPECT_EQ(sorted_words(words_not_in(a, b)), "mean");
  EXPECT_EQ(sorted_words(words_not_in(a, {})), "mean rate sd");  // never "how"
  EXPECT_EQ(sorted_words(word_set({"b", "a", "b"})), "a b");
}

TEST(WordPieces, UnderscoresHyphensAndPlainWords) {
  WordSet set;
  add_underscore_pieces(set, "p_value");
  EXPECT_EQ(sorted_words(set), "p value");
  set.clear();
  // A trailing underscore leaves an empty piece in the set, so the set holds two words.
  add_underscore_pieces(set, "x_");
  EXPECT_EQ(set.size(), 2u);
  EXPECT_TRUE(set.contains("x") && set.contains(""));
  set.clear();
  add_underscore_pieces(set, "sample_means");
  EXPECT_EQ(sorted_words(set), "mean sample");

  EXPECT_EQ(joined(hyphen_piece_forms("right-tails")), "right tail");
  // Hyphen pieces keep an empty piece too, and each piece takes its normal form, so "cats" becomes
  // "cat".
  EXPECT_EQ(hyphen_piece_forms("a--cats"), (std::vector<std::string>{"a", "", "cat"}));
  EXPECT_EQ(joined(hyphen_piece_forms("plain")), "plain");

  EXPECT_EQ(joined(plain_words("two-sided_Test")), "two sided test");
  // Digits and bracketed number groups vanish, the apostrophe is dropped to give "students", and
  // hyphens split words.
  EXPECT_EQ(joined(plain_words("Student's t-test of 3 [1, 2] (1, 2)")), "students t test of");
  // A digit-only underscore piece is dropped, and "values" keeps its s here, unlike "means" in
  // add_underscore_pieces.
  EXPECT_EQ(joined(plain_words("p_1 values")), "p values");
  EXPECT_EQ(joined(plain_words("")), "");
}

// A minimal entry holding just the fields vector that entry_sets_contain searches by entry index.
struct Entry {
  std::vector<WeightedField> fields;
};

TEST(EntrySetsContain, AnyFieldOfTheEntry) {
  const std::vector<Entry> entries = {
      {{{4.0f, {"mean"}}, {1.5f, {"sample", "size"}}}},
      {{{4.0f, {}}, {0.7f, {"ratio"}}}},
  };
  EXPECT_TRUE(entry_sets_contain(entries, 0, "size"));
  EXPECT_TRUE(entry_sets_contain(entries, 0, "mean"));
  EXPECT_FALSE(entry_sets_contain(entries, 0, "ratio"));
  EXPECT_TRUE(entry_sets_contain(entries, 1, "ratio"));
  EXPECT_FALSE(entry_sets_contain(entries, 1, "mean"));
}

}  // namespace
}  // namespace tn
