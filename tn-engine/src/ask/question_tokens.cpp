#include "ask/question_tokens.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "ask/question_chars.h"
#include "base/number_text.h"
#include "base/unicode_text.h"

namespace tn {

std::string decode_lenient(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    if (c.malformed())
      append_utf8(out, 0xFFFD);
    else
      out.append(text.substr(pos, c.size));
    pos += c.size;
  }
  return out;
}

bool is_stop_word(std::string_view word) {
  return std::find(STOP_WORDS.begin(), STOP_WORDS.end(), word) != STOP_WORDS.end();
}

bool is_data_noun(std::string_view word) {
  return std::find(data_nouns.begin(), data_nouns.end(), word) != data_nouns.end();
}

std::string without_apostrophes(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  for (char c : word)
    if (c != '\'') out += c;
  return out;
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// How far the tokenizer looks for the end of a tuple or a bracket block.
constexpr std::size_t kTupleScanLimit = 4000;
constexpr std::size_t kBracketScanLimit = 4001;
constexpr std::size_t kMaxTupleItems = 2000;

// White space, with the ASCII characters decided here (the question's usual characters).
bool white(char32_t c) { return c < 0x80 ? c == ' ' || (c >= 9 && c <= 13) : is_white_space(c); }

// The question after folding: its characters, their UTF-8 text and where each one starts in it.
struct FoldedText {
  std::vector<char32_t> chars;
  std::string bytes;
  std::vector<std::uint32_t> offsets;  // one per character, then the end of the text

  std::size_t size() const { return chars.size(); }
  std::string_view text(std::size_t start, std::size_t end) const {
    return std::string_view(bytes).substr(offsets[start], offsets[end] - offsets[start]);
  }
  // Whether the characters [start, end) are ASCII: then each takes one byte.
  bool ascii(std::size_t start, std::size_t end) const {
    return offsets[end] - offsets[start] == end - start;
  }
};

// The first 2000 characters with the typographic forms replaced by the plain ones the reader
// reads: no-break space, multiplication dots and signs, dashes and the minus sign, curly quotes,
// and the one-character comparison signs.
FoldedText fold(std::string_view text) {
  // Written in place: a character folds to at most two, and a byte to at most three (a malformed
  // byte becomes U+FFFD); the buffers are cut to size at the end.
  const std::size_t max_in = std::min(text.size(), kQuestionCharLimit);
  FoldedText f;
  f.chars.resize(2 * max_in);
  f.offsets.resize(2 * max_in + 1);
  f.bytes.resize(3 * std::min(text.size(), 4 * kQuestionCharLimit));
  std::size_t n = 0, out = 0;
  const auto push = [&](char32_t c) {
    f.chars[n] = c;
    f.offsets[n++] = static_cast<std::uint32_t>(out);
    out += encode_utf8(c, f.bytes.data() + out);
  };
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size() && count < kQuestionCharLimit; ++count) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      push(b);
      ++pos;
      continue;
    }
    const Utf8Char u = decode_utf8(text, pos);
    pos += u.size;
    switch (u.code_point) {
      case 0x00A0:
        push(' ');
        break;
      case 0x00B7:
      case 0x00D7:
      case 0x22C5:
        push('*');
        break;
      case 0x2013:
      case 0x2014:
      case 0x2212:
        push('-');
        break;
      case 0x2018:
      case 0x2019:
        push('\'');
        break;
      case 0x201C:
      case 0x201D:
        push('"');
        break;
      case 0x2264:
        push('<');
        push('=');
        break;
      case 0x2265:
        push('>');
        push('=');
        break;
      default:
        push(u.code_point);
    }
  }
  f.chars.resize(n);
  f.offsets.resize(n + 1);
  f.offsets[n] = static_cast<std::uint32_t>(out);
  f.bytes.resize(out);
  return f;
}

// A decimal floating-point number with an optional sign and nothing else: "1.", ".5", "-2e+3".
bool is_signed_decimal(std::string_view piece) {
  if (!piece.empty() && (piece[0] == '+' || piece[0] == '-')) piece.remove_prefix(1);
  return !piece.empty() && scan_decimal_literal(piece) == piece.size();
}

