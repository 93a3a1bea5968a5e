/*
 * Tests read_form, which turns one documented question (a JSON object with q, outcome, key,
 * inputs, target and checks) into a FormTemplate of tokens, slots and fixed flags, and
 * read_question, which reads a new question through that template into inputs. A stated input
 * becomes a readable place only where the question writes its value unambiguously. When a checks
 * list is present, each place must also be confirmed by a paraphrase that changes that value
 * alone; any other input stays fixed at its stated value. describe_slots prints "name@token Form"
 * for a readable place and "name=value" for a fixed one, and describe_inputs prints "none" when
 * the template does not read a question. Formula quantities need the kinds of a model pack, so
 * form_of takes one; plain procedure inputs are read with the default empty pack.
 */
#include "ask/documented_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask_form_test_util.h"
#include "ask_test_util.h"
#include "core/model_pack.h"
#include "test_pack.h"

namespace tn {
namespace {

using testing::describe_inputs;
using testing::describe_slots;
using testing::json_of;
using testing::read_question;

// Parses the form text with json_of and reads it against the given pack; an empty result means
// read_form declined the form.
std::optional<FormTemplate> form_of(const std::string& text, const ModelPack& model = {}) {
  return read_form(model, json_of(text));
}

// A check: the question and its inputs.
std::string check(const std::string& question, const std::string& inputs) {
  // The question is pasted into the JSON string as it is, so it must hold no quote or backslash;
  // inputs must already be JSON object text.
  return R"({"q": ")" + question + R"(", "inputs": )" + inputs + "}";
}

// Its three stated values stand at tokens 7, 12 and 17, as the slot descriptions below show.
const std::string kBinomial =
    "Find the binomial probability of at least k = 3 successes in n = 10 trials with p = 0.4.";

// States k = 3, n = 10 and p = 0.4 and splices the checks text into the array unchanged; an empty
// argument gives "checks": [].
std::string binomial_form(const std::string& checks) {
  return R"({"q": ")" + kBinomial +
         R"(", "outcome": "SOLVED", "key": "binomial_at_least",
              "inputs": {"k": 3.0, "n": 10.0, "p": 0.4}, "target": "p_value", "checks": [)" +
         checks + "]}";
}

// Each paraphrase changes one value and states it (k 3 to 4, then n 10 to 11), so k and n become
// readable places, while p, which no paraphrase changes, is fixed at 0.4.
TEST(ReadForm, ConfirmedPlacesReadAndTheRestStaysFixed) {
  const std::string checks =
      check("Find the binomial probability of at least k = 4 successes in n = 10 trials with "
            "p = 0.4.",
            R"({"k": 4.0, "n": 10.0, "p": 0.4})") +
      ", " +
      check("Find the binomial probability of at least k = 3 successes in n = 11 trials with "
            "p = 0.4.",
            R"({"k": 3.0, "n": 11.0, "p": 0.4})");
  const std::optional<FormTemplate> t = form_of(binomial_form(checks));
  ASSERT_TRUE(t);
  // The tokens begin at "binomial", so the leading words of the question make no token of their
  // own.
  EXPECT_EQ(testing::describe(t->tokens).substr(0, 13), "Word binomial");
  EXPECT_EQ(t->outcome, "SOLVED");
  EXPECT_EQ(t->key, "binomial_at_least");
  EXPECT_EQ(t->target, "p_value");
  EXPECT_EQ(describe_slots(*t), "k@7 PlainNumber; n@12 PlainNumber; p=0.4");
  // No token is flagged here; only unit text is flagged, as UnitTokensMustBeRepeated shows.
  EXPECT_EQ(t->fixed, std::vector<std::uint8_t>(t->tokens.size(), 0));

  // The documented question reads back its own stated inputs.
  EXPECT_EQ(describe_inputs(read_question(*t, kBinomial)), "k=3.0, n=10.0, p=0.4");
  // New values at k's and n's places are read, and p comes from the template.
  EXPECT_EQ(describe_inputs(read_question(
                *t, "Find the binomial probability of at least k = 5 successes in n = 20 trials "
                    "with p = 0.4.")),
            "k=5.0, n=20.0, p=0.4");
  // p was confirmed by no paraphrase: the question must repeat it.
  EXPECT_EQ(describe_inputs(read_question(
                *t, "Find the binomial probability of at least k = 5 successes in n = 20 trials "
                    "with p = 0.5.")),
            "none");
}

// Every check here fails, so all three inputs stay fixed at their stated values even though a
// checks list exists.
TEST(ReadForm, ChecksThatDoNotFitConfirmNothing) {
  // k and n change together, so neither place is singled out.
  const std::string two_changes = check(
      "Find the binomial probability of at least k = 4 successes in n = 11 trials with p = 0.4.",
      R"({"k": 4.0, "n": 11.0, "p": 0.4})");
  // The added word "today" gives the paraphrase a different number of tokens from the template.
  const std::string longer = check(
      "Find the binomial probability of at least k = 4 successes in n = 10 trials with p = 0.4 "
      "today.",
      R"({"k": 4.0, "n": 10.0, "p": 0.4})");
  // A word changes ("chance" for "probability") while no input does.
  const std::string wording = check(
      "Find the binomial chance of at least k = 3 successes in n = 10 trials with p = 0.4.",
      R"({"k": 3.0, "n": 10.0, "p": 0.4})");
  // The changed value is not the one the paraphrase states.
  const std::string wrong_value = check(
      "Find the binomial probability of at least k = 4 successes in n = 10 trials with p = 0.4.",
      R"({"k": 5.0, "n": 10.0, "p": 0.4})");
  // The paraphrase changes the value at k's place but says that n changed.
  const std::string other_name = check(
      "Find the binomial probability of at least k = 4 successes in n = 10 trials with p = 0.4.",
      R"({"k": 3.0, "n": 4.0, "p": 0.4})");
  // A q that is a number, a check without inputs, and a bare number: none of these has the shape
  // of a check.
  const std::string not_text = R"({"q": 3, "inputs": {}}, {"q": "x"}, 7)";
  // Each group is tried as the whole checks list on its own.
  for (const std::string& checks :
       {two_changes, longer, wording, wrong_value, other_name, not_text}) {
    const std::optional<FormTemplate> t = form_of(binomial_form(checks));
    ASSERT_TRUE(t);
    EXPECT_EQ(describe_slots(*t), "k=3.0; n=10.0; p=0.4") << checks;
  }
  // Without a list of paraphrases the unique places stay as they are.
  std::string form = binomial_form("");
  // With an object instead of an array there is no list of paraphrases, so every unambiguous place
  // stays readable, p included.
  const std::string empty_list = R"("checks": [])";
  form.replace(form.find(empty_list), empty_list.size(), R"("checks": {})");
  const std::optional<FormTemplate> unchecked = form_of(form);
  ASSERT_TRUE(unchecked);
  EXPECT_EQ(describe_slots(*unchecked), "k@7 PlainNumber; n@12 PlainNumber; p@17 PlainNumber");
}

// good confirms k, while bad writes 6 at k's place but states k = 5, which refutes it; k then
// stays fixed at 3 whatever the order of the two checks.
TEST(ReadForm, ARefutingCheckWinsOverAConfirmingOne) {
  const std::string good = check(
      "Find the binomial probability of at least k = 4 successes in n = 10 trials with p = 0.4.",
      R"({"k": 4.0, "n": 10.0, "p": 0.4})");
  const std::string bad = check(
      "Find the binomial probability of at least k = 6 successes in n = 10 trials with p = 0.4.",
      R"({"k": 5.0, "n": 10.0, "p": 0.4})");
  const std::optional<FormTemplate> t = form_of(binomial_form(good + ", " + bad));
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "k=3.0; n=10.0; p=0.4");
}

