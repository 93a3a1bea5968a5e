#include "core/solve.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <variant>

#include "base/number_text.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "core/coerce.h"
#include "core/formula_procedure.h"
#include "core/quantity_input.h"
#include "core/relation.h"
#include "core/units.h"

namespace tn {

namespace {

// A number typed as text: white space anywhere is ignored, and "a/b" is a quotient of two
// decimal numbers. Words other than an exponent's "e" are not numbers ("inf", "nan"), except
// around a "/".
std::optional<double> read_number_text(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    if (!is_white_space(c.code_point)) compact.append(text.substr(pos, c.size));
    pos += c.size;
  }
  if (const std::size_t slash = compact.find('/'); slash != std::string::npos) {
    const std::optional<double> left =
        parse_decimal_float(std::string_view(compact).substr(0, slash));
    const std::optional<double> right =
        parse_decimal_float(std::string_view(compact).substr(slash + 1));
    if (!left || !right || *right == 0.0) return std::nullopt;
    return *left / *right;
  }
  const bool has_word = std::any_of(compact.begin(), compact.end(), [](char c) {
    return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E';
  });
  if (compact.empty() || has_word) return std::nullopt;
  return parse_decimal_float(compact);
}

// A plain number (an input whose kind has no unit), or nothing.
std::optional<double> read_plain_number(const InputValue& value) {
  switch (value.kind()) {
    case InputValue::Kind::Int: return static_cast<double>(value.as_int());
    case InputValue::Kind::Float: return value.as_float();
    case InputValue::Kind::Text: return read_number_text(value.as_text());
    case InputValue::Kind::Json:
      if (value.as_json().is_bool()) return value.as_json().as_bool() ? 1.0 : 0.0;
      return std::nullopt;
  }
  return std::nullopt;
}

struct ProcedureSolve {
  const ModelPack& model;
  const Procedure& procedure;
  std::string_view key;

  QuantityValues quantity_values;
  std::vector<std::string> quantity_order;
  TypedInputs typed_inputs;

  // Reads one given input; an answer when it cannot be used.
  std::optional<Answer> read_input(const std::string& name, const InputValue& value);
  std::optional<Answer> read_quantity(const ProcedureInput& input, const std::string& name,
                                      const InputValue& value);
  std::optional<Answer> check_required() const;
  SiValues si_values() const;
  Answer run();
  Answer run_native(const SiValues& si);
};

Answer non_finite_answer(std::string_view name, const InputValue& value) {
  return answer_new(kInvalidInput,
                    std::string(name) + "=" + input_value_repr(value) + " is not a finite number.");
}

std::optional<Answer> ProcedureSolve::read_input(const std::string& name, const InputValue& value) {
  const auto& inputs = procedure.inputs;
  const auto declaration = std::find_if(
      inputs.begin(), inputs.end(), [&](const ProcedureInput& in) { return in.symbol == name; });
  if (declaration == inputs.end()) {
    std::string takes;
    for (const ProcedureInput& in : inputs) {
      if (!takes.empty()) takes += ", ";
      takes += in.symbol + " (" + in.meaning + ")";
    }
    return answer_new(kInvalidInput, "'" + name + "' is not an input of " + std::string(key) +
                                         ". It takes: " + takes + ".");
  }
  const std::string& type = declaration->type;
  if (type.empty() || type == "number") return read_quantity(*declaration, name, value);
  if (type != "choice" && !procedure.native)
    return answer_new(kInvalidInput,
                      name + ": a " + type + " input is not supported by this build.");
  CoerceResult coerced = coerce_input(*declaration, value);
  if (!coerced) {
    if (coerced.error().message) return answer_new(kInvalidInput, *coerced.error().message + ".");
    return answer_new(kInvalidInput,
                      name + ": expected a " + type + ", got " + input_value_repr(value) + ".");
  }
  typed_inputs.insert_or_assign(name, std::move(*coerced));
  return std::nullopt;
}

std::optional<Answer> ProcedureSolve::read_quantity(const ProcedureInput& input,
                                                    const std::string& name,
                                                    const InputValue& value) {
  double si_value = 0.0;
  const auto kind = model.kinds.find(input.kind);
  if (input.kind == "number" || kind == model.kinds.end()) {
    const std::optional<double> x = read_plain_number(value);
    if (!x)
      return answer_new(kInvalidInput, name + "=" + input_value_repr(value) + " is not a number.");
    // "nan", "inf/1" or 1e400 would reach the procedure as a value it cannot use.
    if (!std::isfinite(*x)) return non_finite_answer(name, value);
    si_value = *x;
  } else {
    auto quantity = read_quantity_value(name, value, kind->second);
    if (!quantity) return std::move(quantity.error());
    si_value = quantity->in_si_units;
  }
  if (!quantity_values.contains(name)) quantity_order.push_back(name);
  quantity_values.insert_or_assign(name, si_value);
  typed_inputs.insert_or_assign(name, TypedInput::make_float(si_value));
  return std::nullopt;
}

std::optional<Answer> ProcedureSolve::check_required() const {
  std::string symbols;
  std::string meanings;
  for (const ProcedureInput& in : procedure.inputs) {
    if (!in.required || typed_inputs.contains(in.symbol)) continue;
    if (!symbols.empty()) {
      symbols += ", ";
      meanings += "; ";
    }
    symbols += in.symbol;
    meanings += in.meaning;
  }
  if (symbols.empty()) return std::nullopt;
  return answer_new(kNeedsInput, std::string(key) + " needs " + symbols + " (" + meanings +
                                     "). Example: " + procedure.structured_example + ".");
}

SiValues ProcedureSolve::si_values() const {
  SiValues si;
  si.reserve(quantity_order.size());
  for (const std::string& name : quantity_order) si.emplace_back(name, quantity_values.at(name));
  return si;
}

Answer ProcedureSolve::run_native(const SiValues& si) {
  if (!model.native_hook) return internal_error_answer();
  NativeOutcome outcome = model.native_hook(key, typed_inputs);
  if (auto* error = std::get_if<NativeUserError>(&outcome))
    return user_error_answer(procedure, si, error->message);
  if (auto* solved = std::get_if<NativeSolved>(&outcome)) {
    std::vector<AnswerRow> rows = native_output_rows(procedure, model, std::move(solved->outputs));
    return verify_answer(procedure, std::move(rows), solved->residual, si, model);
  }
  return internal_error_answer();
}

Answer ProcedureSolve::run() {
  const SiValues si = si_values();
  for (const ProcedureInput& in : procedure.inputs) {
    if (in.kind != "integer") continue;
    const auto it = quantity_values.find(in.symbol);
    if (it == quantity_values.end()) continue;
    const double v = it->second;
    if (std::isnan(v) || v != std::trunc(v))
      return user_error_answer(procedure, si, in.symbol + " must be a whole number");
  }
  for (const ProcedureCondition& condition : procedure.conditions)
    if (!condition_holds(condition, quantity_values))
      return user_error_answer(
          procedure, si, "the condition " + condition.text + " does not hold for these inputs");
  if (!procedure.native) return formula_procedure_answer(model, procedure, quantity_values, si);
  return run_native(si);
}

}  // namespace

