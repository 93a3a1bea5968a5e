#include "figures/plot_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "figure_test_model.h"
#include "figures/svg_document.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::fragment_parses_as_xml;

Axis linear(double min, double max) { return Axis{min, max, 96, 504, false}; }
Axis logarithmic(double min, double max) { return Axis{min, max, 96, 504, true}; }

std::vector<std::string> tick_texts(const Axis& axis) {
  std::vector<std::string> out;
  for (double v : axis_ticks(axis)) out.push_back(format_significant(v, 4));
  return out;
}

TEST(PlotFrameTest, LinearTicksFallOnRoundSteps) {
  using T = std::vector<std::string>;
  EXPECT_EQ(tick_texts(linear(0, 10)), (T{"0", "2", "4", "6", "8", "10"}));
  EXPECT_EQ(tick_texts(linear(-1, 1)), (T{"-1", "-0.5", "0", "0.5", "1"}));
  EXPECT_EQ(tick_texts(linear(0, 1.49)), (T{"0", "0.2", "0.4", "0.6", "0.8", "1", "1.2", "1.4"}));
  EXPECT_EQ(tick_texts(linear(0.5, 100)), (T{"20", "40", "60", "80", "100"}));
  EXPECT_EQ(tick_texts(linear(-0.06, 1.06)), (T{"0", "0.2", "0.4", "0.6", "0.8", "1"}));
  // The tick near zero is zero itself, never -0 or a rounding remainder.
  const std::vector<double> ticks = axis_ticks(linear(-0.06, 1.06));
  EXPECT_EQ(ticks.front(), 0.0);
  EXPECT_FALSE(std::signbit(ticks.front()));
}

TEST(PlotFrameTest, DegenerateAxesStillGiveOneTickAndNeverLoopForever) {
  EXPECT_EQ(axis_ticks(linear(3, 3)), std::vector<double>{3});
  EXPECT_EQ(axis_ticks(linear(5, 3)), std::vector<double>{5});
  EXPECT_EQ(axis_ticks(linear(std::nan(""), 3)).size(), 1u);
  EXPECT_EQ(axis_ticks(linear(0, std::numeric_limits<double>::infinity())).size(), 1u);
  // A step too small to move the sum ends at the cap.
  const std::vector<double> stuck = axis_ticks(linear(1e16, 1e16 + 2));
  EXPECT_EQ(stuck.size(), 12u);
  EXPECT_EQ(stuck.front(), stuck.back());
}

TEST(PlotFrameTest, LogarithmicTicksArePowersOfTen) {
  using T = std::vector<std::string>;
  EXPECT_EQ(tick_texts(logarithmic(1, 1000)), (T{"1", "10", "100", "1000"}));
  EXPECT_EQ(tick_texts(logarithmic(0.001, 1000)), (T{"0.001", "0.1", "10", "1000"}));
  EXPECT_EQ(tick_texts(logarithmic(0.001, 1e9)), (T{"0.001", "1", "1000", "1e+06", "1e+09"}));
  EXPECT_EQ(tick_texts(logarithmic(2, 5)), (T{"3.162"}));
  // The powers are counted down from the top of the range, so the decade of the largest values
  // is always labelled: a probability of 0.84 among values down to 1e-76 reads against 1.
  EXPECT_EQ(tick_texts(logarithmic(1e-76, 1.09)),
            (T{"1e-65", "1e-52", "1e-39", "1e-26", "1e-13", "1"}));
  EXPECT_EQ(tick_texts(logarithmic(1e-12 / 1.3, 0.5 * 1.3)),
            (T{"1e-11", "1e-09", "1e-07", "1e-05", "0.001", "0.1"}));
  EXPECT_EQ(tick_texts(logarithmic(0.0005, 50000)), (T{"0.01", "1", "100", "1e+04"}));
  // A lower end of 0 saturates its exponent at the bottom of the 32-bit range; the count of
  // powers is taken in 64 bits, so it stays a handful of ticks.
  EXPECT_EQ(axis_ticks(logarithmic(0, 1e300)).size(), 6u);
  EXPECT_EQ(axis_ticks(logarithmic(0, 1e300)).back(), 1e300);
  std::string out;
  draw_axes(out, logarithmic(0, 1e300), std::nullopt, "", "", "");
  EXPECT_EQ(out.find("nan"), std::string::npos);
  EXPECT_EQ(out.find("inf"), std::string::npos);
  EXPECT_EQ(axis_ticks(logarithmic(0, 0)).size(), 1u);
}

