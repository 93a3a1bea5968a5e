/*
 * Draws the SVG body of a line chart. line_chart_axes derives both axes from the chart, and
 * draw_lines and cut_off_note both call it, so the caption's note counts exactly the values the
 * drawing cuts off. draw_lines paints in layers: bands first so that everything else covers them,
 * then the axes. Inside the plot clip come the curves, dots and cut marks. The legend and the
 * user's marker are drawn after the clip group closes, so they are not clipped.
 */
#include "figures/line_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/unicode_text.h"
#include "figures/figure_text.h"
#include "figures/svg_document.h"

namespace tn::figures {

namespace {

// A log axis is used only when asked for and when 0 < lo < hi; on a discrete chart it is widened
// by a factor of 1.3 at each end. Otherwise widened_range applies. A single value or a discrete
// chart then gains a 6% margin at each end: a widened range of 0 to 10 becomes -0.6 to 10.6.
Axis x_axis_of(const LineChart& chart) {
  double lo = chart.x_min;
  double hi = chart.x_max;
  const bool equal = lo == hi;
  if (chart.log_x && 0.0 < lo && lo < hi) {
    if (chart.discrete) {
      lo /= 1.3;
      hi *= 1.3;
    }
    return Axis{lo, hi, kPlotLeft, kPlotRight, true};
  }
  std::tie(lo, hi) = widened_range(lo, hi);
  if (equal || chart.discrete) {
    const double margin = 0.06 * (hi - lo);
    lo -= margin;
    hi += margin;
  }
  return Axis{lo, hi, kPlotLeft, kPlotRight, false};
}

// Every present y value, then the marker's; NaN values take no part.
std::vector<double> y_values_of(const LineChart& chart) {
  std::vector<double> ys;
  for (const LineSeries& s : chart.series)
    for (const PathPoint& p : s.points)
      if (p && !std::isnan(p->second)) ys.push_back(p->second);
  if (chart.marker && !std::isnan(chart.marker->second)) ys.push_back(chart.marker->second);
  return ys;
}

// Values that are all positive and span more than three decades get a log axis: 0.5 to 2000
// becomes about 0.385 to 2600.
std::optional<Axis> y_axis_of(const LineChart& chart, const std::vector<double>& ys) {
  if (ys.empty()) return std::nullopt;
  double lo = *std::min_element(ys.begin(), ys.end());
  double hi = *std::max_element(ys.begin(), ys.end());
  if (lo > 0.0 && hi / lo > 1000.0) return Axis{lo / 1.3, hi * 1.3, kPlotBottom, kPlotTop, true};
  // The bulk is that of the series' values: the marker is the user's own point, drawn on the
  // curve already, and counted again it would pass for part of the bulk.
  const bool marked = chart.marker && !std::isnan(chart.marker->second);
  // y_values_of appends the marker last, so the first series_values entries are the series' own
  // values.
  const std::size_t series_values = ys.size() - (marked ? 1 : 0);
  if (series_values >= 10) {
    // A few extreme values must not squash the bulk of the data into a line.
    std::vector<double> sorted(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(series_values));
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // Interdecile indices: with n = 10 these are sorted[1] and sorted[9].
    const double q10 = sorted[n / 10];
    const double q90 = sorted[9 * n / 10];
    // Example: q10 = 1, q90 = 3, lo = 0, hi = 100. The range of 100 exceeds 8 × 2, so the bulk is
    // max(0, -1) to min(100, 5), that is 0 to 5. That span of 5 is within 16, so the axis becomes
    // 0 to 5.
    if (q10 < q90 && hi - lo > 8.0 * (q90 - q10)) {
      const double d = q90 - q10;
      double bulk_lo = std::max(lo, q10 - d);
      double bulk_hi = std::min(hi, q90 + d);
      if (marked) {
        bulk_lo = std::min(bulk_lo, chart.marker->second);
        bulk_hi = std::max(bulk_hi, chart.marker->second);
      }
      // The extremes are cut off only when that gives the bulk room. When the user's own point
      // stretches the range so far that the bulk would lie flat all the same (a p-value's peak
      // far above its tails, the user's point on the flank), cutting would hide the peak and
      // show nothing better: the whole range is drawn.
      if (bulk_hi - bulk_lo <= 8.0 * d) {
        lo = bulk_lo;
        hi = bulk_hi;
      }
    }
  }
  return padded_axis(lo, hi, kPlotBottom, kPlotTop);
}

// Consecutive points with one label merge into a single band. Each band reaches halfway to its
// neighbouring points, except that the first band starts at its own x and the last ends at its own
// x. Unlabelled points leave gaps. A label's colour index is its order of first appearance, so a
// label that comes back keeps its colour. The legend shows at most four labels, stacked upward so
// the last sits at y 270: with three labels the rows are at 238, 254 and 270.
void draw_bands(std::string& out, const std::vector<ShadePoint>& bands, const Axis& x) {
  std::vector<std::string> distinct;
  for (std::size_t i = 0; i < bands.size();) {
    if (!bands[i].label) {
      ++i;
      continue;
    }
    const std::string& label = *bands[i].label;
    std::size_t j = i;
    while (j + 1 < bands.size() && bands[j + 1].label && *bands[j + 1].label == label) ++j;
    auto at = std::find(distinct.begin(), distinct.end(), label);
    if (at == distinct.end()) at = distinct.insert(distinct.end(), label);
    const std::size_t k = static_cast<std::size_t>(at - distinct.begin());
    const double left = i == 0 ? bands[0].x : (bands[i - 1].x + bands[i].x) / 2.0;
    const double right = j + 1 < bands.size() ? (bands[j].x + bands[j + 1].x) / 2.0 : bands[j].x;
    // Clamped to the plot so that bands lying partly outside are drawn only up to the edges.
    const double lpx = std::max(x.pixel(left), kPlotLeft);
    const double rpx = std::min(x.pixel(right), kPlotRight);
    if (all_finite({lpx, rpx}) && lpx < rpx)
      out += R"(<rect class=")" + series_class("tnp-s", k) + R"(" x=")" + svg_number(lpx) +
             R"(" y="44" width=")" + svg_number(rpx - lpx) + R"(" height="234"/>)";
    i = j + 1;
  }
  const std::size_t m = std::min<std::size_t>(distinct.size(), 4);
  for (std::size_t k = 0; k < m; ++k) {
    const double yk = 270.0 - 16.0 * static_cast<double>(m - 1) + 16.0 * static_cast<double>(k);
    out += R"(<rect class=")" + series_class("tnp-s", k) + R"(" x="104" y=")" +
           svg_number(yk - 9.0) + R"(" width="12" height="10"/><text class="tnp-lt" x="120" y=")" +
           svg_number(yk) + R"(">)" + xml_escape(truncate_chars(distinct[k], 40)) + "</text>";
  }
}

