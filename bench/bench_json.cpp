// Reading and writing JSON documents of the size of the built-in data.
#include <benchmark/benchmark.h>

#include <string>

#include "json/json.h"

namespace {

// Builds a JSON array of `records` objects that differ only in their key's number; each holds
// escaped quotes, a non-ASCII letter, an exponent, an integer too large for int64, true, null and
// nested arrays and objects.
std::string make_document(int records) {
  std::string text = "[";
  for (int i = 0; i < records; ++i) {
    // A comma goes before every record but the first, so zero records gives "[]".
    if (i) text += ',';
    text += R"({"key":"capability_)" + std::to_string(i) +
            R"(","name":"A name with \"quotes\" and é","values":[1.5,-2e-7,12345678901234567890,)"
            R"(true,null],"nested":{"a":[[1],[2,3]],"b":"x"}})";
  }
  return text + "]";
}

void BM_ReadDocument(benchmark::State& state) {
  const std::string text = make_document(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tn::json::read(text));
  // Throughput counts the whole document text once per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocument)->Arg(100)->Arg(3000);

void BM_WriteDocument(benchmark::State& state) {
  // The document is parsed once, before the loop, so only the writing is timed.
  const tn::json::Value doc = *tn::json::read(make_document(static_cast<int>(state.range(0)))).value;
  for (auto _ : state) benchmark::DoNotOptimize(tn::json::write(doc));
}
BENCHMARK(BM_WriteDocument)->Arg(100)->Arg(3000);

}  // namespace
