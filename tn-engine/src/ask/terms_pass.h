// The reader's pass over a model's own vocabulary: the pack's "terms" (wording it does not read,
// situations a phrase sets, values a phrase implies), its labels (phrases that name a quantity)
// and the dimensions of its quantity kinds. It notes what it cannot read in a question and turns
// the scored formula capabilities into readings. Models without formulas never run it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/capability_search.h"
#include "ask/question_index.h"
#include "ask/question_tokens.h"
#include "ask/reading.h"
#include "ask/value_context.h"
#include "ask/word_sets.h"
#include "core/model_pack.h"
#include "core/units.h"

namespace tn {

// One number written in the question, with its unit when one follows.
struct StatedQuantity {
  std::string text;  // "3", or "3 kg" with the unit
  std::vector<ContextWord> context;
  Dimension dimension;  // of the unit; a pure number without one
};

// What the pass reads once per question and every formula reading shares.
struct TermsAnalysis {
  std::vector<std::string> notes;
  WordSet tags;  // the situations the question sets
  std::vector<StatedQuantity> quantities;
  std::vector<std::string> question_words;  // meaning_words of the question
  WordSet asked_set;                        // normal forms of the asked words, stop words left out
  std::optional<LabelTarget> label;         // the kind and role the asked phrase names
  std::vector<std::string> label_words;
  std::vector<std::string> remaining_words;  // asked words the label does not hold, sorted
};

struct TermsOutcome {
  std::vector<Reading> readings;  // one per formula hit that reads, in hit order
  std::vector<std::string> notes;
};

TermsAnalysis analyse_terms(const ModelPack& model, std::span<const QuestionToken> tokens);

// The reading of one hit as its formula capability: which symbol is asked for, which stated
// quantity goes to which other symbol, what the wording implies and what is still needed.
// Nothing for a hit that is no formula, or a formula the question does not fit.
std::optional<Reading> relation_reading(const QuestionIndex& index, const ModelPack& model,
                                        const TermsAnalysis& analysis, const CapabilityScore& hit);

// The notes on the question and the readings of the formula hits.
TermsOutcome read_capability_terms(const QuestionIndex& index, const ModelPack& model,
                                   std::span<const QuestionToken> tokens,
                                   std::span<const CapabilityScore> hits);

// The query words of a question for the word scoring: the distinct normal forms of its word
// tokens that are not stop words, in question order, at most `limit`, each matching itself only.
std::vector<WordGroup> content_words(std::span<const QuestionToken> tokens, std::size_t limit);

}  // namespace tn
