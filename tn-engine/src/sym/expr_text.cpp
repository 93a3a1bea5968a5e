// Expression text: the rewrites of everyday notation and the tokeniser.
#include "sym/expr_text.h"

#include <unicode/uchar.h>

#include <array>

#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "runtime/regex.h"

namespace tn {

namespace {

// ---- rewrites -----------------------------------------------------------------------------------

constexpr int kMaxFunctionPowerRewrites = 4;


// Compares the whole run against each table entry in turn, so only an exact name counts and "sinx"
// is not a function name.
bool is_function_name(std::string_view run) {
  for (const ExpressionFunction& f : sympify_functions)
    if (run == f.name) return true;
  return false;
}

// The constants e and pi count as reader names alongside the accepted symbols, so a run such as
// "e" or "x" before "(" gets a "*" rather than being read as a call.
bool is_reader_name(std::string_view run) {
  if (run == "e" || run == "pi") return true;
  for (std::string_view s : allowed_symbols)
    if (run == s) return true;
  return false;
}

// Every letter one of x, y, z, t, e: a run of one-letter names written together.
bool is_name_letters(std::string_view run) {
  // Callers pass a run of at least one character, so the empty case never arises here; a run
  // containing '_' fails this test and is kept whole.
  return run.find_first_not_of("xyzte") == std::string_view::npos;
}

// sin**2(x) becomes (sin(x))**2, at most four times; an unmatched parenthesis stops the rewriting.
std::string rewrite_function_powers(std::string text) {
  // The pattern opens as "\b(", three characters long, so the size test puts a '|' before every
  // name except the first.
  std::string pattern = "\\b(";
  for (const ExpressionFunction& f : sympify_functions) {
    if (pattern.size() > 3) pattern += '|';
    pattern += f.name;
  }
  pattern += ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
  const Result<Ref<RePattern>> re = re_compile(pattern, 0);
  // When the pattern does not compile, the text comes back unrewritten.
  if (!re) return text;
  for (int round = 0; round < kMaxFunctionPowerRewrites; ++round) {
    // Each round searches the current text from its start. A rewritten occurrence no longer has
    // "**" right after the name, so the next round finds the next occurrence.
    const PyResult found = re_match(**re, "search", str_value(text), 0);
    if (!found || found->kind() != ValueKind::ReMatch) break;
    const ReMatch& m = value_match(*found);
    // The scan starts on the match's own "(", which raises the depth to 1. It stops at the ")"
    // that brings the depth back to 0.
    const std::size_t open = m.spans[0].end - 1;  // the "(" that ends the match
    std::size_t close = open;
    int depth = 0;
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close == text.size()) break;
    const auto group = [&](std::size_t g) {
      return std::string_view(text).substr(m.spans[g].start, m.spans[g].end - m.spans[g].start);
    };
    // Worked example: "sin**2(x)+1" has a match over [0,7), so open=6 and close=8. The pieces
    // built are "" + "(" + "sin" + "(x)" + ")**" + "2" + "+1", giving "(sin(x))**2+1".
    std::string next(text, 0, m.spans[0].start);
    next += '(';
    next += group(1);
    next.append(text, open, close + 1 - open);
    next += ")**";
    next += group(2);
    next.append(text, close + 1);
    text = std::move(next);
  }
  return text;
}

// Runs of ASCII letters: names of the reader get a "*" before an opening parenthesis, and runs of
// one-letter names are split into a product.
std::string rewrite_identifiers(std::string_view text) {
  std::string out;
  // Each letter can gain a following "*", so twice the length covers the usual growth.
  out.reserve(text.size() * 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Digits, operators and non-ASCII bytes are copied one at a time. Only runs of ASCII letters
    // and underscores are examined.
    if (!is_ascii_letter(static_cast<unsigned char>(c)) && c != '_') {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() &&
           (is_ascii_letter(static_cast<unsigned char>(text[end])) || text[end] == '_'))
      ++end;
    const std::string_view run = text.substr(i, end - i);
    const bool before_paren = end < text.size() && text[end] == '(';
    // A reader name before "(" becomes a product, so "x(y+1)" turns into "x*(y+1)" rather than a
    // call of x.
    if (is_reader_name(run)) {
      out += run;
      if (before_paren) out += '*';
    } else if (is_function_name(run)) {
      out += run;
    } else if (is_name_letters(run)) {
      for (std::size_t k = 0; k < run.size(); ++k) {
        if (k > 0) out += '*';
        out += run[k];
      }
      if (before_paren) out += '*';
    } else {
      out += run;
    }
    i = end;
  }
  return out;
}

// ---- tokens -------------------------------------------------------------------------------------

constexpr std::array<std::string_view, 5> kThreeCharOps = {"**=", "//=", ">>=", "<<=", "..."};
// The three tables are tried longest first in read_operator, so "**=" wins over "**" and "**" wins
// over "*".
constexpr std::array<std::string_view, 19> kTwoCharOps = {
    "**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->", ":=",
    "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@=",
};
constexpr std::string_view kOneCharOps = "+-*/%@&|^~<>()[]{},:.;=";

// Non-ASCII letters are judged by ICU's Alphabetic property.
bool is_name_start(char32_t c) {
  return c == '_' || is_ascii_letter(c) || (c > 0x7F && u_hasBinaryProperty(c, UCHAR_ALPHABETIC));
}

// Besides name starts and ASCII digits, non-ASCII characters count when ICU classes them as
// decimal, letter or other numbers.
bool is_name_char(char32_t c) {
  if (is_name_start(c) || is_ascii_digit(c)) return true;
  if (c <= 0x7F) return false;
  const std::int8_t type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// A name of at most two of these letters directly before a quote is read as a string prefix, for
// example r"..." or rb'...'.
bool is_string_prefix(std::string_view name) {
  return name.size() <= 2 && name.find_first_not_of("rRbBuUfF") == std::string_view::npos;
}

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}

