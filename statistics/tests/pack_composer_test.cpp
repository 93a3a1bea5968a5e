#include "pack_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tn::stats {
namespace {

// Reports a read failure as a test failure and returns a default value, so the calling test
// carries on and fails on its own comparison.
json::Value parse(std::string_view text) {
  json::ReadResult r = json::read(text);
  if (!r) ADD_FAILURE() << r.error.message;
  return r ? *r.value : json::Value();
}

// Names are ordered by byte, so "C" precedes "a" and "a" precedes "aa"; objects nested in arrays
// are sorted too, while number text such as -0.50e+3 is kept exactly as written.
TEST(CanonicalJson, SortsMembersAndSpacesSeparators) {
  const json::Value v = parse(R"({"b": [1, {"z": null, "a": true}], "a": {}, "C": [], "aa": -0.50e+3})");
  EXPECT_EQ(write_canonical_json(v).value(),
            R"({"C": [], "a": {}, "aa": -0.50e+3, "b": [1, {"a": true, "z": null}]})");
}

TEST(CanonicalJson, EscapesEverythingOutsidePrintableAscii) {
  const json::Value v = json::Value(std::string("q\"b\\ \n\t\r\b\f\x01\x7f") + "\xc3\xa9 \xe2\x88\x91 \xf0\x9d\x91\xa5");
  EXPECT_EQ(write_canonical_json(v).value(),
            R"("q\"b\\ \n\t\r\b\f\u0001\u007f\u00e9 \u2211 \ud835\udc65")");
  // The escapes read back to the same text.
  EXPECT_EQ(parse(write_canonical_json(v).value()), v);
}

// Duplicate member names are refused with a message naming the member; a cut multi-byte sequence
// and an encoded surrogate are refused as text with no valid escape.
TEST(CanonicalJson, RefusesWhatHasNoCanonicalForm) {
  EXPECT_NE(write_canonical_json(parse(R"([{"a": 1, "b": 2, "a": 3}])")).error().find("two members named \"a\""),
            std::string::npos);
  EXPECT_FALSE(write_canonical_json(json::Value(std::string("\xc3"))));  // cut UTF-8
  EXPECT_FALSE(write_canonical_json(json::Value(std::string("\xed\xa0\x80"))));  // a surrogate
}

// Entries are sorted by key across files, whatever the order of files and entries; an empty file
// adds nothing, and "forms" appears as an empty array even when no entry has forms.
TEST(ComposePack, GathersProceduresSortedByKey) {
  const PackSource base{"pack.json", R"({"model": "m"})"};
  const std::vector<PackSource> files = {
      {"b.json", R"([{"key": "zeta", "name": "Z"}, {"name": "A", "key": "alpha"}])"},
      {"a.json", "[{\"key\": \"mid\"}]\n"},
      {"empty.json", "[]"},
  };
  EXPECT_EQ(compose_pack(base, files).value(),
            R"({"forms": [], "model": "m", "procedures": [{"key": "alpha", "name": "A"}, )"
            R"({"key": "mid"}, {"key": "zeta", "name": "Z"}]})");
}

// A procedure entry with two questions and a template that is none of them.
std::string entry(std::string_view key, std::string_view forms) {
  // Only n says "required": false; the cases below show that x and tails, which say nothing, count
  // as required.
  return R"({"key": ")" + std::string(key) +
         R"(", "inputs": [{"symbol": "x", "type": "vector"}, )"
         R"({"symbol": "n", "type": "integer", "required": false}, )"
         R"({"symbol": "tails", "type": "choice", "choices": ["two-sided", "less"]}], )"
         R"("questions": ["Q1?", "Q2?"], "templates": ["Q1?", "T2?"], "forms": )" +
         std::string(forms) + "}";
}

// A valid answered form for "Q1?": it states both required inputs and carries one paraphrase
// check, whose inputs may differ from the form's own.
const char* const kSolved =
    R"({"q": "Q1?", "outcome": "SOLVED", "inputs": {"x": "1, 2", "tails": "less"},)"
    R"( "checks": [{"q": "Q1 again?", "inputs": {"tails": "less", "x": "1, 3"}}]})";

