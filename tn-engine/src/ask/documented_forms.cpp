/*
 * Turns one documented question of a model pack into a FormTemplate by finding where each stated
 * input stands among the question's core tokens. read_form trims the question with core_copy. It
 * then tries every number or list token not after a caret against each input, through
 * formula_candidates when the key names a formula relation and through procedure_candidates
 * otherwise. unique_claims keeps only unambiguous candidates, and apply_checks keeps those that a
 * one-change paraphrase confirms. Every input left without a place is stored as a fixed value.
 * CoreTokens caches the unit read after each token, so candidates, checks and the marking of fixed
 * unit tokens share one read.
 */
#include "ask/documented_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/unicode_text.h"

namespace tn {

namespace {

// number_of returns this for a number that as_double cannot read; std::isfinite rejects it, so
// finite_si treats such an "si" as absent.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double number_of(const json::Value& number) { return number.as_double().value_or(kNaN); }

// A number literal that reads as a signed or an unsigned 64-bit integer.
bool written_whole(const json::Value& number) {
  // as_int64 covers negative values. from_chars also accepts unsigned values above the int64
  // range, but only when it consumes the whole text, so "3.0" or "1e3" stop early and count as not
  // whole.
  if (number.as_int64()) return true;
  std::uint64_t n = 0;
  const std::string& text = number.text();
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size();
}

// A quantity object's finite "si" member.
const json::Value* finite_si(const json::Value& stated) {
  // A missing, non-number, infinite or unreadable "si" all give nullptr, so callers need no
  // further checks.
  const json::Value* si = stated.find("si");
  if (!si || !si->is_number() || !std::isfinite(number_of(*si))) return nullptr;
  return si;
}

// What the core of a documented question is made of, with the units after its numbers read once.
class CoreTokens {
 public:
  explicit CoreTokens(std::vector<QuestionToken> tokens)
      : tokens_(std::move(tokens)), units_(tokens_.size()) {}

  const std::vector<QuestionToken>& tokens() const { return tokens_; }
  std::size_t size() const { return tokens_.size(); }
  const QuestionToken& operator[](std::size_t p) const { return tokens_[p]; }

  // An exponent ("10^3") is never a value.
  bool after_caret(std::size_t p) const { return p > 0 && tokens_[p - 1].text == "^"; }

  const std::optional<UnitAfter>& unit_after(std::size_t p) const {
    // p must be below size(). The first request reads the unit and stores the result even when no
    // unit follows, so a miss is not read again; mutable units_ lets const callers fill the cache.
    if (!units_[p]) units_[p] = read_unit_after(tokens_, tokens_.size(), p);
    return *units_[p];
  }

 private:
  std::vector<QuestionToken> tokens_;
  // The outer optional is empty until the token is read; an empty inner optional records that no
  // unit follows it.
  mutable std::vector<std::optional<std::optional<UnitAfter>>> units_;
};

// Tokenizes the whole question, then moves out only the range question_core keeps; e.g. "Please
// find the area of 5 m?" loses "Please", "find" and "the" one after another, and a trailing "?"
// symbol.
std::vector<QuestionToken> core_copy(std::string_view question) {
  std::vector<QuestionToken> tokens = tokenize_question(question);
  const TokenRange core = question_core(tokens);
  return {std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(core.start)),
          std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(core.end))};
}

// One reading of an input at a token. name views the member name of the form's inputs. index is
// set only for list entries, so unique_claims can treat different entries of one list as different
// places.
struct Candidate {
  std::string_view name;
  std::size_t position = 0;
  std::optional<std::size_t> index;  // the entry of a written list
  ValueForm form;
};

// The list of a stated text, put between brackets unless it begins with one.
std::optional<json::Value> stated_text_list(std::string_view text) {
  // Lets a stated text "1, 2, 3" compare with a written list token just as "[1, 2, 3]" does.
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.starts_with('[')) return read_list_text(trimmed);
  return read_list_text("[" + std::string(trimmed) + "]");
}

