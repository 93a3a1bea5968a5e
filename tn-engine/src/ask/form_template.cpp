#include "ask/form_template.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/unicode_text.h"

namespace tn {

namespace {

// A position of the template that carries values, with the entries of its list that are values.
struct BoundPlace {
  std::size_t position = 0;
  bool list_items = false;                 // some slot here is an entry of the written list
  std::vector<std::size_t> item_indexes;   // the entries that are values
};

std::vector<BoundPlace> bound_places(const FormTemplate& form) {
  std::vector<BoundPlace> places;
  for (const FormSlot& slot : form.slots) {
    const TokenBinding* binding = std::get_if<TokenBinding>(&slot.binding);
    if (!binding) continue;
    auto place = std::find_if(places.begin(), places.end(), [&](const BoundPlace& b) {
      return b.position == binding->position;
    });
    if (place == places.end()) {
      places.push_back(BoundPlace{binding->position, false, {}});
      place = places.end() - 1;
    }
    if (const ListItem* item = std::get_if<ListItem>(&binding->form)) {
      place->list_items = true;
      place->item_indexes.push_back(item->index);
    }
  }
  std::sort(places.begin(), places.end(),
            [](const BoundPlace& a, const BoundPlace& b) { return a.position < b.position; });
  return places;
}

// A place that carries values: the same kind of token; for entries of a list, lists of one
// length that agree on every entry that is not a value, and only numbers in the question's list.
bool place_matches(const BoundPlace& place, const QuestionToken& documented,
                   const QuestionToken& asked) {
  if (documented.kind != asked.kind) return false;
  if (!place.list_items) return true;
  const std::optional<json::Value> model = read_list_text(documented.text);
  const std::optional<json::Value> list = model ? read_list_text(asked.text) : std::nullopt;
  if (!list || list->array().size() != model->array().size()) return false;
  for (std::size_t i = 0; i < list->array().size(); ++i) {
    const json::Value& entry = list->array()[i];
    if (!entry.is_number()) return false;
    const bool is_value = std::find(place.item_indexes.begin(), place.item_indexes.end(), i) !=
                          place.item_indexes.end();
    if (!is_value && !json_close(entry, model->array()[i])) return false;
  }
  return true;
}

// A place without a value: the same word whatever its case, or exactly the same text for exact
// words and unit tokens; two lists that differ only in white space pass.
bool token_repeated(const QuestionToken& documented, const QuestionToken& asked, bool fixed) {
  // The same text is the same token, of one kind and one lower-cased text, whether or not the case
  // counts: the word tests are left for the texts that differ.
  if (documented.text == asked.text) return true;
  if (!fixed && documented.kind == asked.kind && documented.lower == asked.lower &&
      !is_exact_word(documented) && !is_exact_word(asked))
    return true;
  return documented.kind == TokenKind::List && asked.kind == TokenKind::List &&
         without_whitespace(documented.lower) == without_whitespace(asked.lower);
}

struct FillerPhrase {
  std::array<std::string_view, 2> words;
  std::size_t size = 1;
};

constexpr std::array<FillerPhrase, 19> kFillerPhrases = {{
    {{"please", ""}, 1},   {{"can", "you"}, 2},  {{"could", "you"}, 2}, {{"what", "is"}, 2},
    {{"what", "are"}, 2},  {{"what's", ""}, 1},  {{"whats", ""}, 1},    {{"find", ""}, 1},
    {{"compute", ""}, 1},  {{"calculate", ""}, 1}, {{"determine", ""}, 1}, {{"evaluate", ""}, 1},
    {{"give", ""}, 1},     {{"get", ""}, 1},     {{"obtain", ""}, 1},   {{"tell", "me"}, 2},
    {{"work", "out"}, 2},  {{"me", ""}, 1},      {{"the", ""}, 1},
}};

// The length of the first filler phrase at `start` that leaves at least one token after it; 0
// when none does.
std::size_t filler_at(std::span<const QuestionToken> tokens, std::size_t start) {
  for (const FillerPhrase& phrase : kFillerPhrases) {
    if (start + phrase.size >= tokens.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < phrase.size && match; ++i) {
      const QuestionToken& t = tokens[start + i];
      match = t.kind == TokenKind::Word && t.lower == phrase.words[i];
    }
    if (match) return phrase.size;
  }
  return 0;
}

bool is_sentence_end(const QuestionToken& t) {
  return t.kind == TokenKind::Symbol && (t.text == "." || t.text == "?" || t.text == "!");
}

}  // namespace

std::optional<ReadInputs> read_by_template(const FormTemplate& form,
                                           std::span<const QuestionToken> tokens) {
  const std::size_t n = form.tokens.size();
  if (tokens.size() != n) return std::nullopt;
  const std::vector<BoundPlace> places = bound_places(form);
  auto place = places.begin();
  while (place != places.end() && place->position >= n) ++place;  // never made by read_form
  for (std::size_t p = 0; p < n; ++p) {
    if (place != places.end() && place->position == p) {
      if (!place_matches(*place, form.tokens[p], tokens[p])) return std::nullopt;
      ++place;
      continue;
    }
    const bool fixed = p < form.fixed.size() && form.fixed[p] != 0;
    if (!token_repeated(form.tokens[p], tokens[p], fixed)) return std::nullopt;
  }
  ReadInputs inputs;
  inputs.reserve(form.slots.size());
  for (const FormSlot& slot : form.slots) {
    if (const json::Value* value = std::get_if<json::Value>(&slot.binding)) {
      inputs.emplace_back(slot.name, json_to_input_value(*value));
      continue;
    }
    const TokenBinding& binding = std::get<TokenBinding>(slot.binding);
    if (binding.position >= n) return std::nullopt;
    std::optional<InputValue> value =
        read_stated_value(binding.form, tokens[binding.position], form.tokens[binding.position]);
    if (!value) return std::nullopt;
    inputs.emplace_back(slot.name, std::move(*value));
  }
  return inputs;
}

TokenRange question_core(std::span<const QuestionToken> tokens) {
  TokenRange range{0, tokens.size()};
  while (const std::size_t skip = filler_at(tokens, range.start)) range.start += skip;
  while (range.end > range.start && is_sentence_end(tokens[range.end - 1])) --range.end;
  return range;
}

}  // namespace tn
