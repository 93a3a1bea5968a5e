// The expression grammar: the trees it builds for arithmetic, the sizes of everything else, its
// failures, and the number literals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym/expr_parser.h"

namespace tn {
namespace {

// The tree as text: x, 2, 2.5, Const, Opaque/7, +(x 2), -u(x), sin[kw1](x y).
std::string tree_text(const ParseNode& n) {
  // Integers print through get_str, and floats through std::to_string with six decimals, hence
  // "0.500000". Operators print by their single op character, with a "u" marking the unary form. A
  // call prints "[kwN]" when its keyword_size is N.
  switch (n.kind) {
    case ParseKind::Int: return n.integer.get_str();
    // std::to_string prints an infinite double as "inf", which the 1e400 row expects.
    case ParseKind::Float: return std::to_string(n.real);
    case ParseKind::Const: return "Const";
    case ParseKind::Name: return n.name;
    // An Opaque node keeps no children, only the size of the construct it stands for.
    case ParseKind::Opaque: return "Opaque/" + std::to_string(n.size);
    case ParseKind::BinOp:
      return std::string(1, n.op) + "(" + tree_text(*n.children[0]) + " " +
             tree_text(*n.children[1]) + ")";
    case ParseKind::Unary: return std::string(1, n.op) + "u(" + tree_text(*n.children[0]) + ")";
    case ParseKind::Call: {
      std::string out = n.name;
      if (n.keyword_size > 0) out += "[kw" + std::to_string(n.keyword_size) + "]";
      out += "(";
      for (std::size_t i = 0; i < n.children.size(); ++i)
        out += (i > 0 ? " " : "") + tree_text(*n.children[i]);
      return out + ")";
    }
  }
  // Every listed case returns, so this line only supplies a value after the switch.
  return "?";
}

// The tree and its size of one named expression over the whole text, or "failure".
std::string parsed(std::string_view text) {
  // A lexing error is reported as "no tokens", separately from a grammar failure, which lets the
  // ")" case be told apart.
  const std::optional<std::vector<ExprToken>> tokens = tokenize_expression(text);
  if (!tokens) return "no tokens";
  ExprParser parser(*tokens);
  const ParseNodePtr tree = parser.parse_named_expr();
  // A parse that stops before End also counts as a failure, so trailing tokens reject the whole
  // text.
  if (!tree || parser.current().kind != TokenKind::End) return "failure";
  return tree_text(*tree) + " size " + std::to_string(parse_tree_size(*tree));
}

struct Row {
  std::string in;
  std::string out;
};

// ** groups to the right and binds tighter than unary minus, while binary minus groups to the
// left. Redundant parentheses leave no node in the tree, and a trailing comma in a call is
// dropped.
TEST(ExpressionGrammar, ArithmeticTrees) {
  const std::vector<Row> rows = {
      {"x+2*y", "+(x *(2 y)) size 9"},
      {"x**2**3", "^(x ^(2 3)) size 8"},
      {"-x**2", "-u(^(x 2)) size 7"},
      {"x-y-z", "-(-(x y) z) size 10"},
      {"+x/y", "/(+u(x) y) size 8"},
      {"sin(x)", "sin(x) size 5"},
      {"sin(x, y)", "sin(x y) size 7"},
      {"sin(x, k=1)", "sin[kw2](x) size 7"},
      {"sin(x,)", "sin(x) size 5"},
      {"(f)(x)", "f(x) size 5"},
      {"(x)", "x size 2"},
      {"((x))", "x size 2"},
  };
  for (const Row& row : rows) EXPECT_EQ(parsed(row.in), row.out) << row.in;
}

// Constructs other than arithmetic, names, plain calls and numbers become one Opaque node holding
// their size. Adjacent strings, True and "..." become Const, and True + 1 stays arithmetic.
TEST(ExpressionGrammar, OtherConstructsKeepOnlyTheirSize) {
  const std::vector<Row> rows = {
      {"sin(*a)", "Opaque/7 size 7"},
      {"f(x)(y)", "Opaque/8 size 8"},
      {"x.f(y)", "Opaque/7 size 7"},
      {"(x,)", "Opaque/4 size 4"},
      {"()", "Opaque/2 size 2"},
      {"x if y else z", "Opaque/7 size 7"},
      {"a < b <= c", "Opaque/9 size 9"},
      {"a not in b is not c", "Opaque/9 size 9"},
      {"not x", "Opaque/4 size 4"},
      {"x or y or z", "Opaque/8 size 8"},
      {"x and y", "Opaque/6 size 6"},
      {"lambda a, b: a", "Opaque/8 size 8"},
      {"lambda *a, **k: a", "Opaque/8 size 8"},
      {"x // y", "Opaque/6 size 6"},
      {"x | y ^ z & w << 1", "Opaque/17 size 17"},
      {"~x", "Opaque/4 size 4"},
      {"*x", "Opaque/4 size 4"},
      {"y := x", "Opaque/5 size 5"},
      {"[x, y]", "Opaque/6 size 6"},
      {"[]", "Opaque/2 size 2"},
      {"[x for x in y if x]", "Opaque/12 size 12"},
      {"{x: y, **z}", "Opaque/7 size 7"},
      {"{x for x in y}", "Opaque/9 size 9"},
      {"x[1:2, ::3]", "Opaque/9 size 9"},
      {"x[]", "Opaque/4 size 4"},
      {"f(x for x in y)", "Opaque/11 size 11"},
      {"'a' 'b'", "Const size 1"},
      {"True + 1", "+(Const 1) size 4"},
      {"None.x", "Opaque/3 size 3"},
      {"...", "Const size 1"},
  };
  for (const Row& row : rows) EXPECT_EQ(parsed(row.in), row.out) << row.in;
}

// Every text here tokenizes but breaks the grammar. The final ")" already fails in the tokenizer,
// so it yields "no tokens".
TEST(ExpressionGrammar, Failures) {
  for (const char* text : {"x +", "* ", "(x y)", "[x y]", "{x y}", "x if y", "a not b", "x.if",
                           "await x", "lambda a=1: a", "lambda (a): a", "if", "f(k=1, x)", "x[1 2]",
                           "[x for a, b in y]", "x for"}) {
    EXPECT_EQ(parsed(text), "failure") << text;
  }
  EXPECT_EQ(parsed(")"), "no tokens");
}

// read_number_literal reads the text of one literal. It accepts underscores between digits, base
// prefixes in either case, exponents, and a leading or trailing point. Literals ending in j or J
// become Const.
TEST(ExpressionGrammar, NumberLiterals) {
  const std::vector<Row> rows = {
      {"1_000", "1000"},         {"0b101", "5"},         {"0o17", "15"},
      {"0xff", "255"},           {"0X_F_F", "255"},      {"000", "0"},
      {".5", "0.500000"},        {"5.", "5.000000"},     {"1e5", "100000.000000"},
      {"1_e5", "100000.000000"}, {"1E+2", "100.000000"}, {"2j", "Const"},
      {"1.5e3J", "Const"},       {"1e400", "inf"},
  };
  for (const Row& row : rows) {
    const ParseNodePtr node = read_number_literal(row.in);
    // ASSERT keeps a null node from being dereferenced by tree_text.
    ASSERT_TRUE(node) << row.in;
    EXPECT_EQ(tree_text(*node), row.out) << row.in;
  }
  // Each of these returns a null node. The cases are a base prefix without digits, a digit outside
  // its base, leading zeros on a decimal (though "000" is accepted), repeated points or exponents,
  // a misplaced or doubled underscore, an incomplete exponent and trailing letters.
  for (const char* bad : {"0x", "0b2", "007", "1.2.3", "1e", "1e5e5", "12ab", "1__0", "1_", "1._5",
                          ".e5", "1e+", "0b_", "xj"}) {
    EXPECT_FALSE(read_number_literal(bad)) << bad;
  }
}

}  // namespace
}  // namespace tn
