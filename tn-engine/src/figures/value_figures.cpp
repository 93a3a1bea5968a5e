/*
 * Builds SVG figure drafts from answers that are already computed, without solving anything again.
 * values_figure plots number-list outputs in one of two ways. It draws one strictly rising list as
 * x against up to three non-whole lists of the same length, or it draws up to three related lists
 * entry by entry as bars or lines. matrix_heatmap_figure lays out one shaded square per matrix
 * entry and returns only the body text. named_values_figure draws bars from an object's members,
 * and values_side_by_side_figure draws bars from scalar rows grouped by unit. ListRow and its
 * callers hold pointers into context.rows, so those rows must outlive each call.
 */
#include "figures/value_figures.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "figures/bar_chart.h"
#include "figures/figure_text.h"
#include "figures/line_chart.h"
#include "figures/plot_frame.h"

namespace tn::figures {

namespace {

// One list-valued output: `row` points at its entry in context.rows, and `values` holds its
// numbers as read by json_number_list.
struct ListRow {
  const ValueRow* row = nullptr;
  std::vector<double> values;
};

bool is_whole_list(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double x) { return x == std::trunc(x); });
}

// Needs at least four values, each strictly above the one before. For example, [1, 2, 2, 3] fails
// at the repeated 2, and a NaN fails because the negated comparison is true for it.
bool is_increasing_list(const std::vector<double>& values) {
  if (values.size() < 4) return false;
  for (std::size_t i = 1; i < values.size(); ++i)
    if (!(values[i] > values[i - 1])) return false;
  return true;
}

// Keeps only array rows of 2 to 400 items that json_number_list accepts, in the order of
// context.rows; the rows' addresses are stored, not copies.
std::vector<ListRow> list_rows(const std::vector<ValueRow>& rows) {
  std::vector<ListRow> lists;
  for (const ValueRow& row : rows) {
    if (!row.value.is_array()) continue;
    const std::size_t n = row.value.array().size();
    if (n < 2 || n > 400) continue;
    if (auto values = json_number_list(row.value.array())) lists.push_back({&row, std::move(*values)});
  }
  return lists;
}

// The first or last three characters of a name, or nothing when it is shorter.
std::optional<std::string> first_three(std::string_view name) {
  if (count_chars(name) < 3) return std::nullopt;
  return std::string(name.substr(0, char_byte_offset(name, 3)));
}

std::optional<std::string> last_three(std::string_view name) {
  const std::size_t count = count_chars(name);
  if (count < 3) return std::nullopt;
  return std::string(name.substr(char_byte_offset(name, count - 3)));
}

// Names count as related when they are equal, or when both are under three bytes long, or when
// they share their first or their last three characters. For example, "x_mean" and "x_median"
// share "x_m", and "a" and "bb" match as both short.
bool related_names(std::string_view a, std::string_view b) {
  if (a == b || (a.size() < 3 && b.size() < 3)) return true;
  const auto fa = first_three(a);
  const auto fb = first_three(b);
  if (fa && fb && *fa == *fb) return true;
  const auto la = last_three(a);
  const auto lb = last_three(b);
  return la && lb && *la == *lb;
}

std::vector<std::string> row_names(const std::vector<const ListRow*>& lists) {
  std::vector<std::string> names;
  for (const ListRow* list : lists) names.push_back(list->row->name);
  return names;
}

// A list whose values are given "just after each" of its x values (a survival estimate just after
// each event time) is a step function: each value holds from its x until the next x.
bool holds_until_next(const ValueRow& row) {
  // Matched without regard to case anywhere in the row's meaning text; the row's values are not
  // consulted.
  return lower_case(row.meaning).find("just after each") != std::string::npos;
}

// A step function of probabilities that never rises (a survival estimate) starts from 1: its
// first step comes down from certainty.
bool falls_from_certainty(const std::vector<double>& values) {
  // An empty list passes; a NaN fails the range test. For example, [1, 0.8, 0.8, 0.5] passes
  // because equal neighbours are allowed, while [0.9, 0.95] fails on the rise.
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!(values[i] >= 0.0 && values[i] <= 1.0) || (i > 0 && values[i] > values[i - 1]))
      return false;
  return true;
}

// Where a step function from 1 starts: at 0 when its x values are all positive (times), else at
// its first x.
double certainty_start(const std::vector<double>& x) { return x.front() > 0.0 ? 0.0 : x.front(); }

