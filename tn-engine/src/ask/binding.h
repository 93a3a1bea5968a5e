// A question read against one candidate procedure: the stated values placed on its inputs, the
// required inputs left without a value, the values no input took, the output asked for, the
// doubts (what the reader did not settle) and the bonus the ranking adds to the search score.
#pragma once

#include <span>

#include "ask/question_index.h"
#include "ask/question_tokens.h"
#include "ask/reading.h"
#include "core/model_pack.h"

namespace tn {

// The reading of the whole question as a request to `procedure`, one of the model's. Its score
// is left at 0 for the caller. Never fails: what cannot be settled becomes a need, an unread
// value or a doubt.
Reading bind_reading(const QuestionIndex& index, const ModelPack& model, const Procedure& procedure,
                     std::span<const QuestionToken> tokens);

// The weight from which a word counts as rare: one found in the fields of at most 15 of the
// index's capabilities.
float rare_word_weight(const QuestionIndex& index);

}  // namespace tn
