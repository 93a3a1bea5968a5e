// The expression grammar, loosest level first, and the number literals.
#include "base/unicode_text.h"
#include "sym/expr_parser.h"

#include <algorithm>
#include <array>

#include "base/number_text.h"

namespace tn {

namespace {

// The reserved words; True, False and None are turned into constants in parse_atom before this
// list is consulted there.
constexpr std::array<std::string_view, 35> kKeywords = {
    "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
    "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield",
};

bool is_keyword(std::string_view name) {
  return std::find(kKeywords.begin(), kKeywords.end(), name) != kKeywords.end();
}

// One operator table per binary precedence level, read by parse_binary_level; a token matches only
// if its whole text is in the table.
constexpr std::array<std::string_view, 1> kBitOrOps = {"|"};
constexpr std::array<std::string_view, 1> kBitXorOps = {"^"};
constexpr std::array<std::string_view, 1> kBitAndOps = {"&"};
constexpr std::array<std::string_view, 2> kShiftOps = {"<<", ">>"};
constexpr std::array<std::string_view, 2> kSumOps = {"+", "-"};
constexpr std::array<std::string_view, 5> kProductOps = {"*", "/", "//", "%", "@"};
// Comparison operators, handled separately because they chain rather than nest.
constexpr std::array<std::string_view, 6> kComparisonOps = {"==", "!=", "<", "<=", ">", ">="};

// A fresh node with no children; each caller sets the size by its own rule.
ParseNodePtr make_node(ParseKind kind, std::uint64_t size) {
  auto node = std::make_unique<ParseNode>();
  node->kind = kind;
  node->size = size;
  return node;
}

ParseNodePtr binop_node(ParseNodePtr left, ParseNodePtr right, char op) {
  // The size is 2 plus both operand sizes: a + 1 gives 2 (Name) + 1 (Int) + 2 = 5.
  ParseNodePtr node = make_node(ParseKind::BinOp, 2 + left->size + right->size);
  node->op = op;
  node->children.push_back(std::move(left));
  node->children.push_back(std::move(right));
  return node;
}

// Both letter cases are accepted. read_number_literal lowercases before calling this, but
// strip_digit_underscores hands it text as given.
bool is_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool all_digits(std::string_view s, int radix) {
  // An empty string is never all digits, so a bare "0x" fails. For radix 10 or less the test is
  // '0' up to '0' + radix - 1: 0 to 7 in octal, 0 and 1 in binary.
  return !s.empty() && std::all_of(s.begin(), s.end(), [radix](char c) {
    if (radix == 16) return is_hex_digit(c);
    return c >= '0' && c < static_cast<char>('0' + radix);
  });
}

// The part of a float literal before its exponent: digits with at most one point, not just ".".
bool is_mantissa(std::string_view s) {
  // Accepts "12", "1." and ".5"; rejects "", "." and "1.2.3".
  if (s.empty() || s == "." || std::count(s.begin(), s.end(), '.') > 1) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c == '.' || is_ascii_digit(c); });
}

bool is_exponent(std::string_view s) {
  // At most one leading sign, then at least one decimal digit, so "1e" and "1e+" both fail.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  return all_digits(s, 10);
}

}  // namespace

std::optional<std::string> strip_digit_underscores(std::string_view text) {
  // is_hex_digit is passed so separators are judged against hex digits in every radix; the radix
  // itself is checked by all_digits afterwards. Callers treat an empty result as an invalid
  // literal.
  return without_digit_separators(text, is_hex_digit);
}

// An opaque node keeps only its size, not its contents.
ParseNodePtr opaque_node(std::uint64_t size) { return make_node(ParseKind::Opaque, size); }

