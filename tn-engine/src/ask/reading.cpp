/*
 * Small helpers for ranking and choosing among readings: an order for stable sorting, the
 * competitor test, a linear symbol-to-value store used while binding, key and name lookups in the
 * model pack, and quoted trace forms of texts. BoundInputs keeps its pairs in insertion order, so
 * the inputs it holds follow the order in which symbols were first bound.
 */
#include "ask/reading.h"

#include <algorithm>
#include <cstdio>

#include "ask/asked_phrase.h"

namespace tn {

namespace {

bool reads_before(const Reading& a, const Reading& b) {
  // Higher score first; ties fall to the key, so the result does not depend on the order the
  // readings came in.
  if (a.score != b.score) return a.score > b.score;
  return a.key < b.key;
}

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escape[12];
          std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

bool BoundInputs::contains(std::string_view symbol) const {
  return std::any_of(values_.begin(), values_.end(),
                     [&](const auto& v) { return v.first == symbol; });
}

void BoundInputs::bind(std::string_view symbol, InputValue value) {
  // Rebinding replaces the value in place, so the symbol keeps its first position.
  for (auto& v : values_)
    if (v.first == symbol) {
      v.second = std::move(value);
      return;
    }
  values_.emplace_back(std::string(symbol), std::move(value));
}

std::optional<InputValue> BoundInputs::take(std::string_view symbol) {
  const auto found = std::find_if(values_.begin(), values_.end(),
                                  [&](const auto& v) { return v.first == symbol; });
  if (found == values_.end()) return std::nullopt;
  InputValue value = std::move(found->second);
  // Erasing keeps the remaining pairs in their order.
  values_.erase(found);
  return value;
}

void sort_readings(std::vector<Reading>& readings) {
  // Readings with both an equal score and an equal key keep their relative order.
  std::stable_sort(readings.begin(), readings.end(), reads_before);
}

std::vector<std::string> meaning_words(std::span<const QuestionToken> tokens) {
  std::vector<std::string> words;
  for (const QuestionToken& t : tokens) {
    if (t.kind != TokenKind::Word) continue;
    for_each_piece(t.lower, '-', [&](std::string_view piece) {
      // Doubled or trailing hyphens give empty pieces, which are skipped.
      if (!piece.empty()) words.push_back(without_apostrophes(piece));
    });
  }
  return words;
}

void keep_relation_readings(std::vector<Reading>& readings, std::span<const Relation> relations) {
  std::erase_if(readings, [&](const Reading& r) {
    return std::none_of(relations.begin(), relations.end(),
                        [&](const Relation& relation) { return relation.key == r.key; });
  });
}

bool competes_with(const Reading& first, const Reading& other,
                   std::span<const Procedure> procedures) {
  // Close scores always compete: first 10 and other 9 gives 10 <= 10.8.
  if (first.score <= 1.2f * other.score) return true;
  // A first score more than twice the other never competes: 10 against 4 gives 10 > 8. Between the
  // two ratios, say 10 against 6, what is asked for decides.
  if (!(first.score <= 2.0f * other.score)) return false;
  if (first.target && other.target && *first.target == *other.target) return true;
  const auto other_words = target_output_words(procedures, other.key, other.target);
  // The other reading must have output words, and the first reading's words must equal them; if
  // the other has none, the readings do not compete.
  return other_words && other_words == target_output_words(procedures, first.key, first.target);
}

std::vector<std::string> hit_keys(std::span<const CapabilityScore> hits, std::size_t n,
                                  const QuestionIndex& index) {
  std::vector<std::string> keys;
  // Stops at n or at the end of the hits, whichever comes first.
  for (std::size_t i = 0; i < hits.size() && i < n; ++i)
    keys.push_back(index.entries[hits[i].entry].key);
  return keys;
}

std::vector<std::string> reading_keys(std::span<const Reading> readings) {
  std::vector<std::string> keys;
  keys.reserve(readings.size());
  for (const Reading& r : readings) keys.push_back(r.key);
  return keys;
}

void remove_answer_member(json::Object& result) {
  // The object is rebuilt from a copy of its members; the member that was last takes the answer's
  // slot, and the rest keep their order.
  std::vector<json::Member> members(result.begin(), result.end());
  const auto answer = std::find_if(members.begin(), members.end(),
                                   [](const json::Member& m) { return m.name == "answer"; });
  if (answer == members.end()) return;
  if (answer != members.end() - 1) *answer = std::move(members.back());
  members.pop_back();
  json::Object kept;
  for (json::Member& m : members) kept.add(std::move(m.name), std::move(m.value));
  result = std::move(kept);
}

NameAndKind capability_name_kind(const ModelPack& model, std::string_view key) {
  // Relations are searched first, so a key used by both a formula and a procedure reads as a
  // formula.
  for (const Relation& r : model.relations)
    if (r.key == key) return {r.name, "formula"};
  for (const Procedure& p : model.procedures)
    if (p.key == key) return {p.name, "procedure"};
  return {};
}

std::string debug_text_list(std::span<const std::string> texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    append_quoted(out, texts[i]);
  }
  out += ']';
  return out;
}

std::string debug_optional_text(const std::optional<std::string>& text) {
  if (!text) return "None";
  std::string out = "Some(";
  append_quoted(out, *text);
  out += ')';
  return out;
}

}  // namespace tn
