/*
 * Builds a truth-table figure from text inputs by re-solving the capability under a FigureBudget.
 * truth_table_figure picks the answer row to follow, then passes the first text input that
 * name_list splits into entries to assignment_table, which rewrites each entry as 0 or 1. Failing
 * that, formula_table parses up to three text inputs as boolean formulas, substitutes every
 * assignment of their variables and tabulates the boolean answer. Both number assignments with the
 * first variable in the highest bit. drawing shows a table for up to four variables and a Karnaugh
 * map of the last column beyond that.
 */
#include "figures/truth_table_figure.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text_edit.h"
#include "base/number_text.h"
#include "base/unicode_text.h"
#include "figures/boolean_formula.h"
#include "figures/changed_inputs.h"
#include "figures/domain_inputs.h"
#include "figures/figure_text.h"
#include "figures/plot_frame.h"
#include "figures/truth_table_drawing.h"

namespace tn::figures {

namespace {

// formula_table gives up above 6 variables (64 rows), at most 3 formula inputs are read, and above
// 4 variables the figure is drawn as a map.
constexpr std::size_t kMostVariables = 6;
constexpr std::size_t kMostFormulas = 3;
constexpr std::size_t kLargestTable = 4;

struct TextInput {
  std::string name;
  std::string text;
};

struct FormulaInput {
  std::string name;
  std::string text;
  std::vector<FormulaToken> tokens;
};

// Every text input that has a text value, in request order, with no check on its content.
std::vector<TextInput> text_inputs(const FigureContext& context) {
  std::vector<TextInput> out;
  for (const auto& [name, value] : context.user_inputs) {
    const InputView* view = input_view_named(context.inputs, name);
    if (view == nullptr || view->type != "text") continue;
    if (std::optional<std::string> text = input_value_text(value))
      out.push_back(TextInput{name, std::move(*text)});
  }
  return out;
}

// A boolean counts 1 or 0, a finite number itself; nothing else has a value.
std::optional<double> truth_value(const json::Value& value) {
  // Other values go through finite_json_number, so strings and non-finite numbers give no value.
  if (value.is_bool()) return value.as_bool() ? 1.0 : 0.0;
  return finite_json_number(value);
}

std::optional<double> row_value(const std::vector<ValueRow>& rows, const std::string& name) {
  // A missing row and a row without a truth value both give no value.
  const ValueRow* row = find_row(rows, name);
  return row != nullptr ? truth_value(row->value) : std::nullopt;
}

// The value the named row takes when the capability is solved at these inputs.
std::optional<double> resolved_value(FigureBudget& budget, const RequestInputs& inputs,
                                     const std::string& name) {
  const std::optional<Answer> answer = budgeted_solve(budget, inputs);
  // No value when the budgeted solve gives no answer, or when the budget has no model to read rows
  // with.
  if (!answer || budget.model == nullptr) return std::nullopt;
  return row_value(answer_value_rows(*budget.model, budget.key, *answer), name);
}

// The bit written the way the user wrote the value it replaces: a digit for a digit, t or f for
// a one-letter value, true or false otherwise, in the replaced value's capitals.
std::string truth_literal_like(std::string_view written, int bit) {
  // "TRUE" with bit 0 gives "FALSE", "T" gives "F", "True" gives "False", and a digit stays a
  // plain digit whatever the case; any other word, such as "yes", becomes true or false.
  const std::string lowered = ascii_lower_text(written);
  std::string word;
  if (lowered == "0" || lowered == "1")
    return bit == 1 ? "1" : "0";
  else if (lowered == "t" || lowered == "f")
    word = bit == 1 ? "t" : "f";
  else
    word = bit == 1 ? "true" : "false";
  if (!written.empty() && std::all_of(written.begin(), written.end(), is_ascii_upper))
    return ascii_upper_text(word);
  if (!written.empty() && is_ascii_upper(written.front())) return capitalize_first(word);
  return word;
}

bool written_true(std::string_view written) {
  const std::string lowered = ascii_lower_text(written);
  // Only true, 1 and t count as true, in any case; every other spelling counts as false.
  return lowered == "true" || lowered == "1" || lowered == "t";
}

std::uint64_t row_count(std::size_t n) { return std::uint64_t{1} << n; }

// Counts cells holding a nonzero value; absent cells count as neither true nor false.
std::size_t true_rows(const TruthColumn& column) {
  return static_cast<std::size_t>(std::count_if(
      column.cells.begin(), column.cells.end(),
      [](const std::optional<double>& v) { return v && *v != 0.0; }));
}

std::size_t present_cells(const TruthColumn& column) {
  return static_cast<std::size_t>(std::count_if(
      column.cells.begin(), column.cells.end(),
      [](const std::optional<double>& v) { return v.has_value(); }));
}

std::string drawing(const std::vector<std::string>& variables,
                    const std::vector<TruthColumn>& columns, bool ring, std::uint64_t ring_row,
                    const std::string& readout) {
  // Up to 4 variables every column is drawn; above that only the last goes into the map, so
  // columns must not be empty.
  if (variables.size() <= kLargestTable)
    return draw_truth_table(variables, columns, ring, ring_row, readout);
  return draw_karnaugh_map(variables, columns.back().cells, ring, ring_row, readout);
}

// Every assignment of the variables a text input names, the user's own taken from the answer.
std::optional<FigureDraft> assignment_table(FigureBudget& budget, const FigureContext& context,
                                            const TextInput& input,
                                            const std::vector<NameEntry>& entries,
                                            const ValueRow& followed) {
  std::vector<std::string> variables;
  for (const NameEntry& entry : entries) variables.push_back(entry.name);
  const std::size_t n = variables.size();
  const std::uint64_t rows = row_count(n);
  // The user's own row reuses the answer, so 2^n - 1 re-solves are needed; with fewer affordable
  // the figure is dropped before any is spent.
  if (affordable_evaluations(budget) < rows - 1) return std::nullopt;

  std::uint64_t user_row = 0;
  // Builds the user's assignment number with the first entry highest, as the drawings expect:
  // entries reading true, 0 and 1 give 101 = 5.
  for (const NameEntry& entry : entries)
    user_row = (user_row << 1) |
               (written_true(std::string_view(input.text).substr(entry.start, entry.end - entry.start))
                    ? 1U
                    : 0U);
  // followed was chosen for having a truth value, so this is present when called from
  // truth_table_figure.
  const std::optional<double> user_value = truth_value(followed.value);

  TruthColumn column{followed.name, {}};
  for (std::uint64_t r = 0; r < rows; ++r) {
    if (r == user_row) {
      column.cells.push_back(user_value);
      continue;
    }
    // Each other row splices a literal for bits[i] into entry i's span and copies the text between
    // spans, which relies on entries ordered by start and not overlapping.
    const std::vector<int> bits = assignment_bits(n, r);
    std::string text;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const NameEntry& entry = entries[i];
      text += input.text.substr(pos, entry.start - pos);
      text += truth_literal_like(
          std::string_view(input.text).substr(entry.start, entry.end - entry.start), bits[i]);
      pos = entry.end;
    }
    text += input.text.substr(pos);
    // Only this input's text changes; every other input stays as entered.
    column.cells.push_back(
        resolved_value(budget, inputs_with_text(context.user_inputs, input.name, text), followed.name));
  }
  // Fewer than two values make no table.
  if (present_cells(column) < 2) return std::nullopt;

