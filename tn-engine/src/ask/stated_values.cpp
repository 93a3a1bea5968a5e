/*
 * Reads and compares the values a question states. read_unit_after finds the longest unit written
 * right after a number. read_list_text reads a list as strict JSON or, failing that, by a looser
 * grammar. read_stated_value uses both to turn a stated token into an input value according to the
 * value form the documented question gives. stated_values_equal and json_close compare stated
 * values with documented ones under relative tolerances, and a text that reads as a list compares
 * like that list.
 */
#include "ask/stated_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <type_traits>
#include <vector>

#include "ask/question_chars.h"
#include "base/number_text.h"
#include "base/unicode_text.h"

namespace tn {

namespace {

// Stands for an unreadable number; every tolerance test below rejects it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The symbols a unit may hold after its first token ("m/s", "m^2", "kg*m", "(m)", "°C", "%",
// "m^-1"); as the first token only "%" and "°" stand for a unit.
constexpr std::string_view kUnitSymbols = "/^*()\u00B0%-";

// Unit texts that cannot be complete yet: the next token is taken without a trial.
bool awaits_more(std::string_view unit) {
  // A unit such as "m/" or "m^" cannot parse yet, so no parse is tried until more tokens are
  // added.
  return unit.ends_with('(') || unit.ends_with('*') || unit.ends_with('-') || unit.ends_with('/') ||
         unit.ends_with('^');
}

// |a - b| <= max(|a|, |b|, 1e-300) x tolerance; false for NaN. Callers keep infinities out (an
// infinity would be within any tolerance of every number).
bool within(double a, double b, double tolerance) {
  // The floor keeps zeros comparable, since |0 - 0| <= 1e-300 x tolerance holds. With tolerance
  // 1e-6, 1 and 1.0000001 are within (difference 1e-7), but 1 and 1.00001 are not.
  return std::fabs(a - b) <= std::max({std::fabs(a), std::fabs(b), 1e-300}) * tolerance;
}

// A JSON number's value; NaN when its text does not read.
double number_value(const json::Value& number) {
  return parse_float_text(number.text()).value_or(kNaN);
}

// The same, NaN also for an infinity.
double finite_value(const json::Value& number) {
  const double x = number_value(number);
  // An infinity is turned into NaN so that within, which would otherwise accept it, rejects it.
  return std::isfinite(x) ? x : kNaN;
}

// The loose list grammar: "[", entries separated by ",", "]", Unicode white space anywhere
// between, a "," allowed before "]"; an entry is a list or the longest run of digits and "+-.eE"
// that reads as a finite decimal number.
class LooseListReader {
 public:
  explicit LooseListReader(std::string_view text) : text_(text) {}

  std::optional<json::Value> read() {
    json::Value list;
    if (!read_list(list, 1)) return std::nullopt;
    // Any text after the closing bracket fails the whole read; read_list_text trims white space
    // before calling.
    if (pos_ != text_.size()) return std::nullopt;
    return list;
  }

 private:
  void skip_white_space() {
    while (pos_ < text_.size()) {
      // White space is judged by code point, so multi-byte Unicode spaces are skipped as whole
      // characters.
      const Utf8Char c = decode_utf8(text_, pos_);
      if (!is_white_space(c.code_point)) return;
      pos_ += c.size;
    }
  }

  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  static bool number_char(char c) {
    return is_ascii_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
  }

  bool read_number(json::Value& out) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && number_char(text_[pos_])) ++pos_;
    const std::string_view literal = text_.substr(start, pos_ - start);
    std::string_view unsigned_part = literal;
    if (!unsigned_part.empty() && (unsigned_part[0] == '+' || unsigned_part[0] == '-'))
      unsigned_part.remove_prefix(1);
    // The run, less one leading sign, must be a single decimal literal in full; otherwise the
    // entry fails, and with it the whole list.
    if (unsigned_part.empty() || scan_decimal_literal(unsigned_part) != unsigned_part.size())
      return false;
    const std::optional<double> x = parse_float_text(literal);
    // A literal that overflows, such as 1e999, is rejected rather than stored as infinity.
    if (!x || !std::isfinite(*x)) return false;
    out = json::Value::number(*x);
    return true;
  }

