// The engine's answer to one solve request, its outcome codes, the builders of error answers
// and the check that decides whether a computed result is shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model_pack.h"
#include "json/json.h"

namespace tn {

// Outcome codes, compared by exact bytes.
inline constexpr std::string_view kSolved = "SOLVED";
inline constexpr std::string_view kInvalidInput = "INVALID_INPUT";
inline constexpr std::string_view kNeedsInput = "NEEDS_INPUT";
inline constexpr std::string_view kInternalError = "INTERNAL_ERROR";
inline constexpr std::string_view kOutOfScope = "OUT_OF_SCOPE";
inline constexpr std::string_view kAmbiguous = "AMBIGUOUS";
// Made by the desktop and the question reader, never by the engine.
inline constexpr std::string_view kUnrecognizedFormat = "UNRECOGNIZED_FORMAT";

// The message of INTERNAL_ERROR answers that are a defect, and of results that failed the check.
inline constexpr std::string_view kInternalErrorMessage =
    "Internal error: this is a defect in the engine, not a property of your question. Please "
    "report it with the question.";
inline constexpr std::string_view kFailedCheckMessage =
    "I computed a value but it did not pass the checks, so I am not showing it.";

// The largest residual of a re-check that still lets a result be shown.
inline constexpr double kResidualLimit = 1e-9;

// One computed output: its symbol, its value and the unit text of its kind.
struct AnswerRow {
  std::string symbol;
  json::Value value;
  std::string unit;
  bool operator==(const AnswerRow&) const = default;
};

// An input read as a quantity, with its value in SI units.
using SiValues = std::vector<std::pair<std::string, double>>;

// The fields in the order the desktop writes them.
struct Answer {
  std::string outcome;
  std::string message;          // empty for SOLVED
  std::optional<double> value;  // the primary output, when SOLVED and a finite number
  std::optional<std::string> unit;
  std::optional<std::string> solved_for;
  SiValues si;
  std::vector<AnswerRow> values;
  std::optional<std::string> target;
  std::string phrase;
  std::vector<std::string> assumptions;
  std::string name;
  std::string equation;
};

Answer answer_new(std::string_view outcome, std::string_view message);

// INVALID_INPUT with the procedure's name in front and one full stop at the end.
Answer user_error_answer(const Procedure& procedure, const SiValues& si, std::string_view message);

Answer internal_error_answer();

// Rows for the outputs in the order received, each with the unit of its declared kind.
std::vector<AnswerRow> native_output_rows(const Procedure& procedure, const ModelPack& model,
                                          std::vector<std::pair<std::string, json::Value>> outputs);

// SOLVED with the rows when the residual is at most 1e-9, else INTERNAL_ERROR without them;
// either way filled from the procedure's pack entry.
Answer verify_answer(const Procedure& procedure, std::vector<AnswerRow> rows, double residual,
                     SiValues si, const ModelPack& model);

}  // namespace tn
