/*
 * Solves one relation of a model pack for one of its symbols. solve_relation builds a
 * RelationRequest, and its run resolves each input's name and reads the value into SI units. It
 * then fixes the target and fills in pack defaults. After that it either asks for what is still
 * missing or hands the values to check_domains. The request keeps each SI value, the text it was
 * given as and the order in which values were first stored. solved re-checks a result against the
 * relation before reporting it.
 */
#include "core/relation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/number_text.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "core/coerce.h"
#include "core/relation_solve.h"
#include "core/units.h"
#include "runtime/text_forms.h"

namespace tn {

namespace {

// The one symbol that passes the test, or nothing when none or several do.
std::optional<std::string> unique_symbol(const std::vector<RelationSymbol>& symbols,
                                         const std::function<bool(const RelationSymbol&)>& test) {
  // A second match ends the search at once, so two symbols that pass give nothing rather than the
  // first.
  std::optional<std::string> found;
  for (const RelationSymbol& s : symbols) {
    if (!test(s)) continue;
    if (found) return std::nullopt;
    found = s.name;
  }
  return found;
}

const RelationSymbol* find_symbol(const Relation& relation, const std::string& name) {
  const auto it = std::find_if(relation.symbols.begin(), relation.symbols.end(),
                               [&](const RelationSymbol& s) { return s.name == name; });
  return it != relation.symbols.end() ? &*it : nullptr;
}

// One relation request: the quantities read so far and how each came about.
class RelationRequest {
 public:
  // The pack and the relation are held by reference and must outlive the request; only the key is
  // copied into a string.
  RelationRequest(const ModelPack& model, const Relation& relation, std::string_view key)
      : model_(model), relation_(relation), key_(key) {}

  Answer run(const RequestInputs& inputs, const std::optional<std::string>& target);

 private:
  const QuantityKind* kind_of(const RelationSymbol& s) const {
    const auto it = model_.kinds.find(s.kind);
    return it != model_.kinds.end() ? &it->second : nullptr;
  }
  std::string unit_of(const RelationSymbol& s) const {
    const QuantityKind* k = kind_of(s);
    return k != nullptr ? k->unit : std::string();
  }
  std::string takes_list() const;
  // The quantity's words: its description, or its kind.
  std::string phrase_of(const RelationSymbol& s) const {
    return s.desc.empty() ? replace_all(s.kind, "_", " ") : s.desc;
  }
  void store(const std::string& name, double si_value, std::string given_text);
  std::optional<Answer> read_input(const std::string& name, const InputValue& value);
  void apply_defaults(const std::optional<std::string>& target);
  Answer needs_input(const std::vector<std::string>& missing,
                     const std::optional<std::string>& target) const;
  SiValues si() const;
  Answer failure(std::string_view outcome, std::string message, const std::string& target) const;
  Answer solved(const std::string& target, double x, double error);

