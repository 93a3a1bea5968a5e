// The statistics model: the engine's model record loaded from the built-in statistics pack, with
// its native hook set to the procedure dispatcher. One per process, built on first use from any
// thread and read-only afterwards.
#pragma once

#include <string_view>

#include "core/model_pack.h"

namespace tn::stats {

// The model, built on the first call (concurrent first callers wait for one build). The same
// record at every call, from every thread, valid until the process ends. A built-in pack that
// does not load is a program defect: it panics with "the bundled model data is valid: " and the
// loader's error as a quoted text.
const ModelPack& statistics_model();

// The same accessor as a plain function, for code that is handed the way to reach a model.
using ModelAccessor = const ModelPack& (*)();
inline constexpr ModelAccessor statistics_model_fn = &statistics_model;

// Loads a pack text as the statistics model is loaded: the record as the loader returns it, with
// the native hook set to run_native_procedure; the same panic for a text that does not load.
ModelPack load_statistics_model(std::string_view pack_text);

}  // namespace tn::stats