// The corners of the steps through (x[i], y[i]): level from each x to the next, then straight up
// or down; led in at 1 from `start` when the steps fall from certainty.
std::vector<PathPoint> step_points(const std::vector<double>& x, const std::vector<double>& y,
                                   std::optional<double> start) {
  // y needs at least as many entries as x. A worked trace: x = [2, 5], y = [0.8, 0.5] and start 0
  // give (0,1), (2,1), (2,0.8), (5,0.8), (5,0.5), that is 2 lead-in points plus 2n - 1 corners.
  std::vector<PathPoint> points;
  if (start) {
    points.emplace_back(std::pair{*start, 1.0});
    points.emplace_back(std::pair{x.front(), 1.0});
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i > 0) points.emplace_back(std::pair{x[i], y[i - 1]});
    points.emplace_back(std::pair{x[i], y[i]});
  }
  return points;
}

// `x` is the rising list, and each of `ys` has exactly as many values as x; values_figure
// guarantees both.
std::optional<FigureDraft> against_figure(const FigureContext& context, const ListRow& x,
                                          const std::vector<const ListRow*>& ys) {
  // Which series are steps, and which of those start from 1.
  std::vector<bool> steps;
  // A series starts from 1 only when it is drawn as steps and its values stay in [0, 1] without
  // rising.
  std::vector<bool> from_certainty;
  for (const ListRow* y : ys) {
    steps.push_back(holds_until_next(*y->row));
    from_certainty.push_back(steps.back() && falls_from_certainty(y->values));
  }
  const bool any_from_certainty =
      std::find(from_certainty.begin(), from_certainty.end(), true) != from_certainty.end();

  auto [x_lo, x_hi] = std::minmax_element(x.values.begin(), x.values.end());
  // The x axis is widened to reach the lead-in start, for example to 0 when the times begin at 2,
  // so the flat segment at 1 stays on the plot.
  const double x_min = any_from_certainty ? std::min(*x_lo, certainty_start(x.values)) : *x_lo;
  const Axis x_axis = padded_axis(x_min, *x_hi, kPlotLeft, kPlotRight, Tenth::Divided);
  // The y range always includes 0, so the zero line `z` is on the axis for the drop lines; it
  // includes 1 when some series starts from certainty.
  double y_lo = 0.0;
  double y_hi = any_from_certainty ? 1.0 : 0.0;
  for (const ListRow* y : ys)
    for (double v : y->values) {
      y_lo = std::min(y_lo, v);
      y_hi = std::max(y_hi, v);
    }
  const Axis y_axis = padded_axis(y_lo, y_hi, kPlotBottom, kPlotTop, Tenth::Divided);
  const double z = y_axis.pixel(0.0);

  // A single series is titled by its own label, while several series share the plain title
  // "Value".
  const std::string y_title =
      ys.size() == 1 ? series_label(context.rows, SeriesKey::whole(ys.front()->row->name)) : "Value";
  const std::string x_title = series_label(context.rows, SeriesKey::whole(x.row->name));
  std::string body;
  draw_axes(body, x_axis, y_axis, x_title, y_title, context.readout);
  for (std::size_t k = 0; k < ys.size(); ++k) {
    // The steps show each value's reach themselves: they get no drop lines.
    const bool drop_lines = x.values.size() <= 40 && !steps[k];
    // Dots mark the data points themselves even for step series; step_points only shapes the path.
    std::vector<PathPoint> points;
    for (std::size_t i = 0; i < x.values.size(); ++i)
      points.emplace_back(std::pair{x.values[i], ys[k]->values[i]});
    const std::optional<double> start =
        from_certainty[k] ? std::optional<double>(certainty_start(x.values)) : std::nullopt;
    const std::string d =
        polyline_path(steps[k] ? step_points(x.values, ys[k]->values, start) : points, x_axis,
                      y_axis);
    // No path element is written when polyline_path returns empty text.
    if (!d.empty()) body += R"(<path class=")" + series_class("tnp-c", k) + R"(" d=")" + d + R"("/>)";
    const std::string dot = series_class("tnp-d", k);
    // At most 200 dots are drawn per series, and any point whose pixels, or the zero line, are not
    // finite is skipped.
    for (std::size_t i = 0; i < points.size() && i < 200; ++i) {
      const double px = x_axis.pixel(points[i]->first);
      const double py = y_axis.pixel(points[i]->second);
      if (!all_finite({px, py, z})) continue;
      if (drop_lines)
        body += R"(<line class="tnp-g" x1=")" + svg_number(px) + R"(" y1=")" + svg_number(z) +
                R"(" x2=")" + svg_number(px) + R"(" y2=")" + svg_number(py) + R"("/>)";
      body += R"(<circle class=")" + dot + R"(" cx=")" + svg_number(px) + R"(" cy=")" +
              svg_number(py) + R"(" r="3.5"/>)";
    }
  }
  // A legend is drawn only for two or more series, since a single series is named by the y title.
  if (ys.size() >= 2) {
    std::vector<LegendEntry> legend;
    for (std::size_t k = 0; k < ys.size(); ++k)
      legend.push_back(LegendEntry{ys[k]->row->name, series_class("tnp-b", k)});
    draw_legend(body, legend);
  }
  FigureDraft draft;
  // Gives titles such as "Survival against time", with each part stripped of parentheticals and
  // cut to 50 words.
  draft.title = truncate_words(strip_parenthetical(y_title), 50) + " against " +
                lowercase_first(truncate_words(strip_parenthetical(x_title), 50));
  draft.body = std::move(body);
  draft.caption = "The computed " + join(row_names(ys), " and ") + " plotted against " +
                  x.row->name + " (" + std::to_string(x.values.size()) +
                  " points, from your inputs).";
  // The step note is added when any series is drawn as steps, and it mentions the start at 1 only
  // if some series falls from certainty.
  if (std::find(steps.begin(), steps.end(), true) != steps.end())
    draft.caption += std::string(" Drawn as steps: each value holds from its ") + x.row->name +
                     " value until the next" +
                     (any_from_certainty ? ", and the curve starts at 1." : ".");
  return draft;
}

