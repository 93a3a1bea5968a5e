// The side panel's search and the routing's closest capabilities: the engine ranks, this turns its
// answer into hits named as the model index names them, in a stable order, behind a one-entry cache.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "search/search_hit.h"

namespace tn::desktop {

// The capabilities that match a few words, best first, at most `limit`. A query of white space
// only gives none without asking the engine. Never fails.
std::vector<SearchHit> search_model(std::string_view query, std::size_t limit);

// One hit: name and topic from the model index when it lists the key, else the given ones (the
// key standing in for an empty name).
SearchHit make_search_hit(std::string_view model_id, std::string_view key, std::string_view name,
                          std::string_view topic, float score);

// The score a search answer element carries: its "score" when that is a number whose text reads as
// a finite double, as a 32-bit float; 0 otherwise.
float hit_score(const json::Value* score);

}  // namespace tn::desktop
