// Heat-map cell values as the window shows them: each figure re-themed and rendered as the
// desktop does it, laid on the card it is shown on, and every cell's value read against that
// cell's own shade, in both themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/theme.h"
#include "compute/compute_request.h"
#include "compute/figure_drawing.h"
#include "compute/figure_render.h"
#include "figure_test_util.h"
#include "figures/svg_document.h"
#include "figures/value_figures.h"
#include "model.h"

namespace tn::desktop {
namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// WCAG 2 relative luminance and contrast ratio.
double channel_luminance(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Rgb c) {
  return 0.2126 * channel_luminance(c.r) + 0.7152 * channel_luminance(c.g) +
         0.0722 * channel_luminance(c.b);
}
double contrast(Rgb a, Rgb b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixel as the window shows it: the straight-alpha image blended over the card, as the
// toolkit's renderer blends a texture.
Rgb on_ground(const FigureImage& image, std::uint32_t x, std::uint32_t y, Colour ground) {
  const std::uint8_t* p = testing::pixel_at(image, x, y);
  const double a = p[3] / 255.0;
  const auto mix = [a](double c, double g) { return std::round(c * a + g * (1.0 - a)); };
  return Rgb{mix(p[0], ground.r), mix(p[1], ground.g), mix(p[2], ground.b)};
}

struct Cell {
  double x = 0, y = 0, side = 0;
  std::string opacity;
  std::string text;
};

// The shaded cells of a heat map with their values, in document order.
std::vector<Cell> heatmap_cells(const std::string& svg) {
  const std::regex cell(
      R"re(<rect class="tnp-h[pn]" x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" )re"
      R"re(height="[0-9.]+" fill-opacity="([0-9.]+)"/><text class="tnp-ht"[^>]*>([^<]*)</text>)re");
  std::vector<Cell> cells;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), cell); it != std::sregex_iterator();
       ++it)
    cells.push_back(Cell{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         (*it)[4], (*it)[5]});
  return cells;
}

// The scale the cells are rendered at here: large enough that the strokes of the smallest cell
// values cover whole pixels, so that the ink's own colour is among the pixels read.
constexpr float kScale = 4.0f;

// For every cell: its shade, read in a corner the value does not reach, and the pixel inside it
// that differs most from that shade, which is the value's ink; the cells whose value has a
// contrast below 4.5 to 1 with their shade are named.
void expect_readable_cells(const std::string& svg, bool dark, std::size_t expected_cells) {
  const std::vector<Cell> cells = heatmap_cells(svg);
  ASSERT_EQ(cells.size(), expected_cells) << svg;
  const std::optional<FigureImage> image = retheme_figure_svg(svg, dark, kScale);
  ASSERT_TRUE(image);
  const Colour ground = palette_for(dark).card;
  std::ostringstream faint;
  for (const Cell& cell : cells) {
    const auto px = [](double units) { return static_cast<std::uint32_t>(units * kScale); };
    const Rgb fill = on_ground(*image, px(cell.x + 1.5), px(cell.y + 1.5), ground);
    double best = 1.0;
    for (std::uint32_t y = px(cell.y + 1.5); y < px(cell.y + cell.side - 1.5); ++y)
      for (std::uint32_t x = px(cell.x + 1.5); x < px(cell.x + cell.side - 1.5); ++x)
        best = std::max(best, contrast(on_ground(*image, x, y, ground), fill));
    if (best < 4.5)
      faint << " " << cell.text << " (opacity " << cell.opacity << ", contrast " << best << ")";
  }
  EXPECT_EQ(faint.str(), "") << "cell values that hardly read in the " << (dark ? "dark" : "light")
                             << " theme";
}

std::string heatmap_document(const Matrix& matrix) {
  std::vector<std::string> rows;
  std::vector<std::string> columns;
  for (std::size_t i = 1; i <= matrix.size(); ++i) rows.push_back(std::to_string(i));
  for (std::size_t j = 1; j <= matrix.front().size(); ++j) columns.push_back(std::to_string(j));
  std::vector<figures::Figure> list;
  const std::string body = figures::matrix_heatmap_figure(matrix, rows, columns, "");
  figures::svg_document("", "heat-map", list, figures::FigureDraft{"Heat map", body, "Cells."});
  return list.front().svg;
}

TEST(HeatmapContrast, ExpectedCountsOfTheChiSquareTestReadInBothThemes) {
  const std::optional<CapabilityForm> form = build_form("chi_square_independence");
  ASSERT_TRUE(form);
  const ComputedRequest computed = compute_request(builtin_models()[0], *form);
  ASSERT_TRUE(computed.result.solved);
  const std::vector<RenderedFigure> drawn =
      draw_figures(stats::statistics_model_fn, computed.request_text, false, 1.0f);
  const auto heatmap = std::find_if(drawn.begin(), drawn.end(), [](const RenderedFigure& f) {
    return f.svg.find(R"(<rect class="tnp-hp")") != std::string::npos;
  });
  ASSERT_NE(heatmap, drawn.end());
  // The expected counts [[22.5, 27.5], [22.5, 27.5]]: the deeper cells are the ones that were
  // hard to read.
  const std::vector<Cell> cells = heatmap_cells(heatmap->svg);
  ASSERT_EQ(cells.size(), 4u) << heatmap->svg;
  EXPECT_EQ(cells.back().text, "27.5");
  for (const bool dark : {false, true}) expect_readable_cells(heatmap->svg, dark, 4);
}

TEST(HeatmapContrast, EveryShadeOfBothSignsReadsInBothThemes) {
  // Magnitudes 0 to 78 of 78 give every written opacity from 0.12 to 0.90 in steps of 0.01; the
  // negative matrix every one from 0.13 up, and a small matrix of both signs the rest.
  Matrix positive(8, std::vector<double>(10, 78.0));
  Matrix negative(8, std::vector<double>(10, -78.0));
  for (int k = 0; k <= 78; ++k) {
    positive[k / 10][k % 10] = k;
    negative[k / 10][k % 10] = -std::max(k, 1);
  }
  const Matrix mixed = {{-10, -7.5, -5, -2.5}, {-1, 0, 1, 2.5}, {5, 7.5, 10, -0.1}};
  for (const bool dark : {false, true}) {
    expect_readable_cells(heatmap_document(positive), dark, 80);
    expect_readable_cells(heatmap_document(negative), dark, 80);
    expect_readable_cells(heatmap_document(mixed), dark, 12);
  }
}

}  // namespace
}  // namespace tn::desktop
