/*
 * Finds the part of a question that names what is asked, and the outputs such words name, by
 * walking tokens against fixed word lists. The last question verb marks where the asked phrase
 * starts, and the next sentence mark after it marks where the phrase ends. read_noun_phrase splits
 * that span into a head and an optional qualifier, and text_noun_phrase applies the same walk to
 * procedure names and output meanings. The output lookups compare forms from normalize_word, so
 * callers pass words that are already normalised.
 */
#include "ask/asked_phrase.h"

#include <algorithm>

#include "base/unicode_text.h"

namespace tn {

namespace {

// Words that open a question without naming what it asks for.
constexpr std::array<std::string_view, 50> kQuestionOpeners = {
    "verify",  "check",  "show",     "prove", "decide",  "test",   "confirm", "is",  "are",
    "does",    "do",     "can",      "will",  "would",   "should", "could",   "if",  "given",
    "suppose", "assume", "consider", "let",   "use",     "using",  "with",    "for", "in",
    "a",       "an",     "there",    "we",    "i",       "you",    "they",    "it",  "here",
    "this",    "that",   "these",    "those", "imagine", "assess", "tell",    "say", "on",
    "at",      "after",  "when",     "two",   "three"};

// Words that end a phrase that has begun.
constexpr std::array<std::string_view, 55> kPhraseStopWords = {
    "given",  "with",     "when",   "if",     "where",  "using",   "that",   "which",
    "whose",  "assuming", "for",    "from",   "of",     "in",      "at",     "to",
    "by",     "on",       "after",  "before", "under",  "between", "while",  "as",
    "than",   "and",      "or",     "is",     "are",    "was",     "were",   "be",
    "will",   "does",     "do",     "would",  "should", "can",     "could",  "must",
    "has",    "have",     "had",    "about",  "around", "over",    "across", "among",
    "within", "per",      "versus", "vs",     "into",   "onto",    "through"};

// Filler stepped over before a phrase begins.
constexpr std::array<std::string_view, 29> kPhraseLeadWords = {
    "a",        "an",        "is",        "be",          "are",          "was",
    "the",      "its",       "new",       "were",        "this",         "that",
    "will",     "much",      "many",      "their",       "these",        "would",
    "value",    "exact",     "total",     "values",      "needed",       "required",
    "expected", "resulting", "numerical", "approximate", "corresponding"};

// Only one of these, as the token right after the head, opens a qualifier.
constexpr std::array<std::string_view, 5> kQualifierIntroducers = {"of", "in", "for", "about",
                                                                   "around"};
// Stepped over inside a qualifier without counting toward its six words.
constexpr std::array<std::string_view, 10> kQualifierSkipWords = {
    "a", "an", "of", "the", "its", "for", "this", "each", "these", "their"};

constexpr std::size_t kHeadWords = 8;
constexpr std::size_t kQualifierWords = 6;

// A linear search, since each list is short.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool is_word(const QuestionToken& t) { return t.kind == TokenKind::Word; }

}  // namespace

bool is_question_verb(std::string_view word) { return listed(question_verbs, word); }

QuestionVerb find_question_verb(std::span<const QuestionToken> tokens) {
  QuestionVerb q;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& w = tokens[i].lower;
    // A later match overwrites an earlier one, so the last question verb wins; every listed verb
    // has 3 to 9 letters, so the length test only screens out other words early.
    if (is_word(tokens[i]) && w.size() >= 3 && w.size() <= 9 && is_question_verb(w)) q.verb = i;
  }
  q.end = tokens.size();
  // The end is searched from just after the verb, so with no verb, token 0 is never taken as the
  // end.
  for (std::size_t i = q.verb + 1; i < tokens.size(); ++i) {
    const QuestionToken& t = tokens[i];
    // A symbol ends the span when its text occurs within ".?!;".
    if (t.kind == TokenKind::Symbol && !t.text.empty() &&
        std::string_view(".?!;").find(t.text) != std::string_view::npos) {
      q.end = i;
      break;
    }
  }
  return q;
}

