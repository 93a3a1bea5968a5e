/*
 * Checks the capability index reader. load_model_index gives the built-in index, read_model_index
 * parses index text into IndexModel records or an error message, and capability_count and
 * find_index_listing answer questions about one model. The built-in index is read once and then
 * served by reference. In text passed to read_model_index, each record and each capability can be
 * an object with named fields or an array in field order.
 */
#include "data/model_index.h"

#include <gtest/gtest.h>

#include "app/program_names.h"

namespace tn::desktop {
namespace {

TEST(ModelIndex, BuiltInIndexHoldsTheStatisticsModel) {
  const std::vector<IndexModel>& index = load_model_index();
  // The built-in index must hold exactly one model, with 16 topics and 110 listings across them.
  ASSERT_EQ(index.size(), 1u);
  const IndexModel& m = index[0];
  EXPECT_EQ(m.id, "statistics");
  EXPECT_EQ(m.display, "Statistics");
  EXPECT_EQ(m.field, "Mathematics & Statistics");
  EXPECT_EQ(m.version, "1.0.3");
  ASSERT_EQ(m.topics.size(), 16u);
  std::size_t caps = 0;
  for (const IndexTopic& t : m.topics) caps += t.caps.size();
  EXPECT_EQ(caps, 110u);
  EXPECT_EQ(m.topics[0].name, "Analysis of variance");
  // A capability compares as a whole on its key, description and kind, in that order.
  EXPECT_EQ(m.topics[0].caps[0], (IndexCapability{"one_way_anova", "One-way ANOVA", "procedure"}));
  EXPECT_EQ(m.topics[4].name, "Descriptive statistics");
  EXPECT_EQ(m.topics[4].caps[0].key, "mean");
  EXPECT_EQ(m.topics[4].caps[1].key, "coefficient_of_variation");
  EXPECT_EQ(&load_model_index(), &index);  // built once
}

// The first record is an object and the second gives the same fields as a six-element array; only
// the record whose id is statistics is kept.
TEST(ModelIndex, KeepsOnlyTheStatisticsEntry) {
  const char* text =
      R"([{"id":"algebra","display":"Algebra","field":"f","summary":"s","version":"1","topics":[]},)"
      R"( ["statistics","Statistics","f","s","1.0.3",[{"name":"T","caps":[["k","d","procedure"]]}]]])";
  auto index = read_model_index(text);
  ASSERT_TRUE(index) << index.error();
  ASSERT_EQ(index->size(), 1u);
  EXPECT_EQ((*index)[0].topics[0].caps[0].description, "d");
}

TEST(ModelIndex, CountsAndFindsListedCapabilities) {
  const char* text =
      R"([["statistics","Statistics","f","s","1",[{"name":"A","caps":[["k","first","p"]]},)"
      R"({"name":"B","caps":[["j","other","p"],["k","again","p"]]},{"name":"C","caps":[]}]]])";
  auto index = read_model_index(text);
  ASSERT_TRUE(index) << index.error();
  const IndexModel& model = index->front();
  // Listings are counted, not distinct keys: k appears in A and in B, so 1 + 2 + 0 gives 3, and
  // the empty topic C adds nothing.
  EXPECT_EQ(capability_count(model), 3u);
  const IndexListing k = find_index_listing(model, "k");  // the first topic that lists it
  ASSERT_NE(k.topic, nullptr);
  EXPECT_EQ(k.topic->name, "A");
  EXPECT_EQ(k.capability->description, "first");
  EXPECT_EQ(find_index_listing(model, "j").topic->name, "B");
  // Keys match exactly, so an upper-case K finds nothing and both pointers come back null.
  const IndexListing missing = find_index_listing(model, "K");
  EXPECT_EQ(missing.topic, nullptr);
  EXPECT_EQ(missing.capability, nullptr);
  EXPECT_EQ(capability_count(load_model_index().front()), 110u);
}

TEST(ModelIndex, RefusesMalformedRecords) {
  struct Case {
    const char* text;
    const char* message_part;
  };
  // Each case must fail with an error that contains the given part: a missing or repeated field,
  // an extra or missing array element, a wrong value type, text after the array and a top-level
  // object are all refused.
  const Case cases[] = {
      {R"([{"id":"statistics","display":"S","field":"f","version":"1","topics":[]}])",
       "missing field `summary`"},
      {R"([{"id":"a","id":"b","display":"S","field":"f","summary":"s","version":"1","topics":[]}])",
       "duplicate field `id`"},
      {R"([["statistics","S","f","s","1",[],7]])", "struct IndexModel with 6 elements"},
      {R"([["statistics","S","f","s","1",[["T"]]]])", "struct IndexTopic with 2 elements"},
      {R"([{"id":1,"display":"S","field":"f","summary":"s","version":"1","topics":[]}])",
       "invalid type: number 1"},
      {R"([{"id":"s","display":"S","field":"f","summary":"s","version":"1","topics":[{"name":"T","caps":[["k","d"]]}]}])",
       "invalid length 2"},
      {R"([] x)", "trailing characters"},
      {"{}", "invalid type: map"},
  };
  for (const Case& c : cases) {
    auto index = read_model_index(c.text);
    ASSERT_FALSE(index) << c.text;
    EXPECT_NE(index.error().find(c.message_part), std::string::npos) << index.error();
  }
  // 201 levels of nested arrays inside the outer one must be refused rather than read.
  std::string deep = "[" + std::string(200, '[') + std::string(200, ']') + "]";
  EXPECT_FALSE(read_model_index(deep));
}

TEST(ProgramNames, TitleAndCommandName) {
  EXPECT_EQ(app_title(), "Tolven Statistics");
  EXPECT_EQ(program_name(), "tolven-statistics");
  // With no models the title keeps only the program's own name.
  EXPECT_EQ(app_title(std::vector<IndexModel>{}), "Tolven");
  EXPECT_STREQ(PROGRAM_VERSION, "1.2.0");
}

}  // namespace
}  // namespace tn::desktop
