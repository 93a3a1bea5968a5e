/*
 * Draws one bar per choice of a boolean or choice input, re-solving under the shared figure budget
 * with only that input changed and every other input as the user entered it. Inputs are tried in
 * the order of the user's inputs, and the first whose bars differ yields the figure. The user's
 * own choice takes its value from the answer already computed rather than from a new solve.
 */
#include "figures/choice_bars.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "figures/bar_chart.h"
#include "figures/changed_inputs.h"
#include "figures/domain_inputs.h"
#include "figures/figure_text.h"

namespace tn::figures {

namespace {

// Compares choices ignoring case and surrounding white space, so " True " matches the choice
// "true".
std::string folded(std::string_view text) { return lower_case(trim_white_space(text)); }

}  // namespace

std::optional<FigureDraft> choice_bars_figure(const FigureContext& context, FigureBudget& budget) {
  if (context.series.empty() || context.user_inputs.empty() || context.inputs.empty() ||
      budget.model == nullptr)
    return std::nullopt;
  // Only the first followed number is charted.
  const SeriesKey& q = context.series.front();
  for (const auto& [name, value] : context.user_inputs) {
    const InputView* view = input_view_named(context.inputs, name);
    if (view == nullptr || (view->type != "boolean" && view->type != "choice")) continue;
    const std::vector<std::string>& choices = view->choices;
    // Allows two to twelve choices. The user's own choice needs no solve, so choices minus one
    // evaluations must fit, e.g. three for four choices.
    if (choices.size() < 2 || choices.size() > 12 ||
        affordable_evaluations(budget) < choices.size() - 1)
      continue;

    const std::string user = folded(input_value_text(value).value_or(""));
    std::vector<std::optional<double>> values;
    std::optional<std::size_t> highlight;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (folded(choices[i]) == user) {
        values.push_back(row_number(context.rows, q));
        highlight = i;
        continue;
      }
      const std::optional<Answer> answer =
          budgeted_solve(budget, inputs_with_text(context.user_inputs, name, choices[i]));
      // A refused or unsolved evaluation leaves that bar empty rather than dropping the choice.
      values.push_back(answer ? row_number(answer_value_rows(*budget.model, budget.key, *answer), q)
                              : std::nullopt);
    }
    std::optional<double> lo;
    std::optional<double> hi;
    std::size_t present = 0;
    for (const std::optional<double>& v : values)
      if (v) {
        ++present;
        lo = lo ? std::min(*lo, *v) : *v;
        hi = hi ? std::max(*hi, *v) : *v;
      }
    // Skips inputs whose bars are all equal within a relative 1e-12. For example, lo 100 and hi
    // 100.00000000001 differ by 1e-11, which is below 1e-10, so that input is skipped.
    if (present < 2 || !(*hi - *lo > 1e-12 * std::max(std::fabs(*lo), std::fabs(*hi)))) continue;

    const std::string y = series_label(context.rows, q);
    const std::string& meaning = view->meaning;
    FigureDraft draft;
    draft.body = single_series_bars(choices, Series{"", values}, highlight,
                                    capitalize_leading_word(truncate_words(meaning, 50)), y,
                                    context.readout);
    draft.title = truncate_words(strip_parenthetical(y), 60) + " for each choice of " +
                  lowercase_first(truncate_words(meaning, 50));
    draft.caption = capitalize_leading_word(strip_parenthetical(y)) + " for every choice of " + name +
                    ", every other input as you entered it (highlighted: your choice). " +
                    join(entry_value_texts(choices, values), "; ") + ".";
    return draft;
  }
  return std::nullopt;
}

}  // namespace tn::figures
