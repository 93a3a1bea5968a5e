/*
 * Reads a parsed figure request into a FigureRequest one member at a time, and a member of the
 * wrong kind leaves its field empty. The input pairs come from one template shared by the copying
 * entry point and the taking entry point, so both read objects and [name, value] arrays the same
 * way and stop at the same limit.
 */
#include "figures/figure_request.h"

#include <cmath>
#include <type_traits>

#include "base/number_text.h"
#include "core/input_value.h"
#include "figures/figure_text.h"

namespace tn::figures {

std::optional<std::uint64_t> unsigned_number(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  return unsigned_decimal(value.text());
}

namespace {

// The pairs of request_input_pairs; from a json::Value that is not const, the values' texts are
// taken over.
template <class JsonValue>
RequestInputs input_pairs(JsonValue* inputs, std::size_t limit) {
  // kTake holds only for a non-const JsonValue; then each value is moved into json_to_input_value,
  // which leaves the request's texts empty.
  constexpr bool kTake = !std::is_const_v<JsonValue>;
  const auto input_of = [](JsonValue& value) {
    if constexpr (kTake) return json_to_input_value(std::move(value));
    else return json_to_input_value(value);
  };
  RequestInputs out;
  if (inputs == nullptr) return out;
  if (inputs->is_object()) {
    for (auto& member : inputs->object()) {
      // The limit is checked before each pair is added, so at most limit pairs are kept and later
      // members are skipped; a limit of 0 gives no pairs.
      if (out.size() == limit) break;
      out.emplace_back(member.name, input_of(member.value));
    }
  } else if (inputs->is_array()) {
    for (auto& element : inputs->array()) {
      if (out.size() == limit) break;
      std::string name;
      // A malformed element (not an array, or [name] alone) reads this local null, so it still
      // gives a pair; with kTake it is this local that is moved from.
      json::Value none;
      JsonValue* value = &none;
      if (element.is_array()) {
        auto& items = element.array();
        if (!items.empty() && items[0].is_string()) name = items[0].text();
        if (items.size() >= 2) value = &items[1];
      }
      out.emplace_back(std::move(name), input_of(*value));
    }
  }
  return out;
}

}  // namespace

RequestInputs request_input_pairs(const json::Value* inputs, std::size_t limit) {
  return input_pairs(inputs, limit);
}

RequestInputs take_request_input_pairs(json::Value* inputs, std::size_t limit) {
  return input_pairs(inputs, limit);
}

FigureRequest read_figure_request(const json::Value& request) {
  FigureRequest out;
  if (const json::Value* key = request.find("key"); key != nullptr && key->is_string())
    out.key = key->text();
  // Only the first kMaxFigureRequestInputs (64) pairs are read, and the rest are dropped.
  out.inputs = request_input_pairs(request.find("inputs"), kMaxFigureRequestInputs);
  if (const json::Value* target = request.find("target"); target != nullptr && target->is_string())
    out.target = target->text();
  if (const json::Value* budget = request.find("budget"); budget != nullptr)
    out.budget = unsigned_number(*budget);
  if (const json::Value* ms = request.find("ms"); ms != nullptr && ms->is_number()) {
    const std::optional<double> x = ms->as_double();
    // Zero, negative and non-finite times are dropped, so ms is either absent or above 0.
    if (x && std::isfinite(*x) && *x > 0.0) out.ms = x;
  }
  return out;
}

}  // namespace tn::figures
