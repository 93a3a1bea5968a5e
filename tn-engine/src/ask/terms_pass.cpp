/*
 * Reads a question against a model pack's own vocabulary once, then turns each scored formula hit
 * into a reading. analyse_terms gathers notes on wording the reader does not handle, situation
 * tags from context phrases and from the dimensions of stated quantities, every stated number with
 * its unit and nearby words, and the label naming the asked quantity. Every relation_reading call
 * shares that one analysis. It picks the asked symbol, places each stated quantity on another
 * symbol by context score with a margin, binds values that phrases imply and lists the symbols
 * still needed. A hit gives no reading when the asked symbol is unclear, an excluded situation is
 * stated or a stated quantity stays unplaced.
 */
#include "ask/terms_pass.h"

#include <algorithm>
#include <limits>

#include "ask/asked_phrase.h"
#include "ask/stated_values.h"
#include "ask/value_assignment.h"
#include "json/float_text.h"

namespace tn {

namespace {

// A stated quantity must beat its rival symbol by this factor to be placed.
constexpr float kQuantityMargin = 1.25f;
// A symbol that is the only one of a stated quantity's dimension earns this.
constexpr float kSingleDimensionBonus = 1.0f;

// A member of the pack's "terms" of the given kind, or null.
const json::Value* terms_member(const ModelPack& model, std::string_view name, json::Kind kind) {
  // A member of the wrong kind is returned as null, like a missing one, so callers asking for an
  // array or object never see another kind.
  const json::Value* member = model.terms.find(name);
  return member && member->kind() == kind ? member : nullptr;
}

std::span<const json::Value> terms_list(const ModelPack& model, std::string_view name) {
  const json::Value* list = terms_member(model, name, json::Kind::Array);
  // A missing or non-array list gives an empty span, so loops over it simply run zero times.
  return list ? std::span<const json::Value>(list->array()) : std::span<const json::Value>();
}

std::string text_of(const json::Value* value) {
  return value && value->is_string() ? value->text() : std::string();
}

std::string note_unread(std::string_view phrase) {
  return "the wording '" + std::string(phrase) + "' is not read by this reader";
}

// A one-word phrase of six bytes or more also matches a longer question word it begins
// ("linearis" in "linearised").
bool begins_a_word(std::span<const std::string> phrase, std::span<const std::string> words) {
  // Only a single word of at least six bytes matches by word start; shorter phrases match whole
  // words only, through phrase_occurs.
  if (phrase.size() != 1 || phrase.front().size() < 6) return false;
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return w.starts_with(phrase.front()); });
}

// One note for each listed phrase found in the question; entries that are not strings are skipped.
void note_wording(const ModelPack& model, std::string_view list, bool prefixes, TermsAnalysis& a) {
  for (const json::Value& element : terms_list(model, list)) {
    if (!element.is_string()) continue;
    const std::vector<std::string> phrase = plain_words(element.text());
    if (phrase_occurs(phrase, a.question_words) ||
        (prefixes && !a.question_words.empty() && begins_a_word(phrase, a.question_words)))
      a.notes.push_back(note_unread(element.text()));
  }
}

void read_quantities(std::span<const QuestionToken> tokens, TermsAnalysis& a) {
  for (std::size_t p = 0; p < tokens.size(); ++p) {
    const QuestionToken& t = tokens[p];
    // A list token is only noted; it never becomes a stated quantity.
    if (t.kind == TokenKind::List) {
      a.notes.push_back("a list of values");
      continue;
    }
    // A number right after "^" is skipped, so an exponent is not read as a quantity.
    if (t.kind != TokenKind::Number || (p > 0 && tokens[p - 1].text == "^")) continue;
    StatedQuantity q;
    q.text = t.text;
    const std::optional<UnitAfter> unit = read_unit_after(tokens, tokens.size(), p);
    // `used` is passed as extra so the context words after the value start beyond its unit tokens.
    q.context = value_context_words(tokens, p, unit ? unit->used : 0);
    if (unit) {
      q.text += " " + unit->text;
      q.dimension = unit->unit.dim;
      // Skipping the unit tokens keeps unit words from being read again: in "3 kg of", used is 1,
      // p goes from 0 to 1 and the loop's ++p resumes at "of".
      p += unit->used;
    }
    a.quantities.push_back(std::move(q));
  }
}

