/*
 * Builds the short texts that figures draw: case changes, widths taken from fixed per-character
 * advance tables, cuts by characters or between words, quoted values, and small parsers for
 * truth-assignment lists and leading numbers. Width drives fitting: fit_text and fit_words shorten
 * a text one character at a time, through truncate_chars or truncate_words, until text_width fits
 * the room. Labels are built from ValueRows found by find_row, and every number is written by
 * number_text. Capitalising and dropping a trailing parenthetical both rely on the same run
 * reading in run_at, reads_as_word and is_greek_letter_name.
 */
#include "figures/figure_text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/number_text.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "json/float_text.h"

namespace tn::figures {

std::string ascii_upper_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

std::string ascii_lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

namespace {

// Advance widths of the printable ASCII characters (space to tilde) in units of 1/2048 em.
constexpr std::uint16_t kSansAdvances[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr std::uint16_t kBoldAdvances[95] = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};
constexpr std::uint16_t kMonoAdvance = 1233;
constexpr double kUnitsPerEm = 2048.0;

// Mono uses one advance for every character; Sans and Bold index their tables by c - 0x20 for
// printable ASCII and use one fixed advance for any other code point.
std::uint32_t advance_units(char32_t c, FigureFont font) {
  if (font == FigureFont::Mono) return kMonoAdvance;
  const bool ascii = c >= 0x20 && c <= 0x7E;
  if (font == FigureFont::Sans) return ascii ? kSansAdvances[c - 0x20] : 2048;
  return ascii ? kBoldAdvances[c - 0x20] : 2259;
}

}  // namespace

// Units are summed as integers and scaled once at the end, so the width is units * size / 2048; a
// text of 2048 units at size 12 is 12 wide.
double text_width(std::string_view text, FigureFont font, double size) {
  std::uint64_t units = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    units += advance_units(c.code_point, font);
    pos += c.size;
  }
  return static_cast<double>(units) * size / kUnitsPerEm;
}

std::string fit_text(std::string_view text, FigureFont font, double size, double room) {
  if (text_width(text, font, size) <= room) return std::string(text);
  // Tries each cut from one character shorter than the text down to 3 characters, so the first cut
  // that fits is the longest; when none fits, the 3-character cut is returned even if it is still
  // too wide.
  for (std::size_t n = count_chars(text); n > 3; --n) {
    std::string cut = truncate_chars(text, n - 1);
    if (text_width(cut, font, size) <= room) return cut;
  }
  return truncate_chars(text, 3);
}

std::string fit_words(std::string_view text, FigureFont font, double size, double room) {
  if (text_width(text, font, size) <= room) return std::string(text);
  // The same downward search through truncate_words, stopping at a 4-character cut because
  // truncate_words hands anything shorter to truncate_chars; when no cut between words fits,
  // fit_text's character cut is used.
  for (std::size_t n = count_chars(text); n > 4; --n) {
    std::string cut = truncate_words(text, n - 1);
    if (text_width(cut, font, size) <= room) return cut;
  }
  return fit_text(text, font, size, room);
}

std::string number_text(double x) { return format_significant(x, 4); }

bool shows_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

std::string truncate_chars(std::string_view text, std::size_t n) {
  // Example: "temperature" with n = 8 keeps the first 5 characters and appends "...", giving
  // "tempe..."; n = 2 gives ".."; a text of at most n characters comes back whole.
  if (count_chars(text) <= n) return std::string(text);
  if (n < 3) return std::string(n, '.');
  std::string out(trim_trailing_white_space(text.substr(0, char_byte_offset(text, n - 3))));
  out += "...";
  return out;
}

namespace {

// Characters that may not end a text cut between words: what they lead into was cut away.
bool dangles(char32_t c) {
  if (is_white_space(c)) return true;
  if (c < 0x80) return std::string_view(",;:.([{/+-=*^&|<>").find(static_cast<char>(c)) !=
                       std::string_view::npos;
  // Beyond ASCII, a character dangles by its Unicode general category: dash, opening or
  // initial-quote punctuation.
  const std::int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_DASH_PUNCTUATION || type == U_START_PUNCTUATION ||
         type == U_INITIAL_PUNCTUATION;
}

}  // namespace

