// The stages of a binding that read choices and collect the inputs, and those that look for words
// speaking against the capability: a rare word, an acronym or an arithmetic word of the question
// that its fields do not hold, and, among capabilities with the same inputs, the words that tell
// this one from another.
#include <algorithm>
#include <array>

#include "ask/asked_phrase.h"
#include "ask/binding_state.h"
#include "ask/question_chars.h"
#include "ask/value_context.h"
#include "base/unicode_text.h"

namespace tn {

namespace {

// Words of arithmetic: a question that asks for a ratio or a difference asks for more than a
// capability's own result.
constexpr std::array<std::string_view, 30> kOperationWords = {
    "divided",    "divide",      "ratio",      "times",      "plus",       "minus",
    "multiplied", "multiply",    "product",    "squared",    "square",     "root",
    "twice",      "double",      "triple",     "half",       "adding",     "add",
    "subtract",   "subtracting", "difference", "quotient",   "reciprocal", "inverse",
    "percent",    "percentage",  "fraction",   "proportion", "total",      "combined"};

constexpr std::array<std::string_view, 4> kOperatorSymbols = {"/", "+", "*", "|"};

struct CapitalsWord {
  bool capitals = false;  // two characters or more, all upper-case letters or digits
  bool has_letter = false;
};

CapitalsWord capitals_word(std::string_view text) {
  CapitalsWord c;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < text.size(); ++chars) {
    const Utf8Char ch = decode_utf8(text, pos);
    pos += ch.size;
    const bool digit = is_ascii_digit(ch.code_point);
    if (!digit && !is_upper_case_letter(ch.code_point)) return {};
    c.has_letter = c.has_letter || (!digit && is_word_letter(ch.code_point));
  }
  c.capitals = chars >= 2;
  return c;
}

// The capability's position among the index entries, or the number of entries.
std::size_t entry_of(const QuestionIndex& index, std::string_view key) {
  const auto found = std::find_if(index.entries.begin(), index.entries.end(),
                                  [&](const SearchEntry& e) { return e.key == key; });
  return static_cast<std::size_t>(found - index.entries.begin());
}

// The significant stems of a procedure's name: those the index read once, or, for a procedure
// that the index does not list under its name, those read here into `spare`.
const WordSet& name_stems(const QuestionIndex& index, const Procedure& procedure, WordSet& spare) {
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    const SearchEntry& entry = index.entries[e];
    if (entry.key == procedure.key && entry.kind == "procedure" && entry.name == procedure.name)
      return index.name_stems[e];
  }
  spare = significant_stems(procedure.name);
  return spare;
}

// The first word of the question that speaks against the capability at `entry`.
std::optional<std::string> unmentioned_word(const BindingState& s, std::size_t entry) {
  const auto rare = [&](std::string_view w) {
    const auto weight = s.index.word_weights.find(w);
    return weight != s.index.word_weights.end() && weight->second >= s.rare;
  };
  const auto held = [&](std::string_view w) {
    return entry_sets_contain(s.index.entries, entry, w);
  };
  // An acronym anywhere in the question that the model knows but this capability does not.
  for (const QuestionToken& t : s.tokens) {
    if (t.kind != TokenKind::Word) continue;
    const CapitalsWord c = capitals_word(t.text);
    if (!c.capitals || !c.has_letter) continue;
    std::string w = normalize_word(t.lower);
    if (s.index.word_weights.contains(w) && !held(w)) return w;
  }
  // In the asking part: rare words, operation words and acronyms, and operator symbols.
  const QuestionVerb part = find_question_verb(s.tokens);
  for (std::size_t i = part.verb; i < part.end && i < s.n; ++i) {
    const QuestionToken& t = s.tokens[i];
    if (t.kind == TokenKind::Symbol && std::find(kOperatorSymbols.begin(), kOperatorSymbols.end(),
                                                 t.text) != kOperatorSymbols.end())
      return t.text;
    if (t.kind != TokenKind::Word) continue;
    const bool caps = capitals_word(t.text).capitals;
    std::optional<std::string> found;
    for_each_piece(t.lower, '-', [&](std::string_view part_text) {
      if (found) return;
      std::string w = normalize_word(without_apostrophes(part_text));
      if (is_stop_word(w) || count_chars(w) < 2) return;
      const bool operation = caps || std::find(kOperationWords.begin(), kOperationWords.end(), w) !=
                                         kOperationWords.end();
      if ((operation || rare(w)) && !held(w)) found = std::move(w);
    });
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace

void read_choices(BindingState& s) {
  for (const ProcedureInput* input : choice_inputs(s.procedure.inputs, s.bound)) {
    const std::string* spelled = nullptr;
    std::size_t count = 0;
    for (const std::string& choice : input->choices)
      if (phrase_occurs(plain_words(choice), s.question_words)) {
        if (!spelled) spelled = &choice;
        ++count;
      }
    if (count == 1)
      s.bound.bind(input->symbol, InputValue::text(*spelled));
    else if (count > 1)
      s.doubt("several values of " + input->symbol + " are written");
  }
}

void collect_inputs(BindingState& s) {
  for (const ProcedureInput& input : s.procedure.inputs) {
    if (std::optional<InputValue> value = s.bound.take(input.symbol)) {
      s.reading.inputs.emplace_back(input.symbol, std::move(*value));
      continue;
    }
    if (input.required) {
      s.reading.needs.push_back(input.symbol);
      continue;
    }
    if (is_choice_input_type(input.type)) continue;
    // An optional input the question names but that nothing was read for.
    for (const std::string& w : text_keywords(input.meaning)) {
      if (is_data_noun(w) || !s.question_set.contains(w)) continue;
      const auto weight = s.index.word_weights.find(w);
      if (weight == s.index.word_weights.end() || weight->second < s.rare) continue;
      s.doubt("the question mentions '" + w + "' of the optional input " + input.symbol +
              ", which is not read");
      break;
    }
  }
}

void check_unmentioned_words(BindingState& s) {
  const std::size_t entry = entry_of(s.index, s.procedure.key);
  if (entry == s.index.entries.size()) return;
  if (std::optional<std::string> w = unmentioned_word(s, entry))
    s.doubt("the question asks about '" + *w + "', which this capability does not mention");
}

void check_same_inputs(BindingState& s) {
  constexpr std::size_t kOthersExamined = 64;
  std::vector<std::string> keys;
  const auto add_keys = [&](const InputSignature& signature) {
    const auto listed = s.index.signatures.find(signature);
    if (listed == s.index.signatures.end()) return;
    for (const std::string& key : listed->second)
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  };
  add_keys(input_signature(s.procedure.inputs, true));
  InputSignature all = input_signature(s.procedure.inputs, false);
  all.emplace_back("*", "all");
  add_keys(all);
  if (keys.size() <= 1) return;

  WordSet own_spare, spare;
  const WordSet& own = name_stems(s.index, s.procedure, own_spare);
  std::size_t examined = 0;
  for (const std::string& key : keys) {
    if (key == s.procedure.key) continue;
    if (examined++ == kOthersExamined) break;
    const Procedure* other = find_capability(s.model.procedures, key);
    if (!other) continue;
    std::vector<std::string> differ = words_not_in(own, name_stems(s.index, *other, spare));
    if (differ.empty()) continue;
    std::sort(differ.begin(), differ.end());
    const bool said = std::any_of(differ.begin(), differ.end(),
                                  [&](const std::string& w) { return s.question_set.contains(w); });
    if (!said) {
      s.doubt("the question does not say '" + differ.front() +
              "', which tells this capability from " + other->name);
      return;
    }
  }
}

}  // namespace tn
