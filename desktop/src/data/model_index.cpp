/*
 * Reads the embedded model index, a JSON list of models each holding topics of capability triples,
 * and caches it for the process. read_model_index parses with a depth cap, reads every entry
 * through read_model, and then drops all models but "statistics". load_model_index builds this
 * once on the heap and panics when the bundled text does not read. The lookups below scan the
 * cached vectors linearly and return pointers into them.
 */
#include "data/model_index.h"

#include "base/panic.h"
#include "core/embedded.h"
#include "data/record_reader.h"

TN_DECLARE_EMBEDDED(model_index)

namespace tn::desktop {
namespace {

// The built-in documents nest at most a few levels; anything deeper is not a valid index.
constexpr std::size_t kMaxDepth = 128;

// A three-text array filled as key, description and kind, in that order.
ReadStatus read_capability(const json::Value& v, IndexCapability& cap) {
  std::string* texts[] = {&cap.key, &cap.description, &cap.kind};
  return read_text_tuple(v, texts);
}

ReadStatus read_topic(const json::Value& v, IndexTopic& topic) {
  const RecordField fields[] = {
      {"name", true, [&](const json::Value& x) { return read_text(x, topic.name); }},
      {"caps", true,
       [&](const json::Value& x) { return read_list(x, topic.caps, read_capability); }},
  };
  return read_record(v, "IndexTopic", fields);
}

ReadStatus read_model(const json::Value& v, IndexModel& model) {
  const RecordField fields[] = {
      {"id", true, [&](const json::Value& x) { return read_text(x, model.id); }},
      {"display", true, [&](const json::Value& x) { return read_text(x, model.display); }},
      {"field", true, [&](const json::Value& x) { return read_text(x, model.field); }},
      {"summary", true, [&](const json::Value& x) { return read_text(x, model.summary); }},
      {"version", true, [&](const json::Value& x) { return read_text(x, model.version); }},
      {"topics", true,
       [&](const json::Value& x) { return read_list(x, model.topics, read_topic); }},
  };
  return read_record(v, "IndexModel", fields);
}

}  // namespace

std::expected<std::vector<IndexModel>, std::string> read_model_index(std::string_view text) {
  const json::ReadResult doc = json::read(text, json::ReadOptions{.max_depth = kMaxDepth});
  if (!doc) return std::unexpected(doc.error.message);
  std::vector<IndexModel> models;
  if (ReadStatus s = read_list(*doc.value, models, read_model); !s)
    return std::unexpected(s.error());
  // The filter runs after reading, so a malformed entry for any other model still fails the whole
  // index.
  std::erase_if(models, [](const IndexModel& m) { return m.id != "statistics"; });
  return models;
}

const std::vector<IndexModel>& load_model_index() {
  // A throwing initializer leaves the static unbuilt, so the next call reads the text again.
  static const std::vector<IndexModel>& index = *[] {
    auto models = read_model_index(TN_EMBEDDED_TEXT(model_index));
    if (!models) panic("the bundled index is valid: " + models.error());
    return new std::vector<IndexModel>(std::move(*models));  // lives until the process ends
  }();
  return index;
}

const IndexModel* find_index_model(const std::vector<IndexModel>& index, std::string_view id) {
  for (const IndexModel& m : index)
    if (m.id == id) return &m;
  return nullptr;
}

// Sums the capabilities of every topic; a key listed under two topics counts twice.
std::size_t capability_count(const IndexModel& model) {
  std::size_t count = 0;
  for (const IndexTopic& topic : model.topics) count += topic.caps.size();
  return count;
}

// The first capability with the key wins, searching topics in order. With no match, the default
// listing is returned.
IndexListing find_index_listing(const IndexModel& model, std::string_view key) {
  for (const IndexTopic& topic : model.topics)
    for (const IndexCapability& cap : topic.caps)
      if (cap.key == key) return IndexListing{&topic, &cap};
  return {};
}

}  // namespace tn::desktop
