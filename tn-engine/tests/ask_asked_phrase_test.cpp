/*
 * Tests for the question-reading steps that find which quantity a question asks for. The steps run
 * on tokenize_question's tokens: find the last asking verb and the end of its clause, take the
 * words asked after it, split a noun phrase into head and qualifier, and match words against a
 * procedure's outputs by their meanings and symbol pieces. Tokens are counted by index, and
 * punctuation marks count as tokens.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ask/asked_output.h"
#include "ask/asked_phrase.h"
#include "ask_test_util.h"

namespace tn {
namespace {

using testing::joined;

TEST(FindQuestionVerb, LastVerbAndClauseEnd) {
  struct Row {
    std::string question;
    std::size_t verb, end;
  };
  // `verb` is the index of the last asking verb, or 0 when there is none, and `end` is the index
  // of the mark that ends its clause, or the token count. For "Compute the mean, then find the
  // variance." the verb "find" is token 5 and the period is token 8. "whatnot" is not a verb, so
  // that row falls back to 0, and the end is the "!" at 4.
  const Row rows[] = {
      {"Find the mean, then stop. Ok", 0, 6},
      {"Compute the mean, then find the variance.", 5, 8},
      {"the mean; x", 0, 2},  // no verb: the end is searched from the second token
      {"; the mean", 0, 3},   // ... so a mark at the very start does not end it
      {"what? what", 2, 3},
      {"The whatnot is 5!", 0, 4},
      {"", 0, 0},
  };
  for (const Row& r : rows) {
    const QuestionVerb q = find_question_verb(tokenize_question(r.question));
    EXPECT_EQ(q.verb, r.verb) << r.question;
    EXPECT_EQ(q.end, r.end) << r.question;
  }
}

TEST(AskedQuantityWords, PhraseAfterTheVerb) {
  struct Row {
    std::string question;
    std::string asked;
  };
  // The rows keep at most eight words after the verb ("b" to "i", with "j" dropped). No phrase
  // comes back when a bracket, parenthesis or "Given" clause comes first, or when there is no verb
  // and no leading noun.
  const Row rows[] = {
      {"Find the standard error of the mean.", "standard error"},
      {"What is the p-value?", "p-value"},
      {"How many trials are needed", "trials"},
      {"Compute the mean, then find the variance.", "variance"},
      {"Is 5 greater than 3?", ""},
      {"Standard deviation of 4, 5, 6", "standard deviation"},
      {"determine 12 % of the total", "of the total"},
      {"What's the students' mean?", "whats the students"},
      {"Given x = 3, the mean?", ""},
      {"[1, 2] mean", ""},
      {"find a b c d e f g h i j", "b c d e f g h i"},  // "a" is a lead word
      {"find (the mean)", ""},
      {"calculate", ""},
      {"", ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(joined(asked_quantity_words(tokenize_question(r.question))), r.asked) << r.question;
}

TEST(ReadNounPhrase, HeadAndQualifier) {
  struct Row {
    std::string text;
    std::string head, qualifier;
  };
  // Articles such as "the" and "a" are skipped. The rows cap the head at eight words and the
  // qualifier at six, and when a ninth head word comes before "of", the qualifier is dropped.
  // Nested "of the ... of each of" phrases keep only their nouns ("heights groups").
  const Row rows[] = {
      {"the standard error of the mean", "standard error", "mean"},
      {"standard deviation of 4, 5, 6", "standard deviation", ""},
      {"the mean of the heights of each of these groups", "mean", "heights groups"},
      {"the mean of heights given x", "mean", "heights"},
      {"the mean in a b c d e f g h", "mean", "b c d e f g"},  // "a" is skipped
      {"a1 a2 a3 a4 a5 a6 a7 a8 of mean", "a1 a2 a3 a4 a5 a6 a7 a8", "mean"},
      {"a1 a2 a3 a4 a5 a6 a7 a8 a9 of mean", "a1 a2 a3 a4 a5 a6 a7 a8", ""},
      {"the total expected value of x", "of x", ""},
      {"the rate per hour", "rate", ""},
      {"5 ' the % mean", "mean", ""},
      {"the = mean", "", ""},
      {"the", "", ""},
  };
  for (const Row& r : rows) {
    const std::vector<QuestionToken> tokens = tokenize_question(r.text);
    const NounPhrase p = read_noun_phrase(tokens, 0, 99);  // `to` is cut to the token count
    EXPECT_EQ(joined(p.head), r.head) << r.text;
    EXPECT_EQ(joined(p.qualifier), r.qualifier) << r.text;
  }
  // The range bounds the phrase and its qualifier.
  const std::vector<QuestionToken> tokens = tokenize_question("x the mean of the heights y");
  EXPECT_EQ(joined(read_noun_phrase(tokens, 1, 3).head), "mean");
  EXPECT_EQ(joined(read_noun_phrase(tokens, 1, 6).qualifier), "heights");
  // A range whose start is past its end gives an empty head.
  EXPECT_TRUE(read_noun_phrase(tokens, 4, 2).head.empty());
}

// Builds an output with only a symbol and a meaning set.
ProcedureOutput output(std::string symbol, std::string meaning) {
  ProcedureOutput o;
  o.symbol = std::move(symbol);
  o.meaning = std::move(meaning);
  return o;
}

// One procedure whose four outputs cover a plural meaning, a hyphenated meaning, a meaning with an
// "of" qualifier and a meaning made of only lead words.
std::vector<Procedure> procedures() {
  Procedure p;
  p.key = "sample_standard_deviation";
  p.outputs = {output("s", "sample standard deviations"), output("p_value", "two-sided p-value"),
               output("n", "number of observations"), output("v", "the value")};
  return {p};
}

TEST(TargetOutputWords, NormalisedHeadOfTheOutputMeaning) {
  const std::vector<Procedure> ps = procedures();
  const auto words = [&](std::string_view key, std::optional<std::string> target) {
    const std::optional<std::vector<std::string>> w = target_output_words(ps, key, target);
    return w ? joined(*w) : "none";
  };
  // The answer is the head of the output's meaning with plurals made singular ("deviations"
  // becomes "deviation") and its qualifier cut ("number of observations" becomes "number"). An
  // unknown procedure, an unknown symbol, no target or a meaning of only lead words gives nothing.
  EXPECT_EQ(words("sample_standard_deviation", "s"), "sample standard deviation");
  EXPECT_EQ(words("sample_standard_deviation", "p_value"), "two-sided p-value");
  EXPECT_EQ(words("sample_standard_deviation", "n"), "number");
  EXPECT_EQ(words("sample_standard_deviation", "v"), "none");  // only lead words
  EXPECT_EQ(words("sample_standard_deviation", std::nullopt), "none");
  EXPECT_EQ(words("sample_standard_deviation", "q"), "none");
  EXPECT_EQ(words("mean", "s"), "none");
}

TEST(FindOutputByWord, HeadWordOrSymbolPiece) {
  const std::vector<ProcedureOutput> outputs = procedures().front().outputs;
  const auto found = [&](std::string_view word) {
    std::string out;
    // The index of each matching output is joined into one string, so "" means no output matched.
    for (std::size_t i : find_output_by_word(outputs, word)) out += std::to_string(i);
    return out;
  };
  EXPECT_EQ(found("deviation"), "0");
  // A word matches an output's head word or a piece of its symbol split at "_", but not a
  // qualifier or modifier word such as "observation" or "standard".
  EXPECT_EQ(found("value"), "1");  // a piece of p_value; "the value" has no head word
  EXPECT_EQ(found("p"), "1");
  EXPECT_EQ(found("p-value"), "1");
  EXPECT_EQ(found("number"), "2");
  EXPECT_EQ(found("n"), "2");
  EXPECT_EQ(found("observation"), "");  // a qualifier word names nothing
  EXPECT_EQ(found("standard"), "");
}

TEST(AskedContentWords, NormalFormsAndPieces) {
  struct Row {
    std::vector<std::string> asked;
    std::string words;
  };
  // Plurals are made singular and hyphenated words also add their pieces. An empty piece is not
  // added, so "upper-" adds only "upper". "the", "data", "samples" and "values" add nothing.
  const Row rows[] = {
      {{"chi-squares", "statistic"}, "chi-square chi square statistic"},
      {{"values", "mean"}, "mean"},
      {{"p-value"}, "p-value p"},
      {{"the", "data", "samples"}, ""},
      {{"upper-"}, "upper- upper"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(joined(asked_content_words(r.asked)), r.words) << joined(r.asked);
}

TEST(OutputCandidates, OutputsHoldingTheKeyWord) {
  const std::vector<OutputVocabulary> vocabularies = {
      {{"mean", "difference"}, "d"}, {{"difference"}, "diff"}, {{"mean"}, "m"}, {{}, "e"}};
  const auto shown = [&](std::vector<std::size_t> positions, std::vector<std::string> asked) {
    std::string out;
    for (const OutputCandidate& c : output_candidates(positions, vocabularies, "difference", asked))
      out += (out.empty() ? "" : " ") + std::string(c.symbol) + ":" + std::to_string(c.count);
    return out;
  };
  // Only vocabularies that hold the key word "difference" are kept, in the order of `positions`.
  // Each count is the number of asked words found in that vocabulary, repeats included: for "mean
  // mean difference", d counts 2 + 1 = 3. With no asked words, d is still kept with a count of 0.
  EXPECT_EQ(shown({0, 1, 2, 3}, {"mean", "difference"}), "d:2 diff:1");
  EXPECT_EQ(shown({1, 0}, {"mean", "mean", "difference"}), "diff:1 d:3");
  EXPECT_EQ(shown({2, 3}, {"difference"}), "");
  EXPECT_EQ(shown({0}, {}), "d:0");
}

}  // namespace
}  // namespace tn
