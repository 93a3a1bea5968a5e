/*
 * Checks the helpers that rank, compare and tidy the readings of a question, and the BoundInputs
 * map. Most tests build Reading values with the reading helper below and call one free function on
 * them. Tests that need names or output meanings load the pack below and pass its procedures, its
 * relations or a QuestionIndex built from it. The pack has two procedures whose outputs share
 * words, and one key that is both a formula and a procedure, so name lookups and relation
 * filtering meet an ambiguous key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/question_index.h"
#include "ask/reading.h"
#include "ask_test_util.h"
#include "json/json.h"
#include "test_pack.h"

namespace tn {
namespace {

using testing::joined;

// Sets only the key, score and target; every other field keeps its default, and the first test
// shows that such a reading is complete.
Reading reading(std::string key, float score, std::optional<std::string> target = std::nullopt) {
  Reading r;
  r.key = std::move(key);
  r.score = score;
  r.target = std::move(target);
  return r;
}

// Two procedures whose outputs are named by the same words, and a key shared by a formula and a
// procedure.
const char* const kPack = R"({
  "kinds": {"number": {"dim": [], "unit": "1"}},
  "relations": [{"key": "shared", "name": "Shared formula", "order": ["x"],
    "symbols": {"x": {"kind": "number"}}, "forms": {},
    "residual_terms": [], "residual_bounded": []}],
  "procedures": [
    {"key": "left", "name": "Left", "outputs": [{"symbol": "s", "meaning": "the test statistic"},
                                                {"symbol": "p", "meaning": "p-value"}]},
    {"key": "right", "name": "Right", "outputs": [{"symbol": "t", "meaning": "test statistics"}]},
    {"key": "shared", "name": "Shared procedure"}]})";

// Each field is put back before the next one is set, so every false result comes from that one
// field alone.
TEST(Readings, CompleteOnlyWithoutNeedsUnreadAndDoubts) {
  Reading r = reading("k", 1.0f);
  EXPECT_TRUE(r.complete());
  r.needs = {"n"};
  EXPECT_FALSE(r.complete());
  r.needs.clear();
  r.unread = 1;
  EXPECT_FALSE(r.complete());
  r.unread = 0;
  r.doubts = {"a doubt"};
  EXPECT_FALSE(r.complete());
}

// Higher score comes first, then the key in ascending order, so at score 1 "a" comes before "ab".
TEST(Readings, OrderByScoreThenKey) {
  std::vector<Reading> readings = {reading("b", 2.0f), reading("a", 2.0f), reading("c", 3.0f),
                                   reading("ab", 1.0f), reading("a", 1.0f)};
  readings[0].unread = 7;  // equal score and key keep their order
  readings.push_back(reading("b", 2.0f));
  sort_readings(readings);
  EXPECT_EQ(joined(reading_keys(readings)), "c a b b a ab");
  // Index 2 holds the "b" with unread 7 that came first in the input, and index 3 holds the
  // appended one.
  EXPECT_EQ(readings[2].unread, 7u);
  EXPECT_EQ(readings[3].unread, 0u);
}

TEST(Readings, Competitors) {
  const ModelPack model = testing::load_test_pack(kPack);
  // The first reading scores 6: a score of 5 is 6/1.2, and 3 is exactly half and still counts when
  // the targets match, while 2.9 is below half and fails even with the same target.
  const Reading first = reading("x1", 6.0f, "v");
  // Within 1/1.2 of the first: always.
  EXPECT_TRUE(competes_with(first, reading("x2", 5.0f), model.procedures));
  // Within half of it: only when asking the same thing.
  EXPECT_FALSE(competes_with(first, reading("x2", 3.0f), model.procedures));
  EXPECT_FALSE(competes_with(first, reading("x2", 3.0f, "w"), model.procedures));
  EXPECT_TRUE(competes_with(first, reading("x2", 3.0f, "v"), model.procedures));
  EXPECT_FALSE(competes_with(first, reading("x2", 2.9f, "v"), model.procedures));
  // Two readings without a target do not ask the same thing.
  EXPECT_FALSE(competes_with(reading("left", 6.0f), reading("right", 3.0f), model.procedures));
  // Outputs named by the same words ("test statistic") ask the same thing.
  EXPECT_TRUE(
      competes_with(reading("left", 6.0f, "s"), reading("right", 3.0f, "t"), model.procedures));
  // "p-value" shares no word with "test statistics", and "none" is not an output of right, so
  // neither pair asks the same thing.
  EXPECT_FALSE(
      competes_with(reading("left", 6.0f, "p"), reading("right", 3.0f, "t"), model.procedures));
  EXPECT_FALSE(
      competes_with(reading("left", 6.0f, "s"), reading("right", 3.0f, "none"), model.procedures));
}

// Hyphens and the double dash split words, an apostrophe is dropped inside its word, the number
// and the punctuation are dropped, and the result is lower-cased.
TEST(Readings, MeaningWords) {
  EXPECT_EQ(joined(meaning_words(
                tokenize_question("Don't turn counter-clockwise, 3 times; x-ray's well--known"))),
            "dont turn counter clockwise times x rays well known");
}

// Only readings whose key names a relation stay, and they keep their order; both "shared" readings
// stay even though "shared" is also a procedure key.
TEST(Readings, KeepRelationReadings) {
  const ModelPack model = testing::load_test_pack(kPack);
  std::vector<Reading> readings = {reading("left", 3.0f), reading("shared", 2.0f),
                                   reading("right", 1.0f), reading("shared", 0.5f)};
  keep_relation_readings(readings, model.relations);
  EXPECT_EQ(joined(reading_keys(readings)), "shared shared");
}

TEST(Readings, HitKeysAndNames) {
  const ModelPack model = testing::load_test_pack(kPack);
  const QuestionIndex index = build_question_index(model);
  // Entries list relations before procedures, so entry 1 is "left" and entry 0 is the formula
  // "shared"; the second argument of hit_keys caps how many keys come back.
  const std::vector<CapabilityScore> hits = {{1, 5.0f}, {0, 1.0f}};
  EXPECT_EQ(joined(hit_keys(hits, 4, index)), "left shared");
  EXPECT_EQ(joined(hit_keys(hits, 1, index)), "left");

  // A formula is found before a procedure of the same key.
  NameAndKind nk = capability_name_kind(model, "shared");
  EXPECT_EQ(nk.name, "Shared formula");
  EXPECT_EQ(nk.kind, "formula");
  nk = capability_name_kind(model, "right");
  EXPECT_EQ(nk.name, "Right");
  EXPECT_EQ(nk.kind, "procedure");
  // An unknown key gives an empty name and an empty kind.
  nk = capability_name_kind(model, "nothing");
  EXPECT_EQ(nk.name, "");
  EXPECT_EQ(nk.kind, "");
}

TEST(Readings, RemoveAnswerMember) {
  const auto object = [](std::string_view text) { return json::read(text).value->object(); };
  json::Object last = object(R"({"a": 1, "b": 2, "answer": {}})");
  remove_answer_member(last);
  EXPECT_EQ(json::write(json::Value(last)), R"({"a":1,"b":2})");
  // The last member takes the place of "answer".
  json::Object middle = object(R"({"a": 1, "answer": 0, "b": 2, "c": 3})");
  remove_answer_member(middle);
  EXPECT_EQ(json::write(json::Value(middle)), R"({"a":1,"c":3,"b":2})");
  json::Object none = object(R"({"a": 1})");
  remove_answer_member(none);
  EXPECT_EQ(json::write(json::Value(none)), R"({"a":1})");
}

TEST(Readings, TraceForms) {
  EXPECT_EQ(debug_text_list({}), "[]");
  const std::vector<std::string> texts = {"a \"b\"", "c\\d\n\x01"};
  EXPECT_EQ(debug_text_list(texts), R"(["a \"b\"", "c\\d\n\u{1}"])");
  EXPECT_EQ(debug_optional_text(std::nullopt), "None");
  EXPECT_EQ(debug_optional_text("p_value"), R"(Some("p_value"))");
}

// Binding a name twice keeps the later value; take returns the value and removes it, so a second
// take returns nullopt.
TEST(Readings, BoundInputsReplaceAndTake) {
  BoundInputs bound;
  bound.bind("n", InputValue::floating(10));
  bound.bind("x", InputValue::text("a"));
  bound.bind("n", InputValue::floating(12));
  EXPECT_TRUE(bound.contains("n"));
  EXPECT_EQ(bound.take("n"), InputValue::floating(12));
  EXPECT_FALSE(bound.contains("n"));
  EXPECT_EQ(bound.take("n"), std::nullopt);
  EXPECT_EQ(bound.take("x"), InputValue::text("a"));
}

}  // namespace
}  // namespace tn
