// The short texts of figures: labels, titles, captions and the quoting of values, all cut by
// characters (never bytes) and worded the same way by every figure; and the small readings of
// text the builders share (a text in one ASCII case, a list of assignments, a leading number).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/input_value.h"
#include "figures/figure_records.h"
#include "json/json.h"

namespace tn::figures {

// The text with its ASCII letters in one case; other bytes stay.
std::string ascii_upper_text(std::string_view text);
std::string ascii_lower_text(std::string_view text);

// The faces figure texts are set in: DejaVu Sans, DejaVu Sans Bold (the weight of titles and
// bar labels) and DejaVu Sans Mono (tick labels, readouts, marker and value labels).
enum class FigureFont { Sans, Bold, Mono };

// The width in figure units of a one-line text at a font size: the sum of the faces' advance
// widths, exact for printable ASCII (kerning, which only narrows these faces' pairs, left out)
// and the widest advance of the face for any other character.
double text_width(std::string_view text, FigureFont font, double size);

// The text cut as truncate_chars cuts it, to the most characters whose width fits the room; a
// text that fits is unchanged.
std::string fit_text(std::string_view text, FigureFont font, double size, double room);

// The text cut between words as truncate_words cuts it, to the most characters whose width fits
// the room; fit_text's cut when no cut between words fits.
std::string fit_words(std::string_view text, FigureFont font, double size, double room);

// At most n characters: a longer text keeps its first n - 3 characters, trailing white space
// removed, and "..." (cut to n characters when n is below 3).
std::string truncate_chars(std::string_view text, std::size_t n);

// At most n characters, cut between words: a longer text keeps the words that fit in its first
// n - 3 characters, without the blanks and the punctuation left dangling at the cut (a comma, an
// opening bracket, an operator), and "..."; a first word longer than that room is cut as
// truncate_chars cuts. For titles, which read badly with half a word.
std::string truncate_words(std::string_view text, std::size_t n);

// "yes" or "no" for a boolean, a string of 1 to 48 characters as it is; nothing otherwise.
std::optional<std::string> value_label_text(const json::Value& value);

// "name = value unit" for a number, a complex number, a short list of numbers or a label.
std::optional<std::string> input_assignment_text(const ValueRow& row);

// A user's input as text: texts as typed, numbers as Python writes them, JSON booleans and
// strings; nothing for null, JSON numbers, arrays and objects.
std::optional<std::string> input_value_text(const InputValue& value);

// One assignment of a list such as "A = 1, B: false": the name and the byte range of the value.
struct NameEntry {
  std::string name;
  std::size_t start = 0;
  std::size_t end = 0;
};

// Up to six truth assignments with distinct names, or nothing when the text is not such a list.
std::optional<std::vector<NameEntry>> name_list(std::string_view text);

// A leading number and the rest ("5 kg" -> 5, "kg"); nothing when the text is no number or the
// rest makes it an expression ("2*x").
std::optional<std::pair<double, std::string>> split_leading_number(std::string_view text);

// The words for a followed number: the row's meaning (or name), capitalised and cut to 48
// characters, then the entry and the unit.
std::string series_label(const std::vector<ValueRow>& rows, const SeriesKey& key);

// The first character by its full upper-case mapping ("ß" becomes "SS").
std::string capitalize_first(std::string_view text);

// A text that begins with a word gets that word's first letter upper-cased (as capitalize_first
// does); a text that begins with a formula or a symbol is returned as written, since the case of
// its letters is part of what it says ("n p", "b0 + b1 x0", "c-bar", "s / sqrt(n)").
// The first run of non-blank characters, less a trailing "," ";" ":" or ".", is a word when it is
// made of letters, apostrophes and inner hyphens and either has at least two letters before its
// first hyphen ("sample", "Durbin-Watson"), or is one letter, a hyphen and a word that is no
// accent or ordinal ("p-value", "t-test"; not "x-bar", "p-hat", "n-th"); the article "a" and the
// name of a Greek letter count as a word when a word follows them ("a measure", "eta squared";
// not "a d / (b c)", "lambda", "eta Gamma(1 + 1/beta)").
std::string capitalize_leading_word(std::string_view text);

// The text without one trailing " (...)" group that is a remark: words, or a lone symbol or
// unit after words. A formula keeps its last factor ("n p (1 - p)"), and a group that closes
// before the end is no trailing group.
std::string strip_parenthetical(std::string_view text);

// A sentence-initial capital lower-cased for use inside a sentence; names and abbreviations
// (ANOVA, F, McNemar, T-test) stay as they are.
std::string lowercase_first(std::string_view text);

// "label: value" with 4 significant digits, or "label: no answer".
std::vector<std::string> entry_value_texts(const std::vector<std::string>& labels,
                                           const std::vector<std::optional<double>>& values);

// A finite number x as (x, 0), an object {"re": .., "im": ..} of finite numbers; else nothing.
std::optional<std::pair<double, double>> complex_parts(const json::Value& value);

// "1.5 - 2i", or the real part alone when the imaginary part is 0.
std::string complex_text(double re, double im);

// Every value a finite JSON number, or nothing.
std::optional<std::vector<double>> json_number_list(const json::Array& values);

// x with 4 significant digits, as every figure text writes numbers.
std::string number_text(double x);
// Whether a unit is written after a number: not when it is empty or "1".
bool shows_unit(std::string_view unit);

}  // namespace tn::figures
