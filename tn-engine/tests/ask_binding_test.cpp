#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/binding.h"
#include "ask/documented_forms.h"
#include "ask/question_index.h"
#include "ask/stated_values.h"
#include "ask_test_util.h"
#include "json/json.h"
#include "test_pack.h"

namespace tn {
namespace {

// Procedures shaped like the statistics model's, a mass kind for values with units, and names
// that share words so that the wording checks have something to tell apart.
const char* const kPack = R"pack({
  "kinds": {"number": {"dim": [], "unit": "1"}, "points": {"dim": [], "unit": "1"},
            "fraction": {"dim": [], "unit": "1"},
            "mass": {"dim": ["1", "0", "0", "0", "0", "0", "0", "0"], "unit": "kg"}},
  "relations": [],
  "procedures": [
    {"key": "binomial_at_least", "name": "Binomial probability: at least k successes",
     "topic": "probability", "primary": "probability",
     "inputs": [{"symbol": "n", "kind": "number", "type": "integer", "meaning": "number of trials"},
                {"symbol": "k", "kind": "number", "type": "integer",
                 "meaning": "number of successes"},
                {"symbol": "p", "kind": "number", "type": "number",
                 "meaning": "probability of success"}],
     "outputs": [{"symbol": "probability", "meaning": "P(X >= k)"}]},
    {"key": "t_test_one_sample", "name": "One-sample t test", "topic": "hypothesis tests",
     "primary": "p_value",
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "the sample"},
                {"symbol": "mu0", "kind": "number", "type": "number",
                 "meaning": "hypothesised mean"},
                {"symbol": "alternative", "kind": "number", "type": "choice", "required": false,
                 "meaning": "alternative hypothesis", "choices": ["two-sided", "greater", "less"]}],
     "outputs": [{"symbol": "t", "meaning": "t statistic"},
                 {"symbol": "p_value", "meaning": "p-value"}]},
    {"key": "percentile", "name": "Percentile", "topic": "descriptive statistics", "primary": "value",
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "the data values"},
                {"symbol": "p", "kind": "points", "type": "number",
                 "meaning": "the percentile, 0 to 100"},
                {"symbol": "method", "kind": "number", "type": "choice", "required": false,
                 "meaning": "interpolation rule", "choices": ["linear", "weibull"]}],
     "outputs": [{"symbol": "value", "meaning": "the percentile value"}]},
    {"key": "ci_mean", "name": "Confidence interval for a mean", "topic": "confidence intervals",
     "primary": "lower",
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "the data"},
                {"symbol": "confidence", "kind": "fraction", "type": "number",
                 "meaning": "confidence level as a fraction (0.95 for 95%)"},
                {"symbol": "trim", "kind": "number", "type": "number", "required": false,
                 "meaning": "trimmed fraction"}],
     "outputs": [{"symbol": "lower", "meaning": "lower limit"},
                 {"symbol": "upper", "meaning": "upper limit"}]},
    {"key": "weigh", "name": "Load per crate", "primary": "load",
     "inputs": [{"symbol": "w", "kind": "mass", "type": "number", "meaning": "the weight"},
                {"symbol": "c", "kind": "number", "type": "integer", "meaning": "crate count"}],
     "outputs": [{"symbol": "load", "meaning": "load per crate"}]},
    {"key": "two_groups", "name": "Two group comparison", "primary": "d",
     "inputs": [{"symbol": "x", "kind": "points", "type": "vector", "meaning": "control arm"},
                {"symbol": "y", "kind": "points", "type": "vector", "meaning": "treatment arm"}],
     "outputs": [{"symbol": "d", "meaning": "group difference"}]},
    {"key": "table_and_list", "name": "Table and list", "primary": "s",
     "inputs": [{"symbol": "m", "kind": "number", "type": "matrix", "meaning": "counts"},
                {"symbol": "v", "kind": "number", "type": "vector", "required": false,
                 "meaning": "weights"},
                {"symbol": "e", "kind": "number", "type": "edges", "required": false,
                 "meaning": "links"}],
     "outputs": [{"symbol": "s", "meaning": "table score"}]},
    {"key": "paired_t_test", "name": "Paired t test", "primary": "t",
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "before"},
                {"symbol": "y", "kind": "number", "type": "vector", "meaning": "after"}],
     "outputs": [{"symbol": "t", "meaning": "t statistic"}]},
    {"key": "unpaired_t_test", "name": "t test", "primary": "t",
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "first"},
                {"symbol": "y", "kind": "number", "type": "vector", "meaning": "second"}],
     "outputs": [{"symbol": "t", "meaning": "t statistic"}]},
    {"key": "one_way_anova", "name": "One-way ANOVA", "primary": "f",
     "inputs": [{"symbol": "groups", "kind": "number", "type": "matrix", "meaning": "groups"}],
     "outputs": [{"symbol": "f", "meaning": "F statistic"}]},
    {"key": "control_chart", "name": "Control chart", "primary": "ucl",
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "measurements"}],
     "outputs": [{"symbol": "ucl", "meaning": "upper control limit (at most 1)"},
                 {"symbol": "center", "meaning": "center line"}]},
    {"key": "count_only", "name": "Tally", "primary": "total",
     "inputs": [{"symbol": "n", "kind": "number", "type": "integer", "meaning": "count"}],
     "outputs": [{"symbol": "total", "meaning": "tally"}]}
  ]})pack";