ParseNodePtr read_number_literal(std::string_view literal) {
  std::string text(literal);
  // ASCII-only lowercasing lets 0X, 0B, 1E5 and 2J be read as their lowercase forms.
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  // The second character picks the radix: x gives 16, o gives 8, b gives 2.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
    const int radix = text[1] == 'x' ? 16 : text[1] == 'o' ? 8 : 2;
    std::string_view digits = std::string_view(text).substr(2);
    // One underscore is allowed right after the prefix, as in 0x_ff.
    if (digits.starts_with('_')) digits.remove_prefix(1);
    const std::optional<std::string> plain = strip_digit_underscores(digits);
    // Fails on digits outside the radix, such as 0b12, and on an empty digit string.
    if (!plain || !all_digits(*plain, radix)) return nullptr;
    ParseNodePtr node = make_node(ParseKind::Int, 1);
    node->integer.set_str(*plain, radix);
    return node;
  }
  // An imaginary literal needs the rest to be a valid literal, but it becomes a Const that keeps
  // no value.
  if (text.ends_with('j')) {
    if (!read_number_literal(std::string_view(text).substr(0, text.size() - 1))) return nullptr;
    return make_node(ParseKind::Const, 1);
  }
  const std::optional<std::string> plain = strip_digit_underscores(text);
  if (!plain) return nullptr;
  if (all_digits(*plain, 10)) {
    // A multi-digit decimal integer may not start with 0 unless every digit is 0: "00" is read,
    // "007" fails.
    if (plain->size() >= 2 && plain->front() == '0' &&
        plain->find_first_not_of('0') != std::string::npos)
      return nullptr;
    ParseNodePtr node = make_node(ParseKind::Int, 1);
    node->integer.set_str(*plain, 10);
    return node;
  }
  // With no 'e', find gives npos and substr then takes the whole string as the mantissa.
  const std::size_t e = plain->find('e');
  const std::string_view mantissa = std::string_view(*plain).substr(0, e);
  // The pure-digit case returned above, so the mantissa here normally has a point, or the literal
  // has an exponent as in "1e5".
  if (!is_mantissa(mantissa)) return nullptr;
  if (e != std::string::npos && !is_exponent(std::string_view(*plain).substr(e + 1)))
    return nullptr;
  ParseNodePtr node = make_node(ParseKind::Float, 1);
  node->real = decimal_literal_value(*plain, false);
  return node;
}

bool ExprParser::at_op(std::string_view op) const {
  return current().kind == TokenKind::Op && current().text == op;
}

bool ExprParser::at_keyword(std::string_view keyword) const {
  return current().kind == TokenKind::Name && current().text == keyword;
}

const ExprToken& ExprParser::peek_next() const {
  // At End the current index is reused, so the End token is returned again and the lookahead never
  // moves past the last token.
  return tokens_[current().kind == TokenKind::End ? pos_ : pos_ + 1];
}

ParseNodePtr ExprParser::parse_named_expr() {
  // A starred operand: its size is the inner size plus 2.
  if (at_op("*")) {
    advance();
    ParseNodePtr inner = parse_bitor_level();
    if (!inner) return nullptr;
    return opaque_node(inner->size + 2);
  }
  ParseNodePtr left = parse_conditional();
  // An assignment expression; both sides are read at the conditional level.
  if (!left || !at_op(":=")) return left;
  advance();
  ParseNodePtr right = parse_conditional();
  if (!right) return nullptr;
  return opaque_node(left->size + right->size + 1);
}

ParseNodePtr ExprParser::parse_conditional() {
  // lambda sits at the conditional level, so it can appear wherever a conditional is read.
  if (at_keyword("lambda")) return parse_lambda();
  ParseNodePtr then = parse_keyword_chain("or", &ExprParser::parse_and_level);
  // A conditional needs both if and else. The else branch recurses here, so a if b else c if d
  // else e nests to the right.
  if (!then || !at_keyword("if")) return then;
  advance();
  ParseNodePtr condition = parse_keyword_chain("or", &ExprParser::parse_and_level);
  if (!condition || !at_keyword("else")) return nullptr;
  advance();
  ParseNodePtr otherwise = parse_conditional();
  if (!otherwise) return nullptr;
  return opaque_node(then->size + condition->size + otherwise->size + 1);
}

ParseNodePtr ExprParser::parse_lambda() {
  advance();
  std::uint64_t names = 0;
  // Only names and the tokens * , / = ** may appear before the colon; any other token, a literal
  // default or End included, fails, so the loop cannot run past the input.
  while (!at_op(":")) {
    const ExprToken& t = current();
    if (t.kind == TokenKind::Name) {
      if (is_keyword(t.text)) return nullptr;
      ++names;
    } else if (!(at_op("*") || at_op(",") || at_op("/") || at_op("=") || at_op("**"))) {
      return nullptr;
    }
    advance();
  }
  advance();
  ParseNodePtr body = parse_conditional();
  if (!body) return nullptr;
  // Each parameter name adds 2, plus 2 for the lambda: lambda x: x gives 2 + 2 + 2 = 6.
  return opaque_node(body->size + 2 * names + 2);
}

ParseNodePtr ExprParser::parse_and_level() {
  return parse_keyword_chain("and", &ExprParser::parse_not_comparison);
}

