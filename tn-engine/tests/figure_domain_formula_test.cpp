// The boolean formula reader: which texts are formulas, their variables and occurrences, the
// numbering of assignments and the rewriting of a formula for one assignment.
#include "figures/boolean_formula.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tn::figures {
namespace {

using Names = std::vector<std::string>;

// Collects the name of every occurrence in text order, repeats included, so a test can set it
// beside `names`, which holds each variable once in sorted order.
std::vector<std::string> token_names(const BooleanFormula& f) {
  std::vector<std::string> out;
  for (const FormulaToken& t : f.tokens) out.push_back(t.name);
  return out;
}

TEST(BooleanFormulaTest, VariablesInByteOrderAndOccurrencesInTextOrder) {
  const std::optional<BooleanFormula> ab = parse_boolean_formula("A and B");
  ASSERT_TRUE(ab);
  EXPECT_EQ(ab->names, (Names{"A", "B"}));
  ASSERT_EQ(ab->tokens.size(), 2u);
  EXPECT_EQ(ab->tokens[0].start, 0u);
  EXPECT_EQ(ab->tokens[0].end, 1u);
  // In "A and B", B takes byte 6 alone: `start` is its first byte and `end` is one past its last.
  EXPECT_EQ(ab->tokens[1].start, 6u);
  EXPECT_EQ(ab->tokens[1].end, 7u);

  const std::optional<BooleanFormula> wedge = parse_boolean_formula("b \u2227 a");
  ASSERT_TRUE(wedge);
  EXPECT_EQ(wedge->names, (Names{"a", "b"}));
  EXPECT_EQ(token_names(*wedge), (Names{"b", "a"}));
  // The wedge U+2227 is three bytes in UTF-8, so in "b ∧ a" the b is byte 0, the space byte 1, the
  // wedge bytes 2 to 4, the space byte 5 and the a byte 6.
  EXPECT_EQ(wedge->tokens[1].start, 6u) << "byte offsets, the operator taking three bytes";

  const std::optional<BooleanFormula> cased = parse_boolean_formula("a AND A");
  ASSERT_TRUE(cased);
  // 'A' (0x41) sorts before 'a' (0x61), and the operator word is read whatever its case.
  EXPECT_EQ(cased->names, (Names{"A", "a"}));

  const std::optional<BooleanFormula> mixed = parse_boolean_formula("_c or B or a");
  ASSERT_TRUE(mixed);
  // Byte order puts 'B' (0x42) before '_' (0x5F) before 'a' (0x61).
  EXPECT_EQ(mixed->names, (Names{"B", "_c", "a"}));

  const std::optional<BooleanFormula> twice = parse_boolean_formula("p or not p");
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->names, (Names{"p"}));
  // The variable is listed once, but each of its two occurrences keeps a token.
  EXPECT_EQ(twice->tokens.size(), 2u);

  // Words that merely contain an operator word, and one-letter words, are variables.
  const std::optional<BooleanFormula> words = parse_boolean_formula("andy OR order or t");
  ASSERT_TRUE(words);
  EXPECT_EQ(words->names, (Names{"andy", "order", "t"}));
}

// Arrows, symbols and operator words of several spellings, the constants 0, 1 and TRUE next to a
// variable, and tabs, newlines and non-ASCII spaces between words are all accepted.
TEST(BooleanFormulaTest, TextsThatAreFormulas) {
  std::string six = "p1 or p2 or p3 or p4 or p5 or p6";
  const char* texts[] = {
      "x1 -> x2", "x1 => x2", "p <-> q", "p <=> q", "p and 1", "not p", "((p and q)",
      "p and and q", "(p or", "x1 \u2295 x2", "\u00acp", "p && q", "p || !q", "p ^ q", "~p",
      "p \u2192 q", "p \u2194 q", "p \u21d2 q", "p \u21d4 q", "p \u2228 q", "p NAND q",
      "p xnor q iff r implies s", "p\u00a0and\u3000q", "p and 1)", "0 or p", "p and TRUE",
      "\tp\nor\rq"};
  for (const char* text : texts) EXPECT_TRUE(parse_boolean_formula(text)) << text;
  // Six distinct variables are still a formula; the next test refuses a seventh.
  EXPECT_TRUE(parse_boolean_formula(six));
}