struct Fixture {
  ModelPack model = testing::load_test_pack(kPack);
  QuestionIndex index = build_question_index(model);

  Reading bind(std::string_view key, std::string_view question) const {
    const Procedure* p = find_capability(model.procedures, key);
    EXPECT_NE(p, nullptr) << key;
    if (!p) return {};
    return bind_reading(index, model, *p, tokenize_question(question));
  }
};

const Fixture& fixture() {
  static const Fixture* const f = new Fixture;
  return *f;
}

// "n=20.0, k=5.0": the reading's inputs as the reader writes them.
std::string inputs_of(const Reading& r) {
  std::string out;
  for (const auto& [name, value] : r.inputs)
    out += (out.empty() ? "" : ", ") + name + "=" + json::write(input_value_json(value));
  return out;
}

std::string doubts_of(const Reading& r) {
  std::string out;
  for (const std::string& d : r.doubts) out += (out.empty() ? "" : " | ") + d;
  return out;
}

// The whole reading on one line, for the cases where everything matters.
std::string describe(const Reading& r) {
  return "inputs: " + inputs_of(r) + "; needs: " + testing::joined(r.needs) +
         "; unread: " + std::to_string(r.unread) + "; target: " + r.target.value_or("-") +
         "; doubts: " + doubts_of(r);
}

// What a question's values are placed on, and how many stay unread.
struct Placement {
  const char* key;
  const char* question;
  const char* inputs;
  std::size_t unread;
};

void expect_placements(std::span<const Placement> rows) {
  for (const Placement& r : rows) {
    const Reading reading = fixture().bind(r.key, r.question);
    EXPECT_EQ(inputs_of(reading), r.inputs) << r.question;
    EXPECT_EQ(reading.unread, r.unread) << r.question;
  }
}

TEST(BindReading, AssignmentsAndThePlacedRest) {
  const Reading r = fixture().bind(
      "binomial_at_least",
      "In n = 20 trials with probability of success = 0.25, what is the probability of at least "
      "k = 5 successes?");
  // Assigned whole numbers stay floats, even for integer inputs; 0.25 is placed by its words.
  EXPECT_EQ(describe(r),
            "inputs: n=20.0, k=5.0, p=0.25; needs: ; unread: 0; target: probability; doubts: ");
  EXPECT_EQ(r.bonus, 2.5f);  // the asked word is the primary output's
  EXPECT_EQ(r.key, "binomial_at_least");
  EXPECT_EQ(r.score, 0.0f);
}

