// Time from opening the window to its first frame on the screen: the window and its OpenGL
// context, the font atlas, the App (with "--open statistics/mean" as a user gives it) and one
// frame drawn and finished. Needs a display that stays up between the windows:
//   xvfb-run -a -s "-noreset -screen 0 1400x900x24" build/bench/bench_desktop_window
// Besides, the font atlas alone (no display needed), as the window builds it while it opens and
// as the stock builder builds it in one piece.
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/fonts.h"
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

void font_atlas(benchmark::State& state, bool stock) {
  for (auto _ : state) {
    ImFontAtlas atlas;
    tn::desktop::add_program_fonts(atlas, 1.0f);
    if (stock) atlas.FontBuilderIO = ImFontAtlasGetBuilderForStbTruetype();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    benchmark::DoNotOptimize(pixels);
    state.counters["width"] = width;
    state.counters["height"] = height;
  }
}

void BM_FontAtlas(benchmark::State& state) { font_atlas(state, false); }
BENCHMARK(BM_FontAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FontAtlasInOnePiece(benchmark::State& state) { font_atlas(state, true); }
BENCHMARK(BM_FontAtlasInOnePiece)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