TEST(PlotFrameTest, DrawAxesWritesGridLabelsFrameAndTitles) {
  std::string out;
  draw_axes(out, std::nullopt, std::nullopt, "", "", "");
  EXPECT_EQ(out, R"(<rect class="tnp-f" x="96" y="44" width="408" height="234"/>)");

  out.clear();
  draw_axes(out, linear(0, 10), Axis{0, 1, 278, 44, false}, "Sample size", "Power",
            "p = 0.5 & <1>");
  for (const char* x : {"96.0", "177.6", "259.2", "340.8", "422.4", "504.0"})
    EXPECT_NE(out.find(std::string(R"(<line class="tnp-g" x1=")") + x + R"(" y1="44" x2=")" + x +
                       R"(" y2="278"/>)"),
              std::string::npos)
        << x;
  EXPECT_NE(out.find(R"(<text class="tnp-t" x="177.6" y="298" text-anchor="middle">2</text>)"),
            std::string::npos);
  EXPECT_NE(out.find(R"(<line class="tnp-g" x1="96" y1="231.2" x2="504" y2="231.2"/>)"
                     R"(<text class="tnp-t" x="90" y="236.2" text-anchor="end">0.2</text>)"),
            std::string::npos);
  for (const char* y : {"283.0", "236.2", "189.4", "142.6", "95.8", "49.0"})
    EXPECT_NE(out.find(std::string("y=\"") + y + "\" text-anchor=\"end\""), std::string::npos) << y;
  EXPECT_NE(out.find(R"(<rect class="tnp-f" x="96" y="44" width="408" height="234"/>)"
                     R"(<text class="tnp-l" x="300.0" y="326" text-anchor="middle">Sample size</text>)"
                     R"~(<text class="tnp-l" transform="translate(16,161.0) rotate(-90)" )~"
                     R"(text-anchor="middle">Power</text>)"
                     R"(<text class="tnp-mt" x="96" y="20">p = 0.5 &amp; &lt;1&gt;</text>)"),
            std::string::npos);
  EXPECT_TRUE(fragment_parses_as_xml(out));

  out.clear();
  const std::string long_title(70, 'x');
  draw_axes(out, std::nullopt, std::nullopt, long_title, std::string(40, 'y'), "");
  // Cut to what fits between the plot's centre and the figure's edge: 436 units across for the
  // x title (43 bold x and "..."), 318 for the y title (30 bold y and "...").
  EXPECT_NE(out.find(">" + std::string(43, 'x') + "...</text>"), std::string::npos);
  EXPECT_NE(out.find(">" + std::string(30, 'y') + "...</text>"), std::string::npos);
}

TEST(PlotFrameTest, PolylinePathBreaksAtGapsAndSteepSignChanges) {
  const Axis x = linear(0, 2);
  const Axis y{0, 10, 278, 44, false};
  EXPECT_EQ(polyline_path({std::pair{0.0, 1.0}, std::nullopt, std::pair{2.0, 3.0}}, x, y),
            "M96.0,254.6 M504.0,207.8");
  EXPECT_EQ(polyline_path({std::pair{0.0, 1.0}, std::pair{1.0, 2.0}}, x, y),
            "M96.0,254.6 L300.0,231.2");
  EXPECT_EQ(polyline_path({}, x, y), "");
  // A jump across zero: 200 px apart starts anew, 100 px apart is drawn.
  const Axis wide{-5, 5, 278 - 17, 278 - 17 - 200, false};
  const std::string jump = polyline_path({std::pair{0.0, 5.0}, std::pair{1.0, -5.0}}, x, wide);
  EXPECT_EQ(count_of(jump, "M"), 2u);
  const Axis narrow{-5, 5, 200, 100, false};
  const std::string step = polyline_path({std::pair{0.0, 5.0}, std::pair{1.0, -5.0}}, x, narrow);
  EXPECT_EQ(step, "M96.0,100.0 L300.0,200.0");
  // Points that cannot be placed break the line like gaps.
  const Axis log_y{1, 100, 278, 44, true};
  EXPECT_EQ(count_of(polyline_path({std::pair{0.0, 10.0}, std::pair{1.0, 0.0}, std::pair{2.0, 10.0}},
                                   x, log_y),
                     "M"),
            2u);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(polyline_path({std::pair{0.0, inf}, std::pair{1.0, std::nan("")}}, x, y), "");
}

