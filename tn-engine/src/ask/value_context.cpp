/*
 * Gathers the weighted words around a stated value and scores them against an input's vocabulary.
 * value_context_words looks up to six words back and three forward from the value, stopping at any
 * clause end. context_match_score adds each vocabulary word once, times its index weight. The
 * remaining functions build vocabularies from a meaning text and a symbol name and classify input
 * type strings.
 */
#include "ask/value_context.h"

#include <algorithm>
#include <utility>

#include "base/unicode_text.h"

namespace tn {

namespace {

constexpr std::size_t kWordsBefore = 6;
constexpr std::size_t kWordsAfter = 3;

// Another value, a sentence or list mark, or "and": the words beyond describe something else.
bool ends_clause(const QuestionToken& t) {
  if (t.kind == TokenKind::Number || t.kind == TokenKind::List) return true;
  // The empty check matters because finding an empty view returns 0, not npos, so an empty symbol
  // would otherwise end the clause.
  if (t.kind == TokenKind::Symbol && !t.text.empty() &&
      std::string_view(".?!;,").find(t.text) != std::string_view::npos)
    return true;
  return t.lower == "and";
}

void add_pieces(std::vector<ContextWord>& out, const QuestionToken& word, float weight) {
  // Hyphen pieces share the token's weight; stop-word pieces are dropped, yet the token still
  // counts toward the word limit.
  for_each_piece(word.lower, '-', [&](std::string_view piece) {
    std::string n = normalize_word(without_apostrophes(piece));
    if (!is_stop_word(n)) out.push_back({std::move(n), weight});
  });
}

}  // namespace

std::vector<ContextWord> value_context_words(std::span<const QuestionToken> tokens,
                                             std::size_t position, std::size_t extra) {
  std::vector<ContextWord> out;
  std::size_t counted = 0;
  // Walks backward from the value, clamped to the token count.
  for (std::size_t k = std::min(position, tokens.size()); k > 0 && counted < kWordsBefore;) {
    const QuestionToken& t = tokens[--k];
    if (ends_clause(t)) break;
    if (t.kind != TokenKind::Word) continue;
    // The two nearest words before the value weigh 1.0, farther ones 0.8.
    add_pieces(out, t, counted < 2 ? 1.0f : 0.8f);
    ++counted;
  }
  counted = 0;
  // Starts past the value and its `extra` unit tokens: a value at 2 with one unit token starts at
  // 4.
  for (std::size_t k = position + extra + 1; k < tokens.size() && counted < kWordsAfter; ++k) {
    const QuestionToken& t = tokens[k];
    if (ends_clause(t)) break;
    if (t.kind != TokenKind::Word) continue;
    // The first word after the value weighs 1.5, later ones 0.5.
    add_pieces(out, t, counted == 0 ? 1.5f : 0.5f);
    ++counted;
  }
  return out;
}

float context_match_score(std::span<const ContextWord> words, const WordSet& vocabulary,
                          const WordWeights& weights) {
  if (words.empty() || vocabulary.empty()) return 0.0f;
  std::vector<std::string_view> counted;
  float score = 0.0f;
  for (const ContextWord& cw : words) {
    // A word repeated in the context adds to the score only once.
    if (!vocabulary.contains(cw.word) ||
        std::find(counted.begin(), counted.end(), cw.word) != counted.end())
      continue;
    counted.push_back(cw.word);
    const auto weight = weights.find(cw.word);
    // Words without an index weight count 1; weights below 0.5 are raised to 0.5.
    const float factor = weight == weights.end() ? 1.0f : std::max(weight->second, 0.5f);
    score += factor * cw.weight;
  }
  return score;
}

namespace {

void add_symbol_pieces(WordSet& set, std::string_view symbol) {
  // The symbol is lower-cased and split on '_', each non-empty piece normalized.
  for_each_piece(lower_case(symbol), '_', [&](std::string_view piece) {
    if (!piece.empty()) set.insert(normalize_word(piece));
  });
}

}  // namespace

WordSet meaning_and_symbol_words(std::string_view meaning, std::string_view symbol) {
  WordSet set = word_set(text_keywords(meaning));
  add_symbol_pieces(set, symbol);
  return set;
}

WordSet input_vocabulary(const ProcedureInput& input) {
  WordSet set = word_set(stem_words(input.meaning));
  add_symbol_pieces(set, input.symbol);
  return set;
}

bool is_list_input_type(std::string_view type) {
  return type == "edges" || type == "vector" || type == "matrix";
}

bool is_number_input_type(std::string_view type) {
  // An input with no type counts as a number.
  return type.empty() || type == "integer" || type == "number";
}

bool is_choice_input_type(std::string_view type) { return type == "choice"; }

}  // namespace tn
