/*
 * Turns a filled form into a JSON solve request, solves it and turns the JSON answer into the
 * rows, equation line, assumptions and explanation that the answer view shows. write_solve_request
 * keeps the text sent to the solver and, beside it, each input's structured value for the
 * explanation templates. answer_request_text reads that text, records the answer in the thread's
 * memo for the figures asked for next, and writes it back with write_answer_json.
 * read_compute_result parses that JSON again, so compute_request goes through the same texts that
 * it returns.
 */
#include "compute/compute_request.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "core/explain.h"
#include "figures/answer_memo.h"
#include "figures/figure_request.h"
#include "runtime/work_budget.h"
#include "core/input_value.h"
#include "base/number_text.h"
#include "core/solve.h"
#include "base/unicode_text.h"
#include "json/float_text.h"

namespace tn::desktop {
namespace {

// A double as the answer text writes it: the shortest digits, plain with a fraction part from
// 1e-5 to below 1e16, else with an exponent that has no "+" (1e-7, 1.5e21); null when not finite.
json::Value answer_number(double x) {
  // NaN and the infinities become JSON null.
  if (!std::isfinite(x)) return json::Value();
  std::string text = json_float_text(x);
  // Only the "+" of an exponent is removed: "1.5e+21" becomes "1.5e21", and "1e-7" is left as it
  // is.
  if (const std::size_t plus = text.find("e+"); plus != std::string::npos) text.erase(plus + 1, 1);
  return json::Value::number_text(std::move(text));
}

// The value of a form field as the explanation reads it: a boolean of a boolean field, a whole
// number, a decimal number, or else the text as typed. A number is read from the whole text:
// "1e" and "1-2" stay texts.
json::Value structured_value(std::string_view type, std::string_view value) {
  // Case does not matter ("TRUE" is true); any other text in a boolean field is read by the number
  // rules below.
  if (type == "boolean") {
    const std::string lower = lower_case(value);
    if (lower == "true" || lower == "false") return json::Value(lower == "true");
  }
  const bool signed_ = !value.empty() && (value[0] == '+' || value[0] == '-');
  const std::string_view digits = value.substr(signed_ ? 1 : 0);
  // A whole number loses its leading zeros and a "+" sign: "-007" gives -7, "+5" gives 5 and "000"
  // gives 0.
  if (!digits.empty() && all_ascii_digits(digits)) {
    const std::size_t first = digits.find_first_not_of('0');
    std::string text = value[0] == '-' ? "-" : "";
    text += first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
    return json::Value::number_text(std::move(text));
  }
  // Only digits, signs, dots and exponent letters may appear, and the part after the sign must
  // start with a digit or a dot, so "e5" and "-.5e" are never handed to the parser as numbers.
  const bool numeric_chars = std::ranges::all_of(digits, [](char c) {
    return is_ascii_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
  });
  if (!digits.empty() && numeric_chars && (is_ascii_digit(digits[0]) || digits[0] == '.')) {
    // The whole text, sign included, is parsed; a parse failure or a non-finite result leaves the
    // value as text.
    const std::optional<double> x = parse_decimal_float(value);
    if (x && std::isfinite(*x)) return answer_number(*x);
  }
  return json::Value(std::string(value));
}

// Null both when the member is missing and when it has another kind, so callers treat a wrong kind
// as absent.
const json::Value* member_of_kind(const json::Value& object, std::string_view name,
                                  json::Kind kind) {
  const json::Value* v = object.find(name);
  return v && v->kind() == kind ? v : nullptr;
}

struct ValueRow {
  std::string name;
  json::Value value;
  std::string unit;
};

// A non-empty "values" array of [name, value, unit] triples takes precedence; an element that is
// not an array, or is short, still gives a row with an empty name, a null value or an empty unit.
std::vector<ValueRow> value_rows(const json::Value& answer, const CapabilityForm& form) {
  std::vector<ValueRow> rows;
  const json::Value* values = member_of_kind(answer, "values", json::Kind::Array);
  if (values && !values->array().empty()) {
    for (const json::Value& element : values->array()) {
      ValueRow row;
      if (element.is_array()) {
        const json::Array& items = element.array();
        if (!items.empty() && items[0].is_string()) row.name = items[0].text();
        if (items.size() > 1) row.value = items[1];
        if (items.size() > 2 && items[2].is_string()) row.unit = items[2].text();
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Without "values" there is at most one row, from "value"; a missing or null value gives no rows
  // at all.
  const json::Value* value = answer.find("value");
  if (!value || value->is_null()) return rows;
  std::string name = read_string_field(answer, "target");
  // The row's name is the answer's "target" when it is a string, else the form's target, else
  // "value".
  if (!member_of_kind(answer, "target", json::Kind::String)) name = form.target.value_or("value");
  rows.push_back(ValueRow{std::move(name), *value, read_string_field(answer, "unit")});
  return rows;
}

// The form's field labels are tried before the descriptor's output meanings; with neither the
// label is empty.
std::string row_label(const ValueRow& row, const CapabilityForm& form, const CapData* cap) {
  for (const FormField& field : form.fields)
    if (field.symbol == row.name) return field.meaning;
  if (cap)
    for (const Output& out : cap->outputs)
      if (out.symbol == row.name) return out.meaning;
  return {};
}

ResultRow result_row(const ValueRow& row, const CapabilityForm& form, const CapData* cap) {
  ResultRow r;
  r.name = row.name;
  r.label = row_label(row, form, cap);
  const json::Value& v = row.value;
  // Null shows as "none" and booleans as words; anything else takes the explanation formatter's
  // text, or the compact JSON when that formatter gives none.
  if (v.is_null())
    r.value_text = "none";
  else if (v.is_bool())
    r.value_text = v.as_bool() ? "true" : "false";
  else
    r.value_text = explanation_value_text(v).value_or(json::write(v));
  // The exact text is the raw number or string text, and JSON for arrays, objects, booleans and
  // null.
  r.exact_text = v.is_number() || v.is_string() ? v.text() : json::write(v);
  // The unit "1" marks a dimensionless value and is shown as no unit.
  r.unit = row.unit == "1" ? std::string() : row.unit;
  return r;
}

// The template context is {"inputs": structured inputs, "outputs": {name: {"value", "unit"}}}; the
// standard template is tried first, then the short one, and the first that fills gives the
// explanation.
std::optional<std::string> fill_first_template(const Explain& explain,
                                               const json::Value& structured_inputs,
                                               const std::vector<ValueRow>& rows) {
  json::Object outputs;
  for (const ValueRow& row : rows) {
    json::Object entry;
    entry.add("value", row.value);
    entry.add("unit", json::Value(row.unit));
    outputs.set(row.name, json::Value(std::move(entry)));
  }
  json::Object context;
  context.add("inputs", structured_inputs);
  context.add("outputs", json::Value(std::move(outputs)));
  const json::Value data(std::move(context));
  for (const std::optional<std::string>* t : {&explain.standard, &explain.short_}) {
    if (!*t || (*t)->empty()) continue;
    if (std::optional<std::string> text = fill_explanation(**t, data)) return text;
  }
  return std::nullopt;
}

}  // namespace

// The target's own field is never sent, blank fields are left out, and a unit is appended only to
// fields that take one: a value "2.5" with unit "m" is sent as "2.5 m" while its structured entry
// keeps 2.5 and "m" apart.
SolveRequest write_solve_request(const CapabilityForm& form) {
  json::Object inputs;
  json::Object structured;
  for (const FormField& field : form.fields) {
    if (form.target && field.symbol == *form.target) continue;
    const std::string_view value = trim_white_space(field.value);
    if (value.empty()) continue;
    const std::string unit(takes_unit(field) ? trim_white_space(field.unit) : std::string_view());
    std::string input_text(value);
    if (!unit.empty()) input_text += " " + unit;
    inputs.set(field.symbol, json::Value(std::move(input_text)));
    json::Object entry;
    entry.add("value", structured_value(field.type, value));
    entry.add("unit", json::Value(unit));
    structured.set(field.symbol, json::Value(std::move(entry)));
  }
  json::Object request;
  request.add("key", json::Value(form.key));
  request.add("inputs", json::Value(std::move(inputs)));
  // A procedure's form has no target, so "target" is JSON null.
  request.add("target", form.target ? json::Value(*form.target) : json::Value());
  return SolveRequest{json::write(json::Value(std::move(request))),
                      json::Value(std::move(structured))};
}

// "outcome", "message", "value" and "unit" are always written, null when absent; the other members
// appear only when the answer has them.
std::string write_answer_json(const Answer& answer) {
  json::Object out;
  out.add("outcome", json::Value(answer.outcome));
  out.add("message", json::Value(answer.message));
  out.add("value", answer.value ? answer_number(*answer.value) : json::Value());
  out.add("unit", answer.unit ? json::Value(*answer.unit) : json::Value());
  if (answer.solved_for) out.add("solved_for", json::Value(*answer.solved_for));
  if (!answer.si.empty()) {
    json::Array si;
    for (const auto& [name, x] : answer.si)
      si.emplace_back(json::Array{json::Value(name), answer_number(x)});
    out.add("si", json::Value(std::move(si)));
  }
  if (!answer.values.empty()) {
    json::Array values;
    for (const AnswerRow& row : answer.values)
      values.emplace_back(json::Array{json::Value(row.symbol), row.value, json::Value(row.unit)});
    out.add("values", json::Value(std::move(values)));
  }
  if (answer.target) out.add("target", json::Value(*answer.target));
  if (!answer.phrase.empty()) out.add("phrase", json::Value(answer.phrase));
  if (!answer.assumptions.empty()) {
    json::Array assumptions;
    for (const std::string& a : answer.assumptions) assumptions.emplace_back(a);
    out.add("assumptions", json::Value(std::move(assumptions)));
  }
  if (!answer.name.empty()) out.add("name", json::Value(answer.name));
  if (!answer.equation.empty()) out.add("equation", json::Value(answer.equation));
  std::string text;
  text.reserve(128);
  text += json::write(json::Value(std::move(out)));
  return text;
}

// An unreadable request returns before the memo is touched, which leaves the previous answer in
// it.
std::string answer_request_text(const ModelPack& pack, std::string_view request_text) {
  json::ReadResult request = json::read(request_text);
  if (!request) {
    json::Object out;
    out.add("outcome", json::Value(kUnrecognizedFormat));
    out.add("message", json::Value("not a JSON request: " + request.error.message));
    return json::write(json::Value(std::move(out)));
  }
  // The memo's key is read before the inputs' texts are taken over for the solve.
  std::string memo_key = figures::answer_memo_key(*request.value);
  const json::Value* target = member_of_kind(*request.value, "target", json::Kind::String);
  const RequestInputs inputs = figures::take_request_input_pairs(request.value->find("inputs"));
  // The difference in the thread's work step counter is the number of steps this solve took,
  // stored with the answer in the memo.
  const std::uint64_t steps_before = work_steps();
  const Answer answer = solve(pack, read_string_field(*request.value, "key"), inputs,
                              target ? std::optional<std::string>(target->text()) : std::nullopt);
  const std::uint64_t steps = work_steps() - steps_before;
  // The figures asked for next on this thread start from this answer instead of solving again.
  figures::remember_answer(std::move(memo_key), answer, steps);
  return write_answer_json(answer);
}

// An answer text that is not JSON reads as null and so has no outcome, which counts as an internal
// error; only a solved answer gets rows, equation and explanation.
ComputeResult read_compute_result(std::string_view answer_json, const CapabilityForm& form,
                                  const ModelDescriptor* descriptor,
                                  const json::Value& structured_inputs, double elapsed_ms) {
  json::ReadResult read = json::read(answer_json);
  const json::Value answer = read ? std::move(*read.value) : json::Value();
  ComputeResult result;
  const json::Value* outcome = member_of_kind(answer, "outcome", json::Kind::String);
  result.outcome = outcome ? outcome->text() : std::string(kInternalError);
  result.message = read_string_field(answer, "message");
  result.elapsed_ms = elapsed_ms;
  result.solved = result.outcome == kSolved;
  if (!result.solved) return result;

  const CapData* cap = descriptor ? find_capability(*descriptor, form.key) : nullptr;
  const std::vector<ValueRow> rows = value_rows(answer, form);
  for (const ValueRow& row : rows) result.rows.push_back(result_row(row, form, cap));

  const std::string name = read_string_field(answer, "name");
  const std::string equation = read_string_field(answer, "equation");
  // The name and equation are joined only when both differ: name "Mean" with equation "m = s / n"
  // gives "Mean: m = s / n", while an empty equation or one equal to the name gives the name
  // alone.
  result.equation_line = equation.empty() || equation == name ? name : name + ": " + equation;
  if (const json::Value* a = member_of_kind(answer, "assumptions", json::Kind::Array))
    for (const json::Value& item : a->array())
      if (item.is_string()) result.assumptions.push_back(item.text());

  // An explanation needs both a descriptor and an explain entry for this capability key.
  if (const Explain* explain = descriptor ? find_explain(*descriptor, form.key) : nullptr)
    result.explanation = fill_first_template(*explain, structured_inputs, rows);
  return result;
}

// Everything runs on the calling thread, so the memo that answer_request_text fills is the one
// draw_figures will read if it runs on this thread next.
ComputedRequest compute_request(const BuiltinModel& model, const CapabilityForm& form) {
  const ModelPack& pack = model.model();
  SolveRequest request = write_solve_request(form);
  const auto start = std::chrono::steady_clock::now();
  const std::string answer_json = answer_request_text(pack, request.text);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Only the solve is timed; a zero or negative tick count reports 0 ms.
  const double elapsed_ms =
      elapsed.count() > 0 ? std::chrono::duration<double, std::milli>(elapsed).count() : 0.0;

  const ModelDescriptor* descriptor = nullptr;
  // Only the statistics model gets its descriptor, so for other models the labels come from the
  // form and there is no explanation.
  if (model.id == MODEL_ID) descriptor = &load_model_descriptor(*builtin_model_position(MODEL_ID));
  ComputeResult result =
      read_compute_result(answer_json, form, descriptor, request.structured_inputs, elapsed_ms);
  // The request text is handed back so that the figures can be asked for with the same request.
  return ComputedRequest{std::move(result), std::move(request.text)};
}

// The result is left unsolved with no rows, as default-built.
ComputeResult internal_error_result(std::string message) {
  ComputeResult result;
  result.outcome = "INTERNAL_ERROR";
  result.message = std::move(message);
  return result;
}

}  // namespace tn::desktop
