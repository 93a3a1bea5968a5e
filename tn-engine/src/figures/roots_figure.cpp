/*
 * Draws the complex roots an answer reports as points in a square plane window and, when a sweep
 * input is given, traces how each root moves as that input is re-solved over the sweep's values.
 * Roots are found by shape alone: rows whose value is an object with "re" and "im". Re-solves
 * share the figure budget and run in the order bisection_order gives, stopping once the budget is
 * spent; the samples are then sorted back by swept value before the traces are joined. A row about
 * a radius adds a dashed unit circle and widens the window to hold it.
 */
#include "figures/roots_figure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/number_text.h"
#include "base/text_edit.h"
#include "figures/changed_inputs.h"
#include "figures/figure_text.h"
#include "figures/plane_figure.h"
#include "figures/plot_frame.h"

namespace tn::figures {

namespace {

// Caps the root rows looked at and so the traces drawn; each root gets its own series class, and
// series_class repeats after four.
constexpr std::size_t kMostRoots = 4;
// Upper bound of root_trace_points; each trace point costs one re-solve.
constexpr std::uint64_t kMostTracePoints = 31;

using Complex = std::pair<double, double>;

// A root as the user's own answer gives it, drawn as a labelled marker.
struct RootPoint {
  std::string name;
  double re = 0.0;
  double im = 0.0;
};

// One re-solve: the swept value and, per root name in order, its value, or nothing when that row
// was missing or not complex.
struct RootSample {
  double value = 0.0;
  std::vector<std::optional<Complex>> roots;
};

// Nothing when no row has the name or complex_parts cannot read its value.
std::optional<Complex> root_value(const std::vector<ValueRow>& rows, const std::string& name) {
  const ValueRow* row = find_row(rows, name);
  return row != nullptr ? complex_parts(row->value) : std::nullopt;
}

}  // namespace

// Asks for 30 % of what is affordable, but at least the smaller of 9 and that amount, then lifts
// anything under 3 to 2 and caps at 31: 100 affordable gives 30, 20 gives 9, 2 or 0 gives 2, 200
// gives 31.
std::uint64_t root_trace_points(std::uint64_t affordable) {
  std::uint64_t n = std::max<std::uint64_t>(std::min<std::uint64_t>(affordable, 9), affordable * 3 / 10);
  if (n < 3) n = 2;
  return std::min(n, kMostTracePoints);
}

std::optional<FigureDraft> roots_figure(FigureBudget& budget, const FigureContext& context,
                                        const std::optional<SweepInput>& sweep) {
  // Root names come in row order; the scan stops once four are found.
  std::vector<std::string> names;
  for (const ValueRow& row : context.rows) {
    if (names.size() == kMostRoots) break;
    if (row.value.is_object() && row.value.find("re") != nullptr && row.value.find("im") != nullptr)
      names.push_back(row.name);
  }
  if (names.empty()) return std::nullopt;

  // A named row whose value cannot be read as a complex number gets no marker but still keeps its
  // trace slot.
  std::vector<RootPoint> user_roots;
  for (const std::string& name : names)
    if (const std::optional<Complex> z = root_value(context.rows, name))
      user_roots.push_back(RootPoint{name, z->first, z->second});

  // One trace per root name, index-aligned with names, so a root's trace and its colour stay
  // paired even when some samples lack that root.
  std::vector<std::vector<Complex>> traces(names.size());
  if (sweep) {
    const std::vector<double> values =
        sweep_points(*sweep, root_trace_points(affordable_evaluations(budget)));
    std::vector<RootSample> samples;
    // Each solve goes through the shared budget; a failed solve or a missing model skips that
    // value instead of ending the sweep.
    for (std::uint64_t index : bisection_order(values.size())) {
      if (budget_spent(budget)) break;
      const double value = values[index];
      const std::optional<Answer> answer =
          budgeted_solve(budget, inputs_with_number(context.user_inputs, *sweep, value));
      if (!answer || budget.model == nullptr) continue;
      const std::vector<ValueRow> rows = answer_value_rows(*budget.model, budget.key, *answer);
      RootSample sample{value, {}};
      for (const std::string& name : names) sample.roots.push_back(root_value(rows, name));
      samples.push_back(std::move(sample));
    }
    // Solves ran out of value order; sorting by value (stable for equal values) makes each trace
    // run along the sweep instead of jumping back and forth.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const RootSample& a, const RootSample& b) { return a.value < b.value; });
    // A sample missing a root leaves that point out, so the trace joins its neighbours across the
    // gap.
    for (const RootSample& sample : samples)
      for (std::size_t j = 0; j < names.size(); ++j)
        if (sample.roots[j]) traces[j].push_back(*sample.roots[j]);
  }

  // Any row whose meaning mentions radius, or a row named radius, turns the unit circle on.
  const bool unit_circle = std::any_of(context.rows.begin(), context.rows.end(), [](const ValueRow& r) {
    return r.meaning.find("radius") != std::string::npos || r.name == "radius";
  });

  std::vector<Complex> shown;
  for (const std::vector<Complex>& trace : traces) shown.insert(shown.end(), trace.begin(), trace.end());
  for (const RootPoint& root : user_roots) shown.emplace_back(root.re, root.im);
  // The origin is always in view; with the unit circle the corners (-1,-1) and (1,1) make the
  // window hold the whole circle.
  shown.emplace_back(0.0, 0.0);
  if (unit_circle) {
    shown.emplace_back(-1.0, -1.0);
    shown.emplace_back(1.0, 1.0);
  }
  const auto [x, y] = square_window(shown);

  std::string body;
  draw_axes(body, x, y, "Real part", "Imaginary part", context.readout);
  begin_plot_clip(body);
  if (unit_circle) {
    const double ox = x.pixel(0.0);
    const double oy = y.pixel(0.0);
    // The circle's pixel radius is taken from the x scale alone.
    const double radius = std::fabs(x.pixel(1.0) - ox);
    if (all_finite({ox, oy, radius}))
      body += R"(<circle class="tnp-c4" stroke-dasharray="5 4" cx=")" + svg_number(ox) +
              R"(" cy=")" + svg_number(oy) + R"(" r=")" + svg_number(radius) + R"("/>)";
  }
  // Traces are drawn inside the clip group opened above; an empty path (no placeable point) adds
  // nothing.
  for (std::size_t j = 0; j < traces.size(); ++j) {
    std::vector<PathPoint> points(traces[j].begin(), traces[j].end());
    const std::string d = polyline_path(points, x, y);
    if (!d.empty()) body += R"(<path class=")" + series_class("tnp-c", j) + R"(" d=")" + d + R"("/>)";
  }
  // Closes the clip group, so the root markers and labels below are not clipped to the plot area.
  body += "</g>";
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < user_roots.size(); ++i) {
    const RootPoint& root = user_roots[i];
    // Every readable root is listed in the caption, even one whose marker cannot be placed.
    const std::string label = root.name + " = " + complex_text(root.re, root.im);
    listed.push_back(label);
    const double px = x.pixel(root.re);
    const double py = y.pixel(root.im);
    if (!all_finite({px, py})) continue;
    // Labels sit 9 right of the marker and step down 16 per root from 8 above it, so close roots
    // keep separate labels: the first root's label is 8 above its marker, the third's 24 below.
    body += R"(<circle class="tnp-m" cx=")" + svg_number(px) + R"(" cy=")" + svg_number(py) +
            R"(" r="6"/><text class="tnp-mt" x=")" + svg_number(px + 9.0) + R"(" y=")" +
            svg_number(py - 8.0 + 16.0 * static_cast<double>(i)) + R"(">)" + xml_escape(label) +
            "</text>";
  }

  FigureDraft draft;
  draft.body = std::move(body);
  draft.title = sweep ? "The roots in the complex plane as " + entry_reference_text(*sweep) + " varies"
                      : "The roots in the complex plane";
  draft.caption = "Your inputs give " + join(listed, ", ") + ".";
  if (sweep) {
    // The caption gives the sweep's range to 4 significant figures.
    const auto [low, high] = sweep_range(*sweep);
    draft.caption += " The lines trace each root as " + entry_reference_text(*sweep) + " runs from " +
                     format_significant(low, 4) + " to " + format_significant(high, 4) +
                     " (the other inputs as entered).";
  }
  if (unit_circle) draft.caption += " Dashed: the unit circle.";
  return draft;
}

}  // namespace tn::figures