// The first rule that places the stated value of `name` on the token at p, for a capability
// that is not a formula; list entries may give several candidates.
void procedure_candidates(const CoreTokens& core, std::size_t p, std::string_view name,
                          const json::Value& stated, std::vector<Candidate>& out) {
  const QuestionToken& token = core[p];
  if (token.kind == TokenKind::Number) {
    if (stated.is_number()) {
      const double x = number_of(stated);
      // The rules are tried in order and only the first that fits adds a candidate: the number
      // itself, then the number as a percent when "%" follows (25 % against a stated 0.25), then
      // the number converted by the unit after it (5 with a unit of scale 1000 and offset 0
      // against 5000).
      if (numbers_close(token.value, x)) {
        out.push_back({name, p, std::nullopt, PlainNumber{written_whole(stated)}});
      } else if (p + 1 < core.size() && core[p + 1].text == "%" &&
                 numbers_close(token.value / 100, x)) {
        out.push_back({name, p, std::nullopt, Percent{}});
      } else if (const std::optional<UnitAfter>& unit = core.unit_after(p);
                 unit && numbers_close(token.value * unit->unit.scale + unit->unit.offset, x)) {
        out.push_back({name, p, std::nullopt, UnitSi{unit->text}});
      }
    } else if (stated.is_string()) {
      // A stated text must begin with the token's number and end with exactly the unit text
      // written after the token; a bare "5" gives nothing, because rest is empty.
      const std::string_view text = trim_white_space(stated.text());
      const std::vector<QuestionToken> written = tokenize_question(text);
      // The starts_with test makes the first token's text the literal prefix of text, so the
      // substr below cuts exactly the number off.
      if (written.empty() || written[0].kind != TokenKind::Number ||
          !numbers_close(written[0].value, token.value) || !text.starts_with(written[0].text))
        return;
      const std::string_view rest = trim_white_space(text.substr(written[0].text.size()));
      const std::optional<UnitAfter>& unit = core.unit_after(p);
      if (!rest.empty() && unit && unit->text == rest)
        out.push_back({name, p, std::nullopt, UnitText{unit->text, false}});
    }
    return;
  }
  // A list token can show the whole list, as an array or as text, or single numeric entries.
  if (token.kind != TokenKind::List) return;
  const std::optional<json::Value> list = read_list_text(token.text);
  if (!list) return;
  if (stated.is_array()) {
    if (json_close(*list, stated)) out.push_back({name, p, std::nullopt, ListValue{}});
  } else if (stated.is_string()) {
    const std::optional<json::Value> written = stated_text_list(stated.text());
    if (written && json_close(*list, *written)) {
      const bool bracketed = trim_white_space(stated.text()).starts_with('[');
      out.push_back({name, p, std::nullopt, ListText{bracketed}});
    }
  } else if (stated.is_number()) {
    const double x = number_of(stated);
    const bool whole = written_whole(stated);
    // Every entry equal to the stated number becomes its own candidate with its index, so a number
    // written twice in one list gives two candidates at one place.
    for (std::size_t i = 0; i < list->array().size(); ++i) {
      const json::Value& entry = list->array()[i];
      if (entry.is_number() && numbers_close(number_of(entry), x))
        out.push_back({name, p, i, ListItem{i, whole}});
    }
  }
}

// The number at p in SI units of the kind, and the unit written after it; nothing when a unit of
// another dimension follows a number for a kind with a dimension.
struct SiReading {
  double value = 0.0;
  std::string unit;
};
// A unit of the kind's dimension converts the number, but a difference kind drops the offset: with
// scale 1 and offset 100, a 10 reads as 10, not 110. With no unit the number is taken as already
// in SI, and a dimensionless kind also takes the raw number after a unit of another dimension,
// with an empty unit text.
std::optional<SiReading> si_reading(const CoreTokens& core, std::size_t p,
                                    const QuantityKind& kind) {
  const double x = core[p].value;
  const std::optional<UnitAfter>& unit = core.unit_after(p);
  if (unit && dimensions_equal(unit->unit.dim, kind.dim)) {
    const double offset = kind.difference ? 0.0 : unit->unit.offset;
    return SiReading{x * unit->unit.scale + offset, unit->text};
  }
  if (!unit || dimension_is_zero(kind.dim)) return SiReading{x, ""};
  return std::nullopt;
}

