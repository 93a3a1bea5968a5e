// Character classes of the question reader, by Unicode scalar value.
#pragma once

#include <cstddef>
#include <string>

namespace tn {

// A letter of a word: an ASCII letter, or a character from U+00AA on with the Unicode Alphabetic
// property (Greek, accented Latin, CJK ...).
bool is_word_letter(char32_t c);

// A number character beyond the ASCII digits: from U+00B2 on, general category Nd, Nl or No
// (superscript two, subscript one, Roman numerals, Arabic-Indic digits ...).
bool is_numeric_char(char32_t c);

// An upper-case letter: ASCII "A" to "Z", or any character of general category Lu.
bool is_upper_case_letter(char32_t c);

// Writes the UTF-8 form of a scalar value (not a surrogate, not beyond U+10FFFF) to out, which
// has room for 4 bytes; returns its length.
std::size_t encode_utf8(char32_t c, char* out);

// Appends the UTF-8 form of a scalar value (c must not be a surrogate nor beyond U+10FFFF).
void append_utf8(std::string& out, char32_t c);

}  // namespace tn
