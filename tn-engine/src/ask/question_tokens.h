// The question reader's tokens and word forms: a question (or any text the reader looks at:
// documented questions, capability names, phrases) cut into words, numbers, lists and symbols,
// the normal form under which the reader compares words, and the reader's stop list and list
// nouns. Every function here is a pure function of its text and never fails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

// What a token is; the numbering is part of the token's stored form.
enum class TokenKind : std::uint8_t {
  Word = 0,    // letters, digits and "_", with inner "-" and apostrophes before a letter
  Number = 1,  // a decimal number with its sign
  List = 2,    // a numeric tuple in parentheses, or a whole bracket block
  Symbol = 3,  // any other single character
};

struct QuestionToken {
  // The text with full Unicode lower-casing; for a numeric tuple a copy of `text`.
  std::string lower;
  // The token as written in the folded question (typographic dashes, quotes and signs replaced);
  // for a numeric tuple the rebuilt text "(1, 2.5, -3)".
  std::string text;
  // A number token's value, correctly rounded (huge exponents give an infinity); NaN otherwise.
  double value = std::numeric_limits<double>::quiet_NaN();
  // The token starts the text or follows white space.
  bool spaced = false;
  TokenKind kind = TokenKind::Symbol;
};

// The reader reads at most this many characters of a text and makes at most this many tokens;
// the rest is ignored.
inline constexpr std::size_t kQuestionCharLimit = 2000;
inline constexpr std::size_t kQuestionTokenLimit = 400;

// The tokens of `text`, in text order. Malformed UTF-8 reads as U+FFFD a byte, so token texts are
// always valid UTF-8.
std::vector<QuestionToken> tokenize_question(std::string_view text);

// The normal form of a lower-cased word: a lone Greek letter spelled out (σ "sigma", µ and μ
// "mu", Δ and δ "delta", ...), then a light plural stripping ("probabilities" "probability",
// "days" "day"; "process", "status", "analysis", "bus" and "times" stay).
std::string normalize_word(std::string_view word);

// The word stems of a text, in order, duplicates kept: each word token's lower-cased text
// without apostrophes, normalised, unless it is a stop word. A hyphenated word stays whole
// ("two-sample" gives two-sample).
std::vector<std::string> stem_words(std::string_view text);

// The content words of a text: its word stems, where a hyphenated word also gives its parts that
// are not stop words ("two-sample" gives two-sample, two, sample).
std::vector<std::string> text_keywords(std::string_view text);

// Calls f with every piece of a text cut at `separator`, in order, empty pieces included ("a--b"
// gives "a", "", "b").
template <typename F>
void for_each_piece(std::string_view text, char separator, F&& f) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    f(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// The reader's one stop list: words that never carry the meaning of a question.
inline constexpr std::array<std::string_view, 110> STOP_WORDS = {
    "a",       "an",        "the",       "of",     "in",      "on",      "at",     "to",
    "for",     "and",       "or",        "is",     "are",     "was",     "were",   "be",
    "been",    "by",        "with",      "from",   "as",      "that",    "this",   "these",
    "those",   "it",        "its",       "what",   "which",   "who",     "whom",   "find",
    "compute", "calculate", "determine", "given",  "give",    "using",   "use",    "how",
    "does",    "do",        "if",        "when",   "where",   "there",   "then",   "than",
    "into",    "per",       "has",       "have",   "had",     "will",    "would",  "can",
    "could",   "should",    "must",      "we",     "you",     "your",    "our",    "i",
    "me",      "my",        "they",      "their",  "he",      "she",     "his",    "her",
    "them",    "so",        "such",      "each",   "any",     "all",     "some",   "about",
    "after",   "before",    "over",      "under",  "between", "through", "during", "out",
    "up",      "down",      "off",       "not",    "no",      "only",    "also",   "very",
    "just",    "please",    "evaluate",  "obtain", "get",     "whats",   "what's", "let",
    "suppose", "assume",    "consider",  "value",  "result",  "answer"};

// The list nouns: normalised words that name a collection of data ("sample", "dataset") rather
// than a quantity; the reader leaves them out where it looks for the quantity asked for.
inline constexpr std::array<std::string_view, 26> data_nouns = {
    "set",     "data",      "list",       "item",        "value",      "given",  "score",
    "point",   "these",     "those",      "above",       "below",      "entry",  "group",
    "sample",  "number",    "series",     "result",      "figure",     "record", "dataset",
    "reading", "following", "collection", "observation", "measurement"};

// The word without its apostrophes: the reader compares "what's" as "whats".
std::string without_apostrophes(std::string_view word);

// Exact, byte-for-byte membership.
bool is_stop_word(std::string_view word);
bool is_data_noun(std::string_view word);

// The text as valid UTF-8: every byte that does not start a well-formed sequence becomes U+FFFD,
// so that no later scan meets a truncated sequence. Well-formed text comes back unchanged.
std::string decode_lenient(std::string_view text);

}  // namespace tn