  const bool map = n > kLargestTable;
  const std::string count = std::to_string(rows);
  const std::string names = join(variables, ", ");
  FigureDraft draft;
  // The ring always marks user_row, whose value comes from the existing answer.
  draft.body = drawing(variables, {column}, true, user_row, context.readout);
  draft.title = "Truth table: " + followed.name + " for every value of " + truncate_words(names, 40);
  draft.caption =
      capitalize_leading_word(strip_parenthetical(row_display_name(context.rows, followed.name))) +
      " for each of the " + count + " assignments of 0 and 1 to " + names +
      (map ? " (cells ordered as a Karnaugh map)" : "") +
      ", each computed with that assignment as " + input.name +
      " and your other inputs as entered; " + std::to_string(true_rows(column)) + " of " + count +
      " give a nonzero value. " + (map ? "Ringed cell" : "Ringed row") + ": your " + input.name +
      " (" + truncate_chars(input.text, 40) + ") gives " + followed.name + " = " +
      (user_value ? format_significant(*user_value, 4) : std::string()) + ".";
  return draft;
}

// The assignment an answer row names as an object of variables, when it names one.
struct Ring {
  // Name of the answer row holding the assignment.
  std::string row;
  // The assignment number, first variable highest, as the drawings number rows.
  std::uint64_t number = 0;
};

std::optional<Ring> answer_ring(const std::vector<ValueRow>& rows,
                                const std::vector<std::string>& variables) {
  const std::size_t n = variables.size();
  for (const ValueRow& row : rows) {
    // Takes the first object row whose members, at least one and no more than the variables, all
    // name a variable and hold a truth value.
    if (!row.value.is_object()) continue;
    const json::Object& members = row.value.object();
    if (members.empty() || members.size() > n) continue;
    const bool fits = std::all_of(members.begin(), members.end(), [&](const json::Member& m) {
      return std::find(variables.begin(), variables.end(), m.name) != variables.end() &&
             truth_value(m.value).has_value();
    });
    if (!fits) continue;
    std::uint64_t number = 0;
    // Variables the object leaves out count as 0: for variables a, b, c and members a true and c 1
    // the number is 101 = 5; the check above ensures truth_value has a value here.
    for (std::size_t i = 0; i < n; ++i) {
      const json::Value* v = members.find(variables[i]);
      const bool set = v != nullptr && *truth_value(*v) != 0.0;
      number = (number << 1) | (set ? 1U : 0U);
    }
    return Ring{row.name, number};
  }
  return std::nullopt;
}

RequestInputs with_formulas(const RequestInputs& inputs, const std::vector<FormulaInput>& formulas,
                            const std::string& text) {
  // Sets every formula input to the same text, on top of the given inputs.
  RequestInputs out = inputs;
  for (const FormulaInput& f : formulas) out = inputs_with_text(out, f.name, text);
  return out;
}

// Every assignment of the variables of the formulas: each formula's own value where it changes
// the answer, and the answer itself.
std::optional<FigureDraft> formula_table(FigureBudget& budget, const FigureContext& context,
                                         const std::vector<TextInput>& texts) {
  const ValueRow* answer_row = nullptr;
  // The primary row is followed when boolean, else the first boolean row; without one there is no
  // formula table.
  if (const ValueRow* p = find_row(context.rows, context.primary); p != nullptr && p->value.is_bool())
    answer_row = p;
  if (answer_row == nullptr)
    for (const ValueRow& row : context.rows)
      if (row.value.is_bool()) {
        answer_row = &row;
        break;
      }
  if (answer_row == nullptr) return std::nullopt;
  const std::string& answer_name = answer_row->name;

  std::vector<FormulaInput> formulas;
  for (const TextInput& input : texts) {
    // Texts that do not parse as boolean formulas are skipped and do not count toward the three.
    if (formulas.size() == kMostFormulas) break;
    if (std::optional<BooleanFormula> f = parse_boolean_formula(input.text))
      formulas.push_back(FormulaInput{input.name, input.text, std::move(f->tokens)});
  }
  if (formulas.empty()) return std::nullopt;

  std::vector<std::string> variables;
  for (const FormulaInput& f : formulas)
    for (const FormulaToken& t : f.tokens) variables.push_back(t.name);
  // The distinct token names across all formulas, sorted, so the alphabetically first variable
  // takes the highest bit.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  const std::size_t n = variables.size();
  if (n > kMostVariables) return std::nullopt;
  const std::uint64_t rows = row_count(n);
  // One evaluation beyond the rows is required for the probe below, which spends a second one when
  // digits give no answer.
  if (affordable_evaluations(budget) < rows + 1) return std::nullopt;

  // The literals the capability reads: digits when it takes them, else words.
  std::string true_text = "1";
  std::string false_text = "0";
  // Probes for the literal style by setting every formula to "1"; with no answer it retries with
  // "true", and if neither works there is no figure.
  std::optional<double> all_true =
      resolved_value(budget, with_formulas(context.user_inputs, formulas, "1"), answer_name);
  if (!all_true) {
    true_text = "true";
    false_text = "false";
    all_true = resolved_value(budget, with_formulas(context.user_inputs, formulas, "true"), answer_name);
  }
  if (!all_true) return std::nullopt;
  // Every formula set to true, the reference each formula's own column starts from.
  const RequestInputs base = with_formulas(context.user_inputs, formulas, true_text);

  std::vector<bool> own(formulas.size(), false);
  std::uint64_t granted = 0;
  for (std::size_t k = 0; k < formulas.size(); ++k) {
    const std::uint64_t a = affordable_evaluations(budget);
    // The probe runs only when, after one evaluation for itself, the budget still covers rows
    // evaluations for each column granted so far, this one and the answer column: with 8 rows and
    // nothing granted, 17 must be affordable.
    if ((a == 0 ? 0 : a - 1) < (granted + 2) * rows) continue;
    const std::optional<double> flipped =
        resolved_value(budget, inputs_with_text(base, formulas[k].name, false_text), answer_name);
    // A formula earns its own column only when setting it false, with the others true, changes the
    // answer.
    if (flipped && *flipped != *all_true) {
      own[k] = true;
      ++granted;
    }
  }

  // The formula's text with its variables replaced by the literals of assignment r.
  const auto rewritten = [&](const FormulaInput& f, std::uint64_t r) {
    return substitute_truth_values(f.text, f.tokens, variables, assignment_bits(n, r), true_text,
                                   false_text);
  };
  std::vector<TruthColumn> columns;
  for (std::size_t k = 0; k < formulas.size(); ++k) {
    if (!own[k]) continue;
    // The answer with this formula rewritten for the row and the other formulas held true.
    TruthColumn column{formulas[k].name, {}};
    for (std::uint64_t r = 0; r < rows; ++r)
      column.cells.push_back(resolved_value(
          budget, inputs_with_text(base, formulas[k].name, rewritten(formulas[k], r)), answer_name));
    columns.push_back(std::move(column));
  }
  // A single formula with its own column already gives the answer for each row, so no answer
  // column is added; otherwise the answer column comes last.
  if (!(formulas.size() == 1 && own[0])) {
    TruthColumn column{answer_name, {}};
    for (std::uint64_t r = 0; r < rows; ++r) {
      RequestInputs inputs = context.user_inputs;
      // Every formula is rewritten with the same assignment, on top of the user's inputs rather
      // than base.
      for (const FormulaInput& f : formulas) inputs = inputs_with_text(inputs, f.name, rewritten(f, r));
      column.cells.push_back(resolved_value(budget, inputs, answer_name));
    }
    columns.push_back(std::move(column));
  }
  // No figure unless some column has at least two values.
  if (std::none_of(columns.begin(), columns.end(),
                   [](const TruthColumn& c) { return present_cells(c) >= 2; }))
    return std::nullopt;

  const std::optional<Ring> ring = answer_ring(context.rows, variables);
  const bool map = n > kLargestTable;
  std::vector<std::string> formula_names;
  for (const FormulaInput& f : formulas) formula_names.push_back(f.name);
  const std::string names = join(variables, ", ");
  const std::string inputs_named = join(formula_names, " and ");
  const std::string count = std::to_string(rows);
  // True rows are counted in the last column, the one a map draws.
  const std::string trues = std::to_string(true_rows(columns.back()));

  FigureDraft draft;
  draft.body = drawing(variables, columns, ring.has_value(), ring ? ring->number : 0, context.readout);
  draft.title = "Truth table of " + truncate_words(inputs_named, 30) + " over " +
                truncate_words(names, 30);
  std::string caption = "Every assignment of true (1) and false (0) to " + names + " (" + count +
                        (map ? " cells, ordered as a Karnaugh map" : " rows") +
                        "), each computed with the variables of " + inputs_named +
                        " replaced by those values. ";
  std::vector<std::string> labels;
  for (const TruthColumn& c : columns)
    if (c.label != answer_name) labels.push_back(c.label);
  // Reached by the single formula with its own column and no answer column.
  if (labels.size() == 1 && columns.back().label != answer_name) {
    caption += "Column " + labels.front() + ": the formula's value in that row; " + trues + " of " +
               count + " rows make it true.";
  } else {
    // Formula columns are named only in table form, as the map shows just the last column.
    if (!map && !labels.empty())
      caption += "Columns " + join(labels, ", ") + ": each formula's value in that row; ";
    caption += "column " + answer_name + " (" +
               lowercase_first(row_display_name(context.rows, answer_name)) +
               "): the answer for that row's values alone; " + trues + " of " + count +
               " rows give true.";
  }
  if (ring) {
    std::vector<std::string> bits;
    const std::vector<int> ring_bits = assignment_bits(n, ring->number);
    for (std::size_t i = 0; i < n; ++i) bits.push_back(variables[i] + " = " + std::to_string(ring_bits[i]));
    caption += " Ringed: " + ring->row + " (" + join(bits, ", ") + ").";
  }
  draft.caption = std::move(caption);
  return draft;
}

}  // namespace

std::optional<FigureDraft> truth_table_figure(FigureBudget& budget, const FigureContext& context) {
  const std::vector<TextInput> texts = text_inputs(context);
  if (texts.empty()) return std::nullopt;

  const ValueRow* followed = nullptr;
  // The primary row when it has a truth value, else the first row that has one.
  if (const ValueRow* p = find_row(context.rows, context.primary);
      p != nullptr && truth_value(p->value))
    followed = p;
  if (followed == nullptr)
    for (const ValueRow& row : context.rows)
      if (truth_value(row.value)) {
        followed = &row;
        break;
      }
  if (followed == nullptr) return std::nullopt;

  // The first text input name_list accepts decides: its table is returned even when empty, and
  // formula_table runs only when no input is accepted.
  for (const TextInput& input : texts)
    if (std::optional<std::vector<NameEntry>> entries = name_list(input.text))
      return assignment_table(budget, context, input, *entries, *followed);
  return formula_table(budget, context, texts);
}

}  // namespace tn::figures
