// Readable forms of question tokens for the question reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ask/question_tokens.h"

namespace tn::testing {

inline std::string_view kind_name(TokenKind kind) {
  switch (kind) {
    case TokenKind::Word:
      return "Word";
    case TokenKind::Number:
      return "Number";
    case TokenKind::List:
      return "List";
    case TokenKind::Symbol:
      return "Symbol";
  }
  return "?";
}

// "Word x | Symbol = | Number -3": each token's kind and text, in order.
inline std::string describe(const std::vector<QuestionToken>& tokens) {
  std::string out;
  for (const QuestionToken& t : tokens) {
    if (!out.empty()) out += " | ";
    out += kind_name(t.kind);
    out += ' ';
    out += t.text;
  }
  return out;
}

inline std::string describe_text(std::string_view text) {
  return describe(tokenize_question(text));
}

// The words of a list joined by single blanks, for one-line comparisons.
inline std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// The single token of a text (a test fault when the text makes another number of tokens).
inline QuestionToken token_of(std::string_view text) {
  std::vector<QuestionToken> tokens = tokenize_question(text);
  EXPECT_EQ(tokens.size(), 1u) << text;
  return tokens.empty() ? QuestionToken{} : tokens.front();
}

}  // namespace tn::testing
