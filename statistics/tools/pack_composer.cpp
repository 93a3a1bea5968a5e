/*
 * Builds the statistics pack's embedded text from its JSON sources. Each source is parsed and
 * checked for canonical writability, so errors name their file. Procedure entries from all files
 * are gathered, sorted by key and refused on a repeated key. FormReader then checks each entry's
 * documented questions against its questions, templates and declared inputs, and lifts them into
 * one top-level "forms" array. The assembled pack is written by append_value, which sorts every
 * object's members by name, recursively.
 */
#include "pack_composer.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace tn::stats {
namespace {

// Writes one value recursively and stops at the first error, leaving out partly written. Members
// are sorted through pointers, so nothing is copied, and a repeated name then sits next to its
// twin, where one pass finds it.
std::expected<void, std::string> append_value(std::string& out, const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::Null: out += "null"; break;
    case json::Kind::Bool: out += v.as_bool() ? "true" : "false"; break;
    case json::Kind::Number: out += v.text(); break;
    case json::Kind::String:
      if (!json::write_ascii_string(out, v.text()))
        return std::unexpected("a string is not valid UTF-8");
      break;
    case json::Kind::Array: {
      out += '[';
      bool first = true;
      for (const json::Value& item : v.array()) {
        if (!first) out += ", ";
        first = false;
        if (auto r = append_value(out, item); !r) return r;
      }
      out += ']';
      break;
    }
    case json::Kind::Object: {
      std::vector<const json::Member*> members;
      for (const json::Member& m : v.object()) members.push_back(&m);
      std::ranges::sort(members, {}, &json::Member::name);
      out += '{';
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) {
          if (members[i]->name == members[i - 1]->name)
            return std::unexpected("an object has two members named \"" + members[i]->name + "\"");
          out += ", ";
        }
        if (!json::write_ascii_string(out, members[i]->name))
          return std::unexpected("a member name is not valid UTF-8");
        out += ": ";
        if (auto r = append_value(out, members[i]->value); !r) return r;
      }
      out += '}';
      break;
    }
  }
  return {};
}

// The canonical text made here is thrown away. Writing it now makes a bad UTF-8 string or a
// doubled member name fail with this file's name, and not later on the merged pack.
std::expected<json::Value, std::string> read_source(const PackSource& source) {
  json::ReadResult r = json::read(source.text);
  if (!r) return std::unexpected(source.name + ": " + r.error.message);
  // Report what cannot be written canonically against the file that holds it.
  if (auto text = write_canonical_json(*r.value); !text)
    return std::unexpected(source.name + ": " + text.error());
  return std::move(*r.value);
}

// The documented questions of one procedure entry, taken out of it: each answered question gets
// the procedure's key, and each must be one of the procedure's questions or templates, in
// question order, written in the shape the question reader reads.
class FormReader {
 public:
  FormReader(const json::Value& entry, std::string key) : entry_(entry), key_(std::move(key)) {}

  // next_question is the index of the next question expected. A form equal to it advances the
  // index. A form equal to any other question is refused as out of order: with questions [A, B]
  // and forms [B, A], B is not questions[0] and is refused. A text that is both a question and a
  // template is handled as a question, since those branches come first. Each template that is no
  // question may appear once.
  std::expected<json::Array, std::string> read(const json::Value& forms) {
    if (!forms.is_array()) return fail("\"forms\" must be an array of documented questions");
    const std::vector<std::string> questions = texts("questions");
    const std::vector<std::string> templates = texts("templates");
    std::size_t next_question = 0;
    std::vector<std::string> template_forms;
    json::Array out;
    for (const json::Value& form : forms.array()) {
      const json::Value* q = form.find("q");
      if (!form.is_object() || !q || !q->is_string())
        return fail("a documented question has no \"q\" text");
      const std::string& text = q->text();
      if (next_question < questions.size() && text == questions[next_question]) {
        ++next_question;
      } else if (std::ranges::find(questions, text) != questions.end()) {
        return fail("the form \"" + text + "\" is out of the order of the questions");
      } else if (std::ranges::find(templates, text) != templates.end() &&
                 std::ranges::find(template_forms, text) == template_forms.end()) {
        // A template that is no question is documented only as an answered question.
        if (const json::Value* outcome = form.find("outcome");
            !outcome || !outcome->is_string() || outcome->text() != "SOLVED")
          return fail("the form \"" + text + "\" of a template must be answered");
        template_forms.push_back(text);
      } else {
        return fail("the form \"" + text + "\" is not one of its questions or templates");
      }
      auto read = read_form(form, text);
      if (!read) return std::unexpected(read.error());
      out.push_back(std::move(*read));
    }
    // Every question must have had a form by the end.
    if (next_question < questions.size())
      return fail("the question \"" + questions[next_question] + "\" has no form");
    return out;
  }

