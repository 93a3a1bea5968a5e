/*
 * Recognises a boolean formula in a single left-to-right scan. The scan counts operators, records
 * each variable word with its byte range and rejects any other character. For one row,
 * substitute_truth_values uses those tokens and the bits from assignment_bits to rewrite every
 * variable as a true or false literal.
 */
#include "figures/boolean_formula.h"

#include <algorithm>
#include <array>

#include "base/unicode_text.h"
#include "figures/figure_text.h"

namespace tn::figures {

namespace {

constexpr std::size_t kMaxFormulaBytes = 400;
constexpr std::size_t kMaxVariables = 6;

bool is_word_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; }

bool is_operator_char(char32_t c) {
  switch (c) {
    case U'!': case U'&': case U'^': case U'|': case U'~':
    case 0x00AC: case 0x2192: case 0x2194: case 0x21D2: case 0x21D4:
    case 0x2227: case 0x2228: case 0x2295:
      return true;
    default:
      return false;
  }
}

bool is_operator_word(std::string_view lowered) {
  static constexpr std::array<std::string_view, 9> kWords = {
      "and", "or", "not", "xor", "nand", "nor", "xnor", "iff", "implies"};
  return std::find(kWords.begin(), kWords.end(), lowered) != kWords.end();
}

}  // namespace

std::optional<BooleanFormula> parse_boolean_formula(std::string_view text) {
  if (text.size() > kMaxFormulaBytes) return std::nullopt;
  std::size_t operators = 0;
  BooleanFormula formula;
  std::size_t pos = 0;
  const auto next_is = [&](std::size_t at, char c) { return at < text.size() && text[at] == c; };
  while (pos < text.size()) {
    const char c = text[pos];
    // A '-' or '=' is accepted only as the start of -> or =>; standing alone it rejects the text.
    if (c == '-' || c == '=') {
      if (!next_is(pos + 1, '>')) return std::nullopt;
      ++operators;
      pos += 2;
      continue;
    }
    // A '<' must open <-> or <=>.
    if (c == '<') {
      if (!(next_is(pos + 1, '-') || next_is(pos + 1, '=')) || !next_is(pos + 2, '>'))
        return std::nullopt;
      ++operators;
      pos += 3;
      continue;
    }
    // 0 and 1 count as constants only when they stand alone, so 10, 1.5 or 0x reject the text.
    if (c == '0' || c == '1') {
      if (pos + 1 < text.size()) {
        const char after = text[pos + 1];
        if (after == '.' || is_ascii_digit(after) || is_ascii_letter(after)) return std::nullopt;
      }
      ++pos;
      continue;
    }
    // Any word that is neither an operator word nor true or false, in any letter case, is a
    // variable. Its token keeps the word as written, so A and a are different variables.
    if (is_ascii_letter(c) || c == '_') {
      const std::size_t start = pos;
      while (pos < text.size() && is_word_char(text[pos])) ++pos;
      const std::string_view word = text.substr(start, pos - start);
      const std::string lowered = ascii_lower_text(word);
      if (is_operator_word(lowered))
        ++operators;
      else if (lowered != "true" && lowered != "false")
        formula.tokens.push_back(FormulaToken{start, pos, std::string(word)});
      continue;
    }
    // Other bytes are decoded as UTF-8 so that the multi-byte operator symbols can be matched;
    // malformed bytes or any other character reject the text.
    const Utf8Char ch = decode_utf8(text, pos);
    if (ch.malformed()) return std::nullopt;
    if (is_operator_char(ch.code_point)) {
      ++operators;
    } else if (!is_white_space(ch.code_point) && ch.code_point != U'(' && ch.code_point != U')') {
      return std::nullopt;
    }
    pos += ch.size;
  }
  for (const FormulaToken& token : formula.tokens) formula.names.push_back(token.name);
  std::sort(formula.names.begin(), formula.names.end());
  formula.names.erase(std::unique(formula.names.begin(), formula.names.end()), formula.names.end());
  // Names are sorted and deduplicated, so a variable used three times counts once toward the limit
  // of six.
  if (operators == 0 || formula.names.empty() || formula.names.size() > kMaxVariables)
    return std::nullopt;
  return formula;
}

std::vector<int> assignment_bits(std::size_t n, std::uint64_t r) {
  std::vector<int> bits(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t shift = n - 1 - i;
    // For n = 3 and r = 5 (binary 101) this gives 1, 0, 1; when n exceeds 64, the leading names,
    // whose shift passes 63, get 0.
    bits[i] = shift < 64 ? static_cast<int>((r >> shift) & 1U) : 0;
  }
  return bits;
}

int assignment_bit(const std::vector<std::string>& names, const std::vector<int>& bits,
                   std::string_view name) {
  for (std::size_t i = 0; i < names.size() && i < bits.size(); ++i)
    if (names[i] == name) return bits[i];
  return 0;
}

std::string substitute_truth_values(std::string_view text, const std::vector<FormulaToken>& tokens,
                                    const std::vector<std::string>& names,
                                    const std::vector<int>& bits, std::string_view true_text,
                                    std::string_view false_text) {
  std::string out;
  std::size_t pos = 0;
  for (const FormulaToken& token : tokens) {
    // Tokens come from this text in order; a stray one is passed over rather than misread.
    if (token.start < pos || token.end < token.start || token.end > text.size()) continue;
    out += text.substr(pos, token.start - pos);
    // A token whose name is not in names gets bit 0, and so false_text.
    out += assignment_bit(names, bits, token.name) == 1 ? true_text : false_text;
    pos = token.end;
  }
  out += text.substr(pos);
  return out;
}

}  // namespace tn::figures