// 31 unusable checks put good in 32nd place, where it is still examined and confirms k; one more
// skipped check pushes it to 33rd, so k stays fixed.
TEST(ReadForm, OnlyTheFirst32ChecksAreExamined) {
  const std::string skipped = check("something else entirely", R"({})");
  const std::string good = check(
      "Find the binomial probability of at least k = 4 successes in n = 10 trials with p = 0.4.",
      R"({"k": 4.0, "n": 10.0, "p": 0.4})");
  std::string checks;
  // Checks whose question shares nothing with the form and so confirm nothing.
  for (int i = 0; i < 31; ++i) checks += skipped + ", ";
  std::optional<FormTemplate> t = form_of(binomial_form(checks + good));
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "k@7 PlainNumber; n=10.0; p=0.4");
  t = form_of(binomial_form(checks + skipped + ", " + good));
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "k=3.0; n=10.0; p=0.4");
}

// Each bracketed list is a single ListText place, and each of the three checks changes one entry
// of one list, confirming g1, g2 and g3 in turn.
TEST(ReadForm, ListsAsTextsAndEntries) {
  const std::string q =
      "Bartlett's test for [21, 24, 19, 26, 23], [22, 23, 22, 24, 23] and [18, 28, 20, 30, 24].";
  const std::string form =
      R"({"q": ")" + q + R"(", "outcome": "SOLVED", "key": "bartlett_test",
          "inputs": {"g1": "21, 24, 19, 26, 23", "g2": "22, 23, 22, 24, 23",
                     "g3": "18, 28, 20, 30, 24"}, "checks": [)" +
      check("Bartlett's test for [21, 25, 19, 26, 23], [22, 23, 22, 24, 23] and "
            "[18, 28, 20, 30, 24].",
            R"({"g1": "21, 25, 19, 26, 23", "g2": "22, 23, 22, 24, 23",
                "g3": "18, 28, 20, 30, 24"})") +
      ", " +
      check("Bartlett's test for [21, 24, 19, 26, 23], [22, 23, 22, 24, 29] and "
            "[18, 28, 20, 30, 24].",
            R"({"g1": "21, 24, 19, 26, 23", "g2": "22, 23, 22, 24, 29",
                "g3": "18, 28, 20, 30, 24"})") +
      ", " +
      check("Bartlett's test for [21, 24, 19, 26, 23], [22, 23, 22, 24, 23] and "
            "[1, 28, 20, 30, 24].",
            R"({"g1": "21, 24, 19, 26, 23", "g2": "22, 23, 22, 24, 23",
                "g3": "1, 28, 20, 30, 24"})") +
      "]}";
  const std::optional<FormTemplate> t = form_of(form);
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "g1@3 ListText; g2@5 ListText; g3@7 ListText");
  // A ListText place reads a list of any length as its text.
  EXPECT_EQ(describe_inputs(read_question(*t, "Bartlett's test for [1, 2], [3, 4, 5] and [6, 7].")),
            R"(g1="1, 2", g2="3, 4, 5", g3="6, 7")");

  // Two stated numbers that are entries of one written list: a paraphrase that changes one entry
  // changes one input while two places stand there, so it refutes both.
  const std::string entries =
      R"({"q": "Use the weights [3, 4, 9] here.", "outcome": "SOLVED", "key": "k",
          "inputs": {"a": 3, "b": 4})";
  // Without checks, both inputs are found as entries 0 and 1 of the one list at token 3, marked
  // whole because they were stated as integers.
  std::optional<FormTemplate> u = form_of(entries + "}");
  ASSERT_TRUE(u);
  EXPECT_EQ(describe_slots(*u), "a@3 ListItem(0, whole); b@3 ListItem(1, whole)");
  // Entries are read by position: 6 and 7 go to a and b.
  EXPECT_EQ(describe_inputs(read_question(*u, "Use the weights [6, 7, 9] here.")), "a=6, b=7");
  // Entries stated as whole numbers are read as whole numbers only.
  EXPECT_EQ(describe_inputs(read_question(*u, "Use the weights [6, 7.5, 9] here.")), "none");
  // The third entry has no input, so it must stay 9; with 8 the question is not read.
  EXPECT_EQ(describe_inputs(read_question(*u, "Use the weights [6, 7, 8] here.")), "none");
  // A list of four entries no longer fits the documented list of three.
  EXPECT_EQ(describe_inputs(read_question(*u, "Use the weights [6, 7, 9, 1] here.")), "none");
  // Changing entry 0 states a = 5, but both places stand at token 3, so this check refutes a and b
  // alike and both become fixed.
  u = form_of(entries + R"(, "checks": [)" +
              check("Use the weights [5, 4, 9] here.", R"({"a": 5, "b": 4})") + "]}");
  ASSERT_TRUE(u);
  EXPECT_EQ(describe_slots(*u), "a=3; b=4");
}