std::expected<QuantityReadout, Answer> read_quantity_value(std::string_view name,
                                                           const InputValue& value,
                                                           const QuantityKind& kind) {
  const std::optional<QuantityReading> reading = read_quantity_input(value, kind.unit);
  if (!reading)
    return std::unexpected(unreadable_quantity_answer(name, value, kind.name, kind.unit));
  const auto unit = parse_unit_expression(reading->unit);
  if (!unit) return std::unexpected(unreadable_quantity_answer(name, value, kind.name, kind.unit));
  if (unit->dim != kind.dim)
    return std::unexpected(answer_new(kInvalidInput, std::string(name) + " is a " +
                                                         replace_all(kind.name, "_", " ") +
                                                         ": its unit must be like " + kind.unit +
                                                         ", not '" + reading->unit + "'."));
  const double in_si_units = reading->number * unit->scale + (kind.difference ? 0.0 : unit->offset);
  // "1e999 m" or "1e308 km" would reach the computation as a value it cannot use.
  if (!std::isfinite(in_si_units)) return std::unexpected(non_finite_answer(name, value));
  return QuantityReadout{reading->number, reading->unit, in_si_units};
}

Answer solve(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
             const std::optional<std::string>& target) {
  const auto& procedures = model.procedures;
  const auto procedure = std::find_if(procedures.begin(), procedures.end(),
                                      [&](const Procedure& p) { return p.key == key; });
  if (procedure != procedures.end()) {
    ProcedureSolve run{model, *procedure, key, {}, {}, {}};
    for (const auto& [name, value] : inputs)
      if (auto refusal = run.read_input(name, value)) return std::move(*refusal);
    if (auto missing = run.check_required()) return std::move(*missing);
    return run.run();
  }
  // The relation path is the only one that reads the target.
  const auto& relations = model.relations;
  const auto relation = std::find_if(relations.begin(), relations.end(),
                                     [&](const Relation& r) { return r.key == key; });
  if (relation != relations.end()) return solve_relation(model, *relation, key, inputs, target);
  return answer_new(kInvalidInput, "unknown capability '" + std::string(key) + "'");
}

}  // namespace tn
