#include "search/search_cache.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

namespace tn::desktop {
namespace {

SearchHit hit(const char* key, float score) {
  return SearchHit{key, key, "Descriptive statistics", "Statistics", "statistics", score};
}

TEST(SearchCache, HoldsTheLastSearchForItsExactQueryAndLimit) {
  SearchCache cache;
  EXPECT_FALSE(cache.lookup("mean", 60));  // starts empty
  cache.store("mean", 60, {hit("mean", 2.0f), hit("median", 1.0f)});
  const auto hits = cache.lookup("mean", 60);
  ASSERT_TRUE(hits);
  EXPECT_EQ(*hits, (std::vector<SearchHit>{hit("mean", 2.0f), hit("median", 1.0f)}));
  EXPECT_FALSE(cache.lookup("mean", 6));    // another limit
  EXPECT_FALSE(cache.lookup("mean ", 60));  // a trailing blank is another query
  EXPECT_FALSE(cache.lookup("Mean", 60));
  cache.store("mean", 6, {hit("mean", 2.0f)});  // replaces the entry
  EXPECT_FALSE(cache.lookup("mean", 60));
  EXPECT_EQ(cache.lookup("mean", 6)->size(), 1u);
  cache.store("", 0, {});  // an empty result is cached too
  ASSERT_TRUE(cache.lookup("", 0));
  EXPECT_TRUE(cache.lookup("", 0)->empty());
  EXPECT_FALSE(cache.bypassed());
}

TEST(SearchCache, SharedCacheIsBuiltOnce) {
  SearchCache* seen[2] = {};
  std::thread a([&] { seen[0] = &init_search_cache(); });
  std::thread b([&] { seen[1] = &init_search_cache(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], &init_search_cache());
}

// A hit whose copy fails on demand, as a copy that runs out of memory would.
struct FragileHit {
  static inline bool fail_copies = false;
  int id = 0;
  explicit FragileHit(int i) : id(i) {}
  FragileHit(const FragileHit& other) : id(other.id) {
    if (fail_copies) throw std::bad_alloc();
  }
  FragileHit(FragileHit&&) noexcept = default;
  FragileHit& operator=(const FragileHit&) = default;
  FragileHit& operator=(FragileHit&&) noexcept = default;
};

// An exception that escapes while the lock is held stops the caching for good; the lock is
// released, so later searches neither deadlock nor see the suspect entry.
TEST(SearchCache, AnExceptionUnderTheLockStopsCaching) {
  OneEntryCache<FragileHit> cache;
  std::vector<FragileHit> hits;
  hits.emplace_back(1);
  cache.store("mean", 6, std::move(hits));
  ASSERT_TRUE(cache.lookup("mean", 6));

  FragileHit::fail_copies = true;
  EXPECT_THROW(cache.lookup("mean", 6), std::bad_alloc);
  FragileHit::fail_copies = false;
  EXPECT_TRUE(cache.bypassed());

  EXPECT_FALSE(cache.lookup("mean", 6));
  std::vector<FragileHit> again;
  again.emplace_back(2);
  cache.store("median", 6, std::move(again));
  EXPECT_FALSE(cache.lookup("median", 6));
  std::thread other([&] { EXPECT_FALSE(cache.lookup("median", 6)); });  // the lock is free
  other.join();
}

}  // namespace
}  // namespace tn::desktop