  const ModelPack& model_;
  const Relation& relation_;
  std::string key_;
  QuantityValues values_;
  GivenTexts given_;
  std::vector<std::string> order_;
  std::vector<std::string> assumptions_;
};

// Lists every symbol for refusal messages as "name (kind words/role, SI unit)", leaving the role
// out when it is plain. A symbol c of kind "heat_capacity" and role "initial" appears as "c (heat
// capacity/initial, <its unit>)".
std::string RelationRequest::takes_list() const {
  std::vector<std::string> parts;
  for (const RelationSymbol& s : relation_.symbols) {
    const std::string role = s.role == "plain" ? std::string() : "/" + s.role;
    parts.push_back(s.name + " (" + replace_all(s.kind, "_", " ") + role + ", " + unit_of(s) +
                    ")");
  }
  return join(parts, ", ");
}

// A name stored again keeps its first place in order_ while its value and given text are replaced.
// When two inputs resolve to the same symbol, the later one wins.
void RelationRequest::store(const std::string& name, double si_value, std::string given_text) {
  if (!values_.contains(name)) order_.push_back(name);
  values_.insert_or_assign(name, si_value);
  given_.insert_or_assign(name, std::move(given_text));
}

// An answer is returned only to refuse the input; nullopt means the value was stored.
std::optional<Answer> RelationRequest::read_input(const std::string& name,
                                                  const InputValue& value) {
  const std::optional<std::string> resolved = resolve_input_name(name, relation_.symbols, model_);
  if (!resolved)
    return answer_new(kInvalidInput, "'" + name + "' is not an input of " + key_ +
                                         ". It takes: " + takes_list() + ".");
  // Every symbol's kind is in the pack; one that is not is a defect of the built-in data.
  const QuantityKind* kind = kind_of(*find_symbol(relation_, *resolved));
  if (kind == nullptr) return internal_error_answer();
  // read_quantity_value converts the value to SI through the kind. Its refusal is already an
  // Answer and is passed on unchanged.
  auto quantity = read_quantity_value(name, value, *kind);
  if (!quantity) return std::move(quantity.error());
  // The given text keeps the user's number to 6 significant digits plus the unit, for messages;
  // trimming drops the trailing space when the unit is empty.
  store(*resolved, quantity->in_si_units,
        std::string(
            trim_white_space(format_significant(quantity->number, 6) + " " + quantity->unit)));
  return std::nullopt;
}

void RelationRequest::apply_defaults(const std::optional<std::string>& target) {
  for (const RelationSymbol& s : relation_.symbols) {
    // A default never replaces a stored input and never fills the requested target.
    if (!s.default_value || values_.contains(s.name) || s.name == target) continue;
    const SymbolDefault& d = *s.default_value;
    const auto unit = parse_unit_expression(d.unit);
    // A default whose unit text does not parse is skipped, so its symbol stays missing.
    if (!unit) continue;
    // A default is stated on its unit's own scale, so an offset unit always adds its offset.
    store(s.name, d.value * unit->scale + unit->offset, "default: " + d.assumption.value_or(""));
    // Each default used adds one assumption: its stated text, or "default " followed by the symbol
    // name.
    assumptions_.push_back(d.assumption ? *d.assumption : "default " + s.name);
  }
}

// Refuses with the symbols still needed, each described with its SI unit. A sample call names
// every symbol except the target, or except the lhs when no target is known.
Answer RelationRequest::needs_input(const std::vector<std::string>& missing,
                                    const std::optional<std::string>& target) const {
  std::vector<std::string> needed;
  for (const std::string& name : missing) {
    const RelationSymbol& s = *find_symbol(relation_, name);
    needed.push_back(name + " (" + (s.desc.empty() ? s.kind : s.desc) + ", " + unit_of(s) + ")");
  }
  const std::string& left_out = target ? *target : relation_.lhs;
  std::vector<std::string> example;
  for (const RelationSymbol& s : relation_.symbols)
    if (s.name != left_out) example.push_back(s.name + "='... " + unit_of(s) + "'");
  return answer_new(kNeedsInput, key_ + " needs " + join(needed, ", ") + ". Example: solve(" +
                                     str_repr(key_) + ", " + join(example, ", ") + ").");
}

// Values come out in the order they were first stored. Since run reads inputs before applying
// defaults, inputs come first.
SiValues RelationRequest::si() const {
  SiValues out;
  out.reserve(order_.size());
  for (const std::string& name : order_) out.emplace_back(name, values_.at(name));
  return out;
}

Answer RelationRequest::failure(std::string_view outcome, std::string message,
                                const std::string& target) const {
  Answer a = answer_new(outcome, relation_.name + ": " + message);
  a.si = si();
  a.solved_for = target;
  return a;
}

// Substitutes x into the relation and recomputes the relative residual. A residual that cannot be
// computed is reported as no real value for the target.
Answer RelationRequest::solved(const std::string& target, double x, double error) {
  const RelationSymbol* symbol = find_symbol(relation_, target);
  const std::string phrase = phrase_of(*symbol);
  QuantityValues full = values_;
  full.insert_or_assign(target, x);
  const std::optional<RelativeResidual> residual = relation_residual(relation_, full);
  if (!residual) {
    RelationOutcome none;
    none.kind = RelationOutcome::Kind::NoRealValue;
    none.symbol = target;
    return failure(kInvalidInput, explain_failure(relation_.symbols, model_, none, given_), target);
  }
  // The check passes when the residual is within four times its own error estimate, or is at most
  // 1e-9.
  const bool passed = residual->residual <= 4.0 * residual->error || residual->residual <= 1e-9;
  const double relative_error = x == 0.0 ? 0.0 : error / std::fabs(x);
  const std::string unit = unit_of(*symbol);

  // A passing value whose estimated relative error exceeds 1e-5 is withheld. For a relative error
  // of 3e-4, -log10 gives 3.52, so 3 digits are reported with the value rounded to them. At 0.05
  // only 1 digit remains, and the generic message is used instead.
  if (passed && relation_.dimensions_consistent && relative_error > 1e-5) {
    // Only the leading digits of the value survived cancellation between nearly equal inputs.
    const double digits = std::fmax(0.0, std::floor(-std::log10(relative_error)));
    const std::string advice =
        " Give the inputs with more significant digits, or check that they are not almost equal "
        "by mistake.";
    if (digits > 1.0) {
      const unsigned n = static_cast<unsigned>(digits);
      // A pure number ("1") or a symbol with no unit shows no unit after the value.
      const std::string u = unit.empty() || unit == "1" ? std::string() : " " + unit;
      return failure(kOutOfScope,
                     "with these inputs only about " + std::to_string(n) +
                         " significant digits of " + phrase + " (" + target +
                         ") are certain (nearly equal quantities cancel in the formula): " +
                         phrase + " \u2248 " + format_significant(x, n) + u + "." + advice,
                     target);
    }
    return failure(kOutOfScope,
                   "with these inputs " + phrase + " (" + target +
                       ") cannot be computed reliably: nearly equal quantities cancel in the "
                       "formula." +
                       advice,
                   target);
  }

  // A value that fails the re-check, or that comes from a relation whose dimensions are not
  // consistent, gives an internal-error answer. That answer carries no value but keeps the other
  // details.
  const bool shown = passed && relation_.dimensions_consistent;
  Answer a = answer_new(shown ? kSolved : kInternalError, "");
  if (shown) a.value = x;
  a.unit = unit;
  a.solved_for = target;
  a.target = target;
  a.si = si();
  a.phrase = phrase;
  a.assumptions = assumptions_;
  // The relation's required situations become one more assumption, with underscores read as
  // spaces.
  if (!relation_.requires_.empty()) {
    std::vector<std::string> situation;
    for (const std::string& r : relation_.requires_) situation.push_back(replace_all(r, "_", " "));
    a.assumptions.push_back("the situation is: " + join(situation, ", "));
  }
  a.name = relation_.name;
  a.equation = relation_.equation;
  return a;
}

Answer RelationRequest::run(const RequestInputs& inputs,
                            const std::optional<std::string>& requested_target) {
  // The first refused input ends the request before any target or default is considered.
  for (const auto& [name, value] : inputs)
    if (auto refusal = read_input(name, value)) return std::move(*refusal);

  std::optional<std::string> target;
  if (requested_target) {
    target = resolve_input_name(*requested_target, relation_.symbols, model_);
    if (!target)
      return answer_new(kInvalidInput, "target '" + *requested_target + "' is not a quantity of " +
                                           key_ + ". It has: " + takes_list() + ".");
    // A target that is also given as an input is refused, because nothing would be left to
    // compute.
    if (values_.contains(*target))
      return answer_new(kInvalidInput,
                        *target + " is given as an input and asked for as the target.");
  }
  // Reset here so that the relation's own assumptions come first and each default's assumption
  // follows them.
  assumptions_ = relation_.assumptions;
  apply_defaults(target);

  std::vector<std::string> missing;
  // The find keeps a name out of the list twice should it appear twice among the symbols.
  for (const RelationSymbol& s : relation_.symbols)
    if (!values_.contains(s.name) &&
        std::find(missing.begin(), missing.end(), s.name) == missing.end())
      missing.push_back(s.name);
  const auto is_missing = [&](const std::string& name) {
    return std::find(missing.begin(), missing.end(), name) != missing.end();
  };
  // Without a requested target, the only missing symbol is chosen, or else the lhs if it is
  // missing. If several symbols are missing and the lhs is known, target stays empty and every
  // missing symbol is asked for below.
  if (!target) {
    if (missing.size() == 1)
      target = missing.front();
    else if (is_missing(relation_.lhs))
      target = relation_.lhs;
  }
  if (missing.empty())
    return answer_new(kInvalidInput, "every quantity of " + key_ +
                                         " is given; leave out the one to compute (or pass "
                                         "target=).");
  std::vector<std::string> others;
  for (const std::string& name : missing)
    if (name != target) others.push_back(name);
  // Solving goes on only when nothing but the target is missing, so from here on *target is set
  // and missing.
  if (!others.empty()) return needs_input(others, target);

  // check_domains works out the value and its error. Several becomes ambiguous, OutOfRange and
  // Unreliable become out of scope, and the remaining kinds fall through to invalid input.
  const RelationOutcome outcome = check_domains(relation_, *target, values_);
  using Kind = RelationOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Solved: return solved(*target, outcome.value, outcome.error);
    case Kind::Several:
      return failure(kAmbiguous, explain_failure(relation_.symbols, model_, outcome, given_),
                     *target);
    case Kind::OutOfRange:
    case Kind::Unreliable:
      return failure(kOutOfScope, explain_failure(relation_.symbols, model_, outcome, given_),
                     *target);
    case Kind::InputOutOfDomain:
    case Kind::Impossible:
    case Kind::NoRealValue:
    case Kind::ImpossibleSign: break;
  }
  return failure(kInvalidInput, explain_failure(relation_.symbols, model_, outcome, given_),
                 *target);
}

}  // namespace

