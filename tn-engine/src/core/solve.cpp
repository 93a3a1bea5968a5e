/*
 * Computes a capability from a key and named inputs, trying procedures first and relations second,
 * and sends any unknown key back as an invalid-input answer. For a procedure, one ProcedureSolve
 * per call reads each input into SI quantity values, kept in order of first appearance, and into
 * typed inputs. It then checks that the required inputs are present, and run() checks whole
 * numbers and conditions before it dispatches to the formula path or the model's native hook. A
 * relation is handed to solve_relation together with the target.
 */
#include "core/solve.h"

#include <cmath>
#include <unordered_map>
#include <variant>

#include "core/coerce.h"
#include "core/formula_procedure.h"
#include "core/relation.h"

namespace tn {

namespace {

struct ProcedureSolve {
  const ModelPack& model;
  const Procedure& procedure;
  std::string_view key;

  QuantityValues quantity_values;
  std::vector<std::string> quantity_order;
  TypedInputs typed_inputs;

  // Reads one given input and keeps it; an answer when it cannot be used.
  std::optional<Answer> read_input(const std::string& name, const InputValue& value);
  std::optional<Answer> check_required() const;
  SiValues si_values() const;
  Answer run();
  Answer run_native(const SiValues& si);
};

std::optional<Answer> ProcedureSolve::read_input(const std::string& name, const InputValue& value) {
  auto read = read_request_input(model, procedure, name, value);
  if (!read) return std::move(read.error());
  if (read->in_si_units) {
    // A repeated name overwrites its value but keeps the position it first had.
    if (!quantity_values.contains(name)) quantity_order.push_back(name);
    quantity_values.insert_or_assign(name, *read->in_si_units);
  }
  typed_inputs.insert_or_assign(name, std::move(read->typed));
  return std::nullopt;
}

std::optional<Answer> ProcedureSolve::check_required() const {
  std::string symbols;
  std::string meanings;
  for (const ProcedureInput& in : procedure.inputs) {
    // Presence is judged from typed_inputs, so an input with no SI value still counts as given.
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
  // at() finds every name, since quantity_order only holds names inserted into quantity_values.
  for (const std::string& name : quantity_order) si.emplace_back(name, quantity_values.at(name));
  return si;
}

Answer ProcedureSolve::run_native(const SiValues& si) {
  // Without a native hook, a native procedure cannot run.
  if (!model.native_hook) return internal_error_answer();
  NativeOutcome outcome = model.native_hook(key, typed_inputs);
  if (auto* error = std::get_if<NativeUserError>(&outcome))
    return user_error_answer(procedure, si, error->message);
  if (auto* solved = std::get_if<NativeSolved>(&outcome)) {
    std::vector<AnswerRow> rows = native_output_rows(procedure, model, std::move(solved->outputs));
    return verify_answer(procedure, std::move(rows), solved->residual, si, model);
  }
  // An outcome that is neither a user error nor a solution is an internal error.
  return internal_error_answer();
}

Answer ProcedureSolve::run() {
  const SiValues si = si_values();
  for (const ProcedureInput& in : procedure.inputs) {
    if (in.kind != "integer") continue;
    const auto it = quantity_values.find(in.symbol);
    if (it == quantity_values.end()) continue;
    const double v = it->second;
    // NaN or a fractional value such as 2.5 is refused; values that were not given are not
    // checked.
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

Answer solve(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
             const std::optional<std::string>& target) {
  if (const Procedure* procedure = find_capability(model.procedures, key)) {
    // The state is built fresh on each call, so nothing carries over between requests.
    ProcedureSolve run{model, *procedure, key, {}, {}, {}};
    // The first input that cannot be used ends the request, and later inputs are not read.
    for (const auto& [name, value] : inputs)
      if (auto refusal = run.read_input(name, value)) return std::move(*refusal);
    if (auto missing = run.check_required()) return std::move(*missing);
    return run.run();
  }
  // The relation path is the only one that reads the target.
  if (const Relation* relation = find_capability(model.relations, key))
    return solve_relation(model, *relation, key, inputs, target);
  return answer_new(kInvalidInput, "unknown capability '" + std::string(key) + "'");
}

}  // namespace tn