// Forms leave their entries and go into "forms" in entry key order ("a" before "b"), each entry's
// forms in their given order; only SOLVED forms gain the entry's "key". The template form shows
// that an integer input takes the number 3.0.
TEST(ComposePack, MovesTheDocumentedQuestionsIntoTheirOwnMember) {
  const PackSource base{"pack.json", R"({"model": "m"})"};
  const std::string second = R"({"q": "Q2?", "outcome": "NEEDS_INPUT"})";
  const std::string tmpl =
      R"({"q": "T2?", "outcome": "SOLVED", "inputs": {"x": "[[1]]", "n": 3.0, "tails": "less"},)"
      R"( "checks": [{"q": "T2 again?", "inputs": {"x": "[[2]]", "n": 3.0, "tails": "less"}}]})";
  const std::vector<PackSource> files = {
      {"b.json", "[" + entry("b", "[" + std::string(kSolved) + ", " + second + ", " + tmpl + "]") +
                     "]"},
      {"a.json", "[" + entry("a", R"([{"q": "Q1?", "outcome": "OUT_OF_SCOPE"},)"
                                  R"( {"q": "Q2?", "outcome": "INVALID_INPUT"}])") +
                     "]"},
  };
  const auto text = compose_pack(base, files);
  ASSERT_TRUE(text) << text.error();
  const json::Value pack = parse(*text);
  // The entries keep every member but their forms.
  for (const json::Value& p : pack.find("procedures")->array()) EXPECT_FALSE(p.find("forms"));
  EXPECT_EQ(write_canonical_json(*pack.find("forms")).value(),
            R"([{"outcome": "OUT_OF_SCOPE", "q": "Q1?"}, {"outcome": "INVALID_INPUT", "q": "Q2?"}, )"
            R"({"checks": [{"inputs": {"tails": "less", "x": "1, 3"}, "q": "Q1 again?"}], )"
            R"("inputs": {"tails": "less", "x": "1, 2"}, "key": "b", "outcome": "SOLVED", "q": "Q1?"}, )"
            R"({"outcome": "NEEDS_INPUT", "q": "Q2?"}, )"
            R"({"checks": [{"inputs": {"n": 3.0, "tails": "less", "x": "[[2]]"}, "q": "T2 again?"}], )"
            R"("inputs": {"n": 3.0, "tails": "less", "x": "[[1]]"}, "key": "b", "outcome": "SOLVED", )"
            R"("q": "T2?"}])");
}

