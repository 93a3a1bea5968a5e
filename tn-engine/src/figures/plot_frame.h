// The plot frame every plotted figure shares: the plot area (x 96 to 504, y 278 up to 44),
// numeric axes with grid lines and tick labels, the frame, axis titles, the readout line, path
// data for series and the legend; and the words that name what a sweep plots.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figure_records.h"
#include "figures/sweep_input.h"

namespace tn::figures {

inline constexpr double kPlotLeft = 96.0;
inline constexpr double kPlotRight = 504.0;
inline constexpr double kPlotTop = 44.0;
inline constexpr double kPlotBottom = 278.0;

// The figure (its view box) and the least space kept between a text and its edge.
inline constexpr double kFigureWidth = 520.0;
inline constexpr double kFigureHeight = 340.0;
inline constexpr double kTextMargin = 2.0;

// Font sizes of the style sheet's text classes.
inline constexpr double kTickFontSize = 14.0;    // "tnp-t", monospace
inline constexpr double kTitleFontSize = 15.0;   // "tnp-l", bold
inline constexpr double kMarkFontSize = 15.0;    // "tnp-mt", monospace: readout and marker label
inline constexpr double kLegendFontSize = 13.0;  // "tnp-lt"
inline constexpr double kBarLabelFontSize = 13.0;  // "tnp-bt", bold

// The widest axis title: the x title is centred at 300 and the y title, read upwards, at 161.
inline constexpr double kXTitleRoom = 2.0 * (kFigureWidth - kTextMargin - 300.0);
inline constexpr double kYTitleRoom = 2.0 * (161.0 - kTextMargin);

// The characters of the readout line that fit between the plot's left edge and the figure's
// right edge (monospace, 0.602 em at 15 units each).
inline constexpr std::size_t kReadoutChars = 46;

// The x of a text centred at x, moved the least so that a text of that width stays inside the
// figure.
double centred_text_x(double x, double width);

// A numeric axis: `min` maps onto pixel `px_from`, `max` onto `px_to`.
struct Axis {
  double min = 0.0;
  double max = 1.0;
  double px_from = kPlotLeft;
  double px_to = kPlotRight;
  bool log = false;

  double pixel(double v) const;
};

struct LegendEntry {
  std::string label;  // an empty label is skipped
  std::string css_class;
};

// A point of a path; an absent point is a gap.
using PathPoint = std::optional<std::pair<double, double>>;

// At most 12 linear or 6 logarithmic tick values, ascending.
std::vector<double> axis_ticks(const Axis& axis);

// Grid lines and tick labels of the axes given, the frame, the axis titles and the readout.
void draw_axes(std::string& out, const std::optional<Axis>& x, const std::optional<Axis>& y,
               std::string_view x_title, std::string_view y_title, std::string_view readout);

// The answer line at the top left, cut with "..." where it would run past the figure's edge.
void draw_readout(std::string& out, std::string_view text);

// Opens a group clipped to the plot area (the clip takes the figure's clip id); the caller
// closes it with "</g>".
void begin_plot_clip(std::string& out);

// "M96.0,200.5 L100.0,150.0 ..." through the points that can be placed; empty when none can.
std::string polyline_path(const std::vector<PathPoint>& points, const Axis& x, const Axis& y);

// At most four labelled entries, right-aligned above the plot.
void draw_legend(std::string& out, const std::vector<LegendEntry>& entries);

// ".." and the last n - 2 characters of a text longer than n.
std::string keep_last_chars(std::string_view text, std::size_t n);

// n values spread evenly over the list, its first and last kept; the whole list when n is not
// smaller than its length.
std::vector<double> spread_values(const std::vector<double>& values, std::size_t n);

// "Mass (kg)": the x-axis title of a sweep.
std::string swept_input_title(const SweepInput& input);

// The swept number's words in at most n characters for a figure title, cut between words; the
// place of a vector entry or matrix cell (", entry 3", ", row 1 column 2") stays whole, so that
// sweeps of two entries of one input never read alike.
std::string swept_input_words(const SweepInput& input, std::size_t n);

// The x-axis title of a sweep as it fits under the plot: swept_input_title, or, when that is too
// wide for a vector entry or matrix cell, the input's words cut so that the entry's place
// (", entry 3", ", row 1 column 2") and the unit stay whole.
std::string swept_input_axis_title(const SweepInput& input);

// "n", "scores[3]", "table[2,1]" or "the number in label": the swept number in words.
std::string entry_reference_text(const SweepInput& input);

// The meaning of the first row of that name, or its name, or the given name when no row has it.
std::string row_display_name(const std::vector<ValueRow>& rows, std::string_view name);

// The short label of the named row's value (yes, no or a short text), if any.
std::optional<std::string> row_value_label(const std::vector<ValueRow>& rows,
                                           const std::optional<std::string>& name);

// How the tenth of |lo| that widens an empty range is computed: 0.1 x |lo| or |lo| / 10 (the
// two can differ in the last bit, and each chart keeps its own).
enum class Tenth { Times, Divided };

// lo..hi made a non-empty finite range: when not lo < hi or the span is not finite, both ends
// move out by 1 around zero, else by a tenth of |lo|.
std::pair<double, double> widened_range(double lo, double hi, Tenth tenth = Tenth::Times);

// A linear axis over the widened lo..hi with a margin of 6 % of the span on each side.
Axis padded_axis(double lo, double hi, double px_from, double px_to, Tenth tenth = Tenth::Times);

// The style class of position i in a family ("tnp-c", "tnp-c2", ...): i taken modulo 4.
std::string series_class(std::string_view family, std::size_t i);

}  // namespace tn::figures