// The kind of the first symbol called name; nullptr when the relation has no such symbol or the
// model does not define its kind.
const QuantityKind* symbol_kind(const ModelPack& model, const Relation& relation,
                                std::string_view name) {
  for (const RelationSymbol& symbol : relation.symbols) {
    if (symbol.name != name) continue;
    const auto kind = model.kinds.find(symbol.kind);
    return kind == model.kinds.end() ? nullptr : &kind->second;
  }
  return nullptr;
}

// A quantity of a formula capability: a number token whose SI value is the stated "si", or its
// negation.
void formula_candidates(const ModelPack& model, const Relation& relation, const CoreTokens& core,
                        std::size_t p, std::string_view name, const json::Value& stated,
                        std::vector<Candidate>& out) {
  if (core[p].kind != TokenKind::Number) return;
  const json::Value* si = finite_si(stated);
  // The kind is looked up only when the stated "si" is finite.
  const QuantityKind* kind = si ? symbol_kind(model, relation, name) : nullptr;
  if (!kind) return;
  const std::optional<SiReading> reading = si_reading(core, p, *kind);
  if (!reading) return;
  const double target = number_of(*si);
  // A reading equal to the negated target is kept with the sign flag set, e.g. a token 3 against a
  // stated "si" of -3.
  if (numbers_close(reading->value, target))
    out.push_back({name, p, std::nullopt, UnitText{reading->unit, false}});
  else if (numbers_close(reading->value, -target))
    out.push_back({name, p, std::nullopt, UnitText{reading->unit, true}});
}

// Candidates that stand alone: the only one of their input, without a rival at their place, and
// at a token whose text the question does not write elsewhere.
std::vector<Candidate> unique_claims(const CoreTokens& core, std::vector<Candidate> candidates) {
  // A candidate is dropped when any other candidate has its input name, or its position with no
  // differing list indexes to set them apart; so an input matched at two tokens, or two inputs
  // matched at one token, lose all such candidates.
  std::vector<Candidate> kept;
  for (const Candidate& c : candidates) {
    bool alone = true;
    for (const Candidate& other : candidates) {
      if (&other == &c) continue;
      const bool distinct_items = c.index && other.index && *c.index != *other.index;
      if (other.name == c.name || (other.position == c.position && !distinct_items)) {
        alone = false;
        break;
      }
    }
    if (!alone) continue;
    // The token's kind and lower-cased text must not recur elsewhere in the core, so in "2 + 2" a
    // candidate at either 2 is dropped; Symbol tokens and exponents after "^" are not counted as
    // repeats.
    const QuestionToken& token = core[c.position];
    for (std::size_t q = 0; q < core.size() && alone; ++q)
      alone = q == c.position || core[q].kind != token.kind || core[q].kind == TokenKind::Symbol ||
              core[q].lower != token.lower || core.after_caret(q);
    if (alone) kept.push_back(c);
  }
  return kept;
}

// Its references point into the model and the form being read, so it must not outlive the
// read_form call that makes it.
struct FormReader {
  const ModelPack& model;
  const json::Object& inputs;
  const std::string& key;
  const Relation* relation;  // the formula capability, when the key names one

  // The JSON form in which a paraphrase's value is compared with what the question states: for
  // a formula, the quantity object of the value read with its unit.
  std::optional<json::Value> comparable(std::string_view name, const InputValue& value) const {
    // A procedure's read value goes straight to JSON. A formula's must be text that begins with a
    // number. A unit after that number converts it to SI as si_reading does, dropping the offset
    // for a difference kind. The result is wrapped as {"si": value} to match the stated quantity
    // object.
    if (!relation) return input_value_json(value);
    const QuantityKind* kind = symbol_kind(model, *relation, name);
    if (!kind || !value.is_text()) return std::nullopt;
    const std::vector<QuestionToken> written = tokenize_question(value.as_text());
    if (written.empty() || written[0].kind != TokenKind::Number) return std::nullopt;
    double si = written[0].value;
    if (const std::optional<UnitAfter> unit = read_unit_after(written, written.size(), 0))
      si = si * unit->unit.scale + (kind->difference ? 0.0 : unit->unit.offset);
    if (!std::isfinite(si)) return std::nullopt;
    json::Object quantity;
    quantity.add("si", json::Value::number(si));
    return json::Value(std::move(quantity));
  }