// `lists` must not be empty. The first list is the reference: it always lands first in `shown`,
// since it matches itself on every test. Up to two more lists join it if they have the same
// length, the same unit, the same wholeness and a related name.
std::optional<FigureDraft> entries_figure(const FigureContext& context,
                                          const std::vector<ListRow>& lists) {
  const ListRow& reference = lists.front();
  const std::size_t n = reference.values.size();
  const bool whole = is_whole_list(reference.values);
  std::vector<const ListRow*> shown;
  for (const ListRow& list : lists) {
    if (shown.size() == 3) break;
    if (list.values.size() == n && list.row->unit == reference.row->unit &&
        is_whole_list(list.values) == whole && related_names(list.row->name, reference.row->name))
      shown.push_back(&list);
  }

  // Entry labels come from the first row in context.rows whose value is an array of exactly n
  // strings, each cut to 10 characters. Otherwise the labels are the positions "1" to "n".
  std::vector<std::string> categories;
  for (const ValueRow& row : context.rows) {
    if (!row.value.is_array() || row.value.array().size() != n) continue;
    const json::Array& items = row.value.array();
    if (!std::all_of(items.begin(), items.end(), [](const json::Value& v) { return v.is_string(); }))
      continue;
    for (const json::Value& item : items) categories.push_back(truncate_chars(item.text(), 10));
    break;
  }
  if (categories.empty())
    for (std::size_t i = 1; i <= n; ++i) categories.push_back(std::to_string(i));

  const std::string& unit = reference.row->unit;
  const std::string y_title =
      shown.size() == 1 ? series_label(context.rows, SeriesKey::whole(reference.row->name))
      : shows_unit(unit) ? "Value (" + unit + ")"
                         : "Value";
  std::string body;
  std::string cut_note;
  // Up to 40 entries are drawn as grouped bars. Longer lists become discrete lines at x = 1 to n,
  // and that chart's cut-off note goes into the caption.
  if (n <= 40) {
    std::vector<Series> series;
    for (const ListRow* list : shown)
      series.push_back(Series{list->row->name, {list->values.begin(), list->values.end()}});
    body = draw_bars(categories, series, {}, "Entry", y_title, context.readout);
  } else {
    LineChart chart;
    for (const ListRow* list : shown) {
      LineSeries line{list->row->name, {}};
      for (std::size_t i = 0; i < n; ++i)
        line.points.emplace_back(std::pair{static_cast<double>(i + 1), list->values[i]});
      chart.series.push_back(std::move(line));
    }
    chart.x_min = 1.0;
    chart.x_max = static_cast<double>(n);
    chart.x_title = "Entry";
    chart.y_title = y_title;
    chart.readout = context.readout;
    chart.discrete = true;
    body = draw_lines(chart);
    cut_note = cut_off_note(chart);
  }

  const std::vector<std::string> names = row_names(shown);
  std::vector<std::string> first_values;
  // The caption quotes at most the first eight values of the reference. For example, n = 12 lists
  // eight values and then ", ...".
  for (std::size_t i = 0; i < n && i < 8; ++i) first_values.push_back(number_text(reference.values[i]));
  FigureDraft draft;
  draft.title = shown.size() == 1 ? computed_title(strip_parenthetical(y_title))
                                  : "The computed " + join(names, ", ");
  draft.body = std::move(body);
  draft.caption = "Every entry of " + join(names, ", ") + " as computed for your inputs (" +
                  std::to_string(n) + " entries" +
                  (shown.size() >= 2 ? ", " + names.front() + " first" : std::string()) + ": " +
                  join(first_values, ", ") + (n >= 9 ? ", ..." : "") + ")." + cut_note;
  return draft;
}

}  // namespace

