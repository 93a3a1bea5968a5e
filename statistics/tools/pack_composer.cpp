#include "pack_composer.h"

#include <algorithm>
#include <utility>

namespace tn::stats {
namespace {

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

std::expected<json::Value, std::string> read_source(const PackSource& source) {
  json::ReadResult r = json::read(source.text);
  if (!r) return std::unexpected(source.name + ": " + r.error.message);
  // Report what cannot be written canonically against the file that holds it.
  if (auto text = write_canonical_json(*r.value); !text)
    return std::unexpected(source.name + ": " + text.error());
  return std::move(*r.value);
}

}  // namespace

std::expected<std::string, std::string> write_canonical_json(const json::Value& value) {
  std::string out;
  if (auto r = append_value(out, value); !r) return std::unexpected(r.error());
  return out;
}

std::expected<std::string, std::string> compose_pack(const PackSource& base,
                                                     const std::vector<PackSource>& procedures) {
  auto pack = read_source(base);
  if (!pack) return std::unexpected(pack.error());
  if (!pack->is_object()) return std::unexpected(base.name + ": the pack must be a JSON object");
  if (pack->find("procedures"))
    return std::unexpected(base.name + ": \"procedures\" comes from the procedure files");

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
      if (!key || !key->is_string() || key->text().empty())
        return std::unexpected(source.name + ": a procedure entry has no \"key\" text");
      std::string k = key->text();
      entries.push_back(Entry{std::move(k), &source.name, std::move(item)});
    }
  }
  std::ranges::stable_sort(entries, {}, &Entry::key);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].key == entries[i - 1].key)
      return std::unexpected("the key \"" + entries[i].key + "\" appears twice (" +
                             *entries[i - 1].file + ", " + *entries[i].file + ")");
  }
  json::Array list;
  list.reserve(entries.size());
  for (Entry& e : entries) list.push_back(std::move(e.value));
  pack->object().add("procedures", json::Value(std::move(list)));
  return write_canonical_json(*pack);
}

}  // namespace tn::stats