ParseNodePtr ExprParser::parse_keyword_chain(std::string_view keyword,
                                             ParseNodePtr (ExprParser::*next)()) {
  ParseNodePtr first = (this->*next)();
  // A single operand passes through unchanged; only a real chain becomes opaque.
  if (!first || !at_keyword(keyword)) return first;
  std::uint64_t size = first->size;
  while (at_keyword(keyword)) {
    advance();
    ParseNodePtr operand = (this->*next)();
    if (!operand) return nullptr;
    size += operand->size;
  }
  // Operand sizes plus 2 for the whole chain: a or b or c gives 2 + 2 + 2 + 2 = 8.
  return opaque_node(size + 2);
}

ParseNodePtr ExprParser::parse_not_comparison() {
  // not recurses, so not not x is two levels, each adding 2.
  if (at_keyword("not")) {
    advance();
    ParseNodePtr operand = parse_not_comparison();
    if (!operand) return nullptr;
    return opaque_node(operand->size + 2);
  }
  ParseNodePtr first = parse_bitor_level();
  if (!first) return nullptr;
  std::uint64_t size = first->size;
  std::uint64_t operators = 0;
  while (true) {
    const bool symbol = current().kind == TokenKind::Op &&
                        std::find(kComparisonOps.begin(), kComparisonOps.end(), current().text) !=
                            kComparisonOps.end();
    // Each operator consumes one or two tokens: "in", "not in" and "is not" count as one operator
    // each.
    if (symbol || at_keyword("in")) {
      advance();
    } else if (at_keyword("not")) {
      // A not after an operand must be followed by in; otherwise the parse fails.
      if (!(peek_next().kind == TokenKind::Name && peek_next().text == "in")) return nullptr;
      advance();
      advance();
    } else if (at_keyword("is")) {
      advance();
      if (at_keyword("not")) advance();
    } else {
      break;
    }
    ParseNodePtr operand = parse_bitor_level();
    if (!operand) return nullptr;
    size += operand->size;
    ++operators;
  }
  // Without any comparison the operand is returned unchanged. A chain such as a < b < c counts two
  // operators and gives 2 + 2 + 2 + 2 + 1 = 9.
  if (operators == 0) return first;
  return opaque_node(size + operators + 1);
}

ParseNodePtr ExprParser::parse_binary_level(std::span<const std::string_view> ops,
                                            ParseNodePtr (ExprParser::*next)()) {
  ParseNodePtr left = (this->*next)();
  if (!left) return nullptr;
  // The loop folds to the left, so a - b - c reads as (a - b) - c.
  while (current().kind == TokenKind::Op &&
         std::find(ops.begin(), ops.end(), current().text) != ops.end()) {
    const std::string op = current().text;
    advance();
    ParseNodePtr right = (this->*next)();
    if (!right) return nullptr;
    // The whole operator text is compared, so // goes to the opaque branch even though it starts
    // with '/'.
    if (op == "+" || op == "-" || op == "*" || op == "/") {
      left = binop_node(std::move(left), std::move(right), op.front());
    } else {
      left = opaque_node(left->size + right->size + 2);
    }
  }
  return left;
}

// The levels run from loosest to tightest: |, ^, &, shifts, sums and products, each reading the
// next tighter level for its operands.
ParseNodePtr ExprParser::parse_bitor_level() {
  return parse_binary_level(kBitOrOps, &ExprParser::parse_bitxor_level);
}
ParseNodePtr ExprParser::parse_bitxor_level() {
  return parse_binary_level(kBitXorOps, &ExprParser::parse_bitand_level);
}
ParseNodePtr ExprParser::parse_bitand_level() {
  return parse_binary_level(kBitAndOps, &ExprParser::parse_shift_level);
}
ParseNodePtr ExprParser::parse_shift_level() {
  return parse_binary_level(kShiftOps, &ExprParser::parse_sum_level);
}
ParseNodePtr ExprParser::parse_sum_level() {
  return parse_binary_level(kSumOps, &ExprParser::parse_product_level);
}
ParseNodePtr ExprParser::parse_product_level() {
  return parse_binary_level(kProductOps, &ExprParser::parse_unary_power);
}

ParseNodePtr ExprParser::parse_unary_power() {
  // The operand is read through this same function, which also takes **, so -x**2 reads as
  // -(x**2).
  if (at_op("+") || at_op("-")) {
    const char op = current().text.front();
    advance();
    ParseNodePtr operand = parse_unary_power();
    if (!operand) return nullptr;
    ParseNodePtr node = make_node(ParseKind::Unary, operand->size + 2);
    node->op = op;
    node->children.push_back(std::move(operand));
    return node;
  }
  if (at_op("~")) {
    advance();
    ParseNodePtr operand = parse_unary_power();
    if (!operand) return nullptr;
    return opaque_node(operand->size + 2);
  }
  // await expressions are not accepted.
  if (at_keyword("await")) return nullptr;
  ParseNodePtr base = parse_primary();
  // The exponent is read by this function again, so ** groups to the right (a**b**c is a**(b**c))
  // and accepts a signed exponent (2**-x); it becomes a BinOp with op '^'.
  if (!base || !at_op("**")) return base;
  advance();
  ParseNodePtr exponent = parse_unary_power();
  if (!exponent) return nullptr;
  return binop_node(std::move(base), std::move(exponent), '^');
}

