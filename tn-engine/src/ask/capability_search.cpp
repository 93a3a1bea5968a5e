#include "ask/capability_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "ask/question_tokens.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "json/json.h"

namespace tn {

namespace {

// Misspellings are compared on the first 40 characters of each word.
constexpr std::size_t kEditChars = 40;

using CharBuffer = std::array<char32_t, kEditChars>;

// The first characters of a text, at most 40; returns how many.
std::size_t leading_chars(std::string_view text, CharBuffer& out) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size() && n < kEditChars; ++n) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out[n] = byte;
      ++pos;
      continue;
    }
    const Utf8Char c = decode_utf8(text, pos);
    out[n] = c.code_point;
    pos += c.size;
  }
  return n;
}

// The edit distance of a and b (insertions, deletions and substitutions of one character) when it
// is at most `bound`, else bound + 1. Only the cells within `bound` of the diagonal can stay
// within the bound, and the rows are abandoned once every cell exceeds it.
std::size_t edit_distance_within(std::span<const char32_t> a, std::span<const char32_t> b,
                                 std::size_t bound) {
  const std::size_t over = bound + 1;
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > bound) return over;
  std::array<std::size_t, kEditChars + 2> rows[2];
  std::size_t* previous = rows[0].data();
  std::size_t* current = rows[1].data();
  for (std::size_t j = 0; j <= b.size() && j <= over; ++j) previous[j] = std::min(j, over);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    const std::size_t first = i > bound ? i - bound : 1;
    const std::size_t last = std::min(b.size(), i + bound);
    current[first - 1] = first == 1 && i <= bound ? i : over;
    std::size_t row_least = current[first - 1];
    for (std::size_t j = first; j <= last; ++j) {
      const std::size_t substitute = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitute, over});
      row_least = std::min(row_least, current[j]);
    }
    current[last + 1] = over;  // outside the next row's band
    if (row_least >= over) return over;
    std::swap(previous, current);
  }
  return std::min(previous[b.size()], over);
}

// The characters of a vocabulary word, which the tokenizer made valid UTF-8: the bytes that do
// not continue a sequence.
std::size_t char_count(std::string_view word) {
  std::size_t n = 0;
  for (const char c : word) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Score descending, then the text in byte order (a prefix first).
bool better_match(const VocabularyMatch& a, const VocabularyMatch& b) {
  if (a.score != b.score) return a.score > b.score;
  return a.word < b.word;
}

void sort_by_score(const QuestionIndex& index, std::vector<CapabilityScore>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const CapabilityScore& a, const CapabilityScore& b) {
                     if (a.score != b.score) return a.score > b.score;
                     return index.entries[a.entry].key < index.entries[b.entry].key;
                   });
}

// The first 200 characters of a query, and whether its last word is still being typed (the
// text does not end in white space).
struct QueryText {
  std::string_view text;
  bool typing = true;
};
QueryText cut_query(std::string_view query) {
  std::size_t pos = 0;
  bool ends_in_space = false;
  for (std::size_t n = 0; pos < query.size() && n < kSearchQueryChars; ++n) {
    const Utf8Char c = decode_utf8(query, pos);
    ends_in_space = is_white_space(c.code_point);
    pos += c.size;
  }
  return QueryText{query.substr(0, pos), !ends_in_space};
}

// The first 160 characters of a text, and an ellipsis when there were more.
std::string snippet_of(std::string_view text) {
  std::size_t pos = 0;
  for (std::size_t n = 0; pos < text.size() && n < kSnippetChars; ++n)
    pos += decode_utf8(text, pos).size;
  if (pos == text.size()) return std::string(text);
  return std::string(text.substr(0, pos)) + "\u2026";
}

// The text the search shows under a hit: the first of its questions (and method text) that uses
// a matched word, else its summary.
std::string hit_snippet(const QuestionIndex& index, std::size_t entry,
                        const std::unordered_map<std::string_view, float>& matched) {
  const SearchEntry& e = index.entries[entry];
  const auto& words = index.question_words[entry];
  for (std::size_t q = 0; q < e.questions.size() && q < words.size(); ++q)
    for (const std::string& w : words[q])
      if (matched.contains(w)) return snippet_of(e.questions[q]);
  return snippet_of(e.summary);
}

// A score as the search shows it: rounded to 3 decimals (halves away from zero); null when not
// finite.
json::Value score_json(float score) {
  const double rounded = std::round(static_cast<double>(score) * 1000.0) / 1000.0;
  return json::Value::number(rounded);
}

}  // namespace

WordGroup match_vocabulary(std::span<const std::string> vocabulary, std::string_view word,
                           bool prefix_mode) {
  WordGroup group;
  if (vocabulary.empty()) return group;
  const std::size_t n = count_chars(word);
  const std::size_t allowed = n < 7 ? 1 : 2;
  const float prefix = prefix_mode ? kTypedPrefixMatch : kPrefixMatch;
  CharBuffer word_chars{}, other_chars{};
  const std::size_t word_length = leading_chars(word, word_chars);
  for (const std::string& v : vocabulary) {
    if (v == word) {
      group.push_back({v, 1.0f});
      continue;
    }
    if (n <= 1) continue;
    if (v.starts_with(word)) {
      if (n >= 4 || n == 3 || prefix_mode) group.push_back({v, prefix});
      continue;
    }
    if (n < 4) continue;
    const std::size_t v_length = std::min(char_count(v), kEditChars);
    const std::size_t gap = v_length > word_length ? v_length - word_length : word_length - v_length;
    if (gap > allowed) continue;
    leading_chars(v, other_chars);
    const std::size_t distance =
        edit_distance_within(std::span(word_chars.data(), word_length),
                             std::span(other_chars.data(), v_length), allowed);
    if (distance <= 1)
      group.push_back({v, kOneEditMatch});
    else if (distance <= allowed)
      group.push_back({v, kTwoEditMatch});
  }
  std::sort(group.begin(), group.end(), better_match);
  if (group.size() > kWordGroupSize) group.resize(kWordGroupSize);
  return group;
}