TEST(BindReading, AssignmentCases) {
  struct Row {
    const char* key;
    const char* question;
    const char* expected;
  };
  const Row rows[] = {
      // The later value wins, with a doubt.
      {"binomial_at_least", "n = 10, n = 12, k = 3, p = 0.5: find the probability.",
       "inputs: n=12.0, k=3.0, p=0.5; needs: ; unread: 0; target: probability; doubts: n is "
       "given twice"},
      // A percentage on a pure number.
      {"ci_mean", "x = [1, 2, 3] and confidence = 95 %: find the lower limit.",
       "inputs: x=[1,2,3], confidence=0.95; needs: ; unread: 0; target: lower; doubts: "},
      // Another capability's input: the value is spent and counted as unread.
      {"count_only", "mu0 = 100, n = 3: find the tally.",
       "inputs: n=3.0; needs: ; unread: 1; target: total; doubts: "},
      // A choice written as a word, ending the sentence or followed by more words.
      {"percentile", "x = [1, 2, 3], p = 40, method = weibull. Find the percentile.",
       "inputs: x=[1,2,3], p=40.0, method=\"weibull\"; needs: ; unread: 0; target: value; "
       "doubts: "},
      // (The question still spells the choice out, which binds it later.)
      {"percentile", "x = [1, 2, 3], p = 40, method = weibull rule. Find the percentile.",
       "inputs: x=[1,2,3], p=40.0, method=\"weibull\"; needs: ; unread: 0; target: value; "
       "doubts: method is written as an expression this reader does not read"},
      // A unit on a pure number, and none on a mass: nothing is bound, and the numbers find no
      // input by their words either.
      {"weigh", "w = 30, c = 3 kg. Find the load per crate.",
       "inputs: ; needs: w c; unread: 2; target: load; doubts: w needs a unit of its kind | c is "
       "a pure number, but a unit is written after it"},
      {"weigh", "w = 30 kg, c = 3. Find the load per crate.",
       "inputs: w=\"30 kg\", c=3.0; needs: ; unread: 0; target: load; doubts: "},
      // A list for a number input, a number for a list input: nothing is bound by assignment.
      {"count_only", "n = [1, 2]. Find the tally.",
       "inputs: ; needs: n; unread: 1; target: total; doubts: "},
  };
  for (const Row& r : rows)
    EXPECT_EQ(describe(fixture().bind(r.key, r.question)), r.expected) << r.question;
}

TEST(BindReading, AnotherCapabilitysSymbolBeforeAList) {
  // "k" and "w" are inputs of other capabilities. A number that begins a list written out stays
  // the list's first value; a lone number, one of only two, or a whole bracketed list is still
  // spent and unread.
  const Placement rows[] = {
      {"two_groups", "Arm k: 1, 2, 3, 4. Arm w: 5, 6, 7, 8. Find the group difference.",
       "x=[1.0,2.0,3.0,4.0], y=[5.0,6.0,7.0,8.0]", 0},
      {"two_groups", "Arm k: 1, 2 and 3. Arm w: [5, 6]. Find the group difference.",
       "x=[1.0,2.0,3.0]", 1},
      {"two_groups", "With k: 9, find the group difference of [1, 2] and [3, 4].",
       "x=[1,2], y=[3,4]", 1},
      {"control_chart", "Arm k: 1, 2. Find the center line of [1, 2, 3].", "x=[1,2,3]", 2},
  };
  expect_placements(rows);
}

TEST(BindReading, NoValueBreaksTheLimitsOfItsInput) {
  // The limits of an input: its own bounds, whole numbers for an integer, and a range the
  // capability's conditions close on both sides on its symbol alone.
  const ModelPack model = testing::load_test_pack(R"({
    "kinds": {"number": {"dim": [], "unit": "1"}}, "relations": [],
    "procedures": [
      {"key": "bounded", "name": "Bounded", "primary": "s",
       "inputs": [{"symbol": "p", "kind": "number", "type": "number",
                   "meaning": "probability of success"},
                  {"symbol": "n", "kind": "number", "type": "integer", "min": 1,
                   "meaning": "number of trials"},
                  {"symbol": "r", "kind": "number", "type": "number", "meaning": "correlation"},
                  {"symbol": "c", "kind": "number", "type": "number", "meaning": "changes"},
                  {"symbol": "m", "kind": "number", "type": "number", "max": 10,
                   "meaning": "mark"},
                  {"symbol": "q", "kind": "number", "type": "number", "meaning": "quantile"},
                  {"symbol": "h", "kind": "number", "type": "number", "meaning": "height"}],
       "outputs": [{"symbol": "s", "meaning": "total"}],
       "assumptions": ["n independent trials, constant success probability 0 < p < 1",
                       "-1 < r < 1", "b + c > 0", "0 <= q <= 100", "h >= 0 and n >= h"]}]})");
  const QuestionIndex index = build_question_index(model);
  const auto placed = [&](std::string_view q) {
    return inputs_of(bind_reading(index, model, model.procedures.front(), tokenize_question(q)));
  };
  const struct {
    const char* question;
    const char* inputs;
  } rows[] = {
      {"The probability of success is 0.3.", "p=0.3"},
      {"The probability of success is 3.", ""},
      {"The probability of success is 1.", ""},  // a strict bound
      {"The probability of success is 40%.", "p=0.4"},
      {"The number of trials is 0.", ""},
      {"The number of trials is 1.", "n=1"},
      {"The correlation is -1.", ""},
      {"The correlation is -0.5.", "r=-0.5"},
      {"The changes are -4.", "c=-4.0"},  // bounded only with b
      {"The mark is 11.", ""},
      {"The mark is 10.", "m=10.0"},  // an input's own bound holds it
      {"The quantile is 100.", "q=100.0"},
      {"The quantile is 100.5.", ""},
      // A one-sided condition is the procedure's to explain.
      {"The height is -2.", "h=-2.0"},
      {"The height is 2000.", "h=2000.0"},  // n bounds h, but n is no number
  };
  for (const auto& r : rows) EXPECT_EQ(placed(r.question), r.inputs) << r.question;
  // A value written by assignment is bound as stated: the procedure says what is wrong with it.
  EXPECT_EQ(placed("With p = 3, find the total."), "p=3.0");
}

