/*
 * Turns the capability search engine's JSON answer into an ordered list of SearchHits.
 * search_model trims leading white space, answers from the shared search cache when it can, and
 * otherwise asks search_capabilities. It then reads the array, builds each hit with
 * make_search_hit, sorts stably with hit_before, cuts the list to the limit and stores it in the
 * cache. make_search_hit prefers the model index's names over the engine's, and hit_score turns
 * any missing or non-finite score into 0.
 */
#include "search/capability_search.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ask/capability_search.h"
#include "base/unicode_text.h"
#include "core/model_pack.h"
#include "data/builtin_models.h"
#include "data/model_index.h"
#include "json/json.h"
#include "model.h"
#include "search/search_cache.h"

namespace tn::desktop {

namespace {

// Higher score first; ties (and scores that do not compare) by model id, then key.
bool hit_before(const SearchHit& a, const SearchHit& b) {
  if (a.score > b.score) return true;
  if (b.score > a.score) return false;
  // For equal scores, ordering by model id and then by key gives the same order every time.
  if (a.model_id != b.model_id) return a.model_id < b.model_id;
  return a.key < b.key;
}

}  // namespace

float hit_score(const json::Value* score) {
  if (score == nullptr || !score->is_number()) return 0.0f;
  const std::optional<double> x = score->as_double();
  // A score of infinity or NaN becomes 0, so such a score is never ranked first.
  return x && std::isfinite(*x) ? static_cast<float>(*x) : 0.0f;
}

SearchHit make_search_hit(std::string_view model_id, std::string_view key, std::string_view name,
                          std::string_view topic, float score) {
  SearchHit hit;
  hit.key = key;
  hit.model_id = model_id;
  hit.score = score;
  const IndexModel* model = find_index_model(load_model_index(), model_id);
  hit.model_display = model != nullptr ? model->display : std::string(model_id);
  const IndexListing listing = model != nullptr ? find_index_listing(*model, key) : IndexListing{};
  // When the index lists the key under a topic, its description and topic name replace the name
  // and topic that were passed in.
  if (listing.topic != nullptr) {
    hit.name = listing.capability->description;
    hit.topic = listing.topic->name;
    return hit;
  }
  // An empty name is shown as the key itself.
  hit.name = name.empty() ? key : name;
  hit.topic = topic;
  return hit;
}

std::vector<SearchHit> search_model(std::string_view query, std::size_t limit) {
  // Only leading white space is trimmed, so "  mean " is searched, and cached, as "mean ".
  const std::string_view q = trim_leading_white_space(query);
  if (q.empty()) return {};
  SearchCache& cache = init_search_cache();
  // A cache hit returns the stored hits without asking the engine.
  if (std::optional<std::vector<SearchHit>> cached = cache.lookup(q, limit)) return *cached;

  const std::string answer = search_capabilities(stats::statistics_model(), q, limit);
  const json::ReadResult read = json::read(answer);
  std::vector<SearchHit> hits;
  if (read && read.value->is_array()) {
    for (const json::Value& item : read.value->array()) {
      const json::Value* key = item.find("key");
      // Elements without a string "key" are skipped. A malformed answer or one that is not an
      // array gives no hits at all.
      if (key == nullptr || !key->is_string()) continue;
      hits.push_back(make_search_hit(MODEL_ID, key->text(), read_string_field(item, "name"),
                                     read_string_field(item, "topic"), hit_score(item.find("score"))));
    }
  }
  std::stable_sort(hits.begin(), hits.end(), hit_before);
  // The list is cut after sorting, so the best `limit` hits are kept even when the engine returns
  // more.
  if (hits.size() > limit) hits.resize(limit);
  // The trimmed query and the limit together form the cache key.
  cache.store(std::string(q), limit, hits);
  return hits;
}

}  // namespace tn::desktop
