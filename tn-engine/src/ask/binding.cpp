/*
 * Reads a question as a request to one procedure by running the binding stages over a fresh
 * BindingState, in a fixed order, and moving out the reading they fill. The checks here compare
 * the asked output and the asked phrase with word sets built from the procedure's fields, adding a
 * doubt wherever the question and the capability disagree. All stages share the reading, the bound
 * values and the normalised question words. check_asked_output stores the asked output in
 * reading.target, which check_asked_phrase later reads to set the ranking bonus.
 */
#include "ask/binding.h"

#include <algorithm>
#include <cmath>

#include "ask/asked_phrase.h"
#include "ask/asked_quantity.h"
#include "ask/binding_state.h"
#include "ask/stated_values.h"
#include "ask/value_context.h"
#include "base/unicode_text.h"

namespace tn {

namespace {

// The asked output earns this on top of its shared words when it is the capability's main result.
constexpr float kPrimaryOutputBonus = 1.5f;

const ProcedureOutput* output_named(const Procedure& procedure,
                                    const std::optional<std::string>& symbol) {
  if (!symbol) return nullptr;
  const auto found = std::find_if(procedure.outputs.begin(), procedure.outputs.end(),
                                  [&](const ProcedureOutput& o) { return o.symbol == *symbol; });
  // Null both when no symbol was asked and when no output carries that symbol.
  return found == procedure.outputs.end() ? nullptr : &*found;
}

bool is_plain_word(std::string_view w) { return !is_stop_word(w) && !is_data_noun(w); }

// The words of the capability an asked word may be: its name, topic and keywords, and the asked
// output's meaning and symbol.
WordSet capability_words(const Procedure& procedure, const ProcedureOutput* target) {
  WordSet words = word_set(text_keywords(procedure.name));
  add_words(words, text_keywords(procedure.topic));
  for (const std::string& k : procedure.keywords) add_words(words, text_keywords(k));
  if (target) words.merge(output_words(*target));
  return words;
}

// The words a result of the capability may be about: its name, outputs, inputs and keywords.
WordSet about_words(const Procedure& procedure) {
  WordSet words = word_set(text_keywords(procedure.name));
  for (const ProcedureOutput& o : procedure.outputs) words.merge(plain_output_words(o));
  for (const ProcedureInput& x : procedure.inputs) add_words(words, text_keywords(x.meaning));
  for (const std::string& k : procedure.keywords) add_words(words, text_keywords(k));
  return words;
}

// The first asked word that is not one of the capability's words, as its doubt.
std::optional<std::string> foreign_asked_word(std::span<const std::string> phrase,
                                              const WordSet& words) {
  for (const std::string& w : phrase) {
    const std::string n = normalize_word(w);
    if (!is_plain_word(n)) continue;
    // Words under 3 characters end the search with this doubt even when the capability holds them,
    // since they are read as symbols.
    if (count_chars(n) < 3) return "the asked quantity is written as the symbol '" + n + "'";
    if (words.contains(n)) continue;
    // A hyphenated word missing as a whole still passes when each of its plain pieces longer than
    // 2 characters is a capability word.
    bool parts_known = w.find('-') != std::string::npos;
    if (parts_known)
      for_each_piece(w, '-', [&](std::string_view piece) {
        const std::string p = normalize_word(piece);
        if (count_chars(p) > 2 && is_plain_word(p) && !words.contains(p)) parts_known = false;
      });
    if (!parts_known) return "the asked '" + n + "' is not a word of this capability";
  }
  return std::nullopt;
}

}  // namespace

BindingState::BindingState(const QuestionIndex& index_, const ModelPack& model_,
                           const Procedure& procedure_, std::span<const QuestionToken> tokens_)
    : index(index_),
      model(model_),
      procedure(procedure_),
      tokens(tokens_),
      n(tokens_.size()),
      used(tokens_.size(), false),
      rare(rare_word_weight(index_)),
      question_words(meaning_words(tokens_)) {
  reading.key = procedure.key;
  // Membership tests against the question compare normal forms, so the set holds normalised words
  // rather than the words as written.
  for (const std::string& w : question_words) question_set.insert(normalize_word(w));
}

void BindingState::doubt_once(std::string text) {
  // A linear search, so each distinct doubt is kept once, in the order it was first added.
  if (std::find(reading.doubts.begin(), reading.doubts.end(), text) == reading.doubts.end())
    reading.doubts.push_back(std::move(text));
}

const QuantityKind* BindingState::dimensioned_kind(std::string_view kind) const {
  const auto found = model.kinds.find(std::string(kind));
  // Unknown kinds and kinds of zero dimension both give null.
  if (found == model.kinds.end() || dimension_is_zero(found->second.dim)) return nullptr;
  return &found->second;
}

float rare_word_weight(const QuestionIndex& index) {
  const float n = static_cast<float>(index.entries.size());
  // Grows with the index's size: for 30 entries the weight is log(30/15 + 1) = log 3, about 1.10.
  return static_cast<float>(std::log(static_cast<double>(n / 15.0f + 1.0f)));
}

void check_asked_output(BindingState& s) {
  s.reading.target = asked_quantity(s.procedure, s.tokens);
  if (!s.reading.target) {
    s.doubt("the question does not name a result this capability gives");
    return;
  }
  const ProcedureOutput* output = output_named(s.procedure, s.reading.target);
  // A target symbol that no output carries skips the qualifier check.
  if (!output) return;
  // The words that qualify the output's head ("upper" of "upper control limit") must be said.
  const std::vector<std::string> phrase = text_noun_phrase(output->meaning).head;
  // The last word of the head is the head noun itself, so only the words before it are checked; an
  // empty or one-word head checks nothing.
  for (std::size_t i = 0; i + 1 < phrase.size(); ++i) {
    const std::vector<std::string> missing =
        filter_topic_words(hyphen_piece_forms(phrase[i]), s.question_set);
    if (!missing.empty()) {
      s.doubt("the result is the '" + missing.front() + "' one, which the question does not say");
      return;
    }
  }
}

void check_asked_phrase(BindingState& s) {
  const QuestionVerb part = find_question_verb(s.tokens);
  // The verb counts only when its position lies inside the tokens and it is a word token the
  // reader takes as a question verb; the phrase then starts after it.
  const bool verb = part.verb < s.n && s.tokens[part.verb].kind == TokenKind::Word &&
                    is_question_verb(s.tokens[part.verb].lower);
  NounPhrase asked;
  // With no asked-quantity words the phrase stays empty, which gives the doubt below.
  if (!asked_quantity_words(s.tokens).empty())
    asked = read_noun_phrase(s.tokens, verb ? part.verb + 1 : part.verb, part.end);
  if (asked.head.empty()) s.doubt("the question does not say which quantity it asks for");

  WordSet asked_set;
  for (const std::string& w : asked.head) add_significant_word(asked_set, w);
  for (const std::string& w : asked.qualifier) add_significant_word(asked_set, w);

  const ProcedureOutput* target = output_named(s.procedure, s.reading.target);
  if (target) {
    const std::size_t shared = shared_word_count(asked_set, plain_output_words(*target));
    // The bonus is the number of shared words plus 1.5 for the primary output: two shared words on
    // the primary output give 3.5.
    s.reading.bonus = static_cast<float>(shared) +
                      (target->symbol == s.procedure.primary ? kPrimaryOutputBonus : 0.0f);
    for (const ProcedureInput& input : s.procedure.inputs)
      if (shared_word_count(asked_set, input_vocabulary(input)) > shared) {
        s.doubt("the asked quantity is the input " + input.symbol);
        break;
      }
  }

  if (std::optional<std::string> doubt =
          foreign_asked_word(asked.head, capability_words(s.procedure, target)))
    s.doubt(std::move(*doubt));

  if (asked.qualifier.empty()) return;
  const WordSet about = about_words(s.procedure);
  for (const std::string& w : asked.qualifier)
    for (const std::string& part_word : hyphen_piece_forms(w)) {
      if (!is_plain_word(part_word) || about.contains(part_word)) continue;
      s.doubt("the question asks about a result of '" + part_word +
              "', which this capability does not name");
      // Only the first qualifier word foreign to the capability is reported.
      return;
    }
}

Reading bind_reading(const QuestionIndex& index, const ModelPack& model, const Procedure& procedure,
                     std::span<const QuestionToken> tokens) {
  BindingState s(index, model, procedure, tokens);
  read_assignments(s);
  read_stated_lists(s);
  place_lists(s);
  place_numbers(s);
  read_choices(s);
  collect_inputs(s);
  // Runs after collect_inputs, which takes the bound values, and must run before
  // check_asked_phrase, which reads the target it sets.
  check_asked_output(s);
  check_unmentioned_words(s);
  check_same_inputs(s);
  check_asked_phrase(s);
  // The state is dropped here, so the reading is moved out rather than copied.
  return std::move(s.reading);
}

}  // namespace tn