  bool read_list(json::Value& out, std::size_t level) {
    // The top list is level 1, and nesting deeper than kStatedListLevels fails.
    if (level > kStatedListLevels || !at('[')) return false;
    ++pos_;
    json::Array entries;
    skip_white_space();
    // "[]" and "[ ]" read as an empty list.
    if (at(']')) {
      ++pos_;
      out = json::Value(std::move(entries));
      return true;
    }
    while (true) {
      skip_white_space();
      json::Value entry;
      if (at('[')) {
        if (!read_list(entry, level + 1)) return false;
      } else if (pos_ < text_.size() && number_char(text_[pos_])) {
        if (!read_number(entry)) return false;
      } else {
        return false;
      }
      // Checked before the push, so kStatedListEntries entries pass and one more fails.
      if (entries.size() == kStatedListEntries) return false;
      entries.push_back(std::move(entry));
      skip_white_space();
      // A comma followed by "]" ends the list, so "[1, 2,]" reads as [1, 2]; a comma followed by
      // anything else starts the next entry.
      if (at(',')) {
        ++pos_;
        skip_white_space();
        if (!at(']')) continue;
      }
      // Two entries without a comma between them, as in "[1 2]", fail here.
      if (!at(']')) return false;
      ++pos_;
      out = json::Value(std::move(entries));
      return true;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Numbers, and lists of at most 2000 entries that pass, down to the fourth level.
bool has_list_shape(const json::Value& value, std::size_t level) {
  // Numbers pass at any level; strings, objects, booleans and null fail below.
  if (value.is_number()) return true;
  // Arrays pass only at levels up to kStatedListLevels - 1 and with at most kStatedListEntries
  // entries; an empty array passes.
  if (!value.is_array() || level > kStatedListLevels - 1 ||
      value.array().size() > kStatedListEntries)
    return false;
  return std::all_of(value.array().begin(), value.array().end(),
                     [&](const json::Value& entry) { return has_list_shape(entry, level + 1); });
}

// A text read as a list as written, or else between brackets ("21, 24, 19").
std::optional<json::Value> text_as_list(const std::string& text) {
  if (std::optional<json::Value> list = read_list_text(text)) return list;
  // "21, 24, 19" is not a list as written, so it is retried as "[21, 24, 19]".
  return read_list_text("[" + text + "]");
}

bool texts_equal_by_tokens(const std::string& a, const std::string& b) {
  const std::vector<QuestionToken> ta = tokenize_question(a);
  const std::vector<QuestionToken> tb = tokenize_question(b);
  if (ta.size() != tb.size()) return false;
  for (std::size_t i = 0; i < ta.size(); ++i) {
    // Numbers compare within 1e-9 relatively, so "0.1" and "0.10000000001" match; every other
    // token pair must have identical text.
    const bool close_numbers = ta[i].kind == TokenKind::Number &&
                               tb[i].kind == TokenKind::Number &&
                               numbers_close(ta[i].value, tb[i].value);
    if (!close_numbers && ta[i].text != tb[i].text) return false;
  }
  return true;
}

// JSON equality with the members of objects in any order.
bool equal_as_they_stand(const json::Value& a, const json::Value& b) {
  if (a.kind() != b.kind()) return false;
  if (a.is_array()) {
    return a.array().size() == b.array().size() &&
           std::equal(a.array().begin(), a.array().end(), b.array().begin(), equal_as_they_stand);
  }
  // Numbers, strings, booleans and null fall through to plain JSON equality.
  if (!a.is_object()) return a == b;
  if (a.object().size() != b.object().size()) return false;
  return std::all_of(a.object().begin(), a.object().end(), [&](const json::Member& m) {
    // Sizes are checked first; then each of a's members must find an equal member of the same name
    // in b.
    const json::Value* other = b.object().find(m.name);
    return other && equal_as_they_stand(m.value, *other);
  });
}

// A quantity object's "si" member as a finite number.
std::optional<double> si_value(const json::Value& quantity) {
  const json::Value* si = quantity.find("si");
  // A non-number "si", or one whose text reads as NaN or infinity, gives nothing.
  if (!si || !si->is_number()) return std::nullopt;
  const double x = finite_value(*si);
  if (std::isnan(x)) return std::nullopt;
  return x;
}

// The number of a stated list's entry, as the documented question wrote it.
std::optional<InputValue> number_input(double x, bool whole) {
  if (!std::isfinite(x)) return std::nullopt;
  // Whole forms go through whole_number_input, so a fraction gives nothing.
  return whole ? whole_number_input(x) : InputValue::floating(x);
}

}  // namespace

std::optional<UnitAfter> read_unit_after(std::span<const QuestionToken> tokens, std::size_t count,
                                         std::size_t position) {
  // Clamped so that only tokens before count, and within the span, are read.
  count = std::min(count, tokens.size());
  std::optional<UnitAfter> result;
  std::string unit;
  // The candidate grows by one token each pass, and each time the joined text parses the result is
  // replaced, so the longest parsing prefix wins. After "5", the tokens m, / and s give "m" at
  // used 1, no parse of "m/", then "m/s" at used 3.
  for (std::size_t used = 1; used <= kUnitTokens && position + used < count; ++used) {
    const QuestionToken& t = tokens[position + used];
    // Only the first unit token may be separated from the number by a space.
    if (used > 1 && t.spaced) break;
    switch (t.kind) {
      case TokenKind::List:
        // A list ends the unit and returns whatever was parsed so far.
        return result;
      case TokenKind::Symbol:
        // As the first token, a symbol may only be "%" or "°"; later, a symbol's text must be
        // found in kUnitSymbols.
        if (used == 1 ? t.text != "%" && t.text != "\u00B0"
                      : t.text.empty() || kUnitSymbols.find(t.text) == std::string_view::npos)
          return result;
        break;
      case TokenKind::Number:
        // A number may continue a unit, as the exponent in "m^2", but cannot start one.
        if (used == 1) return result;
        break;
      case TokenKind::Word:
        break;
    }
    unit += t.text;
    if (awaits_more(unit)) continue;
    if (std::expected<Unit, std::string> u = parse_unit_expression(unit))
      result = UnitAfter{unit, used, *u};
  }
  return result;
}

std::optional<json::Value> read_list_text(std::string_view text) {
  text = trim_white_space(text);
  std::string bracketed;
  // A parenthesised text such as "(1, 2)" is read as "[1, 2]".
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    bracketed = "[" + std::string(text.substr(1, text.size() - 2)) + "]";
    text = bracketed;
  }
  std::optional<json::Value> value;
  json::ReadOptions options;
  // Strict JSON is tried first with its depth capped; the loose reader is the fallback for any
  // text JSON rejects.
  options.max_depth = kStatedListLevels;
  if (json::ReadResult r = json::read(text, options))
    value = std::move(r.value);
  else
    value = LooseListReader(text).read();
  // Whichever reader succeeded, the value must be a list and pass has_list_shape.
  if (!value || !value->is_array() || !has_list_shape(*value, 1)) return std::nullopt;
  return value;
}

std::size_t list_depth(const json::Value& value) {
  if (!value.is_array()) return 0;
  // Depth follows the first entries only: [[1], 2] has depth 2, and [] has depth 1.
  if (value.array().empty() || !value.array().front().is_array()) return 1;
  return 1 + list_depth(value.array().front());
}

bool numbers_close(double a, double b) {
  // Infinities are never close, not even to themselves.
  return std::isfinite(a) && std::isfinite(b) && within(a, b, 1e-9);
}

bool json_close(const json::Value& a, const json::Value& b) {
  // Only numbers and lists of them can be close; strings, objects and mixed kinds are never close,
  // even when they are equal.
  if (a.is_number() && b.is_number()) return numbers_close(number_value(a), number_value(b));
  if (a.is_array() && b.is_array()) {
    return a.array().size() == b.array().size() &&
           std::equal(a.array().begin(), a.array().end(), b.array().begin(), json_close);
  }
  return false;
}

bool stated_values_equal(const json::Value& a, const json::Value& b, bool quantities) {
  if (quantities) {
    // Quantities compare by their SI values within 1e-6; all other members are ignored.
    if (!a.is_object() || !b.is_object()) return false;
    const std::optional<double> x = si_value(a), y = si_value(b);
    return x && y && within(*x, *y, 1e-6);
  }
  const auto equal = [](const json::Value& p, const json::Value& q) {
    return stated_values_equal(p, q, false);
  };
  // Infinities become NaN here, so they never compare equal.
  if (a.is_number() && b.is_number()) return within(finite_value(a), finite_value(b), 1e-6);
  if (a.is_string() && b.is_string()) {
    // b is read only when a reads as a list; when either text does not, the texts compare token by
    // token.
    const std::optional<json::Value> la = text_as_list(a.text());
    const std::optional<json::Value> lb = la ? text_as_list(b.text()) : std::nullopt;
    if (la && lb) return equal(*la, *lb);
    return texts_equal_by_tokens(a.text(), b.text());
  }
  // A text equals an array when the text reads as a list that equals it, entry by entry, under
  // these same rules.
  if (a.is_string() && b.is_array()) {
    const std::optional<json::Value> la = text_as_list(a.text());
    return la && equal(*la, b);
  }
  if (a.is_array() && b.is_string()) return equal(b, a);
  if (a.is_array() && b.is_array()) {
    return a.array().size() == b.array().size() &&
           std::equal(a.array().begin(), a.array().end(), b.array().begin(), equal);
  }
  // The remaining pairs, including mixed kinds such as a number against a text, go to
  // equal_as_they_stand, which fails on differing kinds.
  return equal_as_they_stand(a, b);
}

bool is_exact_word(const QuestionToken& token) {
  if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
  std::size_t chars = 0;
  bool inner_capital = false;
  // chars counts code points, not bytes.
  for (std::size_t pos = 0; pos < token.text.size(); ++chars) {
    const Utf8Char c = decode_utf8(token.text, pos);
    if (chars > 0 && is_upper_case_letter(c.code_point)) inner_capital = true;
    pos += c.size;
  }
  // Short words and words with a capital after the first letter count: "df" and "pH" do, "Mean"
  // does not.
  return chars < 3 || inner_capital;
}

bool dimensions_equal(const Dimension& a, const Dimension& b) { return a == b; }

bool dimension_is_zero(const Dimension& d) {
  // A dimension with no exponents counts as zero.
  return std::all_of(d.exponents.begin(), d.exponents.end(),
                     [](const Ratio& r) { return r.num == 0 && r.den == 1; });
}

json::Value input_value_json(const InputValue& value) {
  switch (value.kind()) {
    case InputValue::Kind::Json:
      return value.as_json();
    case InputValue::Kind::Text:
      return json::Value(value.as_text());
    case InputValue::Kind::Int:
      return json::Value::number(value.as_int());
    case InputValue::Kind::Float:
      return json::Value::number(value.as_float());
  }
  // Reached only for a kind outside the four cases, and gives null.
  return json::Value();
}

std::optional<InputValue> whole_number_input(double x) {
  // Fractions, non-finite values and magnitudes over kWholeNumberLimit give nothing: 3.0 gives the
  // integer 3, and 3.5 gives nothing.
  if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) > kWholeNumberLimit)
    return std::nullopt;
  return InputValue::integer(static_cast<std::int64_t>(x));
}

