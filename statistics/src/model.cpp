#include "model.h"

#include <malloc.h>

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

namespace {

// A solve of a long data list allocates buffers of megabytes (the request text, the numbers, the
// runtime's lists) and frees them at its end. By default the allocator maps each such buffer
// afresh and hands it back, and trims the freed top of the heap, so every solve pays for zeroed
// pages again: a quarter of a solve's time at 100,000 values, and the figure maker re-solves
// hundreds of times. Buffers up to 32 MiB come from the heap instead, and up to 64 MiB of freed
// heap stay with the process for the next solve.
void keep_freed_memory_for_solves() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

}  // namespace

const ModelPack& statistics_model() {
  // A function-local static: built once under the compiler's thread-safe guard, whose completed
  // path takes no lock. A build that panics leaves it unbuilt, so a later call tries again. The
  // record is never destroyed, since threads may still read it while the process ends.
  static const ModelPack& model = []() -> const ModelPack& {
    keep_freed_memory_for_solves();
    return *new ModelPack(load_statistics_model(statistics_pack_text()));
  }();
  return model;
}

}  // namespace tn::stats