 private:
  // Prefixes every message with the procedure's key, so the caller needs to add only the file
  // name.
  std::unexpected<std::string> fail(const std::string& message) const {
    return std::unexpected("procedure \"" + key_ + "\": " + message);
  }

  // A missing member or a non-array gives an empty list, and non-string items are skipped.
  std::vector<std::string> texts(std::string_view member) const {
    std::vector<std::string> out;
    if (const json::Value* list = entry_.find(member); list && list->is_array())
      for (const json::Value& item : list->array())
        if (item.is_string()) out.push_back(item.text());
    return out;
  }

  static bool has_only(const json::Value& object, std::initializer_list<std::string_view> names) {
    for (const json::Member& m : object.object())
      if (std::ranges::find(names, m.name) == names.end()) return false;
    return true;
  }

  // The outcome must be one of the four the question reader knows. An unanswered form may hold
  // only q and outcome. An answered one needs a non-empty inputs object that fits the
  // declarations, every required input, and 1 to kMaxChecks checks.
  std::expected<json::Value, std::string> read_form(const json::Value& form,
                                                    const std::string& text) const {
    const json::Value* outcome = form.find("outcome");
    static constexpr std::string_view kOutcomes[] = {"SOLVED", "INVALID_INPUT", "NEEDS_INPUT",
                                                     "OUT_OF_SCOPE"};
    if (!outcome || !outcome->is_string() ||
        std::ranges::find(kOutcomes, outcome->text()) == std::end(kOutcomes))
      return fail("the form \"" + text + "\" has no outcome of the question reader");
    json::Object out;
    out.add("q", json::Value(text));
    out.add("outcome", *outcome);
    if (outcome->text() != "SOLVED") {
      // The reader keeps no capability for a question that is not answered.
      if (!has_only(form, {"q", "outcome"}))
        return fail("the form \"" + text + "\" is not answered and states nothing further");
      return json::Value(std::move(out));
    }
    if (!has_only(form, {"q", "outcome", "inputs", "checks"}))
      return fail("the form \"" + text + "\" has members other than its inputs and checks");
    const json::Value* inputs = form.find("inputs");
    if (!inputs || !inputs->is_object() || inputs->object().empty())
      return fail("the form \"" + text + "\" states no inputs");
    if (auto r = check_inputs(*inputs, text); !r) return std::unexpected(r.error());
    // A declaration counts as required unless its "required" is the boolean false; a missing or
    // non-boolean value keeps it required.
    for (const json::Value& declared : declarations())
      if (const json::Value* required = declared.find("required");
          (!required || !required->is_bool() || required->as_bool()) &&
          !inputs->find(symbol_of(declared)))
        return fail("the form \"" + text + "\" does not state the required input \"" +
                    symbol_of(declared) + "\"");
    const json::Value* checks = form.find("checks");
    if (!checks || !checks->is_array() || checks->array().empty() ||
        checks->array().size() > kMaxChecks)
      return fail("the form \"" + text + "\" needs 1 to " + std::to_string(kMaxChecks) +
                  " paraphrase checks");
    for (const json::Value& check : checks->array()) {
      const json::Value* cq = check.find("q");
      const json::Value* ci = check.find("inputs");
      if (!check.is_object() || !has_only(check, {"q", "inputs"}) || !cq || !cq->is_string() ||
          !ci || !ci->is_object())
        return fail("a check of the form \"" + text + "\" is not a question with its inputs");
      if (auto r = check_inputs(*ci, cq->text()); !r) return std::unexpected(r.error());
      // A paraphrase states every input of its question, one of them perhaps changed.
      bool same_names = ci->object().size() == inputs->object().size();
      for (const json::Member& m : inputs->object()) same_names = same_names && ci->find(m.name);
      if (!same_names)
        return fail("the check \"" + cq->text() + "\" does not state the inputs of its form");
    }
    // The order members are added in does not matter, since the canonical writer sorts them.
    out.add("key", json::Value(key_));
    out.add("inputs", *inputs);
    out.add("checks", *checks);
    return json::Value(std::move(out));
  }

  const json::Array& declarations() const {
    // A static empty array lets a reference be returned when the entry declares no inputs.
    static const json::Array kNone;
    const json::Value* list = entry_.find("inputs");
    return list && list->is_array() ? list->array() : kNone;
  }

  // A declaration without a string symbol gives an empty name, which matches no stated input
  // unless one is named "".
  static std::string symbol_of(const json::Value& declared) {
    const json::Value* s = declared.find("symbol");
    return s && s->is_string() ? s->text() : std::string();
  }

