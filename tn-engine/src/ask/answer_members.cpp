/*
 * Puts parts of an answer into a JSON object under fixed member names: optional texts, SI pairs as
 * [name, number], value rows as [symbol, value, unit], and assumptions as a text array. Each
 * setter replaces any earlier member of that name through set.
 */
#include "ask/answer_members.h"

namespace tn {

json::Value json_text_array(std::span<const std::string> texts) {
  json::Array array;
  array.reserve(texts.size());
  for (const std::string& t : texts) array.emplace_back(t);
  return json::Value(std::move(array));
}

void put_optional_text(json::Object& object, std::string_view name,
                       const std::optional<std::string>& text) {
  // A missing text is written as a default-constructed json::Value, so the member is always
  // present.
  object.set(std::string(name), text ? json::Value(*text) : json::Value());
}

void put_si_pairs(json::Object& object, const SiValues& pairs) {
  json::Array array;
  array.reserve(pairs.size());
  for (const auto& [name, value] : pairs)
    array.emplace_back(json::Array{json::Value(name), json::Value::number(value)});
  object.set("si", json::Value(std::move(array)));
}

void put_value_rows(json::Object& object, std::span<const AnswerRow> rows) {
  // The engine holds each row's value as JSON already, so no row can fail to be written.
  json::Array array;
  array.reserve(rows.size());
  for (const AnswerRow& row : rows)
    array.emplace_back(json::Array{json::Value(row.symbol), row.value, json::Value(row.unit)});
  object.set("values", json::Value(std::move(array)));
}

void put_assumptions(json::Object& object, std::span<const std::string> assumptions) {
  object.set("assumptions", json_text_array(assumptions));
}

}  // namespace tn
