/*
 * Builds and caches the search index of a model pack. Each formula relation and procedure becomes
 * a SearchEntry of weighted keyword fields. The words of all entries get inverse document
 * frequency weights and sorted posting lists, and the pack's documented forms are read into
 * templates. question_index fingerprints the pack and returns a cached index for the same pack
 * address and fingerprint. Otherwise it builds one and stores it in a small process-wide cache
 * guarded by a mutex. Indexes are shared as const, so a caller can keep one after the cache drops
 * it.
 */
#include "ask/question_index.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "ask/documented_forms.h"
#include "ask/question_tokens.h"
#include "ask/siphash.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"

namespace tn {

namespace {

void add_field(std::vector<WeightedField>& fields, float weight, std::string text) {
  // Wraps one text in an array so the span overload can take it.
  const std::string texts[] = {std::move(text)};
  add_weighted_field(fields, weight, texts);
}

SearchEntry relation_entry(const Relation& relation) {
  SearchEntry entry;
  entry.key = relation.key;
  entry.name = relation.name;
  // Underscores become spaces so key and family words split into separate keywords; an empty
  // family files the entry under "formulas".
  entry.topic = relation.family.empty() ? "formulas" : replace_all(relation.family, "_", " ");
  add_field(entry.fields, field_weight::kName, relation.name);
  add_field(entry.fields, field_weight::kKey, replace_all(relation.key, "_", " "));
  add_field(entry.fields, field_weight::kTopic, replace_all(relation.family, "_", " "));
  std::vector<std::string> symbols;
  for (const RelationSymbol& s : relation.symbols)
    symbols.push_back(s.desc + " " + replace_all(s.kind, "_", " "));
  add_weighted_field(entry.fields, field_weight::kMeanings, symbols);
  add_weighted_field(entry.fields, field_weight::kQuestions, relation.examples);
  add_weighted_field(entry.fields, field_weight::kMethod, relation.assumptions);
  // The equation joins questions after the question field was built, so it reaches question_words
  // but not the weighted question field.
  entry.questions = relation.examples;
  entry.questions.push_back(relation.equation);
  entry.summary = relation.equation;
  entry.kind = "formula";
  return entry;
}

SearchEntry procedure_entry(const Procedure& procedure) {
  SearchEntry entry;
  entry.key = procedure.key;
  entry.name = procedure.name;
  entry.topic = procedure.topic.empty() ? "other" : replace_all(procedure.topic, "_", " ");
  add_field(entry.fields, field_weight::kName, procedure.name);
  add_field(entry.fields, field_weight::kKey, replace_all(procedure.key, "_", " "));
  add_weighted_field(entry.fields, field_weight::kKeywords, procedure.keywords);
  add_field(entry.fields, field_weight::kTopic, replace_all(procedure.topic, "_", " "));
  std::vector<std::string> meanings;
  for (const ProcedureInput& input : procedure.inputs) meanings.push_back(input.meaning);
  for (const ProcedureOutput& output : procedure.outputs) meanings.push_back(output.meaning);
  add_weighted_field(entry.fields, field_weight::kMeanings, meanings);
  // Templates and documented questions feed the question field; the method joins questions only
  // afterwards, so it is weighted through the method field alone.
  entry.questions = procedure.templates;
  entry.questions.insert(entry.questions.end(), procedure.questions.begin(),
                         procedure.questions.end());
  add_weighted_field(entry.fields, field_weight::kQuestions, entry.questions);
  add_field(entry.fields, field_weight::kMethod, procedure.method);
  entry.questions.push_back(procedure.method);
  entry.summary = procedure.method;
  entry.kind = "procedure";
  return entry;
}

std::vector<std::string> sorted_distinct(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// The fingerprint's feed: a text as its UTF-8 bytes and the byte 0xFF (which no UTF-8 text holds,
// so that ("ab", "c") and ("a", "bc") differ), a count as eight bytes, least significant first.
class Fingerprint {
 public:
  void text(std::string_view s) {
    hash_.write(s);
    hash_.write(std::string_view("\xFF", 1));
  }
  void count(std::uint64_t n) { hash_.write_u64(n); }
  std::uint64_t value() const { return hash_.finish(); }

 private:
  SipHash13 hash_;  // both keys zero
};

// The cached indexes, oldest first. An exception while the lock is held (an append that runs out
// of memory) leaves the list suspect: from then on it is bypassed, and every call builds afresh.
class IndexCache {
 public:
  // Both the pack's address and its fingerprint must match, so a pack at the same address with a
  // different fingerprint misses.
  std::shared_ptr<const QuestionIndex> find(const ModelPack* model, std::uint64_t fingerprint) {
    std::shared_ptr<const QuestionIndex> found;
    locked([&] {
      for (const Entry& e : entries_)
        if (e.model == model && e.fingerprint == fingerprint) {
          found = e.index;
          return;
        }
    });
    return found;
  }

  void add(const ModelPack* model, std::uint64_t fingerprint,
           std::shared_ptr<const QuestionIndex> index) {
    locked([&] {
      // At kQuestionIndexCacheSize entries the oldest is evicted. A hit does not move an entry, so
      // eviction follows insertion order.
      if (entries_.size() >= kQuestionIndexCacheSize) entries_.erase(entries_.begin());
      entries_.push_back(Entry{model, fingerprint, std::move(index)});
    });
  }

 private:
  struct Entry {
    const ModelPack* model = nullptr;  // the identity of the model: its address
    std::uint64_t fingerprint = 0;
    std::shared_ptr<const QuestionIndex> index;
  };

  template <typename F>
  void locked(F&& f) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Once broken, find returns nothing and add stores nothing, so question_index builds on every
    // call.
    if (broken_.load()) return;
    try {
      f();
    } catch (...) {
      broken_.store(true);
      // The failure is marked first, then rethrown so the caller still sees it.
      throw;
    }
  }

  std::mutex mutex_;
  std::atomic<bool> broken_{false};
  std::vector<Entry> entries_;
};

IndexCache& index_cache() {
  // Never destroyed: a thread may still hold the lock while the process ends.
  static IndexCache* const cache = new IndexCache;
  return *cache;
}

}  // namespace

std::size_t QuestionIndex::vocabulary_position(std::string_view word) const {
  // vocabulary is sorted, so a binary search finds the word; a miss returns vocabulary.size().
  const auto at = std::lower_bound(vocabulary.begin(), vocabulary.end(), word);
  if (at == vocabulary.end() || *at != word) return vocabulary.size();
  return static_cast<std::size_t>(at - vocabulary.begin());
}

float QuestionIndex::weight_of(std::string_view word) const {
  // A word outside the index weighs 0.
  const auto found = word_weights.find(word);
  return found == word_weights.end() ? 0.0f : found->second;
}

std::vector<std::string> name_index_words(std::string_view name) {
  return sorted_distinct(text_keywords(name));
}

void add_words(WordSet& set, std::vector<std::string> words) {
  for (std::string& w : words) set.insert(std::move(w));
}

void add_weighted_field(std::vector<WeightedField>& fields, float weight,
                        std::span<const std::string> texts) {
  WordSet words;
  // All texts of one field are pooled into one WordSet, so a word counts once per field however
  // often it appears.
  for (const std::string& text : texts) add_words(words, text_keywords(text));
  fields.push_back(WeightedField{weight, std::move(words)});
}

InputSignature input_signature(std::span<const ProcedureInput> inputs, bool required_only) {
  InputSignature signature;
  for (const ProcedureInput& input : inputs) {
    if (required_only && !input.required) continue;
    // An empty type counts as "number". The stable sort orders the (type, kind) pairs, so
    // procedures with the same inputs in different orders share a signature.
    signature.emplace_back(input.type.empty() ? "number" : input.type, input.kind);
  }
  std::stable_sort(signature.begin(), signature.end());
  return signature;
}

std::uint64_t model_fingerprint(const ModelPack& model) {
  // Only these are fed: model name and version, form count, relation keys, and each procedure's
  // key, name, template count and input count.
  Fingerprint f;
  f.text(model.model);
  f.text(model.version);
  f.count(model.forms.size());
  for (const Relation& r : model.relations) f.text(r.key);
  for (const Procedure& p : model.procedures) {
    f.text(p.key);
    f.text(p.name);
    f.count(p.templates.size());
    f.count(p.inputs.size());
  }
  return f.value();
}

QuestionIndex build_question_index(const ModelPack& model) {
  QuestionIndex index;
  index.entries.reserve(model.relations.size() + model.procedures.size());
  for (const Relation& r : model.relations) index.entries.push_back(relation_entry(r));
  for (const Procedure& p : model.procedures) index.entries.push_back(procedure_entry(p));

  // The entries of each word, with its heaviest field in each; their number is the word's
  // document frequency.
  std::unordered_map<std::string, std::vector<WordPosting>, WordHash, std::equal_to<>> postings;
  // Entries are walked in increasing order, so each posting list stays in entry order, and a word
  // repeated within one entry only raises that posting to its heaviest field.
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    for (const WeightedField& field : index.entries[e].fields) {
      for (const std::string& word : field.words) {
        std::vector<WordPosting>& list = postings[word];
        if (!list.empty() && list.back().entry == e)
          list.back().field_weight = std::max(list.back().field_weight, field.weight);
        else
          list.push_back(WordPosting{static_cast<std::uint32_t>(e), field.weight});
      }
    }
  }
  // n is at least 1. The weight is ln(n / df + 1), so 10 entries with the word in 2 give ln 6,
  // about 1.79, and a word in every entry still gets ln 2, about 0.69.
  const float n = static_cast<float>(std::max<std::size_t>(index.entries.size(), 1));
  index.word_weights.reserve(postings.size());
  index.vocabulary.reserve(postings.size());
  for (const auto& [word, list] : postings) {
    const float ratio = n / static_cast<float>(list.size()) + 1.0f;
    index.word_weights.emplace(word, static_cast<float>(std::log(static_cast<double>(ratio))));
    index.vocabulary.push_back(word);
  }
  std::sort(index.vocabulary.begin(), index.vocabulary.end());
  // postings is filled in vocabulary order, so postings[i] belongs to vocabulary[i], the position
  // vocabulary_position returns.
  index.postings.reserve(index.vocabulary.size());
  for (const std::string& word : index.vocabulary)
    index.postings.push_back(std::move(postings.find(word)->second));

