// Numbers read from and written as text for people: the float() reader and %.ng digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tn {

// A signed 64-bit decimal integer: one optional "+" or "-", then ASCII digits alone, within the
// range; nothing else (no white space, no separators, no second sign).
std::optional<std::int64_t> parse_int64(std::string_view text);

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

// x with n significant digits, the same text as C's printf("%.*g", n, x), except that a NaN
// is always "nan" (never "-nan"). Counts outside 1..65536 are a caller's defect; they are
// clamped into that range (0 behaves as 1, as it does for printf).
std::string format_significant(double x, unsigned n);

}  // namespace tn