// The tuple text "(a, b, c)" when the parentheses at `open` and `close` hold two or more
// comma-separated numbers, white space around each allowed; nothing otherwise.
std::optional<std::string> tuple_text(const FoldedText& f, std::size_t open, std::size_t close) {
  std::string out = "(";
  std::size_t pieces = 0;
  std::size_t start = open + 1;
  while (true) {
    std::size_t end = start;
    while (end < close && f.chars[end] != ',') ++end;
    std::size_t a = start, b = end;
    while (a < b && white(f.chars[a])) ++a;
    while (b > a && white(f.chars[b - 1])) --b;
    if (a == b || ++pieces > kMaxTupleItems) return std::nullopt;
    bool digit = false;
    for (std::size_t k = a; k < b; ++k) {
      const char32_t c = f.chars[k];
      if (is_ascii_digit(c)) {
        digit = true;
      } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
        return std::nullopt;
      }
    }
    // Only ASCII is left, so characters and bytes agree.
    const std::string_view piece = f.text(a, b);
    if (!digit || !is_signed_decimal(piece)) return std::nullopt;
    if (pieces > 1) out += ", ";
    out += piece;
    if (end == close) break;
    start = end + 1;
  }
  if (pieces < 2) return std::nullopt;
  out += ')';
  return out;
}

class Tokenizer {
 public:
  explicit Tokenizer(const FoldedText& f) : f_(f), n_(f.size()) {}

  std::vector<QuestionToken> run() {
    std::vector<QuestionToken> tokens;
    tokens.reserve(std::min(n_, kQuestionTokenLimit));
    std::size_t i = 0;
    while (i < n_ && tokens.size() < kQuestionTokenLimit) {
      const char32_t c = at(i);
      if (white(c)) {
        ++i;
        continue;
      }
      QuestionToken& t = tokens.emplace_back();
      t.spaced = i == 0 || white(at(i - 1));
      if (c == '(' && i + 1 < n_ && read_tuple(i, t)) {
      } else if (c == '[' && read_bracket_block(i, t)) {
      } else if (number_starts(i)) {
        read_number(i, t);
      } else if (is_word_letter(c) || c == '_') {
        read_word(i, t);
      } else {
        set_text(t, TokenKind::Symbol, i, i + 1);
        ++i;
      }
    }
    return tokens;
  }

 private:
  // The character at k, or 0 past the end (0 belongs to no class the tokenizer looks for).
  char32_t at(std::size_t k) const { return k < n_ ? f_.chars[k] : 0; }

