// Sets of normalised words and the filters under which the question reader compares the words
// of a question with the words of a capability (its name, inputs, outputs and documented
// questions). The same two exclusions hold throughout: the stop words and the list nouns.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tn {

// Hashing that lets a set of words be asked about a string_view without a copy.
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view word) const {
    return std::hash<std::string_view>{}(word);
  }
};

// A set of words with exact, byte-for-byte membership; its order means nothing.
using WordSet = std::unordered_set<std::string, WordHash, std::equal_to<>>;
// The weight of each word of a model's capabilities (rarer words weigh more).
using WordWeights = std::unordered_map<std::string, float, WordHash, std::equal_to<>>;

// One weighted word field of a capability's search entry: its name, its input meanings, ...
struct WeightedField {
  float weight = 0.0f;
  WordSet words;
};

WordSet word_set(std::vector<std::string> words);

// The words, in order and unchanged, that have more than two characters and are neither stop
// words, nor list nouns, nor in `excluded`.
std::vector<std::string> filter_topic_words(std::span<const std::string> words,
                                            const WordSet& excluded);

// The word stems of a text (a capability's name) that have more than two characters, hold no "-"
// and are not list nouns: "Chi-square test of the data" gives test alone.
WordSet significant_stems(std::string_view text);

// Inserts the normal form of a word unless it is a stop word or a list noun.
void add_significant_word(WordSet& set, std::string_view word);

// The number of words of `a` that are in `b`.
std::size_t shared_word_count(const WordSet& a, const WordSet& b);

// The words of `a` that are not in `b`, never "how"; in the set's own order.
std::vector<std::string> words_not_in(const WordSet& a, const WordSet& b);

// Inserts the normal form of every piece of the text cut at "_", empty pieces included.
void add_underscore_pieces(WordSet& set, std::string_view text);

// The normal forms of the pieces of a text cut at "-", in order, empty pieces included.
std::vector<std::string> hyphen_piece_forms(std::string_view text);

// The lower-cased words of a text with "-" and "_" read as blanks and apostrophes removed; the
// numbers, lists and symbols of the text give nothing. Not normalised.
std::vector<std::string> plain_words(std::string_view text);

// Whether the phrase's words stand in the word list, one after another; a phrase without words
// never does.
bool phrase_occurs(std::span<const std::string> phrase, std::span<const std::string> words);

// Whether any word field of the capability entry at `position` holds the word. An entry is any
// record with `fields`, a list of WeightedField.
template <typename Entries>
bool entry_sets_contain(const Entries& entries, std::size_t position, std::string_view word) {
  for (const WeightedField& field : entries[position].fields)
    if (field.words.contains(word)) return true;
  return false;
}

}  // namespace tn