std::string truncate_words(std::string_view text, std::size_t n) {
  // Below 4 characters there is no room for a word plus "...", so the character cut is used.
  if (n < 4 || count_chars(text) <= n) return truncate_chars(text, n);
  // room is the byte offset just past the first n - 3 characters; only characters before it can be
  // kept.
  const std::size_t room = char_byte_offset(text, n - 3);
  // The characters that fit, by their byte positions; a word that runs past the room goes whole,
  // unless the first character cut away is white space.
  std::vector<std::pair<std::size_t, char32_t>> kept;
  std::size_t last_blank = std::string_view::npos;
  for (std::size_t pos = 0; pos < room;) {
    const Utf8Char c = decode_utf8(text, pos);
    // last_blank is the index in kept of the latest white space, so resizing kept to it drops that
    // blank together with the partial word after it.
    if (is_white_space(c.code_point)) last_blank = kept.size();
    kept.emplace_back(pos, c.code_point);
    pos += c.size;
  }
  // When the first character cut away is white space, the last kept word is whole. Otherwise the
  // partial word goes back to the last blank, or the character cut is used when there is no blank.
  // Example: "mean of the sample" at n = 12 keeps "mean of t", drops back to "mean of" and returns
  // "mean of...".
  if (!is_white_space(decode_utf8(text, room).code_point)) {
    if (last_blank == std::string_view::npos) return truncate_chars(text, n);
    kept.resize(last_blank);
  }
  while (!kept.empty() && dangles(kept.back().second)) kept.pop_back();
  if (kept.empty()) return truncate_chars(text, n);
  // end is the byte just past the last kept character, found by decoding that character again at
  // its recorded position.
  const std::size_t end = kept.back().first + decode_utf8(text, kept.back().first).size;
  return std::string(text.substr(0, end)) + "...";
}

std::optional<std::string> value_label_text(const json::Value& value) {
  if (value.is_bool()) return value.as_bool() ? "yes" : "no";
  if (value.is_string()) {
    const std::size_t n = count_chars(value.text());
    // The 48-character limit counts characters, not bytes, so a long UTF-8 label is judged by what
    // is seen.
    if (n >= 1 && n <= 48) return value.text();
  }
  return std::nullopt;
}

