/*
 * Draws a bar chart as an SVG fragment. It first finds the range of finite values and picks either
 * a log axis or a padded linear axis that includes zero. It then gives each category an equal slot
 * with the series' bars side by side, and appends value labels, tick labels and a legend after the
 * axes.
 */
#include "figures/bar_chart.h"

#include <algorithm>
#include <cmath>

#include "figures/figure_text.h"
#include "figures/plot_frame.h"
#include "figures/svg_document.h"

namespace tn::figures {

namespace {

// Values that cannot be placed are drawn as no bar at all.
bool drawable(const std::optional<double>& v) { return v && std::isfinite(*v); }

}  // namespace

std::string draw_bars(const std::vector<std::string>& categories, const std::vector<Series>& series,
                      const std::vector<std::size_t>& highlights, std::string_view x_title,
                      std::string_view y_title, std::string_view readout) {
  // lo and hi stay empty until a finite value is seen, so a chart with no drawable value returns
  // empty.
  std::optional<double> lo;
  std::optional<double> hi;
  for (const Series& s : series)
    for (const std::optional<double>& v : s.values)
      if (drawable(v)) {
        lo = lo ? std::min(*lo, *v) : *v;
        hi = hi ? std::max(*hi, *v) : *v;
      }
  if (categories.empty() || !lo) return {};

  Axis axis;
  double baseline = kPlotBottom;
  // A log axis is chosen only when every value is positive and the largest is over 10000 times the
  // smallest, e.g. 0.5 and 6000; its bars rise from the plot bottom.
  if (*lo > 0.0 && *hi / *lo > 10000.0) {
    axis = Axis{*lo / 1.3, *hi * 1.3, kPlotBottom, kPlotTop, true};
  } else {
    axis = padded_axis(std::min(*lo, 0.0), std::max(*hi, 0.0), kPlotBottom, kPlotTop,
                       Tenth::Divided);
    // The pixel row of zero, interpolated over 234 pixels up from kPlotBottom: with axis min -10
    // and max 30 it lies 58.5 pixels above the bottom.
    baseline = kPlotBottom - 234.0 * (0.0 - axis.min) / (axis.max - axis.min);
  }
  std::string out;
  draw_axes(out, std::nullopt, axis, x_title, y_title, readout);

  const std::size_t c_count = categories.size();
  // With 4 categories and 2 series the slot is 102 pixels and each bar 0.78 * 102 / 2 = 39.78
  // wide, never more than 60.
  const double slot = 408.0 / static_cast<double>(c_count);
  const std::size_t s_count = std::max<std::size_t>(series.size(), 1);
  const double w = std::min(0.78 * slot / static_cast<double>(s_count), 60.0);
  const bool value_labels = c_count * s_count <= 16;
  const std::size_t label_chars = c_count < 9 ? 12 : 6;
  // Tick labels are thinned past 14 categories: 30 give a step of (30 + 13) / 14 = 3, labelling
  // categories 0, 3, 6 and so on.
  const std::size_t label_step = std::max<std::size_t>((c_count + 13) / 14, 1);
  const bool highlighting = series.size() == 1 && !highlights.empty();

  for (std::size_t c = 0; c < c_count; ++c) {
    const double centre = kPlotLeft + (static_cast<double>(c) + 0.5) * slot;
    for (std::size_t s = 0; s < series.size(); ++s) {
      if (c >= series[s].values.size() || !drawable(series[s].values[c])) continue;
      const double v = *series[s].values[c];
      if (axis.log && !(v > 0.0)) continue;
      // The series' bars are centred as a group in the slot, series s starting s widths from the
      // group's left edge.
      const double x = centre - static_cast<double>(s_count) * w / 2.0 + static_cast<double>(s) * w;
      const double py = axis.pixel(v);
      // The top edge is the higher of value and baseline, so negative bars hang down from zero; a
      // height of at least 0.5 keeps zero visible.
      const double y = std::min(py, baseline);
      const double height = std::max(std::fabs(py - baseline), 0.5);
      if (!all_finite({x, py, y, height})) continue;
      std::string css = series_class("tnp-b", s);
      if (highlighting)
        css = std::find(highlights.begin(), highlights.end(), c) != highlights.end() ? "tnp-b"
                                                                                      : "tnp-b4";
      out += R"(<rect class=")" + css + R"(" x=")" + svg_number(x) + R"(" y=")" + svg_number(y) +
             R"(" width=")" + svg_number(std::max(w - 1.0, 1.0)) + R"(" height=")" +
             svg_number(height) + R"("/>)";
      if (value_labels) {
        // Labels go above positive bars and below negative ones, never higher than y 55.
        double ty = v >= 0.0 || axis.log ? y - 4.0 : py + 13.0;
        ty = std::max(ty, 55.0);
        const std::string label = number_text(v);
        const double lx = centred_text_x(
            x + w / 2.0, text_width(label, FigureFont::Bold, kBarLabelFontSize));
        out += R"(<text class="tnp-bt" x=")" + svg_number(lx) + R"(" y=")" + svg_number(ty) +
               R"(" text-anchor="middle">)" + xml_escape(label) + "</text>";
      }
    }
    if (c % label_step == 0) {
      const std::string label = truncate_chars(categories[c], label_chars);
      const double lx = centred_text_x(centre, text_width(label, FigureFont::Mono, kTickFontSize));
      out += R"(<text class="tnp-t" x=")" + svg_number(lx) + R"(" y="298" text-anchor="middle">)" +
             xml_escape(label) + "</text>";
    }
  }
  if (series.size() >= 2) {
    std::vector<LegendEntry> legend;
    for (std::size_t s = 0; s < series.size(); ++s)
      legend.push_back(LegendEntry{series[s].name, series_class("tnp-b", s)});
    draw_legend(out, legend);
  }
  return out;
}

std::string single_series_bars(const std::vector<std::string>& categories, const Series& series,
                               std::optional<std::size_t> highlight, std::string_view x_title,
                               std::string_view y_title, std::string_view readout) {
  std::vector<std::size_t> highlights;
  if (highlight) highlights.push_back(*highlight);
  return draw_bars(categories, {series}, highlights, x_title, y_title, readout);
}

}  // namespace tn::figures
