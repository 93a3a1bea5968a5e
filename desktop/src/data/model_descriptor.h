// The built-in model descriptor: what the screens show of each capability (display name, purpose,
// equation, formula trees, conditions, outputs, worked example) and the explanation templates.
// Read once per built-in model on first use and shared read-only until the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/record_reader.h"
#include "json/json.h"

namespace tn::desktop {

// A run of the plain-text equation; style 0 normal, 1 superscript, 2 subscript.
struct EquationRun {
  std::string text;
  std::uint8_t style = 0;
  bool operator==(const EquationRun&) const = default;
};

struct Output {
  std::string symbol;
  std::string meaning;
  std::string unit;
  bool operator==(const Output&) const = default;
};

// One input of the worked example: its value text and unit text.
struct ExampleValue {
  std::string value;
  std::string unit;
  bool operator==(const ExampleValue&) const = default;
};

struct CapData {
  std::string name;
  std::string kind;
  std::string purpose;
  std::vector<EquationRun> eq;
  std::optional<json::Value> math;  // the formula tree
  std::vector<json::Value> conditions;
  std::vector<std::optional<json::Value>> cond_math;  // one tree or none per condition
  std::vector<Output> outputs;
  std::string question;
  std::optional<std::string> target;
  TextMap<ExampleValue> example;  // by input symbol
};

struct Explain {
  std::optional<std::string> standard;
  std::optional<std::string> short_;
};

struct ModelDescriptor {
  std::string id;
  std::string dist;
  std::string display;
  std::string version;
  TextMap<CapData> caps;
  TextMap<Explain> explain;
};

// Reads a descriptor document: one object (or an array of the six members), nothing after it.
// "field", "summary", "topics" and other members are skipped unread.
std::expected<ModelDescriptor, std::string> read_model_descriptor(std::string_view text);

// The descriptor of a built-in model, or the empty one (no capabilities, no explanations) when
// its text does not read. That is a defect of the build: it is reported on standard error when
// TN_DEBUG is set.
ModelDescriptor read_descriptor_or_empty(std::string_view model_id, std::string_view text);

// The shared descriptor of the built-in model at `position`, read on the first call for it.
// A document that does not read gives the empty descriptor.
const ModelDescriptor& load_model_descriptor(std::size_t position);

// Exact-key lookups; null when the descriptor has no entry.
const CapData* find_capability(const ModelDescriptor& descriptor, std::string_view key);
const Explain* find_explain(const ModelDescriptor& descriptor, std::string_view key);

}  // namespace tn::desktop
