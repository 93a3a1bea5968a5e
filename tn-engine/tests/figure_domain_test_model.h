// One-capability models for the domain figure tests: the test declares the inputs and outputs
// (JSON text, every input optional) and computes the outputs itself. Each test model stands for
// one kind of capability of the model family: ciphers of text, truth assignments and boolean
// formulas, genotypes, graphs and polynomial roots.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <optional>
#include <string>
#include <vector>

#include "figure_test_model.h"
#include "figures/figure_budget.h"
#include "figures/figure_maker.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::testing {

inline constexpr std::string_view kDomainKey = "domain_model";

class DomainModel {
 public:
  // `inputs` and `outputs` are the JSON arrays of the capability's declarations.
  DomainModel(const std::string& inputs, const std::string& outputs, const std::string& primary)
      : pack(load_test_pack(R"J({"model": "domaintoy", "version": "0.1",
            "kinds": {"number": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"}},
            "relations": [],
            "procedures": [{"key": "domain_model", "name": "Domain model", "method": "by hand",
              "primary": ")J" + primary + R"J(", "native": true,
              "structured_example": "solve('domain_model')",
              "inputs": )J" + inputs + R"J(, "outputs": )J" + outputs + "}]}")) {
    pack.native_hook = [this](std::string_view, const TypedInputs& in) -> NativeOutcome {
      ++solves;
      if (clock != nullptr) clock->advance(solve_time);
      if (!compute) return NativeDeclined{};
      std::optional<Outputs> outputs = compute(in);
      if (!outputs) return NativeUserError{"no answer here"};
      return NativeSolved{std::move(*outputs), 0.0};
    };
  }
  DomainModel(const DomainModel&) = delete;
  DomainModel& operator=(const DomainModel&) = delete;

  // The figures of the answer at these inputs; every document must parse as XML.
  std::vector<figures::Figure> figures(const RequestInputs& inputs,
                                       std::optional<std::uint64_t> evaluations = {}) {
    std::vector<figures::Figure> out =
        figures::make_figures(pack, kDomainKey, inputs, std::nullopt, evaluations, std::nullopt,
                              std::nullopt, manual.clock());
    for (const figures::Figure& f : out) EXPECT_TRUE(parses_as_xml(f.svg)) << f.title;
    return out;
  }

  // The context the maker builds for the answer at these inputs.
  figures::FigureContext context(const RequestInputs& inputs) {
    const Answer answer = solve(pack, kDomainKey, inputs, std::nullopt);
    EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
    return figures::make_figure_context(pack, kDomainKey, std::nullopt,
                                        figures::answer_value_rows(pack, kDomainKey, answer), inputs);
  }

  // A fresh budget allowing this many evaluations, on the test's clock.
  figures::FigureBudget budget(std::optional<std::uint64_t> evaluations = {}) {
    return figures::make_figure_budget(pack, kDomainKey, std::nullopt, evaluations, std::nullopt,
                                       manual.clock());
  }

  ModelPack pack;
  std::function<std::optional<Outputs>(const TypedInputs&)> compute;
  ManualClock manual;
  ManualClock* clock = nullptr;  // moved by solve_time on every solve when set
  std::chrono::microseconds solve_time{0};
  int solves = 0;
};

// The text a coerced text input holds, or the fallback when absent.
inline std::string input_text(const TypedInputs& inputs, const std::string& name,
                              const std::string& fallback = "") {
  const auto it = inputs.find(name);
  if (it == inputs.end() || it->second.kind() != TypedInput::Kind::Text) return fallback;
  return it->second.as_text();
}

// The contents of the text elements of one class, in document order.
inline std::vector<std::string> texts_of_class(const std::string& body, const std::string& css) {
  std::vector<std::string> out;
  const std::regex element("<text class=\"" + css + "\"[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), element);
       it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

// The titles of the figures, in order.
inline std::vector<std::string> figure_titles(const std::vector<figures::Figure>& list) {
  std::vector<std::string> out;
  for (const figures::Figure& f : list) out.push_back(f.title);
  return out;
}

// The figure of that title, or null.
inline const figures::Figure* figure_titled(const std::vector<figures::Figure>& list,
                                            const std::string& title) {
  for (const figures::Figure& f : list)
    if (f.title == title) return &f;
  return nullptr;
}

}  // namespace tn::testing
