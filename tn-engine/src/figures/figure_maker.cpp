/*
 * Builds the figures of one answer. It gets a base answer (memo or one budgeted solve), turns it
 * into value rows, and derives a context of followed numbers, a label row and a readout line.
 * run_builders then calls the sweep, choice, truth-table, genotype, domain and fallback builders
 * in a fixed order against one budget, skipping later stages once enough figures exist. Each
 * builder returns an optional draft, which FigureList hands on with the request's stem and input
 * note.
 */
#include "figures/figure_maker.h"

#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "figures/answer_memo.h"
#include "figures/choice_bars.h"
#include "figures/figure_request.h"
#include "figures/figure_text.h"
#include "figures/genotype_figures.h"
#include "figures/network_figure.h"
#include "figures/number_grid.h"
#include "figures/plane_figure.h"
#include "figures/plot_frame.h"
#include "figures/roots_figure.h"
#include "figures/sweep_candidates.h"
#include "figures/sweep_figure.h"
#include "figures/text_figures.h"
#include "figures/truth_table_figure.h"
#include "figures/value_figures.h"

namespace tn::figures {

namespace {

// A row whose value is a finite number.
bool is_number_row(const ValueRow& row) { return finite_json_number(row.value).has_value(); }

// Picks the numbers the figures follow: the primary output if it is a finite number, else the
// first finite number row. When that number's unit is shown, up to two more number rows of the
// same unit join it if they are within a factor of 30. A main value of 5 takes 100 (ratio 20) but
// not 200 (ratio 40); zeros are skipped because they have no ratio.
std::vector<SeriesKey> followed_numbers(const std::vector<ValueRow>& rows,
                                        const std::string& primary) {
  std::vector<SeriesKey> series;
  const ValueRow* main = nullptr;
  for (const ValueRow& row : rows)
    if (is_number_row(row) && row.name == primary) {
      main = &row;
      break;
    }
  if (main == nullptr)
    for (const ValueRow& row : rows)
      if (is_number_row(row)) {
        main = &row;
        break;
      }
  if (main != nullptr) {
    series.push_back(SeriesKey::whole(main->name));
    if (!shows_unit(main->unit)) return series;
    const double a = *finite_json_number(main->value);
    for (const ValueRow& row : rows) {
      if (series.size() == 3) break;
      if (&row == main || !is_number_row(row) || row.name == main->name || row.unit != main->unit)
        continue;
      const double b = *finite_json_number(row.value);
      if (a == 0.0 || b == 0.0) continue;
      if (std::max(std::fabs(a) / std::fabs(b), std::fabs(b) / std::fabs(a)) <= 30.0)
        series.push_back(SeriesKey::whole(row.name));
    }
    return series;
  }
  // No number: the entries of the first short list of numbers, the primary output's first.
  std::vector<const ValueRow*> ordered;
  for (const ValueRow& row : rows)
    if (row.name == primary) ordered.push_back(&row);
  for (const ValueRow& row : rows)
    if (row.name != primary) ordered.push_back(&row);
  for (const ValueRow* row : ordered) {
    if (!row->value.is_array()) continue;
    const json::Array& items = row->value.array();
    // Lists of one to six numbers qualify, and at most their first four entries are followed.
    if (items.empty() || items.size() > 6) continue;
    if (!json_number_list(items)) continue;
    for (std::uint64_t i = 0; i < items.size() && i < 4; ++i)
      series.push_back(SeriesKey::entry(row->name, i));
    break;
  }
  return series;
}

// Takes the first row with label text, skipping names that end in "_exact" or contain "form".
std::optional<std::string> label_row_of(const std::vector<ValueRow>& rows) {
  for (const ValueRow& row : rows)
    if (value_label_text(row.value) && !row.name.ends_with("_exact") &&
        row.name.find("form") == std::string::npos)
      return row.name;
  return std::nullopt;
}

// Whether two readings joined by the separator fit the readout line.
bool fit_together(const std::string& first, const std::string& second) {
  // The 3 counts the ";  " separator that joined_readout inserts.
  return count_chars(first) + 3 + count_chars(second) <= kReadoutChars;
}

std::string joined_readout(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  return first + ";  " + second;
}

std::string readout_of(const std::vector<ValueRow>& rows, const std::string& primary,
                       const std::vector<SeriesKey>& series) {
  if (rows.empty()) return {};
  // The reading is the primary row with assignment text, else the first followed number's row when
  // that is a whole row, else the first row.
  const ValueRow* reading = nullptr;
  for (const ValueRow& row : rows)
    if (row.name == primary && input_assignment_text(row)) {
      reading = &row;
      break;
    }
  if (reading == nullptr && !series.empty() && !series.front().is_entry())
    reading = find_row(rows, series.front().row);
  if (reading == nullptr) reading = &rows.front();
  std::string text = input_assignment_text(*reading).value_or("");

  if (!is_number_row(*reading)) {
    for (const ValueRow& row : rows) {
      if (row.name == reading->name || !is_number_row(row)) continue;
      if (const std::optional<std::string> other = input_assignment_text(row))
        text = fit_together(text, *other) ? joined_readout(text, *other)
                                          : joined_readout(*other, text);
      break;
    }
  } else if (count_chars(text) <= 34) {
    for (const ValueRow& row : rows) {
      if (row.name == reading->name) continue;
      const std::optional<std::string> other = input_assignment_text(row);
      if (!other) continue;
      if (fit_together(text, *other)) text = joined_readout(text, *other);
      break;
    }
  }
  return truncate_chars(text, kReadoutChars);
}

// The point counts of the sweeps for a affordable evaluations.
std::uint64_t first_sweep_points(std::uint64_t a) {
  // The first sweep uses two fifths of the affordable evaluations, at least min(a, 9) and at most
  // 41. So a of 100 gives 40, 200 gives 41, and 5 gives 5.
  return std::min<std::uint64_t>(std::max<std::uint64_t>(std::min<std::uint64_t>(a, 9), a * 2 / 5),
                                 41);
}
std::uint64_t later_sweep_points(std::uint64_t a) {
  // Later sweeps use three fifths, at least min(a, 9), so a of 20 gives 12.
  return std::max<std::uint64_t>(std::min<std::uint64_t>(a, 9), a * 3 / 5);
}

class FigureList {
 public:
  FigureList(const FigureContext& context, std::string_view key)
      : stem_(figure_stem(key)), note_(inputs_note(context.user_inputs)) {}