std::optional<InputValue> integer_input_value(double x) {
  // -2^63 is a double and the least integer; 2^63 is the first double beyond the range.
  constexpr double kLow = -9223372036854775808.0;
  constexpr double kHigh = 9223372036854775808.0;
  // The comparison is false for NaN too, and the range check comes before the cast, which would be
  // undefined outside the int64 range.
  if (!(x >= kLow && x < kHigh)) return std::nullopt;
  // The fraction is dropped toward zero: -2.7 gives -2.
  return InputValue::integer(static_cast<std::int64_t>(std::trunc(x)));
}

std::optional<InputValue> read_stated_value(const ValueForm& form, const QuestionToken& stated,
                                            const QuestionToken& documented) {
  // The list of the stated token and, for whole lists, the check that the documented list has
  // the same depth.
  const auto list_like_documented = [&]() -> std::optional<json::Value> {
    // Only a documented list can be matched by a stated list.
    if (documented.kind != TokenKind::List) return std::nullopt;
    std::optional<json::Value> list = read_list_text(stated.text);
    const std::optional<json::Value> model = list ? read_list_text(documented.text) : std::nullopt;
    // Depths must match: a stated [[1, 2]] against a documented [1, 2] fails.
    if (!model || list_depth(*list) != list_depth(*model)) return std::nullopt;
    return list;
  };
  const double x = stated.value;
  return std::visit(
      [&](const auto& f) -> std::optional<InputValue> {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, PlainNumber>) {
          return number_input(x, f.whole);
        } else if constexpr (std::is_same_v<F, Percent>) {
          // A stated 25 becomes 0.25.
          return InputValue::floating(x / 100);
        } else if constexpr (std::is_same_v<F, UnitText>) {
          std::string text = stated.text;
          if (f.negate) {
            // Leading plus signs are dropped before the minus is prepended, and each "--" then
            // cancels, so "+3" gives "-3" and "-5" gives "5".
            const std::size_t plus = text.find_first_not_of('+');
            text = "-" + text.substr(std::min(plus, text.size()));
            for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--"))
              text.erase(at, 2);
          }
          // The unit follows after one space, as in "-3 m".
          if (!f.unit.empty()) text += " " + f.unit;
          return InputValue::text(std::move(text));
        } else if constexpr (std::is_same_v<F, UnitSi>) {
          const std::expected<Unit, std::string> unit = parse_unit_expression(f.unit);
          if (!unit) return std::nullopt;
          // For example, a unit with scale 1000 and offset 0 turns a stated 2 into 2000.
          return InputValue::floating(x * unit->scale + unit->offset);
        } else if constexpr (std::is_same_v<F, ListItem>) {
          const std::optional<json::Value> list = read_list_text(stated.text);
          // An index past the end gives nothing, and so, below, does an entry that is itself a
          // list.
          if (!list || f.index >= list->array().size()) return std::nullopt;
          const json::Value& entry = list->array()[f.index];
          if (!entry.is_number()) return std::nullopt;
          return number_input(number_value(entry), f.whole);
        } else if constexpr (std::is_same_v<F, ListValue>) {
          std::optional<json::Value> list = list_like_documented();
          if (!list) return std::nullopt;
          return InputValue::json(std::move(*list));
        } else {
          static_assert(std::is_same_v<F, ListText>);
          if (!list_like_documented()) return std::nullopt;
          const std::string_view trimmed = trim_white_space(stated.text);
          // list_like_documented has read the stated text as a list, so the trimmed text starts
          // and ends with brackets or parentheses, which are dropped here; with bracketed set,
          // "(1, 2)" comes back as "[1, 2]".
          std::string inner(trimmed.substr(1, trimmed.size() - 2));
          return InputValue::text(f.bracketed ? "[" + inner + "]" : inner);
        }
      },
      form);
}

}  // namespace tn