TEST(ReadForm, PlacesMustBeUnambiguous) {
  // Each case pairs a question and its inputs JSON with the expected slot description; no case has
  // checks, so only ambiguity decides.
  const struct {
    const char* question;
    const char* inputs;
    const char* slots;
  } cases[] = {
      // The same value written twice for two inputs: rivals, both fixed.
      {"Compare 5 and 5.", R"({"a": 5, "b": 5})", "a=5; b=5"},
      // A value whose text the question writes again elsewhere stays fixed.
      {"Add 5 apples to 5 pears and 7 plums.", R"({"a": 5, "b": 7})", "a=5; b@7 PlainNumber(whole)"},
      // An exponent is never a value, nor does it count as a repeat.
      {"What is 10^3 plus 3?", R"({"b": 10, "x": 3})", "b@0 PlainNumber(whole); x@4 PlainNumber(whole)"},
      {"What is 10^3?", R"({"x": 3})", "x=3"},
      // A number itself wins over its percentage.
      {"A rate of 5 %.", R"({"r": 0.05})", "r@3 Percent"},
      {"A rate of 5 %.", R"({"r": 5})", "r@3 PlainNumber(whole)"},
      {"A value of 2.50 here", R"({"x": 2.5})", "x@3 PlainNumber"},
      {"A value of 1e-3 here", R"({"x": 0.001})", "x@3 PlainNumber"},
      {"Values 1, 2, 3.", R"({"x": "1, 2, 3"})", "x=\"1, 2, 3\""},
      {"A matrix [[20, 30], [25, 25]].", R"({"t": "[[20, 30], [25, 25]]"})",
       "t@2 ListText(bracketed)"},
      {"Tuple (1, 2.5) here", R"({"p": [1, 2.5]})", "p@1 ListValue"},
      {"A 3 kg box", R"({"m": "3 kg"})", "m@1 UnitText(kg)"},
      {"A 3 kg box", R"({"m": "3  kg "})", "m@1 UnitText(kg)"},
      {"A 3 kg box", R"({"m": "3 g"})", "m=\"3 g\""},
      {"A 3 kg box", R"({"m": "3"})", "m=\"3\""},
  };
  for (const auto& c : cases) {
    // Every case uses the key "k" and the outcome SOLVED, so each form reaches slot placement.
    const std::optional<FormTemplate> t =
        form_of(std::string(R"({"q": ")") + c.question + R"(", "outcome": "SOLVED", "key": "k",
                "inputs": )" + c.inputs + "}");
    ASSERT_TRUE(t) << c.question;
    EXPECT_EQ(describe_slots(*t), c.slots) << c.question << " " << c.inputs;
  }
}

