// Which output of a procedure a question asks for: a test gives a statistic, degrees of freedom
// and a p-value; a summary several numbers. Chosen from the words of the asked phrase and the
// words that describe each output, or nothing when they do not single one out.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "ask/question_tokens.h"
#include "ask/word_sets.h"
#include "core/model_pack.h"

namespace tn {

// The words of an output: the content words of its meaning, the normal forms of the pieces of
// its lower-cased symbol cut at "_", and of the whole symbol.
WordSet output_words(const ProcedureOutput& output);
// The same without the pieces of the symbol: the content words of the meaning and the normal form
// of the whole lower-cased symbol.
WordSet plain_output_words(const ProcedureOutput& output);

// The symbol of the output the whole question asks for, or nothing.
std::optional<std::string> asked_quantity(const Procedure& procedure,
                                          std::span<const QuestionToken> tokens);

}  // namespace tn
