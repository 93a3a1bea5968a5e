// The question reader's index of a model: the search entries of its capabilities with their
// weighted word fields, the weight of every word, the sorted vocabulary, the documented questions
// as templates, the words of every capability name, the input symbols, and the procedures grouped
// by the shape of their inputs. Built once per model and content, kept in a process-wide cache,
// and read-only afterwards, so any thread may read it without a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/form_template.h"
#include "ask/word_sets.h"
#include "core/model_pack.h"

namespace tn {

// The weights of the word fields of a search entry.
namespace field_weight {
inline constexpr float kName = 4.0f;
inline constexpr float kKey = 3.5f;
inline constexpr float kKeywords = 3.0f;
inline constexpr float kTopic = 2.0f;
inline constexpr float kMeanings = 1.5f;  // inputs and outputs; a relation's symbols
inline constexpr float kQuestions = 1.0f;  // templates and questions; a relation's examples
inline constexpr float kMethod = 0.7f;     // a relation's assumptions
}  // namespace field_weight

// One capability as the search sees it.
struct SearchEntry {
  std::string key;
  std::string name;
  // The topic with blanks for "_" ("other" when empty); for a formula its family ("formulas").
  std::string topic;
  // Name, key, keywords, topic, meanings, questions, method (a formula: name, key, family,
  // symbols, examples, assumptions); a field without words is still there.
  std::vector<WeightedField> fields;
  // The texts a search snippet is taken from: templates, questions and the method text last (a
  // formula: its examples and its equation).
  std::vector<std::string> questions;
  std::string summary;    // the method (a formula: its equation)
  std::string_view kind;  // "procedure" or "formula"
};

// The distinct index words of a capability's name, sorted by bytes, and their summed weight.
struct NameWords {
  std::vector<std::string> words;
  float weight = 0.0f;
};

// The (type, kind) pairs of a procedure's inputs, sorted; an empty type counts as "number".
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// An entry whose fields hold a word, with the weight of the heaviest such field.
struct WordPosting {
  std::uint32_t entry = 0;
  float field_weight = 0.0f;
};

struct QuestionIndex {
  std::vector<SearchEntry> entries;  // the relations in pack order, then the procedures
  std::vector<std::string> vocabulary;  // every weighted word, sorted by bytes
  std::vector<FormTemplate> forms;      // the documented questions that read as templates
  std::vector<NameWords> name_words;    // one per entry
  // ln(N / df + 1) in single precision, df the number of entries whose fields hold the word and
  // N the number of entries (1 when there are none).
  WordWeights word_weights;
  WordSet input_symbols;  // lower-cased input and relation symbols
  // For each signature, the keys of the procedures with it, in pack order. Every procedure is
  // listed twice: under the signature of its required inputs, and under that of all its inputs
  // followed by ("*", "all").
  std::map<InputSignature, std::vector<std::string>> signatures;

  // Lookups that a search makes for every query, prepared once. Parallel to `vocabulary`: the
  // entries that hold each word.
  std::vector<std::vector<WordPosting>> postings;
  // Parallel to `entries` and their `questions`: the distinct content words of each text.
  std::vector<std::vector<std::vector<std::string>>> question_words;
  // Parallel to `entries`: the significant stems of each name, the words that tell a capability
  // from others with the same inputs.
  std::vector<WordSet> name_stems;

  // The position of a word in the vocabulary, or the vocabulary's size.
  std::size_t vocabulary_position(std::string_view word) const;
  // The word's weight, 0 when it has none.
  float weight_of(std::string_view word) const;
};

// The distinct index words of a capability's name, sorted by bytes (the words of NameWords).
std::vector<std::string> name_index_words(std::string_view name);

// Inserts every word into the set; the list is consumed.
void add_words(WordSet& set, std::vector<std::string> words);

// Appends the field of the content words of all the texts.
void add_weighted_field(std::vector<WeightedField>& fields, float weight,
                        std::span<const std::string> texts);

// The signature of the inputs, or of the required ones only.
InputSignature input_signature(std::span<const ProcedureInput> inputs, bool required_only);

// A 64-bit hash of what tells one content of a model from another: SipHash-1-3 with both keys
// zero over its id and version, the number of its documented questions, its relation keys, and
// each procedure's key, name and numbers of templates and inputs, in that order (each text as its
// UTF-8 bytes and the byte 0xFF, each number as eight bytes, least significant first). Never
// leaves the process.
std::uint64_t model_fingerprint(const ModelPack& model);

// A new index of the model.
QuestionIndex build_question_index(const ModelPack& model);

// The index of the model, built on the first call for its address and fingerprint and cached
// (at most 64 indexes, the oldest evicted first). The cache's lock is held only to look up and to
// append, never during a build, so two first callers may both build; later callers get the one
// cached first. The handle keeps the index alive after eviction.
std::shared_ptr<const QuestionIndex> question_index(const ModelPack& model);

// The number of indexes the cache holds at most.
inline constexpr std::size_t kQuestionIndexCacheSize = 64;

}  // namespace tn