// v is read as unit text at token 1 and its unit must be written again exactly; w, which the
// question never writes, stays fixed at 2.
TEST(ReadForm, UnitTokensMustBeRepeated) {
  const std::optional<FormTemplate> t =
      form_of(R"({"q": "A 3 km/h drift.", "outcome": "SOLVED", "key": "k",
                  "inputs": {"v": "3 km/h", "w": 2}})");
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "v@1 UnitText(km/h); w=2");
  // Six tokens: "A" at 0, the number at 1, the three unit tokens at 2 to 4 (flagged), and "drift"
  // at 5.
  EXPECT_EQ(t->fixed, (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 0}));
  // A lower-case first word and no final full stop still read, while a different unit (km/s) does
  // not.
  EXPECT_EQ(describe_inputs(read_question(*t, "a 4.5 km/h drift")), "v=\"4.5 km/h\", w=2");
  EXPECT_EQ(describe_inputs(read_question(*t, "a 4.5 km/s drift")), "none");
}

// Outside SOLVED, the form keeps only its tokens and outcome: key, slots and target are dropped
// even though they are present, and so the non-object inputs and checks do no harm.
TEST(ReadForm, QuestionsThatAreNotAnswered) {
  std::optional<FormTemplate> t =
      form_of(R"({"q": "What is the mean?", "outcome": "NEEDS_INPUT", "key": "mean",
                  "inputs": 3, "checks": 4, "target": "m"})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->outcome, "NEEDS_INPUT");
  EXPECT_EQ(t->key, "");
  EXPECT_TRUE(t->slots.empty());
  EXPECT_EQ(t->target, std::nullopt);
  // Only "mean" is left as a token of "What is the mean?".
  EXPECT_EQ(testing::describe(t->tokens), "Word mean");
  // A template without slots describes a match as empty inputs and a miss as "none"; these two
  // spellings of the question fall on either side.
  EXPECT_EQ(describe_inputs(read_question(*t, "what is the MEAN")), "none");
  EXPECT_EQ(describe_inputs(read_question(*t, "What is the Mean")), "");

  // A form with only q is read, with an empty outcome.
  t = form_of(R"({"q": "Tell me a joke."})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->outcome, "");

  // Declined: q missing or not text, key missing or empty for SOLVED, SOLVED without an inputs
  // object, and a document that is not an object.
  const char* declined[] = {
      R"({"outcome": "SOLVED", "key": "k", "inputs": {}})",
      R"({"q": 5, "outcome": "SOLVED", "key": "k", "inputs": {}})",
      R"({"q": "What is the mean?", "outcome": "SOLVED", "inputs": {}})",
      R"({"q": "What is the mean?", "outcome": "SOLVED", "key": "", "inputs": {}})",
      R"({"q": "What is the mean?", "outcome": "SOLVED", "key": "mean"})",
      R"({"q": "What is the mean?", "outcome": "SOLVED", "key": "mean", "inputs": []})",
      R"([1, 2])",
  };
  for (const char* form : declined) EXPECT_FALSE(form_of(form)) << form;
}

