/*
 * Draws two-dimensional data from the user's inputs and the answer in a window whose axes share
 * one scale. plane_figure takes the first user matrix with two columns and 3 to 400 rows as the
 * main points and collects every two-entry vector input. With main points, points_figure colours
 * them by class labels, adds further two-column matrices as squares, the vectors other than w as
 * stars and, given w and an input b, the line w.x + b = 0. Without them, vectors_figure draws the
 * vectors from the origin. Both first gather every point to be shown so that square_window can
 * frame them, then draw the axes, then the marks.
 */
#include "figures/plane_figure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/text_edit.h"
#include "base/number_text.h"
#include "figures/domain_inputs.h"
#include "figures/figure_text.h"
#include "figures/value_figures.h"

namespace tn::figures {

namespace {

using Point = std::pair<double, double>;

// A further set of points drawn as squares, named after its answer row or input.
struct PointSet {
  std::string name;
  std::vector<Point> points;
};

// One label for each main point, and the name of the answer row or input they came from.
struct ClassLabels {
  std::string source;
  std::vector<std::string> labels;
};

// A user input coerced by its declaration: only vectors and matrices are of use here.
std::optional<TypedInput> typed_input(const FigureContext& context, const std::string& name,
                                      const InputValue& value) {
  // An input without a declared view yields none, so undeclared inputs never become points or
  // vectors.
  const InputView* view = input_view_named(context.inputs, name);
  return view != nullptr ? coerced_input(*view, value) : std::nullopt;
}

bool is_matrix(const std::optional<TypedInput>& t) {
  return t && t->kind() == TypedInput::Kind::Matrix;
}
bool is_vector(const std::optional<TypedInput>& t) {
  return t && t->kind() == TypedInput::Kind::Vector;
}

std::string point_class(std::size_t k) { return series_class("tnp-d", k); }

std::string point_text(double x, double y) {
  return "(" + format_significant(x, 4) + ", " + format_significant(y, 4) + ")";
}

// The first answer row that is an array of exactly n numbers or strings wins, with numbers written
// to 4 significant digits and non-finite ones written as 0; failing that, the first user input
// that coerces to a vector of n entries is used.
std::optional<ClassLabels> class_labels(const FigureContext& context, std::size_t n) {
  for (const ValueRow& row : context.rows) {
    if (!row.value.is_array() || row.value.array().size() != n) continue;
    const json::Array& items = row.value.array();
    if (!std::all_of(items.begin(), items.end(),
                     [](const json::Value& v) { return v.is_number() || v.is_string(); }))
      continue;
    ClassLabels out{row.name, {}};
    for (const json::Value& item : items)
      out.labels.push_back(item.is_string()
                               ? item.text()
                               : format_significant(finite_json_number(item).value_or(0.0), 4));
    return out;
  }
  for (const auto& [name, value] : context.user_inputs) {
    const std::optional<TypedInput> typed = typed_input(context, name, value);
    if (is_vector(typed) && typed->as_vector().size() == n)
      return ClassLabels{name, significant_texts(typed->as_vector())};
  }
  return std::nullopt;
}

std::vector<Point> matrix_points(const Matrix& matrix) {
  std::vector<Point> points;
  points.reserve(matrix.size());
  // Each row gives its first two entries as x and y; callers pass only matrices whose first row
  // has two columns.
  for (const std::vector<double>& row : matrix) points.emplace_back(row[0], row[1]);
  return points;
}

std::optional<FigureDraft> points_figure(const FigureContext& context, const std::string& main_name,
                                         const std::vector<Point>& main,
                                         const std::vector<PlaneVector>& user_vectors) {
  const std::size_t n = main.size();
  const std::optional<ClassLabels> labels = class_labels(context, n);

  std::vector<PointSet> sets;
  // Two-column answer matrices join as point sets whatever their size, but other user matrices
  // only up to 20 rows; the main matrix is skipped by name.
  for (const ValueRow& row : context.rows)
    if (const std::optional<Matrix> m = json_number_matrix(row.value); m && m->front().size() == 2)
      sets.push_back(PointSet{row.name, matrix_points(*m)});
  for (const auto& [name, value] : context.user_inputs) {
    if (name == main_name) continue;
    const std::optional<TypedInput> typed = typed_input(context, name, value);
    if (!is_matrix(typed)) continue;
    const Matrix& m = typed->as_matrix();
    if (m.front().size() == 2 && m.size() <= 20) sets.push_back(PointSet{name, matrix_points(m)});
  }

  // A vector input named w, together with the number at the start of the text of an input named b,
  // defines the dividing line; every other vector becomes a star.
  const auto w = std::find_if(user_vectors.begin(), user_vectors.end(),
                              [](const PlaneVector& v) { return v.name == "w"; });
  std::optional<double> b;
  const auto b_input = std::find_if(context.user_inputs.begin(), context.user_inputs.end(),
                                    [](const auto& input) { return input.first == "b"; });
  if (b_input != context.user_inputs.end())
    if (const std::optional<std::string> text = input_value_text(b_input->second))
      if (const auto number = split_leading_number(*text)) b = number->first;
  const bool has_line = w != user_vectors.end() && b.has_value();
  std::vector<const PlaneVector*> stars;
  for (const PlaneVector& v : user_vectors)
    if (v.name != "w") stars.push_back(&v);

  // Every point to be drawn goes into the window, so stars and squares are framed as well as the
  // main points.
  std::vector<Point> shown = main;
  for (const PointSet& set : sets) shown.insert(shown.end(), set.points.begin(), set.points.end());
  for (const PlaneVector* star : stars) shown.emplace_back(star->x, star->y);
  const auto [x, y] = square_window(shown);

  std::string body;
  draw_axes(body, x, y, "First column", "Second column", context.readout);
  // Marks are drawn inside a clip group over the plot area, closed after the stars, so a line or
  // square beyond the window is cut at the frame.
  begin_plot_clip(body);
  if (has_line) {
    const double w1 = w->x;
    const double w2 = w->y;
    std::optional<std::pair<Point, Point>> ends;
    // When w2 is not near zero, the line y = -(w1 x + b) / w2 is taken at the window's left and
    // right edges, e.g. w = (1, 1), b = -2 over x from -1 to 5 gives (-1, 3) to (5, -3); otherwise
    // it is the vertical x = -b / w1, and when both are near zero no line is drawn.
    if (std::fabs(w2) > 1e-300)
      ends = {{x.min, -(w1 * x.min + *b) / w2}, {x.max, -(w1 * x.max + *b) / w2}};
    else if (std::fabs(w1) > 1e-300)
      ends = {{-*b / w1, y.min}, {-*b / w1, y.max}};
    if (ends) {
      const double px1 = x.pixel(ends->first.first);
      const double py1 = y.pixel(ends->first.second);
      const double px2 = x.pixel(ends->second.first);
      const double py2 = y.pixel(ends->second.second);
      if (all_finite({px1, py1, px2, py2}))
        body += R"(<line class="tnp-c4" stroke-dasharray="6 4" x1=")" + svg_number(px1) +
                R"(" y1=")" + svg_number(py1) + R"(" x2=")" + svg_number(px2) + R"(" y2=")" +
                svg_number(py2) + R"("/>)";
    }
  }
  // Labels are numbered in order of first appearance and colour classes repeat every four; without
  // labels every point takes class 0.
  std::vector<std::string> distinct;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t k = 0;
    if (labels) {
      const std::string& label = labels->labels[i];
      const auto at = std::find(distinct.begin(), distinct.end(), label);
      k = static_cast<std::size_t>(at - distinct.begin());
      if (at == distinct.end()) distinct.push_back(label);
    }
    const double px = x.pixel(main[i].first);
    const double py = y.pixel(main[i].second);
    if (!all_finite({px, py})) continue;
    body += R"(<circle class=")" + point_class(k) + R"(" cx=")" + svg_number(px) + R"(" cy=")" +
            svg_number(py) + R"(" r="5"/>)";
  }
  for (const PointSet& set : sets)
    for (std::size_t i = 0; i < set.points.size() && i < 40; ++i) {
      const double px = x.pixel(set.points[i].first);
      const double py = y.pixel(set.points[i].second);
      if (!all_finite({px, py})) continue;
      body += R"(<rect class="tnp-k" x=")" + svg_number(px - 6.0) + R"(" y=")" +
              svg_number(py - 6.0) + R"(" width="12" height="12"/>)";
    }
  for (const PlaneVector* star : stars) {
    const double px = x.pixel(star->x);
    const double py = y.pixel(star->y);
    if (!all_finite({px, py})) continue;
    const auto at = [](double a, double b) { return svg_number(a) + "," + svg_number(b); };
    // A five-pointed star reaching 9 pixels above the point and 6 below it.
    body += R"(<path class="tnp-m" d="M)" + at(px, py - 9.0) + " L" + at(px + 8.0, py + 6.0) +
            " L" + at(px - 8.0, py - 3.0) + " L" + at(px + 8.0, py - 3.0) + " L" +
            at(px - 8.0, py + 6.0) + R"( Z"/>)";
  }
  body += "</g>";
  // With more than four distinct labels the colours repeat, so no legend is drawn.
  if (labels && distinct.size() <= 4) {
    std::vector<LegendEntry> legend;
    for (std::size_t k = 0; k < distinct.size(); ++k)
      legend.push_back(LegendEntry{labels->source + " " + distinct[k], point_class(k)});
    draw_legend(body, legend);
  }

  FigureDraft draft;
  draft.title = "The points of " + main_name + " in the plane";
  draft.body = std::move(body);
  std::string caption = "The " + std::to_string(n) + " rows of " + main_name +
                        " as points (first column across, second up)";
  if (labels) caption += ", coloured by " + labels->source;
  caption += ".";
  for (const PointSet& set : sets)
    caption += " Squares: " + set.name + " (" + std::to_string(set.points.size()) + " points).";
  for (const PlaneVector* star : stars)
    caption += " Star: " + star->name + " = " + point_text(star->x, star->y) + ".";
  if (has_line) caption += " Line: where w.x + b = 0.";
  draft.caption = std::move(caption);
  return draft;
}