  // Stated values as the reader reads them: numbers for numbers and integers, texts for lists
  // and tables, one of the choices for a choice.
  std::expected<void, std::string> check_inputs(const json::Value& inputs,
                                                const std::string& text) const {
    // A declaration with no string "type" is taken as a number. "integer" accepts any JSON number
    // here. A choice must equal one of the declared choices. Every other type needs a non-empty
    // string.
    for (const json::Member& m : inputs.object()) {
      const auto declared = std::ranges::find_if(
          declarations(), [&](const json::Value& d) { return symbol_of(d) == m.name; });
      if (declared == declarations().end())
        return fail("\"" + text + "\" states \"" + m.name + "\", which is no input");
      const json::Value* type = declared->find("type");
      const std::string t = type && type->is_string() ? type->text() : "number";
      bool fits = false;
      if (t == "number" || t == "integer") {
        fits = m.value.is_number();
      } else if (t == "choice") {
        const json::Value* choices = declared->find("choices");
        fits = m.value.is_string() && choices && choices->is_array() &&
               std::ranges::find(choices->array(), m.value) != choices->array().end();
      } else {
        fits = m.value.is_string() && !m.value.text().empty();
      }
      if (!fits)
        return fail("\"" + text + "\" states \"" + m.name + "\" in a form its " + t +
                    " input does not take");
    }
    return {};
  }

  // Upper bound on the paraphrase checks of one answered form.
  static constexpr std::size_t kMaxChecks = 12;
  const json::Value& entry_;
  std::string key_;
};

}  // namespace

// Builds the text in one string and passes up append_value's first error.
std::expected<std::string, std::string> write_canonical_json(const json::Value& value) {
  std::string out;
  if (auto r = append_value(out, value); !r) return std::unexpected(r.error());
  return out;
}

std::expected<std::string, std::string> compose_pack(const PackSource& base,
                                                     const std::vector<PackSource>& procedures) {
  auto pack = read_source(base);
  if (!pack) return std::unexpected(pack.error());
  // These two members are built from the procedure files below, so the base may not already hold
  // them.
  if (!pack->is_object()) return std::unexpected(base.name + ": the pack must be a JSON object");
  for (const char* member : {"procedures", "forms"})
    if (pack->find(member))
      return std::unexpected(base.name + ": \"" + member + "\" comes from the procedure files");

  // file points at the name inside the caller's procedures vector, which lives for the whole call.
  struct Entry {
    std::string key;
    const std::string* file;
    json::Value value;
  };
  std::vector<Entry> entries;
  for (const PackSource& source : procedures) {
    auto doc = read_source(source);
    if (!doc) return std::unexpected(doc.error());
    if (!doc->is_array())
      return std::unexpected(source.name + ": expected an array of procedure entries");
    for (json::Value& item : doc->array()) {
      const json::Value* key = item.find("key");
      if (!item.is_object() || !key || !key->is_string() || key->text().empty())
        return std::unexpected(source.name + ": a procedure entry has no \"key\" text");
      std::string k = key->text();
      entries.push_back(Entry{std::move(k), &source.name, std::move(item)});
    }
  }
  // stable_sort keeps file order among equal keys, so a duplicate report names the earlier file
  // first.
  std::ranges::stable_sort(entries, {}, &Entry::key);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].key == entries[i - 1].key)
      return std::unexpected("the key \"" + entries[i].key + "\" appears twice (" +
                             *entries[i - 1].file + ", " + *entries[i].file + ")");
  }
  // The documented questions leave their procedure entries for the pack's "forms", in key order.
  json::Array list;
  json::Array forms;
  list.reserve(entries.size());
  for (Entry& e : entries) {
    const json::Value* written = e.value.find("forms");
    // An entry without "forms" is read as an empty array. If it has questions, the first is then
    // reported as having no form.
    auto read = FormReader(e.value, e.key).read(written ? *written : json::Value(json::Array()));
    if (!read) return std::unexpected(*e.file + ": " + read.error());
    for (json::Value& form : *read) forms.push_back(std::move(form));
    // The entry goes into "procedures" with every member except its forms, which now live in the
    // pack's "forms".
    json::Object rest;
    for (const json::Member& m : e.value.object())
      if (m.name != "forms") rest.add(m.name, m.value);
    list.push_back(json::Value(std::move(rest)));
  }
  // add cannot meet an existing member here, because the base was refused if it held either name.
  pack->object().add("procedures", json::Value(std::move(list)));
  pack->object().add("forms", json::Value(std::move(forms)));
  return write_canonical_json(*pack);
}

}  // namespace tn::stats