  // The paraphrase states, at the changed place d, exactly the values that it changes.
  bool check_confirms(std::vector<QuestionToken> check_tokens, std::size_t d,
                      std::span<const std::pair<std::string_view, TokenBinding>> at_d,
                      std::span<const std::string_view> differing,
                      const json::Object& check_inputs) const {
    // Builds a one-slot template over the paraphrase's own tokens with no fixed tokens, so reading
    // it back can fail only at the slot. Each input bound at d is read in its documented form and
    // must equal the paraphrase's stated value, and every name at d must be among the differing
    // names.
    FormTemplate one;
    one.tokens = std::move(check_tokens);
    one.fixed.assign(one.tokens.size(), 0);
    one.outcome = "SOLVED";
    one.key = key;
    one.slots.resize(1);
    for (const auto& [name, binding] : at_d) {
      if (std::find(differing.begin(), differing.end(), name) == differing.end()) return false;
      one.slots[0] = FormSlot{std::string(name), TokenBinding{d, binding.form}};
      const std::optional<ReadInputs> read = read_by_template(one, one.tokens);
      if (!read || read->size() != 1) return false;
      const std::optional<json::Value> value = comparable(name, read->front().second);
      const json::Value* stated = check_inputs.find(name);
      if (!value || !stated || !stated_values_equal(*stated, *value, relation != nullptr))
        return false;
    }
    return true;
  }

  // The input names whose value a paraphrase changes, adds or leaves out.
  std::vector<std::string_view> differing_names(const json::Object& check_inputs) const {
    // A documented input counts when the paraphrase gives it a different value or leaves it out,
    // and a paraphrase input counts when the documented inputs lack it; so changing one input and
    // adding another gives two names.
    std::vector<std::string_view> names;
    for (const json::Member& m : inputs) {
      const json::Value* other = check_inputs.find(m.name);
      if (!other || !stated_values_equal(m.value, *other, relation != nullptr))
        names.push_back(m.name);
    }
    for (const json::Member& m : check_inputs)
      if (!inputs.find(m.name)) names.push_back(m.name);
    return names;
  }
};

using SlotMap = std::vector<std::pair<std::string_view, TokenBinding>>;

void add_name(std::vector<std::string_view>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// Keeps the places that some paraphrase confirms and none refutes.
void apply_checks(const FormReader& reader, const CoreTokens& core, const json::Array& checks,
                  SlotMap& slots) {
  // Only the first kFormChecksExamined entries are looked at; a malformed entry is skipped but
  // still uses up one of them.
  std::vector<std::string_view> confirmed, refuted;
  const std::size_t examined = std::min(checks.size(), kFormChecksExamined);
  for (std::size_t i = 0; i < examined; ++i) {
    const json::Value* question = checks[i].find("q");
    const json::Value* check_inputs = checks[i].find("inputs");
    if (!question || !question->is_string() || !check_inputs || !check_inputs->is_object())
      continue;
    std::vector<QuestionToken> tokens = core_copy(question->text());
    if (tokens.size() != core.size()) continue;
    std::optional<std::size_t> changed;
    bool one_change = true;
    // Finds the only token whose text differs. A second difference sets one_change to false and
    // ends the loop, and equal texts leave changed empty; both skip the paraphrase, as a different
    // token count does.
    for (std::size_t p = 0; p < tokens.size() && one_change; ++p) {
      if (tokens[p].text == core[p].text) continue;
      one_change = !changed;
      changed = p;
    }
    if (!changed || !one_change) continue;
    SlotMap at_d;
    for (const auto& slot : slots)
      if (slot.second.position == *changed) at_d.push_back(slot);
    if (at_d.empty()) continue;
    const std::vector<std::string_view> differing =
        reader.differing_names(check_inputs->object());
    // Confirms only when the paraphrase changes exactly as many inputs as there are slots at the
    // changed place and each reads back; otherwise every slot there is refuted, e.g. changing 5 to
    // 6 while also changing an unrelated input refutes the slot at 5.
    const bool confirms =
        differing.size() == at_d.size() &&
        reader.check_confirms(std::move(tokens), *changed, at_d, differing,
                              check_inputs->object());
    for (const auto& slot : at_d) add_name(confirms ? confirmed : refuted, slot.first);
  }
  // A slot survives only if some paraphrase confirmed it and none refuted it, so a checks array
  // that confirms nothing drops every slot.
  std::erase_if(slots, [&](const auto& slot) {
    const auto has = [&](const std::vector<std::string_view>& names) {
      return std::find(names.begin(), names.end(), slot.first) != names.end();
    };
    return !has(confirmed) || has(refuted);
  });
}

}  // namespace

