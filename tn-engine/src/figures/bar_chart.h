// The bar chart: categories along the bottom, one bar per present value of each series, value
// labels over small charts, and a legend when there are several series.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tn::figures {

struct Series {
  std::string name;  // shown in the legend of a chart of two or more series
  std::vector<std::optional<double>> values;  // entry i belongs to category i
};

// The body fragment; empty when there is no category or no value to draw. With one series the
// highlighted categories are coloured and every other bar is grey.
std::string draw_bars(const std::vector<std::string>& categories, const std::vector<Series>& series,
                      const std::vector<std::size_t>& highlights, std::string_view x_title,
                      std::string_view y_title, std::string_view readout);

std::string single_series_bars(const std::vector<std::string>& categories, const Series& series,
                               std::optional<std::size_t> highlight, std::string_view x_title,
                               std::string_view y_title, std::string_view readout);

}  // namespace tn::figures
