/*
 * Converts unit text into a dimension with exact rational exponents and a floating-point scale
 * factor, plus an offset for units such as degrees Celsius. Exponents are added, subtracted and
 * scaled in 128-bit arithmetic and reduced back to 64-bit ratios. A text is first normalised
 * (superscripts, dots, minus signs, "**"), then scanned into tokens, and a recursive-descent
 * parser combines the terms left to right. It looks words up in the unit table, in the special
 * names, or as a prefix on a table entry that allows prefixes. Offset units are refused in any
 * product, quotient or power.
 */
#include "core/units.h"

#include <cmath>
#include <limits>
#include <vector>

#include "base/number_text.h"
#include "base/unicode_text.h"

namespace tn {

// ---- exact exponents ----------------------------------------------------------------------

namespace {

// Products and sums of two 64-bit ratios fit in 128 bits; results are reduced before they
// are narrowed, so only a result that is itself beyond 64 bits is refused.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// Negating through the unsigned type keeps the most negative value in range.
UInt128 magnitude(Int128 v) { return v < 0 ? -static_cast<UInt128>(v) : static_cast<UInt128>(v); }

// The sign moves to the numerator and both parts are divided by their Euclidean gcd. For example,
// 6/-4 becomes -3/2. A zero denominator gives nothing.
std::optional<Ratio> reduced(Int128 num, Int128 den) {
  if (den == 0) return std::nullopt;
  if (num == 0) return Ratio{0, 1};
  if (den < 0) num = -num, den = -den;
  UInt128 a = magnitude(num), b = magnitude(den);
  while (b != 0) {
    const UInt128 t = a % b;
    a = b;
    b = t;
  }
  num /= static_cast<Int128>(a);
  den /= static_cast<Int128>(a);
  constexpr Int128 lo = std::numeric_limits<std::int64_t>::min();
  constexpr Int128 hi = std::numeric_limits<std::int64_t>::max();
  // The denominator is positive here, so only its upper bound needs checking.
  if (num < lo || num > hi || den > hi) return std::nullopt;
  return Ratio{static_cast<std::int64_t>(num), static_cast<std::int64_t>(den)};
}

// Applies the operation to each of the kDimCount exponents; one failure fails the whole dimension.
template <typename Op>
std::optional<Dimension> exponent_wise(const Dimension& a, Op op) {
  Dimension out;
  for (std::size_t i = 0; i < kDimCount; ++i) {
    const std::optional<Ratio> r = op(a.exponents[i], i);
    if (!r) return std::nullopt;
    out.exponents[i] = *r;
  }
  return out;
}

std::optional<Dimension> add_scaled(const Dimension& a, const Dimension& b, int sign) {
  return exponent_wise(a, [&](Ratio x, std::size_t i) {
    const Ratio y = b.exponents[i];
    // x + sign*y over a common denominator: 1/2 + 1/3 = (3 + 2)/6 = 5/6.
    return reduced(Int128(x.num) * y.den + sign * (Int128(y.num) * x.den), Int128(x.den) * y.den);
  });
}

}  // namespace

std::optional<Dimension> dimension_sum(const Dimension& a, const Dimension& b) {
  return add_scaled(a, b, 1);
}

std::optional<Dimension> dimension_difference(const Dimension& a, const Dimension& b) {
  return add_scaled(a, b, -1);
}

std::optional<Dimension> dimension_times(const Dimension& d, Ratio r) {
  return exponent_wise(d, [&](Ratio x, std::size_t) {
    // For example, exponent 2 times 1/2 reduces to 1.
    return reduced(Int128(x.num) * r.num, Int128(x.den) * r.den);
  });
}

namespace {

}  // namespace

// Accepts "a/b", a decimal, or a plain integer; white space around the parts is ignored.
std::optional<Ratio> parse_rational(std::string_view text) {
  text = trim_white_space(text);
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    const std::optional<std::int64_t> num = parse_int64(trim_white_space(text.substr(0, slash)));
    const std::optional<std::int64_t> den = parse_int64(trim_white_space(text.substr(slash + 1)));
    if (!num || !den) return std::nullopt;
    // A zero denominator is refused by reduced().
    return reduced(*num, *den);
  }
  if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
    // The sign is taken from the start of the text, because the signs are stripped from `whole`.
    // For example, "-0.5" gives n = 5 and power 10, so -1/2.
    const bool negative = text.starts_with('-');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    while (!whole.empty() && (whole[0] == '+' || whole[0] == '-')) whole.remove_prefix(1);
    // 10^18 is the largest power of ten within 64 bits.
    if (fraction.size() > 18 || !all_ascii_digits(whole) || !all_ascii_digits(fraction)) return std::nullopt;
    const std::string joined = std::string(whole) + std::string(fraction);
    const std::optional<std::int64_t> n = parse_int64(joined);  // digits alone: never negative
    if (!n) return std::nullopt;
    std::int64_t power = 1;
    // 10 to the power of the number of fraction digits: "0.25" gives 25/100, which reduces to 1/4.
    for (std::size_t i = 0; i < fraction.size(); ++i) power *= 10;
    return reduced(negative ? -Int128(*n) : Int128(*n), power);
  }
  const std::optional<std::int64_t> n = parse_int64(text);
  if (!n) return std::nullopt;
  return Ratio{*n, 1};
}

