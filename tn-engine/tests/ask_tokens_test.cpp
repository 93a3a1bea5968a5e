#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ask/question_chars.h"
#include "ask/question_tokens.h"
#include "ask_test_util.h"

namespace tn {
namespace {

using testing::describe_text;
using testing::joined;

TEST(TokenizeQuestion, KindsAndTexts) {
  struct Row {
    std::string text;
    std::string tokens;
  };
  const Row rows[] = {
      // Signs: after a digit a "-" is an operator; at the start, after "=", "(" or a space it is
      // the sign of the number.
      {"5-3", "Number 5 | Symbol - | Number 3"},
      {"x = -3", "Word x | Symbol = | Number -3"},
      {"-3", "Number -3"},
      {"(-3", "Symbol ( | Number -3"},
      {"a -.5", "Word a | Number -.5"},
      {"a-3", "Word a | Symbol - | Number 3"},
      {"+-3", "Symbol + | Symbol - | Number 3"},  // a sign needs an opening before it
      {"- 3", "Symbol - | Number 3"},
      // The minus sign and the dashes fold to "-".
      {"\u22123", "Number -3"},
      {"x=\u22122.5", "Word x | Symbol = | Number -2.5"},
      {"4\u20135", "Number 4 | Symbol - | Number 5"},
      {"4 \u2014 5", "Number 4 | Symbol - | Number 5"},
      // Exponents only when complete and not glued to a word.
      {"2e5", "Number 2e5"},
      {"2e5x", "Number 2 | Word e5x"},
      {"3e", "Number 3 | Word e"},
      {"1.5E-3", "Number 1.5E-3"},
      {"2e+", "Number 2 | Word e | Symbol +"},
      {"2e5_", "Number 2e5 | Word _"},
      // Points.
      {"1. ", "Number 1 | Symbol ."},
      {".5", "Number .5"},
      {"5.5.5", "Number 5.5 | Number .5"},
      // Thousands separators are not read: a comma separates numbers.
      {"1,000", "Number 1 | Symbol , | Number 000"},
      {"1 000", "Number 1 | Number 000"},
      // Units glued to numbers, and numeric characters inside words.
      {"3kg", "Number 3 | Word kg"},
      {"4m/s", "Number 4 | Word m | Symbol / | Word s"},
      {"9.81 m/s\u00B2", "Number 9.81 | Word m | Symbol / | Word s\u00B2"},
      {"m\u00B2", "Word m\u00B2"},
      {"x\u2081", "Word x\u2081"},
      {"\u00B2", "Symbol \u00B2"},
      {"25\u00B0C", "Number 25 | Symbol \u00B0 | Word C"},
      {"5%", "Number 5 | Symbol %"},
      // Digits other than ASCII are no number and start no word, but continue one.
      {"\u0663", "Symbol \u0663"},
      {"n\u0663", "Word n\u0663"},
      // A combining mark is not a letter: x-bar written with a combining macron is a word and a
      // symbol; the precomposed letters are words.
      {"x\u0304 = 4", "Word x | Symbol \u0304 | Symbol = | Number 4"},
      {"\u00E9cart-type", "Word \u00E9cart-type"},
      {"\u03C3 = 2", "Word \u03C3 | Symbol = | Number 2"},
      // Hyphens and apostrophes stay inside a word only before a letter.
      {"t-test", "Word t-test"},
      {"student's", "Word student's"},
      {"students'", "Word students | Symbol '"},
      {"student\u2019s", "Word student's"},
      {"covid-19", "Word covid | Symbol - | Number 19"},
      {"_x1", "Word _x1"},
      // Numeric tuples and bracket blocks.
      {"(1, 2.5, -3)", "List (1, 2.5, -3)"},
      {"( 1 ,2 )", "List (1, 2)"},
      {"(1.,.5,+2e3)", "List (1., .5, +2e3)"},
      {"(3)", "Symbol ( | Number 3 | Symbol )"},
      {"(a, b)", "Symbol ( | Word a | Symbol , | Word b | Symbol )"},
      {"(1,,2)", "Symbol ( | Number 1 | Symbol , | Symbol , | Number 2 | Symbol )"},
      {"(1, 2", "Symbol ( | Number 1 | Symbol , | Number 2"},
      {"((1,2))", "Symbol ( | List (1, 2) | Symbol )"},
      {"(1e, 2)", "Symbol ( | Number 1 | Word e | Symbol , | Number 2 | Symbol )"},
      {"(", "Symbol ("},
      {"[[1, 2], [3, 4]]", "List [[1, 2], [3, 4]]"},
      {"[1, 2", "Symbol [ | Number 1 | Symbol , | Number 2"},
      {"[a]]", "List [a] | Symbol ]"},
      // Comparison signs and multiplication signs.
      {"\u2264 5", "Symbol < | Symbol = | Number 5"},
      {"x\u22655", "Word x | Symbol > | Symbol = | Number 5"},
      {"3\u00D74", "Number 3 | Symbol * | Number 4"},
      {"3\u00B74\u22C55", "Number 3 | Symbol * | Number 4 | Symbol * | Number 5"},
      {"\u201Cyes\u201D", "Symbol \" | Word yes | Symbol \""},
      // White space of every kind separates.
      {"a\u00A0b\u3000c\u2029d", "Word a | Word b | Word c | Word d"},
      {"", ""},
      {" \t\n\u2003", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(describe_text(r.text), r.tokens) << r.text;
}

TEST(TokenizeQuestion, LowerValueAndSpacing) {
  const std::vector<QuestionToken> t = tokenize_question("Mean=4.5 of \u00C9CART [A, B] (1,2)");
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0].lower, "mean");
  EXPECT_EQ(t[0].text, "Mean");
  EXPECT_TRUE(t[0].spaced);
  EXPECT_TRUE(std::isnan(t[0].value));
  EXPECT_FALSE(t[1].spaced);  // "=" glued to "Mean"
  EXPECT_FALSE(t[2].spaced);
  EXPECT_EQ(t[2].kind, TokenKind::Number);
  EXPECT_EQ(t[2].value, 4.5);
  EXPECT_TRUE(t[3].spaced);
  EXPECT_EQ(t[4].lower, "\u00E9cart");
  EXPECT_EQ(t[5].lower, "[a, b]");  // bracket blocks are lower-cased, contents untouched
  EXPECT_EQ(t[5].text, "[A, B]");
  EXPECT_TRUE(std::isnan(t[5].value));
  EXPECT_EQ(t[6].lower, "(1, 2)");
  EXPECT_TRUE(std::isnan(t[6].value));
  EXPECT_TRUE(t[6].spaced);
  EXPECT_EQ(static_cast<int>(TokenKind::Word), 0);
  EXPECT_EQ(static_cast<int>(TokenKind::Number), 1);
  EXPECT_EQ(static_cast<int>(TokenKind::List), 2);
  EXPECT_EQ(static_cast<int>(TokenKind::Symbol), 3);
}

TEST(TokenizeQuestion, NumberValues) {
  struct Row {
    std::string text;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {"2e5", 200000.0},
      {"-3", -3.0},
      {".5", 0.5},
      {"1.5E-3", 0.0015},
      {"0.1", 0.1},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"\u22120.25", -0.25},
      {"+7", 7.0},
      {"9007199254740993", 9007199254740992.0},
  };
  for (const Row& r : rows) {
    const std::vector<QuestionToken> t = tokenize_question(r.text);
    ASSERT_EQ(t.size(), 1u) << r.text;
    EXPECT_EQ(t[0].kind, TokenKind::Number) << r.text;
    EXPECT_EQ(t[0].value, r.value) << r.text;
  }
}

TEST(TokenizeQuestion, Limits) {
  std::string numbers;
  for (int i = 0; i < 450; ++i) numbers += std::to_string(i) + " ";
  const std::vector<QuestionToken> t = tokenize_question(numbers);
  ASSERT_EQ(t.size(), 400u);
  EXPECT_EQ(t.back().text, "399");

  // Only the first 2000 characters are read: the word after them is not.
  EXPECT_EQ(describe_text(std::string(1998, ' ') + "abcd"), "Word ab");
  // Characters, not bytes: 1999 two-byte letters and then a word.
  std::string letters;
  for (int i = 0; i < 1999; ++i) letters += "\u00E9";
  EXPECT_EQ(tokenize_question(letters + " zz").size(), 1u);

  // A tuple that fills the character limit is still one list.
  const auto tuple = [](int n) {
    std::string s = "(";
    for (int i = 0; i < n; ++i) s += i ? ",1" : "1";
    return s + ")";
  };
  EXPECT_EQ(tokenize_question(tuple(999)).front().kind, TokenKind::List);
}

TEST(TokenizeQuestion, MalformedTextReadsAsReplacementCharacters) {
  const std::string replacement = "\uFFFD";
  EXPECT_EQ(describe_text("caf\xC3"), "Word caf | Symbol " + replacement);
  EXPECT_EQ(describe_text("\xE2\x88 5"),
            "Symbol " + replacement + " | Symbol " + replacement + " | Number 5");
  EXPECT_EQ(describe_text("a\xC0\xAF"
                          "b"),
            "Word a | Symbol " + replacement + " | Symbol " + replacement + " | Word b");
  EXPECT_EQ(decode_lenient("ok \xF0\x9F\x98"), "ok " + replacement + replacement + replacement);
  EXPECT_EQ(decode_lenient("\u00E9\u03C3"), "\u00E9\u03C3");
}

TEST(QuestionChars, Classes) {
  EXPECT_TRUE(is_word_letter('q'));
  EXPECT_TRUE(is_word_letter(0x00AA));  // feminine ordinal, the first letter beyond ASCII
  EXPECT_TRUE(is_word_letter(0x03C3));
  EXPECT_FALSE(is_word_letter(0x00B5 - 1));
  EXPECT_FALSE(is_word_letter(0x0304));  // combining macron
  EXPECT_FALSE(is_word_letter('_'));
  EXPECT_TRUE(is_numeric_char(0x00B2));
  EXPECT_TRUE(is_numeric_char(0x2081));
  EXPECT_TRUE(is_numeric_char(0x2163));  // Roman numeral four
  EXPECT_FALSE(is_numeric_char('7'));
  EXPECT_TRUE(is_upper_case_letter('H'));
  EXPECT_TRUE(is_upper_case_letter(0x00C9));
  EXPECT_FALSE(is_upper_case_letter(0x00E9));
}

TEST(NormalizeWord, Forms) {
  struct Row {
    std::string word;
    std::string normal;
  };
  const Row rows[] = {
      {"\u03C3", "sigma"},
      {"\u00B5", "mu"},
      {"\u03BC", "mu"},
      {"\u0394", "delta"},
      {"\u03B4", "delta"},
      {"\u03BB", "lambda"},
      {"\u03C0", "pi"},
      {"\u03C1", "rho"},
      {"\u03A3", "\u03A3"},  // capital sigma is not folded
      {"\u03C4", "\u03C4"},  // nor is tau
      {"\u03C3\u03C3", "\u03C3\u03C3"},
      {"times", "times"},
      {"bus", "bus"},
      {"days", "day"},
      {"probabilities", "probability"},
      {"ties", "tie"},
      {"process", "process"},
      {"status", "status"},
      {"analysis", "analysis"},
      {"means", "mean"},
      {"\u00E9t\u00E9s", "\u00E9t\u00E9"},  // four characters, six bytes
      {"\u00E9ts", "\u00E9ts"},             // three characters
      {"ies", "ies"},
      {"lies", "lie"},
      {"x", "x"},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(normalize_word(r.word), r.normal) << r.word;
}

TEST(TextKeywords, StemsAndContentWords) {
  // The word stems keep a hyphenated word whole; the content words add its parts.
  struct Row {
    std::string text;
    std::string stems;
    std::string words;
  };
  const Row rows[] = {
      {"What is the two-sample t-test?", "two-sample t-test",
       "two-sample two sample t-test t test"},
      {"what is it of the", "", ""},
      {"Student's scores", "student score", "student score"},
      // Parts that are stop words are dropped; a part is tested before it is normalised, so
      // "values" stays although its normal form "value" is a stop word (alone it is dropped).
      {"out-of-range", "out-of-range", "out-of-range range"},
      {"mean-values", "mean-value", "mean-value mean value"},
      {"whats the mean", "mean", "mean"},
      {"data-sets", "data-set", "data-set data set"},
      {"\u03C3 values", "sigma", "sigma"},
      {"[1, 2] 3.5 x", "x", "x"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(joined(stem_words(r.text)), r.stems) << r.text;
    EXPECT_EQ(joined(text_keywords(r.text)), r.words) << r.text;
  }
}

TEST(WordLists, Membership) {
  EXPECT_EQ(STOP_WORDS.size(), 110u);
  EXPECT_EQ(data_nouns.size(), 26u);
  EXPECT_TRUE(is_stop_word("what's"));
  EXPECT_TRUE(is_stop_word("answer"));
  EXPECT_FALSE(is_stop_word("The"));  // exact bytes: callers pass lower-cased words
  EXPECT_FALSE(is_stop_word("mean"));
  EXPECT_TRUE(is_data_noun("measurement"));
  EXPECT_FALSE(is_data_noun("measurements"));
}

}  // namespace
}  // namespace tn