TEST(BindReading, ListsWrittenOut) {
  const Placement rows[] = {
      {"control_chart", "Find the center line of 1, 2 and 3.", "x=[1.0,2.0,3.0]", 0},
      {"control_chart", "Find the center line of 1, 2, and 3.", "x=[1.0,2.0,3.0]", 0},
      {"control_chart", "Find the center line of 4, 5, 6 and 7, and 8.", "x=[4.0,5.0,6.0]", 2},
      // Two numbers are no list; the lone-number rule cannot place them on a vector.
      {"control_chart", "Find the center line of 1 and 2.", "", 2},
      // A procedure without list inputs reads the same numbers one by one.
      {"count_only", "Find the tally of 1, 2 and 3.", "", 3},
      {"count_only", "Find the tally of 7 counts.", "n=7", 0},
      // "count" is no list noun: a number no word names is not the count's.
      {"count_only", "Find the tally of 7.", "", 1},
  };
  expect_placements(rows);
}

TEST(BindReading, ListDoubts) {
  // Points written as pairs, once for each; a list of words is no list of numbers.
  Reading r = fixture().bind("two_groups", "Find the group difference of (1, 2) and (3, 4).");
  EXPECT_EQ(doubts_of(r),
            "points written as pairs are read only by a documented form | points written as pairs "
            "are read only by a documented form");
  EXPECT_EQ(inputs_of(r), "x=[1,2], y=[3,4]");
  r = fixture().bind("two_groups", "What is the group difference of [a, b] and [1, 2]?");
  EXPECT_EQ(doubts_of(r), "a list that is not a list of numbers");
  EXPECT_EQ(inputs_of(r), "x=[1,2]");
  EXPECT_EQ(r.needs, std::vector<std::string>{"y"});
}

TEST(BindReading, ListsOnListInputs) {
  struct Row {
    const char* key;
    const char* question;
    const char* inputs;
    std::size_t unread;
    const char* doubts;
  };
  const Row rows[] = {
      {"two_groups", "With x = [1, 2] and y = [3, 4], find the group difference.",
       "x=[1,2], y=[3,4]", 0, ""},
      // No word names a list: in question order, without a doubt.
      {"two_groups", "Find the group difference of [1, 2] and [3, 4].", "x=[1,2], y=[3,4]", 0, ""},
      // The words before each list name its input.
      {"two_groups", "Find the group difference: treatment [1, 2], control [3, 4].",
       "x=[3,4], y=[1,2]", 0, ""},
      // Only the first list is named: in order, with a doubt.
      {"two_groups", "Find the group difference: treatment [1, 2], [3, 4].", "x=[1,2], y=[3,4]", 0,
       "which list is which is not clear from the words before them"},
      // A matrix never takes a flat list, a vector never a list of lists; the required matrix
      // that a list does not fit holds the walk for the next list.
      {"table_and_list", "Find the table score of [1, 2] and [[1, 2], [3, 4]].", "m=[[1,2],[3,4]]",
       1, ""},
      {"table_and_list", "Find the table score of [[1, 2], [3, 4]], [5, 6] and [[7, 8]].",
       "m=[[1,2],[3,4]], v=[5,6], e=[[7,8]]", 0, ""},
      {"table_and_list", "Find the table score of [[1, 2], [3, 4]], [[5, 6]] and [7, 8].",
       "m=[[1,2],[3,4]], e=[[5,6]]", 1, ""},
  };
  for (const Row& r : rows) {
    const Reading reading = fixture().bind(r.key, r.question);
    EXPECT_EQ(inputs_of(reading), r.inputs) << r.question;
    EXPECT_EQ(reading.unread, r.unread) << r.question;
    EXPECT_EQ(doubts_of(reading), r.doubts) << r.question;
  }
}

