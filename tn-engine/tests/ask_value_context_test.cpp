/*
 * Checks the helpers that gather the words around a number in a question, weigh those words
 * against an input's vocabulary, build that vocabulary from a procedure input's symbol and
 * meaning, and split inputs into list, number and choice groups. The shown and context_of helpers
 * turn results into text. context_of tokenizes the question, finds the first token whose text
 * equals the value, and shows the words value_context_words returns for it, each with its weight.
 * Each table row carries its question, so a failing row names it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ask/value_context.h"
#include "ask_test_util.h"
#include "core/input_value.h"

namespace tn {
namespace {

// "deviation 1 standard 0.8 cm 1.5"
std::string shown(const std::vector<ContextWord>& words) {
  std::string out;
  for (const ContextWord& w : words) {
    // Sixteen bytes hold any %g rendering of a float, which keeps six significant digits, so 0.8f
    // prints as 0.8 and not as its longer double expansion.
    char weight[16];
    std::snprintf(weight, sizeof weight, "%g", static_cast<double>(w.weight));
    out += (out.empty() ? "" : " ") + w.word + " " + weight;
  }
  return out;
}

// The context words of the first token of `question` whose text is `value`.
std::string context_of(std::string_view question, std::string_view value, std::size_t extra = 0) {
  const std::vector<QuestionToken> tokens = tokenize_question(question);
  // Only the first token with the value's text is used, so a row whose value repeats tests its
  // first place.
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].text == value) return shown(value_context_words(tokens, i, extra));
  // Failing here matters, because returning an empty string alone would pass the rows that expect
  // no words.
  ADD_FAILURE() << value << " is not a token of " << question;
  return "";
}

TEST(ValueContextWords, WordsAroundAValue) {
  struct Row {
    std::string question, value;
    std::size_t extra;
    std::string words;
  };
  // Read together, the rows show the weights. The two nearest words before a value get 1 and up to
  // four more get 0.8, while the first word after gets 1.5 and the next two get 0.5. Stop words
  // such as "is" take a place without being listed. In the counting row "one" is seventh before
  // and "eleven" fourth after, so neither appears.
  const Row rows[] = {
      // "is" and "the" are counted as words but left out.
      {"the sample standard deviation is 3.2 cm", "3.2", 0,
       "deviation 1 standard 0.8 sample 0.8 cm 1.5"},
      {"mean of 4, 5 and 6", "5", 0, ""},
      {"mean of 4, 5 and 6", "4", 0, "mean 1"},
      {"mean of 4, 5 and 6", "6", 0, ""},
      {"25 students", "25", 0, "student 1.5"},
      {"scores are 25", "25", 0, "score 1"},
      {"a well-known rate 7", "7", 0, "rate 1 well 1 known 1"},
      {"one two three four five six seven 5 eight nine ten eleven", "5", 0,
       "seven 1 six 1 five 0.8 four 0.8 three 0.8 two 0.8 eight 1.5 nine 0.5 ten 0.5"},
      // Symbols other than sentence and list marks are stepped over without counting.
      {"mean ( x ) = 5", "5", 0, "x 1 mean 1"},
      {"Student's scores: 5", "5", 0, "score 1 student 1"},
      {"[1, 2] size 5", "5", 0, "size 1"},
      {"rate 5 (1, 2) size", "5", 0, "rate 1"},
      {"mean 5. Size", "5", 0, "mean 1"},
      // The unit's tokens belong to the value.
      {"speed x = 4 km / h now", "4", 3, "x 1 speed 1 now 1.5"},
      {"a value of 5 and more", "5", 0, ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(context_of(r.question, r.value, r.extra), r.words) << r.question;
  EXPECT_TRUE(value_context_words({}, 0, 0).empty());
}

TEST(ContextMatchScore, WeightedAndCountedOnce) {
  const std::vector<ContextWord> words = {
      {"deviation", 1.0f}, {"standard", 0.8f}, {"sample", 0.8f}, {"cm", 1.5f}, {"deviation", 1.5f}};
  const WordSet vocabulary = {"standard", "deviation"};
  // Each vocabulary word counts once, at its first weight: deviation 1.0 plus standard 0.8 gives
  // 1.8, and the later deviation 1.5 is not added.
  EXPECT_FLOAT_EQ(context_match_score(words, vocabulary, {}), 1.8f);
  // A weight below 0.5 counts as 0.5; a word the map lacks counts 1.0.
  EXPECT_FLOAT_EQ(context_match_score(words, vocabulary, {{"deviation", 0.2f}}), 0.5f + 0.8f);
  EXPECT_FLOAT_EQ(context_match_score(words, vocabulary, {{"mean", 3.0f}}), 1.8f);
  // A factor above 1 scales the weight: standard's 0.8 times 2.0 gives 1.6.
  EXPECT_FLOAT_EQ(context_match_score(words, vocabulary, {{"standard", 2.0f}}), 1.0f + 1.6f);
  EXPECT_EQ(context_match_score(words, {}, {}), 0.0f);
  EXPECT_EQ(context_match_score({}, vocabulary, {}), 0.0f);
}

ProcedureInput input(std::string symbol, std::string type, std::string meaning = "") {
  ProcedureInput x;
  x.symbol = std::move(symbol);
  x.type = std::move(type);
  x.meaning = std::move(meaning);
  return x;
}

// Sorting makes the expected string independent of the set's iteration order.
std::string sorted_words(const WordSet& set) {
  std::vector<std::string> words(set.begin(), set.end());
  std::sort(words.begin(), words.end());
  return testing::joined(words);
}

TEST(InputVocabulary, MeaningAndSymbolPieces) {
  // The meaning and the symbol both give words: "of" is dropped and "trials" becomes "trial",
  // while the symbol n_trials adds "n".
  EXPECT_EQ(sorted_words(input_vocabulary(input("n_trials", "integer", "number of trials"))),
            "n number trial");
  // The doubled underscore leaves no empty word, and an empty meaning adds nothing.
  EXPECT_EQ(sorted_words(input_vocabulary(input("x__y", "number", ""))), "x y");
  // A hyphenated word of the meaning stays whole.
  EXPECT_EQ(sorted_words(input_vocabulary(input("Sigma_X", "number", "the two-sided level"))),
            "level sigma two-sided x");
  EXPECT_EQ(sorted_words(input_vocabulary(input("times", "vector", "follow-up times"))),
            "follow-up times");
}

TEST(FreeInputs, ByTypeAndNotBound) {
  const std::vector<ProcedureInput> inputs = {
      input("a", "vector"), input("b", ""),       input("c", "integer"),
      input("d", "choice"), input("e", "matrix"), input("f", "edges"),
      input("g", "number"), input("h", "text"),   input("i", "vector")};
  // Joining the symbols in order also checks that each group keeps the inputs' order.
  const auto symbols = [](const std::vector<const ProcedureInput*>& xs) {
    std::string out;
    for (const ProcedureInput* x : xs) out += x->symbol;
    return out;
  };
  const WordSet none;
  // vector, matrix and edges are list types; an empty type, integer and number are number types;
  // only choice is a choice; text falls in no group.
  EXPECT_EQ(symbols(list_inputs(inputs, none)), "aefi");
  EXPECT_EQ(symbols(number_inputs(inputs, none)), "bcg");
  EXPECT_EQ(symbols(choice_inputs(inputs, none)), "d");
  // Bound symbols are left out of every group.
  const WordSet bound = {"a", "c", "d"};
  EXPECT_EQ(symbols(list_inputs(inputs, bound)), "efi");
  EXPECT_EQ(symbols(number_inputs(inputs, bound)), "bg");
  EXPECT_EQ(symbols(choice_inputs(inputs, bound)), "");
  // A map of bound values serves as well as a set of symbols.
  const std::map<std::string, InputValue> values = {{"e", InputValue::integer(1)}};
  EXPECT_EQ(symbols(list_inputs(inputs, values)), "afi");
}

}  // namespace
}  // namespace tn
