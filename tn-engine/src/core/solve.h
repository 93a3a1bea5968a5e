// The engine's one entry for computing a capability: a key and named inputs in, an Answer out.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/answer.h"
#include "core/input_value.h"
#include "core/model_pack.h"

namespace tn {

// A request's inputs in the order given; a name may repeat, and the last value wins.
using RequestInputs = std::vector<std::pair<std::string, InputValue>>;

// Looks the capability up, reads and checks every input, runs the procedure through the
// model's native hook and verifies its result. Every failure is an answer with an outcome
// code; nothing is kept between calls. A procedure's answer is about its primary output, so
// `target` is read only for relation capabilities.
Answer solve(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
             const std::optional<std::string>& target);

// A quantity input read against its kind: the number and unit text as written, and the value
// in SI units (the unit's offset added unless the kind measures a difference).
struct QuantityReadout {
  double number = 0.0;
  std::string unit;
  double in_si_units = 0.0;
};

// Reads "3 km/h", "20 °C" or a bare number (in the kind's own unit). The refusal is the answer
// for the request: an unreadable number or unit, a unit of another dimension, or a value that
// is not finite in SI units.
std::expected<QuantityReadout, Answer> read_quantity_value(std::string_view name,
                                                           const InputValue& value,
                                                           const QuantityKind& kind);

}  // namespace tn
