// Readable forms of documented-question templates and of what they read, for the question
// reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "ask/documented_forms.h"
#include "ask/form_template.h"
#include "ask/question_tokens.h"
#include "ask/stated_values.h"
#include "json/json.h"

namespace tn::testing {

inline std::string describe_form(const ValueForm& form) {
  return std::visit(
      [](const auto& f) -> std::string {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, PlainNumber>) {
          return f.whole ? "PlainNumber(whole)" : "PlainNumber";
        } else if constexpr (std::is_same_v<F, Percent>) {
          return "Percent";
        } else if constexpr (std::is_same_v<F, UnitText>) {
          return "UnitText(" + f.unit + (f.negate ? ", negate)" : ")");
        } else if constexpr (std::is_same_v<F, UnitSi>) {
          return "UnitSi(" + f.unit + ")";
        } else if constexpr (std::is_same_v<F, ListItem>) {
          return "ListItem(" + std::to_string(f.index) + (f.whole ? ", whole)" : ")");
        } else if constexpr (std::is_same_v<F, ListValue>) {
          return "ListValue";
        } else {
          return f.bracketed ? "ListText(bracketed)" : "ListText";
        }
      },
      form);
}

// "k@7 PlainNumber; p=0.4": each slot's place and form, or its fixed JSON value.
inline std::string describe_slots(const FormTemplate& t) {
  std::string out;
  for (const FormSlot& slot : t.slots) {
    if (!out.empty()) out += "; ";
    out += slot.name;
    if (const json::Value* value = std::get_if<json::Value>(&slot.binding)) {
      out += "=" + json::write(*value);
    } else {
      const TokenBinding& b = std::get<TokenBinding>(slot.binding);
      out += "@" + std::to_string(b.position) + " " + describe_form(b.form);
    }
  }
  return out;
}

// "k=5.0, n=20": the JSON forms of read inputs, in order; "none" when nothing was read.
inline std::string describe_inputs(const std::optional<ReadInputs>& inputs) {
  if (!inputs) return "none";
  std::string out;
  for (const auto& [name, value] : *inputs) {
    if (!out.empty()) out += ", ";
    out += name + "=" + json::write(input_value_json(value));
  }
  return out;
}

// The JSON value of a text; a test failure (and null) when it does not read.
inline json::Value json_of(std::string_view text) {
  json::ReadResult r = json::read(text);
  EXPECT_TRUE(r) << r.error.message << " in " << text;
  return r ? std::move(*r.value) : json::Value();
}

// The question read by the template as the reader reads it: its core tokens.
inline std::optional<ReadInputs> read_question(const FormTemplate& t, std::string_view question) {
  const std::vector<QuestionToken> tokens = tokenize_question(question);
  const TokenRange core = question_core(tokens);
  return read_by_template(
      t, std::span<const QuestionToken>(tokens).subspan(core.start, core.end - core.start));
}

}  // namespace tn::testing
