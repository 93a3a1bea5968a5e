// The whole self-test as "--selftest" runs it (the built-in models and catalogue, every
// capability computed with its figures drawn, every example question routed, every formula
// typeset), with selftest_workers() workers as the program uses. One run is enough: the workers
// take whole models, and with the one built-in model a single worker does all the work however
// many there are. The built-once data (model, descriptor, index, question index, figure fonts) is
// built before the timing, as it is by the first capability of a run; the GUI context and its
// font atlas are made anew in every run, as in the program.
#include <benchmark/benchmark.h>

#include <sstream>

#include "selftest/selftest.h"

namespace {

using namespace tn::desktop;

void BM_Selftest(benchmark::State& state) {
  SelftestSetup setup = selftest_setup();
  setup.verbose = false;
  {
    std::ostringstream out, err;
    if (run_selftest(setup, out, err) != 0) state.SkipWithError("the self-test failed");
  }
  for (auto _ : state) {
    std::ostringstream out, err;
    benchmark::DoNotOptimize(run_selftest(setup, out, err));
  }
}
BENCHMARK(BM_Selftest)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
