// What a question asks for: the noun phrase after its last question verb ("find the standard
// error of the mean", "what is the p-value"), and the outputs of a capability that such words
// name.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/question_tokens.h"
#include "core/model_pack.h"

namespace tn {

inline constexpr std::array<std::string_view, 14> question_verbs = {
    "how",     "what",    "find",    "give",     "which",    "state",     "obtain",
    "compute", "express", "predict", "estimate", "evaluate", "calculate", "determine"};

bool is_question_verb(std::string_view word);

struct QuestionVerb {
  std::size_t verb = 0;  // the last question verb; 0 when there is none
  std::size_t end = 0;   // the first ".", "?", "!" or ";" after it; the token count when none
};

QuestionVerb find_question_verb(std::span<const QuestionToken> tokens);

// Words are lower-cased, without apostrophes and not normalised.
struct NounPhrase {
  std::vector<std::string> head;       // at most 8: "standard error" of "the standard error of"
  std::vector<std::string> qualifier;  // at most 6: "mean" of "... of the mean"
};

// The phrase in tokens [from, to): leading filler ("the", "value", numbers, "%") is stepped over,
// the head runs up to a word such as "of", "given" or "with", or any symbol; after "of", "in",
// "for", "about" or "around" the qualifier follows.
NounPhrase read_noun_phrase(std::span<const QuestionToken> tokens, std::size_t from,
                            std::size_t to);

// The phrase of a whole text that is not a question: a procedure's name, an output's meaning.
NounPhrase text_noun_phrase(std::string_view text);

// The head of the phrase after the question verb; without a verb, of the phrase the question
// opens with, unless it opens with a symbol or a word such as "is", "given", "check" or "if".
std::vector<std::string> asked_quantity_words(std::span<const QuestionToken> tokens);

// The normal forms of the head words of the meaning of the output `target` of the procedure
// `key`; nothing without a target, such a procedure or output, or head words.
std::optional<std::vector<std::string>> target_output_words(
    std::span<const Procedure> procedures, std::string_view key,
    const std::optional<std::string>& target);

// The positions of the outputs named by a normalised word: the last head word of the output's
// meaning, or a piece of its lower-cased symbol cut at "_".
std::vector<std::size_t> find_output_by_word(std::span<const ProcedureOutput> outputs,
                                             std::string_view word);

}  // namespace tn
