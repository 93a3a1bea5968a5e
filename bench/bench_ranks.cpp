// The rank-based procedures without the reading of their lists: the ranking of 100,000 floats
// and of many short lists, the inversions of a permutation, and the cores of Spearman's and
// Kendall's correlations and of the Mann-Whitney test on lists of floats. The argument "digits"
// is 0 for values of full precision and 1 for values rounded to one decimal (many ties).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "bench_data.h"
#include "model.h"
#include "numeric/ranks.h"
#include "procedures/nonparametric.h"
#include "procedures/regression.h"
#include "runtime/value.h"

namespace {

constexpr std::int64_t kN = 100000;

// The model's start-up settings (the allocator's among them) hold, as in a solve.
const bool kModelLoaded = (tn::stats::statistics_model(), true);

// 100,000 normal values of mean mu and standard deviation 10, rounded to one decimal when the
// argument "digits" is 1.
std::vector<double> values(const benchmark::State& state, std::uint64_t stream, double mu) {
  std::vector<double> xs = tn::bench::normal_values(kN, stream, mu, 10.0);
  if (state.range(0) == 1)
    for (double& x : xs) x = tn::bench::one_decimal(x);
  return xs;
}

void BM_RankFloats(benchmark::State& state) {
  const std::vector<double> xs = values(state, 0, 50.0);
  for (auto _ : state) benchmark::DoNotOptimize(tn::stats::rank_floats(xs));
}
BENCHMARK(BM_RankFloats)->ArgName("digits")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Many short lists, as the blocks of a Friedman test give them: 1,000 lists of `items` values.
void BM_RankShortFloats(benchmark::State& state) {
  const std::vector<double> xs = tn::bench::normal_values(kN, 0, 50.0, 10.0);
  const auto items = static_cast<std::size_t>(state.range(0));
  for (auto _ : state)
    for (std::size_t start = 0; start + items <= 1000 * items; start += items)
      benchmark::DoNotOptimize(tn::stats::rank_floats(std::span(xs).subspan(start, items)));
}
BENCHMARK(BM_RankShortFloats)->ArgName("items")->Arg(4)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_PermutationInversions(benchmark::State& state) {
  const std::vector<std::uint32_t> order = tn::stats::rank_floats(values(state, 0, 50.0)).order;
  for (auto _ : state) benchmark::DoNotOptimize(tn::stats::permutation_inversions(order));
}
BENCHMARK(BM_PermutationInversions)
    ->ArgName("digits")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);

// y = 2x + noise, the second variable of the correlations.
std::vector<double> related(const benchmark::State& state) {
  std::vector<double> xs = values(state, 0, 50.0);
  const std::vector<double> noise = tn::bench::normal_values(kN, 7, 0.0, 5.0);
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = 2.0 * xs[i] + noise[i];
  if (state.range(0) == 1)
    for (double& y : xs) y = tn::bench::one_decimal(y);
  return xs;
}

// The core on lists of x and y. Each run is given lists of its own, made with the timer stopped:
// a core takes over a list that nothing else refers to, and would copy a shared one.
template <class Core>
void two_lists(benchmark::State& state, const std::vector<double>& x, const std::vector<double>& y,
               Core core) {
  for (auto _ : state) {
    state.PauseTiming();
    tn::PyValue xs = tn::list_of_floats(x);
    tn::PyValue ys = tn::list_of_floats(y);
    state.ResumeTiming();
    tn::PyResult r = core(std::move(xs), std::move(ys));
    if (!r) {
      state.SkipWithError(r.error().message.c_str());
      break;
    }
    benchmark::DoNotOptimize(r);
  }
}

void BM_Spearman(benchmark::State& state) {
  two_lists(state, values(state, 0, 50.0), related(state), tn::stats::spearman_correlation);
}
void BM_Kendall(benchmark::State& state) {
  two_lists(state, values(state, 0, 50.0), related(state), tn::stats::kendall_tau);
}
void BM_MannWhitney(benchmark::State& state) {
  two_lists(state, values(state, 0, 50.0), values(state, 1, 52.0),
            [](tn::PyValue x, tn::PyValue y) {
              return tn::stats::mann_whitney_u(std::move(x), std::move(y),
                                               tn::str_value("two-sided"));
            });
}
BENCHMARK(BM_Spearman)->ArgName("digits")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kendall)->ArgName("digits")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MannWhitney)->ArgName("digits")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
