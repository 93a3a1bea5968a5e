/*
 * Picks the output a question asks for, trying the strongest evidence first. A key word from the
 * asked phrase selects the outputs it names, or all of them, and the one whose words hold the most
 * asked words wins. With no candidate, the procedure's own name may give its main output. With no
 * key word at all, the asking part's words are compared with every output instead. A tie at any of
 * these steps gives nothing rather than a guess.
 */
#include "ask/asked_quantity.h"

#include <algorithm>

#include "ask/asked_output.h"
#include "ask/asked_phrase.h"
#include "ask/value_context.h"
#include "base/unicode_text.h"

namespace tn {

namespace {

// A procedure whose own name ends in the asked word gives its main result.
std::optional<std::string> named_by_procedure(const Procedure& procedure, std::string_view word) {
  // Only the last head word of the name counts; the primary output is preferred, and a procedure
  // with a single output gives that one even without a primary.
  const std::vector<std::string> head = text_noun_phrase(procedure.name).head;
  if (head.empty() || normalize_word(head.back()) != word || procedure.outputs.empty())
    return std::nullopt;
  for (const ProcedureOutput& o : procedure.outputs)
    if (o.symbol == procedure.primary) return o.symbol;
  if (procedure.outputs.size() == 1) return procedure.outputs.front().symbol;
  return std::nullopt;
}

// Without a key word: the output that shares the most words with the asking part, when one
// shares more than every other.
std::optional<std::string> named_by_asking_part(const Procedure& procedure,
                                                std::span<const QuestionToken> tokens) {
  const QuestionVerb part = find_question_verb(tokens);
  WordSet asked;
  // The asking part runs from the verb itself, so the verb is included, up to the sentence end; as
  // a set, repeated words count once.
  for (std::size_t i = part.verb; i < part.end && i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    std::string w = normalize_word(without_apostrophes(tokens[i].lower));
    if (!is_stop_word(w) && !is_data_noun(w)) asked.insert(std::move(w));
  }
  const std::vector<ProcedureOutput>& outputs = procedure.outputs;
  if (outputs.empty()) return std::nullopt;
  std::vector<std::size_t> counts;
  for (const ProcedureOutput& o : outputs)
    counts.push_back(shared_word_count(asked, plain_output_words(o)));
  // A single output still needs at least one shared word.
  if (outputs.size() == 1)
    return counts.front() > 0 ? std::optional(outputs.front().symbol) : std::nullopt;
  std::vector<std::size_t> order(outputs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });
  // A strict winner is needed: counts [0, 3, 1] give the second output, while [2, 2, 1] give
  // nothing.
  if (counts[order[0]] > 0 && counts[order[0]] > counts[order[1]]) return outputs[order[0]].symbol;
  return std::nullopt;
}

}  // namespace

WordSet output_words(const ProcedureOutput& output) {
  WordSet words = meaning_and_symbol_words(output.meaning, output.symbol);
  words.insert(normalize_word(lower_case(output.symbol)));
  return words;
}

WordSet plain_output_words(const ProcedureOutput& output) {
  WordSet words = word_set(text_keywords(output.meaning));
  words.insert(normalize_word(lower_case(output.symbol)));
  return words;
}

std::optional<std::string> asked_quantity(const Procedure& procedure,
                                          std::span<const QuestionToken> tokens) {
  const std::vector<std::string> asked = asked_content_words(asked_quantity_words(tokens));
  const std::vector<ProcedureOutput>& outputs = procedure.outputs;

  // The key word: the last asked word of more than one character, or the only asked word.
  const std::string* key = nullptr;
  // A lone asked word is the key whatever its length; among several, one-character words are
  // passed over from the end, so [mean, t] gives "mean".
  if (asked.size() == 1) {
    key = &asked.front();
  } else {
    for (auto w = asked.rbegin(); w != asked.rend() && !key; ++w)
      if (count_chars(*w) > 1) key = &*w;
  }
  // Reached with no asked words, or with several that are all one character long.
  if (!key) return named_by_asking_part(procedure, tokens);

  std::vector<OutputVocabulary> vocabularies;
  vocabularies.reserve(outputs.size());
  for (const ProcedureOutput& o : outputs) vocabularies.push_back({output_words(o), o.symbol});
  std::vector<std::size_t> positions = find_output_by_word(outputs, *key);
  // When the key names no output, every output stays a candidate.
  if (positions.empty())
    for (std::size_t i = 0; i < outputs.size(); ++i) positions.push_back(i);
  const std::vector<OutputCandidate> candidates =
      output_candidates(positions, vocabularies, *key, asked);
  // None of those outputs holds the key among its words.
  if (candidates.empty()) return named_by_procedure(procedure, *key);

  const auto best = std::max_element(
      candidates.begin(), candidates.end(),
      [](const OutputCandidate& a, const OutputCandidate& b) { return a.count < b.count; });
  const auto tied = std::count_if(candidates.begin(), candidates.end(),
                                  [&](const OutputCandidate& c) { return c.count == best->count; });
  // Counts [2, 1] give the first candidate's symbol; [2, 2] give nothing.
  if (tied > 1) return std::nullopt;
  return std::string(best->symbol);
}

}  // namespace tn
