#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ask/asked_quantity.h"
#include "ask/documented_forms.h"
#include "test_pack.h"

namespace tn {
namespace {

const char* const kPack = R"({
  "kinds": {"number": {"dim": [], "unit": "1"}},
  "relations": [],
  "procedures": [
    {"key": "test", "name": "Some test", "primary": "p_value",
     "outputs": [{"symbol": "statistic", "meaning": "test statistic"},
                 {"symbol": "p_value", "meaning": "p-value"},
                 {"symbol": "df", "meaning": "degrees of freedom"}]},
    {"key": "limits", "name": "Control limits", "primary": "upper",
     "outputs": [{"symbol": "upper", "meaning": "upper control limit"},
                 {"symbol": "lower", "meaning": "lower control limit"}]},
    {"key": "point", "name": "Point",
     "outputs": [{"symbol": "x", "meaning": "the first coordinate"},
                 {"symbol": "xy", "meaning": "pair of y and x"}]},
    {"key": "variance", "name": "Sample variance", "primary": "s2",
     "outputs": [{"symbol": "s2", "meaning": "s squared"},
                 {"symbol": "m", "meaning": "average"}]},
    {"key": "variance_no_primary", "name": "Sample variance", "primary": "none",
     "outputs": [{"symbol": "s2", "meaning": "s squared"},
                 {"symbol": "m", "meaning": "average"}]},
    {"key": "variance_one_output", "name": "Sample variance", "primary": "none",
     "outputs": [{"symbol": "s2", "meaning": "s squared"}]},
    {"key": "cv", "name": "Coefficient of variation",
     "outputs": [{"symbol": "cv", "meaning": "coefficient of variation"}]},
    {"key": "bare", "name": "Bare"}]})";

TEST(AskedQuantity, ChosenByTheAskedWords) {
  const ModelPack model = testing::load_test_pack(kPack);
  struct Row {
    const char* key;
    const char* question;
    const char* target;  // empty: nothing
  };
  const Row rows[] = {
      // The last asked word heads the output's meaning, or is a piece of its symbol.
      {"test", "What is the p-value?", "p_value"},
      {"test", "Find the test statistic.", "statistic"},
      {"test", "How many degrees of freedom are there?", "df"},
      {"test", "What is the value of p?", "p_value"},  // "of p": "of" starts the phrase
      // Two outputs with the same head and count: nothing.
      {"limits", "Find the control limit.", ""},
      {"limits", "Find the upper control limit.", "upper"},
      // A one-character word is the key word only when it is the only asked word.
      {"point", "What is x?", "x"},
      // All asked words single characters: the asking part's words decide.
      {"point", "Find x y.", "xy"},
      {"point", "Find y x; now.", "xy"},
      // The name rule: the asked word ends the capability's name.
      {"variance", "Find the variance of [1, 2].", "s2"},
      {"variance_no_primary", "Find the variance of [1, 2].", ""},
      {"variance_one_output", "Find the variance of [1, 2].", "s2"},
      {"variance", "Find the spread of [1, 2].", ""},
      // One output, chosen by the asking part only when one of its words is there.
      {"cv", "Find p q.", ""},
      {"cv", "Find the c v.", ""},
      {"cv", "Given [1, 2], what is the coefficient of variation?", "cv"},
      {"bare", "What is the bare value?", ""},
      {"test", "", ""},
  };
  for (const Row& r : rows) {
    const Procedure* p = find_capability(model.procedures, r.key);
    ASSERT_NE(p, nullptr) << r.key;
    const std::optional<std::string> target = asked_quantity(*p, tokenize_question(r.question));
    EXPECT_EQ(target.value_or(""), r.target) << r.key << ": " << r.question;
  }
}

TEST(AskedQuantity, DataNounsNeverCount) {
  // Without a key word the outputs are compared with the asking part, where "sample", "data" and
  // "values" count for nothing.
  const ModelPack model = testing::load_test_pack(R"({
    "kinds": {}, "relations": [],
    "procedures": [{"key": "k", "name": "K", "outputs": [
      {"symbol": "a", "meaning": "sample data values"}, {"symbol": "b", "meaning": "other"}]}]})");
  const Procedure& p = model.procedures.front();
  EXPECT_EQ(asked_quantity(p, tokenize_question("Find x y of the sample data values.")),
            std::nullopt);
  EXPECT_EQ(asked_quantity(p, tokenize_question("Find x y of the other data.")), "b");
}

TEST(AskedQuantity, OutputWords) {
  const ProcedureOutput out{"P_Value", "number", "two-sided p-values", std::nullopt};
  const WordSet words = output_words(out);
  std::vector<std::string> sorted(words.begin(), words.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"p", "p-value", "p_value", "sided", "two",
                                              "two-sided", "value"}));
}

}  // namespace
}  // namespace tn