TEST(BindReading, NumbersOnNumberInputs) {
  const Placement rows[] = {
      // A percentage is a fraction, unless the input's meaning speaks of percents.
      {"ci_mean", "Find the lower limit of the 95% confidence interval of [1, 2, 3].",
       "x=[1,2,3], confidence=0.95", 0},
      {"percentile", "Find the 90% percentile of [1, 2, 3].", "x=[1,2,3], p=90.0", 0},
      // An integer input takes whole numbers only, and never a percentage.
      {"weigh", "Find the load per crate of a weight of 30 kg over 10 crates.", "w=\"30 kg\", c=10",
       0},
      {"weigh", "Find the load per crate of a weight of 30 kg over 2.5 crates.", "w=\"30 kg\"", 1},
      {"weigh", "Find the load per crate of a weight of 30 kg over 10% crates.", "w=\"30 kg\"", 1},
      // A mass no word names stays unread.
      {"weigh", "Find the load per crate of 30 kg over 10 crates.", "c=10", 1},
      // A whole number beyond 64 bits is left unread rather than clamped.
      {"count_only", "Find the tally of 99999999999999999999 counts.", "", 1},
      {"count_only", "Find the tally of 9007199254740993 counts.", "n=9007199254740992", 0},
      // An exponent is no stated value.
      {"count_only", "The count is 2^3; find the tally.", "n=2", 0},
      {"count_only", "Find the tally of 2^3 counts.", "", 1},
      // "90th" is the number 90 and the word "th".
      {"percentile", "Find the 90th percentile of [1, 2, 3].", "x=[1,2,3], p=90.0", 0},
  };
  expect_placements(rows);
}

TEST(BindReading, LoneNumberRule) {
  // The only required input left has a meaning of list nouns only: an unnamed number is its.
  const ModelPack model = testing::load_test_pack(R"({
    "kinds": {"number": {"dim": [], "unit": "1"}}, "relations": [],
    "procedures": [
      {"key": "k", "name": "Kth largest", "primary": "v",
       "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "data"},
                  {"symbol": "r", "kind": "number", "type": "integer", "min": 1,
                   "meaning": "the number"},
                  {"symbol": "o", "kind": "number", "type": "number", "required": false,
                   "meaning": "offset"}],
       "outputs": [{"symbol": "v", "meaning": "largest entry"}]}]})");
  const QuestionIndex index = build_question_index(model);
  const auto bind = [&](std::string_view q) {
    return bind_reading(index, model, model.procedures.front(), tokenize_question(q));
  };
  EXPECT_EQ(inputs_of(bind("Of [5, 1, 4], find the kth one: 2.")), "x=[5,1,4], r=2");
  // Not a whole number for an integer input.
  EXPECT_EQ(inputs_of(bind("Of [5, 1, 4], find the kth one: 2.5.")), "x=[5,1,4]");
  // A word around the number names an output.
  EXPECT_EQ(inputs_of(bind("Of [5, 1, 4], find the kth largest: 2.")), "x=[5,1,4]");
  // A unit with a dimension after it.
  EXPECT_EQ(inputs_of(bind("Of [5, 1, 4], find the kth one: 2 kg.")), "x=[5,1,4]");
  // A number beyond the input's limits.
  EXPECT_EQ(inputs_of(bind("Of [5, 1, 4], find the kth one: 0.")), "x=[5,1,4]");
}

