#include "json/json.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/number_text.h"
#include "base/unicode_text.h"
#include "json/float_text.h"

namespace tn::json {

// ---- values -------------------------------------------------------------------------------

const Value* Object::find(std::string_view name) const {
  // The scan is linear, and the first member with the name wins, which matters because the reader
  // adds duplicate keys in order.
  for (const Member& m : members_)
    if (m.name == name) return &m.value;
  return nullptr;
}

Value* Object::find(std::string_view name) {
  for (Member& m : members_)
    if (m.name == name) return &m.value;
  return nullptr;
}

// Appends the member even if the name already exists; member order is insertion order.
void Object::add(std::string name, Value value) {
  members_.push_back(Member{std::move(name), std::move(value)});
}

// Replaces only the first member of that name and leaves any later duplicate in place.
void Object::set(std::string name, Value value) {
  if (Value* existing = find(name))
    *existing = std::move(value);
  else
    add(std::move(name), std::move(value));
}

// Equality depends on member order, so the same members in a different order compare unequal.
bool Object::operator==(const Object& other) const { return members_ == other.members_; }

// The text is stored as given; this call does no grammar check.
Value Value::number_text(std::string text) {
  Value v;
  v.kind_ = Kind::Number;
  v.text_ = std::move(text);
  return v;
}

Value Value::number(std::int64_t n) { return number_text(std::to_string(n)); }

// NaN and infinities become the default Value, which the reader also builds for the literal null.
Value Value::number(double x) {
  if (!std::isfinite(x)) return Value();
  return number_text(json_float_text(x));
}

const Value* Value::find(std::string_view name) const {
  return kind_ == Kind::Object ? object_.find(name) : nullptr;
}

Value* Value::find(std::string_view name) {
  return kind_ == Kind::Object ? object_.find(name) : nullptr;
}

std::optional<std::int64_t> Value::as_int64() const {
  if (kind_ != Kind::Number) return std::nullopt;
  return parse_int64(text_);
}

std::optional<double> Value::as_double() const {
  if (kind_ != Kind::Number) return std::nullopt;
  // The usual literal in one pass; both readers round correctly.
  if (const std::optional<ShortDecimal> d = read_short_decimal(text_)) return d->value;
  // The reader checked the grammar: an optional minus, then a decimal literal.
  const bool negative = !text_.empty() && text_[0] == '-';
  return decimal_literal_value(std::string_view(text_).substr(negative ? 1 : 0), negative);
}

bool Value::operator==(const Value& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return bool_ == other.bool_;
    // Numbers compare by their text, so 1 and 1.0 are unequal values.
    case Kind::Number:
    case Kind::String: return text_ == other.text_;
    case Kind::Array: return array_ == other.array_;
    case Kind::Object: return object_ == other.object_;
  }
  return false;
}

// ---- reader -------------------------------------------------------------------------------

namespace {

// Holds one cursor `pos_` and one error, neither of which is reset, so each Reader parses once;
// read builds a fresh one per call.
class Reader {
 public:
  Reader(std::string_view text, const ReadOptions& options) : text_(text), options_(options) {}

  ReadResult run() {
    ReadResult result;
    skip_space();
    Value v;
    if (!parse_value(v, 0)) {
      result.error = error_;
      return result;
    }
    skip_space();
    if (pos_ != text_.size()) {
      fail("trailing characters");
      result.error = error_;
      return result;
    }
    result.value = std::move(v);
    return result;
  }

 private:
  std::string_view text_;
  ReadOptions options_;
  std::size_t pos_ = 0;
  ReadError error_;

  bool at_end() const { return pos_ >= text_.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(text_[pos_]); }

  bool fail(std::string_view what) { return fail_at(what, pos_); }

  bool fail_at(std::string_view what, std::size_t at) {
    // Line and column (in characters, 1-based) of the byte offset `at`.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text_[i]);
      if (c == '\n') {
        ++line;
        column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column;
      }
    }
    error_.line = line;
    error_.column = column;
    error_.message = std::string(what) + " at line " + std::to_string(line) + " column " +
                     std::to_string(column);
    return false;
  }

  // Skips only the four JSON whitespace bytes: space, tab, newline and carriage return.
  void skip_space() {
    while (!at_end()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  // Compares the whole word at once. For example, "nul" at the end of the text fails as
  // "unexpected end of input", and "nulx" fails as "expected value" at the 'x'.
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
      // Point at the first byte that differs.
      std::size_t i = 0;
      while (pos_ + i < text_.size() && i < word.size() && text_[pos_ + i] == word[i]) ++i;
      return fail_at(pos_ + i >= text_.size() ? "unexpected end of input" : "expected value",
                     pos_ + i);
    }
    pos_ += word.size();
    return true;
  }

