// The figures of three worked examples as the desktop's compute job makes them: the form's
// request computed on the thread (leaving its answer in the memo), the figure maker run on that
// answer, and every figure rendered at scale 2 (1040 x 680). Also the maker alone and the
// rendering alone, to see where the time goes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "compute/compute_request.h"
#include "compute/figure_drawing.h"
#include "figures/figure_maker.h"
#include "json/json.h"
#include "model.h"

namespace {

using namespace tn;
using namespace tn::desktop;

const char* const kKeys[] = {"one_way_anova", "simple_linear_regression", "t_test_one_sample"};

// The capability's worked example as its form sends it.
const CapabilityForm& worked_example(int index) {
  static const std::vector<CapabilityForm> forms = [] {
    std::vector<CapabilityForm> out;
    for (const char* key : kKeys) out.push_back(*build_form(key));
    return out;
  }();
  return forms[static_cast<std::size_t>(index)];
}

void BM_FigureJob(benchmark::State& state) {
  const CapabilityForm& form = worked_example(static_cast<int>(state.range(0)));
  state.SetLabel(form.key);
  std::size_t figures = 0;
  for (auto _ : state) {
    const ComputedRequest computed = compute_request(builtin_models()[0], form);
    const std::vector<RenderedFigure> drawn =
        draw_figures(stats::statistics_model_fn, computed.request_text, false, 2.0f);
    figures = drawn.size();
    benchmark::DoNotOptimize(drawn.data());
  }
  state.counters["figures"] = static_cast<double>(figures);
}

void BM_MakeFigures(benchmark::State& state) {
  const CapabilityForm& form = worked_example(static_cast<int>(state.range(0)));
  state.SetLabel(form.key);
  const ComputedRequest computed = compute_request(builtin_models()[0], form);
  const json::Value request = *json::read(computed.request_text).value;
  for (auto _ : state) {
    const std::vector<figures::Figure> made =
        figures::make_request_figures(stats::statistics_model(), request);
    benchmark::DoNotOptimize(made.data());
  }
}

void BM_RenderFigures(benchmark::State& state) {
  const CapabilityForm& form = worked_example(static_cast<int>(state.range(0)));
  state.SetLabel(form.key);
  const ComputedRequest computed = compute_request(builtin_models()[0], form);
  const std::string list = write_figure_list(figures::make_request_figures(
      stats::statistics_model(), *json::read(computed.request_text).value));
  for (auto _ : state) {
    const std::vector<RenderedFigure> drawn = render_figure_list(list, false, 2.0f);
    benchmark::DoNotOptimize(drawn.data());
  }
}

BENCHMARK(BM_FigureJob)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFigures)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
