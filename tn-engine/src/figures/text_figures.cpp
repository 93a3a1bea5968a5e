/*
 * Builds two figures for text inputs. alphabet_shift_figure pairs the ASCII letters of the first
 * usable text input with a string answer row of as many letters, and bars each letter's shift
 * along the alphabet using only the existing answer. text_prefix_figure takes up to two text
 * inputs made of letters and blanks and re-solves the capability with their prefixes under the
 * shared FigureBudget. It hands the results to prefix_line for one input or prefix_grid for two.
 * In both prefix figures spread_indices picks the prefix lengths to sample, and the full-input
 * point or cell is read from the existing answer rows instead of being re-solved.
 */
#include "figures/text_figures.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/number_text.h"
#include "base/unicode_text.h"
#include "figures/bar_chart.h"
#include "figures/changed_inputs.h"
#include "figures/domain_inputs.h"
#include "figures/figure_text.h"
#include "figures/line_chart.h"
#include "figures/plot_frame.h"
#include "figures/value_figures.h"

namespace tn::figures {

namespace {

// Caps on the shift figure: the bars drawn, and the letters a text may have for it to be used at
// all.
constexpr std::size_t kMostShiftBars = 40;
constexpr std::size_t kMostShiftLetters = 400;
// Bounds, in characters, on a text that qualifies for the prefix figures, and the most points on a
// prefix line.
constexpr std::size_t kFewestPrefixChars = 3;
constexpr std::size_t kMostPrefixChars = 400;
constexpr std::uint64_t kMostPrefixPoints = 40;
// A prefix grid has at most this many rows and columns, so at most 100 cells.
constexpr std::uint64_t kMostGridSide = 10;


// Keeps only ASCII letters, so digits, blanks, punctuation and non-ASCII letters are dropped
// before positions are paired.
std::string letters_of(std::string_view text) {
  std::string out;
  for (char c : text)
    if (is_ascii_letter(c)) out += c;
  return out;
}

// The first n characters, cut at the byte offset char_byte_offset gives for n; n equal to the
// character count gives the whole text.
std::string prefix_of(std::string_view text, std::uint64_t n) {
  return std::string(text.substr(0, char_byte_offset(text, n)));
}

// Letters, blanks and other alphabetic characters only, 3 to 400 of them.
bool is_prefix_text(std::string_view text) {
  // Counts code points, not bytes, so a multi-byte letter counts once toward the bound; any
  // malformed sequence rejects the whole text.
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    pos += c.size;
    ++count;
    if (c.malformed()) return false;
    const char32_t cp = c.code_point;
    // Code points from 0x80 to 0xA9 fail, as do ASCII characters other than letters and the blank.
    const bool fits = cp == U' ' || (cp < 0x80 && is_ascii_letter(static_cast<char>(cp))) ||
                      (cp >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ALPHABETIC));
    if (!fits) return false;
  }
  return count >= kFewestPrefixChars && count <= kMostPrefixChars;
}

struct NamedText {
  std::string name;
  std::string text;
};

// The qualifying text inputs in request order, at most `most` of them.
std::vector<NamedText> input_text_next(const FigureContext& context, std::size_t most) {
  // Inputs without a view, of another type, without a text value or failing is_prefix_text are
  // skipped and do not count toward most.
  std::vector<NamedText> out;
  for (const auto& [name, value] : context.user_inputs) {
    if (out.size() == most) break;
    const InputView* view = input_view_named(context.inputs, name);
    if (view == nullptr || view->type != "text") continue;
    std::optional<std::string> text = input_value_text(value);
    if (text && is_prefix_text(*text)) out.push_back(NamedText{name, std::move(*text)});
  }
  return out;
}