std::optional<FigureDraft> vectors_figure(const FigureContext& context,
                                          std::vector<PlaneVector> vectors) {
  // Each answer row that is a list of exactly two numbers joins as an answer vector after the
  // user's vectors; the unit of the first such row then filters all vectors, user and answer
  // alike, so that only vectors in one unit share the axes.
  std::optional<std::string> unit;
  for (const ValueRow& row : context.rows) {
    if (!row.value.is_array()) continue;
    const std::optional<std::vector<double>> xy = json_number_list(row.value.array());
    if (!xy || xy->size() != 2) continue;
    // The unit is read from the first row found under this row's name.
    if (!unit) unit = find_row(context.rows, row.name)->unit;
    vectors.push_back(PlaneVector{row.name, (*xy)[0], (*xy)[1], true});
  }
  if (unit)
    std::erase_if(vectors, [&](const PlaneVector& v) { return !same_unit_as(context, *unit, v); });
  std::vector<std::string> zeros;
  // Zero vectors are removed and named in the caption instead, since they would draw no arrow.
  std::erase_if(vectors, [&](const PlaneVector& v) {
    if (v.x != 0.0 || v.y != 0.0) return false;
    zeros.push_back(v.name);
    return true;
  });
  // The figure needs at least two vectors, at least one of them from the answer.
  if (vectors.size() < 2 ||
      std::none_of(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.from_answer; }))
    return std::nullopt;
  // At most five are kept, in their order: user inputs first, then answer rows.
  if (vectors.size() > 5) vectors.resize(5);

  // The origin joins the window, since every vector is drawn from it.
  std::vector<Point> shown{{0.0, 0.0}};
  for (const PlaneVector& v : vectors) shown.emplace_back(v.x, v.y);
  const auto [x, y] = square_window(shown);
  std::string body;
  draw_axes(body, x, y, "First entry", "Second entry", context.readout);
  const double ox = x.pixel(0.0);
  const double oy = y.pixel(0.0);
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const PlaneVector& v = vectors[i];
    const std::string label = v.name + " " + point_text(v.x, v.y);
    listed.push_back(v.name + " = " + point_text(v.x, v.y));
    const double px = x.pixel(v.x);
    const double py = y.pixel(v.y);
    if (!all_finite({ox, oy, px, py})) continue;
    // Answer vectors cycle through three colour classes by index, while user vectors all share the
    // separate classes tnp-c4 and tnp-d4.
    const std::string c = v.from_answer ? series_class("tnp-c", i % 3) : "tnp-c4";
    const std::string d = v.from_answer ? series_class("tnp-d", i % 3) : "tnp-d4";
    body += R"(<line class=")" + c + R"(" x1=")" + svg_number(ox) + R"(" y1=")" + svg_number(oy) +
            R"(" x2=")" + svg_number(px) + R"(" y2=")" + svg_number(py) + R"("/><circle class=")" +
            d + R"(" cx=")" + svg_number(px) + R"(" cy=")" + svg_number(py) +
            R"(" r="4.5"/><text class="tnp-bt" x=")" + svg_number(px + 7.0) + R"(" y=")" +
            svg_number(py - 7.0) + R"(">)" + xml_escape(label) + "</text>";
  }
  FigureDraft draft;
  draft.title = "The vectors in the plane";
  draft.body = std::move(body);
  draft.caption = "Each vector drawn from the origin: " + join(listed, ", ") +
                  " (answers drawn bold).";
  if (!zeros.empty()) draft.caption += " Zero (not drawn): " + join(zeros, ", ") + ".";
  return draft;
}

}  // namespace

