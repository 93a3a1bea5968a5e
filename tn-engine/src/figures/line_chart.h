// The line chart: numeric series against a numeric x axis, with dots on sparse or discrete
// series, background bands where a categorical answer holds, a legend and the user's marker.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/plot_frame.h"

namespace tn::figures {

struct LineSeries {
  std::string name;  // legend label; may be empty
  std::vector<PathPoint> points;  // in x order; an absent point is a gap
};

// One evaluated x of a categorical answer; runs of equal labels become one band.
struct ShadePoint {
  double x = 0.0;
  std::optional<std::string> label;
};

struct LineChart {
  std::vector<LineSeries> series;
  std::vector<ShadePoint> bands;
  double x_min = 0.0;
  double x_max = 0.0;
  std::string x_title;
  std::string y_title;
  std::optional<std::pair<double, double>> marker;
  std::string marker_label;
  std::string readout;
  bool discrete = false;  // separate x values: a margin on x and dots on every series
  bool log_x = false;     // granted only when 0 < x_min < x_max
};

// The body fragment of the chart (only the frame and titles when there is nothing to plot).
std::string draw_lines(const LineChart& chart);

// The sentence a caption adds when values of the series lie beyond the y axis (the range keeps
// the bulk of the values in view when a few are extreme): how many lie above and below the plot
// and how far; empty when every value is in view. The chart marks them at the plot's edge.
std::string cut_off_note(const LineChart& chart);

// The axes the chart is drawn on: x from the data range (logarithmic when asked and possible),
// y from the values (logarithmic over more than three decades, guarded against a few extreme
// values); no y axis without y values.
struct LineChartAxes {
  Axis x;
  std::optional<Axis> y;
};
LineChartAxes line_chart_axes(const LineChart& chart);

}  // namespace tn::figures
