/*
 * Converts between the engine's values and the outside world: typed inputs become runtime values,
 * and runtime values become JSON. input_to_value maps each input kind straight to a value.
 * JsonWriter walks a value recursively and keeps the containers on the current path, so a
 * container met again inside itself, or nesting past the path's limit, fails instead of recursing
 * without end. value_to_json runs one writer under a work watch.
 */
#include "runtime/procedure_io.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/conversions.h"
#include "runtime/nesting.h"
#include "runtime/symbolic.h"
#include "runtime/text_forms.h"
#include "runtime/work_budget.h"

namespace tn {

PyValue input_to_value(const TypedInput& input) {
  switch (input.kind()) {
    case TypedInput::Kind::Float: return float_value(input.as_float());
    case TypedInput::Kind::Int: return int_value(input.as_int());
    case TypedInput::Kind::Text: return str_value(input.as_text());
    case TypedInput::Kind::Bool: return bool_value(input.as_bool());
    case TypedInput::Kind::Vector: return list_of_floats(input.as_vector());
    case TypedInput::Kind::Matrix: {
      std::vector<PyValue> rows;
      rows.reserve(input.as_matrix().size());
      for (const std::vector<double>& row : input.as_matrix()) rows.push_back(list_of_floats(row));
      return list_from_vec(std::move(rows));
    }
    case TypedInput::Kind::Edges: {
      std::vector<PyValue> edges;
      edges.reserve(input.as_edges().size());
      for (const Edge& e : input.as_edges()) {
        // Each edge becomes the tuple (u, v), or (u, v, weight) when a weight is present, e.g.
        // ("a", "b", 1.5).
        std::vector<PyValue> parts{str_value(e.u), str_value(e.v)};
        if (e.weight) parts.push_back(float_value(*e.weight));
        edges.push_back(tuple_from_vec(std::move(parts)));
      }
      return list_from_vec(std::move(edges));
    }
  }
  // Reached only for a kind that no case matches; such an input becomes None.
  return none_value();
}

namespace {

class JsonWriter {
 public:
  // Kinds with no JSON form (None, functions, patterns, match objects) become the default
  // json::Value.
  Result<json::Value> convert(const PyValue& v) {
    switch (v.kind()) {
      case ValueKind::None:
      case ValueKind::Function:
      case ValueKind::RePattern:
      case ValueKind::ReMatch: return json::Value();
      case ValueKind::Bool: return json::Value(v.as_bool());
      case ValueKind::Int: return json::Value::number(v.as_int());
      case ValueKind::BigInt:
        // A big int is kept as number text so its digits beyond 64 bits are not rounded; a failed
        // conversion gives the default value.
        if (Result<std::string> text = bigint_to_text(v.as_big_int()))
          return json::Value::number_text(std::move(*text));
        return json::Value();
      case ValueKind::Float:
        return json::Value::number(v.as_float());  // -0.0 as 0.0; NaN and infinities as null
      case ValueKind::Complex: {
        json::Object parts;
        parts.add("re", json::Value::number(v.as_complex().re));
        parts.add("im", json::Value::number(v.as_complex().im));
        return json::Value(std::move(parts));
      }
      case ValueKind::Fraction:
      case ValueKind::Mpf: {
        TN_TRY(const double x, value_to_float(v));  // cannot fail for these kinds
        return json::Value::number(x);
      }
      case ValueKind::Str: return json::Value(v.as_str());
      case ValueKind::List: {
        // enter runs before the Step is made, so its checks see only the enclosing containers and
        // not this one.
        TN_CHECK(enter(v));
        NestingPath::Step step(path_, v.heap());
        return array(ReadBorrow<ListObject>(list_object(v)).items());
      }
      case ValueKind::Set: {
        TN_CHECK(enter(v));
        NestingPath::Step step(path_, v.heap());
        return array(ReadBorrow<SetObject>(set_object(v)).items());
      }
      case ValueKind::Tuple: {
        TN_CHECK(enter(v));
        NestingPath::Step step(path_, v.heap());
        return array(v.tuple_items());
      }
      case ValueKind::Dict: {
        TN_CHECK(enter(v));
        NestingPath::Step step(path_, v.heap());
        return object(v);
      }
      case ValueKind::Expr: return expr_json(value_expr(v));
      case ValueKind::Poly: return json::Value(sym_to_text(*poly_to_expr(value_poly(v))));
    }
    return json::Value();
  }

 private:
  NestingPath path_;

  Result<void> enter(const PyValue& v) {
    // The cycle check comes first, so a container inside itself reports a circular reference even
    // when the path is also full.
    if (path_.holds(v.heap())) return other_error("Circular reference detected");
    if (path_.full())
      return other_error("maximum recursion depth exceeded while encoding a JSON object");
    return {};
  }

  Result<json::Value> array(const std::vector<PyValue>& items) {
    json::Array out;
    out.reserve(items.size());
    for (const PyValue& item : items) {
      TN_TRY(json::Value x, convert(item));
      out.push_back(std::move(x));
    }
    return json::Value(std::move(out));
  }

  // Member names are str(key); a repeated name keeps its first place and takes the last value.
  Result<json::Value> object(const PyValue& dict) {
    // Example: {1: "a", "1": "b"} names both keys "1", giving one member "1" with the value "b" in
    // the first key's place.
    ReadBorrow<DictObject> pairs(dict_object(dict));
    std::vector<std::pair<std::string, json::Value>> members;
    std::unordered_map<std::string, std::size_t> position;
    for (const DictPair& p : pairs) {
      std::string name = value_str(p.key);
      TN_TRY(json::Value value, convert(p.value));
      const auto [it, inserted] = position.try_emplace(name, members.size());
      if (inserted)
        members.emplace_back(std::move(name), std::move(value));
      else
        members[it->second].second = std::move(value);
    }
    json::Object out;
    for (auto& [name, value] : members) out.add(std::move(name), std::move(value));
    return json::Value(std::move(out));
  }

  static json::Value expr_json(const Expr& e) {
    std::vector<std::string> symbols;
    sym_free_symbols(e, symbols);
    // An expression with no free symbols that evaluates to a double becomes a number; one with a
    // free symbol, or whose evaluation yields nothing, becomes its text.
    if (symbols.empty()) {
      if (const std::optional<double> x = sym_eval_f64(e, no_symbol_value))
        return json::Value::number(*x);
    }
    return json::Value(sym_to_text(e));
  }
};

}  // namespace

Result<json::Value> value_to_json(const PyValue& v) {
  const WorkWatch watch;  // symbolic values charge the budget by the nodes printed
  JsonWriter writer;
  Result<json::Value> j = writer.convert(v);
  // A budget failure during conversion replaces the result, even one that succeeded.
  if (watch.failed()) return work_limit_reached();
  return j;
}

}  // namespace tn
