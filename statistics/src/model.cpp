#include "model.h"

#include <utility>

#include "base/panic.h"
#include "checked_run.h"
#include "dispatcher.h"
#include "pack_text.h"

namespace tn::stats {

ModelPack load_statistics_model(std::string_view pack_text) {
  auto loaded = load_pack(pack_text);
  if (!loaded) panic("the bundled model data is valid: " + debug_quoted(loaded.error()));
  ModelPack model = std::move(*loaded);
  model.native_hook = &run_native_procedure;
  return model;
}

const ModelPack& statistics_model() {
  // A function-local static: built once under the compiler's thread-safe guard, whose completed
  // path takes no lock. A build that panics leaves it unbuilt, so a later call tries again. The
  // record is never destroyed, since threads may still read it while the process ends.
  static const ModelPack& model = *new ModelPack(load_statistics_model(statistics_pack_text()));
  return model;
}

}  // namespace tn::stats