// ---- the unit table -----------------------------------------------------------------------

namespace {

struct NamedUnit {
  std::string_view name;
  UnitTableEntry entry;
};

// As the table uses them, make_dimension's eight exponents are mass, length, time, current,
// temperature, amount, luminous intensity and angle.
constexpr Dimension kNone = make_dimension(0, 0, 0, 0, 0, 0, 0, 0);
constexpr Dimension kMass = make_dimension(1, 0, 0, 0, 0, 0, 0, 0);
constexpr Dimension kLength = make_dimension(0, 1, 0, 0, 0, 0, 0, 0);
constexpr Dimension kTime = make_dimension(0, 0, 1, 0, 0, 0, 0, 0);
constexpr Dimension kTemperature = make_dimension(0, 0, 0, 0, 1, 0, 0, 0);
constexpr Dimension kAngle = make_dimension(0, 0, 0, 0, 0, 0, 0, 1);
constexpr Dimension kEnergy = make_dimension(1, 2, -2, 0, 0, 0, 0, 0);
constexpr Dimension kPower = make_dimension(1, 2, -3, 0, 0, 0, 0, 0);
constexpr Dimension kPressure = make_dimension(1, -1, -2, 0, 0, 0, 0, 0);
constexpr Dimension kResistance = make_dimension(1, 2, -3, -2, 0, 0, 0, 0);
constexpr Dimension kConductance = make_dimension(-1, -2, 3, 2, 0, 0, 0, 0);

// Each entry holds a dimension, a factor to SI units, and whether prefixes are allowed. "g" takes
// prefixes but "kg" does not, so "mg" is 0.001 × 0.001 kg. The search is linear and the first
// match wins.
constexpr NamedUnit kUnitTable[] = {
    {"m", {kLength, 1.0, true}},
    {"g", {kMass, 0.001, true}},
    {"kg", {kMass, 1.0, false}},
    {"s", {kTime, 1.0, true}},
    {"A", {make_dimension(0, 0, 0, 1, 0, 0, 0, 0), 1.0, true}},
    {"K", {kTemperature, 1.0, true}},
    {"mol", {make_dimension(0, 0, 0, 0, 0, 1, 0, 0), 1.0, true}},
    {"cd", {make_dimension(0, 0, 0, 0, 0, 0, 1, 0), 1.0, false}},
    {"rad", {kAngle, 1.0, true}},
    {"Hz", {make_dimension(0, 0, -1, 0, 0, 0, 0, 0), 1.0, true}},
    {"N", {make_dimension(1, 1, -2, 0, 0, 0, 0, 0), 1.0, true}},
    {"Pa", {kPressure, 1.0, true}},
    {"J", {kEnergy, 1.0, true}},
    {"W", {kPower, 1.0, true}},
    {"C", {make_dimension(0, 0, 1, 1, 0, 0, 0, 0), 1.0, true}},
    {"V", {make_dimension(1, 2, -3, -1, 0, 0, 0, 0), 1.0, true}},
    {"F", {make_dimension(-1, -2, 4, 2, 0, 0, 0, 0), 1.0, true}},
    {"\u03A9", {kResistance, 1.0, true}},
    {"ohm", {kResistance, 1.0, true}},
    {"S", {kConductance, 1.0, true}},
    {"mho", {kConductance, 1.0, false}},
    {"Wb", {make_dimension(1, 2, -2, -1, 0, 0, 0, 0), 1.0, true}},
    {"T", {make_dimension(1, 0, -2, -1, 0, 0, 0, 0), 1.0, true}},
    {"H", {make_dimension(1, 2, -2, -2, 0, 0, 0, 0), 1.0, true}},
    {"L", {make_dimension(0, 3, 0, 0, 0, 0, 0, 0), 0.001, true}},
    {"t", {kMass, 1000.0, false}},
    {"%", {kNone, 0.01, false}},
    {"h", {kTime, 3600.0, false}},
    {"hr", {kTime, 3600.0, false}},
    {"min", {kTime, 60.0, false}},
    {"day", {kTime, 86400.0, false}},
    {"yr", {kTime, 31557600.0, false}},
    {"Nm", {kEnergy, 1.0, false}},
    {"Wh", {kEnergy, 3600.0, true}},
    {"eV", {kEnergy, 1.602176634e-19, true}},
    {"cal", {kEnergy, 4.184, true}},
    {"Cal", {kEnergy, 4184.0, false}},
    {"bar", {kPressure, 100000.0, true}},
    {"atm", {kPressure, 101325.0, false}},
    {"mmHg", {kPressure, 133.322387415, false}},
    {"ft", {kLength, 0.3048, false}},
    {"yd", {kLength, 0.9144, false}},
    {"mi", {kLength, 1609.344, false}},
    {"mph", {make_dimension(0, 1, -1, 0, 0, 0, 0, 0), 0.44704, false}},
    {"hp", {kPower, 745.6998715822702, false}},
    {"rpm", {make_dimension(0, 0, -1, 0, 0, 0, 0, 1), 0.10471975511965977, false}},
    {"VA", {kPower, 1.0, true}},
    {"var", {kPower, 1.0, true}},
    {"VAr", {kPower, 1.0, true}},
};

// Names read outside the table, which take no prefix.
struct SpecialUnit {
  std::string_view name;
  Unit unit;
};
// The angle names are pure scale factors; the Celsius spellings carry a nonzero offset.
constexpr SpecialUnit kSpecialNames[] = {
    {"\u00B0", {kAngle, 0.017453292519943295, 0.0}},
    {"\u00B0C", {kTemperature, 1.0, 273.15}},
    {"deg", {kAngle, 0.017453292519943295, 0.0}},
    {"rev", {kAngle, 6.283185307179586, 0.0}},
    {"degC", {kTemperature, 1.0, 273.15}},
};

// No deci, hecto, tera or peta: "dL", "hPa" and "TW" are not units.
std::optional<double> prefix_factor(char32_t c) {
  // Prefixes are one code point each; micro has three spellings.
  switch (c) {
    case U'G': return 1e9;
    case U'M': return 1e6;
    case U'k': return 1e3;
    case U'c': return 0.01;
    case U'm': return 0.001;
    case U'u':
    case U'\u00B5':
    case U'\u03BC': return 1e-6;
    case U'n': return 1e-9;
    case U'p': return 1e-12;
    case U'f': return 1e-15;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<UnitTableEntry> unit_table(std::string_view name) {
  // A linear search: names must match exactly, case included.
  for (const NamedUnit& u : kUnitTable)
    if (u.name == name) return u.entry;
  return std::nullopt;
}

// ---- reading unit expressions -------------------------------------------------------------

namespace {

using UnitResult = std::expected<Unit, std::string>;

std::optional<Unit> look_up_word(std::string_view word) {
  // Exact names come before prefixes, so "min" is minutes and "cd" is candela, not a prefix on
  // "in" or "d".
  if (const std::optional<UnitTableEntry> e = unit_table(word)) return Unit{e->dim, e->scale, 0.0};
  for (const SpecialUnit& u : kSpecialNames)
    if (u.name == word) return u.unit;
  const Utf8Char first = decode_utf8(word, 0);
  // A single character that is not a unit, such as "k", is not read as a prefix with nothing after
  // it.
  if (first.size == word.size()) return std::nullopt;  // a lone character takes no prefix
  const std::optional<double> factor = prefix_factor(first.code_point);
  if (!factor) return std::nullopt;
  const std::optional<UnitTableEntry> e = unit_table(word.substr(first.size));
  // The rest must be a table entry that takes prefixes: "mm" works, "kkg" does not.
  if (!e || !e->prefixes) return std::nullopt;
  return Unit{e->dim, *factor * e->scale, 0.0};
}

// ² and ³ become powers, the middle dot and the dot operator products, the minus sign a
// hyphen; then "**" is the power operator "^".
std::string normalise_unit_text(std::string_view text) {
  // For example, "m²·s" becomes "m^2*s", and "m**2" becomes "m^2" in the second pass.
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    switch (c.code_point) {
      case U'\u00B2': out += "^2"; break;
      case U'\u00B3': out += "^3"; break;
      case U'\u00B7':
      case U'\u22C5': out += '*'; break;
      case U'\u2212': out += '-'; break;
      default: out.append(text.substr(pos, c.size));
    }
    pos += c.size;
  }
  std::string powers;
  powers.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '*' && i + 1 < out.size() && out[i + 1] == '*') {
      powers += '^';
      ++i;
    } else {
      powers += out[i];
    }
  }
  return std::string(trim_white_space(powers));
}

enum class TokenKind { Open, Close, Times, Divide, Percent, One, Exponent, Word };

struct Token {
  TokenKind kind;
  std::string_view text;
};

// Digits are not word characters, so in "m2" the "2" can start no token and the scan fails.
bool is_word_char(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'\u00B0' ||
         c == U'\u00B5' || c == U'\u03A9' || c == U'\u03BC';
}

// Whether "1" may end before this character: not before a letter, a digit, "." or "_". Of the
// characters outside ASCII only µ, μ and Ω matter; every other one fails the scan anyway.
bool ends_one(char32_t c) {
  // This lets "1/s" and "1 m" through, but not "1m", "12" or "1.5".
  const bool letter_or_digit = is_ascii_digit(c) || is_ascii_letter(c) || c == U'\u00B5' ||
                               c == U'\u03A9' || c == U'\u03BC';
  return !letter_or_digit && c != U'.' && c != U'_';
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The tokens of the whole text, or nothing when a character cannot start or continue one.
  std::optional<std::vector<Token>> tokens() {
    std::vector<Token> out;
    while (pos_ < text_.size()) {
      const Utf8Char c = peek();
      const std::size_t start = pos_;
      if (is_white_space(c.code_point)) {
        pos_ += c.size;
        continue;
      }
      TokenKind kind;
      switch (c.code_point) {
        case U'(': kind = TokenKind::Open, ++pos_; break;
        case U')': kind = TokenKind::Close, ++pos_; break;
        case U'*': kind = TokenKind::Times, ++pos_; break;
        case U'/': kind = TokenKind::Divide, ++pos_; break;
        case U'%': kind = TokenKind::Percent, ++pos_; break;
        case U'1':
          ++pos_;
          // A "1" followed by a letter, digit, point or underscore fails the whole scan.
          if (pos_ < text_.size() && !ends_one(peek().code_point)) return std::nullopt;
          kind = TokenKind::One;
          break;
        case U'^':
          ++pos_;
          if (!exponent()) return std::nullopt;
          kind = TokenKind::Exponent;
          break;
        default:
          if (!is_word_char(c.code_point)) return std::nullopt;
          while (pos_ < text_.size() && is_word_char(peek().code_point)) pos_ += peek().size;
          kind = TokenKind::Word;
      }
      // The token's text is a slice of the normalised text; an exponent token keeps its leading
      // "^".
      out.push_back(Token{kind, text_.substr(start, pos_ - start)});
    }
    return out;
  }

 private:
  Utf8Char peek() const { return decode_utf8(text_, pos_); }
  bool accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) return ++pos_, true;
    return false;
  }
  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_ascii_digit(text_[pos_])) ++pos_;
    return pos_ > start;
  }
  void space() {
    while (pos_ < text_.size() && is_white_space(peek().code_point)) pos_ += peek().size;
  }

  // After "^": "2", "-1", "0.5", or "(" [-] digits [/ digits] ")" with optional white space
  // inside the parentheses. No "+" and no space directly after "^".
  bool exponent() {
    // In parentheses a fraction such as "^(-1/2)" is allowed but a decimal point is not; without
    // parentheses "^2.5" is allowed but a fraction is not.
    if (accept('(')) {
      space();
      accept('-');
      if (!digits()) return false;
      space();
      if (accept('/')) {
        space();
        if (!digits()) return false;
        space();
      }
      return accept(')');
    }
    accept('-');
    if (!digits()) return false;
    // A point joins only when digits follow; otherwise the point is left to fail the scan.
    if (pos_ + 1 < text_.size() && text_[pos_] == '.' && is_ascii_digit(text_[pos_ + 1])) {
      ++pos_;
      digits();
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The exponent text of a "^" token: the parentheses and all white space removed.
std::string exponent_text(std::string_view token) {
  std::string out;
  // Starts after the "^": "^( -1 / 2 )" gives "-1/2".
  for (std::size_t pos = 1; pos < token.size();) {
    const Utf8Char c = decode_utf8(token, pos);
    if (c.code_point != U'(' && c.code_point != U')' && !is_white_space(c.code_point))
      out.append(token.substr(pos, c.size));
    pos += c.size;
  }
  return out;
}

class UnitParser {
 public:
  UnitParser(std::string_view input, const std::vector<Token>& tokens)
      : input_(input), tokens_(tokens) {}

  UnitResult parse() {
    UnitResult u = product();
    if (!u) return u;
    // Tokens left over, as in "m)", make the whole text not a unit.
    if (pos_ < tokens_.size()) return not_a_unit();
    // A scale that overflowed or underflowed ("km^400") would make every value infinite or 0.
    if (!std::isfinite(u->scale) || !(u->scale > 0)) return not_a_unit();
    return u;
  }

 private:
  std::unexpected<std::string> not_a_unit() const {
    // The message quotes the text as the caller passed it, not the normalised one.
    return std::unexpected("not a unit: " + std::string(input_));
  }
  bool next_is(TokenKind kind) const { return pos_ < tokens_.size() && tokens_[pos_].kind == kind; }

  UnitResult product() {
    UnitResult left = term();
    if (!left) return left;
    // Left associative: "m/s*kg" means (m/s)*kg. An exponent binds to its term first, so in
    // "m/s^2" the power applies only to s.
    while (next_is(TokenKind::Times) || next_is(TokenKind::Divide)) {
      const bool times = tokens_[pos_++].kind == TokenKind::Times;
      UnitResult right = term();
      if (!right) return right;
      // A combination such as "degC/s" is refused.
      if (left->offset != 0 || right->offset != 0)
        return std::unexpected("an offset unit cannot be combined with another unit");
      const std::optional<Dimension> dim =
          times ? dimension_sum(left->dim, right->dim) : dimension_difference(left->dim, right->dim);
      if (!dim) return not_a_unit();
      left->dim = *dim;
      left->scale = times ? left->scale * right->scale : left->scale / right->scale;
    }
    return left;
  }

  UnitResult term() {
    // Running out of tokens where a term is due, as after a trailing "*", is not a unit.
    if (pos_ == tokens_.size()) return not_a_unit();
    const Token token = tokens_[pos_];
    Unit unit;
    switch (token.kind) {
      case TokenKind::Close:
      case TokenKind::Times:
      case TokenKind::Divide:
      case TokenKind::Exponent: return not_a_unit();
      // "1" consumes its token and keeps the default-constructed Unit, as in "1/s".
      case TokenKind::One: ++pos_; break;
      case TokenKind::Open: {
        ++pos_;
        UnitResult inner = product();
        if (!inner) return inner;
        if (!next_is(TokenKind::Close)) return std::unexpected("unbalanced parenthesis");
        ++pos_;
        unit = *inner;
        break;
      }
      case TokenKind::Percent:
      // "%" is looked up like a word, and the table gives it the factor 0.01.
      case TokenKind::Word: {
        ++pos_;
        const std::optional<Unit> found = look_up_word(token.text);
        if (!found) return std::unexpected("unknown unit: " + std::string(token.text));
        unit = *found;
        break;
      }
    }
    if (!next_is(TokenKind::Exponent)) return unit;
    const std::optional<Ratio> power = parse_rational(exponent_text(tokens_[pos_++].text));
    if (!power) return not_a_unit();
    // A power of an offset unit, such as "degC^2", is refused even when its exponent parses.
    if (unit.offset != 0) return std::unexpected("an offset unit cannot be raised to a power");
    const std::optional<Dimension> dim = dimension_times(unit.dim, *power);
    if (!dim) return not_a_unit();
    unit.dim = *dim;
    // The dimension stays exact while the scale is raised in floating point. For example,
    // "km^(1/2)" has scale √1000 ≈ 31.62.
    unit.scale = std::pow(unit.scale, static_cast<double>(power->num) / static_cast<double>(power->den));
    return unit;
  }

  std::string_view input_;
  const std::vector<Token>& tokens_;
  std::size_t pos_ = 0;
};

}  // namespace

UnitResult parse_unit_expression(std::string_view text) {
  const std::string normal = normalise_unit_text(text);
  const std::size_t length = count_chars(normal);
  // The length is counted in characters after normalisation; "m²" counts 3 once it becomes "m^2".
  if (length == 0 || length > 60) return std::unexpected("empty or oversized unit");
  const std::optional<std::vector<Token>> tokens = Scanner(normal).tokens();
  if (!tokens) return std::unexpected("not a unit: " + std::string(text));
  // The parser reads the tokens of the normalised text but quotes the original text in its
  // messages.
  return UnitParser(text, *tokens).parse();
}

}  // namespace tn
