// Small UTF-8 helpers: decoding, character classes, trimming, counting and case mapping.
#pragma once

#include <concepts>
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

// "0" to "9" only: the readers of number text take no other decimal digits. One test for a byte
// (char or unsigned char) and for a code point.
template <class C>
  requires std::same_as<C, char> || std::same_as<C, unsigned char> || std::same_as<C, char32_t>
constexpr bool is_ascii_digit(C c) {
  return c >= C('0') && c <= C('9');
}
// Every byte an ASCII digit; true for the empty text.
constexpr bool all_ascii_digits(std::string_view text) {
  for (char c : text)
    if (!is_ascii_digit(c)) return false;
  return true;
}

// "a" to "z" and "A" to "Z" only, for a byte or a code point; the case maps change those letters
// and leave every other byte as it is.
template <class C>
  requires std::same_as<C, char> || std::same_as<C, unsigned char> || std::same_as<C, char32_t>
constexpr bool is_ascii_letter(C c) {
  return (c >= C('a') && c <= C('z')) || (c >= C('A') && c <= C('Z'));
}
constexpr bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char ascii_lower(char c) { return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view trim_leading_white_space(std::string_view text);
std::string_view trim_trailing_white_space(std::string_view text);
std::string_view trim_white_space(std::string_view text);

// The text without any of its White_Space characters ("1 2 . 5" gives "12.5").
std::string without_whitespace(std::string_view text);

// The number of characters (code points; each malformed byte counts as one).
std::size_t count_chars(std::string_view text);

// The byte offset of character `chars` of the text, counted as count_chars counts them: the byte
// length of its first `chars` characters (the text's size when it is shorter).
std::size_t char_byte_offset(std::string_view text, std::size_t chars);

// The default full Unicode case mappings of the root locale, as Python's str.lower() and
// str.upper() give them: "ΑΣ" lowers to "ας" (final sigma), "İ" to "i̇", "ß" uppers to "SS".
// A byte that is not part of a well-formed UTF-8 character is kept as it is, and the characters
// around it are mapped as if it were not there: case mapping changes letters, never loses or
// invents bytes, so a malformed text can never map onto a well-formed one.
std::string lower_case(std::string_view text);
std::string upper_case(std::string_view text);

}  // namespace tn