  // Forms that read_form rejects are left out without notice.
  for (const json::Value& form : model.forms)
    if (std::optional<FormTemplate> t = read_form(model, form)) index.forms.push_back(std::move(*t));

  // Input symbols are stored lower-cased.
  for (const Relation& r : model.relations)
    for (const RelationSymbol& s : r.symbols) index.input_symbols.insert(lower_case(s.name));
  for (const Procedure& p : model.procedures)
    for (const ProcedureInput& input : p.inputs) index.input_symbols.insert(lower_case(input.symbol));

  index.name_words.reserve(index.entries.size());
  index.question_words.reserve(index.entries.size());
  index.name_stems.reserve(index.entries.size());
  for (const SearchEntry& entry : index.entries) {
    index.name_stems.push_back(significant_stems(entry.name));
    // A name's weight is the sum of the IDF weights of its distinct words.
    NameWords name{name_index_words(entry.name), 0.0f};
    for (const std::string& w : name.words) name.weight += index.weight_of(w);
    index.name_words.push_back(std::move(name));
    std::vector<std::vector<std::string>> words;
    words.reserve(entry.questions.size());
    for (const std::string& q : entry.questions) words.push_back(sorted_distinct(text_keywords(q)));
    index.question_words.push_back(std::move(words));
  }

  // Each procedure is filed twice: under the sorted types of its required inputs, and under all
  // its inputs plus a ("*", "all") pair, so a procedure whose inputs are all required still gets
  // two different keys.
  for (const Procedure& p : model.procedures) {
    index.signatures[input_signature(p.inputs, true)].push_back(p.key);
    InputSignature all = input_signature(p.inputs, false);
    all.emplace_back("*", "all");
    index.signatures[std::move(all)].push_back(p.key);
  }
  return index;
}

std::shared_ptr<const QuestionIndex> question_index(const ModelPack& model) {
  // The fingerprint is computed on every call; a hit returns the shared index without building.
  const std::uint64_t fingerprint = model_fingerprint(model);
  IndexCache& cache = index_cache();
  if (std::shared_ptr<const QuestionIndex> cached = cache.find(&model, fingerprint)) return cached;
  // Building runs outside the cache lock, so two callers that miss at once may both build and both
  // add.
  auto index = std::make_shared<const QuestionIndex>(build_question_index(model));
  cache.add(&model, fingerprint, index);
  return index;
}

}  // namespace tn
