// The one place where the desktop runs a capability: a filled form becomes a solve request, the
// engine answers it, and the answer becomes what the answer view shows. Both directions travel
// as JSON text, so what the screens show is exactly what the request and answer texts say.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "core/answer.h"
#include "core/model_pack.h"
#include "data/builtin_models.h"
#include "data/model_descriptor.h"
#include "json/json.h"

namespace tn::desktop {

struct ResultRow {
  std::string name;        // the value's symbol
  std::string label;       // what the symbol means
  std::string value_text;  // for display
  std::string exact_text;  // in full, for the tooltip and for copying
  std::string unit;        // empty for no unit and for "1"
  bool operator==(const ResultRow&) const = default;
};

struct ComputeResult {
  std::string outcome;
  std::string message;
  std::vector<ResultRow> rows;
  std::string equation_line;
  std::vector<std::string> assumptions;
  std::optional<std::string> explanation;
  double elapsed_ms = 0.0;
  bool solved = false;
};

// The result, and the solve request text it was computed from (the figure request).
struct ComputedRequest {
  ComputeResult result;
  std::string request_text;
};

// Runs the form's request on the model on the calling thread. Never fails: every problem is an
// outcome code in the result.
ComputedRequest compute_request(const BuiltinModel& model, const CapabilityForm& form);

// The solve request of a form: {"key", "inputs" (symbol -> input text), "target"}, and beside it
// each sent input's structured value and unit, the "inputs" of the explanation.
struct SolveRequest {
  std::string text;
  json::Value structured_inputs;
};
SolveRequest write_solve_request(const CapabilityForm& form);

// Reads a solve request text, solves it on the pack and writes the Answer JSON text; a text that
// is not JSON gives UNRECOGNIZED_FORMAT with "not a JSON request: " and the reader's error. The
// thread's last-answer memo then holds the answer when it is solved, else nothing (an unreadable
// text leaves it as it was).
std::string answer_request_text(const ModelPack& pack, std::string_view request_text);

// The Answer JSON text of an answer, its members in the record's order.
std::string write_answer_json(const Answer& answer);

// What the answer view shows of an Answer JSON text. `descriptor` gives the labels of outputs and
// the explanation templates (null: labels from the form only, no explanation).
ComputeResult read_compute_result(std::string_view answer_json, const CapabilityForm& form,
                                  const ModelDescriptor* descriptor,
                                  const json::Value& structured_inputs, double elapsed_ms);

// The result shown in place of a computation that the program itself could not carry out: the
// outcome INTERNAL_ERROR with `message`.
ComputeResult internal_error_result(std::string message);

}  // namespace tn::desktop
