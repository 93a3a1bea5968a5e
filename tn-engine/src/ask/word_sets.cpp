/*
 * Builds and filters the sets of normalised words through which the question reader compares a
 * question's words with a capability's. Several helpers normalise or stem each word, then drop
 * short words, stop words and data nouns, so both sides of a comparison are cut down the same way.
 * The set comparisons only read their arguments. The splitters at "_" and "-" keep empty pieces.
 */
#include "ask/word_sets.h"

#include <algorithm>
#include <utility>

#include "ask/question_tokens.h"
#include "base/unicode_text.h"

namespace tn {

// The vector is taken by value so each word can be moved into the set; a repeated word is kept
// once.
WordSet word_set(std::vector<std::string> words) {
  WordSet set;
  for (std::string& w : words) set.insert(std::move(w));
  return set;
}

std::vector<std::string> filter_topic_words(std::span<const std::string> words,
                                            const WordSet& excluded) {
  std::vector<std::string> out;
  for (const std::string& w : words)
    if (count_chars(w) > 2 && !is_stop_word(w) && !is_data_noun(w) && !excluded.contains(w))
      out.push_back(w);
  return out;
}

WordSet significant_stems(std::string_view text) {
  WordSet set;
  for (std::string& w : stem_words(text))
    if (count_chars(w) > 2 && w.find('-') == std::string::npos && !is_data_noun(w))
      set.insert(std::move(w));
  return set;
}

void add_significant_word(WordSet& set, std::string_view word) {
  std::string n = normalize_word(word);
  if (!is_stop_word(n) && !is_data_noun(n)) set.insert(std::move(n));
}

std::size_t shared_word_count(const WordSet& a, const WordSet& b) {
  // An empty `b` gives 0 at once, without walking over `a`.
  if (b.empty()) return 0;
  std::size_t n = 0;
  for (const std::string& w : a) n += b.contains(w) ? 1 : 0;
  return n;
}

std::vector<std::string> words_not_in(const WordSet& a, const WordSet& b) {
  std::vector<std::string> out;
  for (const std::string& w : a)
    if (w != "how" && !b.contains(w)) out.push_back(w);
  return out;
}

void add_underscore_pieces(WordSet& set, std::string_view text) {
  for_each_piece(text, '_', [&](std::string_view piece) { set.insert(normalize_word(piece)); });
}

std::vector<std::string> hyphen_piece_forms(std::string_view text) {
  std::vector<std::string> out;
  for_each_piece(text, '-', [&](std::string_view piece) { out.push_back(normalize_word(piece)); });
  return out;
}

std::vector<std::string> plain_words(std::string_view text) {
  std::string spaced(text);
  // Blanking "-" and "_" first makes "two-sided" and "n_trials" reach the tokenizer as two words
  // each.
  for (char& c : spaced)
    if (c == '-' || c == '_') c = ' ';
  std::vector<std::string> out;
  for (const QuestionToken& t : tokenize_question(spaced)) {
    if (t.kind != TokenKind::Word) continue;
    out.push_back(without_apostrophes(t.lower));
  }
  return out;
}

bool phrase_occurs(std::span<const std::string> phrase, std::span<const std::string> words) {
  // std::search finds an empty phrase at the start of any list, so it is refused here first.
  if (phrase.empty() || phrase.size() > words.size()) return false;
  return std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end();
}

}  // namespace tn