ParseNodePtr ExprParser::parse_primary() {
  ParseNodePtr node = parse_atom();
  // Calls, subscripts and attribute accesses are applied left to right, as in f(x)[0].y.
  while (node) {
    if (at_op("(")) {
      node = parse_call(std::move(node));
    } else if (at_op("[")) {
      node = parse_subscript(std::move(node));
    } else if (at_op(".")) {
      advance();
      // The attribute must be a non-keyword name; an attribute access adds 2 to the size.
      if (current().kind != TokenKind::Name || is_keyword(current().text)) return nullptr;
      advance();
      node = opaque_node(node->size + 2);
    } else {
      break;
    }
  }
  return node;
}

ParseNodePtr ExprParser::parse_atom() {
  const ExprToken& t = current();
  switch (t.kind) {
    case TokenKind::Name: {
      // The three constant names become Const nodes of size 1.
      if (t.text == "True" || t.text == "False" || t.text == "None") {
        advance();
        return make_node(ParseKind::Const, 1);
      }
      if (is_keyword(t.text)) return nullptr;
      // A plain name has size 2.
      ParseNodePtr node = make_node(ParseKind::Name, 2);
      node->name = t.text;
      advance();
      return node;
    }
    case TokenKind::Number: {
      const std::string literal = t.text;
      advance();
      // A literal that read_number_literal rejects yields nullptr, which fails the whole parse.
      return read_number_literal(literal);
    }
    case TokenKind::String:
      while (current().kind == TokenKind::String) advance();
      return make_node(ParseKind::Const, 1);
    case TokenKind::Op:
      if (at_op("...")) {
        advance();
        return make_node(ParseKind::Const, 1);
      }
      if (at_op("(")) return parse_parenthesised();
      if (at_op("[")) return parse_display(false);
      if (at_op("{")) return parse_display(true);
      // Any other operator cannot start an atom.
      return nullptr;
    case TokenKind::End: return nullptr;
  }
  return nullptr;
}

ParseNodePtr ExprParser::parse_parenthesised() {
  advance();
  if (at_op(")")) {
    advance();
    // The empty tuple () has size 2.
    return opaque_node(2);
  }
  ParseNodePtr first = parse_named_expr();
  if (!first) return nullptr;
  if (at_keyword("for")) {
    ParseNodePtr comprehension = parse_comprehension(std::move(first));
    if (!comprehension || !at_op(")")) return nullptr;
    advance();
    return comprehension;
  }
  if (at_op(")")) {
    advance();
    return first;  // parentheses leave no trace
  }
  if (!at_op(",")) return nullptr;
  std::uint64_t size = first->size;
  while (at_op(",")) {
    advance();
    // A trailing comma is allowed, so (a,) is a one-element tuple.
    if (at_op(")")) break;
    ParseNodePtr element = parse_named_expr();
    if (!element) return nullptr;
    size += element->size;
  }
  if (!at_op(")")) return nullptr;
  advance();
  // The tuple's size is its element sizes plus 2.
  return opaque_node(size + 2);
}

ParseNodePtr ExprParser::parse_display(bool braces) {
  const std::string_view close = braces ? "}" : "]";
  advance();
  std::uint64_t size = 0;
  while (!at_op(close)) {
    // A leading ** in braces, as in {**d}, is skipped and adds nothing to the size.
    if (braces && at_op("**")) advance();
    ParseNodePtr last = parse_named_expr();
    if (!last) return nullptr;
    // In braces a key: value pair adds the key's size here and the value's size below.
    if (braces && at_op(":")) {
      advance();
      size += last->size;
      last = parse_conditional();
      if (!last) return nullptr;
    }
    if (at_keyword("for")) {  // a comprehension ends the display
      last = parse_comprehension(std::move(last));
      if (!last) return nullptr;
      size += last->size;
      break;
    }
    size += last->size;
    if (at_op(",")) {
      advance();
    } else if (!at_op(close)) {
      return nullptr;
    }
  }
  if (!at_op(close)) return nullptr;
  advance();
  // Braces add 1 and brackets add 2 to the element sizes.
  return opaque_node(size + (braces ? 1 : 2));
}

