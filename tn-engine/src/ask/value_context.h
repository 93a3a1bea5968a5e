// The words around a stated value ("a sample of 25 observations", "the mean is 4.2"), the words
// of a capability's input, and how well the two agree; and the inputs of each kind that are still
// free for a value.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/question_tokens.h"
#include "ask/word_sets.h"
#include "core/model_pack.h"

namespace tn {

struct ContextWord {
  std::string word;  // the normal form of a word piece, never a stop word
  float weight = 0.0f;
};

// The words before the value at `position` (nearest first, at most 6 counted, the first two
// weighing 1.0 and the others 0.8), then the words after its `extra` further tokens (at most 3,
// the first weighing 1.5 and the others 0.5). Another value, a ".", "?", "!", ";" or "," and the
// word "and" end a side; other symbols are stepped over. A stop word counts as a word but is
// left out; a hyphenated word gives each of its pieces with its weight.
std::vector<ContextWord> value_context_words(std::span<const QuestionToken> tokens,
                                             std::size_t position, std::size_t extra);

// The sum of the weights of the context words in the vocabulary, each word counted once (at its
// first occurrence), times the word's weight in `weights` (at least 0.5), or 1 when the map does
// not hold it. 0 when either list is empty.
float context_match_score(std::span<const ContextWord> words, const WordSet& vocabulary,
                          const WordWeights& weights);

// The content words of a meaning (text_keywords: hyphenated words also give their parts) and the
// normal forms of the non-empty pieces of a lower-cased symbol cut at "_"; the words of an output.
WordSet meaning_and_symbol_words(std::string_view meaning, std::string_view symbol);

// The words of an input: the word stems of its meaning, a hyphenated word kept whole, and the
// normal forms of the non-empty pieces of its lower-cased symbol cut at "_" ("n_trials" with
// "number of trials" gives number, trial, n; "the two-sided level" gives two-sided, level).
WordSet input_vocabulary(const ProcedureInput& input);

bool is_list_input_type(std::string_view type);    // "edges", "vector", "matrix"
bool is_number_input_type(std::string_view type);  // empty, "integer", "number"
bool is_choice_input_type(std::string_view type);  // "choice"

// The inputs, in declaration order, whose type passes `of_type` and whose symbol `bound` (a set
// of symbols, or a map from symbol to value) does not hold.
template <typename Bound, typename TypeTest>
std::vector<const ProcedureInput*> free_inputs(const std::vector<ProcedureInput>& inputs,
                                               const Bound& bound, TypeTest of_type) {
  std::vector<const ProcedureInput*> out;
  for (const ProcedureInput& input : inputs)
    if (of_type(input.type) && !bound.contains(input.symbol)) out.push_back(&input);
  return out;
}

template <typename Bound>
std::vector<const ProcedureInput*> list_inputs(const std::vector<ProcedureInput>& inputs,
                                               const Bound& bound) {
  return free_inputs(inputs, bound, is_list_input_type);
}

template <typename Bound>
std::vector<const ProcedureInput*> number_inputs(const std::vector<ProcedureInput>& inputs,
                                                 const Bound& bound) {
  return free_inputs(inputs, bound, is_number_input_type);
}

template <typename Bound>
std::vector<const ProcedureInput*> choice_inputs(const std::vector<ProcedureInput>& inputs,
                                                 const Bound& bound) {
  return free_inputs(inputs, bound, is_choice_input_type);
}

}  // namespace tn
