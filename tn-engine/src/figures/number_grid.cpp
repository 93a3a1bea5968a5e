/*
 * Samples a grid of combinations of two swept numeric inputs, solves the model once for each
 * combination within the figure budget, and colours each cell by the text of `a`'s label row in
 * that answer. The grid side follows from the affordable evaluations, and the values are the
 * inputs' sweep points thinned to that side. Distinct labels are numbered in order of first
 * appearance, so the cells, the legend and the caption share one label index.
 */
#include "figures/number_grid.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures/changed_inputs.h"
#include "figures/figure_text.h"
#include "figures/plot_frame.h"

namespace tn::figures {

namespace {

// One answered combination: its column index into xs, its row index into ys, and the index of its
// label, which is also its colour class and legend position.
struct GridCell {
  std::size_t column = 0;
  std::size_t row = 0;
  std::size_t label = 0;  // position among the distinct labels
};

// The data span of cell i along values xs: halfway to each neighbour, mirrored at the ends.
std::pair<double, double> cell_span(const std::vector<double>& xs, std::size_t i) {
  // With xs = {1, 2, 4}, cell 0 spans 0.5 to 1.5, cell 1 spans 1.5 to 3 and cell 2 spans 3 to 5; a
  // single value gives a span of zero width, which the drawing loop then drops.
  const double left = i == 0 ? (xs.size() > 1 ? xs[0] - (xs[1] - xs[0]) / 2.0 : xs[0])
                             : (xs[i - 1] + xs[i]) / 2.0;
  const double right = i + 1 < xs.size() ? (xs[i] + xs[i + 1]) / 2.0
                       : i == 0          ? xs[i]
                                         : xs[i] + (xs[i] - xs[i - 1]) / 2.0;
  return {left, right};
}

}  // namespace

std::optional<FigureDraft> number_grid_figure(FigureBudget& budget, const FigureContext& context,
                                              const SweepInput& a, const SweepInput& b) {
  if (budget.model == nullptr || !a.label_row) return std::nullopt;
  const std::uint64_t n = affordable_evaluations(budget);
  // Up to 25 evaluations the grid may use the whole budget, beyond that 60% of it, capped at 121
  // (an 11 x 11 grid): n = 100 gives m = 60 and a side of 7, n = 30 gives 25 and a side of 5, and
  // n = 20 gives a side of 4, which is refused.
  const std::uint64_t m = std::max<std::uint64_t>(std::min<std::uint64_t>(n, 25), n * 6 / 10);
  const auto side = static_cast<std::size_t>(std::floor(std::sqrt(static_cast<double>(std::min<std::uint64_t>(m, 121)))));
  if (side < 5) return std::nullopt;
  // spread_values keeps `side` evenly spaced sweep points, or all of them when there are fewer, so
  // the grid may be smaller than side x side.
  const std::vector<double> xs = spread_values(sweep_points(a, side - 1), side);
  const std::vector<double> ys = spread_values(sweep_points(b, side - 1), side);
  if (xs.empty() || ys.empty()) return std::nullopt;

  std::vector<std::string> labels;
  std::vector<GridCell> cells;
  // Grid rows run over `b` and columns over `a`; a combination with no answer, no label row or no
  // label text is skipped and stays a blank cell.
  for (std::size_t j = 0; j < ys.size(); ++j) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const RequestInputs inputs =
          inputs_with_number(inputs_with_number(context.user_inputs, a, xs[i]), b, ys[j]);
      const std::optional<Answer> answer = budgeted_solve(budget, inputs);
      if (!answer) continue;
      const std::vector<ValueRow> rows = answer_value_rows(*budget.model, budget.key, *answer);
      const ValueRow* row = find_row(rows, *a.label_row);
      if (row == nullptr) continue;
      const std::optional<std::string> label = value_label_text(row->value);
      if (!label) continue;
      auto at = std::find(labels.begin(), labels.end(), *label);
      if (at == labels.end()) {
        // A fifth distinct label gives up the whole figure, because series_class has only four
        // colour classes.
        if (labels.size() == 4) return std::nullopt;
        at = labels.insert(labels.end(), *label);
      }
      cells.push_back(GridCell{i, j, static_cast<std::size_t>(at - labels.begin())});
    }
  }
  // The map needs at least two labels and at least eight answered cells.
  if (labels.size() < 2 || cells.size() < 8) return std::nullopt;

  // The axes run 6% past the outermost sample values, while the end cells reach half a step past
  // them, so each rectangle is clamped to the plot area below.
  const Axis x = padded_axis(xs.front(), xs.back(), kPlotLeft, kPlotRight);
  const Axis y = padded_axis(ys.front(), ys.back(), kPlotBottom, kPlotTop);
  std::string body;
  for (const GridCell& cell : cells) {
    const auto [left, right] = cell_span(xs, cell.column);
    const auto [lower, upper] = cell_span(ys, cell.row);
    const double x0 = std::max(x.pixel(left), kPlotLeft);
    const double x1 = std::min(x.pixel(right), kPlotRight);
    // Pixel y grows downwards, so the upper data bound gives the top edge.
    const double top = std::max(y.pixel(upper), kPlotTop);
    const double bottom = std::min(y.pixel(lower), kPlotBottom);
    // Rectangles that are non-finite or empty, such as the zero-width cell of a single sample, are
    // not drawn.
    if (!all_finite({x0, x1, top, bottom}) || !(x1 > x0) || !(bottom > top)) continue;
    body += R"(<rect class=")" + series_class("tnp-b", cell.label) + R"(" x=")" + svg_number(x0) +
            R"(" y=")" + svg_number(top) + R"(" width=")" + svg_number(x1 - x0) + R"(" height=")" +
            svg_number(bottom - top) + R"("/>)";
  }
  draw_axes(body, x, y, swept_input_title(a), swept_input_title(b), context.readout);
  // Two rings mark the user's own values of the two inputs, drawn over the cells and the axes.
  const double cx = x.pixel(a.value);
  const double cy = y.pixel(b.value);
  if (all_finite({cx, cy}))
    body += R"(<circle class="tnp-k" cx=")" + svg_number(cx) + R"(" cy=")" + svg_number(cy) +
            R"(" r="8"/><circle class="tnp-m" cx=")" + svg_number(cx) + R"(" cy=")" +
            svg_number(cy) + R"(" r="4"/>)";
  // Legend entries follow the label order, so entry k carries the colour class of the cells with
  // label k.
  std::vector<LegendEntry> legend;
  for (std::size_t k = 0; k < labels.size(); ++k)
    legend.push_back(LegendEntry{labels[k], series_class("tnp-b", k)});
  draw_legend(body, legend);

  const std::string name = row_display_name(context.rows, *a.label_row);
  const std::string ra = entry_reference_text(a);
  const std::string rb = entry_reference_text(b);
  FigureDraft draft;
  draft.title = truncate_words(capitalize_leading_word(name), 50) + " over " + ra + " and " + rb;
  draft.body = std::move(body);
  // The caption gives the number of answered cells before the full grid size, so blank cells show
  // as the difference.
  draft.caption = capitalize_leading_word(name) + " for " + std::to_string(cells.size()) + " " +
                  std::to_string(xs.size()) + " x " + std::to_string(ys.size()) +
                  " combinations of " + ra + " and " + rb +
                  " around your inputs (the other inputs as entered); the ring marks your inputs, "
                  "which give " +
                  row_value_label(context.rows, a.label_row).value_or("") +
                  ". Blank cells admit no answer.";
  return draft;
}

}  // namespace tn::figures
