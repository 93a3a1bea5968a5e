// The expression reader's front half: the rewrites of everyday notation and the tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym/expr_text.h"

namespace tn {
namespace {

// The tokens as one line: kind letters with their texts, e.g. "N(x) O(**) #(2) E".
std::string tokens_of(std::string_view text) {
  // tokenize_expression gives no value on any lexing error, and the helper turns that into the
  // single word "failure" so the Failures test can compare plain strings.
  const std::optional<std::vector<ExprToken>> tokens = tokenize_expression(text);
  if (!tokens) return "failure";
  std::string out;
  for (const ExprToken& t : *tokens) {
    // A single space goes between tokens and none before the first, so the input "x" yields "N(x)
    // E".
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Number: out += "#(" + t.text + ")"; break;
      case TokenKind::Name: out += "N(" + t.text + ")"; break;
      // A string token prints only as "S", so the table checks that quotes, prefixes and
      // triple-quoted bodies are each taken as one token, whatever their text.
      case TokenKind::String: out += "S"; break;
      case TokenKind::Op: out += "O(" + t.text + ")"; break;
      case TokenKind::End: out += "E"; break;
    }
  }
  return out;
}

TEST(ExpressionRewrite, Rules) {
  struct Row {
    std::string in;
    std::string out;
  };
  // Each row compares the whole rewritten text. "sin**2(x" has no closing parenthesis, so the
  // function-power rewrite leaves it alone. "0x1F" comes out as "0*x1*F". "1e5" and "2E-3" stay as
  // exponent literals, while "2e" becomes a product.
  const std::vector<Row> rows = {
      // characters and brackets
      {"x^2", "x**2"},
      {"2\u00B7x", "2*x"},
      {"2\u00D7x", "2*x"},
      {"\u03C0", "pi"},
      {"x\u00B2", "x**2"},
      {"x\u00B3", "x**3"},
      {"5 \u2212 3", "5 - 3"},
      {"\u03B8", "theta"},
      {"[x+1]*{2}", "(x+1)*(2)"},
      // function powers
      {"sin^2(x)", "(sin(x))**2"},
      {"sin**2(x + (y))", "(sin(x + (y)))**2"},
      {"3*cos ** 2 (x+y)", "3*(cos(x+y))**2"},
      {"sin**2(x", "sin**2*(x"},  // no closing parenthesis: only the digit rule applies
      {"arcsin^2(x)", "(arcsin(x))**2"},
      {"asin**2(x)", "(asin(x))**2"},
      // identifiers
      {"xy", "x*y"},
      {"xyz(1)", "x*y*z*(1)"},
      {"x(2)", "x*(2)"},
      {"ex(", "e*x*("},
      {"tt", "t*t"},
      {"sin(x)", "sin(x)"},
      {"ln(x)", "ln(x)"},
      {"theta", "theta"},
      {"xa", "xa"},
      {"pi(x)", "pi*(x)"},
      // digits and closing parentheses
      {"2x", "2*x"},
      {"2 (x+1)", "2*(x+1)"},
      {"2e", "2*e"},
      {"1e5", "1e5"},
      {"2E-3", "2E-3"},
      {"3(x)", "3*(x)"},
      {"(x)(y)", "(x)*(y)"},
      {"(x) 2", "(x)*2"},
      {"1e-3x", "1e-3*x"},
      {"0x1F", "0*x1*F"},
  };
  for (const Row& row : rows) EXPECT_EQ(rewrite_expression_text(row.in), row.out) << row.in;
}

// Five identical function powers appear, and only the first four are rewritten. The fifth falls to
// the digit rule and becomes sin**2*(x, which pins a cap of four rewrites per text.
TEST(ExpressionRewrite, AtMostFourFunctionPowers) {
  EXPECT_EQ(rewrite_expression_text("sin^2(x)+sin^2(x)+sin^2(x)+sin^2(x)+sin^2(x)"),
            "(sin(x))**2+(sin(x))**2+(sin(x))**2+(sin(x))**2+sin**2*(x)");
}

TEST(ExpressionTokens, KindsAndTexts) {
  struct Row {
    std::string in;
    std::string out;
  };
  // A "#" comment is dropped, and a line break inside brackets or after a backslash is joined.
  // Number texts are taken greedily, so 1.2.3 and 1e5e5 are single Number tokens here, although
  // read_number_literal rejects both. "0x1e-5" splits at the minus.
  const std::vector<Row> rows = {
      {"x**2+1", "N(x) O(**) #(2) O(+) #(1) E"},
      {"x # note", "N(x) E"},
      {"x\n# note", "N(x) E"},
      {"x\r\n  \n# a\n", "N(x) E"},
      {"(x\n+1)", "O(() N(x) O(+) #(1) O()) E"},
      {"x\\\n+1", "N(x) O(+) #(1) E"},
      {"1.2.3 1e5e5 1e-5 0x1e-5", "#(1.2.3) #(1e5e5) #(1e-5) #(0x1e) O(-) #(5) E"},
      {".5 5. ...", "#(.5) #(5.) O(...) E"},
      {"'a' \"b\" r'c' Rb\"d\" '''e\n'f''' 'g\\'h'", "S S S S S S E"},
      {"ab'c'", "N(ab) S E"},
      {"\u03B1\u00B2 _x1", "N(\u03B1\u00B2) N(_x1) E"},
      {"a**=b//=c>>=d<<=e", "N(a) O(**=) N(b) O(//=) N(c) O(>>=) N(d) O(<<=) N(e) E"},
      {"a->b:=c!=d@=e", "N(a) O(->) N(b) O(:=) N(c) O(!=) N(d) O(@=) N(e) E"},
      {"{[(a)]}", "O({) O([) O(() N(a) O()) O(]) O(}) E"},
  };
  for (const Row& row : rows) EXPECT_EQ(tokens_of(row.in), row.out) << row.in;
}

// Every text must make tokenize_expression fail. The cases are a newline followed by more tokens
// outside brackets, unbalanced brackets, characters outside the grammar, strings that are
// unterminated or broken by a newline, a stray or trailing backslash, and a lone carriage return.
TEST(ExpressionTokens, Failures) {
  for (const char* text : {"x\n+1", "x ! y", "x)", "(x", "x $", "a ? b", "`x`", "\u221Ax", "x \\ y",
                           "x\\", "'open", "'a\nb'", "'''never closed''", "]", "x\r+1"}) {
    EXPECT_EQ(tokens_of(text), "failure") << text;
  }
}

}  // namespace
}  // namespace tn