  std::optional<std::vector<ExprToken>> run() {
    while (pos_ < text_.size()) {
      const char32_t c = peek(0);
      if (c == ' ' || c == '\t' || c == '\f') {
        advance();
      } else if (c == '\n' || c == '\r') {
        // Inside brackets a line break is plain white space, so an expression may span lines
        // there.
        if (depth_ > 0) {
          advance();
          continue;
        }
        // At depth 0 a line break ends the expression. Everything after it must be blank or
        // comment lines, otherwise the whole text is refused.
        if (!only_comments_follow()) return std::nullopt;
        break;
      } else if (c == '#') {
        while (pos_ < text_.size() && peek(0) != '\n') advance();
      } else if (c == '\\') {
        // A backslash is accepted only as a line continuation; the backslash and the next
        // character are both consumed.
        const char32_t next = peek(1);
        if (next != '\r' && next != '\n') return std::nullopt;
        advance();
        advance();
      } else if (is_ascii_digit(c) || (c == '.' && is_ascii_digit(peek(1)))) {
        read_number();
      } else if (is_name_start(c)) {
        if (!read_name()) return std::nullopt;
      } else if (c == '\'' || c == '"') {
        if (!read_string()) return std::nullopt;
      } else if (!read_operator()) {
        return std::nullopt;
      }
    }
    // Unclosed brackets fail here. A surplus closing bracket has already failed in read_operator.
    if (depth_ != 0) return std::nullopt;
    tokens_.push_back(ExprToken{TokenKind::End, {}});
    return std::move(tokens_);
  }

 private:
  // The character `ahead` characters on (0 at the end of the text).
  char32_t peek(std::size_t ahead) const {
    std::size_t p = pos_;
    // The count is in code points, not bytes. Past the end the result is 0, which matches no
    // character the callers test for.
    for (; ahead > 0 && p < text_.size(); --ahead) p += decode_utf8(text_, p).size;
    return p < text_.size() ? decode_utf8(text_, p).code_point : 0;
  }
  void advance() { pos_ += decode_utf8(text_, pos_).size; }

  void push(TokenKind kind, std::size_t start) {
    tokens_.push_back(ExprToken{kind, std::string(text_.substr(start, pos_ - start))});
  }

  // The lines from here on must be empty or comments.
  bool only_comments_follow() {
    std::string_view rest = text_.substr(pos_);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      line = trim_white_space(line);
      if (!line.empty() && line.front() != '#') return false;
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    pos_ = text_.size();
    return true;
  }

  // Letters, digits, dots and underscores are all swallowed, so "1e5", "0x1F", "1j" and "3.14"
  // each form one token. Whether the literal is valid is not checked here.
  void read_number() {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const char32_t c = peek(0);
      if (is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '_') {
        advance();
        continue;
      }
      // A sign directly after e or E continues an exponent, as in "1e-5". In a hex literal such as
      // "0xE+1" the E is a digit, so the token stops at "0xE".
      if ((c == '+' || c == '-') && pos_ > start &&
          (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E')) {
        const std::string_view so_far = text_.substr(start, 2);
        if (so_far == "0x" || so_far == "0X") break;
        advance();
        continue;
      }
      break;
    }
    push(TokenKind::Number, start);
  }

