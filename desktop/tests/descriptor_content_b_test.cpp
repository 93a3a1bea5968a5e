// A capability page shows a condition's formula tree in place of its text, and the equation's tree
// in place of its plain-text runs: each tree must state the same relations with the same constants
// as the text it stands for (a "<" typed for "<=", or an n where the text has n - 1, would
// silently change what the page teaches).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "data/builtin_models.h"
#include "data/model_descriptor.h"
#include "json/json.h"
#include "math/formula_tree.h"

namespace tn::desktop {
namespace {

// What a formula says, as far as a text and a tree can be compared: its relation signs and its
// numerals, each sorted (the runs of an equation may give a superscript before a subscript).
struct Statement {
  std::vector<std::string> relations;
  std::vector<std::string> numbers;
  bool operator==(const Statement&) const = default;
};

void scan_text(std::string_view text, Statement& out) {
  // Two-character ASCII forms first, so that "<=" is one relation and not "<" then "=".
  static constexpr std::pair<std::string_view, std::string_view> kRelations[] = {
      {"<=", "≤"}, {">=", "≥"}, {"!=", "≠"}, {"≤", "≤"}, {"≥", "≥"},
      {"≠", "≠"},  {"<", "<"},  {">", ">"},  {"=", "="}};
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (const auto& [form, sign] : kRelations) {
      if (text.substr(i).starts_with(form)) {
        out.relations.emplace_back(sign);
        i += form.size();
        matched = true;
        break;
      }
    }
    if (!matched) ++i;
  }
  static const std::regex numeral(R"(\d+(\.\d+)?)");
  const std::string owned(text);
  for (auto it = std::sregex_iterator(owned.begin(), owned.end(), numeral);
       it != std::sregex_iterator(); ++it)
    out.numbers.push_back(it->str());
}

// The texts a reader sees in a tree: the leaves' texts and the large operators' signs. Spaces, the
// bar flag of a fraction, accent names and fence delimiters say nothing of the content.
void scan_tree(const json::Value& node, Statement& out) {
  const json::Array& a = node.array();
  const std::string& tag = a[0].text();
  if (tag == "g") {
    for (const json::Value& child : a[1].array()) scan_tree(child, out);
  } else if (tag == "i" || tag == "k" || tag == "n" || tag == "o" || tag == "p" || tag == "r" ||
             tag == "t") {
    scan_text(a[1].text(), out);
  } else if (tag == "f") {
    scan_tree(a[1], out);
    scan_tree(a[2], out);
  } else if (tag == "_" || tag == "^" || tag == "^_" || tag == "q") {
    for (std::size_t k = 1; k < a.size(); ++k) scan_tree(a[k], out);
  } else if (tag == "a") {
    scan_tree(a[2], out);
  } else if (tag == "d") {
    scan_tree(a[3], out);
  } else if (tag == "L") {
    scan_text(a[1].text(), out);
    for (std::size_t k = 2; k < 4; ++k)
      if (!a[k].is_null()) scan_tree(a[k], out);
  } else if (tag == "m") {
    for (const json::Value& row : a[1].array())
      for (const json::Value& cell : row.array()) scan_tree(cell, out);
  }
}

Statement sorted(Statement s) {
  std::ranges::sort(s.relations);
  std::ranges::sort(s.numbers);
  return s;
}

Statement of_text(std::string_view text) {
  Statement s;
  scan_text(text, s);
  return sorted(std::move(s));
}

Statement of_tree(const json::Value& tree) {
  Statement s;
  scan_tree(tree, s);
  return sorted(std::move(s));
}

json::Value parse(std::string_view text) {
  json::ReadResult r = json::read(text);
  EXPECT_TRUE(r) << text;
  return std::move(*r.value);
}

std::string describe(const Statement& s) {
  std::string out = "relations";
  for (const std::string& r : s.relations) out += " " + r;
  out += "; numbers";
  for (const std::string& n : s.numbers) out += " " + n;
  return out;
}

// The comparison itself: a faithful tree matches its text; a changed sign or constant does not.
TEST(DescriptorContentStatement, TreesAreComparedBySignsAndConstants) {
  struct Case {
    const char* text;
    const char* tree;
    bool same;
  };
  const Case cases[] = {
      {"0 <= k <= n", R"t(["g",[["n","0"],["o","≤"],["i","k"],["o","≤"],["i","n"]]])t", true},
      {"0 <= k <= n", R"t(["g",[["n","0"],["o","<"],["i","k"],["o","≤"],["i","n"]]])t", false},
      {"df1, df2 > 0",
       R"t(["g",[["_",["i","df"],["n","1"]],["p",","],["_",["i","df"],["n","2"]],["o",">"],["n","0"]]])t",
       true},
      {"lambda > 0, k a whole number",
       R"t(["g",[["i","λ"],["o",">"],["n","0"],["p",","],["i","k"],["t"," a whole number"]]])t",
       true},
      // Spacing and the bar flag of a binomial coefficient are layout, not content.
      {"C(n, k) p^k",
       R"t(["g",[["d","(",")",["f",["i","n"],["i","k"],0]],["s",1.0],["^",["i","p"],["i","k"]]]])t",
       true},
      // n - 1 in the text, n in the tree.
      {"s = sqrt(SS/(n - 1))", R"t(["g",[["i","s"],["o","="],["q",["f",["i","SS"],["i","n"]]]]])t",
       false},
      {"P(X ≥ k) = ∑_{i=k}",
       R"t(["g",[["i","P"],["o","≥"],["o","="],["L","∑",["g",[["i","i"],["o","="],["i","k"]]],null]]])t",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " vs " + c.tree);
    EXPECT_EQ(of_text(c.text) == of_tree(parse(c.tree)), c.same);
  }
}

// Every condition tree of the built-in descriptor states its condition's relations and constants,
// and every equation tree those of the equation's runs.
TEST(DescriptorContentStatement, BuiltInTreesSayWhatTheirTextsSay) {
  const ModelDescriptor& d = load_model_descriptor(0);
  for (const auto& [key, cap] : d.caps) {
    if (cap.purpose.empty()) continue;  // no written content yet
    SCOPED_TRACE(key);
    if (cap.math && check_formula(*cap.math) && !cap.eq.empty()) {
      std::string runs;
      for (const EquationRun& run : cap.eq) runs += run.text + " ";
      const Statement text = of_text(runs), tree = of_tree(*cap.math);
      EXPECT_TRUE(text == tree) << "equation runs: " << describe(text)
                                << "\ntree: " << describe(tree);
    }
    for (std::size_t i = 0; i < cap.cond_math.size() && i < cap.conditions.size(); ++i) {
      const std::optional<json::Value>& tree = cap.cond_math[i];
      if (!tree || !check_formula(*tree) || !cap.conditions[i].is_string()) continue;
      SCOPED_TRACE(cap.conditions[i].text());
      const Statement text = of_text(cap.conditions[i].text()), typeset = of_tree(*tree);
      EXPECT_TRUE(text == typeset)
          << "condition: " << describe(text) << "\ntree: " << describe(typeset);
    }
  }
}

}  // namespace
}  // namespace tn::desktop
