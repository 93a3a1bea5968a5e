// The written content of the built-in descriptor: every capability that has a page text must
// typeset, agree with the procedure it describes, and explain its worked example without a gap.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_request.h"
#include "data/builtin_models.h"
#include "data/model_descriptor.h"
#include "math/formula_tree.h"
#include "model.h"

namespace tn::desktop {
namespace {

const ModelDescriptor& descriptor() { return load_model_descriptor(0); }

// A capability has written content once its entry gives a purpose.
std::vector<const Procedure*> written_procedures() {
  std::vector<const Procedure*> out;
  for (const Procedure& p : stats::statistics_model().procedures) {
    const CapData* cap = find_capability(descriptor(), p.key);
    if (cap != nullptr && !cap->purpose.empty()) out.push_back(&p);
  }
  return out;
}

struct Placeholder {
  std::string kind;
  std::string symbol;
};

std::vector<Placeholder> placeholders(const std::string& text) {
  static const std::regex pattern(R"(\{([a-z]+):([^{}]*)\})");
  std::vector<Placeholder> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it)
    out.push_back({(*it)[1].str(), (*it)[2].str()});
  return out;
}

// Every capability has its page text, and every one but the Mann-Whitney U test its explanations.
TEST(DescriptorContent, EveryCapabilityIsWritten) {
  EXPECT_EQ(written_procedures().size(), 110u);
  EXPECT_EQ(descriptor().explain.size(), 109u);
  std::size_t conditions = 0;
  for (const auto& [key, cap] : descriptor().caps) conditions += cap.conditions.size();
  EXPECT_EQ(conditions, 200u);
}

TEST(DescriptorContent, PageTextsTypesetAndFollowTheProcedure) {
  for (const Procedure* p : written_procedures()) {
    SCOPED_TRACE(p->key);
    const CapData& cap = *find_capability(descriptor(), p->key);
    EXPECT_EQ(cap.purpose.back(), '.');
    // The plain-text equation is a one-line summary: the tree carries any longer derivation.
    ASSERT_FALSE(cap.eq.empty());
    EXPECT_LE(cap.eq.size(), 23u);
    for (const EquationRun& run : cap.eq) {
      EXPECT_FALSE(run.text.empty());
      EXPECT_LE(run.style, 2);
    }
    ASSERT_TRUE(cap.math);
    ASSERT_TRUE(cap.math->is_array());
    EXPECT_EQ(cap.math->array().at(0).text(), "g");
    auto checked = check_formula(*cap.math);
    EXPECT_TRUE(checked) << checked.error();

    // The conditions a page lists are the procedure's assumptions, word for word.
    std::vector<std::string> conditions;
    for (const json::Value& c : cap.conditions) {
      ASSERT_TRUE(c.is_string());
      conditions.push_back(c.text());
    }
    EXPECT_EQ(conditions, p->assumptions);
    if (!cap.cond_math.empty()) {
      ASSERT_EQ(cap.cond_math.size(), cap.conditions.size());
      bool any_tree = false;
      for (const std::optional<json::Value>& tree : cap.cond_math) {
        if (!tree) continue;
        any_tree = true;
        auto ok = check_formula(*tree);
        EXPECT_TRUE(ok) << ok.error();
      }
      EXPECT_TRUE(any_tree) << "a cond_math of nulls only";
    }
  }
}

TEST(DescriptorContent, ExplanationsNameOnlyTheCapabilitysValues) {
  for (const Procedure* p : written_procedures()) {
    SCOPED_TRACE(p->key);
    const Explain* explain = find_explain(descriptor(), p->key);
    if (p->key == "mann_whitney_u") {
      EXPECT_EQ(explain, nullptr);
      continue;
    }
    ASSERT_NE(explain, nullptr);
    ASSERT_TRUE(explain->short_ && !explain->short_->empty());
    ASSERT_TRUE(explain->standard && !explain->standard->empty());
    EXPECT_GE(explain->standard->size(), 56u);
    EXPECT_LE(explain->standard->size(), 750u);
    std::set<std::string> inputs, outputs;
    for (const ProcedureInput& in : p->inputs) inputs.insert(in.symbol);
    for (const ProcedureOutput& out : p->outputs) outputs.insert(out.symbol);
    for (const std::string* text : {&*explain->short_, &*explain->standard}) {
      for (const Placeholder& ph : placeholders(*text)) {
        SCOPED_TRACE(ph.kind + ":" + ph.symbol);
        if (ph.kind == "out")
          EXPECT_TRUE(outputs.contains(ph.symbol));
        else if (ph.kind == "in")
          EXPECT_TRUE(inputs.contains(ph.symbol));
        else if (ph.kind == "val")
          EXPECT_TRUE(inputs.contains(ph.symbol) || outputs.contains(ph.symbol));
        else
          ADD_FAILURE() << "unknown placeholder kind";
      }
    }
  }
}

// Each template on its own, filled from the worked example's answer, leaves no placeholder; only a
// template that names an input the worked example leaves out may stay unfilled (the view then
// falls back to the other one).
TEST(DescriptorContent, WorkedExamplesFillEveryTemplate) {
  const BuiltinModel& model = builtin_models()[0];
  for (const Procedure* p : written_procedures()) {
    const Explain* explain = find_explain(descriptor(), p->key);
    if (explain == nullptr) continue;
    SCOPED_TRACE(p->key);
    const std::optional<CapabilityForm> form = build_form(p->key);
    ASSERT_TRUE(form);
    const ComputedRequest computed = compute_request(model, *form);
    ASSERT_EQ(computed.result.outcome, "SOLVED") << computed.result.message;
    const std::string answer =
        answer_request_text(stats::statistics_model(), computed.request_text);
    const CapData& cap = *find_capability(descriptor(), p->key);
    for (bool standard : {true, false}) {
      ModelDescriptor only = descriptor();
      Explain& e = only.explain.at(p->key);
      if (standard)
        e.short_.reset();
      else
        e.standard.reset();
      const std::string& text = standard ? *explain->standard : *explain->short_;
      const ComputeResult r = read_compute_result(answer, *form, &only,
                                                  write_solve_request(*form).structured_inputs, 0);
      if (!r.explanation) {
        bool names_missing_input = false;
        for (const Placeholder& ph : placeholders(text))
          if (ph.kind == "in" && !cap.example.contains(ph.symbol)) names_missing_input = true;
        EXPECT_TRUE(standard && names_missing_input) << "unfilled: " << text;
        continue;
      }
      EXPECT_EQ(r.explanation->find('{'), std::string::npos) << *r.explanation;
    }
  }
}

}  // namespace
}  // namespace tn::desktop