TEST(BindReading, ResultWordsBeforeAPlacedNumber) {
  // The words before 7 name the output better than the input it went to.
  const Reading r = fixture().bind("count_only", "The count tally is 7; find the tally.");
  EXPECT_EQ(inputs_of(r), "n=7");
  EXPECT_EQ(doubts_of(r), "the words before 7 describe a result, not n");
}

TEST(BindReading, Choices) {
  struct Row {
    const char* question;
    const char* inputs;
    const char* doubts;
  };
  const Row rows[] = {
      {"Test [1, 2, 3] against a hypothesised mean 2, two-sided: find the p-value.",
       "x=[1,2,3], mu0=2.0, alternative=\"two-sided\"", ""},
      {"Test [1, 2, 3] against a hypothesised mean 2, greater or less: find the p-value.",
       "x=[1,2,3], mu0=2.0", "several values of alternative are written"},
      {"Test [1, 2, 3] against a hypothesised mean 2, right-tailed: find the p-value.",
       "x=[1,2,3], mu0=2.0", ""},
      // The words of a choice must stand together.
      {"Test [1, 2, 3] against a hypothesised mean 2, two and sided: find the p-value.",
       "x=[1,2,3], mu0=2.0", ""},
  };
  for (const Row& r : rows) {
    const Reading reading = fixture().bind("t_test_one_sample", r.question);
    EXPECT_EQ(inputs_of(reading), r.inputs) << r.question;
    EXPECT_EQ(doubts_of(reading), r.doubts) << r.question;
  }
}

TEST(BindReading, InputsInDeclarationOrderAndNeeds) {
  const Reading r = fixture().bind("t_test_one_sample",
                                   "With hypothesised mean 2, test the sample [1, 2, 3]: find t.");
  EXPECT_EQ(inputs_of(r), "x=[1,2,3], mu0=2.0");
  const Reading needs = fixture().bind("binomial_at_least", "Find the binomial probability.");
  EXPECT_EQ(needs.needs, (std::vector<std::string>{"n", "k", "p"}));
}

TEST(BindReading, OptionalInputMentioned) {
  const Reading r = fixture().bind(
      "ci_mean", "With the data trimmed, find the lower limit of [1, 2, 3] at 90% confidence.");
  EXPECT_EQ(doubts_of(r),
            "the question mentions 'trimmed' of the optional input trim, which is not read");
  // A choice input is never mentioned so.
  const Reading choice = fixture().bind(
      "percentile", "Find the 40 percentile of [1, 2, 3] by the interpolation rule.");
  EXPECT_EQ(doubts_of(choice), "");
}

TEST(BindReading, RareWordsOnlyFromFewCapabilities) {
  // "common" is in the fields of 20 capabilities: not rare, so naming an optional input by it
  // gives no doubt; "special" of one capability does.
  std::string procedures;
  for (int i = 0; i < 20; ++i)
    procedures += R"({"key": "filler)" + std::to_string(i) + R"(", "name": "Common filler"},)";
  const ModelPack model = testing::load_test_pack(R"({
    "kinds": {"number": {"dim": [], "unit": "1"}}, "relations": [],
    "procedures": [)" + procedures + R"(
      {"key": "k", "name": "Count", "primary": "c",
       "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "data"},
                  {"symbol": "a", "kind": "number", "type": "number", "required": false,
                   "meaning": "common special shift"}],
       "outputs": [{"symbol": "c", "meaning": "count"}]}]})");
  const QuestionIndex index = build_question_index(model);
  const auto doubts = [&](std::string_view q) {
    return doubts_of(bind_reading(index, model, model.procedures.back(), tokenize_question(q)));
  };
  EXPECT_EQ(doubts("For the common case, find the count of [1, 2]."), "");
  EXPECT_EQ(doubts("For the special case, find the count of [1, 2]."),
            "the question mentions 'special' of the optional input a, which is not read");
}

TEST(BindReading, AskedOutputQualifiers) {
  // The head word "limit" is never checked; "upper" and "control" must be said.
  Reading r = fixture().bind("control_chart", "Find the control limit of [1, 2, 3].");
  EXPECT_EQ(r.target, "ucl");
  EXPECT_EQ(doubts_of(r), "the result is the 'upper' one, which the question does not say");
  r = fixture().bind("control_chart", "Find the upper control limit of [1, 2, 3].");
  EXPECT_EQ(doubts_of(r), "");
  r = fixture().bind("control_chart", "Tell me about [1, 2, 3].");
  EXPECT_EQ(r.target, std::nullopt);
  EXPECT_EQ(doubts_of(r),
            "the question does not name a result this capability gives | the question does not "
            "say which quantity it asks for");
  EXPECT_EQ(r.bonus, 0.0f);
}

