// Every capability's worked example, computed and drawn as the desktop does it: at most four
// figures, each a valid SVG document, rendered to a non-empty image in both themes, every
// re-solve inside the figure budget.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/compute_request.h"
#include "compute/figure_drawing.h"
#include "compute/figure_render.h"
#include "figure_test_util.h"
#include "figures/answer_memo.h"
#include "figures/figure_maker.h"
#include "figures/figure_request.h"
#include "json/json.h"
#include "model.h"

namespace tn::desktop {
namespace {

// The instants of the manual clock the figure maker is given below.
using Instant = figures::FigureInstant;

// These three are also written as PNG files for a person to look at.
bool saved_as_png(const std::string& key) {
  return key == "one_way_anova" || key == "simple_linear_regression" || key == "t_test_one_sample";
}

class CapabilityFigures : public ::testing::TestWithParam<std::string> {};

TEST_P(CapabilityFigures, WorkedExampleFiguresRenderInBothThemes) {
  const std::string& key = GetParam();
  const std::optional<CapabilityForm> form = build_form(key);
  ASSERT_TRUE(form);
  const ComputedRequest computed = compute_request(builtin_models()[0], *form);
  ASSERT_TRUE(computed.result.solved) << computed.result.outcome << ": " << computed.result.message;

  // The figure maker on a copy of the model whose solves each take 2 ms of a clock that moves
  // only with them: it reuses the memo answer, re-solves at most 400 times, and starts none after
  // the 250 ms window.
  ModelPack pack = stats::statistics_model();
  const Instant start{std::chrono::seconds(1000)};
  Instant now = start;
  std::vector<Instant> solves;
  pack.native_hook = [&, hook = pack.native_hook](std::string_view k, const TypedInputs& inputs) {
    solves.push_back(now);
    now += std::chrono::milliseconds(2);
    return hook(k, inputs);
  };
  const json::Value request = *json::read(computed.request_text).value;
  const figures::FigureRequest read = figures::read_figure_request(request);
  std::optional<figures::MemoAnswer> memo = figures::memo_answer_for(request);
  ASSERT_TRUE(memo);
  const std::vector<figures::Figure> made =
      figures::make_figures(pack, read.key, read.inputs, read.target, read.budget, read.ms,
                            std::move(memo), [&now] { return now; });
  EXPECT_LE(solves.size(), 400u);
  for (const Instant t : solves) EXPECT_LT(t - start, std::chrono::milliseconds(250));
  EXPECT_LE(made.size(), 4u);
  for (const figures::Figure& figure : made) EXPECT_TRUE(testing::parses_as_xml(figure.svg));

  // The desktop's path: the same figures (the maker is deterministic up to its time window),
  // rendered light at the screen's scale; then each re-themed dark.
  const std::vector<RenderedFigure> drawn =
      draw_figures(stats::statistics_model_fn, computed.request_text, false, 2.0f);
  EXPECT_LE(drawn.size(), 4u);
  EXPECT_FALSE(drawn.empty()) << "a solved worked example has at least one figure";
  const std::filesystem::path folder = testing::figure_png_folder();
  if (saved_as_png(key)) std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const RenderedFigure& figure = drawn[i];
    EXPECT_TRUE(testing::parses_as_xml(figure.svg)) << figure.slug;
    EXPECT_EQ(figure.slug, figures::figure_stem(key) + "-live-" + std::to_string(i + 1));
    EXPECT_FALSE(figure.title.empty());
    EXPECT_FALSE(figure.caption.empty());
    ASSERT_TRUE(figure.image) << figure.slug;
    EXPECT_EQ(figure.image->width, 1040u);
    EXPECT_EQ(figure.image->height, 680u);
    EXPECT_GT(testing::inked_pixels(*figure.image), 2000u) << figure.slug;
    const std::optional<FigureImage> dark = retheme_figure_svg(figure.svg, true, 1.0f);
    ASSERT_TRUE(dark) << figure.slug;
    EXPECT_EQ(dark->width, 520u);
    EXPECT_GT(testing::inked_pixels(*dark), 500u) << figure.slug;
    if (saved_as_png(key)) {
      EXPECT_TRUE(testing::write_png(*figure.image, folder / (figure.slug + "-light.png"), false));
      EXPECT_TRUE(testing::write_png(*dark, folder / (figure.slug + "-dark.png"), true));
    }
  }
  if (saved_as_png(key)) std::cout << "figures of " << key << " written to " << folder << "\n";
}

INSTANTIATE_TEST_SUITE_P(EveryCapability, CapabilityFigures,
                         ::testing::ValuesIn(testing::capability_keys()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace tn::desktop