std::optional<FormTemplate> read_form(const ModelPack& model, const json::Value& form) {
  const json::Value* question = form.find("q");
  if (!question || !question->is_string()) return std::nullopt;
  const CoreTokens core(core_copy(question->text()));
  FormTemplate result;
  // Every flag starts at 0; only unit tokens after a bound value are set to 1 below.
  result.fixed.assign(core.size(), 0);
  if (const json::Value* outcome = form.find("outcome"); outcome && outcome->is_string())
    result.outcome = outcome->text();
  // Any outcome other than "SOLVED", a missing one included, gives a template of tokens and
  // outcome only, with no key and no slots.
  if (result.outcome != "SOLVED") {
    result.tokens = core.tokens();
    return result;
  }
  const json::Value* key = form.find("key");
  const json::Value* inputs = form.find("inputs");
  if (!key || !key->is_string() || key->text().empty() || !inputs || !inputs->is_object())
    return std::nullopt;
  result.key = key->text();
  // A key that names no formula relation leaves relation null, and the inputs are then matched as
  // procedure inputs.
  const Relation* relation = find_capability(model.relations, result.key);
  const FormReader reader{model, inputs->object(), result.key, relation};

  std::vector<Candidate> candidates;
  for (std::size_t p = 0; p < core.size(); ++p) {
    const TokenKind kind = core[p].kind;
    // Only number and list tokens can carry a value. Each such token is tried against every input,
    // so one token can give candidates for several inputs.
    if ((kind != TokenKind::Number && kind != TokenKind::List) || core.after_caret(p)) continue;
    for (const json::Member& m : inputs->object()) {
      if (relation)
        formula_candidates(model, *relation, core, p, m.name, m.value, candidates);
      else
        procedure_candidates(core, p, m.name, m.value, candidates);
    }
  }
  SlotMap slots;
  for (Candidate& c : unique_claims(core, std::move(candidates)))
    slots.emplace_back(c.name, TokenBinding{c.position, std::move(c.form)});
  // Without a checks array the unique candidates are kept unconfirmed.
  if (const json::Value* checks = form.find("checks"); checks && checks->is_array())
    apply_checks(reader, core, checks->array(), slots);

  // Slots are written in the order of the documented inputs, not of the tokens.
  for (const json::Member& m : inputs->object()) {
    const auto slot = std::find_if(slots.begin(), slots.end(),
                                   [&](const auto& s) { return s.first == m.name; });
    if (slot != slots.end()) {
      const TokenBinding& binding = slot->second;
      // The tokens that the unit reading used after a bound value become fixed, so a question read
      // by the template must repeat that unit exactly; e.g. a unit read over two tokens after a
      // value at 3 sets fixed[4] and fixed[5].
      const std::string* unit = nullptr;
      if (const UnitText* u = std::get_if<UnitText>(&binding.form)) unit = &u->unit;
      if (const UnitSi* u = std::get_if<UnitSi>(&binding.form)) unit = &u->unit;
      if (unit && !unit->empty())
        if (const std::optional<UnitAfter>& after = core.unit_after(binding.position))
          for (std::size_t i = 1; i <= after->used && binding.position + i < core.size(); ++i)
            result.fixed[binding.position + i] = 1;
      result.slots.push_back(FormSlot{m.name, binding});
      continue;
    }
    // An unplaced procedure input keeps its documented JSON value. An unplaced formula input keeps
    // only its "si" member, and a missing or non-finite one rejects the whole form.
    if (!relation) {
      result.slots.push_back(FormSlot{m.name, m.value});
      continue;
    }
    const json::Value* si = finite_si(m.value);
    if (!si) return std::nullopt;
    result.slots.push_back(FormSlot{m.name, *si});
  }
  if (const json::Value* target = form.find("target"); target && target->is_string())
    result.target = target->text();
  result.tokens = core.tokens();
  return result;
}

}  // namespace tn