// Every refusal names the file and the procedure key before the message, as the loop below checks.
TEST(ComposePack, RefusesMalformedDocumentedQuestionsNamingTheProcedure) {
  const PackSource base{"pack.json", "{}"};
  const std::string needs2 = R"({"q": "Q2?", "outcome": "NEEDS_INPUT"})";
  // Puts the form under test first and a valid unanswered form for "Q2?" after it, so only the
  // first can be at fault.
  const auto with_first = [&](const std::string& first) { return "[" + first + ", " + needs2 + "]"; };
  const auto solved_with = [](std::string_view inputs, std::string_view checks) {
    return R"({"q": "Q1?", "outcome": "SOLVED", "inputs": )" + std::string(inputs) +
           R"(, "checks": )" + std::string(checks) + "}";
  };
  const std::string one = R"({"q": "c", "inputs": {"x": "1, 3", "tails": "less"}})";
  const std::string check = "[" + one + "]";
  // Thirteen identical checks, one more than a form may carry.
  std::string thirteen_checks = "[" + one;
  for (int i = 1; i < 13; ++i) thirteen_checks += ", " + one;
  thirteen_checks += "]";
  // Together the cases state the rules on forms: they follow the order of the questions, every
  // question has one, a template's form is answered, AMBIGUOUS is no outcome, unanswered forms
  // hold only "q" and "outcome", answered ones add only inputs and 1 to 12 checks, and inputs name
  // declared symbols in their declared form (a vector as text, an integer not as a string, a
  // choice from its list), each check stating every required input.
  const struct {
    std::string forms;
    const char* message;
  } cases[] = {
      {"{}", R"("forms" must be an array of documented questions)"},
      {with_first(R"({"outcome": "SOLVED"})"), R"(a documented question has no "q" text)"},
      {"[" + needs2 + R"(, {"q": "Q1?", "outcome": "NEEDS_INPUT"}])",
       R"(the form "Q2?" is out of the order of the questions)"},
      {"[" + std::string(kSolved) + ", " + needs2 + R"(, {"q": "T2?", "outcome": "NEEDS_INPUT"}])",
       R"(the form "T2?" of a template must be answered)"},
      {with_first(R"({"q": "Q3?", "outcome": "NEEDS_INPUT"})"),
       R"(the form "Q3?" is not one of its questions or templates)"},
      {"[" + std::string(kSolved) + "]", R"(the question "Q2?" has no form)"},
      {with_first(R"({"q": "Q1?", "outcome": "AMBIGUOUS"})"),
       R"(the form "Q1?" has no outcome of the question reader)"},
      {with_first(R"({"q": "Q1?", "outcome": "INVALID_INPUT", "inputs": {"x": "1"}})"),
       R"(the form "Q1?" is not answered and states nothing further)"},
      {with_first(R"({"q": "Q1?", "outcome": "SOLVED", "key": "a", "inputs": {}, "checks": []})"),
       R"(the form "Q1?" has members other than its inputs and checks)"},
      {with_first(solved_with("{}", check)), R"(the form "Q1?" states no inputs)"},
      {with_first(solved_with(R"({"x": "1, 2"})", check)),
       R"(the form "Q1?" does not state the required input "tails")"},
      {with_first(solved_with(R"({"x": "1, 2", "tails": "less", "y": 1})", check)),
       R"("Q1?" states "y", which is no input)"},
      {with_first(solved_with(R"({"x": [1, 2], "tails": "less"})", check)),
       R"("Q1?" states "x" in a form its vector input does not take)"},
      {with_first(solved_with(R"({"x": "1, 2", "tails": "greater"})", check)),
       R"("Q1?" states "tails" in a form its choice input does not take)"},
      {with_first(solved_with(R"({"x": "1, 2", "tails": "less", "n": "3"})", check)),
       R"("Q1?" states "n" in a form its integer input does not take)"},
      {with_first(solved_with(R"({"x": "1, 2", "tails": "less"})", "[]")),
       R"(the form "Q1?" needs 1 to 12 paraphrase checks)"},
      {with_first(solved_with(R"({"x": "1, 2", "tails": "less"})", thirteen_checks)),
       R"(the form "Q1?" needs 1 to 12 paraphrase checks)"},
      {with_first(solved_with(R"({"x": "1, 2", "tails": "less"})", R"([{"q": "c"}])")),
       R"(a check of the form "Q1?" is not a question with its inputs)"},
      {with_first(solved_with(R"({"x": "1, 2", "tails": "less"})",
                              R"([{"q": "c", "inputs": {"x": "1, 3"}}])")),
       R"(the check "c" does not state the inputs of its form)"},
      {with_first(solved_with(R"({"x": "1, 2", "tails": "less"})",
                              R"([{"q": "c", "inputs": {"x": "1, 3", "tails": "up"}}])")),
       R"("c" states "tails" in a form its choice input does not take)"},
  };
  for (const auto& c : cases) {
    // Each case is its own single-entry file with the key "k", matching the prefix expected below.
    const auto text = compose_pack(base, {{"t.json", "[" + entry("k", c.forms) + "]"}});
    ASSERT_FALSE(text) << c.message;
    EXPECT_EQ(text.error(), std::string(R"(t.json: procedure "k": )") + c.message);
  }
}

// An error in the base names it, with line and column for a parse error; the base may not supply
// "procedures" or "forms"; a key used in two files names both files in the order given.
TEST(ComposePack, NamesTheFileAtFault) {
  struct Case {
    PackSource base;
    std::vector<PackSource> files;
    const char* message;
  };
  const PackSource ok{"pack.json", "{}"};
  const Case cases[] = {
      {{"pack.json", "{\n  \"a\": 1,\n}"}, {}, "pack.json: expected a string key at line 3 column 1"},
      {{"pack.json", "[]"}, {}, "pack.json: the pack must be a JSON object"},
      {{"pack.json", R"({"procedures": []})"}, {}, R"(pack.json: "procedures" comes from the procedure files)"},
      {{"pack.json", R"({"forms": []})"}, {}, R"(pack.json: "forms" comes from the procedure files)"},
      {ok, {{"t.json", R"({"key": "a"})"}}, "t.json: expected an array of procedure entries"},
      {ok, {{"t.json", R"([{"name": "a"}])"}}, R"(t.json: a procedure entry has no "key" text)"},
      {ok, {{"t.json", R"([{"key": 7}])"}}, R"(t.json: a procedure entry has no "key" text)"},
      {ok, {{"t.json", R"([{"key": "a", "key": "b"}])"}}, R"(t.json: an object has two members named "key")"},
      {ok,
       {{"t.json", R"([{"key": "a"}])"}, {"u.json", R"([{"key": "b"}, {"key": "a"}])"}},
       R"(the key "a" appears twice (t.json, u.json))"},
  };
  for (const Case& c : cases) {
    auto text = compose_pack(c.base, c.files);
    ASSERT_FALSE(text) << c.message;
    EXPECT_EQ(text.error(), c.message);
  }
}

}  // namespace
}  // namespace tn::stats