// The first list that rises strictly over at least four values becomes x. Its partners are up to
// three other lists, taken from anywhere in `lists`, that have its length and a different name and
// are not all whole numbers. When no rising list finds a partner, the lists are drawn entry by
// entry instead.
std::optional<FigureDraft> values_figure(const FigureContext& context) {
  const std::vector<ListRow> lists = list_rows(context.rows);
  if (lists.empty()) return std::nullopt;
  for (const ListRow& x : lists) {
    if (!is_increasing_list(x.values)) continue;
    std::vector<const ListRow*> partners;
    for (const ListRow& y : lists) {
      if (partners.size() == 3) break;
      if (y.row->name == x.row->name || y.values.size() != x.values.size() ||
          is_whole_list(y.values))
        continue;
      partners.push_back(&y);
    }
    if (!partners.empty()) return against_figure(context, x, partners);
  }
  return entries_figure(context, lists);
}

std::optional<Matrix> json_number_matrix(const json::Value& value) {
  if (!value.is_array() || value.array().empty() || value.array().size() > 40) return std::nullopt;
  Matrix matrix;
  for (const json::Value& item : value.array()) {
    if (!item.is_array()) return std::nullopt;
    auto row = json_number_list(item.array());
    if (!row) return std::nullopt;
    matrix.push_back(std::move(*row));
  }
  // The column count comes from the first row, so an empty first row is refused. Every later row
  // must match that length.
  const std::size_t columns = matrix.front().size();
  if (columns < 1 || columns > 40) return std::nullopt;
  for (const std::vector<double>& row : matrix)
    if (row.size() != columns) return std::nullopt;
  return matrix;
}

namespace {

// A font size as a whole number, the nearest one (ties to even).
std::string whole_size(double x) { return std::to_string(static_cast<long>(std::nearbyint(x))); }

}  // namespace

