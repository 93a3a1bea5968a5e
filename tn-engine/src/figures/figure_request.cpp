#include "figures/figure_request.h"

#include <cmath>

#include "core/input_value.h"
#include "figures/figure_text.h"

namespace tn::figures {

std::optional<std::uint64_t> unsigned_number(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  return unsigned_decimal(value.text());
}

RequestInputs request_input_pairs(const json::Value* inputs, std::size_t limit) {
  RequestInputs out;
  if (inputs == nullptr) return out;
  if (inputs->is_object()) {
    for (const json::Member& member : inputs->object()) {
      if (out.size() == limit) break;
      out.emplace_back(member.name, json_to_input_value(member.value));
    }
  } else if (inputs->is_array()) {
    for (const json::Value& element : inputs->array()) {
      if (out.size() == limit) break;
      std::string name;
      json::Value value;
      if (element.is_array()) {
        const json::Array& items = element.array();
        if (!items.empty() && items[0].is_string()) name = items[0].text();
        if (items.size() >= 2) value = items[1];
      }
      out.emplace_back(std::move(name), json_to_input_value(value));
    }
  }
  return out;
}

FigureRequest read_figure_request(const json::Value& request) {
  FigureRequest out;
  if (const json::Value* key = request.find("key"); key != nullptr && key->is_string())
    out.key = key->text();
  out.inputs = request_input_pairs(request.find("inputs"), kMaxFigureRequestInputs);
  if (const json::Value* target = request.find("target"); target != nullptr && target->is_string())
    out.target = target->text();
  if (const json::Value* budget = request.find("budget"); budget != nullptr)
    out.budget = unsigned_number(*budget);
  if (const json::Value* ms = request.find("ms"); ms != nullptr && ms->is_number()) {
    const std::optional<double> x = ms->as_double();
    if (x && std::isfinite(*x) && *x > 0.0) out.ms = x;
  }
  return out;
}

}  // namespace tn::figures
