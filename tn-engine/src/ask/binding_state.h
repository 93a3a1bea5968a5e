// The working state of one binding of a question to a procedure, shared by its stages: which
// tokens are spent, the values bound so far, the lists the question states, and the reading
// being built. Created fresh for every binding; the index, model, procedure and tokens are only
// read.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "ask/question_index.h"
#include "ask/question_tokens.h"
#include "ask/reading.h"
#include "ask/word_sets.h"
#include "core/model_pack.h"
#include "json/json.h"

namespace tn {

// A list the question states: the list token, or the first number of a run such as 3, 5 and 8.
struct StatedList {
  std::size_t position = 0;
  json::Value value;
};

struct BindingState {
  BindingState(const QuestionIndex& index, const ModelPack& model, const Procedure& procedure,
               std::span<const QuestionToken> tokens);

  const QuestionIndex& index;
  const ModelPack& model;
  const Procedure& procedure;
  std::span<const QuestionToken> tokens;
  std::size_t n = 0;

  std::vector<bool> used;  // tokens taken as a value, a unit, a "%" or an assignment's name
  BoundInputs bound;
  std::vector<StatedList> lists;
  Reading reading;

  float rare = 0.0f;                        // see rare_word_weight
  std::vector<std::string> question_words;  // meaning_words of the question
  WordSet question_set;                     // their normal forms

  void doubt(std::string text) { reading.doubts.push_back(std::move(text)); }
  // Adds the doubt unless the reading holds it already.
  void doubt_once(std::string text);
  // A kind of the model with a dimension: values for it are written with a unit.
  const QuantityKind* dimensioned_kind(std::string_view kind) const;
};

// The stages of a binding, in the order they run.
void read_assignments(BindingState& s);         // n = 10, method: weibull
void read_stated_lists(BindingState& s);        // [1, 2], (1, 2), 3, 5 and 8
void place_lists(BindingState& s);              // stated lists on list inputs
void place_numbers(BindingState& s);            // the other numbers on number inputs
void read_choices(BindingState& s);             // choices the question spells out
void collect_inputs(BindingState& s);           // the reading's inputs and needs
void check_asked_output(BindingState& s);       // the asked output and its qualifying words
void check_unmentioned_words(BindingState& s);  // words this capability does not hold
void check_same_inputs(BindingState& s);  // words that tell capabilities with one input shape apart
void check_asked_phrase(BindingState& s);  // the asked phrase, the bonus and the asked words

}  // namespace tn
