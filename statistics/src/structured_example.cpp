/*
 * Parses one line of the form solve('key', symbol=value, ...) into a StructuredExample by walking
 * the text with a single cursor. ExampleReader keeps the text and a position: run drives the
 * call's grammar and hands each keyword argument to read_argument, which reads its value with
 * quoted or number. Each helper moves pos_ only past what it accepts, and each error carries a
 * 1-based column counted in characters. parse_structured_example builds a fresh reader for each
 * call, so no state lasts beyond one parse.
 */
#include "structured_example.h"

#include "base/unicode_text.h"

namespace tn::stats {
namespace {

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_ascii_digit(c); }

// All reading state is pos_ over text_; pos_ never passes text_.size(), so substr and peek after
// an at_end test stay in range.
class ExampleReader {
 public:
  explicit ExampleReader(std::string_view text) : text_(text) {}

  std::expected<StructuredExample, std::string> run() {
    StructuredExample example;
    skip_space();
    if (!take_word("solve")) return fail("expected solve(");
    skip_space();
    if (!take('(')) return fail("expected '('");
    skip_space();
    // The key must be quoted, and quoted() reads peek() without an end test, so this check guards
    // that read.
    if (at_end() || (peek() != '\'' && peek() != '"')) return fail("expected the quoted key");
    if (auto key = quoted(); !key)
      return std::unexpected(key.error());
    else
      example.key = std::move(*key);
    // solve('') reads a key but is refused here, at the column after the closing quote.
    if (example.key.empty()) return fail("the key is empty");
    // Each round either closes the call or reads ", symbol=value", so solve('k', a=1,) parses to
    // one argument.
    while (true) {
      skip_space();
      if (take(')')) break;
      if (!take(',')) return fail("expected ',' or ')'");
      skip_space();
      if (take(')')) break;  // a trailing comma, as Python allows
      auto argument = read_argument();
      if (!argument) return std::unexpected(argument.error());
      // find scans the arguments already read, so solve('k', a=1, a=2) fails on the second a.
      if (example.find(argument->symbol))
        return std::unexpected("keyword argument repeated: " + argument->symbol);
      example.arguments.push_back(std::move(*argument));
    }
    skip_space();
    // Only spaces and tabs are skipped, so "solve('k') x" fails, and so does a trailing newline.
    if (!at_end()) return fail("unexpected text after ')'");
    return example;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  std::unexpected<std::string> fail(std::string_view what) const { return fail_at(what, pos_); }
  std::unexpected<std::string> fail_at(std::string_view what, std::size_t at) const {
    // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx); for "é" (two bytes) and at=2
    // the lead byte gives column 2, and the second byte adds nothing.
    std::size_t column = 1;  // characters, not bytes
    for (std::size_t i = 0; i < at && i < text_.size(); ++i)
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
    return std::unexpected(std::string(what) + " at column " + std::to_string(column));
  }

  void skip_space() {
    while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos_;
  }

  bool take(char c) {
    if (at_end() || peek() != c) return false;
    ++pos_;
    return true;
  }

  // The word must not run on into a name character, so "solved(" is not taken as solve.
  bool take_word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    const std::size_t end = pos_ + word.size();
    if (end < text_.size() && is_name_char(text_[end])) return false;
    pos_ = end;
    return true;
  }

  // The symbol is a name (letter or underscore, then letters, digits, underscores), then '=', then
  // a quoted text or a bare number.
  std::expected<ExampleArgument, std::string> read_argument() {
    ExampleArgument argument;
    if (at_end() || !is_name_start(peek())) return fail("expected an input symbol");
    const std::size_t start = pos_;
    while (!at_end() && is_name_char(peek())) ++pos_;
    argument.symbol = std::string(text_.substr(start, pos_ - start));
    skip_space();
    if (!take('=')) return fail("expected '=' after " + argument.symbol);
    skip_space();
    if (at_end()) return fail("expected a value");
    if (peek() == '\'' || peek() == '"') {
      auto value = quoted();
      if (!value) return std::unexpected(value.error());
      argument.value = std::move(*value);
      // Keeps '3' apart from 3: the value text is "3" in both cases.
      argument.quoted = true;
      return argument;
    }
    auto value = number();
    if (!value) return std::unexpected(value.error());
    argument.value = std::move(*value);
    return argument;
  }

  // A quoted text with Python's quote and backslash escapes.
  std::expected<std::string, std::string> quoted() {
    // start is kept so an unterminated text reports the column of its opening quote.
    const std::size_t start = pos_;
    const char quote = peek();
    ++pos_;
    std::string s;
    while (true) {
      // A raw newline ends the text with an error; only the escape \n puts one in.
      if (at_end() || peek() == '\n') return fail_at("unterminated text", start);
      const char c = peek();
      ++pos_;
      // Only the opening quote character closes, so 'a"b' reads as a"b.
      if (c == quote) return s;
      if (c != '\\') {
        s += c;
        continue;
      }
      if (at_end()) return fail_at("unterminated text", start);
      const char e = peek();
      switch (e) {
        case '\\':
        case '\'':
        case '"': s += e; break;
        case 'n': s += '\n'; break;
        case 't': s += '\t'; break;
        // Reported at the character after the backslash, since pos_ already points there.
        default: return fail("unsupported escape");
      }
      ++pos_;
    }
  }

  // A decimal number literal: optional sign, digits with an optional fraction, optional exponent.
  std::expected<std::string, std::string> number() {
    // read_argument has already checked at_end, so the first peek() is in range.
    const std::size_t start = pos_;
    if (peek() == '+' || peek() == '-') ++pos_;
    std::size_t digits = 0;
    while (!at_end() && is_ascii_digit(peek())) ++pos_, ++digits;
    if (!at_end() && peek() == '.') {
      ++pos_;
      while (!at_end() && is_ascii_digit(peek())) ++pos_, ++digits;
    }
    // digits counts integer and fraction digits together, so "5." and ".5" pass, while "." or "-"
    // alone fail.
    if (digits == 0) return fail_at("expected a number or a quoted text", start);
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (at_end() || !is_ascii_digit(peek())) return fail_at("invalid number", start);
      while (!at_end() && is_ascii_digit(peek())) ++pos_;
    }
    // A number must be followed by the end, ',', ')', a space or a tab, so "12abc" fails at the 1.
    if (!at_end() && peek() != ',' && peek() != ')' && peek() != ' ' && peek() != '\t')
      return fail_at("invalid number", start);
    // The literal is returned as written, e.g. "-1.5e3", with no conversion.
    return std::string(text_.substr(start, pos_ - start));
  }
};

}  // namespace

// Gives the first argument whose symbol matches exactly; run ensures there is at most one.
const ExampleArgument* StructuredExample::find(std::string_view symbol) const {
  for (const ExampleArgument& a : arguments)
    if (a.symbol == symbol) return &a;
  return nullptr;
}

std::expected<StructuredExample, std::string> parse_structured_example(std::string_view text) {
  return ExampleReader(text).run();
}

}  // namespace tn::stats
