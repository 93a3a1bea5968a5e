// The continuous distribution functions of the statistics library: tails, quantiles by root
// search, and the z power, at typical and at large degrees of freedom.
#include <benchmark/benchmark.h>

#include "numeric/chi_square_distribution.h"
#include "numeric/f_distribution.h"
#include "numeric/normal_distribution.h"
#include "numeric/power.h"
#include "numeric/t_distribution.h"
#include "runtime/value.h"

namespace {

using tn::float_value;

void BM_NormalCdf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tn::stats::normal_cdf(float_value(-1.7)));
}
BENCHMARK(BM_NormalCdf);

void BM_NormalQuantile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tn::stats::normal_quantile(float_value(0.975)));
}
BENCHMARK(BM_NormalQuantile);

// Arg: degrees of freedom.
void BM_ChiSquareSf(benchmark::State& state) {
  // The statistic is set 10% above the degrees of freedom, close to the chi-square mean, so the
  // tail is neither tiny nor near one. For example, df 100 gives x = 110.
  const double df = static_cast<double>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(tn::stats::chi2_sf(float_value(df * 1.1), float_value(df)));
}
// Runs at 5, 100 and 1000000 degrees of freedom, the last for the large-df path.
BENCHMARK(BM_ChiSquareSf)->Arg(5)->Arg(100)->Arg(1000000);

void BM_ChiSquareQuantile(benchmark::State& state) {
  const double df = static_cast<double>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(tn::stats::chi2_quantile(float_value(0.95), float_value(df)));
}
BENCHMARK(BM_ChiSquareQuantile)->Arg(5)->Arg(100)->Arg(1000000);

// Same degrees-of-freedom pattern as the chi-square cases, but the point is the fixed t value
// -2.3.
void BM_TCdf(benchmark::State& state) {
  const double df = static_cast<double>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(tn::stats::t_cdf(float_value(-2.3), float_value(df)));
}
BENCHMARK(BM_TCdf)->Arg(5)->Arg(30)->Arg(1000000);

void BM_TQuantile(benchmark::State& state) {
  const double df = static_cast<double>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(tn::stats::t_quantile(float_value(0.975), float_value(df)));
}
BENCHMARK(BM_TQuantile)->Arg(5)->Arg(30)->Arg(1000000);

void BM_FTails(benchmark::State& state) {
  const double df = static_cast<double>(state.range(0));
  // Both degrees of freedom take the same Arg, so df 100 means F(100, 100) evaluated at 1.3.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        tn::stats::f_tails(float_value(1.3), float_value(df), float_value(df)));
}
BENCHMARK(BM_FTails)->Arg(5)->Arg(100)->Arg(1000000);

void BM_FQuantile(benchmark::State& state) {
  const double df = static_cast<double>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        tn::stats::f_quantile(float_value(0.95), float_value(df), float_value(df)));
}
// Timed only at 5 and 100 degrees of freedom.
BENCHMARK(BM_FQuantile)->Arg(5)->Arg(100);

void BM_SampleSizeSearch(benchmark::State& state) {
  // The closure is built inside the timed loop, so each figure includes building it as well as the
  // search over it.
  for (auto _ : state) {
    const tn::PyValue shortfall = tn::stats::sample_size_power_closure(
        float_value(0.5), float_value(0.05), tn::str_value("two-sided"), float_value(0.8));
    // The search result goes to DoNotOptimize so the call stays in the loop.
    benchmark::DoNotOptimize(tn::stats::sample_size_search(shortfall));
  }
}
BENCHMARK(BM_SampleSizeSearch);

}  // namespace
