/*
 * Builds the editable form of one capability by key, searching the pack's relations before its
 * procedures. Each declared symbol or input becomes a field with a label, a unit hint from the
 * pack's quantity kinds and a required flag. Every field is then prefilled from the worked example
 * that the descriptor gives for the capability, and that text is kept a second time for Reset.
 */
#include "compute/capability_form.h"

#include <algorithm>

#include "data/builtin_models.h"

namespace tn::desktop {
namespace {

// Fills value, unit and their example copies from the worked example's entry for the symbol.
void prefill(FormField& field, const CapData* cap) {
  // With no capability data or no example for the symbol, the value is empty and the unit falls
  // back to the kind's unit hint; an example with an empty unit also takes the hint.
  const ExampleValue* example = nullptr;
  if (cap) {
    const auto it = cap->example.find(field.symbol);
    if (it != cap->example.end()) example = &it->second;
  }
  field.value = example ? example->value : std::string();
  field.unit = example && !example->unit.empty() ? example->unit : field.unit_hint;
  field.example_value = field.value;
  field.example_unit = field.unit;
}

CapabilityForm relation_form(const ModelPack& pack, const Relation& relation, const CapData* cap) {
  // A relation's form is the only one whose target can be chosen; the target is set after the
  // fields.
  CapabilityForm form{relation.key, {}, std::nullopt, std::nullopt, MODEL_ID, true};
  for (const RelationSymbol& symbol : relation.symbols) {
    FormField field;
    field.symbol = symbol.name;
    // Without a description the label is the kind name with underscores turned to spaces, for
    // example "sample_size" becomes "sample size".
    if (!symbol.desc.empty()) {
      field.meaning = symbol.desc;
    } else {
      field.meaning = symbol.kind;
      std::ranges::replace(field.meaning, '_', ' ');
    }
    field.unit_hint = kind_unit(pack, symbol.kind);
    field.type = "number";
    // A symbol with a default value may be left blank.
    field.required = !symbol.default_value.has_value();
    prefill(field, cap);
    form.fields.push_back(std::move(field));
  }
  // The example's target is used only when it names one of this relation's symbols; otherwise the
  // relation's left-hand side is the target.
  const bool preset =
      cap && cap->target && std::ranges::any_of(relation.symbols, [&](const RelationSymbol& s) {
        return s.name == *cap->target;
      });
  form.target = preset ? *cap->target : relation.lhs;
  form.example_target = form.target;
  return form;
}

CapabilityForm procedure_form(const ModelPack& pack, const Procedure& procedure,
                              const CapData* cap) {
  // A procedure has no target, so target and example target stay empty.
  CapabilityForm form{procedure.key, {}, std::nullopt, std::nullopt, MODEL_ID, false};
  for (const ProcedureInput& input : procedure.inputs) {
    FormField field;
    field.symbol = input.symbol;
    field.meaning = input.meaning;
    field.unit_hint = kind_unit(pack, input.kind);
    // An input with no declared type is treated as a number.
    field.type = input.type.empty() ? "number" : input.type;
    field.choices = input.choices;
    field.required = input.required;
    prefill(field, cap);
    form.fields.push_back(std::move(field));
  }
  return form;
}

}  // namespace

std::string kind_unit(const ModelPack& pack, std::string_view kind) {
  const auto it = pack.kinds.find(std::string(kind));
  return it == pack.kinds.end() ? std::string() : it->second.unit;
}

std::optional<CapabilityForm> build_form(const ModelPack& pack, const ModelDescriptor* descriptor,
                                         std::string_view key) {
  // A null descriptor, or one without this capability, leaves every field without an example
  // value.
  const CapData* cap = descriptor ? find_capability(*descriptor, key) : nullptr;
  // Relations are searched first, so a key that is both a relation and a procedure gives the
  // relation's form.
  for (const Relation& relation : pack.relations)
    if (relation.key == key) return relation_form(pack, relation, cap);
  for (const Procedure& procedure : pack.procedures)
    if (procedure.key == key) return procedure_form(pack, procedure, cap);
  return std::nullopt;
}

std::optional<CapabilityForm> build_form(std::string_view key) {
  const ModelPack& pack = stats::statistics_model();
  // The worked examples come from the built-in statistics model's descriptor.
  const ModelDescriptor& descriptor = load_model_descriptor(*builtin_model_position(MODEL_ID));
  return build_form(pack, &descriptor, key);
}

}  // namespace tn::desktop