// The values of the series that lie beyond the y axis: how many lie above and below it, and the
// farthest of each.
struct CutValues {
  // highest and lowest mean something only when their count is above zero.
  std::size_t above = 0;
  std::size_t below = 0;
  double highest = 0.0;
  double lowest = 0.0;
};

CutValues cut_values(const LineChart& chart, const Axis& y) {
  CutValues cut;
  if (y.log) return cut;  // a logarithmic axis spans every positive value
  for (const LineSeries& s : chart.series)
    for (const PathPoint& p : s.points) {
      if (!p || std::isnan(p->second)) continue;
      const double v = p->second;
      if (v > y.max) {
        // The post-increment tests the count before this value is added, so the first value sets
        // the extreme outright and later ones take the max.
        cut.highest = cut.above++ == 0 ? v : std::max(cut.highest, v);
      } else if (v < y.min) {
        cut.lowest = cut.below++ == 0 ? v : std::min(cut.lowest, v);
      }
    }
  return cut;
}

// A small triangle at the plot's top or bottom edge above or below each value cut off there,
// pointing the way the value lies.
void draw_cut_marks(std::string& out, const LineChart& chart, const Axis& x, const Axis& y) {
  // A log axis cuts nothing, which matches cut_values.
  if (y.log) return;
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    const std::string dot_class = series_class("tnp-d", i);
    for (const PathPoint& p : chart.series[i].points) {
      if (!p || std::isnan(p->second) || (p->second <= y.max && p->second >= y.min)) continue;
      const double px = x.pixel(p->first);
      if (!all_finite({px})) continue;
      const bool above = p->second > y.max;
      const double edge = above ? kPlotTop : kPlotBottom;
      // The tip sits on the plot edge and the base lies 8 px inside it, 10 px wide, so the
      // triangle points toward the value that is out of view.
      const double base = above ? edge + 8.0 : edge - 8.0;
      out += R"(<path class=")" + dot_class + R"(" d="M)" + svg_number(px) + "," +
             svg_number(edge) + " L" + svg_number(px - 5.0) + "," + svg_number(base) + " L" +
             svg_number(px + 5.0) + "," + svg_number(base) + R"( Z"/>)";
    }
  }
}

