/*
 * Tests check_formula, which validates formula trees written as JSON arrays whose first element is
 * a string tag followed by that node's arguments. One test feeds a tree of each accepted shape and
 * expects each to pass. Another maps malformed trees to the exact message for the first fault
 * found, searching depth first. The last runs every tree carried by the built-in model descriptor
 * through the same check. The helpers below parse the text and reduce the result to "ok" or its
 * error string, so each case compares as a plain string.
 */
#include "math/formula_tree.h"

#include <gtest/gtest.h>

#include "data/model_descriptor.h"

namespace tn::desktop {
namespace {

// A JSON syntax error fails the test at this point and yields a default Value, so the check still
// runs instead of dereferencing an empty result.
json::Value parse(const std::string& text) {
  json::ReadResult r = json::read(text);
  EXPECT_TRUE(r) << text << ": " << r.error.message;
  return r ? std::move(*r.value) : json::Value();
}

// A success becomes the literal "ok" and a failure becomes its message, letting every case be a
// single EXPECT_EQ against a string.
std::string check(const std::string& text) {
  const auto result = check_formula(parse(text));
  return result ? "ok" : result.error();
}

// One tag may accept several argument counts, such as f with two or three and q with one or two,
// and each listed count must pass.
TEST(FormulaTree, AcceptsEveryNodeOfTheVocabulary) {
  const char* trees[] = {
      R"(["g",[["i","x"],["k","v"],["n","1"],["o","="],["p",","],["r","("],["t"," a word"],["s",0.17]]])",
      R"(["f",["n","1"],["i","n"]])",
      R"(["f",["n","n"],["n","k"],0])",
      R"(["f",["n","1"],["n","2"],"x"])",  // the bar argument is not checked
      R"(["_",["i","x"],["i","i"]])",
      R"(["^",["i","x"],["o","′"]])",
      R"(["^_",["r","∑"],["i","i"],["i","n"]])",
      R"(["a","tilde",["i","x"]])",
      R"(["q",["i","x"]])",
      R"(["q",["i","x"],["n","3"]])",
      R"(["d","⌈","",["i","x"]])",
      R"(["L","∑",null,null])",
      R"(["L","max",["i","i"],null])",
      R"j(["m",[[["n","1"],["n","2"]],[]],"(",")"])j",
      R"(["m",[[["n","1"]]],"","","rl"])",
      R"(["i","x",5])",  // extra arguments of text nodes are ignored
      R"(["g",[],"extra"])",
      R"(["s",-1e2])",
  };
  for (const char* tree : trees) EXPECT_EQ(check(tree), "ok") << tree;
}

TEST(FormulaTree, NamesTheFirstProblem) {
  struct Case {
    const char* tree;
    const char* error;
  };
  // Messages take three forms: the tag with the expected argument kind ("s: em", "g: row"), the
  // tag with its argument count when no form matches, or a rejected value quoted as JSON text.
  const Case cases[] = {
      {R"([])", "not a node: []"},
      {R"([3,"x"])", R"(not a node: [3,"x"])"},
      {R"("x")", R"(not a node: "x")"},
      {R"({"i":"x"})", R"(not a node: {"i":"x"})"},
      {R"(["i"])", "i: text"},
      {R"(["t",3])", "t: text"},
      {R"(["q"])", "unknown node q with 0 arguments"},
      {R"(["f",["i","x"]])", "unknown node f with 1 arguments"},
      {R"(["^_",["i","a"],["i","b"]])", "unknown node ^_ with 2 arguments"},
      {R"(["_",["i","a"],["i","b"],["i","c"]])", "unknown node _ with 3 arguments"},
      {R"(["L","∑",null])", "unknown node L with 2 arguments"},
      {R"(["L",1,null,null])", "L: text"},
      {R"(["L","∑",3,null])", "not a node: 3"},
      {R"(["s","1"])", "s: em"},
      {R"(["s",1e999])", "s: em"},
      {R"(["s"])", "s: em"},
      {R"(["g"])", "g: row"},
      {R"(["g",["i","x"]])", R"(not a node: "i")"},
      {R"(["g",{}])", "g: row"},
      {R"(["a","hat"])", "unknown node a with 1 arguments"},
      {R"(["a",1,["i","x"]])", "a: text"},
      {R"(["d","(",null,["i","x"]])", "d: text"},
      {R"j(["m",[],"(",")"])j", "ok"},
      {R"(["m",[],"("])", "unknown node m with 2 arguments"},
      {R"j(["m",{},"(",")"])j", "m: rows"},
      {R"j(["m",[[],3],"(",")"])j", "m: row"},
      {R"j(["m",[[["i"]]],"(",")"])j", "i: text"},
      {R"j(["m",[],1,")"])j", "m: text"},
      {R"(["x","y"])", "unknown node x with 1 arguments"},
      {R"(["gg",[]])", "unknown node gg with 1 arguments"},
      // Depth first, left to right: an earlier sibling's fault hides a later one's.
      {R"(["g",[["i","x"],["f",["i","a"],["q"]],["i"]]])", "unknown node q with 0 arguments"},
      {R"(["g",[["i","x"],["n","1"],["g",[["o","="],["s","wide"]]]]])", "s: em"},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.tree), c.error) << c.tree;
}

// Every tree the built-in descriptor carries can be typeset.
TEST(FormulaTree, BuiltInTreesPass) {
  // Each capability may carry a main tree and a list of condition trees, and a missing tree is not
  // checked.
  for (const auto& [key, cap] : load_model_descriptor(0).caps) {
    if (cap.math) {
      const auto r = check_formula(*cap.math);
      EXPECT_TRUE(r) << key << ": " << r.error();
    }
    for (const std::optional<json::Value>& tree : cap.cond_math) {
      // An empty slot means that condition has no formula, so it is skipped rather than reported
      // as a failure.
      if (!tree) continue;
      const auto r = check_formula(*tree);
      EXPECT_TRUE(r) << key << " condition: " << r.error();
    }
  }
}

}  // namespace
}  // namespace tn::desktop
