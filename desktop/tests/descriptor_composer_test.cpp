/*
 * Tests compose_descriptor, which merges a model pack, the model index and per-topic descriptor
 * sources into one descriptor text or an error string. Names, outputs and worked examples come
 * from the pack, and topic order and display fields from the index entry of the pack's model.
 * Written content comes from the sources, each of which must be named after its topic and hold
 * that topic's capabilities.
 */
#include "descriptor_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model_pack.h"

namespace tn::desktop {
namespace {

// Two capabilities in two topics; the index lists the topics in another order than the pack.
ProcedureInput number_input(const char* symbol) {
  ProcedureInput input;
  input.symbol = symbol;
  input.kind = "number";
  return input;
}

// The topic "basic sums" maps to the file basic_sums.json. The ratio example lists b before a and
// quotes a, which shows the composed example is ordered by input and stored as text.
ModelPack small_pack() {
  ModelPack pack;
  pack.model = "statistics";
  pack.distribution = "statistics-tolven";
  pack.version = "1.0.3";
  pack.kinds["number"] = QuantityKind{"number", "1", {}, false};
  Procedure ratio;
  ratio.key = "ratio";
  ratio.name = "Ratio";
  ratio.topic = "basic sums";
  ratio.inputs = {number_input("a"), number_input("b")};
  ratio.outputs = {ProcedureOutput{"r", "number", "a over b", std::nullopt}};
  ratio.questions = {"What is 6 over 3?", "Divide 1 by 2."};
  ratio.structured_example = "solve('ratio', b=3, a='6')";
  Procedure total;
  total.key = "total";
  total.name = "Total";
  total.topic = "adding";
  total.inputs = {number_input("x")};
  total.outputs = {ProcedureOutput{"t", "number", "sum", std::nullopt}};
  total.structured_example = "solve('total')";
  pack.procedures = {ratio, total};
  return pack;
}

// Another model comes first, so the statistics entry must be found by id. Its topics run in the
// reverse of the pack's order.
const char* kIndex =
    R"([{"id":"algebra","display":"A","field":"f","summary":"s","version":"1","topics":[]},)"
    R"({"id":"statistics","display":"Statistics","field":"Maths","summary":"numbers","version":"1.0.3",)"
    R"("topics":[{"name":"Adding","caps":[["total","Total","procedure"]]},)"
    R"({"name":"Basic sums","caps":[["ratio","Ratio","procedure"]]}]}])";

// Topic order comes from the index. Every capability gets its name, kind, outputs and example even
// from an empty entry. Written members follow a fixed order rather than the source's, and question
// is the pack's first question.
TEST(DescriptorComposer, PackFieldsAndWrittenContentInTheirOrder) {
  const std::vector<DescriptorSource> sources = {
      {"data/descriptor/basic_sums.json",
       R"({"ratio": {"explain": {"standard": "It is {out:r}.", "short": "{out:r}"},
                     "math": ["g", [["i", "r"], ["s", 0.25]]], "purpose": "Divides.",
                     "conditions": ["b ≠ 0", "exact"], "cond_math": [["i", "b"], null],
                     "eq": [["r = a/b", 0]]}})"},
      {"data/descriptor/adding.json", R"({"total": {}})"},
  };
  auto text = compose_descriptor(small_pack(), kIndex, sources);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(
      *text,
      R"({"id":"statistics","dist":"statistics-tolven","display":"Statistics",)"
      R"("field":"Maths","summary":"numbers","version":"1.0.3",)"
      R"("topics":[{"name":"Adding","caps":["total"]},{"name":"Basic sums","caps":["ratio"]}],)"
      R"("caps":{"total":{"name":"Total","kind":"procedure","outputs":[{"symbol":"t",)"
      R"("meaning":"sum","unit":""}],"example":{}},)"
      R"("ratio":{"name":"Ratio","kind":"procedure","purpose":"Divides.","eq":[["r = a/b",0]],)"
      R"("conditions":["b ≠ 0","exact"],"outputs":[{"symbol":"r","meaning":"a over b","unit":""}],)"
      R"("question":"What is 6 over 3?","math":["g",[["i","r"],["s",0.25]]],)"
      R"("cond_math":[["i","b"],null],"example":{"a":["6",""],"b":["3",""]}}},)"
      R"("explain":{"ratio":{"short":"{out:r}","standard":"It is {out:r}."}}})");
}