// Requires chart.marker to be set. The label goes to the right of the point when it fits, else to
// the left, else centred at x = 300. It goes below the point when the point is within 30 px of the
// top, so it is not pushed off the plot.
void draw_marker(std::string& out, const LineChart& chart, const Axis& x, const Axis& y) {
  const auto [vx, vy] = *chart.marker;
  if (y.log && !(vy > 0.0)) return;
  const double mx = x.pixel(vx);
  const double my = y.pixel(vy);
  if (!all_finite({mx, my})) return;
  const std::string label = truncate_chars(chart.marker_label, 40);
  const double w = text_width(label, FigureFont::Mono, kMarkFontSize);
  double lx = 300.0;
  std::string_view anchor = "middle";
  if (mx + 10.0 + w <= kPlotRight) {
    lx = mx + 10.0;
    anchor = "start";
  } else if (mx - 10.0 - w >= kPlotLeft) {
    lx = mx - 10.0;
    anchor = "end";
  }
  const double ly = my < 74.0 ? my + 22.0 : my - 10.0;
  out += R"(<circle class="tnp-m" cx=")" + svg_number(mx) + R"(" cy=")" + svg_number(my) +
         R"(" r="6"/><text class="tnp-mt" x=")" + svg_number(lx) + R"(" y=")" + svg_number(ly) +
         R"(" text-anchor=")" + std::string(anchor) + R"(">)" + xml_escape(label) + "</text>";
}

}  // namespace

// Uses the same axes as draw_lines. For example, one value above and three below give "1 value
// lies above the plot … is marked at its top edge." followed by "3 values lie below …".
std::string cut_off_note(const LineChart& chart) {
  const auto [x, y] = line_chart_axes(chart);
  if (!y) return {};
  const CutValues cut = cut_values(chart, *y);
  std::string note;
  const auto sentence = [](std::size_t n, std::string_view side, std::string_view bound,
                           double farthest, std::string_view edge) {
    return " " + std::to_string(n) + (n == 1 ? " value lies " : " values lie ") +
           std::string(side) + " the plot (" + std::string(bound) + " " + number_text(farthest) +
           ") and " + (n == 1 ? "is" : "are") + " marked at its " + std::string(edge) + " edge.";
  };
  if (cut.above > 0) note += sentence(cut.above, "above", "up to", cut.highest, "top");
  if (cut.below > 0) note += sentence(cut.below, "below", "down to", cut.lowest, "bottom");
  return note;
}

LineChartAxes line_chart_axes(const LineChart& chart) {
  return LineChartAxes{x_axis_of(chart), y_axis_of(chart, y_values_of(chart))};
}

std::string draw_lines(const LineChart& chart) {
  std::string out;
  const auto [x, y] = line_chart_axes(chart);
  // Drawn before the axes and curves so that these lie on top of the bands.
  if (!chart.bands.empty()) draw_bands(out, chart.bands, x);
  draw_axes(out, x, y, chart.x_title, chart.y_title, chart.readout);
  // Without a y axis, only the frame and titles are drawn.
  if (!y) return out;

  begin_plot_clip(out);
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    const LineSeries& series = chart.series[i];
    const std::string d = polyline_path(series.points, x, *y);
    if (!d.empty()) out += R"(<path class=")" + series_class("tnp-c", i) + R"(" d=")" + d + R"("/>)";
    const auto present = static_cast<std::size_t>(std::count_if(
        series.points.begin(), series.points.end(), [](const PathPoint& p) { return p.has_value(); }));
    // Dots are drawn on every discrete series, and on a continuous series only when it has at most
    // 12 present points.
    if (!chart.discrete && present > 12) continue;
    std::size_t dots = 0;
    const std::string dot_class = series_class("tnp-d", i);
    for (const PathPoint& p : series.points) {
      if (!p) continue;
      // The dot cap counts present points, including those then skipped for log or finiteness, so
      // the 65th present point stops the dots.
      if (dots++ == 64) break;
      if (y->log && !(p->second > 0.0)) continue;
      const double px = x.pixel(p->first);
      const double py = y->pixel(p->second);
      if (!all_finite({px, py})) continue;
      out += R"(<circle class=")" + dot_class + R"(" cx=")" + svg_number(px) + R"(" cy=")" +
             svg_number(py) + R"(" r="3"/>)";
    }
  }
  // Still inside the clip group, which the triangles need no room outside of, since they lie
  // within the plot edges.
  draw_cut_marks(out, chart, x, *y);
  out += "</g>";
  // A single series needs no legend.
  if (chart.series.size() > 1) {
    std::vector<LegendEntry> legend;
    for (std::size_t i = 0; i < chart.series.size(); ++i)
      legend.push_back(LegendEntry{chart.series[i].name, series_class("tnp-b", i)});
    draw_legend(out, legend);
  }
  if (chart.marker) draw_marker(out, chart, x, *y);
  return out;
}

}  // namespace tn::figures