TEST(PlotFrameTest, LegendIsRightAlignedAndKeepsTheLastFour) {
  std::string out;
  draw_legend(out, {{"a", "tnp-b"}, {"bb", "tnp-b2"}});
  EXPECT_EQ(out,
            R"(<rect class="tnp-b2" x="465.5" y="28" width="12" height="10"/>)"
            R"(<text class="tnp-lt" x="481.5" y="37">bb</text>)"
            R"(<rect class="tnp-b" x="435.5" y="28" width="12" height="10"/>)"
            R"(<text class="tnp-lt" x="451.5" y="37">a</text>)");
  out.clear();
  draw_legend(out, {{"1", "c"}, {"2", "c"}, {"", "c"}, {"3", "c"}, {"4", "c"}, {"5", "c"}, {"6", "c"}});
  EXPECT_EQ(count_of(out, "<rect"), 4u);
  EXPECT_EQ(out.find(">1<"), std::string::npos);
  EXPECT_EQ(out.find(">2<"), std::string::npos);
  EXPECT_NE(out.find(">3<"), std::string::npos);
}

// Texts are measured by the advance widths of the faces that draw them (DejaVu Sans, its bold,
// DejaVu Sans Mono) and every text is kept inside the 520 x 340 figure.
TEST(PlotFrameTest, TextsAreMeasuredByTheirFacesAndKeptInsideTheFigure) {
  EXPECT_DOUBLE_EQ(text_width("0123456789", FigureFont::Mono, 15.0), 10 * 1233 * 15.0 / 2048);
  EXPECT_DOUBLE_EQ(text_width("Wil", FigureFont::Sans, 2048.0), 2025 + 569 + 569);
  EXPECT_DOUBLE_EQ(text_width("Wil", FigureFont::Bold, 2048.0), 2259 + 702 + 702);
  EXPECT_DOUBLE_EQ(text_width("\u00e9", FigureFont::Sans, 2048.0), 2048);  // no table: an em
  EXPECT_EQ(fit_text("abc", FigureFont::Mono, 15.0, 100.0), "abc");
  EXPECT_EQ(fit_text(std::string(20, 'a'), FigureFont::Mono, 10.0, 60.0), "aaaaaa...");

  // The readout: 46 monospace characters fit between the plot's left edge and the figure's.
  std::string out;
  draw_readout(out, std::string(46, 'r'));
  EXPECT_EQ(out, R"(<text class="tnp-mt" x="96" y="20">)" + std::string(46, 'r') + "</text>");
  out.clear();
  draw_readout(out, std::string(47, 'r'));
  EXPECT_EQ(out, R"(<text class="tnp-mt" x="96" y="20">)" + std::string(43, 'r') + "...</text>");
  EXPECT_LE(96.0 + text_width(std::string(kReadoutChars, 'r'), FigureFont::Mono, 15.0), 518.0);

  // A tick label at the plot's right edge moves in until it ends 2 units inside the figure; one
  // that fits stays centred on its tick.
  out.clear();
  draw_axes(out, Axis{0.0001, 0.00035, 96, 504, false}, std::nullopt, "", "", "");
  const double half = text_width("0.00035", FigureFont::Mono, 14.0) / 2.0;
  EXPECT_NE(out.find(R"(<text class="tnp-t" x=")" + svg_number(518.0 - half) +
                     R"(" y="298" text-anchor="middle">0.00035</text>)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(R"(<text class="tnp-t" x="96.0" y="298" text-anchor="middle">0.0001</text>)"),
            std::string::npos)
      << out;
  // Moved in, it would run into the label before it: it is left out, its grid line stays.
  out.clear();
  draw_axes(out, Axis{5e-05, 0.00035, 96, 504, false}, std::nullopt, "", "", "");
  EXPECT_EQ(out.find(">0.00035<"), std::string::npos) << out;
  EXPECT_NE(out.find(">0.0003<"), std::string::npos) << out;
  EXPECT_NE(out.find(R"(<line class="tnp-g" x1="504.0")"), std::string::npos) << out;

  // Four long legend labels are cut shorter until the legend fits above the plot.
  out.clear();
  const std::string name(30, 'n');
  draw_legend(out, {{name, "tnp-b"}, {name, "tnp-b2"}, {name, "tnp-b3"}, {name, "tnp-b4"}});
  const std::size_t first = out.find("x=\"");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(count_of(out, ">" + std::string(22, 'n')), 0u);
  double leftmost = 504.0;
  for (std::size_t at = out.find(R"(<rect class="tnp-b)"); at != std::string::npos;
       at = out.find(R"(<rect class="tnp-b)", at + 1))
    leftmost = std::min(leftmost, std::stod(out.substr(out.find("x=\"", at) + 3)));
  EXPECT_GE(leftmost, 96.0) << out;

  // A swept vector entry or matrix cell keeps its place in the axis title when its words are cut.
  SweepInput cell;
  cell.name = "table";
  cell.entry = 3;
  cell.columns = 2;
  cell.label = "contingency table of observed counts (rows by columns), row 2 column 2";
  EXPECT_EQ(swept_input_axis_title(cell), "Contingency table of observed..., row 2 column 2");
  cell.label = "group 2, entry 2";
  cell.columns.reset();
  cell.axis_unit = "kg";
  EXPECT_EQ(swept_input_axis_title(cell), "Group 2, entry 2 (kg)");
  cell.label = "differences, or the first measurement of each pair, entry 6";
  EXPECT_EQ(swept_input_axis_title(cell), "Differences, or the first..., entry 6 (kg)");
}

