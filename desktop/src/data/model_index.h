// The built-in index of the model family; the desktop keeps the entry of its own model.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tn::desktop {

struct IndexCapability {
  std::string key;
  std::string description;
  std::string kind;
  bool operator==(const IndexCapability&) const = default;
};

struct IndexTopic {
  std::string name;
  std::vector<IndexCapability> caps;
};

struct IndexModel {
  std::string id;
  std::string display;
  std::string field;
  std::string summary;
  std::string version;
  std::vector<IndexTopic> topics;
};

// Reads an index document (a JSON array of models) and keeps the models whose id is
// "statistics"; the error names the record that could not be read.
std::expected<std::vector<IndexModel>, std::string> read_model_index(std::string_view text);

// The shared index, read from the built-in document on first use. An unreadable document is a
// program defect: panics with "the bundled index is valid" and the reader's error, and the next
// call tries again.
const std::vector<IndexModel>& load_model_index();

// The first model with exactly this id, or null.
const IndexModel* find_index_model(const std::vector<IndexModel>& index, std::string_view id);

// How many capabilities the model's topics list.
std::size_t capability_count(const IndexModel& model);

// Where the model lists a capability: its first topic that has the key, and the entry there;
// both null when no topic has it.
struct IndexListing {
  const IndexTopic* topic = nullptr;
  const IndexCapability* capability = nullptr;
};
IndexListing find_index_listing(const IndexModel& model, std::string_view key);

}  // namespace tn::desktop