// The readout is drawn first, so an empty matrix yields only the readout. Cells are squares of
// side s fitted into a 394 by 254 area at (110, 52) and capped at 70, and the grid is centred
// horizontally. For example, a 3 by 5 matrix gets s = min(78.8, 84.7, 70) = 70, and 10 by 20 gets
// s = 19.7.
std::string matrix_heatmap_figure(const Matrix& matrix, const std::vector<std::string>& row_labels,
                                  const std::vector<std::string>& column_labels,
                                  std::string_view readout) {
  std::string out;
  draw_readout(out, readout);
  if (matrix.empty() || matrix.front().empty()) return out;
  const std::size_t r = matrix.size();
  const std::size_t c = matrix.front().size();
  const double rd = static_cast<double>(r);
  const double cd = static_cast<double>(c);
  const double s = std::min({394.0 / cd, 254.0 / rd, 70.0});
  const double x0 = 110.0 + (394.0 - s * cd) / 2.0;
  // `g` is the largest finite magnitude; shading is scaled to it, so the sign is shown by class
  // and the size by opacity.
  double g = 0.0;
  for (const std::vector<double>& row : matrix)
    for (std::size_t j = 0; j < c && j < row.size(); ++j)
      if (std::isfinite(row[j])) g = std::max(g, std::fabs(row[j]));
  // The cell-value font is 0.32 s, kept between 8 and 14 (s = 70 gives 22.4, which becomes 14).
  // Values are written only when there are at most 144 cells.
  const double f = std::clamp(0.32 * s, 8.0, 14.0);
  const bool cell_texts = r * c <= 144;
  for (std::size_t i = 0; i < r; ++i) {
    for (std::size_t j = 0; j < c; ++j) {
      const double x = x0 + static_cast<double>(j) * s;
      const double y = 52.0 + static_cast<double>(i) * s;
      // A row shorter than the first row reads as NaN there. Non-finite cells get a full-size
      // "tnp-f" square and no value text.
      const double v = j < matrix[i].size() ? matrix[i][j] : std::nan("");
      if (!std::isfinite(v)) {
        out += R"(<rect class="tnp-f" x=")" + svg_number(x) + R"(" y=")" + svg_number(y) +
               R"(" width=")" + svg_number(s) + R"(" height=")" + svg_number(s) + R"("/>)";
        continue;
      }
      // Opacity runs from 0.12 to 0.90 in proportion to |v| / g, and an all-zero matrix shades
      // every cell at 0.12. Shaded squares are s - 1 wide, which leaves a one-pixel gap between
      // them.
      const double a = g == 0.0 ? 0.12 : 0.12 + 0.78 * std::fabs(v) / g;
      out += std::string(R"(<rect class=")") + (v < 0.0 ? "tnp-hn" : "tnp-hp") + R"(" x=")" +
             svg_number(x) + R"(" y=")" + svg_number(y) + R"(" width=")" + svg_number(s - 1.0) +
             R"(" height=")" + svg_number(s - 1.0) + R"(" fill-opacity=")" + svg_number2(a) +
             R"("/>)";
      // The value's colour is set on the element, over the style sheet's grey (see
      // kHeatmapTextInk).
      if (cell_texts)
        out += R"(<text class="tnp-ht" style="fill:)" + std::string(kHeatmapTextInk) + R"(" x=")" +
               svg_number(x + s / 2.0) + R"(" y=")" +
               svg_number(y + s / 2.0 + 0.35 * f) + R"(" text-anchor="middle" font-size=")" +
               whole_size(f) + R"(">)" + xml_escape(format_significant(v, 3)) + "</text>";
    }
  }
  // Labels are thinned to at most 16 per side by stepping kr rows and kc columns. For example, 40
  // rows give kr = 55 / 16 = 3, which labels rows 0, 3, ..., 39.
  const double h = std::clamp(0.6 * s, 8.0, 12.0);
  const std::size_t kr = std::max<std::size_t>((r + 15) / 16, 1);
  const std::size_t kc = std::max<std::size_t>((c + 15) / 16, 1);
  for (std::size_t i = 0; i < r && i < row_labels.size(); i += kr)
    out += R"(<text class="tnp-lt" x=")" + svg_number(x0 - 5.0) + R"(" y=")" +
           svg_number(52.0 + (static_cast<double>(i) + 0.5) * s + 4.0) +
           R"(" text-anchor="end" font-size=")" + whole_size(h) + R"(">)" +
           xml_escape(truncate_chars(row_labels[i], 10)) + "</text>";
  // Column labels keep their last characters, as many as the spacing allows, between 2 and 8. For
  // example, s = 19.7 with kc = 2 keeps floor(5.25) = 5 characters.
  const auto keep = static_cast<std::size_t>(
      std::clamp(std::floor(s * static_cast<double>(kc) / 7.5), 2.0, 8.0));
  for (std::size_t j = 0; j < c && j < column_labels.size(); j += kc)
    out += R"(<text class="tnp-lt" x=")" + svg_number(x0 + (static_cast<double>(j) + 0.5) * s) +
           R"(" y=")" + svg_number(52.0 + rd * s + 15.0) + R"(" text-anchor="middle" font-size=")" +
           whole_size(h) + R"(">)" + xml_escape(keep_last_chars(column_labels[j], keep)) +
           "</text>";
  return out;
}

