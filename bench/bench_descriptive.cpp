// The whole solve of three descriptive capabilities (coercion of the request, the procedure's
// core, its checked run and the answer) on 10, 1,000 and 100,000 values.
//
// The data are the same pseudo-random values as this Python side, which times python3's
// statistics module on them for comparison:
//
//   python3 -c '
//   import statistics, timeit
//   def data(n):
//       s, out = 42, []
//       for _ in range(n):
//           s = (s * 6364136223846793005 + 1442695040888963407) % 2**64
//           out.append((s >> 11) * 2.0**-53 * 1000.0)
//       return out
//   for n in (10, 1000, 100000):
//       xs = data(n)
//       for f in (statistics.mean, statistics.variance, statistics.quantiles):
//           t = timeit.Timer(lambda: f(xs)); k, _ = t.autorange()
//           print(f.__name__, n, min(t.repeat(5, k)) / k * 1e6, "us")'
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/solve.h"
#include "json/json.h"
#include "model.h"

namespace {

// The request's data as a JSON array of numbers, as the desktop sends a list.
tn::InputValue data(std::int64_t n) {
  std::uint64_t s = 42;
  tn::json::Array xs;
  for (std::int64_t i = 0; i < n; ++i) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    xs.push_back(tn::json::Value::number(static_cast<double>(s >> 11) * 0x1p-53 * 1000.0));
  }
  return tn::InputValue::json(tn::json::Value(std::move(xs)));
}

void run(benchmark::State& state, const char* key, tn::RequestInputs inputs) {
  const tn::ModelPack& model = tn::stats::statistics_model();
  for (auto _ : state) {
    tn::Answer answer = tn::solve(model, key, inputs, std::nullopt);
    if (answer.outcome != "SOLVED") state.SkipWithError(answer.message.c_str());
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SolveMean(benchmark::State& state) { run(state, "mean", {{"x", data(state.range(0))}}); }
BENCHMARK(BM_SolveMean)->Arg(10)->Arg(1000)->Arg(100000);

void BM_SolveSampleVariance(benchmark::State& state) {
  run(state, "sample_variance", {{"x", data(state.range(0))}});
}
BENCHMARK(BM_SolveSampleVariance)->Arg(10)->Arg(1000)->Arg(100000);

void BM_SolvePercentile(benchmark::State& state) {
  run(state, "percentile", {{"x", data(state.range(0))}, {"p", tn::InputValue::integer(90)}});
}
BENCHMARK(BM_SolvePercentile)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace
