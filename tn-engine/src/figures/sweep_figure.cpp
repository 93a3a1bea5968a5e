/*
 * Draws a line chart of how the followed answer values change while one input number is varied and
 * the other inputs stay as entered. Sweep collects samples in one of two ways: it steps outward
 * one whole unit at a time from the user's value, or it makes a bisection-ordered pass over
 * precomputed points and may follow that with a denser refine pass. Every solve is charged to the
 * shared budget. run then keeps the answered samples and returns nothing when there are too few or
 * nothing changes. Otherwise it builds line series, shaded label bands, titles and a caption from
 * them.
 */
#include "figures/sweep_figure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "figures/changed_inputs.h"
#include "figures/figure_text.h"
#include "figures/line_chart.h"
#include "figures/plot_frame.h"

namespace tn::figures {

namespace {

// One evaluated point. values follows input_.series index by index, and an empty entry means the
// solve gave no number for that key.
struct SweepSample {
  double x = 0.0;
  std::vector<std::optional<double>> values;  // one per followed key
  std::optional<std::string> label;

  // A sample counts as answered when it has a label or at least one number. An unanswered sample,
  // with every value empty, still records an x that was tried.
  bool answered() const {
    return label.has_value() ||
           std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  }
};

// Holds references to the budget, context and input, so it must not outlive the call that built
// it.
class Sweep {
 public:
  Sweep(FigureBudget& budget, const FigureContext& context, const SweepInput& input)
      : budget_(budget), context_(context), input_(input) {}

  std::optional<FigureDraft> run(std::uint64_t count);

 private:
  // Reads each followed key from the given rows in series order. When a label row is set and
  // found, its value text becomes the label.
  SweepSample sample_from(double x, const std::vector<ValueRow>& rows) const {
    SweepSample s{x, {}, std::nullopt};
    s.values.reserve(input_.series.size());
    for (const SeriesKey& key : input_.series) s.values.push_back(row_number(rows, key));
    if (input_.label_row)
      if (const ValueRow* row = find_row(rows, *input_.label_row))
        s.label = value_label_text(row->value);
    return s;
  }

  // The user's own point: the answer already computed stands for it.
  void add_own_sample() { samples_.push_back(sample_from(input_.value, context_.rows)); }

  // One evaluation at x: a sample (possibly unanswered), or x noted as too long to compute.
  void evaluate(double x) {
    const std::optional<Answer> answer =
        budgeted_solve(budget_, inputs_with_number(context_.user_inputs, input_, x));
    // A failed solve splits two ways. Running out of steps records x in too_long_ for the caption.
    // Any other failure keeps an unanswered sample, so the point shows as a gap.
    if (answer) {
      samples_.push_back(sample_from(x, answer_value_rows(*budget_.model, budget_.key, *answer)));
    } else if (budget_.out_of_steps) {
      too_long_.push_back(x);
    } else {
      samples_.push_back(SweepSample{x, std::vector<std::optional<double>>(input_.series.size()),
                                     std::nullopt});
    }
  }

  std::size_t answered_count() const {
    return static_cast<std::size_t>(std::count_if(samples_.begin(), samples_.end(),
                                                  [](const SweepSample& s) { return s.answered(); }));
  }

  // The stable sort by x keeps insertion order among equal x. refine relies on sorted samples to
  // find the neighbours of the answered stretch, and run relies on them to read the answered
  // range.
  void sort_samples() {
    std::stable_sort(samples_.begin(), samples_.end(),
                     [](const SweepSample& a, const SweepSample& b) { return a.x < b.x; });
  }

  void search_outward(std::uint64_t count);
  void pass(const std::vector<double>& points);
  void refine();