// A model with one formula capability whose quantities have units.
ModelPack formula_model() {
  // Two relations: kinetic_energy over mass, speed and energy, and heating over a temperature, a
  // temperature difference, a dimensionless count and a symbol x whose kind "unknown" the pack
  // does not define.
  return testing::load_test_pack(R"({"kinds": {
      "mass": {"dim": ["1"], "unit": "kg"},
      "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
      "energy": {"dim": ["1", "2", "-2"], "unit": "J"},
      "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
      "temperature_change": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true},
      "number": {"dim": [], "unit": "1"}},
    "relations": [{"key": "kinetic_energy", "name": "Kinetic energy", "order": ["E", "m", "v"],
      "symbols": {"E": {"kind": "energy", "desc": "kinetic energy"},
                  "m": {"kind": "mass", "desc": "mass"},
                  "v": {"kind": "speed", "desc": "speed"}},
      "forms": {}, "residual_terms": [], "residual_bounded": []},
     {"key": "heating", "name": "Heating", "order": ["T", "dT", "n"],
      "symbols": {"T": {"kind": "temperature", "desc": "temperature"},
                  "dT": {"kind": "temperature_change", "desc": "rise"},
                  "n": {"kind": "number", "desc": "count"},
                  "x": {"kind": "unknown", "desc": "x"}},
      "forms": {}, "residual_terms": [], "residual_bounded": []}]})");
}

