// Two-dimensional data in a square window of the plane: the rows of a two-column matrix as
// points (coloured by class labels, with further point sets, other two-entry vectors as stars
// and the line w.x + b = 0), or else two-entry vectors drawn from the origin.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figure_records.h"
#include "figures/plot_frame.h"
#include "figures/svg_document.h"

namespace tn::figures {

// One two-entry vector of the user's inputs or of the answer.
struct PlaneVector {
  std::string name;
  double x = 0.0;
  double y = 0.0;
  bool from_answer = false;
};

// The points figure when a user input is a matrix of two columns and 3 to 400 rows, else the
// vectors figure; none when the data are missing or an input is an edge list.
std::optional<FigureDraft> plane_figure(const FigureContext& context);

// Axes over the points (NaN ignored) on which one data unit spans as many pixels across as up,
// the points centred with a margin: x over the pixels 96 to 504, y over 278 up to 44.
std::pair<Axis, Axis> square_window(const std::vector<std::pair<double, double>>& points);

// Whether the vector's unit (of its answer row, or of its input) is exactly `unit`.
bool same_unit_as(const FigureContext& context, std::string_view unit, const PlaneVector& vector);

// Each number with 4 significant digits.
std::vector<std::string> significant_texts(const std::vector<double>& numbers);

}  // namespace tn::figures
