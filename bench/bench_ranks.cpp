// The rank-based procedures without the reading of their lists: the ranking of 100,000 floats
// and of many short lists, the inversions of a permutation, and the cores of Spearman's and
// Kendall's correlations and of the Mann-Whitney test on lists of floats. The argument "digits"
// is 0 for values of full precision and 1 for values rounded to one decimal (many ties).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "model.h"
#include "numeric/ranks.h"
#include "procedures/nonparametric.h"
#include "procedures/regression.h"
#include "runtime/value.h"

namespace {

constexpr std::int64_t kN = 100000;

// The model's start-up settings (the allocator's among them) hold, as in a solve.
const bool kModelLoaded = (tn::stats::statistics_model(), true);

// Normal values by Box-Muller from a 64-bit linear congruential stream, rounded to one decimal
// when `one_decimal`.
std::vector<double> normal_values(std::uint64_t stream, double mu, double sigma,
                                  bool one_decimal) {
  std::uint64_t s = 42 + stream;
  const auto uniform = [&s] {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * 0x1.0p-53;
  };
  std::vector<double> xs(kN);
  for (double& x : xs) {
    const double u1 = 1.0 - uniform();
    const double u2 = uniform();
    x = mu + sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    if (one_decimal) x = std::round(x * 10.0) / 10.0;
  }
  return xs;
}

std::vector<double> values(const benchmark::State& state, std::uint64_t stream, double mu) {
  return normal_values(stream, mu, 10.0, state.range(0) == 1);
}

void BM_RankFloats(benchmark::State& state) {
  const std::vector<double> xs = values(state, 0, 50.0);
  for (auto _ : state) benchmark::DoNotOptimize(tn::stats::rank_floats(xs));
}
BENCHMARK(BM_RankFloats)->ArgName("digits")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Many short lists, as the blocks of a Friedman test give them: 1,000 lists of `items` values.
void BM_RankShortFloats(benchmark::State& state) {
  const std::vector<double> xs = normal_values(0, 50.0, 10.0, false);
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
  const std::vector<double> noise = normal_values(7, 0.0, 5.0, false);
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = 2.0 * xs[i] + noise[i];
  if (state.range(0) == 1)
    for (double& y : xs) y = std::round(y * 10.0) / 10.0;
  return xs;
}

template <class Core>
void two_lists(benchmark::State& state, const std::vector<double>& x, const std::vector<double>& y,
               Core core) {
  for (auto _ : state) {
    tn::PyResult r = core(tn::list_of_floats(x), tn::list_of_floats(y));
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
