/*
 * Checks how a typed question becomes either a RouteResult, which opens a capability page with the
 * values read from the question, or a RouteFailure with a message and capabilities to offer
 * instead. route_question takes the raw text, and route_reader_result turns a reader's JSON reply
 * into one of the two. read_input and next_string_item are helpers: the first turns reader values
 * into form texts and the second walks a JSON list.
 */
#include "search/question_routing.h"

#include <gtest/gtest.h>

#include "search/capability_search.h"

namespace tn::desktop {
namespace {

// The message shown when no capability reads the question; it also replaces the reader's own
// message for any failed outcome but AMBIGUOUS.
const std::string kNoModel =
    "No model reads this question. Try other words, use a worked example's wording, or search on "
    "the left.";

// Fails the current test on text that does not parse, yet returns an empty value so the test body
// can go on.
json::Value parse(std::string_view text) {
  json::ReadResult r = json::read(text);
  EXPECT_TRUE(r) << text;
  return r ? *r.value : json::Value();
}

TEST(QuestionRouting, BlankQuestionsAskForOne) {
  // An ideographic space counts as blank too, so the trimming goes beyond ASCII white space.
  for (std::string_view blank : {"", "  \t ", "\u3000"}) {
    const RouteOutcome route = route_question(blank);
    ASSERT_TRUE(std::holds_alternative<RouteFailure>(route));
    EXPECT_EQ(std::get<RouteFailure>(route),
              (RouteFailure{"Type a question, e.g. one of the worked examples.", {}}));
  }
}

TEST(QuestionRouting, ASolvedQuestionOpensItsCapabilityWithItsValues) {
  // Blanks around the question are ignored; the list reaches the form as its items joined by a
  // comma and a blank, with no unit.
  const RouteOutcome route = route_question("  Find the mean of [2, 4, 9].  ");
  ASSERT_TRUE(std::holds_alternative<RouteResult>(route));
  const RouteResult& r = std::get<RouteResult>(route);
  EXPECT_EQ(r.hit.key, "mean");
  EXPECT_EQ(r.hit.name, "Arithmetic mean");
  EXPECT_EQ(r.hit.topic, "Descriptive statistics");
  EXPECT_GT(r.hit.score, 0.0f);
  EXPECT_EQ(r.inputs, (std::vector<ReadInput>{{"x", "2, 4, 9", ""}}));
  EXPECT_EQ(r.outcome, "SOLVED");
  EXPECT_TRUE(r.has_answer);
  EXPECT_TRUE(r.needs.empty());
}

// A reading that still needs a value yields a RouteResult, not a failure, so the page opens with
// the missing inputs named in needs.
TEST(QuestionRouting, AnIncompleteReadingStillOpensItsPage) {
  const RouteOutcome route = route_question("What is the z-score of 85?");
  ASSERT_TRUE(std::holds_alternative<RouteResult>(route));
  const RouteResult& r = std::get<RouteResult>(route);
  EXPECT_EQ(r.hit.key, "z_score");
  EXPECT_EQ(r.outcome, "NEEDS_INPUT");
  EXPECT_FALSE(r.needs.empty());
  EXPECT_FALSE(r.has_answer);
  // The capability that was opened is not offered again among the alternatives.
  for (const SearchHit& alt : r.alternatives) EXPECT_NE(alt.key, "z_score");
}

TEST(QuestionRouting, AnOutOfScopeQuestionOffersTheClosestCapabilities) {
  const std::string question = "What is the range of a projectile launched at 20 m/s at an angle of "
                               "45 degrees?";
  const RouteOutcome route = route_question(question);
  ASSERT_TRUE(std::holds_alternative<RouteFailure>(route));
  const RouteFailure& f = std::get<RouteFailure>(route);
  EXPECT_EQ(f.message, kNoModel);
  // The offered capabilities are exactly the six best search hits for the same text.
  EXPECT_EQ(f.alternatives, search_model(question, 6));
}

TEST(QuestionRouting, ReaderAlternativesAreKeptOnceInAReadingAndAsGivenInAFailure) {
  const json::Value result = parse(R"({"capability":"mean","name":"Arithmetic mean",
    "outcome":"NEEDS_INPUT","message":"m","needs":["x",3,"w"],
    "request":{"inputs":{"x":null},"target":"mean"},
    "alternatives":[{"capability":"mean"},{"capability":"median"},{"capability":"median"},
      {"capability":"mode"},{"capability":"range"},{"capability":"trimmed_mean"},
      {"capability":"geometric_mean"},{"capability":"harmonic_mean"},{"capability":"z_score"}],
    "answer":null})");
  // In a reading, the alternatives drop the chosen capability and any repeats, then stop at six;
  // of the seven distinct others, z_score is the one cut.
  const RouteResult r = std::get<RouteResult>(route_reader_result("q", result));
  std::vector<std::string> keys;
  for (const SearchHit& h : r.alternatives) keys.push_back(h.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"median", "mode", "range", "trimmed_mean",
                                            "geometric_mean", "harmonic_mean"}));
  EXPECT_EQ(r.alternatives[0].name, "Median");
  // Names come from the model, not the reply, and an alternative from the reader carries no search
  // score.
  EXPECT_EQ(r.alternatives[0].score, 0.0f);
  // Only string entries of needs are kept, so the number 3 is dropped.
  EXPECT_EQ(r.needs, (std::vector<std::string>{"x", "w"}));
  EXPECT_EQ(r.target, "mean");
  EXPECT_FALSE(r.has_answer);
  // A null input is still listed, with empty value and unit texts.
  EXPECT_EQ(r.inputs, (std::vector<ReadInput>{{"x", "", ""}}));

  const json::Value ambiguous = parse(R"({"outcome":"AMBIGUOUS","message":"choose one.",
    "alternatives":[{"capability":"median"},{"capability":"median"},{"capability":"mode"}]})");
  // An AMBIGUOUS failure keeps the reader's message and its alternatives in order, repeats
  // included.
  const RouteFailure f = std::get<RouteFailure>(route_reader_result("q", ambiguous));
  EXPECT_EQ(f.message, "choose one.");
  ASSERT_EQ(f.alternatives.size(), 3u);  // not filtered
  EXPECT_EQ(f.alternatives[1].key, "median");

  // Only AMBIGUOUS keeps the reader's message.
  const json::Value refused =
      parse(R"({"outcome":"INVALID_INPUT","message":"too long","alternatives":[{"capability":"mean"}]})");
  EXPECT_EQ(std::get<RouteFailure>(route_reader_result("q", refused)).message, kNoModel);
}

