// The capability search's cache: the last search that reached the engine (its query, its limit
// and its hits), shared by all threads behind one mutex.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/search_hit.h"

namespace tn::desktop {

// One cached result. An exception that escapes while the lock is held (a copy that runs out of
// memory) leaves the entry suspect: from then on the cache is bypassed, every lookup misses and
// nothing is stored, while searching goes on without it.
template <typename Hit>
class OneEntryCache {
 public:
  // A copy of the hits cached for exactly this query and limit.
  std::optional<std::vector<Hit>> lookup(std::string_view query, std::size_t limit) {
    std::optional<std::vector<Hit>> hits;
    locked([&] {
      if (query_ && *query_ == query && limit_ == limit) hits = hits_;
    });
    return hits;
  }

  // Replaces the entry.
  void store(std::string query, std::size_t limit, std::vector<Hit> hits) {
    locked([&] {
      query_ = std::move(query);
      limit_ = limit;
      hits_ = std::move(hits);
    });
  }

  // Whether an exception escaped while the lock was held.
  bool bypassed() const { return poisoned_.load(); }

 private:
  template <typename F>
  void locked(F&& f) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (poisoned_.load()) return;
    try {
      f();
    } catch (...) {
      poisoned_.store(true);
      throw;  // the lock is released on the way out
    }
  }

  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  std::optional<std::string> query_;  // none: nothing cached yet
  std::size_t limit_ = 0;
  std::vector<Hit> hits_;
};

using SearchCache = OneEntryCache<SearchHit>;

// The shared cache, empty until the first search stores its result; never destroyed.
SearchCache& init_search_cache();

}  // namespace tn::desktop