ParseNodePtr ExprParser::parse_call(ParseNodePtr callee) {
  advance();
  std::vector<ParseNodePtr> positional;
  std::uint64_t keyword_size = 0;
  std::uint64_t star_size = 0;
  bool keyword_seen = false;
  while (!at_op(")")) {
    // A name directly followed by = is a keyword argument; both tokens are skipped and the value
    // is read after them.
    if (current().kind == TokenKind::Name && peek_next().kind == TokenKind::Op &&
        peek_next().text == "=") {
      advance();
      advance();
      ParseNodePtr value = parse_conditional();
      if (!value) return nullptr;
      keyword_size += value->size + 1;
      keyword_seen = true;
    } else if (at_op("*")) {
      advance();
      ParseNodePtr value = parse_conditional();
      if (!value) return nullptr;
      // *args adds its size plus 2, and **kwargs its size plus 1; **kwargs also counts as a
      // keyword, so no positional argument may follow it.
      star_size += value->size + 2;
    } else if (at_op("**")) {
      advance();
      ParseNodePtr value = parse_conditional();
      if (!value) return nullptr;
      star_size += value->size + 1;
      keyword_seen = true;
    } else {
      ParseNodePtr value = parse_conditional();
      if (!value) return nullptr;
      // A bare generator argument, as in f(x for x in y), counts toward star_size.
      if (at_keyword("for")) {
        ParseNodePtr generator = parse_comprehension(std::move(value));
        if (!generator) return nullptr;
        star_size += generator->size;
      } else {
        // A positional argument after a keyword or **kwargs fails the parse.
        if (keyword_seen) return nullptr;
        positional.push_back(std::move(value));
      }
    }
    if (at_op(",")) {
      advance();
    } else if (!at_op(")")) {
      return nullptr;
    }
  }
  advance();
  std::uint64_t arguments = 0;
  for (const ParseNodePtr& a : positional) arguments += a->size;
  // Only a plain name called without star or generator arguments becomes a Call node. It keeps the
  // positional arguments as children, while the keyword arguments survive only as keyword_size;
  // f(x) gives 3 + 2 = 5.
  if (callee->kind == ParseKind::Name && star_size == 0) {
    ParseNodePtr call = make_node(ParseKind::Call, 3 + arguments + keyword_size);
    call->name = std::move(callee->name);
    call->keyword_size = keyword_size;
    call->children = std::move(positional);
    return call;
  }
  // Any other call becomes opaque, and its size then includes the callee's.
  return opaque_node(keyword_size + star_size + arguments + callee->size + 1);
}

ParseNodePtr ExprParser::parse_subscript(ParseNodePtr primary) {
  advance();
  std::uint64_t size = 0;
  while (!at_op("]")) {
    // The start of a slice is optional; one colon or more adds 1 once, and each part written after
    // a colon adds its size.
    if (!at_op(":")) {
      ParseNodePtr start = parse_conditional();
      if (!start) return nullptr;
      size += start->size;
    }
    if (at_op(":")) {
      size += 1;
      while (at_op(":")) {
        advance();
        // Empty slice parts are skipped, so a[::2] and a[1:] are accepted.
        if (at_op(",") || at_op(":") || at_op("]")) continue;
        ParseNodePtr part = parse_conditional();
        if (!part) return nullptr;
        size += part->size;
      }
    }
    if (at_op(",")) {
      advance();
    } else if (!at_op("]")) {
      return nullptr;
    }
  }
  advance();
  return opaque_node(primary->size + size + 2);
}

ParseNodePtr ExprParser::parse_comprehension(ParseNodePtr element) {
  // The element adds its size plus 1. Each for clause adds its target, its iterable and 1, and
  // each if filter adds its condition's size.
  std::uint64_t size = element->size + 1;
  while (at_keyword("for")) {
    advance();
    // The target is read at the | level so that the in which follows is not taken as a comparison.
    ParseNodePtr target = parse_bitor_level();
    if (!target || !at_keyword("in")) return nullptr;
    advance();
    // The iterable is read at the or level so that a following if is taken as a filter, not as a
    // conditional expression.
    ParseNodePtr iterable = parse_keyword_chain("or", &ExprParser::parse_and_level);
    if (!iterable) return nullptr;
    size += target->size + iterable->size + 1;
    while (at_keyword("if")) {
      advance();
      ParseNodePtr condition = parse_keyword_chain("or", &ExprParser::parse_and_level);
      if (!condition) return nullptr;
      size += condition->size;
    }
  }
  return opaque_node(size);
}

}  // namespace tn