  // Depth grows only on entering an array or object, and parse_array and parse_object check it
  // against max_depth before consuming the bracket.
  bool parse_value(Value& out, std::size_t depth) {
    if (at_end()) return fail("unexpected end of input");
    switch (peek()) {
      case 'n':
        if (!literal("null")) return false;
        out = Value();
        return true;
      case 't':
        if (!literal("true")) return false;
        out = Value(true);
        return true;
      case 'f':
        if (!literal("false")) return false;
        out = Value(false);
        return true;
      case '"': {
        std::string s;
        if (!parse_string(s)) return false;
        out = Value(std::move(s));
        return true;
      }
      case '[': return parse_array(out, depth + 1);
      case '{': return parse_object(out, depth + 1);
      default:
        if (peek() == '-' || is_ascii_digit(peek())) return parse_number(out);
        return fail("expected value");
    }
  }

  // Follows the JSON number grammar: no leading '+', and a leading 0 ends the integer part. So
  // "01" reads as 0 and the caller then fails on the 1; "1." and "1e" fail as invalid numbers. The
  // exact literal text is stored.
  bool parse_number(Value& out) {
    const std::size_t start = pos_;
    auto digit = [&] { return !at_end() && is_ascii_digit(peek()); };
    if (peek() == '-') ++pos_;
    if (!digit()) return fail(at_end() ? "unexpected end of input" : "invalid number");
    if (peek() == '0') {
      ++pos_;
    } else {
      while (digit()) ++pos_;
    }
    if (!at_end() && peek() == '.') {
      ++pos_;
      if (!digit()) return fail(at_end() ? "unexpected end of input" : "invalid number");
      while (digit()) ++pos_;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (!digit()) return fail(at_end() ? "unexpected end of input" : "invalid number");
      while (digit()) ++pos_;
    }
    out = Value::number_text(std::string(text_.substr(start, pos_ - start)));
    return true;
  }

  // Writes 1 to 4 bytes by code point range. Code points reach at most 0x10FFFF, the largest a
  // surrogate pair can form.
  static void append_utf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Reads exactly four hex digits of either case, most significant first; it fails at the first
  // non-hex byte or at the end of the text.
  bool hex4(char32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail("unexpected end of input");
      const unsigned char c = peek();
      int d;
      if (is_ascii_digit(c))
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return fail("invalid escape");
      value = value * 16 + static_cast<char32_t>(d);
      ++pos_;
    }
    return true;
  }

  // One UTF-8 encoded character starting at pos_ (first byte >= 0x80), checked and copied.
  bool copy_utf8(std::string& s) {
    const Utf8Char c = decode_utf8(text_, pos_);
    if (c.malformed()) return fail("invalid UTF-8");
    s.append(text_.substr(pos_, c.size));
    pos_ += c.size;
    return true;
  }

  // A byte that stands for itself inside a string: ASCII, neither a control character, a quote
  // nor a backslash.
  static bool is_plain_string_byte(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
  }

  // Whether the eight bytes at p are all plain string bytes, tested at once: no byte below 0x20
  // or from 0x80 on, none equal to '"' or '\\'.
  static bool plain_string_word(const char* p) {
    // memcpy loads the eight bytes without any alignment requirement.
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // A byte b has its high bit set in (b - 1) & ~b only when b is zero, for bytes below 0x80
    // (the high bytes are refused before).
    const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    if (w & kHighs) return false;
    // Below 0x20: b - 0x20 borrows into the high bit.
    if ((w - kOnes * 0x20) & kHighs) return false;
    // XOR with a repeated quote or backslash turns each matching byte into zero, which has_zero
    // then finds.
    return has_zero(w ^ (kOnes * '"')) == 0 && has_zero(w ^ (kOnes * '\\')) == 0;
  }

  // The count of plain string bytes at the start of the n bytes at p.
  static std::size_t plain_run_length(const char* p, std::size_t n) {
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: a quote, a backslash, or a byte below 0x20 or from 0x80 on (both
    // less than 0x20 as signed bytes) ends the run.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    // The signed compare also catches bytes from 0x80 on, because they read as negative. The index
    // of the first stop is the mask's lowest set bit.
    for (; n - i >= 16; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i stops = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
          _mm_cmplt_epi8(v, space));
      if (const int mask = _mm_movemask_epi8(stops); mask != 0)
        return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
#endif
    while (n - i >= 8 && plain_string_word(p + i)) i += 8;
    while (i < n && is_plain_string_byte(static_cast<unsigned char>(p[i]))) ++i;
    return i;
  }

  // Called with pos_ on the opening quote; it appends the decoded text to `s` and leaves pos_ just
  // past the closing quote.
  bool parse_string(std::string& s) {
    ++pos_;  // opening quote
    while (true) {
      if (at_end()) return fail("unexpected end of input in a string");
      const unsigned char c = peek();
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail("control character in a string");
      if (c >= 0x80) {
        if (!copy_utf8(s)) return false;
        continue;
      }
      if (c != '\\') {
        // A run of plain ASCII characters is copied at once: data lists arrive as long strings.
        const std::size_t start = pos_;
        // The first byte is already known to be plain, so the run search begins after it.
        ++pos_;
        pos_ += plain_run_length(text_.data() + pos_, text_.size() - pos_);
        s.append(text_.data() + start, pos_ - start);
        continue;
      }
      const std::size_t escape_start = pos_;
      ++pos_;
      if (at_end()) return fail("unexpected end of input in a string");
      const char e = static_cast<char>(peek());
      ++pos_;
      switch (e) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          char32_t cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF)
            return fail_at("lone trailing surrogate in hex escape", escape_start);
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u")
              return fail_at("lone leading surrogate in hex escape", escape_start);
            pos_ += 2;
            char32_t low;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF)
              return fail_at("lone leading surrogate in hex escape", escape_start);
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(s, cp);
          break;
        }
        default: return fail_at("invalid escape", escape_start);
      }
    }
  }

  // A trailing comma fails with "expected value" when the loop tries to parse ']' as an item; only
  // an array that is empty from the start may close right after '['.
  bool parse_array(Value& out, std::size_t depth) {
    if (depth > options_.max_depth) return fail("nesting too deep");
    ++pos_;  // [
    Array items;
    skip_space();
    if (!at_end() && peek() == ']') {
      ++pos_;
      out = Value(std::move(items));
      return true;
    }
    while (true) {
      skip_space();
      Value item;
      if (!parse_value(item, depth)) return false;
      items.push_back(std::move(item));
      skip_space();
      if (at_end()) return fail("unexpected end of input in an array");
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == ']') {
        ++pos_;
        out = Value(std::move(items));
        return true;
      }
      return fail("expected ',' or ']'");
    }
  }

  // Each key must be a string, and duplicate keys are all kept in order through Object::add.
  bool parse_object(Value& out, std::size_t depth) {
    if (depth > options_.max_depth) return fail("nesting too deep");
    ++pos_;  // {
    Object members;
    skip_space();
    if (!at_end() && peek() == '}') {
      ++pos_;
      out = Value(std::move(members));
      return true;
    }
    while (true) {
      skip_space();
      if (at_end()) return fail("unexpected end of input in an object");
      if (peek() != '"') return fail("expected a string key");
      std::string name;
      if (!parse_string(name)) return false;
      skip_space();
      if (at_end()) return fail("unexpected end of input in an object");
      if (peek() != ':') return fail("expected ':'");
      ++pos_;
      skip_space();
      Value value;
      if (!parse_value(value, depth)) return false;
      members.add(std::move(name), std::move(value));
      skip_space();
      if (at_end()) return fail("unexpected end of input in an object");
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == '}') {
        ++pos_;
        out = Value(std::move(members));
        return true;
      }
      return fail("expected ',' or '}'");
    }
  }
};

