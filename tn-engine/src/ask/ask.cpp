/*
 * Turns a question into one JSON result in stages, any of which can end the call. First come the
 * character and token limits, then documented question forms read against the question's core,
 * then scoring of its content words against the capabilities. After that, each strong enough
 * procedure is bound, relation readings are added, and the ranked readings are chosen among. Any
 * documented match goes to documented_result and never reaches scoring. The question index is held
 * by shared pointer for the whole call, and the form pointers kept in each DocumentedMatch point
 * into it; reading_outcome receives the readings after they have been sorted.
 */
#include "ask/ask.h"

#include <algorithm>
#include <functional>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ask/asked_quantity.h"
#include "ask/binding.h"
#include "ask/capability_search.h"
#include "ask/documented_forms.h"
#include "ask/form_template.h"
#include "ask/question_index.h"
#include "ask/question_tokens.h"
#include "ask/reader_result.h"
#include "ask/reading.h"
#include "ask/stated_values.h"
#include "ask/terms_pass.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"

namespace tn {

namespace {

// A complete reading is solved over a better incomplete one only when it reaches more than two
// thirds of that one's score.
constexpr float kWeakerCompleteFactor = 1.5f;

// Words that turn a question into another one the reader cannot tell apart from it.
constexpr std::array<std::string_view, 27> kMeaningChangers = {
    "no",        "not",           "nor",
    "cant",      "dont",          "isnt",
    "wont",      "omit",          "never",
    "arent",     "except",        "ignore",
    "rather",    "cannot",        "doesnt",
    "without",   "neither",       "instead",
    "neglect",   "ignoring",      "shouldnt",
    "omitting",  "excluding",     "neglecting",
    "clockwise", "anticlockwise", "counterclockwise"};

// Wraps a finished result object as the JSON value that every exit of the reader returns.
json::Value finished(json::Object result) { return json::Value(std::move(result)); }

// One documented form that read the question's core, together with the named values it read.
struct DocumentedMatch {
  // Points into the question index's forms, which ask keeps alive while the matches are in use.
  const FormTemplate* form = nullptr;
  ReadInputs inputs;
};

// A form with a capability key is marked by that key; a keyless form is a refusal, marked by "!"
// and its outcome, and documented_result tests that prefix to tell refusals from capabilities.
std::string marker_of(const FormTemplate& form) {
  return form.key.empty() ? "!" + form.outcome : form.key;
}

// Two matches read the question the same way when they have the same target and the same inputs,
// name by name in the same order, with values compared through their JSON form; keys are not
// compared here because the markers already settle that.
bool same_reading(const DocumentedMatch& a, const DocumentedMatch& b) {
  if (a.form->target != b.form->target || a.inputs.size() != b.inputs.size()) return false;
  for (std::size_t i = 0; i < a.inputs.size(); ++i)
    if (a.inputs[i].first != b.inputs[i].first ||
        input_value_json(a.inputs[i].second) != input_value_json(b.inputs[i].second))
      return false;
  return true;
}

// The result of a question that documented questions read: one capability reading its values
// one way is solved; anything else is ambiguous.
json::Value documented_result(const ModelPack& model, std::span<const QuestionToken> tokens,
                              std::vector<DocumentedMatch> matches) {
  // The distinct markers, sorted, so several forms of one capability count once.
  std::vector<std::string> markers;
  for (const DocumentedMatch& m : matches) markers.push_back(marker_of(*m.form));
  std::sort(markers.begin(), markers.end());
  markers.erase(std::unique(markers.begin(), markers.end()), markers.end());
  // A documented refusal that its capability's own answered question also reads (the same wording
  // with a value the procedure refuses) is that capability's question: its procedure then refuses
  // it with its own message, where "choose one" would offer a single capability to choose from.
  const auto is_refusal = [](const std::string& m) { return m.starts_with('!'); };
  // Example: markers "!A", "!B" and "k" hold exactly one key, so the refusal matches and markers
  // are dropped; at least one match of "k" remains, so matches.front() below exists.
  if (std::count_if(markers.begin(), markers.end(), is_refusal) > 0 &&
      std::count_if(markers.begin(), markers.end(), std::not_fn(is_refusal)) == 1) {
    std::erase_if(matches, [](const DocumentedMatch& m) { return m.form->key.empty(); });
    std::erase_if(markers, is_refusal);
  }
  const DocumentedMatch& first = matches.front();
  // Solved or refused only when a single marker remains and every match reads the same target and
  // values as the first.
  const bool agree =
      markers.size() == 1 && std::all_of(matches.begin(), matches.end(),
                                         [&](const auto& m) { return same_reading(first, m); });
  if (agree && !first.form->key.empty()) {
    Reading reading;
    reading.key = first.form->key;
    reading.inputs = first.inputs;
    reading.target = first.form->target;
    // When the key names a procedure, the output the question's words ask for replaces the form's
    // target, even when that comes out as nothing; a key that is not a procedure keeps the form's
    // target.
    if (const Procedure* procedure = find_capability(model.procedures, reading.key))
      reading.target = asked_quantity(*procedure, tokens);
    return finished(answer_reading(model, reading, "form", {}));
  }
  // Every match is one refusal: its own outcome is returned, or the unrecognized-format outcome
  // when the form gives none.
  if (agree) {
    json::Object result = reader_result(
        first.form->outcome.empty() ? kUnrecognizedFormat : std::string_view(first.form->outcome),
        "This documented question is not answered by the package: see the capability's guide for "
        "what it computes.");
    result.add("reading", json::Value("form"));
    return finished(std::move(result));
  }
  // Refusal markers are never offered as alternatives, so the list holds only capability keys and
  // is empty when every match was a refusal.
  std::erase_if(markers, [](const std::string& m) { return m.starts_with('!'); });
  json::Object result = reader_result(kAmbiguous,
                                      "This question matches documented questions of different "
                                      "capabilities, or reads its values differently: choose one.");
  result.add("alternatives", json::Value(alternatives_list(model, markers)));
  result.add("reading", json::Value("form"));
  return finished(std::move(result));
}

// Tracing is on only when the variable is exactly "1"; any other value, or none, leaves it off.
bool trace_enabled() {
  const char* value = std::getenv("TN_ASK_DEBUG");
  return value != nullptr && std::string_view(value) == "1";
}

// Prints at most kReadingsTraced readings, one line each with the key padded to 40 columns, in a
// single write to standard error.
void trace_readings(std::span<const Reading> readings) {
  std::string out;
  for (std::size_t i = 0; i < readings.size() && i < kReadingsTraced; ++i) {
    const Reading& r = readings[i];
    out += r.key;
    if (r.key.size() < 40) out.append(40 - r.key.size(), ' ');
    char score[64];
    std::snprintf(score, sizeof score, " score %7.3f complete ", static_cast<double>(r.score));
    out += score;
    out += r.complete() ? "true" : "false";
    out += " needs " + debug_text_list(r.needs);
    out += " unread " + std::to_string(r.unread);
    out += " doubt " + debug_text_list(r.doubts);
    out += " target " + debug_optional_text(r.target) + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stderr);
}

// The first word of the question that negates or turns what it asks, as the doubt it gives.
std::optional<std::string> meaning_change(std::span<const QuestionToken> tokens) {
  for (const std::string& w : meaning_words(tokens))
    if (std::find(kMeaningChangers.begin(), kMeaningChangers.end(), w) != kMeaningChangers.end())
      return "the word '" + w + "' changes the meaning in a way this reader does not read";
  return std::nullopt;
}

bool is_relation_key(const ModelPack& model, std::string_view key) {
  return find_capability(model.relations, key) != nullptr;
}

}  // namespace

// Needs at least one reading, ranked best first; the first complete reading is the one to solve,
// whatever its position.
json::Value reading_outcome(const ModelPack& model, std::span<const Reading> readings) {
  const Reading& best = readings.front();
  const auto first =
      std::find_if(readings.begin(), readings.end(), [](const Reading& r) { return r.complete(); });
  // No reading is complete: the best one is answered with what it needs, offering up to
  // kAlternativesShown later readings whose key differs from the best's.
  if (first == readings.end()) {
    std::vector<std::string> others;
    for (auto r = readings.begin() + 1; r != readings.end() && others.size() < kAlternativesShown;
         ++r)
      if (r->key != best.key) others.push_back(r->key);
    return finished(answer_reading(model, best, "reader", alternatives_list(model, others)));
  }

  // Every later complete reading that competes with the first joins the choice.
  std::vector<std::string> keys = {first->key};
  for (auto r = first + 1; r != readings.end(); ++r)
    if (r->complete() && competes_with(*first, *r, model.procedures)) keys.push_back(r->key);
  if (keys.size() > 1) {
    // Solving would be wasted: the user chooses first.
    json::Object result =
        reading_members(model, *first, "reader",
                        alternatives_list(model, std::span<const std::string>(keys).subspan(1)));
    result.add("outcome", json::Value(kAmbiguous));
    result.add("message", json::Value("This question can be read by several capabilities (" +
                                      join(keys, ", ") + "): choose one."));
    return finished(std::move(result));
  }
  // The first complete reading is solved when it is also the best, or when its score times 1.5
  // exceeds the best's: against a best of 9, a score of 6.5 gives 9.75 and is solved, while 6
  // gives 9.0 and is not.
  if (best.key == first->key || first->score * kWeakerCompleteFactor > best.score)
    return finished(answer_reading(model, *first, "reader", {}));

  // An incomplete reading clearly outranks the complete one: the best is still read for its
  // members, then turned into AMBIGUOUS without its answer, with a message naming both
  // capabilities.
  const std::string key[] = {first->key};
  json::Object result = answer_reading(model, best, "reader", alternatives_list(model, key));
  result.set("outcome", json::Value(kAmbiguous));
  remove_answer_member(result);
  result.set("message",
             json::Value("This could be " + capability_name_kind(model, best.key).name + " or " +
                         capability_name_kind(model, first->key).name + ": choose one."));
  return finished(std::move(result));
}

json::Value ask(const ModelPack& model, std::string_view question) {
  // The count and the tokenizer each read a malformed byte as one U+FFFD: no decoding first.
  if (count_chars(question) > kQuestionCharLimit)
    return finished(reader_result(
        kInvalidInput,
        "The question is longer than " + std::to_string(kQuestionCharLimit) + " characters."));
  const std::vector<QuestionToken> tokens = tokenize_question(question);
  // A question of exactly kQuestionTokenLimit tokens is already refused.
  if (tokens.size() >= kQuestionTokenLimit)
    return finished(reader_result(kInvalidInput, "The question is too long to read."));
  // Checked only after the limits: a question that gives no tokens is unrecognized rather than
  // invalid, and gets a hint to use the documented examples.
  if (tokens.empty())
    return finished(reader_result(kUnrecognizedFormat,
                                  "Type a question, e.g. one of the documented examples."));

  const std::shared_ptr<const QuestionIndex> index = question_index(model);
  // Documented forms are read against the core range only, while binding and the relation terms
  // below get all the tokens.
  const TokenRange range = question_core(tokens);
  const std::span<const QuestionToken> core =
      std::span<const QuestionToken>(tokens).subspan(range.start, range.end - range.start);

  // Forms are tried in index order, and the walk stops once kDocumentedMatchesKept forms have
  // matched, so later forms are never read.
  std::vector<DocumentedMatch> matches;
  for (const FormTemplate& form : index->forms) {
    if (std::optional<ReadInputs> inputs = read_by_template(form, core))
      matches.push_back({&form, std::move(*inputs)});
    if (matches.size() == kDocumentedMatchesKept) break;
  }
  // Any documented match decides the result, and capability scoring is not reached.
  if (!matches.empty()) return documented_result(model, tokens, matches);

  const std::vector<WordGroup> groups = content_words(core, kContentWordsScored);
  const std::vector<CapabilityScore> hits = score_capabilities(*index, groups);
  if (hits.empty())
    return finished(reader_result(kUnrecognizedFormat,
                                  "No capability of this model matches these words. Search the "
                                  "capabilities or use one of the documented examples."));
  // Hits under 0.3 of the top score are not bound: with a top score of 10 the cut is 3, and the
  // loop below stops at the first hit under it.
  const float cut = kCandidateCut * hits.front().score;

  TermsOutcome terms;
  // Relation terms are read only for models with relations; otherwise the outcome stays empty,
  // with no readings and no notes.
  if (!model.relations.empty()) terms = read_capability_terms(*index, model, tokens, hits);
  std::vector<Reading> readings = std::move(terms.readings);
  for (std::size_t i = 0; i < hits.size() && i < kCandidatesBound; ++i) {
    if (hits[i].score < cut) break;
    // Hits whose entry key is not one of the model's procedures are skipped.
    const Procedure* procedure =
        find_capability(model.procedures, index->entries[hits[i].entry].key);
    if (!procedure) continue;
    Reading r = bind_reading(*index, model, *procedure, tokens);
    // A reading ranks by its hit score plus the bonus that binding gave it.
    r.score = hits[i].score + r.bonus;
    // Notes about the wording from the relation pass become doubts on every procedure reading.
    for (const std::string& note : terms.notes)
      if (note.starts_with("the wording")) r.doubts.push_back(note);
    readings.push_back(std::move(r));
  }
  sort_readings(readings);

  // Added after sorting, so this doubt cannot change the order; every reading gets the same note.
  if (std::optional<std::string> note = meaning_change(tokens))
    for (Reading& r : readings) r.doubts.push_back(*note);

  // The readings are narrowed by keep_relation_readings only when some complete reading belongs to
  // a relation.
  if (!readings.empty() && !model.relations.empty()) {
    const auto relation = std::find_if(readings.begin(), readings.end(), [&](const Reading& r) {
      return r.complete() && is_relation_key(model, r.key);
    });
    if (relation != readings.end()) keep_relation_readings(readings, model.relations);
  }

  // The trace shows the readings after every filter, as reading_outcome receives them.
  if (trace_enabled()) trace_readings(readings);

  // Happens when no hit was a procedure and the terms gave no reading; the terms' notes go into
  // the message, and the top hits' keys are offered.
  if (readings.empty()) {
    std::string message = "No capability of this model reads this question";
    if (!terms.notes.empty()) message += " (" + join(terms.notes, "; ") + ")";
    message += ". Search the capabilities, or use a documented example.";
    json::Object result = reader_result(kOutOfScope, std::move(message));
    result.add("alternatives",
               json::Value(alternatives_list(model, hit_keys(hits, kAlternativesShown, *index))));
    return finished(std::move(result));
  }
  return reading_outcome(model, readings);
}

}  // namespace tn