// Refused: broken arrows, comparisons, numbers other than a bare 0 or 1, names that begin with a
// digit, separators, a lone variable, constants with no variable, empty or blank text, non-ASCII
// letters and an invalid UTF-8 byte.
TEST(BooleanFormulaTest, TextsThatAreNot) {
  const char* texts[] = {
      "x1 - > x2", "x1 -- x2", "p - q", "p -", "p =", "p <- q", "p < q", "p <= q", "p = q",
      "p == q", "p != q", "p and 10", "p and 2", "p and 0.5", "p and 1.0", "0x or p", "1p or q",
      "p; q", "p, q", "p q", "p", "true or false", "not 1", "", "   ", "p and \u00e9",
      "p + q", "p and q.", "p and \xff"};
  for (const char* text : texts) EXPECT_FALSE(parse_boolean_formula(text)) << text;
  EXPECT_FALSE(parse_boolean_formula("p1 or p2 or p3 or p4 or p5 or p6 or p7")) << "seven variables";
}

// Only the length counts here: padding "p and q" with spaces to exactly 400 bytes is accepted, and
// one more space is refused.
TEST(BooleanFormulaTest, FourHundredBytesAreReadNotMore) {
  std::string text = "p and q";
  text.resize(400, ' ');
  EXPECT_TRUE(parse_boolean_formula(text));
  text.push_back(' ');
  EXPECT_FALSE(parse_boolean_formula(text));
}

// The row number is written in binary over n names with the highest bit first, so the first name
// gets the highest bit: 5 over three names is 1 0 1, and 1 over six names sets only the last.
TEST(BooleanFormulaTest, AssignmentRowsPutTheFirstNameFirst) {
  EXPECT_EQ(assignment_bits(3, 5), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(assignment_bits(3, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(assignment_bits(2, 3), (std::vector<int>{1, 1}));
  EXPECT_EQ(assignment_bits(6, 1), (std::vector<int>{0, 0, 0, 0, 0, 1}));
  // assignment_bit finds the name's place in the list and returns the bit at that place; 1 0 1
  // gives c the last bit, 1.
  EXPECT_EQ(assignment_bit({"a", "b", "c"}, {1, 0, 1}, "c"), 1);
  EXPECT_EQ(assignment_bit({"a", "b", "c"}, {1, 0, 1}, "b"), 0);
  EXPECT_EQ(assignment_bit({"a", "b", "c"}, {1, 1, 1}, "z"), 0) << "unknown names are false";
}

TEST(BooleanFormulaTest, RewritingReplacesEveryOccurrenceAndKeepsTheRest) {
  const std::string pq = "p and not q";
  const BooleanFormula f = *parse_boolean_formula(pq);
  // With names p, q and bits 1, 0, each occurrence's byte range is replaced by its literal and
  // every other byte is copied.
  EXPECT_EQ(substitute_truth_values(pq, f.tokens, f.names, {1, 0}, "1", "0"), "1 and not 0");

  const std::string pp = "p or not p";
  const BooleanFormula g = *parse_boolean_formula(pp);
  EXPECT_EQ(substitute_truth_values(pp, g.tokens, g.names, {0}, "true", "false"),
            "false or not false");

  const std::string spaced = "(a\u2227b) -> \u00acc";
  const BooleanFormula h = *parse_boolean_formula(spaced);
  // Row 6 over a, b, c is 1 1 0, so a and b become "1" and c becomes "0", while the three-byte
  // operators around them stay unchanged.
  EXPECT_EQ(substitute_truth_values(spaced, h.tokens, h.names, assignment_bits(3, 6), "1", "0"),
            "(1\u22271) -> \u00ac0");
  // A name missing from the assignment's list takes the false literal.
  EXPECT_EQ(substitute_truth_values(pq, f.tokens, {"p"}, {1}, "T", "F"), "T and not F");
}

}  // namespace
}  // namespace tn::figures