std::vector<CapabilityScore> score_capabilities(const QuestionIndex& index,
                                                std::span<const WordGroup> query) {
  const std::size_t count = index.entries.size();
  if (count == 0 || query.empty()) return {};
  // A word's heaviest field in an entry gives its best product there, since the products grow
  // with the field weight.
  std::vector<float> total(count, 0.0f), best(count, 0.0f);
  std::vector<std::uint32_t> touched;
  for (const WordGroup& group : query) {
    touched.clear();
    for (const VocabularyMatch& match : group) {
      const std::size_t v = index.vocabulary_position(match.word);
      if (v == index.vocabulary.size()) continue;
      const float word_weight = index.weight_of(match.word);
      for (const WordPosting& posting : index.postings[v]) {
        const float value = (posting.field_weight * match.score) * word_weight;
        float& b = best[posting.entry];
        if (value <= b) continue;
        if (b == 0.0f) touched.push_back(posting.entry);
        b = value;
      }
    }
    for (const std::uint32_t e : touched) {
      total[e] += best[e];
      best[e] = 0.0f;
    }
  }
  std::vector<CapabilityScore> candidates;
  for (std::size_t e = 0; e < count; ++e)
    if (total[e] > 0.0f) candidates.push_back({e, total[e]});
  sort_by_score(index, candidates);

  // Name words that the query writes out in full lift their capability.
  WordSet exact;
  for (const WordGroup& group : query)
    for (const VocabularyMatch& match : group)
      if (match.score >= 1.0f) exact.insert(match.word);
  if (exact.empty()) return candidates;
  for (CapabilityScore& c : candidates) {
    const NameWords& name = index.name_words[c.entry];
    if (!(name.weight > 0.0f)) continue;
    float shared = 0.0f;
    for (const std::string& w : name.words)
      if (exact.contains(w)) shared += index.weight_of(w);
    c.score += (4.0f * shared) / name.weight;
  }
  if (candidates.size() > 1) sort_by_score(index, candidates);
  return candidates;
}

std::string search_capabilities(const QuestionIndex& index, std::string_view query,
                                std::size_t limit) {
  const QueryText q = cut_query(query);
  std::vector<std::string> words;
  for (const QuestionToken& t : tokenize_question(q.text)) {
    if (t.kind != TokenKind::Word) continue;
    words.push_back(without_apostrophes(t.lower));
    if (words.size() == kSearchQueryWords) break;
  }
  std::vector<WordGroup> groups;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool typed = i + 1 == words.size() && q.typing;
    if (is_stop_word(word) && !typed) continue;
    groups.push_back(match_vocabulary(index.vocabulary, normalize_word(word), typed));
    if (word.find('-') == std::string::npos) continue;
    for_each_piece(word, '-', [&](std::string_view part) {
      if (part.size() >= 2)
        groups.push_back(match_vocabulary(index.vocabulary, normalize_word(part), false));
    });
  }
  std::vector<CapabilityScore> candidates = score_capabilities(index, groups);

  // Every word of the groups with its best match score.
  std::unordered_map<std::string_view, float> matched;
  for (const WordGroup& group : groups)
    for (const VocabularyMatch& match : group) {
      float& best = matched[match.word];
      best = std::max(best, match.score);
    }
  const std::string typed = lower_case(trim_white_space(q.text));
  const std::string typed_key = replace_all(typed, " ", "_");
  const bool names_part = count_chars(typed) >= 3;
  for (CapabilityScore& c : candidates) {
    const NameWords& name = index.name_words[c.entry];
    if (!name.words.empty()) {
      float sum = 0.0f;
      for (const std::string& w : name.words)
        if (const auto found = matched.find(w); found != matched.end()) sum += found->second;
      c.score += 3.0f * sum / static_cast<float>(name.words.size());
    }
    if (typed.empty()) continue;
    const SearchEntry& entry = index.entries[c.entry];
    if (typed_key == lower_case(entry.key))
      c.score += 10.0f;
    else if (names_part && lower_case(entry.name).find(typed) != std::string::npos)
      c.score += 3.0f;
  }
  sort_by_score(index, candidates);

  json::Array hits;
  for (std::size_t i = 0; i < candidates.size() && i < limit; ++i) {
    const CapabilityScore& c = candidates[i];
    const SearchEntry& entry = index.entries[c.entry];
    json::Object hit;
    hit.add("key", json::Value(entry.key));
    hit.add("name", json::Value(entry.name));
    hit.add("kind", json::Value(entry.kind));
    hit.add("topic", json::Value(entry.topic));
    hit.add("score", score_json(c.score));
    hit.add("snippet", json::Value(hit_snippet(index, c.entry, matched)));
    hits.push_back(json::Value(std::move(hit)));
  }
  return json::write(json::Value(std::move(hits)));
}

std::string search_capabilities(const ModelPack& model, std::string_view query,
                                std::size_t limit) {
  const std::shared_ptr<const QuestionIndex> index = question_index(model);
  return search_capabilities(*index, query, limit);
}

}  // namespace tn
