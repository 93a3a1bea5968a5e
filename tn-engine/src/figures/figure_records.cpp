/*
 * Converts the model's capability declarations and solve answers into the views and value rows
 * that figure builders read, and reads followed numbers back out of those rows. Procedures are
 * looked up before relations for a key. A procedure yields one row per answer value; otherwise the
 * answer yields at most one row, for its solved symbol.
 */
#include "figures/figure_records.h"

#include <algorithm>
#include <cmath>

namespace tn::figures {

std::string series_key_text(const SeriesKey& key) {
  if (!key.index) return key.row;
  // Entries print 1-based, so index 0 of "x" is "x[1]".
  return key.row + "[" + std::to_string(*key.index + 1) + "]";
}

bool same_series_key(const SeriesKey& a, const SeriesKey& b) {
  // Two keys are equal when their printed forms are.
  return series_key_text(a) == series_key_text(b);
}

namespace {

std::optional<double> bound_value(const std::optional<Bound>& bound) {
  if (!bound) return std::nullopt;
  return bound->value;
}

}  // namespace

InputView procedure_input_view(const ModelPack& model, const ProcedureInput& input) {
  InputView view;
  view.symbol = input.symbol;
  view.meaning = input.meaning;
  // An untyped input is treated as a number.
  view.type = input.type.empty() ? "number" : input.type;
  view.unit = find_kind(model, input.kind);
  // A boolean always offers "true" then "false", whatever choices it declares.
  view.choices = view.type == "boolean" ? std::vector<std::string>{"true", "false"} : input.choices;
  view.minimum = bound_value(input.min);
  view.maximum = bound_value(input.max);
  view.min_length = input.min_length;
  view.max_length = input.max_length;
  // Points at the declaration passed in. From capability_input_views that declaration lies inside
  // the model, so the views must not outlive the model.
  view.declaration = &input;
  return view;
}

std::vector<InputView> capability_input_views(const ModelPack& model, std::string_view key) {
  std::vector<InputView> views;
  if (const Procedure* procedure = find_capability(model.procedures, key)) {
    views.reserve(procedure->inputs.size());
    for (const ProcedureInput& input : procedure->inputs)
      views.push_back(procedure_input_view(model, input));
    return views;
  }
  // Relation symbols are all numbers, with no declaration, lengths or choices.
  if (const Relation* relation = find_capability(model.relations, key)) {
    for (const RelationSymbol& symbol : relation->symbols) {
      InputView view;
      view.symbol = symbol.name;
      view.meaning = symbol.desc;
      view.type = "number";
      view.unit = find_kind(model, symbol.kind);
      // A quantity that cannot be negative is never swept below zero.
      const auto non_negative = [](std::string_view word) {
        return word == "positive" || word == "nonnegative";
      };
      if (non_negative(symbol.kind) || non_negative(symbol.sign)) view.minimum = 0.0;
      views.push_back(std::move(view));
    }
  }
  return views;
}

std::vector<ValueRow> answer_value_rows(const ModelPack& model, std::string_view key,
                                        const Answer& answer) {
  std::vector<ValueRow> rows;
  if (const Procedure* procedure = find_capability(model.procedures, key)) {
    rows.reserve(answer.values.size());
    for (const AnswerRow& row : answer.values) {
      const auto output =
          std::find_if(procedure->outputs.begin(), procedure->outputs.end(),
                       [&](const ProcedureOutput& o) { return o.symbol == row.symbol; });
      // The meaning comes from the output with the same symbol and is empty when none matches.
      rows.push_back(ValueRow{row.symbol, row.unit,
                              output != procedure->outputs.end() ? output->meaning : std::string(),
                              row.value});
    }
    return rows;
  }
  // Outside procedures, an answer without a value gives no rows.
  if (!answer.value) return rows;
  ValueRow row;
  row.name = answer.solved_for.value_or("");
  row.unit = answer.unit.value_or("");
  if (const Relation* relation = find_capability(model.relations, key)) {
    const auto symbol =
        std::find_if(relation->symbols.begin(), relation->symbols.end(),
                     [&](const RelationSymbol& s) { return s.name == row.name; });
    if (symbol != relation->symbols.end()) row.meaning = symbol->desc;
  }
  // A non-finite solved value becomes a null JSON value, which finite_json_number then rejects.
  row.value = std::isfinite(*answer.value) ? json::Value::number(*answer.value) : json::Value();
  rows.push_back(std::move(row));
  return rows;
}

const ValueRow* find_row(const std::vector<ValueRow>& rows, std::string_view name) {
  const auto it =
      std::find_if(rows.begin(), rows.end(), [&](const ValueRow& r) { return r.name == name; });
  return it != rows.end() ? &*it : nullptr;
}

std::optional<double> finite_json_number(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  const std::optional<double> x = value.as_double();
  // Also rejects numbers that as_double cannot give, and infinities.
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

std::optional<double> row_number(const std::vector<ValueRow>& rows, const SeriesKey& key) {
  const ValueRow* row = find_row(rows, key.row);
  if (row == nullptr) return std::nullopt;
  if (!key.index) return finite_json_number(row->value);
  // An entry key reads the array element; it gives none when the row is not an array or the index
  // is past its end.
  if (!row->value.is_array() || *key.index >= row->value.array().size()) return std::nullopt;
  return finite_json_number(row->value.array()[*key.index]);
}

}  // namespace tn::figures