TEST(PlotFrameTest, SweptInputWordsKeepTheirPlaceWhenCut) {
  SweepInput cell;
  cell.name = "table";
  cell.entry = 3;
  cell.columns = 2;
  cell.label = "contingency table of observed counts (rows by columns), row 2 column 2";
  EXPECT_EQ(swept_input_words(cell, 50), "contingency table of observed..., row 2 column 2");
  cell.entry = 0;
  cell.label = "contingency table of observed counts (rows by columns), row 1 column 1";
  EXPECT_EQ(swept_input_words(cell, 50), "contingency table of observed..., row 1 column 1");
  // Words that fit are not cut; a number that is no entry is cut between words alone.
  cell.label = "table, row 1 column 1";
  EXPECT_EQ(swept_input_words(cell, 50), "table, row 1 column 1");
  cell.columns.reset();
  cell.label = "differences, or the first measurement of each pair, entry 6";
  EXPECT_EQ(swept_input_words(cell, 50), "differences, or the first measurement..., entry 6");
  cell.entry.reset();
  EXPECT_EQ(swept_input_words(cell, 50), "differences, or the first measurement of each...");
  // A place that leaves no room for a word before it: the words are cut as a whole.
  cell.entry = 5;
  EXPECT_EQ(swept_input_words(cell, 12), "differenc...");
}

TEST(PlotFrameTest, SmallTextAndListHelpers) {
  EXPECT_EQ(keep_last_chars("abcdefghij", 6), "..ghij");
  EXPECT_EQ(keep_last_chars("abcdef", 6), "abcdef");
  EXPECT_EQ(keep_last_chars("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 5),
            "..\u00e9\u00e9\u00e9");  // characters, not bytes
  std::vector<double> values(21);
  for (int i = 0; i < 21; ++i) values[i] = i;
  const std::vector<double> spread = spread_values(values, 11);
  ASSERT_EQ(spread.size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(spread[i], 2 * i);
  EXPECT_EQ(spread_values(values, 30), values);
  EXPECT_EQ(spread_values(values, 1), std::vector<double>{0});
  EXPECT_EQ(spread_values(values, 0), std::vector<double>{});

  SweepInput s;
  s.name = "m";
  s.label = "mass";
  s.axis_unit = "kg";
  EXPECT_EQ(swept_input_title(s), "Mass (kg)");
  s.axis_unit = "1";
  EXPECT_EQ(swept_input_title(s), "Mass");
  EXPECT_EQ(entry_reference_text(s), "m");
  s.entry = 4;
  EXPECT_EQ(entry_reference_text(s), "m[5]");
  s.columns = 3;
  EXPECT_EQ(entry_reference_text(s), "m[2,2]");
  s.columns = 0;
  EXPECT_EQ(entry_reference_text(s), "m[5,1]");
  s.text = "item 12";
  EXPECT_EQ(entry_reference_text(s), "the number in m");

  const std::vector<ValueRow> rows{{"p", "", "p-value", json::Value::number(0.5)},
                                   {"d", "", "", json::Value(true)}};
  EXPECT_EQ(row_display_name(rows, "p"), "p-value");
  EXPECT_EQ(row_display_name(rows, "d"), "d");
  EXPECT_EQ(row_display_name(rows, "zz"), "zz");
  EXPECT_EQ(row_value_label(rows, std::string("d")), "yes");
  EXPECT_EQ(row_value_label(rows, std::string("p")), std::nullopt);
  EXPECT_EQ(row_value_label(rows, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tn::figures
