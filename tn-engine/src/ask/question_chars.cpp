/*
 * Character tests and UTF-8 encoding for the question reader; each test answers ASCII by plain
 * comparison and asks ICU only beyond that range.
 */
#include "ask/question_chars.h"

#include <unicode/uchar.h>

#include <cstdint>

namespace tn {

bool is_word_letter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // Non-ASCII characters below U+00AA are rejected without an ICU call.
  return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric_char(char32_t c) {
  // Everything below U+00B2, the ASCII digits included, is rejected before ICU is asked.
  if (c < 0xB2) return false;
  const std::int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_upper_case_letter(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  return u_charType(static_cast<UChar32>(c)) == U_UPPERCASE_LETTER;
}

// The byte count follows from the value: one byte below 0x80, two below 0x800, three below
// 0x10000, else four; e.g. U+00E9 gives 0xC3 then 0xA9.
std::size_t encode_utf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void append_utf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, encode_utf8(c, bytes));
}

}  // namespace tn
