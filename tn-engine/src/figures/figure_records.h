// The records every figure builder reads: an answer's value rows, the key of one followed number
// among them, the builders' view of one capability input, and the per-answer context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/answer.h"
#include "core/model_pack.h"
#include "core/solve.h"
#include "json/json.h"

namespace tn::figures {

// One row of an answer as the figures read it.
struct ValueRow {
  std::string name;     // the output's symbol
  std::string unit;     // empty when the output has none
  std::string meaning;  // the declared description of the output; may be empty
  json::Value value;
};

// One followed number: a whole row (`index` absent) or entry `index` (0-based) of a list row.
struct SeriesKey {
  std::string row;
  std::optional<std::uint64_t> index;

  static SeriesKey whole(std::string row) { return SeriesKey{std::move(row), std::nullopt}; }
  static SeriesKey entry(std::string row, std::uint64_t index) {
    return SeriesKey{std::move(row), index};
  }
  bool is_entry() const { return index.has_value(); }
};

// The words for a followed number: the row name, or the row name and the 1-based entry in
// brackets ("x[3]"). Two keys are the same exactly when these texts are equal.
std::string series_key_text(const SeriesKey& key);
bool same_series_key(const SeriesKey& a, const SeriesKey& b);

// One capability input as the builders see it.
struct InputView {
  std::string symbol;
  std::string meaning;
  std::string type;  // the declared type; "number" when none is declared
  std::string unit;  // the unit of the input's kind; empty for "number" and unknown kinds
  std::vector<std::string> choices;  // "true" and "false" for a boolean input
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<std::uint64_t> min_length;
  std::optional<std::uint64_t> max_length;
  const ProcedureInput* declaration = nullptr;  // absent for the symbols of a relation
};

InputView procedure_input_view(const ModelPack& model, const ProcedureInput& input);

// The views of a capability's inputs in declaration order: the procedure's inputs, else one view
// per symbol of the relation with that key, else none.
std::vector<InputView> capability_input_views(const ModelPack& model, std::string_view key);

// What every builder of one answer reads; made once per answer, never changed by a builder.
struct FigureContext {
  std::string primary;
  std::vector<ValueRow> rows;
  std::vector<SeriesKey> series;  // 0 to 4 followed numbers
  std::string readout;            // the answer line drawn at the top left, at most 64 characters
  std::vector<InputView> inputs;
  std::optional<std::string> label_row;
  RequestInputs user_inputs;
};

// The value rows of an answer: for a procedure, its rows with the declared meanings; for a
// relation, one row of the solved value (none when the answer has no number).
std::vector<ValueRow> answer_value_rows(const ModelPack& model, std::string_view key,
                                        const Answer& answer);

// The finite number a key names among the rows (the first row of that name), if any.
std::optional<double> row_number(const std::vector<ValueRow>& rows, const SeriesKey& key);

// The first row of that name, or null.
const ValueRow* find_row(const std::vector<ValueRow>& rows, std::string_view name);

// A JSON number's value when its text reads as a finite double.
std::optional<double> finite_json_number(const json::Value& value);

}  // namespace tn::figures
