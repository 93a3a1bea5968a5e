/*
 * Tests how read_expression_node turns JSON objects into Formula trees, comparing results with
 * Formula's own constructors. It covers which key decides a node's kind when several are present,
 * and how loosely typed entries fall back. It also checks the exact error text for malformed
 * nodes, and that read_expression_nodes and read_expression_list read lists in order and stop at
 * the first bad entry.
 */
#include "core/formula_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "json_text.h"

namespace tn {
namespace {

json::Value parse(const std::string& text) { return testing::parse_json(text); }

std::expected<Formula, std::string> read(const std::string& text) {
  return read_expression_node(parse(text));
}

// Shorthand for the variable node that many expected trees contain.
Formula x() { return Formula::var("x"); }

TEST(ReadExpressionNode, ReadsEveryNodeKind) {
  struct Row {
    std::string json;
    Formula expected;
  };
  // Rows show that keys are tried in a fixed order: "n" beats "s", and a "k" or "q" of the wrong
  // type falls through to "c". Non-number or overflowing "q" entries give the ratio 0/1, a
  // non-number imaginary part gives 0, and symbols keep their spaces. A "^" with three entries
  // keeps the last two. LambertW maps branch 0 or no branch to LambertW0 and branch -1 to
  // LambertWm1, with the branch argument kept.
  const Row rows[] = {
      {R"({"n": 2.5})", Formula::constant(2.5)},
      {R"({"n": 2.5, "s": "x"})", Formula::constant(2.5)},  // "n" comes first
      {R"({"k": "pi"})", Formula::constant(3.141592653589793)},
      {R"({"k": "e"})", Formula::constant(2.718281828459045)},
      // A "k" or "q" that is not a string or an array passes on to the next key.
      {R"({"k": 3, "c": [1, 2]})", Formula::complex(1, 2)},
      {R"({"q": 5, "c": [1, 2]})", Formula::complex(1, 2)},
      {R"({"q": [1, 3]})", Formula::ratio(1, 3)},
      {R"({"q": ["x", null, 7]})", Formula::ratio(0, 1)},
      {R"({"q": [1e999, 1e999]})", Formula::ratio(0, 1)},
      {R"({"c": [3, "i"]})", Formula::complex(3, 0)},
      {R"({"s": " Speed "})", Formula::var(" Speed ")},
      {R"({"+": []})", Formula::sum({})},
      {R"({"+": [{"s": "x"}, {"n": 1}]})", Formula::sum({x(), Formula::constant(1)})},
      {R"({"*": [{"s": "x"}, {"q": [1, 2]}]})", Formula::product({x(), Formula::ratio(1, 2)})},
      {R"({"^": [{"n": 9}, {"s": "x"}, {"n": 2}]})", Formula::power(x(), Formula::constant(2))},
      {R"({"f": "sin", "a": [{"s": "x"}]})", Formula::call(FormulaFunc::Sin, {x()})},
      {R"({"f": "Abs", "a": []})", Formula::call(FormulaFunc::Abs, {})},
      {R"({"f": "LambertW", "a": [{"s": "x"}]})", Formula::call(FormulaFunc::LambertW0, {x()})},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})",
       Formula::call(FormulaFunc::LambertW0, {x(), Formula::constant(0)})},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})",
       Formula::call(FormulaFunc::LambertWm1, {x(), Formula::constant(-1)})},
  };
  for (const Row& row : rows) {
    const auto f = read(row.json);
    ASSERT_TRUE(f.has_value()) << row.json << ": " << f.error();
    EXPECT_EQ(*f, row.expected) << row.json;
  }
}

TEST(ReadExpressionNode, RefusesMalformedNodesWithTheirMessage) {
  // Each pair is input text and the exact error. A non-string function name leaves the name in
  // "unsupported function " empty, and a branch like 1e20 is printed as a whole number.
  const std::pair<std::string, std::string> rows[] = {
      {"3", "an expression node must be an object"},
      {R"([{"n": 1}])", "an expression node must be an object"},
      {R"({"n": "2.5"})", "bad number"},
      {R"({"n": 1e999})", "bad number"},
      {R"({"k": "E"})", "unknown constant E"},
      {R"({"c": 3})", "bad complex"},
      {R"({"c": [1]})", "bad complex"},
      {R"({"q": [1]})", "bad ratio"},
      {R"({"s": 1})", "bad symbol"},
      {R"({"+": {}})", "bad list"},
      {R"({"*": {}})", "bad list"},
      {R"({"+": [{"n": 1}, 7]})", "an expression node must be an object"},
      {R"({"^": [{"s": "x"}]})", "bad power"},
      {R"({"^": [{"n": "1"}, {"s": "x"}, {"n": 2}]})", "bad number"},  // dropped entries still read
      {R"({"f": "SIN", "a": []})", "unsupported function SIN"},
      {R"({"f": 3, "a": []})", "unsupported function "},
      {R"({"f": "sin", "a": 1})", "bad list"},
      {R"({"f": "sin"})", "unknown expression node"},
      {R"({"a": []})", "unknown expression node"},
      {R"({})", "unknown expression node"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "unsupported LambertW branch 1"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e20}]})",
       "unsupported LambertW branch 100000000000000000000"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "k"}]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, 2]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}, {"n": 2}]})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": {"n": 1}})", "bad LambertW arguments"},
      // The first failure deep in a tree is the message, unchanged.
      {R"({"+": [{"n": 1}, {"*": [{"s": "x"}, {"f": "cos", "a": [{"k": "tau"}]}]}]})",
       "unknown constant tau"},
  };
  // The deepest failure is passed up unchanged, as the last row shows with the unknown constant
  // inside a sum.
  for (const auto& [json, message] : rows) {
    const auto f = read(json);
    ASSERT_FALSE(f.has_value()) << json;
    EXPECT_EQ(f.error(), message) << json;
  }
}

TEST(ReadExpressionNodes, ReadsInOrderAndStopsAtTheFirstFailure) {
  const json::Value list = parse(R"([{"s": "x"}, {"n": 2}])");
  // read_expression_nodes takes the array itself, while read_expression_list takes a JSON value
  // and requires it to be an array. An empty array reads as an empty list.
  EXPECT_EQ(read_expression_nodes(list.array()).value(),
            (std::vector<Formula>{x(), Formula::constant(2)}));
  EXPECT_EQ(read_expression_list(list).value().size(), 2u);
  EXPECT_TRUE(read_expression_nodes({}).value().empty());
  // The second entry fails with "bad symbol". The third entry's bad number is never reported,
  // because reading stops at the first failure.
  EXPECT_EQ(read_expression_nodes(parse(R"([{"s": "x"}, {"s": 2}, {"n": "x"}])").array()).error(),
            "bad symbol");
  EXPECT_EQ(read_expression_list(parse(R"({"s": "x"})")).error(), "bad list");
}

}  // namespace
}  // namespace tn