// The label whose phrase, the longest that stands in the asked words, names the asked quantity;
// none when two of that length name different quantities.
void read_label(const ModelPack& model, std::span<const std::string> asked, TermsAnalysis& a) {
  // Phrases are visited in text order, so among equal-length phrases the first in that order
  // becomes best and the result does not depend on the container's order.
  std::vector<const std::string*> phrases;
  for (const auto& [phrase, target] : model.labels) phrases.push_back(&phrase);
  std::sort(phrases.begin(), phrases.end(),
            [](const std::string* x, const std::string* y) { return *x < *y; });
  const LabelTarget* best = nullptr;
  std::vector<std::string> best_words;
  bool ambiguous = false;
  for (const std::string* phrase : phrases) {
    std::vector<std::string> words = plain_words(*phrase);
    // A phrase shorter than the current best can never win, so it is skipped before its occurrence
    // is checked.
    if (words.size() < best_words.size() || !phrase_occurs(words, asked)) continue;
    const LabelTarget& target = model.labels.at(*phrase);
    // A longer phrase replaces the best and clears any ambiguity: "speed" then "final speed" keeps
    // the two-word label; a later equal-length phrase naming another kind or role makes the result
    // ambiguous.
    if (!best || words.size() > best_words.size()) {
      best = &target;
      best_words = std::move(words);
      ambiguous = false;
    } else if (target.kind != best->kind || target.role != best->role) {
      ambiguous = true;
    }
  }
  // With no label, relation_reading gives nothing for every hit.
  if (!best || ambiguous) return;
  a.label = *best;
  a.label_words = std::move(best_words);
}

// The words of a formula symbol: its description and the phrases of the labels that name it.
WordSet symbol_words(const ModelPack& model, const RelationSymbol& symbol) {
  WordSet words = word_set(text_keywords(symbol.desc));
  for (const auto& [phrase, target] : model.labels)
    if (target.kind == symbol.kind && target.role == symbol.role)
      add_words(words, text_keywords(phrase));
  return words;
}

const RelationSymbol* choose_target(const ModelPack& model, const Relation& relation,
                                    const TermsAnalysis& a) {
  // Requires a.label to be set; relation_reading checks this first.
  const LabelTarget& label = *a.label;
  std::vector<const RelationSymbol*> candidates;
  // A label with role "plain" accepts symbols of its kind in any role.
  for (const RelationSymbol& s : relation.symbols)
    if (s.kind == label.kind && (label.role == "plain" || s.role == label.role))
      candidates.push_back(&s);
  if (candidates.size() <= 1) return candidates.empty() ? nullptr : candidates.front();
  std::vector<std::pair<std::size_t, const RelationSymbol*>> counted;
  for (const RelationSymbol* s : candidates)
    counted.emplace_back(shared_word_count(a.asked_set, symbol_words(model, *s)), s);
  // Stable sort keeps relation order among equal counts; there are at least two entries here, so
  // counted[1] exists.
  std::stable_sort(counted.begin(), counted.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  // No shared word, or a tie at the top, leaves the asked symbol undecided.
  if (counted[0].first == 0 || counted[0].first == counted[1].first) return nullptr;
  return counted[0].second;
}

// The values the question's phrases imply ("at rest" gives an initial speed of 0 m/s), each on
// the first given symbol of its kind and role that nothing took.
void bind_implied(const ModelPack& model, const TermsAnalysis& a,
                  std::span<const RelationSymbol* const> given, BoundInputs& bound) {
  if (given.empty()) return;
  for (const json::Value& entry : terms_list(model, "implied")) {
    if (!phrase_occurs(plain_words(text_of(entry.find("phrase"))), a.question_words)) continue;
    const std::string kind = text_of(entry.find("kind"));
    const json::Value* role_value = entry.find("role");
    // An absent role means "plain", and here the symbol's role must equal it exactly.
    const std::string role = role_value && role_value->is_string() ? role_value->text() : "plain";
    const auto symbol = std::find_if(given.begin(), given.end(), [&](const RelationSymbol* s) {
      // Symbols already bound by stated quantities are passed over, since those are bound first.
      return s->kind == kind && s->role == role && !bound.contains(s->name);
    });
    if (symbol == given.end()) continue;
    const json::Value* value = entry.find("value");
    // A missing or non-numeric value becomes NaN before it is formatted.
    const double x = value && value->is_number()
                         ? value->as_double().value_or(std::numeric_limits<double>::quiet_NaN())
                         : std::numeric_limits<double>::quiet_NaN();
    // Bound as text in the "number unit" form stated quantities use.
    bound.bind((*symbol)->name,
               InputValue::text(float_repr(x) + " " + text_of(entry.find("unit"))));
  }
}

bool tag_stated(const WordSet& tags, const std::vector<std::string>& list) {
  return !tags.empty() && std::any_of(list.begin(), list.end(),
                                      [&](const std::string& t) { return tags.contains(t); });
}

}  // namespace

