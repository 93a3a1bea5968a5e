// Small UTF-8 scanning helpers for the readers of number and unit text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tn {

// One character of UTF-8 text: its code point and its length in bytes. A byte that does not
// start a well-formed sequence (stray continuation, overlong form, surrogate, beyond U+10FFFF,
// truncated) reads as one character of its own, code point U+FFFD, one byte long.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t size = 0;
  // A well-formed U+FFFD takes three bytes, so a one-byte U+FFFD marks malformed input.
  bool malformed() const { return size == 1 && code_point == 0xFFFD; }
};

// The character starting at byte `pos` (pos < text.size()).
Utf8Char decode_utf8(std::string_view text, std::size_t pos);

// The Unicode White_Space property: tab to carriage return, space, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_white_space(char32_t c);

std::string_view trim_leading_white_space(std::string_view text);
std::string_view trim_trailing_white_space(std::string_view text);
std::string_view trim_white_space(std::string_view text);

// The number of characters (code points; each malformed byte counts as one).
std::size_t count_chars(std::string_view text);

// The default full Unicode lower-case mapping, as Python's str.lower() gives it ("ΑΣ" becomes
// "ας", "İ" becomes "i̇"); malformed bytes become U+FFFD.
std::string lower_case(std::string_view text);

}  // namespace tn
