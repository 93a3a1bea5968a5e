// The whole solve (coercion of the request, the procedure's core, its checked run and the answer)
// of the distribution capabilities at the worst cases their bounds allow: the longest binomial
// tails at n = 100000, the longest Poisson sums at k = 1000000, the hypergeometric cumulative over
// the middle of a population of 100000, and the critical values at 1e8 degrees of freedom. Each
// must stay well under a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/solve.h"
#include "model.h"

namespace {

tn::InputValue integer(std::int64_t n) { return tn::InputValue::integer(n); }
tn::InputValue number(double x) { return tn::InputValue::floating(x); }

void run(benchmark::State& state, const char* key, const tn::RequestInputs& inputs) {
  const tn::ModelPack& model = tn::stats::statistics_model();
  for (auto _ : state) {
    tn::Answer answer = tn::solve(model, key, inputs, std::nullopt);
    if (answer.outcome != "SOLVED") state.SkipWithError(answer.message.c_str());
    benchmark::DoNotOptimize(answer);
  }
}

// Every term of Binomial(100000, 1/2): the widest band of non-zero terms.
void BM_BinomialAtLeastAllTerms(benchmark::State& state) {
  run(state, "binomial_at_least", {{"n", integer(100000)}, {"k", integer(0)}, {"p", number(0.5)}});
}
BENCHMARK(BM_BinomialAtLeastAllTerms)->Unit(benchmark::kMillisecond);

void BM_BinomialAtMostAllTerms(benchmark::State& state) {
  run(state, "binomial_at_most",
      {{"n", integer(100000)}, {"k", integer(100000)}, {"p", number(0.5)}});
}
BENCHMARK(BM_BinomialAtMostAllTerms)->Unit(benchmark::kMillisecond);

// The largest exact coefficient: C(100000, 50000).
void BM_BinomialExactlyMiddle(benchmark::State& state) {
  run(state, "binomial_exactly",
      {{"n", integer(100000)}, {"k", integer(50000)}, {"p", number(0.5)}});
}
BENCHMARK(BM_BinomialExactlyMiddle)->Unit(benchmark::kMillisecond);

void BM_NegativeBinomialMiddle(benchmark::State& state) {
  run(state, "negative_binomial_probability",
      {{"r", integer(50000)}, {"p", number(0.5)}, {"n", integer(100000)}});
}
BENCHMARK(BM_NegativeBinomialMiddle)->Unit(benchmark::kMillisecond);

// P(X <= 1000000) with the mean placed so that every count from about 924000 to 1000000 has a
// non-zero term: the longest sum the bound on k allows.
void BM_PoissonAtMostLongestSum(benchmark::State& state) {
  run(state, "poisson_at_most", {{"lam", number(962000.0)}, {"k", integer(1000000)}});
}
BENCHMARK(BM_PoissonAtMostLongestSum)->Unit(benchmark::kMillisecond);

// k <= lam: one minus the cumulative sum up to k - 1.
void BM_PoissonAtLeastBelowMean(benchmark::State& state) {
  run(state, "poisson_at_least", {{"lam", number(1000000.0)}, {"k", integer(1000000)}});
}
BENCHMARK(BM_PoissonAtLeastBelowMean)->Unit(benchmark::kMillisecond);

// k just above lam: the upper tail summed term by term with the exactly rounded running sum.
void BM_PoissonAtLeastUpperTail(benchmark::State& state) {
  run(state, "poisson_at_least", {{"lam", number(999999.5)}, {"k", integer(1000000)}});
}
BENCHMARK(BM_PoissonAtLeastUpperTail)->Unit(benchmark::kMillisecond);

// The cumulative walks the shorter side of the support; the middle is its longest walk, over
// weights of about 100000 bits.
void BM_HypergeometricMiddle(benchmark::State& state) {
  run(state, "hypergeometric_probability",
      {{"N", integer(100000)},
       {"K", integer(50000)},
       {"n", integer(50000)},
       {"k", integer(25000)}});
}
BENCHMARK(BM_HypergeometricMiddle)->Unit(benchmark::kMillisecond);

void BM_HypergeometricWholeSupport(benchmark::State& state) {
  run(state, "hypergeometric_probability",
      {{"N", integer(100000)},
       {"K", integer(50000)},
       {"n", integer(50000)},
       {"k", integer(50000)}});
}
BENCHMARK(BM_HypergeometricWholeSupport)->Unit(benchmark::kMillisecond);

// The incomplete gamma and beta functions are slowest at the bound of 1e8 degrees of freedom,
// and the chi-square searches slowest near the centre (alpha 0.5 takes one search for both).
void BM_ChiSquareCriticalLargestDf(benchmark::State& state) {
  run(state, "chi_square_critical_value", {{"df", number(1e8)}, {"alpha", number(0.49)}});
}
BENCHMARK(BM_ChiSquareCriticalLargestDf)->Unit(benchmark::kMillisecond);

void BM_TCriticalLargestDf(benchmark::State& state) {
  run(state, "t_critical_value",
      {{"df", number(1e8)},
       {"alpha", number(0.05)},
       {"tails", tn::InputValue::text("two-tailed")}});
}
BENCHMARK(BM_TCriticalLargestDf)->Unit(benchmark::kMillisecond);

void BM_FCriticalLargestDf(benchmark::State& state) {
  run(state, "f_critical_value",
      {{"df1", number(1e8)}, {"df2", number(1e8)}, {"alpha", number(0.05)}});
}
BENCHMARK(BM_FCriticalLargestDf)->Unit(benchmark::kMillisecond);

}  // namespace
