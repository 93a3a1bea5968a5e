// The front half of the expression reader: everyday notation rewritten into the grammar's
// notation (Unicode operators, "^" for powers, brackets, sin^2(x), implicit products), then split
// into tokens with Python's rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sym/expr.h"

namespace tn {

// The functions the reader knows: a name and its function, none for the square root. Longest
// names first, so that an alternation of the names tries a longer one before its suffixes.
struct ExpressionFunction {
  std::string_view name;
  std::optional<FuncKind> kind;
};
inline constexpr ExpressionFunction sympify_functions[] = {
    {"arcsin", FuncKind::Asin}, {"arccos", FuncKind::Acos}, {"arctan", FuncKind::Atan},
    {"sinh", FuncKind::Sinh},   {"cosh", FuncKind::Cosh},   {"tanh", FuncKind::Tanh},
    {"asin", FuncKind::Asin},   {"acos", FuncKind::Acos},   {"atan", FuncKind::Atan},
    {"sqrt", std::nullopt},     {"sin", FuncKind::Sin},     {"cos", FuncKind::Cos},
    {"tan", FuncKind::Tan},     {"sec", FuncKind::Sec},     {"csc", FuncKind::Csc},
    {"cot", FuncKind::Cot},     {"exp", FuncKind::Exp},     {"log", FuncKind::Log},
    {"ln", FuncKind::Log},
};

// The symbols the reader accepts.
inline constexpr std::string_view allowed_symbols[] = {"x", "y", "z", "t"};

// The longest expression text the reader takes, in characters.
inline constexpr std::size_t kMaxExpressionChars = 300;

// The rewrites of a trimmed text, in their fixed order; never fails.
std::string rewrite_expression_text(std::string_view text);

// The pattern's every match replaced by the template (\1 and \2 stand for the groups); the text
// unchanged when the substitution fails.
std::string pattern_replace_all(std::string_view pattern, std::string_view replacement,
                                std::string_view text);

enum class TokenKind : std::uint8_t { Number, Name, String, Op, End };

struct ExprToken {
  TokenKind kind = TokenKind::End;
  std::string text;  // the literal, name or operator; empty for String and End
};

// The tokens of a text, ending in one End; nothing when the text does not split into tokens.
std::optional<std::vector<ExprToken>> tokenize_expression(std::string_view text);

}  // namespace tn
