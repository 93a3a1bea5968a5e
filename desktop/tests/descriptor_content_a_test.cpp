// A capability's equation is written twice: as plain-text runs, shown when the formula tree
// cannot be typeset, and as the tree itself. The two must say the same thing: a symbol or a
// number in one and not in the other means one of them was edited alone.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/builtin_models.h"
#include "data/model_descriptor.h"
#include "json/json.h"
#include "model.h"

namespace tn::desktop {
namespace {

struct TreeWords {
  std::vector<std::string> identifiers;  // "i" nodes
  std::set<std::string> numbers;         // "n" nodes
  std::string prose;                     // "t" nodes, joined
};

// Visits every node of the tree, rows and matrix rows included.
void collect(const json::Value& v, TreeWords& out) {
  if (!v.is_array()) return;
  const json::Array& a = v.array();
  if (a.size() >= 2 && a[0].is_string() && a[1].is_string()) {
    const std::string& tag = a[0].text();
    if (tag == "i") out.identifiers.push_back(a[1].text());
    if (tag == "n") out.numbers.insert(a[1].text());
    if (tag == "t") out.prose += a[1].text() + "\n";
  }
  for (const json::Value& item : a) collect(item, out);
}

TEST(DescriptorEquation, TextRunsAndTreeAgree) {
  static const std::regex number(R"(\d+(?:\.\d+)?)");
  const ModelDescriptor& d = load_model_descriptor(0);
  for (const Procedure& p : stats::statistics_model().procedures) {
    const CapData* cap = find_capability(d, p.key);
    if (cap == nullptr || cap->purpose.empty() || !cap->math) continue;
    SCOPED_TRACE(p.key);
    TreeWords tree;
    collect(*cap->math, tree);
    std::string text;
    for (const EquationRun& run : cap->eq) text += run.text + "\n";

    // Every symbol of the tree is written in the runs (an accented x̄ still holds the x).
    for (const std::string& id : tree.identifiers)
      EXPECT_NE(text.find(id), std::string::npos) << "the tree's " << id << " is not in the runs";
    for (const std::string& n : tree.numbers)
      EXPECT_NE(text.find(n), std::string::npos) << "the tree's " << n << " is not in the runs";

    // Every number of the runs is a number of the tree, or stands in its prose. Runs are taken
    // one by one so that a subscript 2 and a superscript 3/2 are not read as 23.
    for (const EquationRun& run : cap->eq) {
      for (auto it = std::sregex_iterator(run.text.begin(), run.text.end(), number);
           it != std::sregex_iterator(); ++it) {
        const std::string n = it->str();
        EXPECT_TRUE(tree.numbers.contains(n) || tree.prose.find(n) != std::string::npos)
            << "the runs' " << n << " is not in the tree";
      }
    }
  }
}

}  // namespace
}  // namespace tn::desktop
