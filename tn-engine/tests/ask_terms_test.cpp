#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask/capability_search.h"
#include "ask/question_index.h"
#include "ask/stated_values.h"
#include "ask/terms_pass.h"
#include "ask_test_util.h"
#include "json/json.h"
#include "test_pack.h"

namespace tn {
namespace {

using testing::joined;

// Formulas with quantities of several dimensions, labels that name them, and the vocabulary of
// the pass: wording it does not read, situations, dimension tags and implied values.
const char* const kPack = R"pack({
  "kinds": {"number": {"dim": [], "unit": "1"},
            "mass": {"dim": ["1"], "unit": "kg"},
            "length": {"dim": ["0", "1"], "unit": "m"},
            "time": {"dim": ["0", "0", "1"], "unit": "s"},
            "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
            "energy": {"dim": ["1", "2", "-2"], "unit": "J"}},
  "labels": {"kinetic energy": ["energy", "plain"], "energy": ["energy", "plain"],
             "speed": ["speed", "plain"], "velocity": ["speed", "plain"],
             "final speed": ["speed", "final"], "initial speed": ["speed", "initial"],
             "how fast": ["speed", "plain"], "length": ["length", "plain"],
             "full length": ["length", "total"], "mass": ["mass", "plain"],
             "weight": ["mass", "plain"], "duration": ["time", "plain"],
             "constant": ["number", "plain"]},
  "relations": [
    {"key": "kinetic_energy", "name": "Kinetic energy", "equation": "E = m v^2 / 2", "lhs": "E",
     "order": ["E", "m", "v"], "dimensions_consistent": true,
     "symbols": {"E": {"kind": "energy", "desc": "kinetic energy", "sign": "nonnegative"},
                 "m": {"kind": "mass", "desc": "mass of the body", "sign": "positive"},
                 "v": {"kind": "speed", "desc": "speed of the body", "sign": "nonnegative"}},
     "forms": {"E": [{"form": {"*": [{"q": [1, 2]}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]},
                      "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "E"},
                        {"*": [{"q": [-1, 2]}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}],
     "residual_bounded": [], "examples": ["What is the kinetic energy of a 3 kg body at 4 m/s?"]},
    {"key": "speed_gain", "name": "Speed after a steady gain", "equation": "v = u + g",
     "order": ["v", "u", "g"], "requires": ["steady_push"], "excludes": ["in_orbit"],
     "symbols": {"v": {"kind": "speed", "role": "final", "desc": "final speed"},
                 "u": {"kind": "speed", "role": "initial", "desc": "initial speed",
                       "default": {"value": 0, "unit": "m/s", "unless": ["moving_start"]}},
                 "g": {"kind": "speed", "role": "gain", "desc": "speed gain"}},
     "forms": {}, "residual_terms": [], "residual_bounded": []},
    {"key": "pieces", "name": "Total length of two pieces", "equation": "d = a + b",
     "order": ["d", "a", "b"],
     "symbols": {"d": {"kind": "length", "role": "total", "desc": "full length"},
                 "a": {"kind": "length", "desc": "left piece"},
                 "b": {"kind": "length", "desc": "right piece"}},
     "forms": {}, "residual_terms": [], "residual_bounded": []},
    {"key": "lengths", "name": "Two lengths", "equation": "p = q",
     "order": ["p", "q"],
     "symbols": {"p": {"kind": "length", "desc": "height of the wall"},
                 "q": {"kind": "length", "desc": "width of the door"}},
     "forms": {}, "residual_terms": [], "residual_bounded": []},
    {"key": "constant", "name": "A constant", "equation": "c = 1", "order": ["c"],
     "symbols": {"c": {"kind": "number", "desc": "the constant"}},
     "forms": {}, "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {"key": "energy_table", "name": "Kinetic energy of moving things", "primary": "e",
     "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "type": "vector", "meaning": "speeds"},
                {"symbol": "w", "kind": "number", "type": "vector", "meaning": "weights"}],
     "outputs": [{"symbol": "e", "kind": "number", "meaning": "kinetic energy"}]}],
  "terms": {
    "unsupported": ["air resistance", "drag", 7],
    "sign": ["downward"],
    "refine": ["approx", "round"],
    "context": [{"phrase": "steadily pushed", "tag": "steady_push"},
                {"phrase": "in orbit", "tag": "in_orbit"},
                {"phrase": "already moving", "tag": "moving_start"}, {"tag": "never"}],
    "kind_tags": {"time": "timed", "number": "counted", "nothing": "never"},
    "role_default_tags": ["timed", 3],
    "implied": [{"phrase": "from rest", "kind": "speed", "role": "initial", "value": 0,
                 "unit": "m/s"},
                {"phrase": "doubling", "kind": "speed", "role": "gain", "value": 2.5,
                 "unit": "m/s"},
                {"phrase": "vaguely", "kind": "speed", "role": "gain"}]
  }})pack";

struct Fixture {
  ModelPack model = testing::load_test_pack(kPack);
  QuestionIndex index = build_question_index(model);

