/*
 * Tests the capability search over the built-in index: ranking and naming of hits, the cache that
 * search_model fills, building hits with make_search_hit, and reading scores with hit_score. The
 * cache returned by init_search_cache holds only the last query and limit, so each test first runs
 * the search whose cached entry it then inspects.
 */
#include "search/capability_search.h"

#include <gtest/gtest.h>

#include "search/search_cache.h"

namespace tn::desktop {
namespace {

TEST(CapabilitySearch, BlankQueriesFindNothingAndLeaveTheCacheAlone) {
  // This primes the cache with "mean" at limit 5, so the check below shows that blank queries
  // leave it untouched.
  search_model("mean", 5);
  // A tab and a no-break space count as blank too.
  for (std::string_view blank : {"", "   ", "\t\u00a0"}) EXPECT_TRUE(search_model(blank, 5).empty());
  EXPECT_TRUE(init_search_cache().lookup("mean", 5));
}

TEST(CapabilitySearch, HitsAreNamedByTheIndexAndRankedByScore) {
  const std::vector<SearchHit> hits = search_model("one way anova", 60);
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(hits[0].key, "one_way_anova");
  EXPECT_EQ(hits[0].name, "One-way ANOVA");
  EXPECT_EQ(hits[0].topic, "Analysis of variance");
  EXPECT_EQ(hits[0].model_id, "statistics");
  EXPECT_EQ(hits[0].model_display, "Statistics");
  // Hits come in descending score, and ties are broken by ascending key.
  for (std::size_t i = 1; i < hits.size(); ++i) {
    EXPECT_GE(hits[i - 1].score, hits[i].score);
    if (hits[i - 1].score == hits[i].score) {
      EXPECT_LT(hits[i - 1].key, hits[i].key);
    }
  }
  // Equal scores come out in key order: two of the means tie.
  const std::vector<SearchHit> means = search_model("mean", 3);
  ASSERT_EQ(means.size(), 3u);
  EXPECT_EQ(means[0].key, "mean");
  EXPECT_EQ(means[1].score, means[2].score);
  EXPECT_LT(means[1].key, means[2].key);
}

TEST(CapabilitySearch, TheCacheHoldsTheLastQueryAndLimit) {
  SearchCache& cache = init_search_cache();
  const std::vector<SearchHit> sixty = search_model("  standard deviation ", 60);
  // Leading white space is not part of the query, trailing white space is.
  EXPECT_EQ(cache.lookup("standard deviation ", 60), sixty);
  EXPECT_FALSE(cache.lookup("standard deviation", 60));
  const std::vector<SearchHit> six = search_model("standard deviation ", 6);
  EXPECT_EQ(six.size(), 6u);
  // A smaller limit truncates the same ranking: the six hits are the first six of the sixty.
  EXPECT_EQ(std::vector<SearchHit>(sixty.begin(), sixty.begin() + 6), six);
  EXPECT_FALSE(cache.lookup("standard deviation ", 60));  // replaced
  // A limit of zero finds nothing, but that empty list is still cached under its query.
  EXPECT_TRUE(search_model("standard deviation", 0).empty());
  EXPECT_EQ(cache.lookup("standard deviation", 0), std::vector<SearchHit>());
}

TEST(CapabilitySearch, MadeHitsPreferTheIndexNames) {
  // For a listed key, the index's name, topic and model display name replace the engine-supplied
  // texts.
  const SearchHit listed = make_search_hit("statistics", "mean", "engine name", "engine topic", 2.5f);
  EXPECT_EQ(listed, (SearchHit{"mean", "Arithmetic mean", "Descriptive statistics", "Statistics",
                               "statistics", 2.5f}));
  // An unlisted key falls back to the key itself as its name and keeps the given topic; an unknown
  // model is shown by its id.
  const SearchHit unlisted = make_search_hit("statistics", "no_such_key", "", "a topic", 0.0f);
  EXPECT_EQ(unlisted.name, "no_such_key");
  EXPECT_EQ(unlisted.topic, "a topic");
  const SearchHit other_model = make_search_hit("physics", "energy", "Energy", "", 1.0f);
  EXPECT_EQ(other_model.model_display, "physics");
  EXPECT_EQ(other_model.name, "Energy");
}

TEST(CapabilitySearch, ScoresThatAreNotFiniteNumbersCountAsZero) {
  EXPECT_EQ(hit_score(nullptr), 0.0f);
  // A quoted string, a null, a number too large for a float and an array all score zero.
  for (const char* text : {"\"3\"", "null", "1e400", "[1]"}) {
    const json::ReadResult v = json::read(text);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(hit_score(&*v.value), 0.0f) << text;
  }
  const json::ReadResult score = json::read("12.758");
  EXPECT_EQ(hit_score(&*score.value), 12.758f);
}

}  // namespace
}  // namespace tn::desktop
