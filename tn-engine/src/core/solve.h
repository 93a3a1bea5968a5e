// The engine's one entry for computing a capability: a key and named inputs in, an Answer out.
#pragma once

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

// Looks the capability up, reads every input (coercion does the reading), checks the required
// inputs, whole numbers and conditions, runs the procedure through the model's native hook and
// verifies its result. Every failure is an answer with an outcome
// code; nothing is kept between calls. A procedure's answer is about its primary output, so
// `target` is read only for relation capabilities.
Answer solve(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
             const std::optional<std::string>& target);

}  // namespace tn