TermsAnalysis analyse_terms(const ModelPack& model, std::span<const QuestionToken> tokens) {
  TermsAnalysis a;
  a.question_words = meaning_words(tokens);
  // "unsupported" phrases match whole words only; "sign" and "refine" phrases also match by word
  // start.
  note_wording(model, "unsupported", false, a);
  note_wording(model, "sign", true, a);
  note_wording(model, "refine", true, a);

  for (const json::Value& entry : terms_list(model, "context"))
    if (phrase_occurs(plain_words(text_of(entry.find("phrase"))), a.question_words))
      a.tags.insert(text_of(entry.find("tag")));

  // Quantities must be read before the kind tags, which depend on their dimensions.
  read_quantities(tokens, a);

  if (const json::Value* kind_tags = terms_member(model, "kind_tags", json::Kind::Object))
    for (const json::Member& m : kind_tags->object()) {
      const auto kind = model.kinds.find(m.name);
      // Kinds of pure-number dimension are skipped; otherwise every unitless number would set
      // their tag.
      if (kind == model.kinds.end() || dimension_is_zero(kind->second.dim)) continue;
      if (std::any_of(a.quantities.begin(), a.quantities.end(), [&](const StatedQuantity& q) {
            return dimensions_equal(q.dimension, kind->second.dim);
          }))
        a.tags.insert(m.value.is_string() ? m.value.text() : std::string());
    }

  // One note for each listed tag the question sets, so several such tags give repeated notes.
  for (const json::Value& tag : terms_list(model, "role_default_tags"))
    if (!a.tags.empty() && a.tags.contains(tag.is_string() ? tag.text() : std::string()))
      a.notes.push_back("the wording sets which state a stated quantity belongs to");

  const QuestionVerb part = find_question_verb(tokens);
  std::vector<std::string> asked;
  if (part.verb < tokens.size() && tokens[part.verb].lower == "how") asked.push_back("how");
  for (const std::string& w : asked_quantity_words(tokens))
    for_each_piece(w, '-', [&](std::string_view piece) {
      if (!piece.empty()) asked.emplace_back(piece);
    });
  for (const std::string& w : asked) {
    std::string n = normalize_word(w);
    if (!is_stop_word(n)) a.asked_set.insert(std::move(n));
  }

  read_label(model, asked, a);
  WordSet label_set;
  for (const std::string& w : a.label_words) label_set.insert(normalize_word(w));
  // Sorting fixes which leftover word relation_reading reports first.
  a.remaining_words = words_not_in(a.asked_set, label_set);
  std::sort(a.remaining_words.begin(), a.remaining_words.end());
  return a;
}