// Inputs given as {"si": value} are matched to written quantities of the symbol's kind; both
// checks change one quantity each, so m and v become unit-text places.
TEST(ReadForm, FormulaQuantities) {
  const ModelPack model = formula_model();
  const std::string q = "A 3 kg object moves at 4 m/s. What is its kinetic energy?";
  const std::string checks =
      check("A 5 kg object moves at 4 m/s. What is its kinetic energy?",
            R"({"m": {"si": 5}, "v": {"si": 4}})") +
      ", " +
      check("A 3 kg object moves at 6 m/s. What is its kinetic energy?",
            R"({"m": {"si": 3}, "v": {"si": 6.0}})");
  std::optional<FormTemplate> t = form_of(
      R"({"q": ")" + q + R"(", "outcome": "SOLVED", "key": "kinetic_energy", "target": "E",
          "inputs": {"m": {"si": 3}, "v": {"si": 4}}, "checks": [)" + checks + "]}",
      model);
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "m@1 UnitText(kg); v@6 UnitText(m/s)");
  // A new question yields each quantity as its written text with its unit.
  EXPECT_EQ(describe_inputs(read_question(*t, "A 7 kg object moves at 2.5 m/s. What is its "
                                              "kinetic energy?")),
            R"(m="7 kg", v="2.5 m/s")");

  // A quantity written in another unit of its kind, or negated; a stated quantity that the
  // question does not write stays at its SI value.
  t = form_of(R"({"q": "A 3000 g object moves at -4 m/s.", "outcome": "SOLVED",
                  "key": "kinetic_energy", "inputs": {"m": {"si": 3}, "v": {"si": 4},
                  "E": {"si": 24}}})",
              model);
  // 3000 g is 3 kg in SI, and -4 m/s matches v = 4 once negated, so v's place is marked negate; E,
  // which the question never writes, stays at 24.
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "m@1 UnitText(g); v@6 UnitText(m/s, negate); E=24");
  // The negation is undone in the reading: "-5 m/s" gives v as "5 m/s".
  EXPECT_EQ(describe_inputs(read_question(*t, "A 2000 g object moves at -5 m/s.")),
            R"(m="2000 g", v="5 m/s", E=24)");

  // A difference ignores the offset of its unit; a pure number takes a number without a unit.
  t = form_of(R"({"q": "At 20 °C it rises by 5 °C over 3 steps.", "outcome": "SOLVED",
                  "key": "heating", "inputs": {"T": {"si": 293.15}, "dT": {"si": 5},
                  "n": {"si": 3}}})",
              model);
  // 20 °C matches T = 293.15 K through the unit's offset; 5 °C matches dT = 5 because a difference
  // takes no offset; the bare 3 matches the count of kind number, whose unit text is empty.
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "T@1 UnitText(°C); dT@7 UnitText(°C); n@11 UnitText()");

  // A bare number or a non-numeric "si" for a quantity makes read_form decline the whole form.
  const char* declined[] = {
      // A stated quantity without a finite "si" that no token carries.
      R"({"q": "A mass.", "outcome": "SOLVED", "key": "kinetic_energy", "inputs": {"m": 3}})",
      R"({"q": "A mass.", "outcome": "SOLVED", "key": "kinetic_energy",
          "inputs": {"m": {"si": "x"}}})",
  };
  for (const char* form : declined) EXPECT_FALSE(form_of(form, model)) << form;
  // A symbol whose kind the pack lacks, or no symbol of that name, gives no place.
  t = form_of(R"({"q": "x is 4 here", "outcome": "SOLVED", "key": "heating",
                  "inputs": {"x": {"si": 4}, "y": {"si": 4}}})",
              model);
  ASSERT_TRUE(t);
  EXPECT_EQ(describe_slots(*t), "x=4; y=4");
}

}  // namespace
}  // namespace tn
