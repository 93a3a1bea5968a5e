// The methods of str values, in Python's manner, with Unicode case mapping: every position and
// width a caller sees counts characters (code points), never bytes. call_str_method is their
// entry.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/unicode_text.h"
#include "runtime/conversions.h"
#include "runtime/method_args.h"

namespace tn {

namespace {

// A padded text longer than this many characters could only exhaust the memory.
constexpr std::int64_t kMaxPaddedChars = std::int64_t{1} << 30;

std::int64_t char_count(std::string_view text) {
  return static_cast<std::int64_t>(count_chars(text));
}

// The text of argument i, which must be a str.
Result<std::string_view> text_arg(std::span<const PyValue> args, std::size_t i) {
  if (i >= args.size()) return type_error("missing argument");
  if (!args[i].is_str()) return type_error("a str is required");
  return std::string_view(args[i].as_str());
}

// The searched part of a text for find, index and count: from the start position (in
// characters) to the end.
struct SearchedPart {
  std::string_view text;
  std::int64_t start = 0;
};

// The part from the start argument (argument 1) on; nothing when the start lies beyond the end.
Result<std::optional<SearchedPart>> start_slice(std::string_view text,
                                                std::span<const PyValue> args) {
  if (args.size() < 2 || args[1].is_none()) return SearchedPart{text, 0};
  TN_TRY(const std::int64_t s, value_to_i64(args[1]));
  const std::int64_t length = char_count(text);
  const std::int64_t start =
      s < 0 ? std::max<std::int64_t>(length + s, 0) : std::min(s, length + 1);
  if (start > length) return std::nullopt;
  return SearchedPart{text.substr(char_byte_offset(text, static_cast<std::size_t>(start))), start};
}

// find and index: the character position of sub's first occurrence, or nothing.
Result<std::optional<std::int64_t>> find_position(std::string_view text,
                                                  std::span<const PyValue> args) {
  TN_TRY(const std::string_view sub, text_arg(args, 0));
  TN_TRY(const std::optional<SearchedPart> part, start_slice(text, args));
  if (!part) return std::nullopt;
  const std::size_t at = part->text.find(sub);
  if (at == std::string_view::npos) return std::nullopt;
  return part->start + char_count(part->text.substr(0, at));
}

PyResult str_count(std::string_view text, std::span<const PyValue> args) {
  TN_TRY(const std::string_view sub, text_arg(args, 0));
  TN_TRY(const std::optional<SearchedPart> part, start_slice(text, args));
  if (!part) return int_value(0);
  if (sub.empty()) return int_value(char_count(part->text) + 1);
  std::int64_t n = 0;
  for (std::size_t at = part->text.find(sub); at != std::string_view::npos;
       at = part->text.find(sub, at + sub.size()))
    ++n;
  return int_value(n);
}

// strip, lstrip and rstrip: without an argument White_Space, else the characters of chars.
PyResult str_strip(std::string_view text, std::span<const PyValue> args, bool left, bool right) {
  if (args.empty()) {
    if (left) text = trim_leading_white_space(text);
    if (right) text = trim_trailing_white_space(text);
    return str_value(std::string(text));
  }
  TN_TRY(const std::string_view chars, text_arg(args, 0));
  std::vector<char32_t> set;
  for (std::size_t pos = 0; pos < chars.size();) {
    const Utf8Char c = decode_utf8(chars, pos);
    set.push_back(c.code_point);
    pos += c.size;
  }
  const auto member = [&set](char32_t c) {
    return std::find(set.begin(), set.end(), c) != set.end();
  };
  std::size_t begin = 0;
  if (left) {
    while (begin < text.size()) {
      const Utf8Char c = decode_utf8(text, begin);
      if (!member(c.code_point)) break;
      begin += c.size;
    }
  }
  std::size_t end = text.size();
  if (right) {
    // Forwards, remembering the end of the last character kept (UTF-8 is read from the left).
    end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
      const Utf8Char c = decode_utf8(text, pos);
      pos += c.size;
      if (!member(c.code_point)) end = pos;
    }
  }
  return str_value(std::string(text.substr(begin, end - begin)));
}

PyResult str_split(std::string_view text, std::span<const PyValue> args) {
  std::vector<PyValue> pieces;
  const auto piece = [&pieces](std::string_view p) { pieces.push_back(str_value(std::string(p))); };
  if (args.empty()) {
    std::optional<std::size_t> word_start;
    for (std::size_t pos = 0; pos < text.size();) {
      const Utf8Char c = decode_utf8(text, pos);
      if (is_white_space(c.code_point)) {
        if (word_start) piece(text.substr(*word_start, pos - *word_start));
        word_start.reset();
      } else if (!word_start) {
        word_start = pos;
      }
      pos += c.size;
    }
    if (word_start) piece(text.substr(*word_start));
    return list_from_vec(std::move(pieces));
  }
  TN_TRY(const std::string_view sep, text_arg(args, 0));
  if (sep.empty()) {
    // Before the first character, between every two and after the last.
    piece("");
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t size = decode_utf8(text, pos).size;
      piece(text.substr(pos, size));
      pos += size;
    }
    piece("");
    return list_from_vec(std::move(pieces));
  }
  std::size_t from = 0;
  for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, from)) {
    piece(text.substr(from, at - from));
    from = at + sep.size();
  }
  piece(text.substr(from));
  return list_from_vec(std::move(pieces));
}