  FigureBudget& budget_;
  const FigureContext& context_;
  const SweepInput& input_;
  // Kept in x order after each search or pass. run takes pointers into it, so nothing may be
  // appended afterwards.
  std::vector<SweepSample> samples_;
  std::vector<double> too_long_;
};

// Tries v-1, v+1, v-2, v+2 and so on, so the nearest whole values are solved first.
void Sweep::search_outward(std::uint64_t count) {
  add_own_sample();
  const double v = input_.value;
  std::uint64_t attempts = 0;
  // Example: count 10 gives a limit of 4 x 24 = 96 attempts. Values skipped as out of bounds do
  // not count as attempts.
  const std::uint64_t limit = 4 * std::max<std::uint64_t>(count, 24);
  bool stop = false;
  for (int k = 1; k <= 400 && !stop; ++k) {
    for (const double x : {v - k, v + k}) {
      // The own sample counts toward the 15 answers, so at most 16 answered samples result.
      if (attempts >= limit || answered_count() > 15 || budget_spent(budget_)) {
        stop = true;
        break;
      }
      if ((input_.minimum && x < *input_.minimum) || (input_.maximum && x > *input_.maximum))
        continue;
      evaluate(x);
      ++attempts;
    }
  }
  sort_samples();
}

// Evaluates the ends first, then the middles, so if the budget runs out partway the solved points
// still span the range.
void Sweep::pass(const std::vector<double>& points) {
  const double v = input_.value;
  for (const std::uint64_t index : bisection_order(points.size())) {
    const double x = points[index];
    // A point within tolerance of the user's value is replaced by v itself and served from the
    // answer already computed, without a solve.
    const bool user = is_user_value(x, v);
    const double at = user ? v : x;
    // Points already sampled, or already known to be too slow, are skipped. This lets refine pass
    // in points that overlap earlier ones.
    if (std::any_of(samples_.begin(), samples_.end(), [&](const SweepSample& s) { return s.x == at; }) ||
        std::find(too_long_.begin(), too_long_.end(), x) != too_long_.end())
      continue;
    if (user) {
      add_own_sample();
    } else if (!budget_spent(budget_)) {
      evaluate(x);
    }
  }
  sort_samples();
}

// Adds evenly spaced points only when most samples went unanswered, aiming at the stretch around
// the answered ones.
void Sweep::refine() {
  const std::size_t answered = answered_count();
  const std::size_t n = samples_.size();
  // Skips refining when nothing was answered, when at least half the samples were answered, or
  // when fewer than 8 evaluations remain.
  if (answered == 0 || 2 * answered >= n || affordable_evaluations(budget_) < 8) return;
  std::size_t first = n;
  std::size_t last = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (samples_[i].answered()) {
      first = std::min(first, i);
      last = i;
    }
  // The interval reaches one sample beyond the first and last answered ones, so it covers where
  // answers begin and end.
  const double xl = samples_[first == 0 ? 0 : first - 1].x;
  const double xh = samples_[std::min(last + 1, n - 1)].x;
  const std::uint64_t b = affordable_evaluations(budget_);
  // Example: 20 affordable evaluations give k = min(max(8, 10), 25) = 10, so 9 interior points.
  // 100 give k = 25 and 24 points.
  const std::uint64_t k = std::min<std::uint64_t>(std::max<std::uint64_t>(std::min<std::uint64_t>(b, 8), b / 2), 25);
  std::vector<double> points;
  for (std::uint64_t j = 1; j < k; ++j)
    points.push_back(xl + static_cast<double>(j) * (xh - xl) / static_cast<double>(k));
  pass(points);
}

std::optional<FigureDraft> Sweep::run(std::uint64_t count) {
  // With no followed values and no label row there is nothing to plot.
  if (input_.series.empty() && !input_.label_row) return std::nullopt;
  const double v = input_.value;
  if (input_.wide_whole_steps) {
    search_outward(count);
  } else {
    pass(sweep_points(input_, std::max<std::uint64_t>(count, 3)));
    // Integer, stepped and own-value sweeps keep their fixed points. Only a continuous range is
    // refined.
    if (!input_.integer && !input_.whole_step && !input_.own_values) refine();
  }

  // Pointers are taken only after sampling ends, since a later push_back could move the samples.
  std::vector<const SweepSample*> answered;
  for (const SweepSample& s : samples_)
    if (s.answered()) answered.push_back(&s);
  const bool discrete = input_.integer || input_.whole_step.has_value();
  // Discrete sweeps need 2 answered points; continuous ones need 3.
  if (answered.size() < (discrete ? 2u : 3u)) return std::nullopt;

  // What the figure can show: lines of values that change, bands of labels that change.
  std::vector<std::string> labels;
  std::optional<double> lo_y;
  std::optional<double> hi_y;
  for (const SweepSample* s : answered) {
    if (s->label && std::find(labels.begin(), labels.end(), *s->label) == labels.end())
      labels.push_back(*s->label);
    for (const std::optional<double>& y : s->values)
      if (y && !std::isnan(*y)) {
        lo_y = lo_y ? std::min(*lo_y, *y) : *y;
        hi_y = hi_y ? std::max(*hi_y, *y) : *y;
      }
  }
  // Shading needs 2 to 4 distinct labels among the answered samples.
  const bool shaded = labels.size() >= 2 && labels.size() <= 4;
  // Flat means there is no number at all, or the spread is within 1e-12 of the largest magnitude.
  // For example, 2 and 2 + 1e-13 differ by 1e-13, which is at most 2e-12, so they count as flat.
  const bool flat =
      !lo_y || *hi_y - *lo_y <= std::max(std::fabs(*hi_y), std::fabs(*lo_y)) * 1e-12;
  if (flat && !shaded) return std::nullopt;

  // Samples are sorted, so the first and last answered samples bound the answered range. The axis
  // is widened to include v when v lies outside that range.
  const double xa = answered.front()->x;
  const double xb = answered.back()->x;
  const double low = std::min(xa, v);
  const double high = std::max(xb, v);
  // Unanswered samples in range are kept so the lines break at them.
  std::vector<const SweepSample*> shown;
  for (const SweepSample& s : samples_)
    if (s.x >= low && s.x <= high) shown.push_back(&s);

  const std::vector<SeriesKey>& keys = input_.series;
  LineChart chart;
  if (!flat)
    for (std::size_t k = 0; k < keys.size(); ++k) {
      LineSeries line{series_key_text(keys[k]), {}};
      std::size_t present = 0;
      for (const SweepSample* s : shown) {
        if (s->values[k]) {
          line.points.emplace_back(std::pair{s->x, *s->values[k]});
          ++present;
        } else {
          // An empty point leaves a gap instead of joining the line across an unanswered x.
          line.points.emplace_back(std::nullopt);
        }
      }
      // A key with fewer than 2 numbers cannot draw a line and is left out.
      if (present >= 2) chart.series.push_back(std::move(line));
    }
  if (shaded)
    for (const SweepSample* s : shown) chart.bands.push_back(ShadePoint{s->x, s->label});

  const std::string key0 = keys.empty() ? std::string() : series_key_text(keys.front());
  const ValueRow* key0_row = keys.empty() ? nullptr : find_row(context_.rows, keys.front().row);
  // One series takes its label as the y title if it is short, else the key text with its unit.
  // Several series share a generic title, which carries the first key's unit only when that key is
  // not an entry.
  if (chart.series.empty()) {
    chart.y_title = "";
  } else if (keys.size() == 1 || chart.series.size() == 1) {
    const std::string label = series_label(context_.rows, keys.front());
    if (count_chars(label) < 35) {
      chart.y_title = label;
    } else {
      chart.y_title = key0;
      if (key0_row != nullptr && shows_unit(key0_row->unit))
        chart.y_title += " (" + key0_row->unit + ")";
    }
  } else if (!keys.front().is_entry() && key0_row != nullptr && shows_unit(key0_row->unit)) {
    chart.y_title = "Value (" + key0_row->unit + ")";
  } else {
    chart.y_title = "Value";
  }

  // The marker height comes from the user's own answer rows, not from a sweep sample.
  const std::optional<double> key0_value =
      keys.empty() ? std::nullopt : row_number(context_.rows, keys.front());
  // Without a plotted value, the marker label only names the user's input value.
  const bool marked = !flat && key0_value.has_value();
  const double y0 = key0_value.value_or(0.0);
  const std::string r = entry_reference_text(input_);
  chart.marker_label = marked ? key0 + " = " + number_text(y0) + " at " + r + " = " + number_text(v)
                              : "your " + r + " = " + number_text(v);
  if (marked) chart.marker = std::pair{v, y0};
  chart.x_min = low;
  chart.x_max = high;
  chart.x_title = swept_input_axis_title(input_);
  chart.readout = context_.readout;
  chart.discrete = discrete;
  chart.log_x = input_.positive_scale;

  // The title's subject is the first followed value, or the label row's name when only shading is
  // shown.
  const std::string q = !flat && !keys.empty() ? series_label(context_.rows, keys.front())
                        : input_.label_row     ? row_display_name(context_.rows, *input_.label_row)
                                               : std::string();
  FigureDraft draft;
  draft.title = capitalize_leading_word(truncate_words(strip_parenthetical(q), 60)) + " as " +
                lowercase_first(swept_input_words(input_, 50)) + " varies";
  draft.body = draw_lines(chart);

  const std::string u = shows_unit(input_.axis_unit) ? " " + input_.axis_unit : std::string();
  // The caption quotes the answered range xa to xb, which can be narrower than the axis when v
  // lies outside it.
  std::string caption = capitalize_leading_word(strip_parenthetical(q)) + " as " + r + " runs from " +
                        number_text(xa) + " to " + number_text(xb) + u +
                        ", every other input as you entered it (" +
                        std::to_string(answered.size()) + " solutions).";
  const auto unanswered = std::count_if(shown.begin(), shown.end(),
                                        [](const SweepSample* s) { return !s->answered(); });
  if (unanswered > 0)
    caption += " Values in this range where the inputs admit no answer (" +
               std::to_string(unanswered) + " of " + std::to_string(shown.size()) +
               ") are left out.";
  // Slow values are counted only within the axis range low to high.
  const auto slow = std::count_if(too_long_.begin(), too_long_.end(),
                                  [&](double x) { return low <= x && x <= high; });
  if (slow > 0)
    caption += " " + std::to_string(slow) + " value" + (slow != 1 ? "s" : "") +
               " that would take too long to compute here " + (slow == 1 ? "is" : "are") +
               " left out.";
  caption += cut_off_note(chart);
  if (marked)
    caption += " Marked: your " + r + " = " + number_text(v) + u + " gives " + key0 + " = " +
               number_text(y0) + ".";
  if (shaded) {
    // At most the first 4 labels, in the order first seen along x, are listed.
    const std::vector<std::string> first(labels.begin(),
                                         labels.begin() + std::min<std::ptrdiff_t>(labels.size(), 4));
    caption += " Shaded by " +
               lowercase_first(row_display_name(context_.rows, input_.label_row.value_or(""))) +
               ": " + join(first, ", ") + ".";
  }
  draft.caption = std::move(caption);
  return draft;
}

}  // namespace

std::optional<FigureDraft> sweep_figure(FigureBudget& budget, const FigureContext& context,
                                        const SweepInput& input, std::uint64_t count) {
  // evaluate dereferences the model, so a budget without one yields no figure.
  if (budget.model == nullptr) return std::nullopt;
  return Sweep(budget, context, input).run(count);
}

}  // namespace tn::figures
