// The models built into the program: each with its id, the accessor of its engine model and the
// text of its descriptor. The program carries one, "statistics".
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "model.h"

namespace tn::desktop {

// The id of the program's own model.
inline constexpr const char* MODEL_ID = "statistics";

struct BuiltinModel {
  std::string_view id;
  stats::ModelAccessor model;        // the engine model, built once on first use
  std::string_view descriptor_json;  // the descriptor document, UTF-8 JSON
};

// The table; an entry's position is the number of its descriptor slot.
std::span<const BuiltinModel> builtin_models();

// The position of the first entry with exactly this id, or none.
std::optional<std::size_t> builtin_model_position(std::string_view id);

}  // namespace tn::desktop