  TermsAnalysis analysis(std::string_view question) const {
    return analyse_terms(model, tokenize_question(question));
  }

  // The reading of a question as the formula `key`, or "none".
  std::string reading(std::string_view key, std::string_view question) const {
    const auto entry = std::find_if(index.entries.begin(), index.entries.end(),
                                    [&](const SearchEntry& e) { return e.key == key; });
    EXPECT_NE(entry, index.entries.end()) << key;
    const CapabilityScore hit{static_cast<std::size_t>(entry - index.entries.begin()), 5.0f};
    const std::optional<Reading> r = relation_reading(index, model, analysis(question), hit);
    if (!r) return "none";
    std::string out = "target " + r->target.value_or("-") + "; inputs";
    for (const auto& [name, value] : r->inputs)
      out += " " + name + "=" + json::write(input_value_json(value));
    out += "; needs " + joined(r->needs) + "; doubts";
    for (const std::string& d : r->doubts) out += " | " + d;
    EXPECT_EQ(r->score, 5.0f);
    EXPECT_EQ(r->unread, 0u);
    return out;
  }
};

const Fixture& fixture() {
  static const Fixture* const f = new Fixture;
  return *f;
}

std::string notes_of(const TermsAnalysis& a) {
  std::string out;
  for (const std::string& n : a.notes) out += (out.empty() ? "" : " | ") + n;
  return out;
}

TEST(TermsAnalysis, NotesInOrder) {
  const TermsAnalysis a = fixture().analysis(
      "A downward drag and air resistance on [1, 2] and (3, 4), round, approx, timed at 3 s: "
      "what is the speed?");
  EXPECT_EQ(notes_of(a),
            "the wording 'air resistance' is not read by this reader | the wording 'drag' is not "
            "read by this reader | the wording 'downward' is not read by this reader | the "
            "wording 'approx' is not read by this reader | the wording 'round' is not read by "
            "this reader | a list of values | a list of values | the wording sets which state a "
            "stated quantity belongs to");
  EXPECT_TRUE(a.tags.contains("timed"));
}

TEST(TermsAnalysis, PhraseMatching) {
  struct Row {
    const char* question;
    const char* notes;
  };
  const Row rows[] = {
      // The words of a phrase must stand together.
      {"Air with resistance: what is the speed?", ""},
      // A one-word phrase of "unsupported" matches whole words only...
      {"Dragging it, what is the speed?", ""},
      // ... one of "sign" or "refine" of six bytes or more also begins a longer word...
      {"Downwards and approximately, what is the speed?",
       "the wording 'downward' is not read by this reader | the wording 'approx' is not read by "
       "this reader"},
      // ... and one of five bytes does not.
      {"Rounded, what is the speed?", ""},
      {"Round, what is the speed?", "the wording 'round' is not read by this reader"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(notes_of(fixture().analysis(r.question)), r.notes) << r.question;
}

TEST(TermsAnalysis, StatedQuantitiesAndTags) {
  const TermsAnalysis a =
      fixture().analysis("A mass of 10^3 kg moves 12 m/s for 4 counts, steadily pushed in orbit.");
  std::vector<std::string> texts;
  for (const StatedQuantity& q : a.quantities) texts.push_back(q.text);
  // The 3 of 10^3 is an exponent; the unit goes with its number.
  EXPECT_EQ(texts, (std::vector<std::string>{"10", "12 m/s", "4"}));
  EXPECT_TRUE(dimension_is_zero(a.quantities[0].dimension));
  EXPECT_FALSE(dimension_is_zero(a.quantities[1].dimension));
  ASSERT_FALSE(a.quantities[1].context.empty());
  EXPECT_EQ(a.quantities[1].context.front().word, "move");
  // A pure number never sets the tag of a dimensionless kind; no time is stated.
  std::vector<std::string> tags(a.tags.begin(), a.tags.end());
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(tags, (std::vector<std::string>{"in_orbit", "steady_push"}));
  EXPECT_EQ(notes_of(a), "");
}

TEST(TermsAnalysis, Labels) {
  struct Row {
    const char* question;
    const char* label;      // "kind role", or "none"
    const char* remaining;  // asked words the label does not hold
  };
  const Row rows[] = {
      {"What is the kinetic energy of the cart?", "energy plain", ""},
      // The longer label wins over the shorter one it contains.
      {"What is the final speed?", "speed final", ""},
      // Two labels of one length naming the same quantity: the label stands.
      {"What is the speed velocity?", "speed plain", "velocity"},
      // Two of one length naming different quantities: no label.
      {"What is the speed mass?", "none", "mass speed"},
      // A label beginning with "how" matches an asked phrase that begins with it.
      {"How fast does it go?", "speed plain", ""},
      {"What is the top speed?", "speed plain", "top"},
      {"What is the colour?", "none", "colour"},
      {"Is it fast?", "none", ""},
  };
  for (const Row& r : rows) {
    const TermsAnalysis a = fixture().analysis(r.question);
    EXPECT_EQ(a.label ? a.label->kind + " " + a.label->role : "none", r.label) << r.question;
    EXPECT_EQ(joined(a.remaining_words), r.remaining) << r.question;
    EXPECT_FALSE(a.asked_set.contains("how")) << r.question;
  }
}

TEST(RelationReading, TargetsAndPlacement) {
  struct Row {
    const char* key;
    const char* question;
    const char* reading;
  };
  const Row rows[] = {
      {"kinetic_energy", "What is the kinetic energy of a 3 kg body at 4 m/s?",
       "target E; inputs m=\"3 kg\" v=\"4 m/s\"; needs ; doubts"},
      // The inputs follow the formula's order, not the question's.
      {"kinetic_energy", "At 4 m/s, what is the kinetic energy of a 3 kg body?",
       "target E; inputs m=\"3 kg\" v=\"4 m/s\"; needs ; doubts"},
      {"kinetic_energy", "What is the kinetic energy of a 3 kg body?",
       "target E; inputs m=\"3 kg\"; needs v; doubts"},
      // A number must find a symbol of its dimension.
      {"kinetic_energy", "What is the kinetic energy of a 3 kg body at 4?", "none"},
      {"kinetic_energy", "What is the kinetic energy of a 3 kg body at 4 s?", "none"},
      // No label names the asked quantity, or the formula has no symbol of its kind.
      {"kinetic_energy", "What is the answer for 3 kg at 4 m/s?", "none"},
      {"kinetic_energy", "What is the duration for 3 kg at 4 m/s?", "none"},
      // A formula with the asked symbol only: no stated number can be placed.
      {"constant", "What is the constant?", "target c; inputs; needs ; doubts"},
      {"constant", "What is the constant for 3?", "none"},
      // Asked words beyond the label that the symbol's words lack, list nouns apart.
      {"kinetic_energy", "What is the sample kinetic energy of a 3 kg body at 4 m/s?",
       "target E; inputs m=\"3 kg\" v=\"4 m/s\"; needs ; doubts"},
      {"kinetic_energy", "What is the stored rotational kinetic energy of a 3 kg body at 4 m/s?",
       "target E; inputs m=\"3 kg\" v=\"4 m/s\"; needs ; doubts | the asked 'rotational' is not "
       "part of kinetic energy"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(fixture().reading(r.key, r.question), r.reading) << r.question;
}

TEST(RelationReading, SymbolsOfOneDimension) {
  struct Row {
    const char* question;
    const char* reading;
  };
  const Row rows[] = {
      // Each piece by the words around it; the total is the asked one.
      {"What is the full length with 2 m on the left and the right at 3 m?",
       "target d; inputs a=\"2 m\" b=\"3 m\"; needs ; doubts"},
      // Nothing tells the pieces apart: the numbers stay unplaced, and there is no reading.
      {"What is the full length of 2 m and 3 m?", "none"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(fixture().reading("pieces", r.question), r.reading) << r.question;
  // A "plain" label names both lengths: one must share an asked word.
  EXPECT_EQ(fixture().reading("lengths", "What is the length?"), "none");
  EXPECT_EQ(fixture().reading("lengths", "What is the wall length for 2 m of door width?"),
            "target p; inputs q=\"2 m\"; needs ; doubts");
}

TEST(RelationReading, SituationsDefaultsAndImpliedValues) {
  struct Row {
    const char* question;
    const char* reading;
  };
  const Row rows[] = {
      // A required situation not stated is a doubt; the initial speed has a default.
      {"What is the final speed after a gain of 3 m/s?",
       "target v; inputs g=\"3 m/s\"; needs ; doubts | the situation 'steady push' is not stated"},
      {"Steadily pushed, what is the final speed after a gain of 3 m/s?",
       "target v; inputs g=\"3 m/s\"; needs ; doubts"},
      // An excluded situation removes the reading.
      {"Steadily pushed in orbit, what is the final speed after a gain of 3 m/s?", "none"},
      // The default does not hold when its exception is stated.
      {"Steadily pushed and already moving, what is the final speed after a gain of 3 m/s?",
       "target v; inputs g=\"3 m/s\"; needs u; doubts"},
      // Implied values go to free symbols of their kind and role only.
      {"Steadily pushed from rest, what is the final speed after a gain of 3 m/s?",
       "target v; inputs u=\"0.0 m/s\" g=\"3 m/s\"; needs ; doubts"},
      {"Steadily pushed from rest, what is the final speed when doubling?",
       "target v; inputs u=\"0.0 m/s\" g=\"2.5 m/s\"; needs ; doubts"},
      {"Steadily pushed, what is the final speed after a gain of 3 m/s, doubling?",
       "target v; inputs g=\"3 m/s\"; needs ; doubts"},
      {"Steadily pushed and vaguely, what is the final speed?",
       "target v; inputs g=\"nan \"; needs ; doubts"},
      // Notes of the question become doubts of the reading.
      {"Steadily pushed with drag, what is the final speed after a gain of 3 m/s?",
       "target v; inputs g=\"3 m/s\"; needs ; doubts | the wording 'drag' is not read by this "
       "reader"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(fixture().reading("speed_gain", r.question), r.reading) << r.question;
}

TEST(CapabilityTerms, ReadingsAndNotes) {
  const Fixture& f = fixture();
  const std::vector<QuestionToken> tokens =
      tokenize_question("Ignoring drag, what is the kinetic energy of a 3 kg body at 4 m/s?");
  std::vector<CapabilityScore> hits;
  for (std::size_t e = 0; e < f.index.entries.size(); ++e) hits.push_back({e, 1.0f});
  TermsOutcome outcome = read_capability_terms(f.index, f.model, tokens, hits);
  EXPECT_EQ(joined(reading_keys(outcome.readings)), "kinetic_energy");
  EXPECT_EQ(outcome.notes,
            (std::vector<std::string>{"the wording 'drag' is not read by this reader"}));
  outcome = read_capability_terms(f.index, f.model, tokenize_question("Find x of [1, 2]."), hits);
  EXPECT_TRUE(outcome.readings.empty());
  EXPECT_EQ(outcome.notes,
            (std::vector<std::string>{"a list of values", "the asked quantity is not named"}));
}

TEST(ContentWords, DistinctWordsInOrder) {
  const std::vector<WordGroup> groups =
      content_words(tokenize_question("The means and the mean's mean: find Means, x-ray 3"), 60);
  std::vector<std::string> words;
  for (const WordGroup& g : groups) {
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g.front().score, 1.0f);
    words.push_back(g.front().word);
  }
  EXPECT_EQ(joined(words), "mean x-ray");
  std::string many;
  for (int i = 0; i < 70; ++i) many += "word" + std::to_string(i) + "x ";
  EXPECT_EQ(content_words(tokenize_question(many), 60).size(), 60u);
}

// The member names of a result, in order.
std::string members(const json::Value& result) {
  std::string out;
  for (const json::Member& m : result.object()) out += (out.empty() ? "" : " ") + m.name;
  return out;
}

TEST(AskFormulas, ReadingsSolvedAndPreferred) {
  const ModelPack& model = fixture().model;
  // A complete formula reading is solved for its target, which its request names.
  json::Value r = ask(model, "What is the kinetic energy of a 3 kg body at 4 m/s?");
  EXPECT_EQ(members(r),
            "capability name kind inputs target request reading outcome message answer");
  EXPECT_EQ(json::write(*r.find("request")),
            R"({"key":"kinetic_energy","inputs":{"m":"3 kg","v":"4 m/s"},"target":"E"})");
  EXPECT_EQ(r.find("kind")->text(), "formula");
  EXPECT_EQ(r.find("outcome")->text(), "SOLVED");
  EXPECT_EQ(r.find("message")->text(), "Kinetic energy.");
  EXPECT_EQ(json::write(*r.find("answer")->find("value")), "24.0");

  // The procedure's name words rank it first, but a complete formula reading keeps only the
  // formula readings.
  const char* moving = "For moving things, what is the kinetic energy of a 3 kg body at 4 m/s?";
  EXPECT_TRUE(search_capabilities(model, moving, 1).starts_with(R"([{"key":"energy_table")"));
  r = ask(model, moving);
  EXPECT_EQ(r.find("capability")->text(), "kinetic_energy");
  EXPECT_EQ(r.find("outcome")->text(), "SOLVED");
  EXPECT_EQ(r.find("alternatives"), nullptr);

  // Wording the reader does not read is a doubt of every reading, the procedure's too.
  r = ask(model,
          "With air resistance, what is the kinetic energy of moving things for speeds [1, 2] "
          "and weights [3, 4]?");
  EXPECT_EQ(r.find("capability")->text(), "energy_table");
  EXPECT_EQ(r.find("outcome")->text(), "NEEDS_INPUT");
  EXPECT_EQ(r.find("message")->text(),
            "This looks like Kinetic energy of moving things, but the question could not be read "
            "completely (the wording 'air resistance' is not read by this reader). Check the "
            "inputs and solve it from the form.");

  // Hits without a reading: the notes say why.
  r = ask(model, "What is the colour of a 3 kg body?");
  EXPECT_EQ(json::write(r),
            R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,)"
            R"("message":"No capability of this model reads this question (the asked quantity is )"
            R"(not named). Search the capabilities, or use a documented example.",)"
            R"("alternatives":[{"capability":"kinetic_energy","name":"Kinetic energy"}]})");
}

}  // namespace
}  // namespace tn
