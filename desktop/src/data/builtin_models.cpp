/*
 * Keeps the table of built-in models as a function-local static array, built on the first call,
 * and finds a model's position in it by a linear scan that returns the first exact id match.
 */
#include "data/builtin_models.h"

#include <array>

#include "core/embedded.h"

TN_DECLARE_EMBEDDED(statistics_descriptor)

namespace tn::desktop {

std::span<const BuiltinModel> builtin_models() {
  static const std::array<BuiltinModel, 1> models = {
      BuiltinModel{MODEL_ID, stats::statistics_model_fn, TN_EMBEDDED_TEXT(statistics_descriptor)},
  };
  return models;
}

std::optional<std::size_t> builtin_model_position(std::string_view id) {
  const std::span<const BuiltinModel> models = builtin_models();
  for (std::size_t i = 0; i < models.size(); ++i)
    if (models[i].id == id) return i;
  return std::nullopt;
}

}  // namespace tn::desktop
