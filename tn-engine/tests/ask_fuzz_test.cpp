// Random and truncated byte strings through the tokenizer and the stated-value readers: nothing
// may crash or read past the end of its text (run under AddressSanitizer to see the latter), and
// the tokens keep their invariants whatever the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ask/asked_phrase.h"
#include "ask/question_tokens.h"
#include "ask/stated_values.h"
#include "ask/value_context.h"

namespace tn {
namespace {

// Pieces that steer the tokenizer into its every branch, several of them multi-byte.
// clang-format off
const char* const kPieces[] = {
    "0", "7", "12.5", ".", "-", "+", "e", "E", "(", ")", "[", "]", ",", " ", "\t", "x", "kg",
    "m", "/", "^", "%", "'", "_", "and", "=", ":", ";", "?", "\u00B0", "\u00B2", "\u2212",
    "\u2013", "\u2264", "\u00D7", "\u00A0", "\u2019", "\u201C", "\u03C3", "\u00E9", "\u0304",
    "\u0663", "\u3000", "\uFFFD", "\U0001D465", "1e400", "(1, 2)", "[[1, 2], [3]]",
    "What is the mean of", "\xC3", "\xE2\x88", "\xF0\x9F\x98", "\x80", "\xFF"};
// clang-format on

// The text in a heap block of exactly its size, so that a read past its end is an overflow.
class ExactText {
 public:
  explicit ExactText(const std::string& s) : size_(s.size()), data_(new char[s.size()]) {
    std::copy(s.begin(), s.end(), data_.get());
  }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> data_;
};

void check_text(const std::string& bytes) {
  const ExactText text(bytes);
  const std::vector<QuestionToken> tokens = tokenize_question(text.view());
  ASSERT_LE(tokens.size(), kQuestionTokenLimit);
  if (!tokens.empty()) {
    ASSERT_TRUE(tokens.front().spaced);
  }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const QuestionToken& t = tokens[i];
    ASSERT_FALSE(t.text.empty());
    ASSERT_EQ(decode_lenient(t.text), t.text) << "token text is not valid UTF-8";
    ASSERT_EQ(std::isnan(t.value), t.kind != TokenKind::Number) << t.text;
    if (t.kind == TokenKind::Number) {
      // A unit lies wholly among the tokens after its number.
      if (const std::optional<UnitAfter> unit = read_unit_after(tokens, tokens.size(), i)) {
        ASSERT_GE(unit->used, 1u);
        ASSERT_LT(i + unit->used, tokens.size());
      }
    }
    if (t.kind == TokenKind::List) {
      if (const std::optional<json::Value> list = read_list_text(t.text)) {
        ASSERT_TRUE(list->is_array());
        ASSERT_LE(list_depth(*list), kStatedListLevels - 1);
      }
    }
    value_context_words(tokens, i, 0);
    is_exact_word(t);
  }
  asked_quantity_words(tokens);
  read_list_text(text.view());
  without_whitespace(text.view());
  text_keywords(text.view());
  stated_values_equal(json::Value(std::string(text.view())), json::Value("1, 2"), false);
}

TEST(AskFuzz, RandomAndTruncatedBytes) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  for (int round = 0; round < 3000; ++round) {
    std::string s;
    const std::size_t length = round % 100 == 0 ? 2600 : rng() % 120;
    if (round % 3 == 0) {
      while (s.size() < length) s += static_cast<char>(byte(rng));
    } else {
      while (s.size() < length) s += kPieces[piece(rng)];
    }
    // Cut anywhere, often inside a multi-byte sequence.
    if (!s.empty() && round % 2 == 1) s.resize(rng() % s.size());
    check_text(s);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace tn
