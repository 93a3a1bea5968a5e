// Capability search: the model's capabilities ranked against a few words by word weights, for
// the desktop's search box and for the question reader's first guess. A query word stands for the
// vocabulary words it may mean (the same word, a word it begins, a near misspelling), each with a
// match score. Scores are 32-bit floats throughout.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/question_index.h"
#include "core/model_pack.h"

namespace tn {

// A vocabulary word and how well a query word matches it: 1.0 for the word itself.
struct VocabularyMatch {
  std::string word;
  float score = 0.0f;
};

// The vocabulary words that stand for one query word, best first.
using WordGroup = std::vector<VocabularyMatch>;

// A capability (its position among the index's entries) and its score.
struct CapabilityScore {
  std::size_t entry = 0;
  float score = 0.0f;
};

// Match scores.
inline constexpr float kTypedPrefixMatch = 0.85f;  // a word still being typed begins the word
inline constexpr float kPrefixMatch = 0.7f;
inline constexpr float kOneEditMatch = 0.65f;
inline constexpr float kTwoEditMatch = 0.5f;
inline constexpr std::size_t kWordGroupSize = 40;

// The vocabulary words a (normalised) query word may stand for, at most 40, best first, ties in
// byte order: the word itself (1.0); a word it begins (0.85 while it is typed, else 0.7; a word
// of 2 characters only while typed, of 1 character never); one edit away (0.65), or two for words
// of 7 characters or more (0.5), for words of 4 characters or more.
WordGroup match_vocabulary(std::span<const std::string> vocabulary, std::string_view word,
                           bool prefix_mode);

// The capabilities whose fields hold the query's words, best first (ties by key), each scored by
// the sum over the query's groups of its best field weight x match score x word weight, plus a
// bonus for the name words matched exactly. Only scores above 0.
std::vector<CapabilityScore> score_capabilities(const QuestionIndex& index,
                                                std::span<const WordGroup> query);

// The first `limit` capabilities for a search box query, as the compact JSON text of an array of
// {"key", "name", "kind", "topic", "score", "snippet"} objects, best first. The last word of a
// query that does not end in white space is taken as still being typed. Never fails: a query
// without content words gives "[]".
std::string search_capabilities(const QuestionIndex& index, std::string_view query,
                                std::size_t limit);

// The same over the model's index, which the first call builds (see question_index).
std::string search_capabilities(const ModelPack& model, std::string_view query,
                                std::size_t limit);

// Query limits: characters read, and words used.
inline constexpr std::size_t kSearchQueryChars = 200;
inline constexpr std::size_t kSearchQueryWords = 12;
// The length of a snippet, in characters, before the ellipsis.
inline constexpr std::size_t kSnippetChars = 160;

}  // namespace tn
