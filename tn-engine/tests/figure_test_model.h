// A small model for the figure tests: one capability with an input of every type, whose native
// procedure computes what the test asks for and burns a chosen number of work steps, and a
// clock the tests move by hand. SVG output is checked with a real XML parser.
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model_pack.h"
#include "base/panic.h"
#include "core/solve.h"
#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/figure_text.h"
#include "json/json.h"
#include "runtime/work_budget.h"
#include "test_pack.h"

namespace tn::testing {

inline constexpr std::string_view kFigureTestPack = R"J({
  "model": "figtoy", "version": "0.1",
  "kinds": {
    "number": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"},
    "mass": {"dim": ["1"], "unit": "kg"},
    "time": {"dim": ["0", "0", "1"], "unit": "s"}
  },
  "relations": [],
  "procedures": [
    {"key": "probe_model", "name": "Probe model", "method": "as the test says", "primary": "y",
     "native": true, "structured_example": "solve('probe_model', x=1)",
     "inputs": [
       {"symbol": "x", "kind": "number", "meaning": "the input value", "type": "number"},
       {"symbol": "m", "kind": "mass", "meaning": "mass", "type": "number", "required": false},
       {"symbol": "n", "kind": "number", "meaning": "sample size", "type": "integer",
        "required": false},
       {"symbol": "alternative", "kind": "number", "meaning": "Alternative hypothesis",
        "type": "choice", "choices": ["two-sided", "less", "greater"], "required": false},
       {"symbol": "paired", "kind": "number", "meaning": "paired samples", "type": "boolean",
        "required": false},
       {"symbol": "data", "kind": "number", "meaning": "the data values", "type": "vector",
        "required": false},
       {"symbol": "table", "kind": "time", "meaning": "the table", "type": "matrix",
        "required": false},
       {"symbol": "note", "kind": "number", "meaning": "a note", "type": "text",
        "required": false},
       {"symbol": "links", "kind": "number", "meaning": "the links", "type": "edges",
        "required": false},
       {"symbol": "level", "kind": "number", "meaning": "level", "required": false,
        "min": 0, "max": 1}
     ],
     "outputs": [
       {"symbol": "y", "kind": "number", "meaning": "the response"},
       {"symbol": "p_value", "kind": "number", "meaning": "p-value"},
       {"symbol": "decision", "kind": "number", "meaning": "Decision at the 5% level"},
       {"symbol": "weight", "kind": "mass", "meaning": "weight"},
       {"symbol": "duration", "kind": "time", "meaning": ""},
       {"symbol": "series", "kind": "number", "meaning": "the series"},
       {"symbol": "wait", "kind": "time",
        "meaning": "the waiting time until the first event occurs"},
       {"symbol": "fit", "kind": "number", "meaning": "b0 + b1 x0"}
     ]}
  ]})J";

inline constexpr std::string_view kProbeKey = "probe_model";

using Outputs = std::vector<std::pair<std::string, json::Value>>;

inline json::Value num(double x) { return json::Value::number(x); }

// A clock that moves only when told: by hand, or by a set time per solve of the test model.
struct ManualClock {
  figures::FigureInstant now{std::chrono::seconds(1000)};
  figures::FigureClock clock() {
    return [this] { return now; };
  }
  void advance(std::chrono::microseconds d) { now += d; }
};

class FigureTestModel {
 public:
  FigureTestModel() : pack(load_test_pack(kFigureTestPack)) {
    pack.native_hook = [this](std::string_view, const TypedInputs& inputs) -> NativeOutcome {
      ++solves;
      if (clock != nullptr) clock->advance(solve_time);
      // A run past the thread's step limit stops as the statistics model's runs do, unless the
      // test asks for a procedure that ignores the stop.
      const std::uint64_t burn = ticks_for ? ticks_for(inputs) : ticks;
      if (!work_ticks(burn) && !solve_past_limit) return NativeDeclined{};
      if (defect) panic("probe model defect");
      if (!compute) return NativeDeclined{};
      std::optional<Outputs> outputs = compute(inputs);
      if (!outputs) return NativeUserError{"no answer here"};
      return NativeSolved{std::move(*outputs), 0.0};
    };
  }
  FigureTestModel(const FigureTestModel&) = delete;
  FigureTestModel& operator=(const FigureTestModel&) = delete;

  Answer solve_inputs(const RequestInputs& inputs) {
    return solve(pack, kProbeKey, inputs, std::nullopt);
  }

  ModelPack pack;
  std::uint64_t ticks = 0;  // work steps each solve burns
  std::function<std::uint64_t(const TypedInputs&)> ticks_for;  // when set, in place of ticks
  bool solve_past_limit = false;
  bool defect = false;  // the procedure throws a panic
  std::function<std::optional<Outputs>(const TypedInputs&)> compute;
  ManualClock* clock = nullptr;
  std::chrono::microseconds solve_time{0};
  int solves = 0;
};

// The number a coerced input holds (float or integer), or the fallback when absent.
inline double input_number(const TypedInputs& inputs, const std::string& name,
                           double fallback = 0.0) {
  const auto it = inputs.find(name);
  if (it == inputs.end()) return fallback;
  if (it->second.kind() == TypedInput::Kind::Int) return static_cast<double>(it->second.as_int());
  if (it->second.kind() == TypedInput::Kind::Float) return it->second.as_float();
  return fallback;
}

// The context of the user's answer at these inputs, following the given keys.
inline figures::FigureContext context_for(FigureTestModel& model, const RequestInputs& inputs,
                                          std::vector<figures::SeriesKey> series,
                                          std::optional<std::string> label_row = std::nullopt) {
  figures::FigureContext context;
  const Answer answer = model.solve_inputs(inputs);
  EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
  context.primary = "y";
  context.rows = figures::answer_value_rows(model.pack, kProbeKey, answer);
  context.series = std::move(series);
  context.inputs = figures::capability_input_views(model.pack, kProbeKey);
  context.label_row = std::move(label_row);
  context.user_inputs = inputs;
  for (const figures::ValueRow& row : context.rows)
    if (auto text = figures::input_assignment_text(row)) {
      context.readout = *text;
      break;
    }
  return context;
}

// Whether the text parses as one XML document; the parser's complaint otherwise.
inline ::testing::AssertionResult parses_as_xml(const std::string& text) {
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "figure.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    const xmlError* error = xmlGetLastError();
    return ::testing::AssertionFailure()
           << "not XML: " << (error != nullptr && error->message ? error->message : "?") << "\n"
           << text;
  }
  xmlFreeDoc(doc);
  return ::testing::AssertionSuccess();
}

// A body fragment checked inside an SVG root element.
inline ::testing::AssertionResult fragment_parses_as_xml(const std::string& body) {
  return parses_as_xml(R"(<svg xmlns="http://www.w3.org/2000/svg">)" + body + "</svg>");
}

// How often a piece occurs in a text.
inline std::size_t count_of(std::string_view text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + piece.size()))
    ++n;
  return n;
}

}  // namespace tn::testing