NounPhrase read_noun_phrase(std::span<const QuestionToken> tokens, std::size_t from,
                            std::size_t to) {
  // Clamped so that a `to` past the end reads up to the last token.
  to = std::min(to, tokens.size());
  NounPhrase phrase;
  // Where the head ended: the token that ended it, or `to` when the walk ran out.
  std::size_t p = to;
  for (std::size_t i = from; i < to; ++i) {
    const QuestionToken& t = tokens[i];
    // Before the head begins, lead words, numbers, apostrophes and "%" are stepped over; any other
    // non-word token ends the phrase with an empty head.
    if (phrase.head.empty()) {
      if (is_word(t)) {
        std::string w = without_apostrophes(t.lower);
        if (!listed(kPhraseLeadWords, w)) phrase.head.push_back(std::move(w));
        continue;
      }
      if (t.kind == TokenKind::Number || t.text == "'" || t.text == "%") continue;
      p = i;
      break;
    }
    if (!is_word(t)) {
      p = i;
      break;
    }
    std::string w = without_apostrophes(t.lower);
    if (listed(kPhraseStopWords, w)) {
      p = i;
      break;
    }
    phrase.head.push_back(std::move(w));
    // After eight head words the head ends, and the next token is the one checked for a qualifier.
    if (phrase.head.size() == kHeadWords) {
      p = i + 1;
      break;
    }
  }
  // Example: "the standard error of the mean" steps over "the", takes the head [standard, error]
  // and stops at "of", which opens a qualifier; "the" is skipped there, giving the qualifier
  // [mean]. A head that ran out at `to` has no qualifier.
  if (p >= to || !listed(kQualifierIntroducers, tokens[p].lower)) return phrase;
  for (std::size_t i = p + 1; i < to && phrase.qualifier.size() < kQualifierWords; ++i) {
    if (!is_word(tokens[i])) break;
    std::string w = without_apostrophes(tokens[i].lower);
    if (listed(kQualifierSkipWords, w)) continue;
    if (listed(kPhraseStopWords, w)) break;
    phrase.qualifier.push_back(std::move(w));
  }
  return phrase;
}

NounPhrase text_noun_phrase(std::string_view text) {
  const std::vector<QuestionToken> tokens = tokenize_question(text);
  return read_noun_phrase(tokens, 0, tokens.size());
}

std::vector<std::string> asked_quantity_words(std::span<const QuestionToken> tokens) {
  const QuestionVerb q = find_question_verb(tokens);
  // A verb position of 0 also means no verb, so the word at 0 is checked again before it is taken
  // as one.
  if (q.verb < tokens.size() && is_word(tokens[q.verb]) && is_question_verb(tokens[q.verb].lower))
    return read_noun_phrase(tokens, q.verb + 1, q.end).head;
  // Without a verb, a question that is empty, starts with a non-word or starts with an opener asks
  // for nothing readable.
  if (tokens.empty() || !is_word(tokens.front()) || listed(kQuestionOpeners, tokens.front().lower))
    return {};
  return read_noun_phrase(tokens, 0, q.end).head;
}

std::optional<std::vector<std::string>> target_output_words(
    std::span<const Procedure> procedures, std::string_view key,
    const std::optional<std::string>& target) {
  // Each failed lookup gives nothing rather than an empty list, and so does a meaning with no head
  // words.
  if (!target) return std::nullopt;
  const Procedure* procedure = find_capability(procedures, key);
  if (!procedure) return std::nullopt;
  const auto output = std::find_if(procedure->outputs.begin(), procedure->outputs.end(),
                                   [&](const ProcedureOutput& o) { return o.symbol == *target; });
  if (output == procedure->outputs.end()) return std::nullopt;
  std::vector<std::string> words = text_noun_phrase(output->meaning).head;
  if (words.empty()) return std::nullopt;
  for (std::string& w : words) w = normalize_word(w);
  return words;
}

std::vector<std::size_t> find_output_by_word(std::span<const ProcedureOutput> outputs,
                                             std::string_view word) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NounPhrase phrase = text_noun_phrase(outputs[i].meaning);
    // The head's last word is its noun: the head [standard, error] names "error", in its normal
    // form.
    bool named = !phrase.head.empty() && normalize_word(phrase.head.back()) == word;
    if (!named)
      for_each_piece(lower_case(outputs[i].symbol), '_', [&](std::string_view piece) {
        named = named || normalize_word(piece) == word;
      });
    if (named) positions.push_back(i);
  }
  return positions;
}

}  // namespace tn
