// The documented questions of a model pack turned into templates. A stated value is bound to its
// place in the question only when the question shows it unambiguously and a paraphrase confirms
// it: each paraphrase is the question with one value changed, and reading the paraphrase at that
// place must give the paraphrase's changed input. Every other input stays fixed at its documented
// value.
#pragma once

#include <optional>
#include <string_view>

#include "ask/form_template.h"
#include "core/model_pack.h"
#include "json/json.h"

namespace tn {

// At most this many paraphrases of a documented question are examined.
inline constexpr std::size_t kFormChecksExamined = 32;

// The template of a documented question (a pack "forms" entry: "q", "outcome", "key", "inputs",
// "target", "checks"), or nothing for a question without text, or an answered ("SOLVED") one
// without a capability or inputs, or a formula question whose unplaced quantity has no finite
// "si". A question that is not answered keeps only its tokens and outcome.
std::optional<FormTemplate> read_form(const ModelPack& model, const json::Value& form);

}  // namespace tn
