// A documented question read as a template: its core tokens, the places where its stated values
// stand and how each is written, and the inputs it fixes. A question of the same shape is read by
// it: the values at those places become the documented capability's request inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ask/question_tokens.h"
#include "ask/stated_values.h"
#include "core/input_value.h"
#include "json/json.h"

namespace tn {

// A value read from the question's token at `position`, written in `form`.
struct TokenBinding {
  std::size_t position = 0;
  ValueForm form;
};

// One stated input of a documented question: its symbol, and either the documented value itself
// (the place is not confirmed, so the question must repeat the documented text) or a place.
struct FormSlot {
  std::string name;
  std::variant<json::Value, TokenBinding> binding;
};

struct FormTemplate {
  std::vector<QuestionToken> tokens;  // the core of the documented question
  // One flag per token: 1 for the tokens of a unit written after a value, which must be
  // repeated exactly.
  std::vector<std::uint8_t> fixed;
  std::string outcome;  // the documented outcome code; empty when the question gave none
  std::string key;      // the capability; empty unless the outcome is "SOLVED"
  std::vector<FormSlot> slots;  // in the order of the documented inputs
  std::optional<std::string> target;
};

// The request inputs of one reading, in slot order.
using ReadInputs = std::vector<std::pair<std::string, InputValue>>;

// Reads the core tokens of a question by a template: the question must have the template's number
// of tokens, repeat every token that carries no value (case-blind for ordinary words, exactly for
// short symbols, words with inner capitals and unit tokens), and hold a value of the documented
// form at every place. Nothing otherwise.
std::optional<ReadInputs> read_by_template(const FormTemplate& form,
                                           std::span<const QuestionToken> tokens);

// The range [start, end) of the tokens that carries the question: without leading courtesy and
// question phrases ("please", "can you", "what is", "find", "the", ...), each removed only when
// something follows it, and without trailing ".", "?" and "!".
struct TokenRange {
  std::size_t start = 0;
  std::size_t end = 0;
};
TokenRange question_core(std::span<const QuestionToken> tokens);

}  // namespace tn