std::vector<std::string> significant_texts(const std::vector<double>& numbers) {
  std::vector<std::string> out;
  out.reserve(numbers.size());
  for (const double x : numbers) out.push_back(format_significant(x, 4));
  return out;
}

// The unit comes from the answer row for an answer vector and from the input's view otherwise;
// when neither is found, the vector's unit compares as empty.
bool same_unit_as(const FigureContext& context, std::string_view unit, const PlaneVector& vector) {
  std::string own;
  if (vector.from_answer) {
    if (const ValueRow* row = find_row(context.rows, vector.name)) own = row->unit;
  } else {
    if (const InputView* view = input_view_named(context.inputs, vector.name)) own = view->unit;
  }
  return own == unit;
}

// Each coordinate is bounded separately with NaN skipped, and an axis with no values centres on 0.
// The larger of the two ranges sets both half-sizes: the half-height is 0.58 of it, leaving the
// data about 86% of the plot height, and the half-width is scaled by 408/234, the plot's width
// over its height in pixels, so that a data unit spans as many pixels across as up.
std::pair<Axis, Axis> square_window(const std::vector<std::pair<double, double>>& points) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  double x_lo = inf, x_hi = -inf, y_lo = inf, y_hi = -inf;
  for (const auto& [px, py] : points) {
    if (!std::isnan(px)) {
      x_lo = std::min(x_lo, px);
      x_hi = std::max(x_hi, px);
    }
    if (!std::isnan(py)) {
      y_lo = std::min(y_lo, py);
      y_hi = std::max(y_hi, py);
    }
  }
  if (x_lo > x_hi) x_lo = x_hi = 0.0;
  if (y_lo > y_hi) y_lo = y_hi = 0.0;
  // Points with x from 0 to 10 and y from 0 to 2 give span 10 and centre (5, 1), so y runs from
  // -4.8 to 6.8 and x from about -5.11 to 15.11; the 1e-300 floor keeps the window non-empty when
  // all points coincide.
  const double span = std::max({x_hi - x_lo, y_hi - y_lo, 1e-300});
  const double cx = (x_lo + x_hi) / 2.0;
  const double cy = (y_lo + y_hi) / 2.0;
  const double hh = 0.58 * span;
  const double hw = hh * 408.0 / 234.0;
  const auto [xa, xb] = widened_range(cx - hw, cx + hw);
  const auto [ya, yb] = widened_range(cy - hh, cy + hh);
  return {Axis{xa, xb, kPlotLeft, kPlotRight, false}, Axis{ya, yb, kPlotBottom, kPlotTop, false}};
}

