/*
 * Tests the parser that turns a Python-style call text, solve('key', name=value, ...), into its
 * key and ordered arguments. Each argument keeps its symbol, its raw text and whether it was
 * quoted. The tests cover a full call and lookup by symbol, the spacing and escapes the parser
 * accepts, and the exact message, mostly with a 1-based column, for each malformed text.
 */
#include "structured_example.h"

#include <gtest/gtest.h>

namespace tn::stats {
namespace {

// Numbers stay as written ("-4.5e-1" is not converted), and a quoted value is a text even when it
// looks like a JSON list; find gives null for a symbol the call lacks.
TEST(StructuredExample, ReadsNumbersAndQuotedTexts) {
  auto e = parse_structured_example(
      "solve('t_test_summary_statistics', m1=20, s1=-4.5e-1, n1=15, data='[[1, 2], [3, 4]]', "
      "variance=\"pooled\", tails='two-tailed')");
  ASSERT_TRUE(e) << e.error();
  EXPECT_EQ(e->key, "t_test_summary_statistics");
  const std::vector<ExampleArgument> expected = {
      {"m1", "20", false},          {"s1", "-4.5e-1", false},     {"n1", "15", false},
      {"data", "[[1, 2], [3, 4]]", true}, {"variance", "pooled", true}, {"tails", "two-tailed", true},
  };
  EXPECT_EQ(e->arguments, expected);
  ASSERT_NE(e->find("n1"), nullptr);
  EXPECT_EQ(e->find("n1")->value, "15");
  EXPECT_EQ(e->find("alternative"), nullptr);
}

TEST(StructuredExample, AcceptsPythonCallSpacing) {
  struct Case {
    const char* text;
    std::size_t arguments;
  };
  // The expected counts are of arguments: ".5", "70." and "1E3" each read as one number, and a
  // trailing comma adds none.
  const Case cases[] = {
      {"solve('mean')", 0},
      {"  solve ( 'mean' , x = '2, 4' , )  ", 1},  // blanks and a trailing comma
      {"solve('z_score', x=.5, mu=70., sigma=1E3)", 3},
      {R"(solve('k', t='it\'s "quoted" \\ here'))", 1},
  };
  for (const Case& c : cases) {
    auto e = parse_structured_example(c.text);
    ASSERT_TRUE(e) << c.text << ": " << e.error();
    EXPECT_EQ(e->arguments.size(), c.arguments) << c.text;
  }
  EXPECT_EQ(parse_structured_example(R"(solve('k', t='it\'s "q" \\'))")->arguments[0].value,
            R"(it's "q" \)");
}

TEST(StructuredExample, RefusesWhatIsNotACall) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Columns count from 1: in "solve('mean', x='a\q')" the opening quote of the value is column 17
  // and the q after the backslash is column 20, which the escape message names; a repeated keyword
  // is reported with no column.
  const Case cases[] = {
      {"", "expected solve( at column 1"},
      {"solver('mean')", "expected solve( at column 1"},
      {"solve 'mean'", "expected '(' at column 7"},
      {"solve(mean)", "expected the quoted key at column 7"},
      {"solve('')", "the key is empty at column 9"},
      {"solve('mean', x='1, 2'", "expected ',' or ')' at column 23"},
      {"solve('mean' x='1')", "expected ',' or ')' at column 14"},
      {"solve('mean', ='1')", "expected an input symbol at column 15"},
      {"solve('mean', x '1')", "expected '=' after x at column 17"},
      {"solve('mean', x=)", "expected a number or a quoted text at column 17"},
      {"solve('mean', x=abc)", "expected a number or a quoted text at column 17"},
      {"solve('mean', x=1.5.2)", "invalid number at column 17"},
      {"solve('mean', x=1e)", "invalid number at column 17"},
      {"solve('mean', x='1, 2)", "unterminated text at column 17"},
      {"solve('mean', x='a\\q')", "unsupported escape at column 20"},
      {"solve('mean', x=1, x=2)", "keyword argument repeated: x"},
      {"solve('mean') extra", "unexpected text after ')' at column 15"},
  };
  for (const Case& c : cases) {
    auto e = parse_structured_example(c.text);
    ASSERT_FALSE(e) << c.text;
    EXPECT_EQ(e.error(), c.message) << c.text;
  }
}

}  // namespace
}  // namespace tn::stats
