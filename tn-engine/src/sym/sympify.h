// The expression reader: a line of expression text into an Expr, or one message that says why
// not. It reads numbers, the symbols x, y, z and t, the constants e and pi, + - * / and powers,
// signs and the elementary functions; it refuses everything else, texts over 300 characters,
// trees of size 160 or more and constant exponents beyond 64 in size.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "sym/expr.h"
#include "sym/expr_parser.h"

namespace tn {

// The largest tree the reader converts, exclusive.
inline constexpr std::uint64_t kMaxExpressionTreeSize = 160;
// The largest constant exponent the reader builds, in absolute value.
inline constexpr double kMaxExpressionExponent = 64.0;

std::expected<Expr, std::string> sympify(std::string_view text);

// The expression of a parse tree; `text` (as passed in) serves only the messages.
std::expected<Expr, std::string> parse_tree_to_expr(const ParseNode& node, std::string_view text);

// Whether e holds no symbol and evaluates; the absolute value when it does.
struct ConstantExponent {
  bool constant = false;
  double magnitude = 0.0;
};
ConstantExponent constant_exponent_value(const Expr& e);

// Whether zoo or nan occurs anywhere in e.
bool contains_undefined(const Expr& e);

// e**(1/2).
Expr sym_sqrt(Expr e);

}  // namespace tn
