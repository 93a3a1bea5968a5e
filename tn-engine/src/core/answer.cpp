/*
 * Builds Answer values: bare outcomes, user and internal error answers, rows for native outputs
 * and the final checked answer. verify_answer finds the primary output among the declared outputs
 * and the rows, then lets the residual decide whether value and rows are kept; the descriptive
 * fields come from the procedure either way.
 */
#include "core/answer.h"

#include <algorithm>
#include <cmath>

namespace tn {

Answer answer_new(std::string_view outcome, std::string_view message) {
  Answer a;
  a.outcome = outcome;
  a.message = message;
  return a;
}

Answer user_error_answer(const Procedure& procedure, const SiValues& si, std::string_view message) {
  // Messages are written without a final full stop; one that already has it keeps just one.
  std::string text = procedure.name + ": " + std::string(message);
  // Procedure "Ohm" with message "R must be positive" gives "Ohm: R must be positive."
  if (!text.ends_with('.')) text += '.';
  Answer a = answer_new(kInvalidInput, text);
  a.si = si;
  a.solved_for = procedure.primary;
  return a;
}

Answer internal_error_answer() { return answer_new(kInternalError, kInternalErrorMessage); }

namespace {

const ProcedureOutput* declared_output(const Procedure& procedure, std::string_view symbol) {
  const auto it = std::find_if(procedure.outputs.begin(), procedure.outputs.end(),
                               [&](const ProcedureOutput& o) { return o.symbol == symbol; });
  return it != procedure.outputs.end() ? &*it : nullptr;
}

}  // namespace

std::vector<AnswerRow> native_output_rows(
    const Procedure& procedure, const ModelPack& model,
    std::vector<std::pair<std::string, json::Value>> outputs) {
  std::vector<AnswerRow> rows;
  rows.reserve(outputs.size());
  for (auto& [symbol, value] : outputs) {
    const ProcedureOutput* declared = declared_output(procedure, symbol);
    // An output the procedure does not declare gets an empty unit text.
    std::string unit = declared != nullptr ? find_kind(model, declared->kind) : std::string();
    rows.push_back(AnswerRow{std::move(symbol), std::move(value), std::move(unit)});
  }
  return rows;
}

Answer verify_answer(const Procedure& procedure, std::vector<AnswerRow> rows, double residual,
                     SiValues si, const ModelPack& model) {
  const ProcedureOutput* primary = declared_output(procedure, procedure.primary);
  const std::string primary_kind = primary != nullptr ? primary->kind : std::string();

  std::optional<double> primary_value;
  const auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const AnswerRow& r) { return r.symbol == procedure.primary; });
  if (row != rows.end() && row->value.is_number()) {
    const std::optional<double> x = row->value.as_double();
    // A primary row that is not a number, cannot be read as a double, or is NaN or infinite leaves
    // `value` empty while the rows can still be shown.
    if (x && std::isfinite(*x)) primary_value = x;
  }

  // NaN compares false and so fails the check.
  const bool passed = residual <= kResidualLimit;
  Answer a = passed ? answer_new(kSolved, "") : answer_new(kInternalError, kFailedCheckMessage);
  // Only a passing result carries value and rows; a failed one still keeps unit, names and inputs,
  // so the message stays tied to its procedure.
  if (passed) {
    a.value = primary_value;
    a.values = std::move(rows);
  }
  a.unit = find_kind(model, primary_kind);
  a.solved_for = procedure.primary;
  a.target = procedure.primary;
  a.si = std::move(si);
  // The phrase is the first declared output's meaning, even when that output is not the primary
  // one.
  a.phrase = procedure.outputs.empty() ? std::string() : procedure.outputs.front().meaning;
  a.name = procedure.name;
  a.equation = procedure.method;
  a.assumptions = procedure.assumptions;
  return a;
}

}  // namespace tn
