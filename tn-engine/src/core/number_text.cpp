/*
 * Reads and writes decimal numbers as text. scan_decimal_literal measures the literal at the start
 * of a text, and decimal_literal_value turns such a literal into a double even where from_chars
 * alone fails. The two parse functions wrap these with a sign and the words for infinity and NaN;
 * parse_float_text also trims white space and drops digit separators. format_significant writes a
 * double to a chosen count of significant digits in the layout of %g.
 */
#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <system_error>

#include "core/unicode_text.h"

namespace tn {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `lower` must already be lower case; texts of different lengths never
// match.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return ascii_lower(a) == b; });
}

// Underscores may only join two digits ("1_000"); they are then dropped.
std::optional<std::string> without_digit_separators(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      out += text[i];
      continue;
    }
    // "1_000" becomes "1000", but "_1", "1_" and "1__0" give nothing, because an underscore in
    // each of them lacks a digit on one side.
    if (i == 0 || i + 1 == text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1]))
      return std::nullopt;
  }
  return out;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

// Gives the length of the leading literal, or 0 when there is none. "5." and ".5" count but "."
// does not. An exponent counts only when digits follow it, so "12.5e3x" gives 7 and "3e+" gives 1.
// A sign is never read.
std::size_t scan_decimal_literal(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i - start;
  };
  std::size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return 0;
  const std::size_t mantissa_end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return mantissa_end;
  }
  return i;
}

double decimal_literal_value(std::string_view literal, bool negative) {
  const double sign = negative ? -1.0 : 1.0;
  // The usual literal reads directly (from_chars rounds correctly too); the rewriting below is
  // for the rest: exponents beyond the range, tiny results, very long digit strings.
  {
    double x = 0;
    const auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), x);
    if (ec == std::errc() && ptr == literal.data() + literal.size()) return sign * x;
  }
  const std::size_t e_pos = std::min(literal.find_first_of("eE"), literal.size());
  // The decimal exponent, saturated: anything beyond a few hundred already decides the result.
  std::int64_t exponent = 0;
  if (e_pos < literal.size()) {
    std::string_view e = literal.substr(e_pos + 1);
    const bool e_negative = !e.empty() && e[0] == '-';
    if (!e.empty() && (e[0] == '+' || e[0] == '-')) e.remove_prefix(1);
    for (char c : e) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (e_negative) exponent = -exponent;
  }
  // Significant digits without leading or trailing zeros, and the power of ten of the first.
  const std::string_view mantissa = literal.substr(0, e_pos);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  std::string digits;
  // For a mantissa "0.00120", the '1' is the fourth character after the point's position minus
  // one, so first_power is -3; the digits shrink to "12". An exponent of 5 then gives the rewrite
  // "1.2e2".
  std::int64_t first_power = 0;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (i == point || (digits.empty() && mantissa[i] == '0')) continue;
    if (digits.empty())
      first_power = i < point ? static_cast<std::int64_t>(point - i - 1)
                              : -static_cast<std::int64_t>(i - point);
    digits += mantissa[i];
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // An all-zero mantissa is zero, and a negative sign makes it -0.0.
  if (digits.empty()) return sign * 0.0;
  const std::int64_t power = first_power + exponent;
  // The largest double is below 1e309 and the smallest above 4e-324.
  if (power > 400) return sign * kInfinity;
  if (power < -400) return sign * 0.0;
  std::string normal;
  normal.reserve(digits.size() + 8);
  normal += digits[0];
  normal += '.';
  normal.append(digits, 1);
  normal += 'e';
  normal += std::to_string(power);
  double x = 0;
  const auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), x);
  (void)ptr;
  // A power inside ±400 can still lie outside the double range, as 1e350 does; from_chars then
  // reports out of range, and the result becomes an infinity or zero.
  if (ec == std::errc::result_out_of_range) x = power > 0 ? kInfinity : 0.0;
  return sign * x;
}

namespace {

// Drops one leading sign; true when it was a minus.
bool take_sign(std::string_view& t) {
  if (t.empty() || (t[0] != '+' && t[0] != '-')) return false;
  const bool negative = t[0] == '-';
  t.remove_prefix(1);
  return negative;
}

// The words for infinity and NaN, in any case.
std::optional<double> special_float_word(std::string_view t, bool negative) {
  if (equals_ignoring_ascii_case(t, "inf") || equals_ignoring_ascii_case(t, "infinity"))
    return negative ? -kInfinity : kInfinity;
  if (equals_ignoring_ascii_case(t, "nan")) return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

}  // namespace

// Reads the whole text strictly. It takes one optional sign, then either a special word or a
// literal that spans the rest, so white space, underscores or a second sign give nothing. NaN
// ignores the sign.
std::optional<double> parse_decimal_float(std::string_view text) {
  const bool negative = take_sign(text);
  if (text.empty()) return std::nullopt;
  if (const auto special = special_float_word(text, negative)) return special;
  if (scan_decimal_literal(text) != text.size()) return std::nullopt;
  return decimal_literal_value(text, negative);
}

// " 1_000.5 " gives 1000.5 and "-INF" gives minus infinity.
std::optional<double> parse_float_text(std::string_view text) {
  std::string_view t = trim_white_space(text);
  const bool negative = take_sign(t);
  if (t.empty()) return std::nullopt;
  if (const auto special = special_float_word(t, negative)) return special;
  const std::optional<std::string> plain = without_digit_separators(t);
  if (!plain || scan_decimal_literal(*plain) != plain->size()) return std::nullopt;
  return decimal_literal_value(*plain, negative);
}

std::string format_significant(double x, unsigned n) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0.0) return std::signbit(x) ? "-0" : "0";
  n = std::clamp(n, 1u, 65536u);
  // printf's %e gives the n digits rounded exactly from the binary value (ties to even) and
  // the decimal exponent after rounding; the layout below is %g's, free of the locale's point.
  std::string buf(n + 32, '\0');
  const int len = std::snprintf(buf.data(), buf.size(), "%.*e", static_cast<int>(n - 1),
                                std::fabs(x));
  buf.resize(static_cast<std::size_t>(std::max(len, 0)));
  const std::size_t e_pos = buf.find('e');
  std::string digits;
  digits.reserve(n);
  for (std::size_t i = 0; i < e_pos; ++i)
    if (is_digit(buf[i])) digits += buf[i];
  int exponent = 0;
  // A '+' is skipped because from_chars does not accept it; a '-' stays and is read.
  const char* e_first = buf.data() + e_pos + 1 + (buf[e_pos + 1] == '+');
  std::from_chars(e_first, buf.data() + buf.size(), exponent);

  std::string out = x < 0 ? "-" : "";
  const int count = static_cast<int>(n);
  // With n = 3, 1234.5 rounds to "1.23e+03", and an exponent of 3 is not below n, so it stays
  // scientific. With n = 2, 9.99 rounds to "1.0e+01"; its exponent of 1 is below 2, so the branch
  // below writes "10".
  if (exponent < -4 || exponent >= count) {
    std::string_view rest = std::string_view(digits).substr(1);
    while (!rest.empty() && rest.back() == '0') rest.remove_suffix(1);
    out += digits[0];
    if (!rest.empty()) {
      out += '.';
      out += rest;
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // For 120 with n = 6, the digits "120000" shrink to "12" and are padded back to three whole
  // digits, giving "120". For 0.00012345 with n = 3, the else branch writes "0.", three zeros and
  // "123".
  if (exponent >= 0) {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() < whole) digits.append(whole - digits.size(), '0');
    out.append(digits, 0, whole);
    if (digits.size() > whole) {
      out += '.';
      out.append(digits, whole);
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

}  // namespace tn