// The first object row that qualifies is drawn; later rows are not looked at. Objects with both
// "re" and "im" members are skipped. The member count is checked twice: once before filtering,
// against min_count and 30, and again after non-finite members are dropped.
std::optional<FigureDraft> named_values_figure(const FigureContext& context,
                                               std::uint64_t min_count) {
  for (const ValueRow& row : context.rows) {
    if (!row.value.is_object()) continue;
    const json::Object& members = row.value.object();
    if (members.find("re") != nullptr && members.find("im") != nullptr) continue;
    if (members.size() < min_count || members.size() > 30) continue;
    std::vector<std::string> names;
    std::vector<double> values;
    for (const json::Member& member : members)
      if (const std::optional<double> x = finite_json_number(member.value)) {
        names.push_back(member.name);
        values.push_back(*x);
      }
    if (values.size() < min_count) continue;

    const std::string y = series_label(context.rows, SeriesKey::whole(row.name));
    std::vector<std::string> categories;
    std::vector<std::string> items;
    for (std::size_t i = 0; i < names.size(); ++i) {
      categories.push_back(truncate_chars(names[i], 10));
      items.push_back(names[i] + " " + number_text(values[i]));
    }
    FigureDraft draft;
    draft.body = draw_bars(categories, {Series{row.name, {values.begin(), values.end()}}}, {}, "",
                           y, context.readout);
    draft.title = computed_title(strip_parenthetical(y));
    draft.caption = capitalize_leading_word(strip_parenthetical(y)) + " for your inputs: " +
                    join(items, ", ") + ".";
    return draft;
  }
  return std::nullopt;
}

std::optional<FigureDraft> values_side_by_side_figure(const FigureContext& context,
                                                      std::uint64_t min_count) {
  struct UnitGroup {
    std::string unit;
    std::vector<std::pair<const ValueRow*, double>> rows;
  };
  // Units are matched as exact strings. The largest group wins, and the strict comparison keeps
  // the earliest group on ties.
  std::vector<UnitGroup> groups;  // in order of each unit's first numeric row
  for (const ValueRow& row : context.rows) {
    const std::optional<double> x = finite_json_number(row.value);
    if (!x) continue;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const UnitGroup& g) { return g.unit == row.unit; });
    if (group == groups.end()) group = groups.insert(groups.end(), UnitGroup{row.unit, {}});
    group->rows.emplace_back(&row, *x);
  }
  if (groups.empty()) return std::nullopt;
  const UnitGroup* chosen = &groups.front();
  for (const UnitGroup& group : groups)
    if (group.rows.size() > chosen->rows.size()) chosen = &group;
  const std::size_t size = chosen->rows.size();
  if (size < min_count) return std::nullopt;

  std::vector<std::string> categories;
  Series series;
  std::vector<std::string> entries;
  // At most 12 bars are drawn, with names cut to 12 characters. Each caption entry uses the row's
  // meaning when it has one, and its name otherwise.
  for (std::size_t i = 0; i < size && i < 12; ++i) {
    const auto& [row, x] = chosen->rows[i];
    categories.push_back(truncate_chars(row->name, 12));
    series.values.emplace_back(x);
    entries.push_back(row->name + " (" + (row->meaning.empty() ? row->name : row->meaning) +
                      ") = " + number_text(x));
  }
  const std::string y_title = shows_unit(chosen->unit) ? "Value (" + chosen->unit + ")" : "Value";
  FigureDraft draft;
  draft.body = draw_bars(categories, {series}, {}, "", y_title, context.readout);
  std::string lead;
  if (size == 1) {
    draft.title = computed_title(strip_parenthetical(
        series_label(context.rows, SeriesKey::whole(chosen->rows.front().first->name))));
    lead = "The answer";
  } else {
    draft.title = "The computed values side by side";
    lead = "Every answer of one unit";
  }
  draft.caption = lead + " for your inputs: " + join(entries, "; ") + ".";
  return draft;
}

// The meaning is cut to 70 words first. For example, "The ratio of means" becomes "The ratio of
// means, as computed", and "Sample variance" becomes "The computed sample variance".
std::string computed_title(std::string_view meaning) {
  const std::string t = truncate_words(meaning, 70);
  if (lower_case(t).starts_with("the ")) return capitalize_leading_word(t) + ", as computed";
  return "The computed " + lowercase_first(t);
}

}  // namespace tn::figures
