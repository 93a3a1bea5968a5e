// One reading of a question as a request to one capability, and the small operations with which
// the reader ranks its readings and chooses between them: their order, the words that can change
// a question's meaning, the competitor test, display names and the trace forms of lists.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/capability_search.h"
#include "ask/question_index.h"
#include "ask/question_tokens.h"
#include "core/model_pack.h"
#include "core/solve.h"
#include "json/json.h"

namespace tn {

struct Reading {
  std::string key;
  // The values placed on the capability's inputs, in the order the producer gives (declaration
  // order for a procedure, symbol order for a formula, slot order for a documented question).
  RequestInputs inputs;
  std::vector<std::string> needs;     // required inputs the question did not supply
  std::vector<std::string> doubts;    // what the reader did not settle, as sentence fragments
  std::optional<std::string> target;  // the output (or formula symbol) asked for
  std::size_t unread = 0;             // stated values that no input took
  float score = 0.0f;                 // the rank; always finite
  float bonus = 0.0f;                 // the part of the score the binding earned

  // Nothing needed, nothing left over and nothing in doubt: the reading can be solved.
  bool complete() const { return needs.empty() && unread == 0 && doubts.empty(); }
};

// The values bound to input symbols while a question is read; binding a symbol again replaces
// its value.
class BoundInputs {
 public:
  bool contains(std::string_view symbol) const;
  void bind(std::string_view symbol, InputValue value);
  // The value bound to the symbol, removed; nothing when none is.
  std::optional<InputValue> take(std::string_view symbol);

 private:
  RequestInputs values_;
};

// Score descending, then key ascending in byte order (a prefix first); stable.
void sort_readings(std::vector<Reading>& readings);

// The lower-cased text of every word token, cut at "-" (empty pieces dropped), without
// apostrophes: "don't" gives dont, "counter-clockwise" gives counter and clockwise.
std::vector<std::string> meaning_words(std::span<const QuestionToken> tokens);

// Keeps only the readings of formula capabilities, in order.
void keep_relation_readings(std::vector<Reading>& readings, std::span<const Relation> relations);

// Whether a later complete reading competes with the first one: it scores at least 1/1.2 of the
// first, or at least half of it while asking for the same thing (the same target, or an output
// named by the same words).
bool competes_with(const Reading& first, const Reading& other,
                   std::span<const Procedure> procedures);

// The keys of the capabilities of the first n hits, in hit order.
std::vector<std::string> hit_keys(std::span<const CapabilityScore> hits, std::size_t n,
                                  const QuestionIndex& index);

std::vector<std::string> reading_keys(std::span<const Reading> readings);

// Removes the member "answer"; the last member takes its place.
void remove_answer_member(json::Object& result);

struct NameAndKind {
  std::string name;
  std::string_view kind;  // "formula", "procedure", or empty for an unknown key
};

// The display name and kind of a capability: a formula first, then a procedure; two empty texts
// for a key the model lacks.
NameAndKind capability_name_kind(const ModelPack& model, std::string_view key);

// Trace forms: ["a", "b"] with quotes, backslashes and control characters escaped; None or
// Some("x").
std::string debug_text_list(std::span<const std::string> texts);
std::string debug_optional_text(const std::optional<std::string>& text);

}  // namespace tn
