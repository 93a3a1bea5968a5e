// Explanations of tests, designs and regressions away from their worked examples: an output that
// comes back as none (an odds ratio of a table with an empty off-diagonal, the F of a perfect
// fit) must still leave an explanation, and a template that names an optional input fills once
// that input is given.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compute/capability_form.h"
#include "compute/compute_request.h"
#include "data/builtin_models.h"

namespace tn::desktop {
namespace {

ComputeResult compute_with(const std::string& key, const std::map<std::string, std::string>& values) {
  std::optional<CapabilityForm> form = build_form(key);
  EXPECT_TRUE(form);
  if (!form) return {};
  for (FormField& field : form->fields) {
    const auto it = values.find(field.symbol);
    if (it != values.end()) field.value = it->second;
  }
  return compute_request(builtin_models()[0], *form).result;
}

std::string row_text(const ComputeResult& r, const std::string& symbol) {
  for (const ResultRow& row : r.rows)
    if (row.name == symbol) return row.value_text;
  return {};
}

TEST(DescriptorContentC, ExplanationsSurviveOutputsThatAreNone) {
  struct Case {
    std::string key;
    std::map<std::string, std::string> values;
    std::string none_output;  // comes back as none for these inputs
    std::string shown_output;  // must appear in the explanation
  };
  const Case cases[] = {
      {"fisher_exact_test", {{"table", "[[2, 0], [0, 2]]"}}, "odds_ratio", "p_value"},
      {"multiple_linear_regression", {{"X", "[[1], [2], [3]]"}, {"y", "2, 4, 6"}}, "f",
       "r_squared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const ComputeResult r = compute_with(c.key, c.values);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    ASSERT_EQ(row_text(r, c.none_output), "none");
    ASSERT_TRUE(r.explanation);
    EXPECT_EQ(r.explanation->find('{'), std::string::npos) << *r.explanation;
    EXPECT_NE(r.explanation->find(row_text(r, c.shown_output)), std::string::npos)
        << *r.explanation;
  }
}

TEST(DescriptorContentC, OptionalInputsFillTheFullerExplanation) {
  const ComputeResult r =
      compute_with("chi_square_goodness_of_fit", {{"proportions", "1, 1, 2, 2, 4"}});
  ASSERT_EQ(r.outcome, "SOLVED") << r.message;
  ASSERT_TRUE(r.explanation);
  EXPECT_NE(r.explanation->find("1, 1, 2, 2, 4"), std::string::npos) << *r.explanation;
  EXPECT_NE(r.explanation->find(row_text(r, "expected")), std::string::npos) << *r.explanation;
  EXPECT_EQ(r.explanation->find('{'), std::string::npos) << *r.explanation;
}

}  // namespace
}  // namespace tn::desktop