  void add(std::optional<FigureDraft> draft) { svg_document(note_, stem_, figures_, std::move(draft)); }
  std::size_t size() const { return figures_.size(); }
  std::vector<Figure> take() { return std::move(figures_); }

 private:
  std::string stem_;
  std::string note_;
  std::vector<Figure> figures_;
};

std::vector<Figure> run_builders(FigureBudget& budget, const FigureContext& context,
                                 std::string_view key) {
  FigureList figures(context, key);
  std::vector<SweepInput> candidates = sweep_candidates(budget, context);

  bool first_sweep = false;
  // If the budget is spent after the candidate search, all candidates are dropped, so no sweep, no
  // grid and no candidate for the roots figure follow.
  if (budget_spent(budget)) {
    candidates.clear();
  } else if (!candidates.empty()) {
    std::optional<FigureDraft> draft = sweep_figure(
        budget, context, candidates.front(), first_sweep_points(affordable_evaluations(budget)));
    first_sweep = draft.has_value();
    figures.add(std::move(draft));
  }

  if (!context.series.empty()) figures.add(choice_bars_figure(context, budget));
  figures.add(truth_table_figure(budget, context));
  for (FigureDraft& draft : genotype_figures(context, budget)) figures.add(std::move(draft));

  std::optional<SweepInput> first_candidate;
  if (!candidates.empty()) first_candidate = candidates.front();
  // All seven domain builders are called in order, including roots_figure, which may spend budget.
  // Only the first two drafts that are present are kept.
  std::optional<FigureDraft> domain[] = {
      network_figure(context),
      plane_figure(context),
      roots_figure(budget, context, first_candidate),
      values_figure(context),
      matrix_heatmap_draft(context),
      named_values_figure(context, 2),
      alphabet_shift_figure(context),
  };
  int kept = 0;
  for (std::optional<FigureDraft>& draft : domain)
    if (draft && kept < 2) {
      figures.add(std::move(draft));
      ++kept;
    }

  // The grid needs a label row on the first candidate, and neither of the first two candidates may
  // be an entry or a text input.
  if (candidates.size() >= 2 && candidates[0].label_row && !candidates[0].entry &&
      !candidates[0].text && !candidates[1].entry && !candidates[1].text)
    figures.add(number_grid_figure(budget, context, candidates[0], candidates[1]));

  // The later sweep skips the candidate the first sweep drew; if that sweep failed, the first
  // candidate is tried again.
  const std::size_t k = first_sweep ? 1 : 0;
  if (figures.size() >= 3) return figures.take();
  if (candidates.size() > k) {
    std::uint64_t count = later_sweep_points(affordable_evaluations(budget));
    // Fewer than 5 affordable points means no sweep, and at most 29 points are used. A failed
    // sweep retries once on the next candidate with a fresh count.
    if (count >= 5) {
      std::optional<FigureDraft> draft =
          sweep_figure(budget, context, candidates[k], std::min<std::uint64_t>(count, 29));
      if (!draft && candidates.size() > k + 1) {
        count = later_sweep_points(affordable_evaluations(budget));
        if (count >= 5)
          draft = sweep_figure(budget, context, candidates[k + 1], std::min<std::uint64_t>(count, 29));
      }
      figures.add(std::move(draft));
    }
  }

  // With fewer than two figures, the text and value fallbacks run, each later one only while the
  // list is still short.
  if (figures.size() >= 2) return figures.take();
  if (!context.series.empty()) figures.add(text_prefix_figure(context, budget));
  if (figures.size() < 2) figures.add(values_side_by_side_figure(context, 2));
  if (figures.size() == 0) figures.add(named_values_figure(context, 1));
  if (figures.size() == 0) figures.add(values_side_by_side_figure(context, 1));
  return figures.take();
}

}  // namespace

FigureContext make_figure_context(const ModelPack& model, std::string_view key,
                                  const std::optional<std::string>& target,
                                  std::vector<ValueRow> rows, const RequestInputs& inputs) {
  FigureContext context;
  const Procedure* procedure = find_capability(model.procedures, key);
  // Uses the procedure's primary output, else the solved target, else an empty name.
  context.primary = procedure != nullptr ? procedure->primary : target.value_or("");
  context.rows = std::move(rows);
  // Series are computed before the readout, which reads them.
  context.series = followed_numbers(context.rows, context.primary);
  context.label_row = label_row_of(context.rows);
  context.readout = readout_of(context.rows, context.primary, context.series);
  context.inputs = capability_input_views(model, key);
  context.user_inputs = inputs;
  return context;
}

std::optional<FigureDraft> matrix_heatmap_draft(const FigureContext& context) {
  for (const ValueRow& row : context.rows) {
    if (row.name.find("edge") != std::string::npos) continue;
    const std::optional<Matrix> matrix = json_number_matrix(row.value);
    // A single cell or less is not worth a heat map.
    if (!matrix || matrix->size() * matrix->front().size() <= 1) continue;
    const std::size_t r = matrix->size();
    const std::size_t c = matrix->front().size();
    std::vector<std::string> row_labels;
    std::vector<std::string> column_labels;
    // Rows and columns are labelled starting from 1.
    for (std::size_t i = 1; i <= r; ++i) row_labels.push_back(std::to_string(i));
    for (std::size_t j = 1; j <= c; ++j) column_labels.push_back(std::to_string(j));
    FigureDraft draft;
    draft.body = matrix_heatmap_figure(*matrix, row_labels, column_labels, context.readout);
    draft.title = computed_title(truncate_words(row.meaning.empty() ? row.name : row.meaning, 60)) +
                  " (" + std::to_string(r) + " x " + std::to_string(c) + ")";
    draft.caption = "Each cell is one entry of " + row.name +
                    " for your inputs (row by row; shade by size and sign).";
    return draft;
  }
  return std::nullopt;
}

std::vector<Figure> make_figures(const ModelPack& model, std::string_view key,
                                 const RequestInputs& inputs, std::optional<std::string> target,
                                 std::optional<std::uint64_t> budget, std::optional<double> ms,
                                 std::optional<MemoAnswer> memo, FigureClock clock) {
  FigureBudget figure_budget =
      make_figure_budget(model, key, target, budget, ms, std::move(clock));
  // No base answer, from either the memo or a solve, means no figures at all.
  const std::optional<Answer> answer = figure_base_answer(figure_budget, inputs, std::move(memo));
  if (!answer) return {};
  std::vector<ValueRow> rows = answer_value_rows(model, key, *answer);
  if (rows.empty()) return {};
  // The answer's own target names the primary output when the capability is not a procedure.
  const FigureContext context = make_figure_context(model, key, answer->target, std::move(rows), inputs);
  return run_builders(figure_budget, context, key);
}

// Taking the list by value moves ownership here, and clearing it frees every figure's texts.
void drop_figures(std::vector<Figure> figures) { figures.clear(); }

std::vector<Figure> make_request_figures(const ModelPack& model, const json::Value& request) {
  FigureRequest read = read_figure_request(request);
  return make_figures(model, read.key, read.inputs, std::move(read.target), read.budget, read.ms,
                      memo_answer_for(request));
}

}  // namespace tn::figures
