// Time from opening the window to its first frame on the screen: the window and its OpenGL
// context, the font atlas, the App (with "--open statistics/mean" as a user gives it) and one
// frame drawn and finished. Needs a display that stays up between the windows:
//   xvfb-run -a -s "-noreset -screen 0 1400x900x24" build/bench/bench_desktop_window
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/window_shell.h"

namespace {

void first_frame(benchmark::State& state, tn::desktop::LaunchOptions options) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display: run under xvfb-run -a -s -noreset");
    return;
  }
  for (auto _ : state) {
    auto shell = tn::desktop::WindowShell::open(options);
    if (!shell) {
      state.SkipWithError(shell.error().c_str());
      return;
    }
    (*shell)->draw_frame();
    glFinish();
    state.PauseTiming();
    shell->reset();
    state.ResumeTiming();
  }
}

void BM_FirstFrameHome(benchmark::State& state) { first_frame(state, {}); }
BENCHMARK(BM_FirstFrameHome)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstFrameOpenMean(benchmark::State& state) {
  first_frame(state, tn::desktop::LaunchOptions{"statistics/mean", std::nullopt, std::nullopt});
}
BENCHMARK(BM_FirstFrameOpenMean)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