// Tries, in order, an exact symbol name, a "kind/role" pair, a kind, a pack label and then a
// description. Each step needs exactly one matching symbol. A slash form, or a label that is
// found, ends the search even when it matches no symbol or several.
std::optional<std::string> resolve_input_name(std::string_view text,
                                              const std::vector<RelationSymbol>& symbols,
                                              const ModelPack& model) {
  for (const RelationSymbol& s : symbols)
    if (s.name == text) return s.name;
  // The key is trimmed, lower-cased and has its underscores turned into spaces, so "Heat_Capacity
  // " and "heat capacity" read alike. The kind step turns the spaces back into underscores.
  const std::string key = replace_all(lower_case(trim_white_space(text)), "_", " ");

  // "kind/role" names a symbol by both, as written.
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    const std::string_view kind = text.substr(0, slash);
    // A trailing slash with no role after it, as in "speed/", means the plain role.
    const std::string_view role = slash + 1 < text.size() ? text.substr(slash + 1) : "plain";
    return unique_symbol(symbols,
                         [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
  }

  const std::string kind_key = replace_all(key, " ", "_");
  if (auto by_kind =
          unique_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == kind_key; }))
    return by_kind;

  // A label decides alone: by kind and role, else by kind when no symbol has that role.
  if (const auto label = model.labels.find(key); label != model.labels.end()) {
    const LabelTarget& l = label->second;
    const auto both = [&](const RelationSymbol& s) { return s.kind == l.kind && s.role == l.role; };
    if (std::any_of(symbols.begin(), symbols.end(), both)) return unique_symbol(symbols, both);
    return unique_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == l.kind; });
  }

  // The last step compares each non-empty description, lower-cased, with the key.
  return unique_symbol(symbols, [&](const RelationSymbol& s) {
    return !s.desc.empty() && lower_case(s.desc) == key;
  });
}

// Each call builds a fresh request, so no values or assumptions carry over from one solve to the
// next.
Answer solve_relation(const ModelPack& model, const Relation& relation, std::string_view key,
                      const RequestInputs& inputs, const std::optional<std::string>& target) {
  return RelationRequest(model, relation, key).run(inputs, target);
}

}  // namespace tn
