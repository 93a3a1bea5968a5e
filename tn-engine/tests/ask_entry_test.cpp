/*
 * Tests ask, which reads a question against a model pack and returns one JSON result object,
 * together with the helpers reading_outcome, answer_reading, reading_members and alternatives_list
 * that build its parts. model() loads the test pack once and sets its native_hook to
 * run_procedure, which computes every procedure of the pack, so the tests can check solved
 * answers, user errors and a work budget that runs out. The pack's forms give documented questions
 * that agree, that disagree across or within capabilities, and that carry their own refusals. Free
 * questions go through the reader, whose readings are ranked and turned into solved, ambiguous or
 * incomplete results. The last tests cover the debug trace on standard error and a fuzz run that
 * allows only the known member orders of a result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask/reader_result.h"
#include "json/json.h"
#include "runtime/work_budget.h"
#include "test_pack.h"

namespace tn {
namespace {

// Procedures computed by a hook of the test, documented questions of one, of two and of no
// capability, and two capabilities that read the same questions alike.
const char* const kPack = R"pack({
  "model": "entry-test", "version": "1",
  "kinds": {"number": {"dim": [], "unit": "1"}},
  "relations": [],
  "procedures": [
    {"key": "mean", "name": "Arithmetic mean", "topic": "descriptive statistics",
     "method": "sum / n", "primary": "mean", "native": true, "assumptions": ["finite values"],
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector",
                 "meaning": "the data values"}],
     "outputs": [{"symbol": "mean", "kind": "number", "meaning": "arithmetic mean"},
                 {"symbol": "n", "kind": "number", "meaning": "count"}]},
    {"key": "median", "name": "Median", "primary": "median", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector",
                 "meaning": "the data values"}],
     "outputs": [{"symbol": "median", "kind": "number", "meaning": "middle value"}]},
    {"key": "scale", "name": "Scaled value", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "type": "number",
                 "meaning": "the value to scale"},
                {"symbol": "factor", "kind": "number", "type": "number",
                 "meaning": "scale factor"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "scaled value"}]},
    {"key": "heavy_count", "name": "Heavy count", "primary": "c", "native": true,
     "inputs": [{"symbol": "n", "kind": "number", "type": "integer",
                 "meaning": "number of rounds"}],
     "outputs": [{"symbol": "c", "kind": "number", "meaning": "rounds counted"}]},
    {"key": "range_spread", "name": "Data spread", "primary": "spread", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "observations"}],
     "outputs": [{"symbol": "spread", "kind": "number", "meaning": "spread"}]},
    {"key": "sd_spread", "name": "Data spread", "primary": "spread", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "observations"}],
     "outputs": [{"symbol": "spread", "kind": "number", "meaning": "spread"}]},
    {"key": "greek_total", "name": "Alpha beta gamma delta total", "primary": "total",
     "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "first"},
                {"symbol": "y", "kind": "number", "type": "vector", "meaning": "second"}],
     "outputs": [{"symbol": "total", "kind": "number", "meaning": "total"}]},
    {"key": "total", "name": "Total", "primary": "total", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "items"}],
     "outputs": [{"symbol": "total", "kind": "number", "meaning": "sum of items"}]}
  ],
  "forms": [
    {"q": "What is the mean of [1, 2, 3]?", "outcome": "SOLVED", "key": "mean",
     "inputs": {"x": "1, 2, 3"},
     "checks": [{"q": "What is the mean of [4, 2, 3]?", "inputs": {"x": "4, 2, 3"}}]},
    {"q": "What is love?", "outcome": "OUT_OF_SCOPE"},
    {"q": "Why is the sky blue?"},
    {"q": "Summarise [4, 5, 6].", "outcome": "SOLVED", "key": "mean", "inputs": {"x": "4, 5, 6"},
     "checks": [{"q": "Summarise [1, 5, 6].", "inputs": {"x": "1, 5, 6"}}]},
    {"q": "Summarise [4, 5, 6].", "outcome": "SOLVED", "key": "median",
     "inputs": {"x": "4, 5, 6"},
     "checks": [{"q": "Summarise [1, 5, 6].", "inputs": {"x": "1, 5, 6"}}]},
    {"q": "Summarise [4, 5, 6].", "outcome": "NEEDS_INPUT"},
    {"q": "Describe [4, 5, 6].", "outcome": "SOLVED", "key": "mean", "inputs": {"x": "4, 5, 6"},
     "checks": [{"q": "Describe [1, 5, 6].", "inputs": {"x": "1, 5, 6"}}]},
    {"q": "Describe [4, 5, 6].", "outcome": "SOLVED", "key": "mean",
     "inputs": {"x": "4, 5, 6, 7"}},
    {"q": "Explain [4, 5, 6].", "outcome": "SOLVED", "key": "mean", "inputs": {"x": "4, 5, 6"},
     "checks": [{"q": "Explain [1, 5, 6].", "inputs": {"x": "1, 5, 6"}}]},
    {"q": "Explain [4, 5, 6].", "outcome": "SOLVED", "key": "mean", "inputs": {"x": "4, 5, 6"},
     "target": "n", "checks": [{"q": "Explain [1, 5, 6].", "inputs": {"x": "1, 5, 6"}}]},
    {"q": "Ponder [4, 5, 6].", "outcome": "NEEDS_INPUT"},
    {"q": "Ponder [4, 5, 6].", "outcome": "NEEDS_INPUT"},
    {"q": "Muse [4, 5, 6].", "outcome": "NEEDS_INPUT"},
    {"q": "Muse [4, 5, 6].", "outcome": "INVALID_INPUT"},
    {"q": "Scale 4 by 2.5.", "outcome": "SOLVED", "key": "scale",
     "inputs": {"x": 4, "factor": 2.5},
     "checks": [{"q": "Scale 5 by 2.5.", "inputs": {"x": 5, "factor": 2.5}},
                {"q": "Scale 4 by 3.5.", "inputs": {"x": 4, "factor": 3.5}}]},
    {"q": "Scale 4 by 0.", "outcome": "INVALID_INPUT"}
  ]})pack";

// Stands in for the engine's procedures: heavy_count and scale are handled on their own, and every
// other key sums its vector input "x" and reports the sum under a primary name chosen from the
// key, except that mean divides by the count.
NativeOutcome run_procedure(std::string_view key, const TypedInputs& inputs) {
  if (key == "heavy_count") {
    // Counts its rounds on the work budget, as a long loop of a procedure does.
    const std::int64_t n = inputs.at("n").as_int();
    // work_tick reports when the thread's budget is spent, and the procedure then declines;
    // SolveWithinTheStepBound uses this with n = 1000 and a bound of 500.
    for (std::int64_t i = 0; i < n; ++i)
      if (!work_tick()) return NativeDeclined{};
    return NativeSolved{{{"c", json::Value::number(n)}}, 0.0};
  }
  if (key == "scale") {
    const double factor = inputs.at("factor").as_float();
    // The user error becomes the result's message prefixed with the procedure name, as "Scaled
    // value: factor must not be zero.".
    if (factor == 0.0) return NativeUserError{"factor must not be zero"};
    return NativeSolved{{{"y", json::Value::number(inputs.at("x").as_float() * factor)}}, 0.0};
  }
  const std::vector<double>& x = inputs.at("x").as_vector();
  const double sum = std::accumulate(x.begin(), x.end(), 0.0);
  // ends_with("spread") covers both range_spread and sd_spread; greek_total and total both fall
  // through to "total".
  const std::string primary = key == "mean"             ? "mean"
                              : key == "median"         ? "median"
                              : key.ends_with("spread") ? "spread"
                                                        : "total";
  std::vector<std::pair<std::string, json::Value>> outputs = {
      {primary, json::Value::number(key == "mean" ? sum / static_cast<double>(x.size()) : sum)}};
  // Only mean adds the count, as an integer, which is why its values list holds ["n",3,""] beside
  // ["mean",8.0,""].
  if (key == "mean") outputs.emplace_back("n", json::Value::number(std::int64_t(x.size())));
  return NativeSolved{std::move(outputs), 0.0};
}

const ModelPack& model() {
  // Built on the first call and never deleted, so every test shares one pack; the hook is set
  // after loading because load_test_pack knows nothing of this file's procedures.
  static const ModelPack* const pack = [] {
    auto* p = new ModelPack(testing::load_test_pack(kPack));
    p->native_hook = run_procedure;
    return p;
  }();
  return *pack;
}

// Compares whole results as their JSON text, so the member order matters.
std::string asked(std::string_view question) { return json::write(ask(model(), question)); }

// The member names of a result, in order.
std::string members(const json::Value& result) {
  // Joins member names in their stored order; LengthLimits and the fuzz test compare these orders
  // exactly.
  std::string out;
  for (const json::Member& m : result.object()) out += (out.empty() ? "" : " ") + m.name;
  return out;
}

TEST(Ask, LengthLimits) {
  // A refusal record: it begins with outcome and holds no name, request or answer.
  const std::string refusal_members = "outcome capability inputs target message";
  // Characters, not bytes: 2000 Greek letters are read, 2001 characters are not.
  std::string greek;
  // 1000 pairs make 2000 characters but 4000 bytes, and the question is still read.
  for (int i = 0; i < 1000; ++i) greek += "\u03b1\u03b2";
  json::Value r = ask(model(), greek);
  EXPECT_NE(r.find("message")->text(), "The question is longer than 2000 characters.");
  // One more character, 2001 in all, is refused with the length message before any reading.
  r = ask(model(), greek + "a");
  EXPECT_EQ(json::write(r),
            R"({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,)"
            R"("message":"The question is longer than 2000 characters."})");
  // 400 tokens in fewer than 2000 characters.
  std::string numbers;
  // 450 copies of "1 " make only 900 characters but 450 tokens, which exceeds the token limit and
  // gets a message of its own.
  for (int i = 0; i < 450; ++i) numbers += "1 ";
  EXPECT_EQ(asked(numbers),
            R"({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,)"
            R"("message":"The question is too long to read."})");
  std::string tokens399;
  // 399 tokens are still read.
  for (int i = 0; i < 399; ++i) tokens399 += "x ";
  EXPECT_NE(ask(model(), tokens399).find("message")->text(), "The question is too long to read.");
  // An empty or blank question asks for a question instead of refusing one.
  for (const char* empty : {"", "   \t\n"})
    EXPECT_EQ(asked(empty),
              R"({"outcome":"UNRECOGNIZED_FORMAT","capability":null,"inputs":{},"target":null,)"
              R"("message":"Type a question, e.g. one of the documented examples."})");
  // Common words only: nothing matches any capability, so the result is a refusal record.
  r = ask(model(), "Is it the one that they would have?");
  EXPECT_EQ(members(r), refusal_members);
  EXPECT_EQ(r.find("outcome")->text(), "UNRECOGNIZED_FORMAT");
  EXPECT_EQ(r.find("message")->text(),
            "No capability of this model matches these words. Search the capabilities or use one "
            "of the documented examples.");
}

TEST(Ask, MalformedTextReadsAsReplacementCharacters) {
  // Each stray byte is one character, and the result is valid UTF-8.
  std::string text(2001, '\xff');
  EXPECT_EQ(ask(model(), text).find("outcome")->text(), "INVALID_INPUT");
  text.pop_back();
  EXPECT_NE(ask(model(), text).find("message")->text(),
            "The question is longer than 2000 characters.");
  // A two-byte sequence cut short before "?"; the result still writes and reads back as JSON.
  const json::Value r = ask(model(), "What is the mean of [1, 2, 3]\xc3?");
  EXPECT_TRUE(json::read(json::write(r)).value.has_value());
  // A stray byte reads exactly as the replacement character written out.
  EXPECT_EQ(r, ask(model(), "What is the mean of [1, 2, 3]\uFFFD?"));
  // Two bytes of an unfinished three-byte sequence read as two replacement characters, one for
  // each byte.
  EXPECT_EQ(ask(model(), "Find the mean of [1, 2, 3] \xe2\x82 please"),
            ask(model(), "Find the mean of [1, 2, 3] \uFFFD\uFFFD please"));
}

TEST(Ask, DocumentedQuestions) {
  // Read by its template and solved.
  EXPECT_EQ(asked("What is the mean of [7, 8, 9]?"),
            R"({"capability":"mean","name":"Arithmetic mean","kind":"procedure",)"
            R"("inputs":{"x":"7, 8, 9"},"target":"mean",)"
            R"("request":{"key":"mean","inputs":{"x":"7, 8, 9"},"target":null},)"
            R"("reading":"form","outcome":"SOLVED","message":"Arithmetic mean.",)"
            R"("answer":{"outcome":"SOLVED","message":"","value":8.0,"unit":"",)"
            R"("solved_for":"mean","values":[["mean",8.0,""],["n",3,""]],"target":"mean",)"
            R"("phrase":"arithmetic mean","assumptions":["finite values"],)"
            R"("name":"Arithmetic mean","equation":"sum / n"}})");
  // A documented question the package does not answer: its own outcome, or UNRECOGNIZED_FORMAT
  // without one.
  EXPECT_EQ(asked("What is love?"),
            R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,)"
            R"("message":"This documented question is not answered by the package: see the )"
            R"(capability's guide for what it computes.","reading":"form"})");
  // A documented question without an outcome refuses as UNRECOGNIZED_FORMAT.
  EXPECT_EQ(ask(model(), "Why is the sky blue?").find("outcome")->text(), "UNRECOGNIZED_FORMAT");
  // Two identical NEEDS_INPUT forms agree, so their shared outcome is the result.
  EXPECT_EQ(ask(model(), "Ponder [4, 5, 6].").find("outcome")->text(), "NEEDS_INPUT");
  // Documented questions of two capabilities; the one without a capability is not listed.
  EXPECT_EQ(asked("Summarise [4, 5, 6]."),
            R"({"outcome":"AMBIGUOUS","capability":null,"inputs":{},"target":null,)"
            R"("message":"This question matches documented questions of different capabilities, )"
            R"(or reads its values differently: choose one.","alternatives":[)"
            R"({"capability":"mean","name":"Arithmetic mean"},)"
            R"({"capability":"median","name":"Median"}],"reading":"form"})");
  // Documented questions without a capability that disagree: nothing to choose from.
  EXPECT_EQ(asked("Muse [4, 5, 6]."),
            R"({"outcome":"AMBIGUOUS","capability":null,"inputs":{},"target":null,)"
            R"("message":"This question matches documented questions of different capabilities, )"
            R"(or reads its values differently: choose one.","alternatives":[],"reading":"form"})");
  // One capability, values read differently: the first template reads any list, the second
  // (whose list is not the question's) only its own text, with its own value.
  EXPECT_EQ(ask(model(), "Describe [1, 2, 3].").find("outcome")->text(), "SOLVED");
  // Here both templates read the question, with the inputs "4, 5, 6" and "4, 5, 6, 7", so mean is
  // offered once as the only alternative.
  EXPECT_EQ(asked("Describe [4, 5, 6]."),
            R"({"outcome":"AMBIGUOUS","capability":null,"inputs":{},"target":null,)"
            R"("message":"This question matches documented questions of different capabilities, )"
            R"(or reads its values differently: choose one.","alternatives":[)"
            R"({"capability":"mean","name":"Arithmetic mean"}],"reading":"form"})");
  // A documented refusal that its capability's answered question also reads: the capability's
  // procedure refuses it with its own message, instead of offering one capability to choose.
  const json::Value refused = ask(model(), "Scale 4 by 0.");
  // The scale procedure's refusal comes as a full reading record with an answer, not as a refusal
  // record.
  EXPECT_EQ(members(refused),
            "capability name kind inputs target request reading outcome message answer");
  EXPECT_EQ(refused.find("capability")->text(), "scale");
  EXPECT_EQ(refused.find("reading")->text(), "form");
  EXPECT_EQ(refused.find("outcome")->text(), "INVALID_INPUT");
  EXPECT_EQ(refused.find("message")->text(), "Scaled value: factor must not be zero.");
  EXPECT_EQ(refused.find("answer")->find("message")->text(),
            "Scaled value: factor must not be zero.");
  // A non-zero factor reads through the same form and is solved.
  EXPECT_EQ(ask(model(), "Scale 4 by 2.5.").find("outcome")->text(), "SOLVED");
  // ... and one capability asked for different outputs.
  EXPECT_EQ(asked("Explain [4, 5, 6]."),
            R"({"outcome":"AMBIGUOUS","capability":null,"inputs":{},"target":null,)"
            R"("message":"This question matches documented questions of different capabilities, )"
            R"(or reads its values differently: choose one.","alternatives":[)"
            R"({"capability":"mean","name":"Arithmetic mean"}],"reading":"form"})");
}

TEST(Ask, ReadingsSolvedAndRefused) {
  // A complete reading is solved; the engine's refusal is the result's.
  json::Value r = ask(model(), "With x = 4 and a scale factor of 2.5, find the scaled value.");
  EXPECT_EQ(members(r),
            "capability name kind inputs target request reading outcome message answer");
  EXPECT_EQ(json::write(*r.find("inputs")), R"({"x":4.0,"factor":2.5})");
  EXPECT_EQ(r.find("outcome")->text(), "SOLVED");
  EXPECT_EQ(r.find("message")->text(), "Scaled value.");
  EXPECT_EQ(json::write(*r.find("answer")->find("value")), "10.0");
  // The target is the procedure's primary output, while the request's target stays null because
  // the question named none.
  EXPECT_EQ(r.find("target")->text(), "y");
  EXPECT_TRUE(r.find("request")->find("target")->is_null());

  r = ask(model(), "With x = 4 and a scale factor of 0, find the scaled value.");
  EXPECT_EQ(r.find("outcome")->text(), "INVALID_INPUT");
  EXPECT_EQ(r.find("message")->text(), "Scaled value: factor must not be zero.");
  EXPECT_EQ(r.find("answer")->find("message")->text(), "Scaled value: factor must not be zero.");
  // A refused answer has null value and unit and lists the inputs under si as they were given to
  // the procedure.
  EXPECT_EQ(json::write(*r.find("answer")),
            R"({"outcome":"INVALID_INPUT","message":"Scaled value: factor must not be zero.",)"
            R"("value":null,"unit":null,"solved_for":"y","si":[["x",4.0],["factor",0.0]]})");

  // An incomplete reading says what it needs and what it could not place.
  r = ask(model(), "Find the scaled value of 4 and 5 and 6.");
  EXPECT_EQ(members(r), "capability name kind inputs target request reading outcome needs message");
  EXPECT_EQ(r.find("outcome")->text(), "NEEDS_INPUT");
  EXPECT_EQ(json::write(*r.find("needs")), R"(["x","factor"])");
  EXPECT_EQ(r.find("message")->text(),
            "This looks like Scaled value, but the question could not be read completely (it "
            "needs: x, factor; 3 stated value(s) could not be placed). Check the inputs and solve "
            "it from the form.");
}

TEST(Ask, MeaningChangingWords) {
  // "not" makes the reading incomplete, with the word named in the message, rather than solving
  // the mean.
  const json::Value r = ask(model(), "Find the arithmetic mean of [1, 2, 3], not the median.");
  EXPECT_EQ(r.find("outcome")->text(), "NEEDS_INPUT");
  EXPECT_NE(r.find("message")->text().find(
                "the word 'not' changes the meaning in a way this reader does not read"),
            std::string::npos);
  // "Don't" is named without its apostrophe and "counter-clockwise" by its part "clockwise"; each
  // question must name either word.
  for (const char* q : {"Don't find the arithmetic mean of [1, 2, 3].",
                        "Find the arithmetic mean of [1, 2, 3] counter-clockwise."}) {
    const std::string message = ask(model(), q).find("message")->text();
    EXPECT_TRUE(message.find("the word 'dont'") != std::string::npos ||
                message.find("the word 'clockwise'") != std::string::npos)
        << message;
  }
}

TEST(Ask, CompetingCompleteReadings) {
  // Two capabilities with the same name and inputs both read the question completely; the first is
  // kept with its inputs and the other is listed as the alternative, with no answer.
  const json::Value r = ask(model(), "Find the data spread of [1, 2, 3].");
  EXPECT_EQ(
      json::write(r),
      R"({"capability":"range_spread","name":"Data spread","kind":"procedure",)"
      R"("inputs":{"x":[1,2,3]},"target":"spread",)"
      R"("request":{"key":"range_spread","inputs":{"x":[1,2,3]},"target":null},)"
      R"("reading":"reader","alternatives":[{"capability":"sd_spread","name":"Data spread"}],)"
      R"("outcome":"AMBIGUOUS","message":"This question can be read by several )"
      R"(capabilities (range_spread, sd_spread): choose one."})");
}

TEST(Ask, IncompleteReadingRankedAboveTheComplete) {
  // The name words lift the two-list capability far above the one that reads the question.
  const json::Value r = ask(model(), "Alpha beta: find the total of [1, 2, 3].");
  EXPECT_EQ(members(r),
            "capability name kind inputs target request reading alternatives outcome needs "
            "message");
  EXPECT_EQ(r.find("capability")->text(), "greek_total");
  EXPECT_EQ(r.find("outcome")->text(), "AMBIGUOUS");
  EXPECT_EQ(json::write(*r.find("needs")), R"(["y"])");
  EXPECT_EQ(r.find("message")->text(),
            "This could be Alpha beta gamma delta total or Total: choose one.");
  EXPECT_EQ(json::write(*r.find("alternatives")), R"([{"capability":"total","name":"Total"}])");
  // Without them, the complete reading is solved even though an incomplete one follows.
  const json::Value solved = ask(model(), "Find the total of [1, 2, 3].");
  EXPECT_EQ(solved.find("capability")->text(), "total");
  EXPECT_EQ(solved.find("outcome")->text(), "SOLVED");
}

// A reading of key and score with x = [1, 2, 3]; an incomplete one needs y.
Reading reading(std::string key, float score, bool complete) {
  Reading r;
  r.key = std::move(key);
  r.score = score;
  r.inputs = {{"x", InputValue::json(json::read("[1, 2, 3]").value.value())}};
  if (!complete) r.needs = {"y"};
  return r;
}

TEST(ReadingOutcome, WeakerCompleteReading) {
  // A complete reading at more than two thirds of the best incomplete one is solved; at two
  // thirds or less the question is ambiguous.
  json::Value r = reading_outcome(
      model(), std::vector{reading("greek_total", 3.0f, false), reading("total", 2.01f, true)});
  EXPECT_EQ(r.find("outcome")->text(), "SOLVED");
  EXPECT_EQ(r.find("capability")->text(), "total");
  r = reading_outcome(
      model(), std::vector{reading("greek_total", 3.0f, false), reading("total", 2.0f, true)});
  EXPECT_EQ(r.find("outcome")->text(), "AMBIGUOUS");
  EXPECT_EQ(r.find("capability")->text(), "greek_total");
  // Without a complete reading: the best says what it needs, the next four others are named
  // once each time their key changes from the best's.
  r = reading_outcome(
      model(), std::vector{reading("greek_total", 3.0f, false), reading("greek_total", 2.9f, false),
                           reading("total", 2.0f, false), reading("mean", 1.9f, false),
                           reading("total", 1.8f, false), reading("median", 1.7f, false),
                           reading("scale", 1.6f, false)});
  // greek_total at 2.9 shares the best's key and is skipped; the next four, total, mean, total and
  // median, are listed with the repeat kept, and scale, the fifth, is left out.
  EXPECT_EQ(json::write(*r.find("alternatives")),
            R"([{"capability":"total","name":"Total"},{"capability":"mean",)"
            R"("name":"Arithmetic mean"},{"capability":"total","name":"Total"},)"
            R"({"capability":"median","name":"Median"}])");
  // A doubt alone makes a reading incomplete, with empty needs.
  Reading doubtful = reading("total", 2.0f, true);
  // The doubt is reported in the message where the needs would be.
  doubtful.doubts = {"a doubt"};
  r = reading_outcome(model(), std::vector{doubtful});
  EXPECT_EQ(json::write(*r.find("needs")), "[]");
  EXPECT_EQ(r.find("message")->text(),
            "This looks like Total, but the question could not be read completely (a doubt). "
            "Check the inputs and solve it from the form.");
}

TEST(ReaderResult, ReadingMembers) {
  // A float that is not finite is written as null; a repeated symbol keeps its first place.
  Reading r;
  r.key = "scale";
  // x is given twice: the output keeps x at its first place with the later value 3, so the NaN
  // never reaches the output.
  r.inputs = {{"x", InputValue::floating(std::nan(""))},
              {"factor", InputValue::floating(2.0)},
              {"x", InputValue::integer(3)}};
  // One unplaced value, reported as "1 stated value(s) could not be placed".
  r.unread = 1;
  r.needs = {"x"};
  r.target = "y";
  // With needs, answer_reading gives a NEEDS_INPUT record and does not solve.
  const json::Object o = answer_reading(model(), r, "reader", {});
  EXPECT_EQ(
      json::write(json::Value(o)),
      R"({"capability":"scale","name":"Scaled value","kind":"procedure",)"
      R"("inputs":{"x":3,"factor":2.0},"target":"y",)"
      R"("request":{"key":"scale","inputs":{"x":3,"factor":2.0},"target":null},)"
      R"("reading":"reader","outcome":"NEEDS_INPUT","needs":["x"],"message":"This looks )"
      R"(like Scaled value, but the question could not be read completely (it needs: x; 1 )"
      R"(stated value(s) could not be placed). Check the inputs and solve it from the form."})");
  // A key the pack lacks gives an empty name and kind, and an infinite float is written as null;
  // target y carries over from above.
  r.key = "unknown";
  r.inputs = {{"x", InputValue::floating(std::numeric_limits<double>::infinity())}};
  // reading_members gives only the reading's part of a record: no outcome, message or answer.
  const json::Object unknown = reading_members(model(), r, "form", {});
  EXPECT_EQ(json::write(json::Value(unknown)),
            R"({"capability":"unknown","name":"","kind":"","inputs":{"x":null},"target":"y",)"
            R"("request":{"key":"unknown","inputs":{"x":null},"target":null},"reading":"form"})");
  // alternatives_list keeps every key in order, repeats and unknown keys included; an unknown key
  // gets an empty name.
  const std::vector<std::string> keys = {"total", "nothing", "total"};
  EXPECT_EQ(json::write(json::Value(alternatives_list(model(), keys))),
            R"([{"capability":"total","name":"Total"},{"capability":"nothing","name":""},)"
            R"({"capability":"total","name":"Total"}])");
}

TEST(ReaderResult, SolveWithinTheStepBound) {
  Reading r;
  r.key = "heavy_count";
  r.inputs = {{"n", InputValue::integer(1000)}};
  r.target = "c";
  // Within the bound: answered.
  json::Object o = answer_reading(model(), r, "reader", {}, 5000);
  EXPECT_EQ(o.find("outcome")->text(), "SOLVED");
  EXPECT_EQ(json::write(*o.find("answer")->find("value")), "1000.0");
  // Past it: read completely, but the answer is left to the compute job.
  const std::uint64_t limit = work_limit();
  // At 500 steps the procedure declines midway; the record is still SOLVED, but it has no answer.
  o = answer_reading(model(), r, "reader", {}, 500);
  EXPECT_EQ(json::write(json::Value(o)),
            R"({"capability":"heavy_count","name":"Heavy count","kind":"procedure",)"
            R"("inputs":{"n":1000},"target":"c",)"
            R"("request":{"key":"heavy_count","inputs":{"n":1000},"target":null},)"
            R"("reading":"reader","outcome":"SOLVED","message":"Heavy count."})");
  // The thread's budget is as it was.
  EXPECT_EQ(work_limit(), limit);
  EXPECT_FALSE(work_exhausted());
  // An outer bound stays in force, and is reported as spent.
  work_bound(100);
  o = answer_reading(model(), r, "reader", {}, 5000);
  EXPECT_EQ(o.find("answer"), nullptr);
  EXPECT_TRUE(work_unbound());
  // The reader's own questions run under the default bound: a long count is not answered here.
  json::Value asked_heavy = ask(model(), "Find the heavy count of 50000000 rounds.");
  EXPECT_EQ(asked_heavy.find("outcome")->text(), "SOLVED");
  EXPECT_EQ(asked_heavy.find("answer"), nullptr);
  asked_heavy = ask(model(), "Find the heavy count of 5 rounds.");
  EXPECT_EQ(json::write(*asked_heavy.find("answer")->find("value")), "5.0");
}

TEST(Ask, TraceOnStandardError) {
  const char* question = "Find the total of [1, 2, 3].";
  // Only the value "1" turns the trace on; these values, the empty one included, print nothing.
  for (const char* value : {"true", "2", "yes", ""}) {
    setenv("TN_ASK_DEBUG", value, 1);
    ::testing::internal::CaptureStderr();
    ask(model(), question);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << value;
  }
  setenv("TN_ASK_DEBUG", "1", 1);
  ::testing::internal::CaptureStderr();
  ask(model(), question);
  const std::string trace = ::testing::internal::GetCapturedStderr();
  // Refusals and documented questions print nothing.
  ::testing::internal::CaptureStderr();
  ask(model(), "");
  ask(model(), "What is the mean of [7, 8, 9]?");
  const std::string quiet = ::testing::internal::GetCapturedStderr();
  // Removed so that later tests run without the trace.
  unsetenv("TN_ASK_DEBUG");
  EXPECT_EQ(quiet, "");
  // The first trace line shows the best reading: its key padded to a column, its score, whether it
  // is complete, its needs, unread count, doubts and target.
  EXPECT_EQ(trace.substr(0, trace.find('\n') + 1),
            "total                                    score  11.938 complete true needs [] "
            "unread 0 doubt [] target Some(\"total\")\n");
  // The whole trace stays within eight lines.
  EXPECT_LE(std::count(trace.begin(), trace.end(), '\n'), 8);
}

// Random questions of the pack's words, values and marks: every result is one of the reader's
// records, with its members in one of their orders, and writes as valid JSON.
TEST(AskFuzz, ResultsAreReaderRecords) {
  // Pack words and marks mixed with numbers that overflow (1e400 for a double, twenty digits for a
  // 64-bit integer), a stray byte, a Greek letter and a documented question.
  const char* const pieces[] = {"find",
                                "what is",
                                "the",
                                "mean",
                                "median",
                                "total",
                                "scaled value",
                                "scale factor",
                                "x",
                                "factor",
                                "=",
                                ":",
                                "of",
                                "and",
                                ",",
                                ".",
                                "?",
                                "[1, 2, 3]",
                                "(1, 2)",
                                "[[1, 2]]",
                                "4",
                                "2.5",
                                "-3",
                                "1e400",
                                "99999999999999999999",
                                "%",
                                "kg",
                                "^",
                                "not",
                                "Data spread",
                                "heavy count",
                                "rounds",
                                "Alpha",
                                "beta",
                                "Summarise [4, 5, 6].",
                                "\xff",
                                "\u03c3",
                                " "};
  // Refusal records begin with outcome; reading records begin with capability and add
  // alternatives, needs or answer.
  const std::set<std::string> orders = {
      "outcome capability inputs target message",
      "outcome capability inputs target message reading",
      "outcome capability inputs target message alternatives reading",
      "outcome capability inputs target message alternatives",
      "capability name kind inputs target request reading outcome message answer",
      "capability name kind inputs target request reading alternatives outcome message answer",
      "capability name kind inputs target request reading outcome message",
      "capability name kind inputs target request reading alternatives outcome message",
      "capability name kind inputs target request reading outcome needs message",
      "capability name kind inputs target request reading alternatives outcome needs message"};
  // A fixed seed makes every run ask the same questions.
  std::mt19937 random(2024);
  // Zero to 14 pieces; zero gives an empty question.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(0, 14);
  for (int round = 0; round < 1500; ++round) {
    std::string question;
    for (std::size_t n = length(random); n > 0; --n)
      question += std::string(pieces[piece(random)]) + " ";
    const json::Value r = ask(model(), question);
    ASSERT_TRUE(r.is_object()) << question;
    EXPECT_TRUE(orders.contains(members(r))) << question << "\n" << members(r);
    ASSERT_TRUE(r.find("outcome") && r.find("outcome")->is_string()) << question;
    ASSERT_TRUE(r.find("message") && r.find("message")->is_string()) << question;
    // The result must read back from its JSON text as an equal value.
    const json::ReadResult back = json::read(json::write(r));
    ASSERT_TRUE(back) << question;
    EXPECT_EQ(*back.value, r) << question;
  }
}

}  // namespace
}  // namespace tn
