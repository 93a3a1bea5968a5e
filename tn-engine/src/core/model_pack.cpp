/*
 * Loads a model pack from JSON text into a ModelPack: quantity kinds, relations with their symbols
 * and forms, procedures with their inputs, outputs, conditions and equations, and labels. Loading
 * walks the document top-down and stops at the first failing record, and that message becomes the
 * whole result. Records holding formulas can fail this way, while text fields, flags and string
 * lists are read leniently: a missing or mistyped member gives an empty string, an empty list or a
 * fallback. member and array_member return references to static empty values, so readers never
 * have to test for absence, and the order of reads decides only which failure is reported.
 */
#include "core/model_pack.h"

#include <cmath>

#include "base/number_text.h"
#include "base/unicode_text.h"
#include "json/float_text.h"

namespace tn {

namespace {

template <typename T>
using Load = std::expected<T, std::string>;

// Has static storage because member returns references to it that callers keep.
const json::Value kNull;

// A member of an object, or JSON null when absent (or when `object` is not an object).
const json::Value& member(const json::Value& object, std::string_view name) {
  const json::Value* v = object.find(name);
  return v != nullptr ? *v : kNull;
}

// A member of any other type, such as the string "true", gives the fallback rather than a failure.
bool read_flag(const json::Value& object, std::string_view name, bool fallback) {
  const json::Value& v = member(object, name);
  return v.is_bool() ? v.as_bool() : fallback;
}

// Has static storage for the same reason as kNull, since array_member returns references to it.
const json::Array kNoElements;

// The elements of an array member; nothing for any other member.
const json::Array& array_member(const json::Value& object, std::string_view name) {
  const json::Value& v = member(object, name);
  return v.is_array() ? v.array() : kNoElements;
}

// Moves a successful read into its field; the failure's message otherwise.
template <typename T, typename Field>
std::optional<std::string> store(Load<T> read, Field& field) {
  // An engaged result means failure, so callers write if (auto failed = store(...)). On failure
  // the field keeps its earlier value.
  if (!read) return std::move(read.error());
  field = std::move(*read);
  return std::nullopt;
}

Load<Formula> read_formula_member(const json::Value& object, std::string_view name) {
  // An absent member reads as null, which read_expression_node rejects as "an expression node must
  // be an object". This makes every member read through this helper required.
  return read_expression_node(member(object, name));
}

// A bound from a JSON number: an integer as written, else a finite double shown by its repr.
std::optional<Bound> read_bound(const json::Value& object, std::string_view name) {
  const json::Value& v = member(object, name);
  if (!v.is_number()) return std::nullopt;
  // An integer keeps its own digits as its text even where the double conversion rounds. Any
  // number that as_int64 does not give is shown by float_repr.
  if (const std::optional<std::int64_t> n = v.as_int64())
    return Bound{static_cast<double>(*n), std::to_string(*n)};
  const std::optional<double> x = v.as_double();
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return Bound{*x, float_repr(*x)};
}

// A count from a JSON number written with decimal digits alone.
std::optional<std::uint64_t> read_count(const json::Value& object, std::string_view name) {
  const json::Value& v = member(object, name);
  if (!v.is_number()) return std::nullopt;
  return unsigned_decimal(v.text());
}

Load<QuantityKind> read_kind(const std::string& name, const json::Value& object) {
  QuantityKind kind;
  kind.name = name;
  const std::vector<std::string> dims = read_string_list(object, "dim");
  // Entries beyond kDimCount are ignored and missing ones keep their default exponents. One entry
  // that is not a rational number fails the whole pack.
  for (std::size_t i = 0; i < dims.size() && i < kDimCount; ++i) {
    const std::optional<Ratio> r = parse_rational(dims[i]);
    if (!r) return std::unexpected("bad dimension of " + name);
    kind.dim.exponents[i] = *r;
  }
  kind.unit = read_string_field(object, "unit");
  kind.difference = read_flag(object, "difference", false);
  return kind;
}

Load<SymbolDefault> read_default(const json::Value& object, const std::string& relation_key) {
  SymbolDefault d;
  const json::Value& value = member(object, "value");
  // An unreadable or infinite number quietly becomes 0, whereas a string must parse. A blank or
  // unparsable string fails with a message that names no relation.
  if (value.is_number()) {
    const std::optional<double> x = value.as_double();
    d.value = x && std::isfinite(*x) ? *x : 0.0;
  } else if (value.is_string()) {
    // Surrounding white space is trimmed first, so " 1.5 " reads as 1.5.
    const std::string_view text = trim_white_space(value.text());
    if (text.empty()) return std::unexpected("cannot parse float from empty string");
    const std::optional<double> x = parse_decimal_float(text);
    if (!x) return std::unexpected("invalid float literal");
    d.value = *x;
  } else {
    return std::unexpected(relation_key + ": bad default");
  }
  d.unit = read_string_field(object, "unit");
  if (const json::Value& a = member(object, "assumption"); a.is_string()) d.assumption = a.text();
  d.unless = read_string_list(object, "unless");
  return d;
}

Load<RelationSymbol> read_symbol(const std::string& name, const json::Value& object,
                                 const std::string& relation_key) {
  RelationSymbol symbol;
  // A default that is absent or not an object leaves default_value in its initial state.
  if (const json::Value& d = member(object, "default"); d.is_object()) {
    if (auto failed = store(read_default(d, relation_key), symbol.default_value))
      return std::unexpected(std::move(*failed));
  }
  symbol.role = read_string_field(object, "role");
  // A missing or non-string role becomes "plain", and a missing sign becomes "any".
  if (symbol.role.empty()) symbol.role = "plain";
  symbol.sign = read_string_field(object, "sign");
  if (symbol.sign.empty()) symbol.sign = "any";
  symbol.name = name;
  symbol.kind = read_string_field(object, "kind");
  symbol.desc = read_string_field(object, "desc");
  return symbol;
}

Load<RelationForm> read_relation_form(const json::Value& object) {
  RelationForm form;
  // "alt" and "variants" are optional and are read only when they are an object and an array
  // respectively. "form", "terms" and "bounded_terms" are required: when absent, the first fails
  // as a node and the other two as "expected a list".
  if (const json::Value& alt = member(object, "alt"); alt.is_object()) {
    if (auto failed = store(read_expression_node(alt), form.alt))
      return std::unexpected(std::move(*failed));
  }
  if (const json::Value& variants = member(object, "variants"); variants.is_array()) {
    if (auto failed = store(read_expression_nodes(variants.array()), form.variants))
      return std::unexpected(std::move(*failed));
  }
  if (auto failed = store(read_formula_member(object, "form"), form.form))
    return std::unexpected(std::move(*failed));
  if (auto failed = store(read_expression_array(object, "terms"), form.terms))
    return std::unexpected(std::move(*failed));
  if (auto failed = store(read_expression_array(object, "bounded_terms"), form.bounded_terms))
    return std::unexpected(std::move(*failed));
  return form;
}

Load<Relation> read_relation(const json::Value& object) {
  Relation relation;
  const json::Value& symbols = member(object, "symbols");
  if (!symbols.is_object()) return std::unexpected("no symbols");
  // Messages about symbols name the relation before its own fields are read.
  const std::string key = read_string_field(object, "key");
  // Only names listed in "order" are read, in that order. Symbols missing from "order" are
  // skipped, and a listed name with no entry fails with "<key>: no symbol <name>".
  for (const std::string& name : read_string_list(object, "order")) {
    const json::Value* entry = symbols.find(name);
    if (entry == nullptr) return std::unexpected(key + ": no symbol " + name);
    auto symbol = read_symbol(name, *entry, key);
    if (!symbol) return std::unexpected(std::move(symbol.error()));
    relation.symbols.push_back(std::move(*symbol));
  }

  const json::Value& forms = member(object, "forms");
  if (!forms.is_object()) return std::unexpected("no forms");
  // If a form name appears twice, the later list replaces the earlier one.
  for (const json::Member& m : forms.object()) {
    if (!m.value.is_array()) return std::unexpected("bad forms");
    std::vector<RelationForm> list;
    for (const json::Value& element : m.value.array()) {
      auto form = read_relation_form(element);
      if (!form) return std::unexpected(std::move(form.error()));
      list.push_back(std::move(*form));
    }
    relation.forms.insert_or_assign(m.name, std::move(list));
  }

  relation.key = key;
  relation.name = read_string_field(object, "name");
  relation.equation = read_string_field(object, "equation");
  relation.lhs = read_string_field(object, "lhs");
  relation.assumptions = read_string_list(object, "assumptions");
  relation.requires_ = read_string_list(object, "requires");
  relation.excludes = read_string_list(object, "excludes");
  relation.dimensions_consistent = read_flag(object, "dimensions_consistent", false);
  // Both residual lists are required, and an absent one fails as "expected a list".
  if (auto failed = store(read_expression_array(object, "residual_terms"), relation.residual_terms))
    return std::unexpected(std::move(*failed));
  if (auto failed =
          store(read_expression_array(object, "residual_bounded"), relation.residual_bounded))
    return std::unexpected(std::move(*failed));
  relation.family = read_string_field(object, "family");
  relation.examples = read_string_list(object, "examples");
  return relation;
}

// Cannot fail. "required" defaults to true, and the bounds and lengths stay empty when they are
// absent or unreadable.
ProcedureInput read_input(const json::Value& object) {
  ProcedureInput input;
  input.symbol = read_string_field(object, "symbol");
  input.kind = read_string_field(object, "kind");
  input.meaning = read_string_field(object, "meaning");
  input.required = read_flag(object, "required", true);
  input.type = read_string_field(object, "type");
  input.choices = read_string_list(object, "choices");
  input.min = read_bound(object, "min");
  input.max = read_bound(object, "max");
  input.min_length = read_count(object, "min_length");
  input.max_length = read_count(object, "max_length");
  return input;
}

Load<ProcedureOutput> read_output(const json::Value& object) {
  ProcedureOutput output;
  // An absent or null expr leaves output.expr empty, and formula_procedure_answer then answers
  // with an internal error.
  if (const json::Value& expr = member(object, "expr"); !expr.is_null()) {
    if (auto failed = store(read_expression_node(expr), output.expr))
      return std::unexpected(std::move(*failed));
  }
  output.symbol = read_string_field(object, "symbol");
  output.kind = read_string_field(object, "kind");
  output.meaning = read_string_field(object, "meaning");
  return output;
}

Load<ProcedureCondition> read_condition(const json::Value& object) {
  ProcedureCondition condition;
  condition.text = read_string_field(object, "text");
  // "diff" is required. "op" is stored unchecked, and condition_holds treats an unknown operator
  // as not holding.
  if (auto failed = store(read_formula_member(object, "diff"), condition.diff))
    return std::unexpected(std::move(*failed));
  condition.op = read_string_field(object, "op");
  return condition;
}

Load<ProcedureEquation> read_equation(const json::Value& object) {
  // lhs is read first, so when both sides are bad the lhs message is reported.
  auto lhs = read_formula_member(object, "lhs");
  if (!lhs) return std::unexpected(std::move(lhs.error()));
  auto rhs = read_formula_member(object, "rhs");
  if (!rhs) return std::unexpected(std::move(rhs.error()));
  return ProcedureEquation{std::move(*lhs), std::move(*rhs)};
}

// Reads every element of an array member with `read`, stopping at the first failure.
template <typename T, typename ReadFn>
Load<std::vector<T>> read_records(const json::Value& object, std::string_view name, ReadFn read) {
  std::vector<T> out;
  // An absent or non-array member gives an empty vector rather than a failure, which makes these
  // record lists optional.
  for (const json::Value& element : array_member(object, name)) {
    Load<T> record = read(element);
    if (!record) return std::unexpected(std::move(record.error()));
    out.push_back(std::move(*record));
  }
  return out;
}

Load<Procedure> read_procedure(const json::Value& object) {
  Procedure p;
  // Inputs cannot fail. Failures are then checked in order: outputs, then conditions, then
  // equations.
  for (const json::Value& element : array_member(object, "inputs"))
    p.inputs.push_back(read_input(element));
  if (auto failed = store(read_records<ProcedureOutput>(object, "outputs", read_output), p.outputs))
    return std::unexpected(std::move(*failed));
  if (auto failed = store(read_records<ProcedureCondition>(object, "conditions", read_condition),
                          p.conditions))
    return std::unexpected(std::move(*failed));
  if (auto failed =
          store(read_records<ProcedureEquation>(object, "equations", read_equation), p.equations))
    return std::unexpected(std::move(*failed));
  p.key = read_string_field(object, "key");
  p.name = read_string_field(object, "name");
  p.method = read_string_field(object, "method");
  p.primary = read_string_field(object, "primary");
  p.assumptions = read_string_list(object, "assumptions");
  p.structured_example = read_string_field(object, "structured_example");
  p.native = read_flag(object, "native", false);
  p.topic = read_string_field(object, "topic");
  p.keywords = read_string_list(object, "keywords");
  p.templates = read_string_list(object, "templates");
  p.questions = read_string_list(object, "questions");
  return p;
}

std::string text_or_empty(const json::Value& v) { return v.is_string() ? v.text() : std::string(); }

}  // namespace

std::string read_string_field(const json::Value& object, std::string_view name) {
  return text_or_empty(member(object, name));
}

std::vector<std::string> read_string_list(const json::Value& object, std::string_view name) {
  std::vector<std::string> out;
  for (const json::Value& element : array_member(object, name))
    if (element.is_string()) out.push_back(element.text());
  return out;
}

std::expected<std::vector<Formula>, std::string> read_expression_array(const json::Value& object,
                                                                       std::string_view name) {
  const json::Value& v = member(object, name);
  // Unlike read_records, an absent member fails here as well, so every list read this way is
  // required.
  if (!v.is_array()) return std::unexpected("expected a list");
  return read_expression_nodes(v.array());
}

std::expected<ModelPack, std::string> load_pack(std::string_view text) {
  json::ReadResult document = json::read(text);
  // A parse failure is returned with the reader's own message.
  if (!document) return std::unexpected(document.error.message);
  const json::Value& root = *document.value;
  ModelPack pack;

  const json::Value& kinds = member(root, "kinds");
  // "kinds" and "relations" are required, while "procedures" and "labels" are optional.
  if (!kinds.is_object()) return std::unexpected("no kinds");
  for (const json::Member& m : kinds.object()) {
    auto kind = read_kind(m.name, m.value);
    if (!kind) return std::unexpected(std::move(kind.error()));
    // If a kind name appears twice, the later kind replaces the earlier one.
    pack.kinds.insert_or_assign(m.name, std::move(*kind));
  }

  const json::Value& relations = member(root, "relations");
  if (!relations.is_array()) return std::unexpected("no relations");
  for (const json::Value& element : relations.array()) {
    auto relation = read_relation(element);
    if (!relation) return std::unexpected(std::move(relation.error()));
    pack.relations.push_back(std::move(*relation));
  }

  if (auto failed =
          store(read_records<Procedure>(root, "procedures", read_procedure), pack.procedures))
    return std::unexpected(std::move(*failed));

  if (const json::Value& labels = member(root, "labels"); labels.is_object()) {
    for (const json::Member& m : labels.object()) {
      // Entries that are not two-element arrays are skipped silently, and non-string parts become
      // empty strings.
      if (!m.value.is_array() || m.value.array().size() != 2) continue;
      pack.labels.insert_or_assign(m.name, LabelTarget{text_or_empty(m.value.array()[0]),
                                                       text_or_empty(m.value.array()[1])});
    }
  }

  pack.model = read_string_field(root, "model");
  pack.distribution = read_string_field(root, "distribution");
  pack.version = read_string_field(root, "version");
  // "terms" is copied as raw JSON of whatever type, or as null when absent. "forms" is copied when
  // it is an array and is otherwise empty.
  pack.terms = member(root, "terms");
  pack.forms = array_member(root, "forms");
  return pack;
}

std::string find_kind(const ModelPack& model, std::string_view kind) {
  // A "number" kind and an unknown kind both give an empty unit, so callers cannot tell the two
  // apart.
  if (kind == "number") return std::string();
  const auto it = model.kinds.find(std::string(kind));
  return it != model.kinds.end() ? it->second.unit : std::string();
}

}  // namespace tn