  void set_text(QuestionToken& t, TokenKind kind, std::size_t start, std::size_t end) const {
    t.kind = kind;
    t.text = f_.text(start, end);
    if (!f_.ascii(start, end)) {
      t.lower = lower_case(t.text);
      return;
    }
    t.lower = t.text;
    for (char& c : t.lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }

  bool read_tuple(std::size_t& i, QuestionToken& t) const {
    const std::size_t last = std::min(n_, i + 1 + kTupleScanLimit);
    std::size_t j = i + 1;
    while (j < last && at(j) != '(' && at(j) != ')') ++j;
    if (j == last || at(j) != ')') return false;
    std::optional<std::string> text = tuple_text(f_, i, j);
    if (!text) return false;
    t.kind = TokenKind::List;
    t.lower = *text;
    t.text = std::move(*text);
    i = j + 1;
    return true;
  }

  bool read_bracket_block(std::size_t& i, QuestionToken& t) const {
    const std::size_t last = std::min(n_, i + kBracketScanLimit);
    std::size_t depth = 0;
    for (std::size_t j = i; j < last; ++j) {
      if (at(j) == '[') {
        ++depth;
      } else if (at(j) == ']' && --depth == 0) {
        set_text(t, TokenKind::List, i, j + 1);
        i = j + 1;
        return true;
      }
    }
    return false;
  }

  // "+" or "-" is a number's sign only before a digit (or a point and a digit) and at the start,
  // after white space or after an opening or separating character: 5-3 is a subtraction.
  bool is_sign(std::size_t i) const {
    const char32_t c = at(i);
    if (c != '+' && c != '-') return false;
    if (!is_ascii_digit(at(i + 1)) && !(at(i + 1) == '.' && is_ascii_digit(at(i + 2))))
      return false;
    if (i == 0) return true;
    const char32_t before = at(i - 1);
    if (white(before)) return true;
    return before < 0x80 && before != 0 && std::strchr("(,:;<=>[{", static_cast<char>(before));
  }

  bool number_starts(std::size_t i) const {
    const char32_t c = at(i);
    return is_ascii_digit(c) || (c == '.' && is_ascii_digit(at(i + 1))) || is_sign(i);
  }

  void read_number(std::size_t& i, QuestionToken& t) const {
    const std::size_t start = i;
    std::size_t k = is_ascii_digit(at(i)) || at(i) == '.' ? i : i + 1;
    while (is_ascii_digit(at(k))) ++k;
    if (at(k) == '.' && is_ascii_digit(at(k + 1))) {
      ++k;
      while (is_ascii_digit(at(k))) ++k;
    }
    // An exponent counts only when complete and not glued to a word: 2e5x is 2 and a word.
    if (at(k) == 'e' || at(k) == 'E') {
      std::size_t m = k + 1;
      if (at(m) == '+' || at(m) == '-') ++m;
      if (is_ascii_digit(at(m))) {
        while (is_ascii_digit(at(m))) ++m;
        if (!is_word_letter(at(m))) k = m;
      }
    }
    set_text(t, TokenKind::Number, start, k);
    t.value = parse_float_text(t.text).value_or(kNaN);
    i = k;
  }

  void read_word(std::size_t& i, QuestionToken& t) const {
    const std::size_t start = i;
    std::size_t k = i + 1;
    while (k < n_) {
      const char32_t c = at(k);
      if (is_word_letter(c) || is_ascii_digit(c) || c == '_' || is_numeric_char(c)) {
        ++k;
      } else if ((c == '-' || c == '\'') && is_word_letter(at(k + 1))) {
        ++k;
      } else {
        break;
      }
    }
    set_text(t, TokenKind::Word, start, k);
    i = k;
  }

  const FoldedText& f_;
  const std::size_t n_;
};

struct GreekName {
  std::string_view letter;
  std::string_view name;
};

constexpr GreekName kGreekNames[] = {
    {"\u03C3", "sigma"}, {"\u03BC", "mu"},    {"\u00B5", "mu"},    {"\u03BB", "lambda"},
    {"\u03B1", "alpha"}, {"\u03B2", "beta"},  {"\u03C1", "rho"},   {"\u03B8", "theta"},
    {"\u03C9", "omega"}, {"\u03B4", "delta"}, {"\u0394", "delta"}, {"\u03C0", "pi"},
};

}  // namespace

std::vector<QuestionToken> tokenize_question(std::string_view text) {
  const FoldedText folded = fold(text);
  return Tokenizer(folded).run();
}

std::string normalize_word(std::string_view word) {
  for (const GreekName& g : kGreekNames)
    if (word == g.letter) {
      word = g.name;
      break;
    }
  if (word == "times") return std::string(word);
  const std::size_t chars = count_chars(word);
  if (chars < 4) return std::string(word);
  if (chars >= 5 && word.ends_with("ies"))
    return std::string(word.substr(0, word.size() - 3)) + "y";
  if (word.ends_with('s') && !word.ends_with("ss") && !word.ends_with("us") &&
      !word.ends_with("is"))
    return std::string(word.substr(0, word.size() - 1));
  return std::string(word);
}

namespace {

// Calls f with each word token's lower-cased text without apostrophes, its normal form, and
// whether the word is a content word (neither the text nor its normal form a stop word).
template <typename F>
void for_each_word(std::string_view text, F&& f) {
  for (const QuestionToken& t : tokenize_question(text)) {
    if (t.kind != TokenKind::Word) continue;
    const std::string w = without_apostrophes(t.lower);
    std::string n = normalize_word(w);
    const bool content = !is_stop_word(w) && !is_stop_word(n);
    f(w, std::move(n), content);
  }
}

}  // namespace

std::vector<std::string> stem_words(std::string_view text) {
  std::vector<std::string> out;
  for_each_word(text, [&](const std::string&, std::string n, bool content) {
    if (content) out.push_back(std::move(n));
  });
  return out;
}

std::vector<std::string> text_keywords(std::string_view text) {
  std::vector<std::string> out;
  for_each_word(text, [&](const std::string& w, std::string n, bool content) {
    if (content) out.push_back(std::move(n));
    if (w.find('-') == std::string::npos) return;
    // A part is tested against the stop list as written, before it is normalised.
    for_each_piece(w, '-', [&](std::string_view part) {
      if (!part.empty() && !is_stop_word(part)) out.push_back(normalize_word(part));
    });
  });
  return out;
}

}  // namespace tn
