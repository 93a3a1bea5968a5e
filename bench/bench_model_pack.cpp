// Loading the built-in statistics pack, as the model accessor does once per process: the whole
// one-line text parsed and read into the model record, documented questions included.
#include <benchmark/benchmark.h>

#include "core/model_pack.h"
#include "pack_text.h"

namespace {

void BM_LoadStatisticsPack(benchmark::State& state) {
  const std::string_view text = tn::stats::statistics_pack_text();
  std::size_t forms = 0;
  for (auto _ : state) {
    auto pack = tn::load_pack(text);
    if (!pack) {
      state.SkipWithError(pack.error().c_str());
      return;
    }
    forms = pack->forms.size();
    benchmark::DoNotOptimize(pack);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["forms"] = static_cast<double>(forms);
}
BENCHMARK(BM_LoadStatisticsPack)->Unit(benchmark::kMillisecond);

}  // namespace