std::optional<FigureDraft> prefix_line(const FigureContext& context, FigureBudget& budget,
                                       const SeriesKey& key, const std::string& y,
                                       const NamedText& input) {
  // Lengths are counted in characters to match prefix_of.
  const std::uint64_t length = count_chars(input.text);
  // Each sampled length below the full one costs a re-solve, so samples are held to what the
  // budget affords; with 0 or 1 affordable, spread_indices returns only the full length, present
  // stays at 1 and no figure is drawn.
  const std::uint64_t m = std::min(affordable_evaluations(budget), kMostPrefixPoints);
  LineSeries series;
  std::optional<double> lo;
  std::optional<double> hi;
  std::size_t present = 0;
  for (std::uint64_t l : spread_indices(length, m)) {
    // The full length reuses the existing answer; every shorter prefix is re-solved with only this
    // input changed.
    const std::optional<double> value =
        l == length ? row_number(context.rows, key)
                    : resolved_row_number(budget,
                                      inputs_with_text(context.user_inputs, input.name,
                                                       prefix_of(input.text, l)),
                                      key);
    // A prefix with no value keeps its slot as an empty point, so later points keep their lengths.
    if (!value) {
      series.points.emplace_back(std::nullopt);
      continue;
    }
    series.points.emplace_back(std::pair{static_cast<double>(l), *value});
    ++present;
    lo = lo ? std::min(*lo, *value) : *value;
    hi = hi ? std::max(*hi, *value) : *value;
  }
  // At least three values are required; lo and hi are set as soon as present is above zero, so
  // they hold values below.
  if (present < 3) return std::nullopt;
  // A flat line is rejected with a relative tolerance: values 5, 5 and 5 spread by 0, not above
  // 5e-12, and all zeros compare 0 with 0, which also fails.
  if (*hi - *lo <= 1e-12 * std::max(std::fabs(*hi), std::fabs(*lo))) return std::nullopt;
  // Read again for the marker and caption; without a full-input value there is no figure even when
  // shorter prefixes solved.
  const std::optional<double> v = row_number(context.rows, key);
  if (!v) return std::nullopt;

  LineChart chart;
  chart.series.push_back(std::move(series));
  chart.x_min = 1.0;
  chart.x_max = static_cast<double>(length);
  chart.x_title = "Length of the prefix of " + input.name;
  chart.y_title = y;
  chart.marker = std::pair{static_cast<double>(length), *v};
  chart.marker_label = "your full input";
  chart.readout = context.readout;
  chart.discrete = true;

  const std::string plain = strip_parenthetical(y);
  FigureDraft draft;
  draft.body = draw_lines(chart);
  draft.title = truncate_words(plain, 50) + " for growing prefixes of " + input.name;
  draft.caption = capitalize_leading_word(plain) + " for the first 1, 2, ... letters of " + input.name +
                  "; the last point is your full input (" + series_key_text(key) + " = " +
                  format_significant(*v, 4) + ")." + cut_off_note(chart);
  return draft;
}

// Integer floor of the square root: the double estimate is nudged down while its square is too big
// and up while the next square still fits, undoing rounding. For 10 the estimate 3 stays, as 9 ≤
// 10 < 16.
std::uint64_t whole_square_root(std::uint64_t a) {
  std::uint64_t s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(a)));
  while (s > 0 && s * s > a) --s;
  while ((s + 1) * (s + 1) <= a) ++s;
  return s;
}

std::optional<FigureDraft> prefix_grid(const FigureContext& context, FigureBudget& budget,
                                       const SeriesKey& key, const std::string& y,
                                       const NamedText& first, const NamedText& second) {
  // The grid uses at most side squared evaluations, so the side is the whole square root of what
  // is affordable; below 9 the side is under 3 and there is no grid.
  const std::uint64_t s = whole_square_root(affordable_evaluations(budget));
  if (s < 3) return std::nullopt;
  const std::uint64_t m = std::min(s, kMostGridSide);
  const std::uint64_t l1 = count_chars(first.text);
  const std::uint64_t l2 = count_chars(second.text);
  const std::vector<std::uint64_t> rows = spread_indices(l1, m);
  const std::vector<std::uint64_t> columns = spread_indices(l2, m);

  // Cells start as NaN so a prefix pair without a value stays blank in the heat map.
  Matrix cells(rows.size(), std::vector<double>(columns.size(), std::numeric_limits<double>::quiet_NaN()));
  std::size_t finite = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < columns.size(); ++j) {
      std::optional<double> value;
      // Only the bottom-right pair, both full lengths, reuses the existing answer; every other
      // cell re-solves with both inputs cut to their prefixes.
      if (rows[i] == l1 && columns[j] == l2) {
        value = row_number(context.rows, key);
      } else {
        const RequestInputs one =
            inputs_with_text(context.user_inputs, first.name, prefix_of(first.text, rows[i]));
        value = resolved_row_number(
            budget, inputs_with_text(one, second.name, prefix_of(second.text, columns[j])), key);
      }
      if (value) {
        cells[i][j] = *value;
        if (std::isfinite(*value)) ++finite;
      }
    }
  // Non-finite values are stored, but only finite ones count toward the four a heat map needs.
  if (finite < 4) return std::nullopt;

  const std::string plain = strip_parenthetical(y);
  FigureDraft draft;
  draft.body = matrix_heatmap_figure(cells, prefix_labels(rows, first.text),
                                     prefix_labels(columns, second.text), context.readout);
  draft.title = truncate_words(plain, 50) + " for the prefixes of " + first.name + " and " +
                second.name;
  draft.caption = "Each cell: " + lowercase_first(plain) + " for the first letters of " +
                  first.name + " (row, its last letters shown) and of " + second.name +
                  " (column); the bottom-right cell is your full input.";
  return draft;
}

}  // namespace

