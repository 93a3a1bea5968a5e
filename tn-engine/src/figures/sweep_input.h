// One number of the user's inputs that a figure may vary, the range and the values a sweep of it
// tries, and the order in which they are evaluated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/figure_records.h"

namespace tn::figures {

struct SweepInput {
  std::optional<std::uint64_t> entry;  // an entry of a list input, or a matrix cell row by row
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<double> whole_step;     // sweep in multiples of this step around the value
  std::optional<std::uint64_t> columns;  // for a matrix cell; 0 reads as 1
  std::string name;                      // the input's symbol
  std::string unit;        // written after a changed value sent back as text
  std::string label;       // words for the number (axis titles, figure titles)
  std::string axis_unit;   // unit shown in axis titles and captions; "1" counts as none
  std::vector<double> list_values;  // for an entry: every number of the list or matrix
  std::vector<SeriesKey> series;    // the answer values a sweep plots
  std::optional<std::string> text;  // the whole text, when the number sits inside a text input
  std::uint64_t number_start = 0;   // byte range of the number inside `text`
  std::uint64_t number_end = 0;
  std::optional<std::string> label_row;  // the row whose short label shades the sweep
  std::optional<std::vector<double>> own_values;  // values to sweep instead of a range
  double value = 0.0;
  bool integer = false;
  bool symmetric = false;
  bool positive_scale = false;
  bool wide_whole_steps = false;
};

// The range of values to try around the user's value, clamped to the declared bounds.
std::pair<double, double> sweep_range(const SweepInput& input);

// The values to try: at most `count` (or the own values), always holding the user's value.
std::vector<double> sweep_points(const SweepInput& input, std::uint64_t count);

// 0 .. n-1 with both ends first, then middles breadth first, so an early stop spans the range.
std::vector<std::uint64_t> bisection_order(std::uint64_t n);

// False for a number input whose whole value names a node of the capability's edges.
bool keep_sweep_input(const std::vector<std::string>& node_names,
                      const std::vector<InputView>& inputs, const SweepInput& candidate);

// Whether x counts as the user's own value v (within max(|v|, 1e-300) x 1e-12).
bool is_user_value(double x, double v);

// Rounded half away from zero and saturated to 64 bits; NaN gives 0.
std::int64_t round_to_int64(double x);

}  // namespace tn::figures