TEST(BindReading, WordsTheCapabilityDoesNotMention) {
  struct Row {
    const char* key;
    const char* question;
    const char* doubts;
  };
  const Row rows[] = {
      // An acronym the model knows, anywhere in the question.
      {"two_groups", "Use an ANOVA on [1, 2] and [3, 4]: find the group difference.",
       "the question asks about 'anova', which this capability does not mention"},
      // An acronym the model does not know counts only in the asking part.
      {"two_groups", "Use an XYZ on [1, 2] and [3, 4]: find the group difference.", ""},
      {"two_groups", "For [1, 2] and [3, 4], find the XYZ group difference.",
       "the question asks about 'xyz', which this capability does not mention | the asked 'xyz' "
       "is not a word of this capability"},
      // Operation words and operator symbols of the asking part.
      {"two_groups", "For [1, 2] and [3, 4], find the group difference ratio.",
       "the question does not name a result this capability gives | the question asks about "
       "'ratio', which this capability does not mention | the asked 'difference' is not a word "
       "of this capability"},
      {"two_groups", "For [1, 2] and [3, 4], find the group difference / 2.",
       "the question asks about '/', which this capability does not mention"},
      // A rare word of another capability in the asking part.
      {"two_groups", "For [1, 2] and [3, 4], find the percentile group difference.",
       "the question asks about 'percentile', which this capability does not mention | the "
       "asked 'percentile' is not a word of this capability"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(doubts_of(fixture().bind(r.key, r.question)), r.doubts) << r.question;
}

TEST(BindReading, CapabilitiesWithTheSameInputs) {
  // "paired" tells the paired test from the other; the other's name words are all the paired
  // one's.
  EXPECT_EQ(
      doubts_of(fixture().bind("paired_t_test", "What is the statistic of [1, 2] and [3, 4]?")),
      "the question does not say 'paired', which tells this capability from t test");
  EXPECT_EQ(
      doubts_of(fixture().bind("unpaired_t_test", "What is the statistic of [1, 2] and [3, 4]?")),
      "");
  EXPECT_EQ(doubts_of(fixture().bind("paired_t_test",
                                     "What is the paired statistic of [1, 2] and [3, 4]?")),
            "");
}

TEST(BindReading, HyphenatedNameWordsTellNoCapabilityApart) {
  // A hyphenated word of a name stays whole and is left out of the words that tell capabilities
  // apart, its pieces with it: "chi-square" tells nothing, "exact" does.
  const ModelPack model = testing::load_test_pack(R"({
    "kinds": {"number": {"dim": [], "unit": "1"}}, "relations": [],
    "procedures": [
      {"key": "chi", "name": "Chi-square test of homogeneity", "primary": "s",
       "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "first"},
                  {"symbol": "y", "kind": "number", "type": "vector", "meaning": "second"}],
       "outputs": [{"symbol": "s", "meaning": "statistic"}]},
      {"key": "exact", "name": "Exact test of homogeneity", "primary": "s",
       "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "first"},
                  {"symbol": "y", "kind": "number", "type": "vector", "meaning": "second"}],
       "outputs": [{"symbol": "s", "meaning": "statistic"}]}]})");
  const QuestionIndex index = build_question_index(model);
  const std::vector<QuestionToken> question =
      tokenize_question("What is the statistic of [1, 2] and [3, 4]?");
  EXPECT_EQ(doubts_of(bind_reading(index, model, model.procedures[0], question)), "");
  EXPECT_EQ(doubts_of(bind_reading(index, model, model.procedures[1], question)),
            "the question does not say 'exact', which tells this capability from Chi-square test "
            "of homogeneity");
}

