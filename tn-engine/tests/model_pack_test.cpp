/*
 * Tests load_pack, which turns JSON pack text into a ModelPack or an error message, and the
 * find_kind and find_capability lookups. Small builders produce the documents: doc wraps members
 * in braces, relation and with_relation make a relation that passes every required check, and
 * one_input wraps a single procedure input. must_load and refusal turn a load into either a pack
 * to inspect or the exact error string. The tests pin the message for each failure and the
 * defaults taken when a member is missing or has the wrong JSON type. They also pin how
 * dimensions, numeric bounds and counts are parsed.
 */
#include "core/model_pack.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace tn {
namespace {

// A pack document from its members (the text between the outer braces).
std::string doc(const std::string& members) { return "{" + members + "}"; }

// A failed load is recorded as a test failure, with the text and the error, but the test goes on
// with a default pack. pack.error() is only evaluated when the load failed.
ModelPack must_load(const std::string& text) {
  auto pack = load_pack(text);
  EXPECT_TRUE(pack.has_value()) << text << "\n-> " << (pack ? "" : pack.error());
  return pack ? std::move(*pack) : ModelPack{};
}

// A successful load gives "(loaded)" rather than an empty string, so a row that expects a message
// but loads shows up as a readable mismatch.
std::string refusal(const std::string& text) {
  auto pack = load_pack(text);
  return pack ? std::string("(loaded)") : pack.error();
}

// A pack with one procedure whose only input is the given object.
ProcedureInput one_input(const std::string& input) {
  // Only "inputs" is given for the procedure, so every other procedure member takes its default.
  // The size checks come before .at(0) so that a wrong count is reported first; .at throws if the
  // list is empty.
  ModelPack pack = must_load(
      doc(R"("kinds": {}, "relations": [], "procedures": [{"inputs": [)" + input + "]}]"));
  EXPECT_EQ(pack.procedures.size(), 1u);
  EXPECT_EQ(pack.procedures.at(0).inputs.size(), 1u);
  return pack.procedures.at(0).inputs.at(0);
}

// A relation object with everything a relation needs, plus the given members in front.
std::string relation(const std::string& extra) {
  // The comma is added only when extra is non-empty, so relation("") gives {"key": "motion",
  // "residual_terms": [], "residual_bounded": []}.
  return "{" + extra + (extra.empty() ? "" : ", ") +
         R"("key": "motion", "residual_terms": [], "residual_bounded": []})";
}

// A document with empty kinds and one relation, so that only relation parsing can fail.
std::string with_relation(const std::string& relation_object) {
  return doc(R"("kinds": {}, "relations": [)" + relation_object + "]");
}

// Each row is a document and the exact message it must be refused with. The rows show the checking
// order: kinds before relations, and within a relation symbols, then defaults, then order, then
// forms. A default that is a string is parsed as a float and passes the float reader's own message
// through, while a non-string default is reported with the relation key in front. An expression
// "n" node must hold a JSON number, not a string.
TEST(LoadPack, EveryFailureHasItsMessage) {
  // Empty symbols and order let the rows that use this reach the forms check.
  const std::string no_symbols = R"("symbols": {}, "order": [])";
  const std::pair<std::string, std::string> rows[] = {
      {doc(R"("relations": [])"), "no kinds"},
      {doc(R"("kinds": [], "relations": [])"), "no kinds"},
      {doc(R"("kinds": {"speed": {"dim": ["0", "x"]}}, "relations": [])"),
       "bad dimension of speed"},
      // Kinds are read first: a bad kind is reported even when relations are missing too.
      {doc(R"("kinds": {"speed": {"dim": ["1/0"]}})"), "bad dimension of speed"},
      {doc(R"("kinds": {}, "procedures": [{"key": "mean"}])"), "no relations"},
      {doc(R"("kinds": {}, "relations": {})"), "no relations"},
      {with_relation(relation(R"("symbols": [], "order": [], "forms": {})")), "no symbols"},
      {with_relation("7"), "no symbols"},
      {with_relation(relation(
           R"("symbols": {"v": {"default": {"value": true}}}, "order": ["v"], "forms": {})")),
       "motion: bad default"},
      {with_relation(relation(
           R"("symbols": {"v": {"default": {"value": "fast"}}}, "order": ["v"], "forms": {})")),
       "invalid float literal"},
      {with_relation(relation(
           R"("symbols": {"v": {"default": {"value": "1_0"}}}, "order": ["v"], "forms": {})")),
       "invalid float literal"},
      {with_relation(relation(
           R"("symbols": {"v": {"default": {"value": "  "}}}, "order": ["v"], "forms": {})")),
       "cannot parse float from empty string"},
      {with_relation(relation(R"("symbols": {}, "order": ["v"], "forms": {})")),
       "motion: no symbol v"},
      {with_relation(relation(R"("symbols": {}, "order": [])")), "no forms"},
      {with_relation(relation(R"("symbols": {}, "order": [], "forms": {"v": {}})")), "bad forms"},
      {with_relation(
           relation(no_symbols + R"(, "forms": {"v": [{"terms": [], "bounded_terms": []}]})")),
       "an expression node must be an object"},  // "form" is required
      {with_relation(relation(no_symbols +
                              R"(, "forms": {"v": [{"form": {"s": "v"}, "bounded_terms": []}]})")),
       "expected a list"},
      {with_relation(R"({"symbols": {}, "order": [], "forms": {}, "residual_bounded": []})"),
       "expected a list"},
      {with_relation(relation(
           no_symbols +
           R"(, "forms": {"v": [{"form": {"f": "sec", "a": []}, "terms": [], "bounded_terms": []}]})")),
       "unsupported function sec"},
      {doc(R"("kinds": {}, "relations": [], "procedures": [{"outputs": [{"expr": 3}]}])"),
       "an expression node must be an object"},
      {doc(R"("kinds": {}, "relations": [], "procedures": [{"conditions": [{"text": "n > 0"}]}])"),
       "an expression node must be an object"},
      {doc(R"("kinds": {}, "relations": [], "procedures": [{"equations": [{"lhs": {"s": "y"}, "rhs": {"n": "1"}}]}])"),
       "bad number"},
  };
  // Rows are compared in turn, and the failing document is printed with any mismatch.
  for (const auto& [text, message] : rows) EXPECT_EQ(refusal(text), message) << text;
}

TEST(LoadPack, InvalidJsonGivesTheReadersMessageWithLineAndColumn) {
  EXPECT_EQ(refusal("{\"kinds\": {},\n \"relations\": [}"), "expected value at line 2 column 16");
  EXPECT_EQ(refusal(""), "unexpected end of input at line 1 column 1");
  EXPECT_EQ(refusal("{} x"), "trailing characters at line 1 column 4");
}

// An unknown member such as "skipped" is ignored. With no "terms" member, terms stays a JSON null
// rather than an empty object.
TEST(LoadPack, MinimalDocumentIsAnEmptyPack) {
  const ModelPack pack = must_load(doc(R"("kinds": {}, "relations": [], "skipped": [1])"));
  EXPECT_TRUE(pack.kinds.empty());
  EXPECT_TRUE(pack.relations.empty());
  EXPECT_TRUE(pack.procedures.empty());
  EXPECT_TRUE(pack.labels.empty());
  EXPECT_TRUE(pack.forms.empty());
  EXPECT_TRUE(pack.terms.is_null());
  EXPECT_EQ(pack.model, "");
  EXPECT_EQ(pack.distribution, "");
  EXPECT_EQ(pack.version, "");
  EXPECT_FALSE(pack.native_hook);
}

// Identity fields are read only when they are strings. "terms" and every element of "forms", even
// the bare 3, are kept as raw JSON. Of the labels, "three" (three entries) and "none" (not a list)
// are dropped. A non-string second entry, as in "mixed", leaves role empty.
TEST(LoadPack, ReadsIdentityTermsFormsAndLabels) {
  const ModelPack pack = must_load(doc(R"(
    "model": "toy", "distribution": 5, "version": "0.1",
    "kinds": {}, "relations": [],
    "terms": {"sign": [], "kind_tags": {}},
    "forms": [{"q": "What is the mean of 1, 2?", "outcome": "SOLVED"}, 3],
    "labels": {"distance": ["length", "plain"], "three": ["a", "b", "c"], "mixed": ["speed", 3],
               "none": "length"})"));
  EXPECT_EQ(pack.model, "toy");
  EXPECT_EQ(pack.distribution, "");  // not a string
  EXPECT_EQ(pack.version, "0.1");
  EXPECT_EQ(json::write(pack.terms), R"({"sign":[],"kind_tags":{}})");
  ASSERT_EQ(pack.forms.size(), 2u);
  EXPECT_EQ(json::write(pack.forms[0]), R"({"q":"What is the mean of 1, 2?","outcome":"SOLVED"})");
  EXPECT_EQ(json::write(pack.forms[1]), "3");
  ASSERT_EQ(pack.labels.size(), 2u);
  EXPECT_EQ(pack.labels.at("distance").kind, "length");
  EXPECT_EQ(pack.labels.at("distance").role, "plain");
  EXPECT_EQ(pack.labels.at("mixed").kind, "speed");
  EXPECT_EQ(pack.labels.at("mixed").role, "");
}

// Dimension entries that are strings are parsed as rationals and fill the exponents in order. A
// non-string entry is dropped, so the entries after it move down: ["1", 2, "3"] becomes (1, 3, 0,
// ...). The ninth entry of "nine" is "x", yet the pack loads, so that entry is not parsed.
// "difference" is set only by JSON true.
TEST(LoadPack, ReadsKindsWithRationalDimensions) {
  const ModelPack pack = must_load(doc(R"("relations": [], "kinds": {
    "root_length": {"dim": ["1", "-1/2"], "unit": "kg*m^-0.5"},
    "mixed": {"dim": ["1", 2, "3"], "difference": "yes"},
    "nine": {"dim": ["0", "0", "0", "0", "1", "0", "0", "0", "x"], "unit": "K", "difference": true},
    "number": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"}})"));
  ASSERT_EQ(pack.kinds.size(), 4u);
  const QuantityKind& root = pack.kinds.at("root_length");
  EXPECT_EQ(root.name, "root_length");
  EXPECT_EQ(root.unit, "kg*m^-0.5");
  EXPECT_EQ(root.dim.exponents[kDimKg], (Ratio{1, 1}));
  EXPECT_EQ(root.dim.exponents[kDimM], (Ratio{-1, 2}));
  EXPECT_EQ(root.dim.exponents[kDimS], (Ratio{0, 1}));
  EXPECT_FALSE(root.difference);
  const QuantityKind& mixed = pack.kinds.at("mixed");
  EXPECT_EQ(mixed.dim, make_dimension(1, 3, 0, 0, 0, 0, 0, 0));  // the number is dropped
  EXPECT_FALSE(mixed.difference);                                // a string is not a flag
  EXPECT_EQ(pack.kinds.at("nine").dim, make_dimension(0, 0, 0, 0, 1, 0, 0, 0));
  EXPECT_TRUE(pack.kinds.at("nine").difference);
  // Names match exactly, so "Nine" finds nothing.
  EXPECT_EQ(find_kind(pack, "nine"), "K");
  EXPECT_EQ(find_kind(pack, "number"), "");  // never looked up
  EXPECT_EQ(find_kind(pack, "Nine"), "");
}

// "required" defaults to true, and only JSON false clears it. "choices" keeps only its string
// entries.
TEST(LoadPack, ReadsInputDeclarations) {
  const ProcedureInput bare = one_input(R"({"symbol": "x"})");
  EXPECT_EQ(bare.symbol, "x");
  EXPECT_TRUE(bare.required);
  EXPECT_EQ(bare.type, "");
  EXPECT_FALSE(bare.min || bare.max || bare.min_length || bare.max_length);
  EXPECT_TRUE(one_input(R"({"required": "no"})").required);
  EXPECT_FALSE(one_input(R"({"required": false})").required);

  const ProcedureInput full = one_input(R"({"symbol": "alternative", "kind": "number",
      "meaning": "direction", "type": "choice", "choices": ["two-sided", 1, "less"]})");
  EXPECT_EQ(full.kind, "number");
  EXPECT_EQ(full.meaning, "direction");
  EXPECT_EQ(full.type, "choice");
  EXPECT_EQ(full.choices, (std::vector<std::string>{"two-sided", "less"}));

  // A row with no value means neither bound may be set, whether the JSON is a string, null, or a
  // number beyond the double range.
  struct BoundRow {
    std::string json;
    std::optional<double> value;
    std::string text;
  };
  const BoundRow bounds[] = {
      {"1", 1.0, "1"},
      {"-3", -3.0, "-3"},
      {"0.5", 0.5, "0.5"},
      {"1e3", 1000.0, "1000.0"},
      {"-0", 0.0, "0"},
      {"\"1\"", std::nullopt, ""},
      {"1e999", std::nullopt, ""},
      {"null", std::nullopt, ""},
  };
  for (const BoundRow& row : bounds) {
    // Using the same literal for min and max lets each row check both bounds. The text is
    // normalised: "1e3" reads as "1000.0" and "-0" as "0".
    const ProcedureInput in = one_input(R"({"min": )" + row.json + R"(, "max": )" + row.json + "}");
    ASSERT_EQ(in.min.has_value(), row.value.has_value()) << row.json;
    if (!row.value) continue;
    EXPECT_EQ(in.min->value, *row.value) << row.json;
    EXPECT_EQ(in.min->text, row.text) << row.json;
    EXPECT_EQ(in.max->text, row.text) << row.json;
  }

  // Only plain non-negative integer literals that fit in 64 bits are accepted:
  // 18446744073709551615 is the largest uint64_t and the next integer overflows. "2.0", "2e1" and
  // "-1" are rejected even where the value is a whole number.
  const std::pair<std::string, std::optional<std::uint64_t>> counts[] = {
      {"2", 2},
      {"18446744073709551615", 18446744073709551615u},
      {"2.0", std::nullopt},
      {"-1", std::nullopt},
      {"2e1", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"\"2\"", std::nullopt},
  };
  for (const auto& [json, count] : counts) {
    const ProcedureInput in =
        one_input(R"({"min_length": )" + json + R"(, "max_length": )" + json + "}");
    EXPECT_EQ(in.min_length, count) << json;
    EXPECT_EQ(in.max_length, count) << json;
  }
}

// Procedures keep pack order. A non-object entry becomes a default Procedure, and a repeated key
// is loaded again, not merged. "native" is set only by JSON true, non-string list entries are
// dropped, and inputs or outputs that are not lists leave the list empty.
TEST(LoadPack, ReadsProceduresInPackOrder) {
  // The J delimiter is needed because structured_example contains )" which would end a plain raw
  // string.
  const ModelPack pack = must_load(doc(R"J("kinds": {}, "relations": [], "procedures": [
    {"key": "bartlett_test", "name": "Bartlett's test", "method": "chi-square of log variances",
     "primary": "p_value", "native": true, "topic": "hypothesis tests",
     "structured_example": "solve('bartlett_test', g1='1, 2')",
     "assumptions": ["normal groups", 3], "keywords": [], "templates": ["t1", "t2"],
     "questions": ["q1"], "inputs": [{"symbol": "g1"}, "odd"],
     "outputs": [{"symbol": "statistic", "kind": "number", "meaning": "chi-square", "expr": null},
                 {"symbol": "p_value", "expr": {"*": [{"s": "x"}, {"n": 2}]}}],
     "conditions": [{"text": "n > 1", "diff": {"s": "n"}, "op": ">"}],
     "equations": [{"lhs": {"s": "y"}, "rhs": {"n": 1}}]},
    "not an object",
    {"key": "bartlett_test", "native": "yes", "inputs": {}, "outputs": 3}])J"));
  ASSERT_EQ(pack.procedures.size(), 3u);
  const Procedure& p = pack.procedures[0];
  EXPECT_EQ(p.key, "bartlett_test");
  EXPECT_EQ(p.name, "Bartlett's test");
  EXPECT_EQ(p.method, "chi-square of log variances");
  EXPECT_EQ(p.primary, "p_value");
  EXPECT_TRUE(p.native);
  EXPECT_EQ(p.topic, "hypothesis tests");
  EXPECT_EQ(p.structured_example, "solve('bartlett_test', g1='1, 2')");
  EXPECT_EQ(p.assumptions, std::vector<std::string>{"normal groups"});
  EXPECT_EQ(p.templates, (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(p.questions, std::vector<std::string>{"q1"});
  ASSERT_EQ(p.inputs.size(), 2u);
  EXPECT_EQ(p.inputs[1].symbol, "");  // a declaration that is not an object takes the defaults
  ASSERT_EQ(p.outputs.size(), 2u);
  EXPECT_EQ(p.outputs[0].meaning, "chi-square");
  EXPECT_FALSE(p.outputs[0].expr.has_value());
  // Expression nodes read as {"s": name} for a variable, {"n": number} for a constant and {"*":
  // [...]} for a product. An "expr" of null leaves the output without an expression.
  EXPECT_EQ(p.outputs[1].expr, Formula::product({Formula::var("x"), Formula::constant(2)}));
  ASSERT_EQ(p.conditions.size(), 1u);
  EXPECT_EQ(p.conditions[0].text, "n > 1");
  EXPECT_EQ(p.conditions[0].diff, Formula::var("n"));
  EXPECT_EQ(p.conditions[0].op, ">");
  ASSERT_EQ(p.equations.size(), 1u);
  EXPECT_EQ(p.equations[0].rhs, Formula::constant(1));

  EXPECT_EQ(pack.procedures[1].key, "");  // not an object: every field takes its default
  EXPECT_FALSE(pack.procedures[1].native);
  const Procedure& again = pack.procedures[2];  // a repeated key loads too
  EXPECT_EQ(again.key, "bartlett_test");
  EXPECT_FALSE(again.native);
  EXPECT_TRUE(again.inputs.empty());
  EXPECT_TRUE(again.outputs.empty());
}

// Symbol role defaults to "plain", and an empty role becomes "plain" as well. Sign defaults to
// "any". A string default is trimmed before it is parsed, so " 2.5 " gives 2.5. "unless" keeps
// only strings, and a non-string assumption is left unset.
TEST(LoadPack, ReadsRelations) {
  const ModelPack pack = must_load(with_relation(R"({
    "key": "motion", "name": "Uniform motion", "equation": "d = v*t", "lhs": "d",
    "symbols": {
      "d": {"kind": "length", "desc": "distance"},
      "v": {"kind": "speed", "role": "", "sign": "positive",
            "default": {"value": " 2.5 ", "unit": "m/s", "assumption": "walking", "unless": ["run", 1]}},
      "t": {"kind": "time", "role": "elapsed", "default": {"value": 1e999, "assumption": 3}},
      "unused": {"kind": "mass"}},
    "order": ["d", "v", "t", "d"],
    "forms": {"d": [{"form": {"*": [{"s": "v"}, {"s": "t"}]}, "terms": [], "bounded_terms": [],
                     "alt": 3, "variants": [{"s": "d"}]}],
              "t": [{"alt": {"s": "d"}, "form": {"s": "t"}, "variants": {}, "terms": [{"n": 1}],
                     "bounded_terms": []}]},
    "assumptions": ["constant speed"], "requires": ["moving"], "excludes": ["orbit"],
    "dimensions_consistent": true, "family": "kinematics", "examples": ["e1"],
    "residual_terms": [{"s": "d"}, {"n": -1}], "residual_bounded": []})"));
  ASSERT_EQ(pack.relations.size(), 1u);
  const Relation& r = pack.relations[0];
  EXPECT_EQ(r.key, "motion");
  EXPECT_EQ(r.name, "Uniform motion");
  EXPECT_EQ(r.equation, "d = v*t");
  EXPECT_EQ(r.lhs, "d");
  EXPECT_EQ(r.assumptions, std::vector<std::string>{"constant speed"});
  EXPECT_EQ(r.requires_, std::vector<std::string>{"moving"});
  EXPECT_EQ(r.excludes, std::vector<std::string>{"orbit"});
  EXPECT_TRUE(r.dimensions_consistent);
  EXPECT_EQ(r.family, "kinematics");
  EXPECT_EQ(r.examples, std::vector<std::string>{"e1"});
  EXPECT_EQ(r.residual_terms, (std::vector<Formula>{Formula::var("d"), Formula::constant(-1)}));

  ASSERT_EQ(r.symbols.size(), 4u);  // in "order", a repeated name twice, unlisted ones left out
  EXPECT_EQ(r.symbols[0].name, "d");
  EXPECT_EQ(r.symbols[0].role, "plain");
  EXPECT_EQ(r.symbols[0].sign, "any");
  EXPECT_EQ(r.symbols[0].desc, "distance");
  EXPECT_FALSE(r.symbols[0].default_value);
  const RelationSymbol& v = r.symbols[1];
  EXPECT_EQ(v.kind, "speed");
  EXPECT_EQ(v.role, "plain");
  EXPECT_EQ(v.sign, "positive");
  ASSERT_TRUE(v.default_value);
  EXPECT_EQ(v.default_value->value, 2.5);
  EXPECT_EQ(v.default_value->unit, "m/s");
  EXPECT_EQ(v.default_value->assumption, "walking");
  EXPECT_EQ(v.default_value->unless, std::vector<std::string>{"run"});
  const RelationSymbol& t = r.symbols[2];
  EXPECT_EQ(t.role, "elapsed");
  ASSERT_TRUE(t.default_value);
  EXPECT_EQ(t.default_value->value, 0.0);  // a number beyond the double range reads as 0
  EXPECT_FALSE(t.default_value->assumption);
  EXPECT_EQ(r.symbols[3].name, "d");

  // Forms are keyed by symbol. An "alt" that is not an expression object (3) is left unset, and
  // "variants" that is not a list gives no variants.
  ASSERT_EQ(r.forms.size(), 2u);
  const RelationForm& d = r.forms.at("d").at(0);
  EXPECT_FALSE(d.alt);
  EXPECT_EQ(d.variants, std::vector<Formula>{Formula::var("d")});
  EXPECT_EQ(d.form, Formula::product({Formula::var("v"), Formula::var("t")}));
  const RelationForm& tf = r.forms.at("t").at(0);
  EXPECT_EQ(tf.alt, Formula::var("d"));
  EXPECT_TRUE(tf.variants.empty());
  EXPECT_EQ(tf.terms, std::vector<Formula>{Formula::constant(1)});
}

// find_capability returns a pointer to the first element whose key matches exactly, or nullptr. It
// accepts spans and relation vectors too. Taking subspan(1) skips the first "a", so the later
// duplicate is found.
TEST(FindCapability, FirstWithTheKey) {
  std::vector<Procedure> procedures(3);
  procedures[0].key = "a";
  procedures[0].name = "first";
  procedures[1].key = "b";
  procedures[2].key = "a";
  procedures[2].name = "second";
  ASSERT_NE(find_capability(procedures, "a"), nullptr);
  EXPECT_EQ(find_capability(procedures, "a")->name, "first");
  EXPECT_EQ(find_capability(procedures, "A"), nullptr);
  EXPECT_EQ(find_capability(std::span<const Procedure>(procedures).subspan(1), "a")->name,
            "second");
  EXPECT_EQ(find_capability(std::vector<Relation>(), "a"), nullptr);
}

}  // namespace
}  // namespace tn
