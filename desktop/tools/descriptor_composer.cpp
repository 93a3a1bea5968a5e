/*
 * Composes the descriptor text for one model pack in three passes, each able to stop with a
 * message naming the file or key at fault. First it takes the pack's entry from the model index
 * and checks that the index lists every procedure of the pack exactly once. Then it parses the
 * topic source files, each an object from capability key to written members, and checks that every
 * entry sits in its topic's file, appears once and holds only allowed members. Last, it walks the
 * index's topics in order, merging pack data with the written members, and serializes the
 * descriptor.
 */
#include "descriptor_composer.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "core/model_pack.h"
#include "json/json.h"
#include "structured_example.h"

namespace tn::desktop {
namespace {

using Fail = std::unexpected<std::string>;

// The members a source entry may write, in the order the descriptor writes a capability's
// members (the explanation goes to the descriptor's "explain" map).
constexpr std::string_view kWritten[] = {"purpose", "eq",        "conditions",
                                         "math",    "cond_math", "explain"};
// What the pack gives; an entry that writes one of these would contradict the pack.
constexpr std::string_view kFromPack[] = {"name", "kind", "outputs", "question", "example"};

// Linear search; the name lists are a handful of entries long.
bool one_of(std::string_view name, std::span<const std::string_view> names) {
  return std::ranges::find(names, name) != names.end();
}

// Keeps the text after the last '/', or the whole path when there is none, so
// "topics/Two_samples.json" gives "Two_samples.json".
std::string file_name_of(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Absent members and members that are not strings both read as the empty string, so a model
// without "display" still composes.
std::string text_member(const json::Value& object, std::string_view name) {
  const json::Value* v = object.find(name);
  return v && v->is_string() ? v->text() : std::string();
}

// One topic of the index entry, with its capability keys in the index's order.
struct IndexTopicEntry {
  std::string name;
  std::vector<std::string> keys;
};

// The model's texts, copied unchanged into the descriptor, and its topics.
struct IndexEntry {
  std::string display, field, summary;
  std::vector<IndexTopicEntry> topics;
};

// Returns at the first array element whose "id" equals the pack's model, so any later element with
// the same id is never read. Each entry in "caps" is an array such as ["k", "Name", ...] whose
// first item is the key and whose second must equal the pack's procedure name.
std::expected<IndexEntry, std::string> read_index_entry(std::string_view text,
                                                        const ModelPack& pack) {
  const json::ReadResult doc = json::read(text);
  if (!doc) return Fail("model index: " + doc.error.message);
  if (!doc.value->is_array()) return Fail("model index: expected an array of models");
  for (const json::Value& model : doc.value->array()) {
    if (text_member(model, "id") != pack.model) continue;
    IndexEntry entry{text_member(model, "display"),
                     text_member(model, "field"),
                     text_member(model, "summary"),
                     {}};
    const json::Value* topics = model.find("topics");
    if (!topics || !topics->is_array())
      return Fail("model index: " + pack.model + " has no topics");
    for (const json::Value& topic : topics->array()) {
      IndexTopicEntry t{text_member(topic, "name"), {}};
      const json::Value* caps = topic.find("caps");
      if (!caps || !caps->is_array()) return Fail("model index: topic " + t.name + " has no caps");
      for (const json::Value& cap : caps->array()) {
        if (!cap.is_array() || cap.array().empty() || !cap.array()[0].is_string())
          return Fail("model index: topic " + t.name + " has an entry without a key");
        const std::string& key = cap.array()[0].text();
        // If several procedures share a key, the last one found is the one compared.
        const Procedure* proc = nullptr;
        for (const Procedure& p : pack.procedures)
          if (p.key == key) proc = &p;
        if (!proc) return Fail("model index: " + key + " is not a capability of the pack");
        if (cap.array().size() < 2 || !cap.array()[1].is_string() ||
            cap.array()[1].text() != proc->name)
          return Fail("model index: the entry of " + key + " does not carry the pack's name \"" +
                      proc->name + "\"");
        t.keys.push_back(key);
      }
      entry.topics.push_back(std::move(t));
    }
    return entry;
  }
  return Fail("model index: no model " + pack.model);
}

// Succeeds only when every member is allowed, written once and of the right type. Members taken
// from the pack are tested before unknown ones, so they get the more specific message.
std::expected<void, std::string> check_entry(const std::string& where, const json::Value& entry) {
  if (!entry.is_object()) return Fail(where + ": the entry must be an object");
  std::set<std::string> seen;
  for (const json::Member& m : entry.object()) {
    if (!seen.insert(m.name).second) return Fail(where + ": \"" + m.name + "\" is written twice");
    if (one_of(m.name, kFromPack))
      return Fail(where + ": \"" + m.name + "\" comes from the model pack; leave it out");
    if (!one_of(m.name, kWritten)) return Fail(where + ": unknown member \"" + m.name + "\"");
    const json::Value& v = m.value;
    // These three members must be arrays; "purpose" must be text.
    const bool list = m.name == "eq" || m.name == "conditions" || m.name == "cond_math";
    if (m.name == "purpose" && !v.is_string()) return Fail(where + ": \"purpose\" is a text");
    if (list && !v.is_array()) return Fail(where + ": \"" + m.name + "\" is a list");
    if (m.name == "explain") {
      if (!v.is_object()) return Fail(where + ": \"explain\" is an object");
      std::set<std::string> templates;
      for (const json::Member& t : v.object()) {
        // Each member must be "short" or "standard", a text, and appear at most once; either may
        // be absent, and an empty object passes.
        if ((t.name != "short" && t.name != "standard") || !t.value.is_string() ||
            !templates.insert(t.name).second)
          return Fail(where + ": \"explain\" holds one \"short\" and one \"standard\" text");
      }
    }
  }
  const json::Value* conditions = entry.find("conditions");
  const json::Value* cond_math = entry.find("cond_math");
  // Both members were checked as arrays above, so sizes compare directly: two conditions need
  // exactly two "cond_math" items.
  if (cond_math && (!conditions || cond_math->array().size() != conditions->array().size()))
    return Fail(where + ": \"cond_math\" needs one tree or null per condition");
  return {};
}

// Members are added in the descriptor's order: name, kind, purpose, eq, conditions, outputs,
// question, math, cond_math, example. Written members that are absent are skipped, and only the
// first of the procedure's questions is kept.
json::Value capability_entry(const ModelPack& pack, const Procedure& proc,
                             const stats::StructuredExample& example, const json::Value* written) {
  json::Object cap;
  const auto copy = [&](std::string_view member) {
    if (const json::Value* v = written ? written->find(member) : nullptr)
      cap.add(std::string(member), *v);
  };
  cap.add("name", json::Value(proc.name));
  cap.add("kind", json::Value("procedure"));
  copy("purpose");
  copy("eq");
  copy("conditions");
  json::Array outputs;
  for (const ProcedureOutput& out : proc.outputs) {
    json::Object o;
    o.add("symbol", json::Value(out.symbol));
    o.add("meaning", json::Value(out.meaning));
    o.add("unit", json::Value(find_kind(pack, out.kind)));
    outputs.emplace_back(std::move(o));
  }
  cap.add("outputs", json::Value(std::move(outputs)));
  if (!proc.questions.empty()) cap.add("question", json::Value(proc.questions.front()));
  copy("math");
  copy("cond_math");
  json::Object values;
  // Follows the declared inputs' order; an input the example does not set is left out, and each
  // one it sets becomes a pair of its value and an empty text.
  for (const ProcedureInput& input : proc.inputs) {
    if (const stats::ExampleArgument* arg = example.find(input.symbol))
      values.add(input.symbol, json::Value(json::Array{json::Value(arg->value), json::Value("")}));
  }
  cap.add("example", json::Value(std::move(values)));
  return json::Value(std::move(cap));
}

}  // namespace

// Spaces become underscores, so topic "Two samples" lives in "Two_samples.json".
std::string topic_source_file(std::string_view topic) {
  std::string name(topic);
  std::ranges::replace(name, ' ', '_');
  return name + ".json";
}

std::expected<std::string, std::string> compose_descriptor(
    const ModelPack& pack, std::string_view index_text,
    const std::vector<DescriptorSource>& sources) {
  auto index = read_index_entry(index_text, pack);
  if (!index) return Fail(index.error());

  std::unordered_map<std::string, const Procedure*> procedures;
  for (const Procedure& p : pack.procedures) procedures.emplace(p.key, &p);
  // Keys were already matched to pack procedures, so after both loops the listed keys are exactly
  // the pack's keys.
  std::set<std::string> listed;
  for (const IndexTopicEntry& topic : index->topics)
    for (const std::string& key : topic.keys)
      if (!listed.insert(key).second) return Fail("model index: " + key + " is listed twice");
  for (const Procedure& p : pack.procedures)
    if (!listed.contains(p.key)) return Fail("model index: " + p.key + " is not listed");

  // The sources must outlive the written entries that point into them.
  std::vector<json::Value> documents;
  // Without the reserve, a push_back could reallocate the vector and move earlier documents,
  // leaving the pointers in `written` dangling.
  documents.reserve(sources.size());
  std::unordered_map<std::string, const json::Value*> written;  // the entries by key
  for (const DescriptorSource& source : sources) {
    json::ReadResult doc = json::read(source.text);
    if (!doc) return Fail(source.name + ": " + doc.error.message);
    if (!doc.value->is_object())
      return Fail(source.name + ": expected an object from capability key to its content");
    documents.push_back(std::move(*doc.value));
    // Only the file name is compared with the topic's home file, so the directory a source comes
    // from does not matter.
    const std::string file = file_name_of(source.name);
    for (const json::Member& m : documents.back().object()) {
      const std::string where = source.name + ": " + m.name;
      const auto proc = procedures.find(m.name);
      if (proc == procedures.end()) return Fail(where + " is not a capability of the pack");
      const std::string home = topic_source_file(proc->second->topic);
      if (file != home)
        return Fail(where + " is listed under " + proc->second->topic + ": its entry belongs in " +
                    home);
      // A key taken from an earlier member or an earlier file.
      if (written.contains(m.name)) return Fail(where + " has a second entry");
      if (auto checked = check_entry(where, m.value); !checked) return Fail(checked.error());
      written.emplace(m.name, &m.value);
    }
  }

  json::Array topics;
  json::Object caps;
  std::map<std::string, json::Value> explain;  // written in ascending key order
  // Walking the index keeps both topics and capabilities in the index's order; a listed key with
  // no written entry fails here and names the file it belongs in.
  for (const IndexTopicEntry& topic : index->topics) {
    json::Array keys;
    for (const std::string& key : topic.keys) {
      keys.emplace_back(key);
      const Procedure& proc = *procedures.at(key);
      const auto entry = written.find(key);
      if (entry == written.end())
        return Fail(topic_source_file(proc.topic) + ": no entry for " + key);
      // Every argument the example sets must be one of the procedure's declared inputs; the
      // example may leave inputs out.
      auto example = stats::parse_structured_example(proc.structured_example);
      if (!example) return Fail(key + ": the worked example does not read: " + example.error());
      for (const stats::ExampleArgument& arg : example->arguments) {
        const bool declared = std::ranges::any_of(
            proc.inputs, [&](const ProcedureInput& in) { return in.symbol == arg.symbol; });
        if (!declared)
          return Fail(key + ": the worked example sets " + arg.symbol + ", which is not an input");
      }
      caps.add(key, capability_entry(pack, proc, *example, entry->second));
      if (const json::Value* e = entry->second->find("explain")) {
        // Whatever order the source used, the templates are written as "short" and then
        // "standard", each only if present.
        json::Object templates;  // "short" first, then "standard"
        for (std::string_view name : {"short", "standard"})
          if (const json::Value* t = e->find(name)) templates.add(std::string(name), *t);
        explain.emplace(key, json::Value(std::move(templates)));
      }
    }
    json::Object t;
    t.add("name", json::Value(topic.name));
    t.add("caps", json::Value(std::move(keys)));
    topics.emplace_back(std::move(t));
  }

  // Top-level members come in this fixed order, with "explain" last.
  json::Object descriptor;
  descriptor.add("id", json::Value(pack.model));
  descriptor.add("dist", json::Value(pack.distribution));
  descriptor.add("display", json::Value(index->display));
  descriptor.add("field", json::Value(index->field));
  descriptor.add("summary", json::Value(index->summary));
  descriptor.add("version", json::Value(pack.version));
  descriptor.add("topics", json::Value(std::move(topics)));
  descriptor.add("caps", json::Value(std::move(caps)));
  json::Object explain_map;
  // The map yields keys in ascending order, not in the index's order.
  for (auto& [key, templates] : explain) explain_map.add(key, std::move(templates));
  descriptor.add("explain", json::Value(std::move(explain_map)));
  return json::write(json::Value(std::move(descriptor)));
}

}  // namespace tn::desktop