  bool read_name() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_name_char(peek(0))) advance();
    const std::string_view name = text_.substr(start, pos_ - start);
    const char32_t next = pos_ < text_.size() ? peek(0) : 0;
    // The prefix and the quoted text become a single String token, because read_string pushes its
    // own token.
    if (is_string_prefix(name) && (next == '\'' || next == '"')) return read_string();
    push(TokenKind::Name, start);
    return true;
  }

  bool read_string() {
    const char quote = text_[pos_];
    const bool triple =
        peek(1) == static_cast<char32_t>(quote) && peek(2) == static_cast<char32_t>(quote);
    pos_ += triple ? 3 : 1;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // A backslash skips the following character whatever it is, so an escaped quote or newline
      // never ends the string.
      if (c == '\\') {
        advance();
        if (pos_ < text_.size()) advance();
        continue;
      }
      if (triple && text_.substr(pos_, 3) == std::string(3, quote)) {
        pos_ += 3;
        // String tokens carry no text; the contents are dropped.
        tokens_.push_back(ExprToken{TokenKind::String, {}});
        return true;
      }
      if (!triple && c == quote) {
        ++pos_;
        tokens_.push_back(ExprToken{TokenKind::String, {}});
        return true;
      }
      // An unescaped newline inside a single-quoted string fails, and so does a string that
      // reaches the end of the text.
      if (!triple && c == '\n') return false;
      advance();
    }
    return false;
  }

  bool read_operator() {
    const std::size_t start = pos_;
    const std::string_view rest = text_.substr(pos_);
    for (std::string_view op : kThreeCharOps) {
      if (rest.starts_with(op)) {
        pos_ += 3;
        push(TokenKind::Op, start);
        return true;
      }
    }
    for (std::string_view op : kTwoCharOps) {
      if (rest.starts_with(op)) {
        pos_ += 2;
        push(TokenKind::Op, start);
        return true;
      }
    }
    // pos_ is below the text size, so rest is non-empty. A non-ASCII lead byte is not in the table
    // and fails.
    const char c = rest.front();
    if (kOneCharOps.find(c) == std::string_view::npos) return false;
    // Depth counts brackets of any kind together, so only the nesting level is checked, not which
    // bracket closes which.
    if (c == '(' || c == '[' || c == '{') ++depth_;
    if ((c == ')' || c == ']' || c == '}') && --depth_ < 0) return false;
    ++pos_;
    push(TokenKind::Op, start);
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::vector<ExprToken> tokens_;
};

}  // namespace

std::string pattern_replace_all(std::string_view pattern, std::string_view replacement,
                                std::string_view text) {
  // The pattern is compiled on each call. On a compile or substitution failure the input comes
  // back unchanged.
  const Result<Ref<RePattern>> re = re_compile(pattern, 0);
  if (!re) return std::string(text);
  const PyResult out =
      re_sub(**re, str_value(std::string(replacement)), str_value(std::string(text)));
  if (!out || !out->is_str()) return std::string(text);
  return out->as_str();
}

std::string rewrite_expression_text(std::string_view trimmed) {
  std::string text(trimmed);
  static constexpr std::pair<std::string_view, std::string_view> kCharacters[] = {
      {"^", "**"},      {"\u2212", "-"},   {"\u00B7", "*"},   {"\u00D7", "*"},
      {"\u03C0", "pi"}, {"\u00B2", "**2"}, {"\u00B3", "**3"}, {"\u03B8", "theta"},
  };
  // The Unicode signs are replaced before the identifier rewrite, so "π" arrives as the reader
  // name "pi". "^" becomes "**" before the function-power rewrite, so "sin^2(x)" is caught.
  for (const auto& [from, to] : kCharacters) text = replace_all(text, from, to);
  for (const auto& [from, to] : {std::pair{"{", "("}, {"}", ")"}, {"[", "("}, {"]", ")"}})
    text = replace_all(text, from, to);
  text = rewrite_function_powers(std::move(text));
  text = rewrite_identifiers(text);
  // A digit followed by a letter or "(" gets a "*": "2x" becomes "2*x" and "3(x+1)" becomes
  // "3*(x+1)". The lookahead leaves exponents such as "1e5" and "2e-3" alone.
  text = pattern_replace_all("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", text);
  // For example, "(x+1)(x-1)" becomes "(x+1)*(x-1)" and "(x)2" becomes "(x)*2".
  return pattern_replace_all("\\)\\s*([A-Za-z0-9(])", ")*\\1", text);
}

std::optional<std::vector<ExprToken>> tokenize_expression(std::string_view text) {
  return Tokenizer(text).run();
}

}  // namespace tn