std::optional<FigureDraft> plane_figure(const FigureContext& context) {
  std::optional<std::pair<std::string, std::vector<Point>>> main;
  std::vector<PlaneVector> user_vectors;
  // Without user inputs or declarations this step is skipped, and the vectors figure may still
  // draw vectors from the answer alone.
  if (!context.user_inputs.empty() && !context.inputs.empty()) {
    for (const auto& [name, value] : context.user_inputs) {
      const std::optional<TypedInput> typed = typed_input(context, name, value);
      // Only the first qualifying matrix becomes the main points; a later one with at most 20 rows
      // is still drawn as squares.
      if (is_matrix(typed)) {
        const Matrix& m = typed->as_matrix();
        if (!main && m.front().size() == 2 && m.size() >= 3 && m.size() <= 400)
          main.emplace(name, matrix_points(m));
      } else if (is_vector(typed) && typed->as_vector().size() == 2) {
        user_vectors.push_back(PlaneVector{name, typed->as_vector()[0], typed->as_vector()[1], false});
      }
    }
    // Any input declared as an edge list means no plane figure at all, even after a matrix was
    // found.
    for (const auto& input : context.user_inputs) {
      const InputView* view = input_view_named(context.inputs, input.first);
      if (view != nullptr && view->type == "edges") return std::nullopt;
    }
  }
  if (main) return points_figure(context, main->first, main->second, user_vectors);
  return vectors_figure(context, std::move(user_vectors));
}

}  // namespace tn::figures
