// Numbers read from and written as text for people: the float() reader and %.ng digits.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode_text.h"

namespace tn {

// A signed 64-bit decimal integer: one optional "+" or "-", then ASCII digits alone, within the
// range; nothing else (no white space, no separators, no second sign).
std::optional<std::int64_t> parse_int64(std::string_view text);

// A whole number written as ASCII digits after at most one "+", when it fits 64 bits; nothing for
// any other text (no white space, no "-", no point).
std::optional<std::uint64_t> unsigned_decimal(std::string_view text);

// Reads a number text the way Python's float() reads a str: white space trimmed, one optional
// sign, "inf", "infinity" and "nan" in any case, underscores only between digits, then a
// decimal literal rounded correctly to the nearest double. Huge values give an infinity, tiny
// ones a zero of the sign, so the result may be an infinity or a NaN; callers that need a
// finite number check for it. Any other text gives no number.
std::optional<double> parse_float_text(std::string_view text);

// The text without its digit separators: an underscore may only stand between two characters that
// `joins` accepts ("1_000"); nothing when one stands anywhere else.
std::optional<std::string> without_digit_separators(std::string_view text, bool (*joins)(char));

// A decimal floating-point literal with one optional sign ("-2.5e3", ".5", "5."), or the words
// inf, infinity and nan in any case; nothing else: no white space, no digit separators. Huge
// values give an infinity.
std::optional<double> parse_decimal_float(std::string_view text);

// The length of the longest decimal literal at the start of `text` (0 when none): ASCII digits
// with at most one point and at least one digit, then an exponent ("e" or "E", an optional
// sign, at least one digit) when a complete one follows. No sign in front.
std::size_t scan_decimal_literal(std::string_view text);

// The value of a literal that scan_decimal_literal accepted in full, correctly rounded (ties
// to even); beyond the double range it is an infinity, below it zero.
double decimal_literal_value(std::string_view literal, bool negative);

// A decimal literal as JSON writes a number (an optional "-", digits, an optional point with
// digits, an optional exponent), read in one pass when it has at most 19 significant digits and a
// decimal exponent from -19 to 27: the literals of everyday data. The value is correctly rounded,
// as every reader here rounds; `integer` says that the literal had no point and no exponent.
// Nothing for any other text (longer or larger literals, other forms), which the general readers
// take.
struct ShortDecimal {
  double value = 0.0;
  bool integer = false;
};
std::optional<ShortDecimal> read_short_decimal(std::string_view text);

// The literal of read_short_decimal at the start of `text`, read up to the first byte that cannot
// continue it, with its length in bytes: "12.5, 3" gives 12.5 and 4. A caller that reads pieces
// of a longer text judges the byte after it. Nothing where the literal's beginning is none that
// read_short_decimal takes ("+1", ".5", "5.", "1e", 20 digits, "1e30"), whatever follows.
struct ShortDecimalPrefix {
  double value = 0.0;
  std::size_t size = 0;
};
std::optional<ShortDecimalPrefix> read_short_decimal_prefix(std::string_view text);

// The plain decimals of a list text from byte `pos` on, appended to `out`: pieces written as an
// optional "-", digits, and optionally "." and digits (at most 19 digits in all; no exponent, no
// "+"), each followed by a byte that `separators` marks, with any such bytes before and between
// them. The reading stops at the start of the first other piece, after `limit` numbers, or where
// fewer than 40 bytes of the text remain, and gives the position where it stopped: a caller reads
// from there as it reads any piece. Every number is correctly rounded, as every reader here
// rounds it; an integer beyond 2^53 is left to the caller.
std::size_t append_plain_decimals(std::string_view text, std::size_t pos,
                                  const std::array<bool, 256>& separators, std::size_t limit,
                                  std::vector<double>& out);

// The plain decimal at the start of `text` that everyday data are written in ("52.3", "-7",
// "0.125"): an optional "-", digits, and optionally "." and digits, at most 15 digits in all and
// no exponent; nothing for any other beginning (read_short_decimal_prefix takes the rest). The
// digits make an exact double, and one division by an exact power of ten rounds the quotient
// correctly: the same double as every reader here gives.
inline std::optional<ShortDecimalPrefix> read_plain_decimal_prefix(std::string_view text) {
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t first = i;
  // Past 15 digits the reading stops at once: longer literals are the other reader's.
  const std::size_t last = std::min(text.size(), first + 16);
  std::uint64_t digits = 0;
  for (; i < last && is_ascii_digit(text[i]); ++i)
    digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  const std::size_t whole = i - first;
  std::size_t fraction = 0;
  if (whole != 0 && i < text.size() && text[i] == '.') {
    const std::size_t point = ++i;
    const std::size_t end = std::min(text.size(), point + 16 - whole);
    for (; i < end && is_ascii_digit(text[i]); ++i)
      digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    fraction = i - point;
    if (fraction == 0) return std::nullopt;
  }
  if (whole == 0 || whole + fraction > 15) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowersOfTen[fraction];
  return ShortDecimalPrefix{first == 1 ? -value : value, i};
}

// x with n significant digits, the same text as C's printf("%.*g", n, x), except that a NaN
// is always "nan" (never "-nan"). Counts outside 1..65536 are a caller's defect; they are
// clamped into that range (0 behaves as 1, as it does for printf).
std::string format_significant(double x, unsigned n);

}  // namespace tn
