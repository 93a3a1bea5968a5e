// Discrete distribution terms, tail sums at the largest counts the procedures admit, ranks, and
// the exact Mann-Whitney distribution.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "numeric/discrete_terms.h"
#include "numeric/mann_whitney.h"
#include "numeric/ranks.h"
#include "runtime/builtins.h"
#include "runtime/math_module.h"

namespace {

using tn::float_value;
using tn::int_value;
using tn::PyValue;

// Fails the benchmark run when a computation fails, so that a figure never stands for an error.
void require(benchmark::State& state, bool ok) {
  if (!ok) state.SkipWithError("computation failed");
}

void BM_BinomialPmf(benchmark::State& state) {
  const PyValue n = int_value(state.range(0));
  const PyValue k = int_value(state.range(0) / 2);
  for (auto _ : state) {
    auto r = tn::stats::binomial_pmf(k, n, float_value(0.3));
    require(state, r.has_value());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_BinomialPmf)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Every term of Binomial(n, p): a tail sum at the trial limit.
void BM_BinomialPmfRange(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  for (auto _ : state) {
    auto terms = tn::stats::binomial_pmf_range(0, n, int_value(n), float_value(0.3));
    require(state, terms.has_value());
    auto sum = tn::math_fsum(*terms);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BinomialPmfRange)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The exact lower half of Binomial(n, 1/2), as the sign and McNemar tests sum it.
void BM_BinomialCoefficientSum(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  for (auto _ : state) {
    auto sum = tn::stats::binomial_coefficient_sum(n, 0, n / 2);
    require(state, sum.has_value());
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BinomialCoefficientSum)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The exact cumulative numerator of a hypergeometric with population N, N/2 successes and N/2
// draws, over the lower half of the support: the largest such sum at the bound.
void BM_HypergeometricWeightSum(benchmark::State& state) {
  const std::int64_t N = state.range(0);
  for (auto _ : state) {
    auto sum = tn::stats::hypergeometric_weight_sum(N / 2, N / 2, N, 0, N / 4);
    require(state, sum.has_value());
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_HypergeometricWeightSum)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PoissonCdf(benchmark::State& state) {
  const PyValue k = int_value(state.range(0));
  const PyValue lam = float_value(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    auto r = tn::stats::poisson_cdf(k, lam);
    require(state, r.has_value());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PoissonCdf)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// P(X >= k) just above a mean of lam, summed upwards until the terms are negligible.
void BM_PoissonUpperTail(benchmark::State& state) {
  const PyValue f = tn::stats::poisson_at_least_f();
  const PyValue args = tn::tuple_from_vec(
      {float_value(static_cast<double>(state.range(0))), int_value(state.range(0) + 1)});
  for (auto _ : state) {
    auto r = tn::call_value(f, args);
    require(state, r.has_value());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PoissonUpperTail)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ExactUDistribution(benchmark::State& state) {
  const PyValue n = int_value(state.range(0));
  for (auto _ : state) {
    auto d = tn::stats::exact_u_distribution(n, n);
    require(state, d.has_value());
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_ExactUDistribution)->Arg(30)->Arg(50)->Unit(benchmark::kMillisecond);

std::vector<double> spread_values(std::int64_t n) {
  std::vector<double> xs;
  for (std::int64_t i = 0; i < n; ++i) xs.push_back(static_cast<double>((i * 7919) % (n / 2 + 1)));
  return xs;
}

void BM_AverageRanks(benchmark::State& state) {
  const std::vector<double> xs = spread_values(state.range(0));
  const PyValue values = tn::list_of_floats(xs);
  for (auto _ : state) {
    auto r = tn::stats::average_ranks(values);
    require(state, r.has_value());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AverageRanks)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TieGroupSizes(benchmark::State& state) {
  const std::vector<double> xs = spread_values(state.range(0));
  const PyValue values = tn::list_of_floats(xs);
  for (auto _ : state) {
    auto r = tn::stats::tie_group_sizes(values);
    require(state, r.has_value());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_TieGroupSizes)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