// count ≥ length returns every length from 1 (nothing for length 0); count 0 or 1 returns only
// length. Otherwise integer steps run from 1 to length: length 10 and count 4 give 1, 4, 7, 10.
std::vector<std::uint64_t> spread_indices(std::uint64_t length, std::uint64_t count) {
  std::vector<std::uint64_t> out;
  if (count >= length) {
    for (std::uint64_t l = 1; l <= length; ++l) out.push_back(l);
    return out;
  }
  if (count <= 1) return {length};
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t l = i * (length - 1) / (count - 1) + 1;
    // Keeps one entry when two steps round to the same length.
    if (out.empty() || out.back() != l) out.push_back(l);
  }
  return out;
}

std::vector<std::string> prefix_labels(const std::vector<std::uint64_t>& indices,
                                       std::string_view characters) {
  std::vector<std::string> labels;
  labels.reserve(indices.size());
  // keep_last_chars keeps the last 6 characters of each prefix, so long texts still get short
  // labels.
  for (std::uint64_t l : indices) labels.push_back(keep_last_chars(prefix_of(characters, l), 6));
  return labels;
}

std::optional<FigureDraft> alphabet_shift_figure(const FigureContext& context) {
  // Text inputs are tried in request order, and the first that pairs with a string answer row
  // wins.
  for (const auto& [name, value] : context.user_inputs) {
    const InputView* view = input_view_named(context.inputs, name);
    if (view == nullptr || view->type != "text") continue;
    const std::optional<std::string> text = input_value_text(value);
    // A text input whose value is not text ends the search with no figure instead of moving on to
    // the next input.
    if (!text) return std::nullopt;
    const std::string in = letters_of(*text);
    const std::size_t n = in.size();
    if (n < 2 || n > kMostShiftLetters) continue;
    // Rows are searched in order for the first string value with exactly n letters.
    for (const ValueRow& row : context.rows) {
      if (!row.value.is_string()) continue;
      const std::string out = letters_of(row.value.text());
      if (out.size() != n) continue;

      std::vector<std::string> labels;
      Series shifts{"", {}};
      for (std::size_t k = 0; k < n && k < kMostShiftBars; ++k) {
        // Each bar's label is the input letter followed by the output letter.
        labels.push_back(std::string{in[k], out[k]});
        // Shift from input to output letter, ignoring case and wrapping after Z: a to D gives 3,
        // and Z to C gives (2 - 25 + 26) % 26 = 3.
        const int d = (ascii_upper(out[k]) - ascii_upper(in[k]) + 26) % 26;
        shifts.values.emplace_back(static_cast<double>(d));
      }
      FigureDraft draft;
      draft.body = draw_bars(labels, {shifts}, {}, "Letter (in, out)", "Shift in the alphabet",
                             context.readout);
      draft.title = "How far each letter of " + name + " moves";
      draft.caption = "For each letter of " + name + " and the same position of " + row.name +
                      ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                      (n > kMostShiftBars ? " (first 40 letters)" : "") + ".";
      return draft;
    }
  }
  return std::nullopt;
}

std::optional<FigureDraft> text_prefix_figure(const FigureContext& context, FigureBudget& budget) {
  // Only the first series is followed; without one, or when it is_entry, there is nothing to plot.
  if (context.series.empty() || context.series.front().is_entry()) return std::nullopt;
  const SeriesKey& key = context.series.front();
  const std::string y = series_label(context.rows, key);
  const std::vector<NamedText> texts = input_text_next(context, 2);
  if (texts.empty()) return std::nullopt;
  // One qualifying text gives a line over its prefix lengths; two give a grid over pairs of prefix
  // lengths.
  if (texts.size() == 1) return prefix_line(context, budget, key, y, texts[0]);
  return prefix_grid(context, budget, key, y, texts[0], texts[1]);
}

}  // namespace tn::figures
