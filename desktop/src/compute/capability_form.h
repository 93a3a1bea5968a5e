// The editable form of one capability: a field per declared input, in the pack's order,
// prefilled with the capability's worked example from the built-in descriptor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_pack.h"
#include "data/model_descriptor.h"

namespace tn::desktop {

struct FormField {
  std::string symbol;
  std::string meaning;    // shown as the field's label
  std::string unit_hint;  // the unit of the input's quantity kind; empty when the pack lacks it
  std::string type;       // "number", "integer", "vector", "matrix", "choice", ...
  std::vector<std::string> choices;
  std::string value;          // edited by the form, sent by the compute request
  std::string unit;           // edited by the form
  std::string example_value;  // as built, kept for Reset
  std::string example_unit;
  bool required = true;
};

// Whether the field takes a unit: its quantity kind has one, and not the plain number "1".
inline bool takes_unit(const FormField& field) {
  return !field.unit_hint.empty() && field.unit_hint != "1";
}

struct CapabilityForm {
  std::string key;
  std::vector<FormField> fields;
  std::optional<std::string> target;  // the quantity to solve for; none for a procedure
  std::optional<std::string> example_target;
  std::string model;
  bool target_choosable = false;  // a relation can be solved for any of its symbols
};

// The form of the statistics model's capability `key`, or none when the model has no such
// capability.
std::optional<CapabilityForm> build_form(std::string_view key);

// The same from a given pack and descriptor (null: no worked example).
std::optional<CapabilityForm> build_form(const ModelPack& pack, const ModelDescriptor* descriptor,
                                         std::string_view key);

// The unit text of a quantity kind of the pack; empty when the pack has no such kind.
std::string kind_unit(const ModelPack& pack, std::string_view kind);

}  // namespace tn::desktop