// Errors are matched as substrings. The trailing-comma case checks only that the reader's failure
// is prefixed with the file name.
TEST(DescriptorComposer, RefusesSourcesThatDisagreeWithThePack) {
  struct Case {
    std::vector<DescriptorSource> sources;
    const char* message;
  };
  const DescriptorSource total{"d/adding.json", R"({"total": {}})"};
  const Case cases[] = {
      {{total}, "basic_sums.json: no entry for ratio"},
      {{total, {"d/basic_sums.json", R"({"ratio": {}, "mode": {}})"}},
       "d/basic_sums.json: mode is not a capability of the pack"},
      {{{"d/adding.json", R"({"total": {}, "ratio": {}})"}},
       "d/adding.json: ratio is listed under basic sums: its entry belongs in basic_sums.json"},
      {{total, {"d/basic_sums.json", R"({"ratio": {}, "ratio": {}})"}},
       "d/basic_sums.json: ratio has a second entry"},
      {{total, {"d/basic_sums.json", R"({"ratio": {"name": "R"}})"}},
       "d/basic_sums.json: ratio: \"name\" comes from the model pack"},
      {{total, {"d/basic_sums.json", R"({"ratio": {"example": {}}})"}},
       "ratio: \"example\" comes from the model pack"},
      {{total, {"d/basic_sums.json", R"({"ratio": {"purpose": "a", "purpose": "b"}})"}},
       "ratio: \"purpose\" is written twice"},
      {{total, {"d/basic_sums.json", R"({"ratio": {"purpse": "a"}})"}},
       "ratio: unknown member \"purpse\""},
      {{total, {"d/basic_sums.json", R"({"ratio": {"conditions": ["x"], "cond_math": []}})"}},
       "ratio: \"cond_math\" needs one tree or null per condition"},
      {{total, {"d/basic_sums.json", R"({"ratio": {"explain": {"long": "x"}}})"}},
       "ratio: \"explain\" holds one \"short\" and one \"standard\" text"},
      {{total, {"d/basic_sums.json", R"({"ratio": {"eq": "r = a/b"}})"}},
       "ratio: \"eq\" is a list"},
      {{total, {"d/basic_sums.json", R"({"ratio": [] })"}}, "ratio: the entry must be an object"},
      {{total, {"d/basic_sums.json", "{\"ratio\": {},\n}"}}, "d/basic_sums.json: "},
  };
  // ASSERT_FALSE stops at a case that composes, since reading error() from a success would be
  // invalid.
  for (const Case& c : cases) {
    auto text = compose_descriptor(small_pack(), kIndex, c.sources);
    ASSERT_FALSE(text) << c.message;
    EXPECT_NE(text.error().find(c.message), std::string::npos) << text.error();
  }
}

TEST(DescriptorComposer, RefusesAnIndexOrExampleThatDisagreesWithThePack) {
  const std::vector<DescriptorSource> sources = {{"adding.json", R"({"total": {}})"},
                                                 {"basic_sums.json", R"({"ratio": {}})"}};
  const auto error_of = [&](const ModelPack& pack, const std::string& index) {
    auto text = compose_descriptor(pack, index, sources);
    return text ? std::string("composed") : text.error();
  };
  std::string renamed = kIndex;
  // 7 is the length of the quoted "Ratio", so only that name changes.
  renamed.replace(renamed.find(R"("Ratio")"), 7, R"("Quotient")");
  EXPECT_EQ(error_of(small_pack(), renamed),
            "model index: the entry of ratio does not carry the pack's name \"Ratio\"");
  std::string unlisted = kIndex;
  // 29 covers the whole total entry, leaving the Adding topic with no capabilities.
  unlisted.replace(unlisted.find(R"(["total","Total","procedure"])"), 29, "");
  EXPECT_EQ(error_of(small_pack(), unlisted), "model index: total is not listed");
  // An empty index fails on the missing model before any capability is checked.
  EXPECT_EQ(error_of(small_pack(), "[]"), "model index: no model statistics");

  ModelPack pack = small_pack();
  pack.procedures[0].structured_example = "solve('ratio', a=6, c=1)";
  EXPECT_EQ(error_of(pack, kIndex), "ratio: the worked example sets c, which is not an input");
  pack.procedures[0].structured_example = "solve('ratio', a=)";
  EXPECT_NE(error_of(pack, kIndex).find("ratio: the worked example does not read"),
            std::string::npos);
}

}  // namespace
}  // namespace tn::desktop