TEST(BindReading, SameInputsBesideAFormulaOfTheSameKey) {
  // The formula keyed t_test is not the procedure t_test: the procedure's name tells them apart.
  const ModelPack model = testing::load_test_pack(R"({
    "kinds": {"number": {"dim": [], "unit": "1"}},
    "relations": [
      {"key": "t_test", "name": "Paired t test", "equation": "t = d", "order": ["t", "d"],
       "symbols": {"t": {"kind": "number", "desc": "t"}, "d": {"kind": "number", "desc": "d"}},
       "forms": {}, "residual_terms": [], "residual_bounded": []}],
    "procedures": [
      {"key": "paired_t_test", "name": "Paired t test", "primary": "t",
       "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "before"},
                  {"symbol": "y", "kind": "number", "type": "vector", "meaning": "after"}],
       "outputs": [{"symbol": "t", "meaning": "t statistic"}]},
      {"key": "t_test", "name": "t test", "primary": "t",
       "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "first"},
                  {"symbol": "y", "kind": "number", "type": "vector", "meaning": "second"}],
       "outputs": [{"symbol": "t", "meaning": "t statistic"}]}]})");
  const QuestionIndex index = build_question_index(model);
  const std::vector<QuestionToken> question =
      tokenize_question("What is the statistic of [1, 2] and [3, 4]?");
  EXPECT_EQ(doubts_of(bind_reading(index, model, model.procedures.front(), question)),
            "the question does not say 'paired', which tells this capability from t test");
  // The names are the model's own, also where the index read other ones.
  ModelPack renamed = model;
  renamed.procedures.back().name = "Paired t test";
  EXPECT_EQ(doubts_of(bind_reading(index, renamed, renamed.procedures.front(), question)), "");
  renamed.procedures.front().name = "Exact paired t test";
  EXPECT_EQ(doubts_of(bind_reading(index, renamed, renamed.procedures.front(), question)),
            "the question does not say 'exact', which tells this capability from Paired t test");
}

TEST(BindReading, AskedPhraseAndBonus) {
  struct Row {
    const char* key;
    const char* question;
    float bonus;
    const char* doubts;
  };
  const Row rows[] = {
      {"t_test_one_sample", "What is the p-value of [1, 2, 3] against hypothesised mean 2?", 2.5f,
       ""},
      {"t_test_one_sample", "What is t of [1, 2, 3] against hypothesised mean 2?", 1.0f,
       "the asked quantity is written as the symbol 't'"},
      // The asked words name an input better than the output.
      {"t_test_one_sample", "What is the hypothesised mean statistic for [1, 2, 3] and 2?", 1.0f,
       "the asked quantity is the input mu0 | the asked 'hypothesised' is not a word of this "
       "capability"},
      // A hyphenated word whose parts are the capability's words.
      {"t_test_one_sample",
       "What is the one-sample t-test p-value of [1, 2, 3] against "
       "hypothesised mean 2?",
       2.5f, ""},
      // What the phrase is about must be a word of the capability.
      {"t_test_one_sample",
       "What is the p-value of the weather for [1, 2, 3] against "
       "hypothesised mean 2?",
       2.5f, "the question asks about a result of 'weather', which this capability does not name"},
      // No asked phrase.
      {"t_test_one_sample", "Is [1, 2, 3] above a hypothesised mean of 2?", 0.0f,
       "the question does not name a result this capability gives | the question does not say "
       "which quantity it asks for"},
  };
  for (const Row& r : rows) {
    const Reading reading = fixture().bind(r.key, r.question);
    EXPECT_EQ(reading.bonus, r.bonus) << r.question;
    EXPECT_EQ(doubts_of(reading), r.doubts) << r.question;
  }
}

TEST(BindReading, ShortQuestionsAndNothingStated) {
  // Two tokens: no assignment; the phrase the question opens with is the symbol n.
  EXPECT_EQ(describe(fixture().bind("count_only", "n =")),
            "inputs: ; needs: n; unread: 0; target: -; doubts: the question does not name a result "
            "this capability gives | the asked quantity is written as the symbol 'n'");
  EXPECT_EQ(describe(fixture().bind("count_only", "")),
            "inputs: ; needs: n; unread: 0; target: -; doubts: the question does not name a result "
            "this capability gives | the question does not say which quantity it asks for");
}

TEST(BindReading, RareWordWeight) {
  EXPECT_EQ(rare_word_weight(fixture().index),
            static_cast<float>(std::log(static_cast<double>(12.0f / 15.0f + 1.0f))));
}

}  // namespace
}  // namespace tn