std::optional<std::string> input_value_text(const InputValue& value) {
  switch (value.kind()) {
    case InputValue::Kind::Text:
      return value.as_text();
    case InputValue::Kind::Int:
      return std::to_string(value.as_int());
    case InputValue::Kind::Float:
      return float_repr(value.as_float());
    case InputValue::Kind::Json: {
      const json::Value& v = value.as_json();
      if (v.is_bool()) return v.as_bool() ? "true" : "false";
      if (v.is_string()) return v.text();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<double>> json_number_list(const json::Array& values) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const json::Value& v : values) {
    const std::optional<double> x = finite_json_number(v);
    // One element that is not a finite number makes the whole list absent, so a partial list never
    // reaches a figure.
    if (!x) return std::nullopt;
    out.push_back(*x);
  }
  return out;
}

std::optional<std::pair<double, double>> complex_parts(const json::Value& value) {
  if (const std::optional<double> x = finite_json_number(value)) return std::pair{*x, 0.0};
  if (!value.is_object()) return std::nullopt;
  const json::Value* re = value.find("re");
  const json::Value* im = value.find("im");
  if (re == nullptr || im == nullptr) return std::nullopt;
  const std::optional<double> a = finite_json_number(*re);
  const std::optional<double> b = finite_json_number(*im);
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

std::string complex_text(double re, double im) {
  if (im == 0.0) return number_text(re);
  // Only the sign of im chooses " - " or " + ", and fabs keeps a second minus sign out of the
  // text.
  return number_text(re) + (im < 0.0 ? " - " : " + ") + number_text(std::fabs(im)) + "i";
}

std::optional<std::string> input_assignment_text(const ValueRow& row) {
  const std::string unit = shows_unit(row.unit) ? " " + row.unit : std::string();
  const std::string head = row.name + " = ";
  // Forms are tried in order: a real number with its unit, then a complex object (written without
  // a unit, since plain numbers were already taken), then a list of 1 to 400 numbers, then a
  // label; any other value gives nothing.
  if (const std::optional<double> x = finite_json_number(row.value))
    return head + number_text(*x) + unit;
  if (const auto parts = complex_parts(row.value))
    return head + complex_text(parts->first, parts->second);
  if (row.value.is_array() && !row.value.array().empty() && row.value.array().size() <= 400) {
    if (const auto numbers = json_number_list(row.value.array())) {
      std::vector<std::string> shown;
      for (std::size_t i = 0; i < numbers->size() && i < 4; ++i)
        shown.push_back(number_text((*numbers)[i]));
      // Only the first four numbers are shown, and ", ..." is added when there are five or more.
      return head + "[" + join(shown, ", ") + (numbers->size() >= 5 ? ", ..." : "") + "]" +
             unit;
    }
  }
  if (const auto label = value_label_text(row.value)) return head + *label;
  return std::nullopt;
}

std::optional<std::vector<NameEntry>> name_list(std::string_view text) {
  // An empty text or one over 400 bytes is refused outright.
  if (text.empty() || text.size() > 400) return std::nullopt;
  const auto is_separator = [](char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ';';
  };
  const auto is_blank = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
  std::vector<NameEntry> entries;
  std::size_t pos = 0;
  while (true) {
    while (pos < text.size() && is_separator(text[pos])) ++pos;
    if (pos == text.size()) {
      if (entries.empty()) return std::nullopt;
      return entries;
    }
    // A name must start with an ASCII letter or an underscore and may go on with digits; any other
    // start refuses the whole text.
    if (!is_ascii_letter(text[pos]) && text[pos] != '_') return std::nullopt;
    const std::size_t name_start = pos;
    while (pos < text.size() &&
           (is_ascii_letter(text[pos]) || is_ascii_digit(text[pos]) || text[pos] == '_'))
      ++pos;
    std::string name(text.substr(name_start, pos - name_start));
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    if (pos == text.size() || (text[pos] != '=' && text[pos] != ':')) return std::nullopt;
    ++pos;
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && (is_ascii_letter(text[pos]) || is_ascii_digit(text[pos]))) ++pos;
    if (pos == start) return std::nullopt;
    const std::string token = ascii_lower_text(text.substr(start, pos - start));
    // Tokens are compared case-insensitively, so "True", "F" and "1" are accepted; start and end
    // give the token's byte range in the original text. Example: in "A = 1, B: false", B's value
    // spans bytes 10 to 15.
    if (token != "true" && token != "false" && token != "t" && token != "f" && token != "1" &&
        token != "0")
      return std::nullopt;
    const bool repeated = std::any_of(entries.begin(), entries.end(),
                                      [&](const NameEntry& e) { return e.name == name; });
    // A repeated name or a seventh assignment refuses the whole list rather than shortening it.
    if (repeated || entries.size() == 6) return std::nullopt;
    entries.push_back(NameEntry{std::move(name), start, pos});
  }
}

std::optional<std::pair<double, std::string>> split_leading_number(std::string_view raw) {
  // The Unicode minus sign is turned into "-" first, so a typeset negative number parses.
  const std::string text = replace_all(trim_white_space(raw), "\u2212", "-");
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const std::size_t run_start = pos;
  bool digit = false;
  // The run takes digits and dots and needs at least one digit, so "." or a sign alone is no
  // number; a run such as "1.2.3" is left to parse_decimal_float to accept or refuse.
  while (pos < text.size() && (is_ascii_digit(text[pos]) || text[pos] == '.')) {
    digit = digit || is_ascii_digit(text[pos]);
    ++pos;
  }
  if (pos == run_start || !digit) return std::nullopt;
  // An exponent is taken only when digits follow the "e" and its optional sign, so "5eV" gives 5
  // with the rest "eV".
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t e = pos + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && is_ascii_digit(text[e])) {
      while (e < text.size() && is_ascii_digit(text[e])) ++e;
      pos = e;
    }
  }
  const std::optional<double> x = parse_decimal_float(std::string_view(text).substr(0, pos));
  if (!x || !std::isfinite(*x)) return std::nullopt;
  std::string rest(trim_white_space(std::string_view(text).substr(pos)));
  // A rest that starts with an operator or "(" makes the text an expression, so "2 * x" and
  // "3(a+b)" give nothing.
  if (!rest.empty() && std::string_view("(*+-/^").find(rest.front()) != std::string_view::npos)
    return std::nullopt;
  return std::pair{*x, std::move(rest)};
}

