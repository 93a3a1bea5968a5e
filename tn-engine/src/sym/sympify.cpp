// The expression reader's steps, its limits, and the conversion of the parse tree.
#include "sym/sympify.h"

#include <cmath>

#include "base/unicode_text.h"
#include "runtime/fraction.h"
#include "runtime/text_forms.h"
#include "sym/construct.h"

namespace tn {

namespace {

using Converted = std::expected<Expr, std::string>;

std::unexpected<std::string> refuse(std::string message) {
  return std::unexpected(std::move(message));
}

std::unexpected<std::string> unreadable(std::string_view text) {
  return refuse("cannot read the expression " + str_repr(text));
}

std::unexpected<std::string> unsupported(std::string_view text) {
  return refuse("unsupported syntax in " + str_repr(text));
}

std::unexpected<std::string> unknown_name(std::string_view name) {
  std::string symbols;
  for (std::string_view s : allowed_symbols) {
    if (!symbols.empty()) symbols += ", ";
    symbols += s;
  }
  return refuse("unknown name " + str_repr(name) + " (this capability uses " + symbols + ")");
}

// Null for a name that is not in the function table; the search is linear.
const ExpressionFunction* function_row(std::string_view name) {
  for (const ExpressionFunction& row : sympify_functions)
    if (row.name == name) return &row;
  return nullptr;
}

// Allowed symbols are checked before the constants e and pi; any other name is refused with the
// list of allowed symbols.
Converted convert_name(const std::string& name) {
  for (std::string_view s : allowed_symbols)
    if (name == s) return Expr::symbol(name);
  if (name == "e") return Expr::e();
  if (name == "pi") return Expr::pi();
  return unknown_name(name);
}

// A float as the exact decimal its shortest text shows: 0.1 is 1/10.
Converted convert_float(double x, std::string_view text) {
  // Infinite and NaN floats are refused. The shortest text is parsed exactly, so 0.1 becomes 1/10,
  // not the nearest binary value.
  if (!std::isfinite(x)) return unsupported(text);
  const Result<Rational> q = fraction_from_text(float_repr(x));
  if (!q) return unsupported(text);
  return Expr::number(*q);
}

Converted convert_binop(char op, Expr left, Expr right) {
  switch (op) {
    case '+': return sym_add_pair(std::move(left), std::move(right));
    case '-': return sym_sub_pair(std::move(left), std::move(right));
    case '*': return sym_mul_pair(std::move(left), std::move(right));
    case '/':
      // Only a divisor that has already become canonical zero is caught, which includes x/(1 - 1),
      // since 1 - 1 was summed to zero when it was converted.
      if (right.is_zero()) return refuse("division by zero in the expression");
      return sym_div(std::move(left), std::move(right));
    default: {
      // Any other operator is taken as a power. The exponent size is limited only when it is
      // symbol-free and can be evaluated: 2**65 is refused, while x**y is not checked.
      const ConstantExponent exponent = constant_exponent_value(right);
      if (exponent.constant && exponent.magnitude > kMaxExpressionExponent)
        return refuse("exponents are limited to 64 in size");
      return sym_pow(std::move(left), std::move(right));
    }
  }
}

bool any_undefined(std::span<const Expr> parts) {
  for (const Expr& p : parts)
    if (contains_undefined(p)) return true;
  return false;
}

}  // namespace

// Reports no constant when the expression holds a symbol or does not evaluate; the magnitude is
// absolute, so -70 gives 70.
ConstantExponent constant_exponent_value(const Expr& e) {
  if (!is_symbol_free(e)) return {};
  const std::optional<double> v = sym_eval_f64(e, no_symbol_value);
  if (!v) return {};
  return {true, std::fabs(*v)};
}

bool contains_undefined(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN: return true;
    case ExprKind::Add:
    case ExprKind::Mul: return any_undefined(e.args());
    case ExprKind::Pow: return contains_undefined(e.base()) || contains_undefined(e.exponent());
    case ExprKind::Func: return contains_undefined(e.arg());
    default: return false;
  }
}

Expr sym_sqrt(Expr e) { return sym_pow(std::move(e), Expr::number(Rational(1, 2))); }

Converted parse_tree_to_expr(const ParseNode& node, std::string_view text) {
  switch (node.kind) {
    case ParseKind::Int: return Expr::number(Rational(node.integer));
    case ParseKind::Float: return convert_float(node.real, text);
    case ParseKind::Const:
    case ParseKind::Opaque: return unsupported(text);
    case ParseKind::Name: return convert_name(node.name);
    case ParseKind::BinOp: {
      Converted left = parse_tree_to_expr(*node.children[0], text);
      if (!left) return left;
      Converted right = parse_tree_to_expr(*node.children[1], text);
      if (!right) return right;
      return convert_binop(node.op, std::move(*left), std::move(*right));
    }
    case ParseKind::Unary: {
      Converted operand = parse_tree_to_expr(*node.children[0], text);
      // Unary plus returns its operand unchanged, and an error from the operand is passed through
      // as it is.
      if (!operand || node.op == '+') return operand;
      return sym_neg(std::move(*operand));
    }
    case ParseKind::Call: {
      const ExpressionFunction* row = function_row(node.name);
      // Only a known function called with exactly one positional argument is accepted. A table row
      // without a kind means the square root.
      if (row == nullptr || node.children.size() != 1 || node.keyword_size != 0)
        return unsupported(text);
      Converted argument = parse_tree_to_expr(*node.children[0], text);
      if (!argument) return argument;
      if (!row->kind) return sym_sqrt(std::move(*argument));
      return sym_apply_func(*row->kind, std::move(*argument));
    }
  }
  return unsupported(text);
}

std::expected<Expr, std::string> sympify(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  // Emptiness is judged after trimming, while the length limit is counted on the untrimmed text.
  if (trimmed.empty() || count_chars(text) > kMaxExpressionChars)
    return refuse("the expression is missing or too long");
  const std::string rewritten = rewrite_expression_text(trimmed);
  const std::optional<std::vector<ExprToken>> tokens = tokenize_expression(rewritten);
  if (!tokens || tokens->front().kind == TokenKind::End) return unreadable(text);

  ExprParser parser(*tokens);
  ParseNodePtr tree = parser.parse_named_expr();
  if (!tree) return unreadable(text);
  // Each comma-separated element is parsed only to check its syntax and add up its size, and a
  // trailing comma is allowed. The whole tuple then becomes an opaque node, which conversion
  // refuses as unsupported.
  if (parser.at_op(",")) {
    std::uint64_t size = tree->size;
    while (parser.at_op(",")) {
      parser.advance();
      if (parser.current().kind == TokenKind::End) break;
      const ParseNodePtr element = parser.parse_named_expr();
      if (!element) return unreadable(text);
      size += element->size;
    }
    tree = opaque_node(size + 2);
  }
  if (parser.current().kind != TokenKind::End) return unreadable(text);
  // The size is checked before conversion, so an oversized tree never reaches sym_charge.
  if (parse_tree_size(*tree) >= kMaxExpressionTreeSize)
    return refuse("the expression is too complex");
  Converted e = parse_tree_to_expr(*tree, text);
  if (!e) return e;
  // A result that contains zoo or NaN is refused, as for "0**(-1)", since the power itself yields
  // zoo.
  if (contains_undefined(*e)) return refuse("the expression is undefined");
  return e;
}

}  // namespace tn