PyResult str_join(std::string_view separator, std::span<const PyValue> args) {
  if (args.empty()) return type_error("join");
  TN_TRY(const std::vector<PyValue> items, value_to_vec(args[0]));
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!items[k].is_str()) return type_error("a str is required");
    if (k > 0) out += separator;
    out += items[k].as_str();
  }
  return str_value(std::move(out));
}

// Each piece between spaces (U+0020 only) gets its first character uppercased and the rest
// lowercased; the spaces stay where they are.
std::string text_title(std::string_view text) {
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t space = text.find(' ', from);
    const std::string_view piece =
        text.substr(from, space == std::string_view::npos ? std::string_view::npos : space - from);
    if (!piece.empty()) {
      const std::string_view first = piece.substr(0, decode_utf8(piece, 0).size);
      out += upper_case(first);
      // The rest is lowercased in the piece's context (a final sigma looks back at the first
      // letter); the first character's own lowercase form does not depend on context.
      out += std::string_view(lower_case(piece)).substr(lower_case(first).size());
    }
    if (space == std::string_view::npos) break;
    out += ' ';
    from = space + 1;
  }
  return out;
}

PyResult str_zfill(std::string_view text, std::span<const PyValue> args) {
  if (args.empty()) return type_error("zfill");
  TN_TRY(const std::int64_t width, value_to_i64(args[0]));
  const std::int64_t length = char_count(text);
  // A width at or below the length (a negative one included) leaves the text as it is.
  if (length >= width) return str_value(std::string(text));
  if (width - length > kMaxPaddedChars) return overflow_error();
  std::string out;
  std::string_view digits = text;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    out += text[0];
    digits.remove_prefix(1);
  }
  out.append(static_cast<std::size_t>(width - length), '0');
  out += digits;
  return str_value(std::move(out));
}

enum class Justify { Left, Right, Center };

PyResult str_justify(std::string_view text, std::span<const PyValue> args, Justify how) {
  if (args.empty()) return type_error("width");
  TN_TRY(const std::int64_t width, value_to_i64(args[0]));
  std::string_view fill = " ";
  if (args.size() > 1) {
    TN_TRY(const std::string_view given, text_arg(args, 1));
    if (!given.empty()) fill = given.substr(0, decode_utf8(given, 0).size);
  }
  const std::int64_t length = char_count(text);
  if (length >= width) return str_value(std::string(text));
  const std::int64_t pad = width - length;
  if (pad > kMaxPaddedChars) return overflow_error();
  std::int64_t left = 0;
  switch (how) {
    case Justify::Left: left = 0; break;
    case Justify::Right: left = pad; break;
    case Justify::Center: left = pad / 2 + (pad & width & 1); break;
  }
  std::string out;
  out.reserve(text.size() + static_cast<std::size_t>(pad) * fill.size());
  for (std::int64_t k = 0; k < left; ++k) out += fill;
  out += text;
  for (std::int64_t k = left; k < pad; ++k) out += fill;
  return str_value(std::move(out));
}

}  // namespace

MethodResult call_str_method(const PyValue& receiver, std::string_view name,
                             std::span<const PyValue> args) {
  const std::string_view text = receiver.as_str();
  if (name == "upper") return str_value(upper_case(text));
  if (name == "lower") return str_value(lower_case(text));
  if (name == "title") return str_value(text_title(text));
  if (name == "strip") return str_strip(text, args, true, true);
  if (name == "lstrip") return str_strip(text, args, true, false);
  if (name == "rstrip") return str_strip(text, args, false, true);
  if (name == "split") return str_split(text, args);
  if (name == "join") return str_join(text, args);
  if (name == "find" || name == "index") {
    TN_TRY(const std::optional<std::int64_t> at, find_position(text, args));
    if (at) return int_value(*at);
    if (name == "index") return value_error("substring not found");
    return int_value(-1);
  }
  if (name == "count") return str_count(text, args);
  if (name == "zfill") return str_zfill(text, args);
  if (name == "ljust") return str_justify(text, args, Justify::Left);
  if (name == "rjust") return str_justify(text, args, Justify::Right);
  if (name == "center") return str_justify(text, args, Justify::Center);
  return std::nullopt;
}

}  // namespace tn