std::optional<Reading> relation_reading(const QuestionIndex& index, const ModelPack& model,
                                        const TermsAnalysis& a, const CapabilityScore& hit) {
  const std::string& key = index.entries[hit.entry].key;
  // Null when the hit's key names no formula relation.
  const Relation* relation = find_capability(model.relations, key);
  if (!relation || !a.label) return std::nullopt;
  const RelationSymbol* target = choose_target(model, *relation, a);
  if (!target) return std::nullopt;

  Reading reading;
  reading.key = relation->key;
  reading.target = target->name;
  reading.score = hit.score;
  // A required situation that is not stated only adds a doubt; a stated excluded one drops the
  // reading.
  for (const std::string& tag : relation->requires_) {
    if (a.tags.contains(tag)) continue;
    std::string spoken = tag;
    std::replace(spoken.begin(), spoken.end(), '_', ' ');
    reading.doubts.push_back("the situation '" + spoken + "' is not stated");
  }
  if (tag_stated(a.tags, relation->excludes)) return std::nullopt;

  std::vector<const RelationSymbol*> given;
  // The given symbols keep relation order, which bind_implied relies on to choose the first free
  // symbol.
  for (const RelationSymbol& s : relation->symbols)
    if (s.name != target->name) given.push_back(&s);

  // Each stated quantity on the given symbol of its dimension whose words fit it best.
  ScoreMatrix table = repeat_row(std::vector<float>(given.size(), 0.0f), a.quantities.size());
  // With no kinds known, every cell stays 0, so any stated quantity stays unplaced and the reading
  // is dropped.
  if (!a.quantities.empty() && !given.empty() && !model.kinds.empty()) {
    std::vector<WordSet> words;
    for (const RelationSymbol* g : given) words.push_back(symbol_words(model, *g));
    for (std::size_t q = 0; q < a.quantities.size(); ++q)
      for (std::size_t j = 0; j < given.size(); ++j) {
        const auto kind = model.kinds.find(given[j]->kind);
        if (kind == model.kinds.end() ||
            !dimensions_equal(kind->second.dim, a.quantities[q].dimension))
          continue;
        // A symbol that is the only one of its dimension earns the bonus, so a lone length symbol
        // scores 1 with no matching word, beats its zero rivals and is placed.
        const auto same = std::count_if(given.begin(), given.end(), [&](const RelationSymbol* g) {
          const auto k = model.kinds.find(g->kind);
          return k != model.kinds.end() && dimensions_equal(k->second.dim, kind->second.dim);
        });
        table[q][j] = context_match_score(a.quantities[q].context, words[j], index.word_weights) +
                      (same == 1 ? kSingleDimensionBonus : 0.0f);
      }
  }
  // Accepting a cell needs it at least 1.25 times every rival in its row and column: 2.0 against a
  // rival of 1.7 fails, since 1.7 × 1.25 = 2.125.
  const MarginAssignment placed = assign_with_margin(table, kQuantityMargin);
  // Any stated quantity left unplaced drops the reading rather than ignoring the value.
  if (!placed.open_rows.empty()) return std::nullopt;

  BoundInputs bound;
  for (const auto& [q, j] : placed.pairs)
    bound.bind(given[j]->name, InputValue::text(a.quantities[q].text));
  bind_implied(model, a, given, bound);

  for (const RelationSymbol* g : given) {
    if (bound.contains(g->name)) continue;
    // An unbound symbol with a default is not needed unless a tag in its "unless" list is set.
    const bool defaulted = g->default_value && !tag_stated(a.tags, g->default_value->unless);
    if (!defaulted) reading.needs.push_back(g->name);
  }
  for (const RelationSymbol& s : relation->symbols)
    if (std::optional<InputValue> value = bound.take(s.name))
      reading.inputs.emplace_back(s.name, std::move(*value));
  // Every reading carries the question's notes as its own doubts.
  reading.doubts.insert(reading.doubts.end(), a.notes.begin(), a.notes.end());

  // An asked word beyond the label that the asked symbol does not describe.
  WordSet target_words = word_set(text_keywords(target->desc));
  add_underscore_pieces(target_words, target->kind);
  add_underscore_pieces(target_words, target->role);
  for (const std::string& w : a.remaining_words)
    if (!target_words.contains(w) && !is_data_noun(w)) {
      reading.doubts.push_back("the asked '" + w + "' is not part of " + target->desc);
      break;
    }
  return reading;
}

TermsOutcome read_capability_terms(const QuestionIndex& index, const ModelPack& model,
                                   std::span<const QuestionToken> tokens,
                                   std::span<const CapabilityScore> hits) {
  // The analysis is built once and shared by every hit.
  TermsAnalysis analysis = analyse_terms(model, tokens);
  TermsOutcome outcome;
  for (const CapabilityScore& hit : hits)
    if (std::optional<Reading> reading = relation_reading(index, model, analysis, hit))
      outcome.readings.push_back(std::move(*reading));
  // Added after the readings copied the notes, so this one reaches only the outcome's notes.
  if (!analysis.label) analysis.notes.push_back("the asked quantity is not named");
  outcome.notes = std::move(analysis.notes);
  return outcome;
}

std::vector<WordGroup> content_words(std::span<const QuestionToken> tokens, std::size_t limit) {
  std::vector<WordGroup> groups;
  WordSet seen;
  for (const QuestionToken& t : tokens) {
    // With limit 0 the loop stops at once and the result is empty.
    if (groups.size() == limit) break;
    if (t.kind != TokenKind::Word) continue;
    // Words that differ only in apostrophes or form share one normal form and are kept once, at
    // their first place.
    std::string n = normalize_word(without_apostrophes(t.lower));
    if (is_stop_word(n) || seen.contains(n)) continue;
    seen.insert(n);
    groups.push_back(WordGroup{VocabularyMatch{std::move(n), 1.0f}});
  }
  return groups;
}

}  // namespace tn
