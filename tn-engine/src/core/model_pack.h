// A loaded model pack: capabilities, quantity kinds, the question reader's vocabulary, the
// documented questions and the model's identity, read once from the pack's JSON text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/formula_tree.h"
#include "core/units.h"
#include "json/json.h"
#include "runtime/typed_input.h"

namespace tn {

struct QuantityKind {
  std::string name;
  std::string unit;  // the SI unit as a unit expression; "1" for a pure number
  Dimension dim;
  bool difference = false;  // a difference: offset units are brought to SI without their offset
};

// A bound of an input's value; the text is how messages write it ("1", "0.5", "1000.0").
struct Bound {
  double value = 0.0;
  std::string text;
};

struct ProcedureInput {
  std::string symbol;
  std::string kind;
  std::string meaning;
  bool required = true;
  std::string type;  // "number", "integer", "vector", "matrix", "choice", "text", ...
  std::vector<std::string> choices;
  std::optional<Bound> min;
  std::optional<Bound> max;
  std::optional<std::uint64_t> min_length;
  std::optional<std::uint64_t> max_length;
};

struct ProcedureOutput {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::optional<Formula> expr;
};

struct ProcedureCondition {
  std::string text;
  Formula diff;
  std::string op;
};

struct ProcedureEquation {
  Formula lhs;
  Formula rhs;
};

struct Procedure {
  std::string key;
  std::string name;    // user messages begin with it
  std::string method;  // one line on how the value is computed
  std::string primary;
  std::vector<ProcedureInput> inputs;
  std::vector<ProcedureOutput> outputs;  // the catalogue order of an answer's values
  std::vector<ProcedureCondition> conditions;
  std::vector<ProcedureEquation> equations;
  std::vector<std::string> assumptions;
  std::string structured_example;
  std::string topic;
  std::vector<std::string> keywords;
  std::vector<std::string> templates;
  std::vector<std::string> questions;
  bool native = false;  // computed through the model's native hook
};

struct SymbolDefault {
  double value = 0.0;
  std::string unit;
  std::optional<std::string> assumption;
  std::vector<std::string> unless;
};

struct RelationSymbol {
  std::string name;
  std::string kind;
  std::string role = "plain";
  std::string sign = "any";
  std::string desc;
  std::optional<SymbolDefault> default_value;
};

// A relation solved for one symbol.
struct RelationForm {
  std::optional<Formula> alt;
  std::vector<Formula> variants;
  Formula form;
  std::vector<Formula> terms;
  std::vector<Formula> bounded_terms;
};

struct Relation {
  std::string key;
  std::string name;
  std::string equation;
  std::string lhs;
  std::vector<RelationSymbol> symbols;  // in the pack's "order"
  std::vector<std::string> assumptions;
  std::vector<std::string> requires_;
  std::vector<std::string> excludes;
  std::vector<Formula> residual_terms;
  std::vector<Formula> residual_bounded;
  std::string family;
  std::vector<std::string> examples;
  std::unordered_map<std::string, std::vector<RelationForm>> forms;  // by symbol name
  bool dimensions_consistent = false;
};

// What a label designates: a relation symbol by its kind and role.
struct LabelTarget {
  std::string kind;
  std::string role;
};

// The inputs a native procedure receives, by exact symbol.
using TypedInputs = std::unordered_map<std::string, TypedInput>;

// What a model's native procedure made of a request.
struct NativeDeclined {};  // not the user's fault: an unknown key, or a failure of the model
struct NativeUserError {
  std::string message;  // for the user, without a final full stop
};
struct NativeSolved {
  std::vector<std::pair<std::string, json::Value>> outputs;  // in catalogue order
  double residual = 0.0;  // of the model's own re-check; 0 when it agrees exactly
};
using NativeOutcome = std::variant<NativeDeclined, NativeUserError, NativeSolved>;

// The model's procedure entry; runs on the caller's thread inside solve.
using NativeHook = std::function<NativeOutcome(std::string_view key, const TypedInputs& inputs)>;

struct ModelPack {
  std::string model;
  std::string distribution;
  std::string version;
  std::vector<Relation> relations;
  std::vector<Procedure> procedures;
  std::vector<json::Value> forms;  // documented questions, as the pack has them
  json::Value terms;               // the question reader's vocabulary; null when absent
  std::unordered_map<std::string, QuantityKind> kinds;
  std::unordered_map<std::string, LabelTarget> labels;
  NativeHook native_hook;  // empty after loading; the model installs it
};

// Reads a pack document. The first failure ends the load with its message ("no kinds", "bad
// dimension of speed", a formula's message, or the JSON reader's message with line and column).
std::expected<ModelPack, std::string> load_pack(std::string_view text);

// The reading rules of pack members: a string member or the empty text; a list of the string
// elements of an array member or the empty list; an array member read as formulas, or
// "expected a list".
std::string read_string_field(const json::Value& object, std::string_view member);
std::vector<std::string> read_string_list(const json::Value& object, std::string_view member);
std::expected<std::vector<Formula>, std::string> read_expression_array(const json::Value& object,
                                                                       std::string_view member);

// The unit text of a quantity kind: empty for "number" and for a kind the pack lacks.
std::string find_kind(const ModelPack& model, std::string_view kind);

// The first capability (a procedure or a relation) of a list with exactly this key, or null.
template <typename Capabilities>
auto find_capability(const Capabilities& capabilities, std::string_view key)
    -> const typename Capabilities::value_type* {
  const auto found = std::find_if(capabilities.begin(), capabilities.end(),
                                  [&](const auto& c) { return c.key == key; });
  return found == capabilities.end() ? nullptr : &*found;
}

}  // namespace tn
