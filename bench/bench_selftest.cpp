// The whole self-test as "--selftest" runs it (the built-in models and catalogue, every
// capability computed with its figures drawn, every example question routed, every formula
// typeset), with 8 and with 2 workers. The built-once data (model, descriptor, index, question
// index, figure fonts) is built before the timing, as it is by the first capability of a run;
// the GUI context and its font atlas are made anew in every run, as in the program.
#include <benchmark/benchmark.h>

#include <sstream>

#include "selftest/selftest.h"

namespace {

using namespace tn::desktop;

void BM_Selftest(benchmark::State& state) {
  SelftestSetup setup = selftest_setup();
  setup.verbose = false;
  setup.workers = static_cast<unsigned>(state.range(0));
  {
    std::ostringstream out, err;
    if (run_selftest(setup, out, err) != 0) state.SkipWithError("the self-test failed");
  }
  for (auto _ : state) {
    std::ostringstream out, err;
    benchmark::DoNotOptimize(run_selftest(setup, out, err));
  }
}
BENCHMARK(BM_Selftest)->Arg(8)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
