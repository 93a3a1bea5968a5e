// The heap a solve needs above what the program holds already: the mean of a
// list given as text, as the desktop sends it (a JSON request whose data list
// is a text), at 10^4 to 10^6 values. Every allocation through operator new is
// counted, so the counters say how many bytes the request's reading, the
// procedure and its checked run held at their peak, per value of the list
// ("peak_bytes_per_value"), above what was allocated before the solve started
// (the request text itself, the model).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bench_data.h"
#include "core/solve.h"
#include "figures/figure_request.h"
#include "json/float_text.h"
#include "json/json.h"
#include "model.h"

namespace {

std::atomic<std::int64_t> g_current{0};
std::atomic<std::int64_t> g_peak{0};

// Each block carries its size in front of it, so that a delete without a size
// can count too.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted_new(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::int64_t now =
      g_current.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
  std::int64_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void counted_delete(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  g_current.fetch_sub(static_cast<std::int64_t>(*static_cast<std::size_t*>(block)));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
void operator delete(void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_delete(p); }

namespace {

// The normal values of bench_text_inputs, in their shortest round-trip digits,
// or rounded to one decimal ("50.1, 47.3, ...") when `short_digits` is set.
std::string list_text(std::int64_t n, bool short_digits) {
  std::string text;
  for (const double x : tn::bench::normal_values(n, 0, 50.0, 10.0)) {
    if (!text.empty()) text += ", ";
    text += tn::float_repr(short_digits ? tn::bench::one_decimal(x) : x);
  }
  return text;
}

void BM_TextMeanPeakHeap(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const bool short_digits = state.range(1) != 0;
  tn::json::Object inputs;
  inputs.set("x", tn::json::Value(list_text(n, short_digits)));
  tn::json::Object request;
  request.add("key", tn::json::Value(std::string("mean")));
  request.add("inputs", tn::json::Value(std::move(inputs)));
  const std::string text = tn::json::write(tn::json::Value(std::move(request)));
  const tn::ModelPack& model = tn::stats::statistics_model();
  std::int64_t above = 0;
  for (auto _ : state) {
    const std::int64_t before = g_current.load();
    g_peak.store(before);
    {
      tn::json::ReadResult read = tn::json::read(text);
      const tn::RequestInputs pairs =
          tn::figures::take_request_input_pairs(read.value->find("inputs"));
      tn::Answer answer = tn::solve(model, "mean", pairs, std::nullopt);
      if (answer.outcome != "SOLVED") state.SkipWithError(answer.message.c_str());
      benchmark::DoNotOptimize(answer);
    }
    above = g_peak.load() - before;
  }
  state.counters["text_bytes_per_value"] =
      static_cast<double>(text.size()) / static_cast<double>(n);
  state.counters["peak_bytes_per_value"] = static_cast<double>(above) / static_cast<double>(n);
}
BENCHMARK(BM_TextMeanPeakHeap)
    ->ArgsProduct({{10000, 1000000}, {0, 1}})
    ->ArgNames({"n", "short"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
