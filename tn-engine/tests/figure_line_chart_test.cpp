/*
 * Tests the line chart renderer through three entry points: draw_lines returns an SVG fragment,
 * line_chart_axes returns the axis ranges it plots on, and cut_off_note returns the caption
 * sentence about values left outside the plot. Two helpers build the charts, and each test checks
 * exact markup substrings or axis bounds. The plot area is the clip rectangle x 96..504 and y
 * 44..278, so one x unit on an axis 0..4 spans 102 pixels.
 */
#include "figures/line_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_test_model.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::fragment_parses_as_xml;

// Places the i-th value at x0 + i, so {1, 2} with x0 0.2 gives the points (0.2, 1) and (1.2, 2).
LineSeries series_of(std::string name, const std::vector<double>& ys, double x0 = 0.0) {
  LineSeries s{std::move(name), {}};
  for (std::size_t i = 0; i < ys.size(); ++i)
    s.points.emplace_back(std::pair{x0 + static_cast<double>(i), ys[i]});
  return s;
}

// Sets only the series and the x range. discrete, log_x, marker and bands keep the values a
// default-constructed LineChart has.
LineChart chart_of(std::vector<LineSeries> series, double x_min, double x_max) {
  LineChart chart;
  chart.series = std::move(series);
  chart.x_min = x_min;
  chart.x_max = x_max;
  return chart;
}

// The tolerance is relative to the expected bound, with a floor of 1e-12 when the bound is near
// zero.
void expect_axis(const Axis& axis, double min, double max, bool log) {
  EXPECT_NEAR(axis.min, min, 1e-12 * std::max(1.0, std::fabs(min)));
  EXPECT_NEAR(axis.max, max, 1e-12 * std::max(1.0, std::fabs(max)));
  EXPECT_EQ(axis.log, log);
}