// Writes with no whitespace; numbers come out as their stored text.
void write_value(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += v.as_bool() ? "true" : "false"; break;
    case Kind::Number: out += v.text(); break;
    case Kind::String: write_string(out, v.text()); break;
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const Value& item : v.array()) {
        if (!first) out += ',';
        first = false;
        write_value(out, item);
      }
      out += ']';
      break;
    }
    case Kind::Object: {
      out += '{';
      bool first = true;
      for (const Member& m : v.object()) {
        if (!first) out += ',';
        first = false;
        write_string(out, m.name);
        out += ':';
        write_value(out, m.value);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

ReadResult read(std::string_view text, const ReadOptions& options) {
  return Reader(text, options).run();
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_u_escape(std::string& out, std::uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// One byte below 0x80 as string text: the short escapes, \u00XX for the other control
// characters (and DEL when `escape_del`), else the byte itself.
void append_ascii(std::string& out, unsigned char c, bool escape_del) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      if (c < 0x20 || (escape_del && c == 0x7F))
        append_u_escape(out, c);
      else
        out += static_cast<char>(c);
  }
}

}  // namespace

// Bytes from 0x80 on are copied unchanged without a UTF-8 check, and DEL is left raw.
void write_string(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      append_ascii(out, c, /*escape_del=*/false);
    else
      out += ch;
  }
  out += '"';
}

bool write_ascii_string(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      append_ascii(out, c, /*escape_del=*/true);
      ++i;
      continue;
    }
    const Utf8Char ch = decode_utf8(s, i);
    if (ch.malformed()) return false;
    i += ch.size;
    if (ch.code_point >= 0x10000) {  // a surrogate pair
      const std::uint32_t above = ch.code_point - 0x10000;
      append_u_escape(out, 0xD800 + (above >> 10));
      append_u_escape(out, 0xDC00 + (above & 0x3FF));
    } else {
      append_u_escape(out, ch.code_point);
    }
  }
  out += '"';
  return true;
}

std::string write(const Value& value) {
  std::string out;
  write_value(out, value);
  return out;
}

// Appends to `out` rather than replacing its contents.
void write_to(std::string& out, const Value& value) { write_value(out, value); }

}  // namespace tn::json
