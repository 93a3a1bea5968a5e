// Fisher's exact test and McNemar's test solved end to end (core and checked run) at the largest
// counts their exact sums admit, beside small tables for scale.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/solve.h"
#include "model.h"

namespace {

// Fails the benchmark run when a solve does not give its values, so that a figure never stands
// for a refusal or an error.
void solve_table(benchmark::State& state, const char* key, const std::string& table,
                 const char* alternative) {
  tn::RequestInputs inputs;
  inputs.emplace_back("table", tn::InputValue::text(table));
  if (alternative != nullptr) inputs.emplace_back("alternative", tn::InputValue::text(alternative));
  const tn::ModelPack& model = tn::stats::statistics_model();
  for (auto _ : state) {
    tn::Answer answer = tn::solve(model, key, inputs, std::nullopt);
    if (answer.outcome != "SOLVED") {
      state.SkipWithError((answer.outcome + ": " + answer.message).c_str());
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
}

std::string table_of(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  return "[[" + std::to_string(a) + ", " + std::to_string(b) + "], [" + std::to_string(c) + ", " +
         std::to_string(d) + "]]";
}

// The worked example.
void BM_FisherSmall(benchmark::State& state) {
  solve_table(state, "fisher_exact_test", table_of(8, 2, 1, 5), nullptr);
}
BENCHMARK(BM_FisherSmall)->Unit(benchmark::kMicrosecond);

// Total 100000 with margins 50000: the two-sided sum walks all 50001 tables with those margins,
// whose weights reach about 100000 bits. The observed table sits at the mode (every table
// counts), or off it.
void BM_FisherLargestTwoSided(benchmark::State& state) {
  const std::int64_t a = state.range(0);
  solve_table(state, "fisher_exact_test", table_of(a, 50000 - a, 50000 - a, a), nullptr);
}
BENCHMARK(BM_FisherLargestTwoSided)
    ->Arg(25000)
    ->Arg(24500)
    ->Arg(12600)
    ->Arg(12400)
    ->Unit(benchmark::kMillisecond);

// One-sided tails at the bound with the observed table at the mode: each direction walks the
// shorter side, here the half of the 50001 tables that holds the largest weights.
void BM_FisherLargestOneSided(benchmark::State& state) {
  solve_table(state, "fisher_exact_test", table_of(25000, 25000, 25000, 25000),
              state.range(0) == 0 ? "greater" : "less");
}
BENCHMARK(BM_FisherLargestOneSided)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_McNemarSmall(benchmark::State& state) {
  solve_table(state, "mcnemar_test", table_of(30, 12, 5, 53), nullptr);
}
BENCHMARK(BM_McNemarSmall)->Unit(benchmark::kMicrosecond);

// b + c = 100000: the exact sum of C(100000, i) for i <= min(b, c) walks from 0, or from
// min(b, c) + 1 up to the middle and subtracts from the half sum; the longest walk is for b near
// 25000.
void BM_McNemarLargest(benchmark::State& state) {
  const std::int64_t b = state.range(0);
  solve_table(state, "mcnemar_test", table_of(0, b, 100000 - b, 0), nullptr);
}
BENCHMARK(BM_McNemarLargest)
    ->Arg(50000)
    ->Arg(25000)
    ->Arg(24999)
    ->Arg(12500)
    ->Unit(benchmark::kMillisecond);

// b + c = 100000 with a short tail: what is left is the chi-square part and the power of 2.
void BM_McNemarLargestShortTail(benchmark::State& state) {
  solve_table(state, "mcnemar_test", table_of(0, 99990, 10, 0), nullptr);
}
BENCHMARK(BM_McNemarLargestShortTail)->Unit(benchmark::kMillisecond);

}  // namespace
