// The expression reader's recursive-descent parser over the grammar of Python 3 expressions.
// Arithmetic (numbers, names, calls, + - * / and powers, signs) is built in full; every other
// construct the grammar accepts becomes an Opaque node that keeps only its size, so the reader can
// apply its size limit and then refuse it.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sym/expr_text.h"

namespace tn {

enum class ParseKind : std::uint8_t { Int, Float, Const, Name, BinOp, Unary, Call, Opaque };

struct ParseNode;
using ParseNodePtr = std::unique_ptr<ParseNode>;

struct ParseNode {
  ParseKind kind = ParseKind::Opaque;
  mpz_class integer;                   // Int
  double real = 0.0;                   // Float
  std::string name;                    // Name, Call
  char op = 0;                         // BinOp: + - * / and ^ for a power; Unary: + -
  std::vector<ParseNodePtr> children;  // BinOp: left, right; Unary: operand; Call: positional args
  std::uint64_t keyword_size = 0;      // Call: the size of its keyword arguments
  std::uint64_t size = 0;              // the node's size with everything below it
};

// The size of a whole tree, the measure of the reader's size limit.
inline std::uint64_t parse_tree_size(const ParseNode& node) { return node.size; }

class ExprParser {
 public:
  explicit ExprParser(std::span<const ExprToken> tokens) : tokens_(tokens) {}

  // A named expression, the element of the top-level expression list; nothing on a failure.
  ParseNodePtr parse_named_expr();
  const ExprToken& current() const { return tokens_[pos_]; }
  bool at_op(std::string_view op) const;
  void advance() {
    if (tokens_[pos_].kind != TokenKind::End) ++pos_;
  }

 private:
  bool at_keyword(std::string_view keyword) const;
  const ExprToken& peek_next() const;

  ParseNodePtr parse_conditional();
  ParseNodePtr parse_lambda();
  // The "and" chain; the "or" chain is parse_keyword_chain("or", &parse_and_level).
  ParseNodePtr parse_and_level();
  ParseNodePtr parse_keyword_chain(std::string_view keyword, ParseNodePtr (ExprParser::*next)());
  ParseNodePtr parse_not_comparison();
  ParseNodePtr parse_binary_level(std::span<const std::string_view> ops,
                                  ParseNodePtr (ExprParser::*next)());
  ParseNodePtr parse_bitor_level();
  ParseNodePtr parse_bitxor_level();
  ParseNodePtr parse_bitand_level();
  ParseNodePtr parse_shift_level();
  ParseNodePtr parse_sum_level();
  ParseNodePtr parse_product_level();
  ParseNodePtr parse_unary_power();
  ParseNodePtr parse_atom();
  ParseNodePtr parse_primary();
  ParseNodePtr parse_parenthesised();
  // A list display, or with braces a dict or set display.
  ParseNodePtr parse_display(bool braces);
  ParseNodePtr parse_call(ParseNodePtr callee);
  ParseNodePtr parse_subscript(ParseNodePtr primary);
  ParseNodePtr parse_comprehension(ParseNodePtr element);

  std::span<const ExprToken> tokens_;
  std::size_t pos_ = 0;
};

// A number token's value: an Int, a Float, or a Const for an imaginary literal; nothing for a bad
// literal.
ParseNodePtr read_number_literal(std::string_view text);

// The literal without its digit separators, or nothing when an underscore is first, last or not
// between two hexadecimal digits ("1__0", "1_", "1._5").
std::optional<std::string> strip_digit_underscores(std::string_view text);

// An Opaque node of the given size.
ParseNodePtr opaque_node(std::uint64_t size);

}  // namespace tn
