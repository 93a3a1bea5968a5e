/*
 * Decodes UTF-8 one character at a time and builds trimming, white-space removal, counting and
 * case mapping on that decoder. Every walk goes forward through decode_utf8, which returns a size
 * of at least one, so a malformed byte advances the walk by one byte. Case mapping shifts ASCII
 * letters itself and otherwise hands the text to ICU's root-locale mappings, panicking on failure.
 */
#include "base/unicode_text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/panic.h"

namespace tn {

Utf8Char decode_utf8(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1};
  std::size_t size = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    size = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    size = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    size = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    // A continuation byte (10xxxxxx) or a byte from 0xF8 up cannot start a sequence.
    return {0xFFFD, 1};
  }
  // A sequence cut off by the end of the text reads as one malformed byte, so the next call starts
  // right after the lead byte.
  if (text.size() - pos < size) return {0xFFFD, 1};
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` rejects overlong forms: C0 80 gives cp 0, below 0x80, so it reads as a one-byte U+FFFD;
  // surrogates and values past U+10FFFF are rejected too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1};
  return {cp, size};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

namespace {

bool is_ascii_white_space(unsigned char b) { return (b >= 0x09 && b <= 0x0D) || b == 0x20; }

}  // namespace

std::string_view trim_leading_white_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos]);
    // ASCII bytes are tested without the decoder; bytes from 0x80 on are decoded, so wide spaces
    // such as U+00A0 (C2 A0) are trimmed as well.
    if (b < 0x80) {
      if (!is_ascii_white_space(b)) break;
      ++pos;
      continue;
    }
    const Utf8Char c = decode_utf8(text, pos);
    if (!is_white_space(c.code_point)) break;
    pos += c.size;
  }
  return text.substr(pos);
}

std::string_view trim_trailing_white_space(std::string_view text) {
  // An ASCII byte is always a character of its own (no sequence continues with one), so ASCII
  // at the end is judged without reading the text before it: long texts trim at once.
  while (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last >= 0x80) break;
    if (!is_ascii_white_space(last)) return text;
    text.remove_suffix(1);
  }
  // Otherwise scan forwards (UTF-8 cannot be decoded reliably backwards when malformed),
  // remembering the end of the last character that is not white space.
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    pos += c.size;
    // `end` moves only past characters that are not white space, so trailing U+3000 is dropped
    // while a malformed byte, read as U+FFFD, is kept.
    if (!is_white_space(c.code_point)) end = pos;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
  return trim_trailing_white_space(trim_leading_white_space(text));
}

std::string without_whitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    if (!is_white_space(c.code_point)) out.append(text.substr(pos, c.size));
    pos += c.size;
  }
  return out;
}

std::size_t count_chars(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += decode_utf8(text, pos).size) ++n;
  return n;
}

std::size_t char_byte_offset(std::string_view text, std::size_t chars) {
  std::size_t pos = 0;
  for (; chars > 0 && pos < text.size(); --chars) pos += decode_utf8(text, pos).size;
  return pos;
}

namespace {

enum class Case { Lower, Upper };

std::string map_case(std::string_view text, Case to) {
  // With no byte from 0x80 on, letters are shifted by the distance between the cases; ICU is
  // needed only for other text.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    const char from = to == Case::Lower ? 'A' : 'a';
    const char onto = to == Case::Lower ? 'a' : 'A';
    std::string out(text);
    for (char& c : out)
      if (c >= from && c <= from + 25) c = static_cast<char>(c - from + onto);
    return out;
  }
  // ICU takes lengths as int32_t, so a longer text would not fit the sizes given to StringPiece
  // and the sink.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    panic("a text too long for case mapping");
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(text.size()));
  const icu::StringPiece source(text.data(), static_cast<std::int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: the default mappings, without Turkish or Lithuanian rules. ICU's UTF-8
  // mapping copies the bytes of a malformed sequence unchanged.
  if (to == Case::Lower)
    icu::CaseMap::utf8ToLower("", 0, source, sink, nullptr, status);
  else
    icu::CaseMap::utf8ToUpper("", 0, source, sink, nullptr, status);
  // A failure status from ICU is treated as a program defect and thrown as a Panic.
  if (U_FAILURE(status)) panic(std::string("case mapping failed: ") + u_errorName(status));
  return out;
}

}  // namespace

std::string lower_case(std::string_view text) { return map_case(text, Case::Lower); }

std::string upper_case(std::string_view text) { return map_case(text, Case::Upper); }

}  // namespace tn