std::string capitalize_first(std::string_view text) {
  if (text.empty()) return {};
  const Utf8Char first = decode_utf8(text, 0);
  // A malformed first byte sequence is returned unchanged rather than case-mapped.
  if (first.malformed()) return std::string(text);
  return upper_case(text.substr(0, first.size)) + std::string(text.substr(first.size));
}

namespace {

// The run of non-blank characters that starts at byte pos, as code points, and the byte where
// it ends.
std::pair<std::u32string, std::size_t> run_at(std::string_view text, std::size_t pos) {
  std::u32string run;
  while (pos < text.size()) {
    const Utf8Char c = decode_utf8(text, pos);
    if (is_white_space(c.code_point)) break;
    // Malformed bytes become U+FFFD, so they still count as non-letters in the run.
    run += c.malformed() ? U'\uFFFD' : c.code_point;
    pos += c.size;
  }
  return {std::move(run), pos};
}

bool is_letter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }
bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }
bool is_hyphen(char32_t c) { return c == U'-' || c == U'\u2010'; }

std::size_t letters_in(std::u32string_view run) {
  return static_cast<std::size_t>(std::count_if(run.begin(), run.end(), is_letter));
}

// A run of non-blank characters that reads as a word rather than a formula or a symbol.
bool reads_as_word(std::u32string_view run) {
  // Trailing sentence punctuation is dropped first, so "sample," still reads as a word.
  while (!run.empty() && std::u32string_view(U",;:.").find(run.back()) != std::u32string_view::npos)
    run.remove_suffix(1);
  if (run.empty() || !is_letter(run.front()) || is_hyphen(run.back())) return false;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const char32_t c = run[i];
    if (is_letter(c) || is_apostrophe(c)) continue;
    // Only single inner hyphens pass; run[i - 1] and run[i + 1] exist here because the first
    // character is a letter and the last is no hyphen.
    if (!is_hyphen(c) || is_hyphen(run[i - 1]) || is_hyphen(run[i + 1])) return false;
  }
  // hyphen equals run.size() when there is none, so head is then the whole run, and two letters
  // anywhere in it make a word.
  const std::size_t hyphen = std::find_if(run.begin(), run.end(), is_hyphen) - run.begin();
  const std::u32string_view head = run.substr(0, hyphen);
  if (letters_in(head) >= 2) return true;
  if (hyphen == run.size() || head.size() != 1) return false;
  // One letter and a hyphen: "p-value" and "t-test" are words, "x-bar" and "n-th" are symbols.
  std::u32string_view next = run.substr(hyphen + 1);
  // Only the part up to a second hyphen is judged, so "p-value-based" is checked on "value".
  next = next.substr(0, std::find_if(next.begin(), next.end(), is_hyphen) - next.begin());
  if (letters_in(next) < 2) return false;
  std::string word;
  for (char32_t c : next) {
    // A non-ASCII character after the hyphen makes a word without checking the accent and ordinal
    // list.
    if (c >= 0x80) return true;
    word += ascii_lower(static_cast<char>(c));
  }
  for (std::string_view mark : {"bar", "hat", "tilde", "dot", "ddot", "prime", "th", "st", "nd", "rd"})
    if (word == mark) return false;
  return true;
}

// The spelled-out name of a Greek letter, a symbol on its own ("lambda", "eta Gamma(1 + 1/beta)")
// and part of a term's name only before a word ("eta squared").
bool is_greek_letter_name(std::u32string_view run) {
  std::string name;
  for (char32_t c : run) {
    if (c >= 0x80) return false;
    name += ascii_lower(static_cast<char>(c));
  }
  // The match is case-insensitive and on the whole run, so "Beta" matches and "betas" does not.
  for (std::string_view greek :
       {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
        "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon", "phi",
        "chi", "psi", "omega"})
    if (name == greek) return true;
  return false;
}