TEST(QuestionRouting, ReadValuesBecomeValueAndUnitTexts) {
  struct Case {
    const char* json;
    ReadInput expected;
  };
  // A string is trimmed and split into number and unit only when it starts with a number token
  // followed by a blank. Otherwise it is kept whole: 3kg has no blank, and 1e and a lone minus are
  // not numbers. In 2 3 4 the first token is the number and the rest becomes the unit. Numbers
  // keep their written digits, as 2.50 shows; lists of scalars are joined by a comma and a blank,
  // and nested lists and objects are written as compact JSON.
  const Case cases[] = {
      {"null", {"v", "", ""}},
      {"true", {"v", "true", ""}},
      {"2.50", {"v", "2.50", ""}},
      {R"(" 3 kg ")", {"v", "3", "kg"}},
      {R"("-2.5e3 m/s")", {"v", "-2.5e3", "m/s"}},
      {R"("3kg")", {"v", "3kg", ""}},
      {R"("12")", {"v", "12", ""}},
      {R"("1, 2, 3")", {"v", "1, 2, 3", ""}},
      {R"("1e kg")", {"v", "1e kg", ""}},
      {R"("2 3 4")", {"v", "2", "3 4"}},
      {R"("+.5 s")", {"v", "+.5", "s"}},
      {R"("- kg")", {"v", "- kg", ""}},
      {"[2, 3, 4]", {"v", "2, 3, 4", ""}},
      {R"([1.5, "a", null, true])", {"v", "1.5, a, null, true", ""}},
      {"[[1, 2], [3, 4]]", {"v", "[[1,2],[3,4]]", ""}},
      {R"({"a": 1})", {"v", R"({"a":1})", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_input("v", parse(c.json)), c.expected) << c.json;
}

TEST(QuestionRouting, StringItemsOfAList) {
  // next_string_item moves position past each item it looks at and returns only strings, skipping
  // numbers, null and nested lists; it returns nothing once the list ends.
  const json::Value list = parse(R"(["a", 1, null, "b", ["c"], "d"])");
  std::vector<std::string> items;
  std::size_t position = 0;
  while (std::optional<std::string> item = next_string_item(list, position)) items.push_back(*item);
  EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "d"}));
  std::size_t start = 0;
  // A value that is not a list yields nothing, even at the start.
  EXPECT_FALSE(next_string_item(parse(R"("a")"), start));
}

}  // namespace
}  // namespace tn::desktop