TEST(LineChartTest, OneSparseSeriesHasPathAndDotsButNoLegend) {
  const LineChart chart = chart_of({series_of("y", {1, 2, 3, 2, 1})}, 0, 4);
  const std::string out = draw_lines(chart);
  EXPECT_EQ(count_of(out, "<path class=\"tnp-c\""), 1u);
  EXPECT_EQ(count_of(out, "<circle class=\"tnp-d\""), 5u);
  EXPECT_EQ(count_of(out, "tnp-lt"), 0u);
  EXPECT_EQ(count_of(out, "tnp-s"), 0u);
  EXPECT_EQ(count_of(out, "tnp-m"), 0u);
  // On y 0.88..3.12, the value 1 maps to 278 - 234 * 0.12 / 2.24 = 265.46, written as 265.5. The x
  // values 0..4 step 102 pixels from 96.
  EXPECT_NE(out.find(R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/>)"
                     R"~(</clipPath><g clip-path="url(#CLIPID)"><path class="tnp-c" d="M96.0,265.5 L198.0,161.0 L300.0,56.5 L402.0,161.0 L504.0,265.5"/>)~"),
            std::string::npos);
  const auto axes = line_chart_axes(chart);
  expect_axis(axes.x, 0, 4, false);
  // The data span 1..3 is padded by 6% of its width of 2 on each side.
  expect_axis(*axes.y, 1 - 0.12, 3 + 0.12, false);
  EXPECT_TRUE(fragment_parses_as_xml(out));
}

TEST(LineChartTest, DotsOnlyOnSparseOrDiscreteSeriesAndAtMost64) {
  std::vector<double> thirteen(13, 1.0);
  for (std::size_t i = 0; i < 13; ++i) thirteen[i] = static_cast<double>(i * i);
  LineChart chart = chart_of({series_of("y", thirteen)}, 0, 12);
  // Thirteen points on a continuous chart are too many for dots, while the five points above each
  // get one.
  EXPECT_EQ(count_of(draw_lines(chart), "<circle"), 0u);
  chart.discrete = true;
  EXPECT_EQ(count_of(draw_lines(chart), "<circle"), 13u);
  std::vector<double> hundred(100);
  for (std::size_t i = 0; i < 100; ++i) hundred[i] = static_cast<double>(i % 7);
  LineChart many = chart_of({series_of("y", hundred)}, 0, 99);
  many.discrete = true;
  // A discrete series of 100 points is capped at 64 dots.
  EXPECT_EQ(count_of(draw_lines(many), "<circle"), 64u);
}

TEST(LineChartTest, YAxisWidensFlatDataAndTurnsLogarithmicOverThreeDecades) {
  // A flat 5 is first widened to 4.5..5.5 and then padded 6% of 1. A flat 0 is widened to -1..1
  // and padded 0.12.
  expect_axis(*line_chart_axes(chart_of({series_of("y", {5, 5, 5})}, 0, 2)).y, 4.44, 5.56, false);
  expect_axis(*line_chart_axes(chart_of({series_of("y", {0, 0})}, 0, 1)).y, -1.12, 1.12, false);
  // The ratio 2000 exceeds three decades, so the axis turns logarithmic and pads by a factor of
  // 1.3 each way. A ratio of exactly 1000 stays linear.
  expect_axis(*line_chart_axes(chart_of({series_of("y", {1, 2000})}, 0, 1)).y, 1 / 1.3, 2600,
              true);
  EXPECT_FALSE(line_chart_axes(chart_of({series_of("y", {1, 1000})}, 0, 1)).y->log);
  // With no series there is no y axis at all.
  EXPECT_FALSE(line_chart_axes(chart_of({}, 0, 1)).y.has_value());
}

TEST(LineChartTest, AFewExtremeValuesDoNotSquashTheRest) {
  std::vector<double> ys;
  for (int i = 0; i < 20; ++i) ys.push_back(-1.0 + 0.1 * i);
  ys.push_back(1000.0);
  LineChart chart = chart_of({series_of("y", ys)}, 0, 20);
  const Axis bulk = *line_chart_axes(chart).y;
  EXPECT_LT(bulk.max, 10.0);
  EXPECT_GT(bulk.min, -10.0);
  const std::string out = draw_lines(chart);
  EXPECT_NE(out.find("<g clip-path"), std::string::npos);  // the outlier is clipped, not plotted away
  // ... and the figure says so: a triangle at the top edge above it, a sentence for the caption.
  EXPECT_NE(out.find(R"(<path class="tnp-d" d="M504.0,44.0 L499.0,52.0 L509.0,52.0 Z"/>)"),
            std::string::npos)
      << out;
  // The note starts with a space so that it can be appended to a caption.
  EXPECT_EQ(cut_off_note(chart),
            " 1 value lies above the plot (up to 1000) and is marked at its top edge.");
  // A marker at 5 pulls the bulk axis up just far enough to include it.
  chart.marker = std::pair{3.0, 5.0};
  const Axis with_marker = *line_chart_axes(chart).y;
  EXPECT_GT(with_marker.max, 5.0);
  EXPECT_LT(with_marker.max, 6.0);
  // A user's point so far out that the bulk would lie flat all the same: nothing is cut.
  chart.marker = std::pair{3.0, 50.0};
  EXPECT_GT(line_chart_axes(chart).y->max, 1000.0);
  EXPECT_EQ(cut_off_note(chart), "");
  EXPECT_EQ(count_of(draw_lines(chart), R"( Z"/>)"), 0u);
  // One value sits above the bulk and one below, so both sentences appear, the upper one first.
  chart.series = {series_of("y", {-3, 0.5, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 9, 0.4})};
  chart.marker.reset();
  EXPECT_EQ(cut_off_note(chart),
            " 1 value lies above the plot (up to 9) and is marked at its top edge. 1 value lies "
            "below the plot (down to -3) and is marked at its bottom edge.");

  // All values are positive, so the outlier is handled by a log axis instead of being cut off.
  std::vector<double> positive;
  for (int i = 0; i < 20; ++i) positive.push_back(0.01 + 0.05 * i);
  positive.push_back(1000.0);
  EXPECT_TRUE(line_chart_axes(chart_of({series_of("y", positive)}, 0, 20)).y->log);
}

// A z test's p-value as the sample mean runs over a wide range (mean 50, standard error 5/6):
// one sample lands on the peak near 1, the tails are 0, and the user's point sits on the flank.
// The peak is part of the curve: the axis reaches it and no value is cut off.
TEST(LineChartTest, APeakFarAboveFlatTailsIsDrawnWhole) {
  // This is the two-sided p-value erfc(|z| / sqrt 2) with z = (x - 50) * 1.2. Step i = 19 gives x
  // = 50.05, which lands next to the peak.
  LineSeries p{"p_value", {}};
  for (int i = 0; i <= 40; ++i) {
    const double x = 13.0 + 1.95 * i;
    p.points.emplace_back(std::pair{x, std::erfc(std::fabs(1.2 * (x - 50.0)) / std::sqrt(2.0))});
  }
  LineChart chart = chart_of({p}, 13, 91);
  chart.marker = std::pair{52.0, 0.01640};
  const Axis y = *line_chart_axes(chart).y;
  EXPECT_GT(y.max, 0.96);
  EXPECT_LE(y.min, 0.0);
  EXPECT_EQ(cut_off_note(chart), "");
  const std::string out = draw_lines(chart);
  const std::size_t d = out.find(R"(<path class="tnp-c" d=")");
  ASSERT_NE(d, std::string::npos);
  // Skips the 23 characters of the opening text up to and including d=".
  const std::string path = out.substr(d + 23, out.find('"', d + 23) - d - 23);
  std::size_t vertices = 0;
  // Each vertex holds exactly one comma. stod reads the y after it and stops at the following
  // space.
  for (std::size_t at = path.find(','); at != std::string::npos; at = path.find(',', at + 1)) {
    const double py = std::stod(path.substr(at + 1));
    EXPECT_GE(py, 44.0) << path;
    EXPECT_LE(py, 278.0) << path;
    ++vertices;
  }
  // All 41 samples remain vertices of the path, and none is dropped or clipped.
  EXPECT_EQ(vertices, 41u);
}

TEST(LineChartTest, XAxisMarginsAndLogarithmicScale) {
  // The series starts at 0.2, so a log x axis over 0.2..20 is possible. Its ticks 1 and 10 are
  // labelled at y 298.
  LineChart chart = chart_of({series_of("y", {1, 2}, 0.2)}, 0.2, 20);
  chart.log_x = true;
  expect_axis(line_chart_axes(chart).x, 0.2, 20, true);
  const std::string out = draw_lines(chart);
  EXPECT_NE(out.find(R"(y="298" text-anchor="middle">1</text>)"), std::string::npos);
  EXPECT_NE(out.find(R"(y="298" text-anchor="middle">10</text>)"), std::string::npos);
  chart.discrete = true;
  // A discrete log axis pads by the factor 1.3: 0.2 / 1.3 up to 20 * 1.3 = 26.
  expect_axis(line_chart_axes(chart).x, 0.2 / 1.3, 26, true);
  chart.x_min = 0;
  // With x_min 0 the log scale is dropped and the discrete padding becomes 6% of 20.
  expect_axis(line_chart_axes(chart).x, -1.2, 21.2, false);

  // A zero-width range 2..2 is widened to 1.8..2.2 and then padded 6% of 0.4.
  expect_axis(line_chart_axes(chart_of({}, 2, 2)).x, 1.776, 2.224, false);
  expect_axis(line_chart_axes(chart_of({}, 0, 10)).x, 0, 10, false);
  LineChart discrete = chart_of({}, 0, 10);
  discrete.discrete = true;
  expect_axis(line_chart_axes(discrete).x, -0.6, 10.6, false);
}

TEST(LineChartTest, BandsAloneDrawFrameAndXAxisOnly) {
  LineChart chart = chart_of({}, 0, 4);
  // Band edges fall halfway between samples and are clamped to the plot. Label "a" covers 0..1.5,
  // giving 153 pixels. "b" covers 1.5..2.5 and 3.5..4. The nullopt at 3 leaves a gap.
  chart.bands = {{0, "a"}, {1, "a"}, {2, "b"}, {3, std::nullopt}, {4, "b"}};
  const std::string out = draw_lines(chart);
  EXPECT_NE(out.find(R"(<rect class="tnp-s" x="96.0" y="44" width="153.0" height="234"/>)"),
            std::string::npos);
  EXPECT_NE(out.find(R"(<rect class="tnp-s2" x="249.0" y="44" width="102.0" height="234"/>)"),
            std::string::npos);
  EXPECT_NE(out.find(R"(<rect class="tnp-s2" x="453.0" y="44" width="51.0" height="234"/>)"),
            std::string::npos);
  EXPECT_NE(out.find(R"(<text class="tnp-lt" x="120" y="254.0">a</text>)"), std::string::npos);
  EXPECT_NE(out.find(R"(<text class="tnp-lt" x="120" y="270.0">b</text>)"), std::string::npos);
  EXPECT_EQ(count_of(out, "text-anchor=\"end\""), 0u);  // no y axis
  EXPECT_EQ(count_of(out, "<clipPath"), 0u);
  EXPECT_TRUE(fragment_parses_as_xml(out));
}

TEST(LineChartTest, MarkerLabelStaysInsideThePlot) {
  LineChart chart = chart_of({series_of("y", {0, 1, 2})}, 0, 2);
  // The ring sits at (300, 161). The label starts 10 pixels right of it and 10 pixels above it.
  chart.marker = std::pair{1.0, 1.0};
  chart.marker_label = "y = 1 at x = 1";
  std::string out = draw_lines(chart);
  EXPECT_NE(out.find(R"(<circle class="tnp-m" cx="300.0" cy="161.0" r="6"/>)"
                     R"(<text class="tnp-mt" x="310.0" y="151.0" text-anchor="start">y = 1 at x = 1</text>)"),
            std::string::npos);
  chart.marker = std::pair{2.0, 2.0};
  // At (2, 2) the ring is at x 504 and cy 56.5. The label ends at 494 and drops to cy + 22.
  out = draw_lines(chart);
  // Near the right edge the label sits left of the ring; near the top it goes below.
  EXPECT_NE(out.find(R"(<text class="tnp-mt" x="494.0" y="78.5" text-anchor="end">)"),
            std::string::npos)
      << out;
  // A long label fits on neither side of a ring in the middle: it is centred.
  chart.marker = std::pair{1.0, 1.0};
  chart.marker_label = std::string(50, 'w');
  out = draw_lines(chart);
  // The 50-character label is cut to 37 characters plus an ellipsis.
  EXPECT_NE(out.find(R"(x="300.0" y="151.0" text-anchor="middle">)" + std::string(37, 'w') +
                     "...</text>"),
            std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(out));
}

TEST(LineChartTest, LegendNamesOnlyNamedSeries) {
  // The unnamed series still draws as tnp-c, while the named second series takes tnp-c2 and gets
  // the one legend entry.
  const std::string out =
      draw_lines(chart_of({series_of("", {1, 2}), series_of("b", {2, 3})}, 0, 1));
  EXPECT_EQ(count_of(out, "tnp-lt"), 1u);
  EXPECT_NE(out.find(R"(<rect class="tnp-b2" x="473.7" y="28" width="12" height="10"/>)"),
            std::string::npos);
  EXPECT_NE(out.find(R"(<path class="tnp-c2")"), std::string::npos);
  EXPECT_NE(out.find(R"(<circle class="tnp-d2")"), std::string::npos);
}

TEST(LineChartTest, NonFiniteValuesNeverReachAnAttribute) {
  const double inf = std::numeric_limits<double>::infinity();
  LineChart chart = chart_of({series_of("y", {1, 2, 3})}, 0, 2);
  // An infinite x in a point, together with an infinite band position below, must not leak "inf"
  // or "nan" into any attribute.
  chart.series[0].points.emplace_back(std::pair{inf, 2.0});
  chart.marker = std::pair{1.0, 2.0};
  chart.bands = {{0, "a"}, {inf, "b"}};
  const std::string out = draw_lines(chart);
  EXPECT_EQ(out.find("inf"), std::string::npos);
  EXPECT_EQ(out.find("nan"), std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(out));
}

}  // namespace
}  // namespace tn::figures