bool begins_with_word(std::string_view text) {
  const auto [first, end] = run_at(text, 0);
  // The article: "a measure" begins with a word, "a d / (b c)" with a formula.
  if (first == U"a" || is_greek_letter_name(first))
    return end < text.size() && text[end] == ' ' && reads_as_word(run_at(text, end + 1).first);
  return reads_as_word(first);
}

}  // namespace

std::string capitalize_leading_word(std::string_view text) {
  return begins_with_word(text) ? capitalize_first(text) : std::string(text);
}

std::string strip_parenthetical(std::string_view text) {
  if (!text.ends_with(')')) return std::string(text);
  const std::size_t at = text.rfind(" (");
  if (at == std::string_view::npos) return std::string(text);
  int depth = 0;
  // The scan starts at the last " (" and tracks bracket depth; reaching depth 0 before the final
  // character means that group is not the trailing one.
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
    if (depth == 0 && i + 1 < text.size()) return std::string(text);  // closes before the end
  }
  // A remark goes: words ("t statistic (pooled standard error)"), or a lone symbol or unit after
  // words ("Weight (kg)", "Mean (sample) (n)"). A formula keeps its last factor: "n p (1 - p)"
  // is not "n p".
  const std::string_view group = text.substr(at + 2, text.size() - at - 3);
  // Example: "Rate (1/s)" loses its group because a word comes first and the group holds no space,
  // while "Rate (1 / s)" keeps it.
  const bool remark = begins_with_word(group) ||
                      (begins_with_word(text) && !group.empty() &&
                       group.find(' ') == std::string_view::npos);
  return remark ? std::string(text.substr(0, at)) : std::string(text);
}

std::string lowercase_first(std::string_view text) {
  // pos starts at the first non-blank byte; an all-blank text is returned as it is.
  std::size_t pos = text.size() - trim_leading_white_space(text).size();
  if (pos == text.size()) return std::string(text);
  const std::size_t word_start = pos;
  const Utf8Char first = decode_utf8(text, pos);
  if (first.malformed() || !u_hasBinaryProperty(static_cast<UChar32>(first.code_point), UCHAR_UPPERCASE))
    return std::string(text);
  pos += first.size;
  std::size_t later = 0;
  while (pos < text.size()) {
    const Utf8Char c = decode_utf8(text, pos);
    if (is_white_space(c.code_point)) break;
    // Lowering happens only when the first word is one capital followed by at least one lower-case
    // letter up to the next blank: "Sample size" becomes "sample size", while "MSE" stays.
    if (c.malformed() || !u_hasBinaryProperty(static_cast<UChar32>(c.code_point), UCHAR_LOWERCASE))
      return std::string(text);
    ++later;
    pos += c.size;
  }
  if (later == 0) return std::string(text);
  std::string out(text.substr(0, word_start));
  out += lower_case(text.substr(word_start, first.size));
  out += text.substr(word_start + first.size);
  return out;
}

std::string series_label(const std::vector<ValueRow>& rows, const SeriesKey& key) {
  // The entry number shown is 1-based: index 2 gives ", entry 3".
  const std::string entry = key.index ? ", entry " + std::to_string(*key.index + 1) : std::string();
  const ValueRow* row = find_row(rows, key.row);
  std::string base = key.row;
  std::string unit;
  if (row != nullptr) {
    // Without a matching row, the key's row name is used and no unit is shown; an empty meaning
    // falls back to the row's name.
    base = row->meaning.empty() ? row->name : row->meaning;
    if (shows_unit(row->unit)) unit = " (" + row->unit + ")";
  }
  // Only the base is cut to 48 characters, and the entry and unit are added after the cut, so the
  // whole label can run longer than 48.
  return truncate_words(capitalize_leading_word(base), 48) + entry + unit;
}

std::vector<std::string> entry_value_texts(const std::vector<std::string>& labels,
                                           const std::vector<std::optional<double>>& values) {
  std::vector<std::string> out;
  out.reserve(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // A value that is missing or absent at i reads as "no answer", and extra values are ignored,
    // so there is exactly one text per label.
    const bool present = i < values.size() && values[i].has_value();
    out.push_back(labels[i] + ": " + (present ? number_text(*values[i]) : "no answer"));
  }
  return out;
}

}  // namespace tn::figures
