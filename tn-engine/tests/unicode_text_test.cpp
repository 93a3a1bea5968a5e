#include "base/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tn {
namespace {

// Expected texts checked against Python 3's str.lower() and str.upper().
TEST(CaseMapping, FullUnicodeMappings) {
  struct Row {
    std::string in;
    std::string lower;
    std::string upper;
  };
  const Row rows[] = {
      {"MiXeD 123_!", "mixed 123_!", "MIXED 123_!"},
      {"", "", ""},
      {"Straße", "straße", "STRASSE"},
      {"İstanbul", "i\u0307stanbul", "İSTANBUL"},
      {"ΟΔΟΣ ΑΣ.", "οδος ας.", "ΟΔΟΣ ΑΣ."},
      {"ǅ", "ǆ", "Ǆ"},
      {"ﬁ", "ﬁ", "FI"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(lower_case(r.in), r.lower) << r.in;
    EXPECT_EQ(upper_case(r.in), r.upper) << r.in;
  }
}

// ASCII text takes a short path; it must agree with the full mapping byte for byte.
TEST(CaseMapping, AsciiAgreesWithTheFullMapping) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  const std::string tail = "\u00C9";  // É: takes the text off the ASCII path
  EXPECT_EQ(lower_case(ascii + tail), lower_case(ascii) + "\u00E9");
  EXPECT_EQ(upper_case(ascii + tail), upper_case(ascii) + tail);
}

// A byte that is no part of a well-formed character is kept; the letters around it are mapped.
// So a malformed text never maps onto a well-formed one (U+FFFD in particular).
TEST(CaseMapping, MalformedBytesAreKept) {
  struct Row {
    std::string in;
    std::string lower;
    std::string upper;
  };
  const Row rows[] = {
      {"A\xFF"
       "b",
       "a\xFF"
       "b",
       "A\xFF"
       "B"},
      {"\xC3(Z", "\xC3(z", "\xC3(Z"},                                // a lead byte without its tail
      {"\xC3\x89\xE2\x82", "\xC3\xA9\xE2\x82", "\xC3\x89\xE2\x82"},  // É, then a cut sequence
      {"\xED\xA0\x80X", "\xED\xA0\x80x", "\xED\xA0\x80X"},           // an encoded surrogate
      {"\xC0\xAF", "\xC0\xAF", "\xC0\xAF"},                          // an overlong "/"
  };
  for (const Row& r : rows) {
    EXPECT_EQ(lower_case(r.in), r.lower);
    EXPECT_EQ(upper_case(r.in), r.upper);
  }
  EXPECT_NE(lower_case("\xFF"), lower_case("\uFFFD"));
}

TEST(Trimming, WhiteSpaceAtBothEndsWholeCharactersOnly) {
  struct Case {
    std::string text, trimmed;
  };
  const Case cases[] = {
      {"  a b \t\n", "a b"},
      {"\u00a0x\u3000", "x"},
      {"\u3000 ", ""},
      {"x\xc2 ", "x\xc2"},           // a lead byte without its continuation is no white space
      {"x\xc2\xa0", "x"},            // U+00A0
      {"x \xe2\x80", "x \xe2\x80"},  // a truncated character stays
      {"a\x85", "a\x85"},            // the byte 0x85 alone is not U+0085
      {"a\xc2\x85 ", "a"},           // U+0085 is
      {"\x0b\x0c\x1c", "\x1c"},      // 0x1c is not white space here
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

TEST(CharByteOffset, CountsWholeCharacters) {
  const struct {
    const char* text;
    std::size_t chars;
    std::size_t bytes;
  } cases[] = {
      {"abc", 2, 2},
      {"a\u00e9b", 2, 3},             // a two-byte letter is taken whole
      {"\u20ac\u20ac", 1, 3},         // and a three-byte one
      {"a\u00e9b", 9, 4},             // a short text is taken whole
      {"", 3, 0},
      {"\xff\xfe" "a", 2, 2},         // each malformed byte is a character of its own
      {"\xc3", 1, 1},                 // a cut-off sequence does not read past the end
  };
  for (const auto& c : cases) EXPECT_EQ(char_byte_offset(c.text, c.chars), c.bytes) << c.text;
}

TEST(AsciiDigits, OnlyZeroToNine) {
  for (int c = 0; c < 0x100; ++c)
    EXPECT_EQ(is_ascii_digit(static_cast<char>(c)), c >= '0' && c <= '9') << c;
  EXPECT_TRUE(all_ascii_digits(""));
  EXPECT_TRUE(all_ascii_digits("0123456789"));
  EXPECT_FALSE(all_ascii_digits("12a"));
  EXPECT_FALSE(all_ascii_digits("\u0663"));  // ARABIC-INDIC DIGIT THREE
  EXPECT_FALSE(all_ascii_digits("\uFF11"));  // FULLWIDTH DIGIT ONE
  EXPECT_FALSE(all_ascii_digits("-1"));
  // The same test of a code point.
  EXPECT_TRUE(is_ascii_digit(U'7'));
  EXPECT_FALSE(is_ascii_digit(U'\u0663'));
  EXPECT_FALSE(is_ascii_digit(U'\uFF17'));  // FULLWIDTH DIGIT SEVEN
  EXPECT_FALSE(is_ascii_digit(static_cast<char32_t>(U'7' + 0x100)));
}

TEST(AsciiLetters, OnlyTheLatinAlphabetChangesCase) {
  for (int c = 0; c < 0x100; ++c) {
    const char b = static_cast<char>(c);
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(is_ascii_letter(b), upper || lower) << c;
    EXPECT_EQ(ascii_lower(b), upper ? static_cast<char>(c + 32) : b) << c;
    EXPECT_EQ(ascii_upper(b), lower ? static_cast<char>(c - 32) : b) << c;
  }
  EXPECT_TRUE(is_ascii_letter(U'q'));
  EXPECT_FALSE(is_ascii_letter(U'\u00E9'));                        // e with acute
  EXPECT_FALSE(is_ascii_letter(static_cast<char32_t>(U'q' + 0x100)));  // not a byte's letter
}

}  // namespace
}  // namespace tn
