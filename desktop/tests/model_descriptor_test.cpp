/*
 * Tests the reader of model descriptor JSON and the built-in statistics descriptor. Loading the
 * built-in one is checked to build once and be shared, even by threads racing to load it first.
 * The built-in document must agree, capability by capability, with the statistics pack, and keep a
 * fixed compact text layout. The reading rules are pinned by accepted and refused documents,
 * including the nesting limit. A further test covers falling back to an empty descriptor, which
 * reports the defect only when TN_DEBUG is set.
 */
#include "data/model_descriptor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "data/builtin_models.h"
#include "model.h"
#include "structured_example.h"

namespace tn::desktop {
namespace {

// Position 0 is the only built-in model, as the first test asserts.
const ModelDescriptor& builtin_descriptor() { return load_model_descriptor(0); }

// The built-in document must read: an unreadable one would silently leave every page without its
// descriptions.
TEST(ModelDescriptor, BuiltInDocumentReads) {
  ASSERT_EQ(builtin_models().size(), 1u);
  EXPECT_EQ(builtin_models()[0].id, "statistics");
  EXPECT_EQ(builtin_model_position("statistics"), 0u);
  EXPECT_FALSE(builtin_model_position("physics"));
  auto read = read_model_descriptor(builtin_models()[0].descriptor_json);
  ASSERT_TRUE(read) << read.error();

  const ModelDescriptor& d = builtin_descriptor();
  // The same address on a second call shows the descriptor is kept, not rebuilt.
  EXPECT_EQ(&load_model_descriptor(0), &d);  // built once
  EXPECT_EQ(d.id, "statistics");
  EXPECT_EQ(d.dist, "statistics-tolven");
  EXPECT_EQ(d.display, "Statistics");
  EXPECT_EQ(d.version, "1.0.3");
  // The capability count is pinned, so adding or losing one fails here.
  EXPECT_EQ(d.caps.size(), 110u);
  // Both lookups give null for keys the descriptor has no entry for.
  EXPECT_EQ(find_capability(d, "no_such_key"), nullptr);
  EXPECT_EQ(find_explain(d, "mann_whitney_u"), nullptr);
}

TEST(ModelDescriptor, MeanEntry) {
  const CapData* mean = find_capability(builtin_descriptor(), "mean");
  ASSERT_NE(mean, nullptr);
  EXPECT_EQ(mean->name, "Arithmetic mean");
  EXPECT_EQ(mean->kind, "procedure");
  EXPECT_EQ(mean->purpose, "The arithmetic mean (average) of a list of numbers.");
  // Each run is a text piece and an integer; later tests show the integer must be 0 to 255.
  const std::vector<EquationRun> eq = {{"x̄ = 1/n∑", 0}, {"i=1", 2}, {"n", 1}, {" x", 0}, {"i", 2}};
  EXPECT_EQ(mean->eq, eq);
  ASSERT_TRUE(mean->math);
  // Only the first 40 characters of the written formula tree are compared.
  EXPECT_EQ(json::write(*mean->math).substr(0, 40), R"(["g",[["a","bar",["g",[["i","x"]]]],["o")");
  EXPECT_TRUE(mean->conditions.empty());
  EXPECT_TRUE(mean->cond_math.empty());
  const std::vector<Output> outputs = {{"mean", "arithmetic mean", ""},
                                       {"n", "number of values", ""},
                                       {"sum", "sum of the values", ""}};
  EXPECT_EQ(mean->outputs, outputs);
  EXPECT_EQ(mean->question, "Find the mean of [2, 4, 9].");
  EXPECT_FALSE(mean->target);
  ASSERT_EQ(mean->example.size(), 1u);
  // The example value's second string is empty in the built-in document.
  EXPECT_EQ(mean->example.at("x"), (ExampleValue{"2, 4, 9", ""}));
  const Explain* explain = find_explain(builtin_descriptor(), "mean");
  ASSERT_NE(explain, nullptr);
  // The placeholders name the same output symbols the outputs list declares.
  EXPECT_EQ(explain->short_,
            "The arithmetic mean of the data is {out:mean}, calculated from a "
            "sum of {out:sum} across {out:n} values.");
}

// First users on several threads at once wait for one build and share it.
TEST(ModelDescriptor, ConcurrentFirstUsersShareOneBuild) {
  // Four threads load for the first time at once; all must get the same object.
  std::vector<const ModelDescriptor*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &load_model_descriptor(0); });
  for (std::thread& t : threads) t.join();
  for (const ModelDescriptor* d : seen) EXPECT_EQ(d, seen[0]);
  EXPECT_EQ(seen[0]->caps.size(), 110u);
}

// The descriptor repeats what the pack says of each capability.
TEST(ModelDescriptor, AgreesWithThePack) {
  const ModelPack& pack = stats::statistics_model();
  const ModelDescriptor& d = builtin_descriptor();
  // One capability per procedure, and each procedure key must find one below.
  EXPECT_EQ(d.caps.size(), pack.procedures.size());
  std::size_t example_inputs = 0;
  for (const Procedure& proc : pack.procedures) {
    SCOPED_TRACE(proc.key);
    const CapData* cap = find_capability(d, proc.key);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->name, proc.name);
    EXPECT_EQ(cap->kind, "procedure");
    ASSERT_EQ(cap->outputs.size(), proc.outputs.size());
    for (std::size_t i = 0; i < proc.outputs.size(); ++i) {
      EXPECT_EQ(cap->outputs[i].symbol, proc.outputs[i].symbol);
      EXPECT_EQ(cap->outputs[i].meaning, proc.outputs[i].meaning);
      // The pack's outputs carry no unit, so the descriptor's unit is always empty.
      EXPECT_EQ(cap->outputs[i].unit, "");
    }
    ASSERT_FALSE(proc.questions.empty());
    // The descriptor keeps only the first of the procedure's questions.
    EXPECT_EQ(cap->question, proc.questions.front());
    // The pack's structured example is parsed, and each argument must appear under its symbol with
    // an empty second string.
    auto example = stats::parse_structured_example(proc.structured_example);
    ASSERT_TRUE(example) << example.error();
    EXPECT_EQ(cap->example.size(), example->arguments.size());
    for (const stats::ExampleArgument& arg : example->arguments) {
      const auto it = cap->example.find(arg.symbol);
      ASSERT_NE(it, cap->example.end()) << arg.symbol;
      EXPECT_EQ(it->second, (ExampleValue{arg.value, ""}));
    }
    example_inputs += example->arguments.size();
  }
  // The total number of example arguments over all procedures is pinned.
  EXPECT_EQ(example_inputs, 241u);
}

// The document's own member order, as the screens' authors read it: topics in catalogue order,
// each capability's members in a fixed order.
TEST(ModelDescriptor, BuiltInTextLayout) {
  const std::string_view text = builtin_models()[0].descriptor_json;
  EXPECT_EQ(text.substr(0, 62),
            R"({"id":"statistics","dist":"statistics-tolven","display":"Stati)");
  const std::string mean_entry =
      R"("mean":{"name":"Arithmetic mean","kind":"procedure","purpose":"The arithmetic mean )"
      R"((average) of a list of numbers.","eq":[["x̄ = 1/n∑",0],["i=1",2],["n",1],[" x",0],)"
      R"(["i",2]],"conditions":[],"outputs":[{"symbol":"mean","meaning":"arithmetic mean",)"
      R"("unit":""},{"symbol":"n","meaning":"number of values","unit":""},{"symbol":"sum",)"
      R"("meaning":"sum of the values","unit":""}],"question":"Find the mean of [2, 4, 9].",)"
      R"("math":["g",[["a","bar",["g",[["i","x"]]]],["o","="],["f",["g",[["n","1"]]],["g",)"
      R"([["i","n"]]]],["L","∑",["g",[["i","i"],["o","="],["n","1"]]],["g",[["i","n"]]]],)"
      R"(["_",["i","x"],["g",[["i","i"]]]]]],"example":{"x":["2, 4, 9",""]}})";
  // Matched verbatim, so reordering members or adding whitespace inside an entry fails the test.
  EXPECT_NE(text.find(mean_entry), std::string_view::npos);
  // Topics as the index lists them, so the first capability is the one of "Analysis of variance".
  EXPECT_NE(text.find(R"("caps":{"one_way_anova":{"name":"One-way ANOVA")"),
            std::string_view::npos);
  // The whole document is one line.
  EXPECT_EQ(text.find('\n'), std::string_view::npos);
}

// Wraps a capability record as the only capability "k" in the smallest document that reads.
std::string descriptor_with_cap(const std::string& cap) {
  return R"({"id":"s","display":"S","caps":{"k":)" + cap + "}}";
}

TEST(ModelDescriptor, ReadingRulesAcceptTheirForms) {
  // Covers unknown fields being ignored, a repeated capability key, nulls for optional members,
  // the largest eq integer (255), the positional array form of a capability and an explanation,
  // and a short array.
  auto d = read_model_descriptor(
      R"({"id":"s","field":1,"summary":[],"topics":{},"other":null,"display":"S","caps":{)"
      R"("a":{"name":"first"},"a":{"name":"A","math":null,"target":null,"extra":[1],)"
      R"("eq":[["x",0],["2",1],["i",255]],"cond_math":[null,["i","x"]],"conditions":["c",{"x":1.50}]},)"
      R"("b":["B","procedure","p",[],["i","y"],[],[],[["y","why","u"]],"q?","y",{"y":["1, 2",""],"y":["3",""]}],)"
      R"("c":["C"]},"explain":{"a":{"short":null,"standard":"s"},"b":["S","T"]}})");
  ASSERT_TRUE(d) << d.error();
  EXPECT_EQ(d->dist, "");
  const CapData& a = d->caps.at("a");  // a key given twice keeps the later value
  EXPECT_EQ(a.name, "A");
  EXPECT_FALSE(a.math);
  EXPECT_FALSE(a.target);
  // 255 is accepted as the upper bound.
  EXPECT_EQ(a.eq.back(), (EquationRun{"i", 255}));
  ASSERT_EQ(a.cond_math.size(), 2u);
  EXPECT_FALSE(a.cond_math[0]);
  EXPECT_TRUE(a.cond_math[1]);
  EXPECT_EQ(json::write(a.conditions[1]), R"({"x":1.50})");  // numbers keep their text
  const CapData& b = d->caps.at("b");                        // the array form, in declaration order
  EXPECT_EQ(b.purpose, "p");
  EXPECT_EQ(json::write(*b.math), R"(["i","y"])");
  EXPECT_EQ(b.outputs[0], (Output{"y", "why", "u"}));
  EXPECT_EQ(b.target, "y");
  // The example key "y" is given twice; the later value "3" wins.
  EXPECT_EQ(b.example.at("y").value, "3");
  EXPECT_EQ(d->caps.at("c").name, "C");  // missing trailing values take their defaults
  EXPECT_FALSE(d->caps.at("c").math);
  EXPECT_EQ(d->explain.at("a").standard, "s");
  // A null short text reads as an absent optional.
  EXPECT_FALSE(d->explain.at("a").short_);
  // In the array form of an explanation the second element is the short text.
  EXPECT_EQ(d->explain.at("b").short_, "T");
}

TEST(ModelDescriptor, ReadingRulesRefuseBadRecords) {
  // A document that must be refused, and a piece of text its error must contain.
  struct Case {
    std::string text;
    const char* message_part;
  };
  // Some limits shown here: eq integers must be whole numbers from 0 to 255, so 1.0 is refused as
  // well. A capability array with 12 elements fails against 11, and text after the document is
  // refused.
  const Case cases[] = {
      {R"({"id":"s","id":"t","display":"S","caps":{}})", "duplicate field `id`"},
      {R"({"id":"s","caps":{}})", "missing field `display`"},
      {descriptor_with_cap(R"({"kind":"procedure"})"), "missing field `name`"},
      {descriptor_with_cap(R"({"name":"n","name":"m"})"), "duplicate field `name`"},
      {descriptor_with_cap(R"({"name":null})"), "invalid type: null"},
      {descriptor_with_cap(R"({"name":"n","cond_math":null})"), "invalid type: null"},
      {descriptor_with_cap(R"({"name":"n","conditions":null})"), "invalid type: null"},
      {descriptor_with_cap(R"({"name":"n","purpose":null})"), "invalid type: null"},
      {descriptor_with_cap(R"({"name":"n","eq":[["x",256]]})"), "expected an integer from 0"},
      {descriptor_with_cap(R"({"name":"n","eq":[["x",-1]]})"), "expected an integer from 0"},
      {descriptor_with_cap(R"({"name":"n","eq":[["x",1.5]]})"), "expected an integer from 0"},
      {descriptor_with_cap(R"({"name":"n","eq":[["x",1.0]]})"), "expected an integer from 0"},
      {descriptor_with_cap(R"({"name":"n","eq":[["x","1"]]})"), "invalid type: string"},
      {descriptor_with_cap(R"({"name":"n","eq":[["x",0,0]]})"), "invalid length 3"},
      {descriptor_with_cap(R"({"name":"n","example":{"x":["1"]}})"), "invalid length 1"},
      {descriptor_with_cap(R"({"name":"n","example":{"x":["1",null]}})"), "invalid type: null"},
      {descriptor_with_cap(R"(["n","","",[],null,[],[],[],"",null,{},0])"),
       "struct CapData with 11 elements"},
      {descriptor_with_cap(R"({"name":"n","outputs":[["m","n","u","x"]]})"),
       "struct Output with 3 elements"},
      {R"({"id":"s","display":"S","caps":{},"explain":{"k":["a","b","c"]}})",
       "struct Explain with 2 elements"},
      {R"({"id":"s","display":"S","caps":[]})", "invalid type: sequence"},
      {R"({"id":"s","display":"S","caps":{}} {})", "trailing characters"},
  };
  // Each case must fail, and its error must name the expected fault.
  for (const Case& c : cases) {
    auto d = read_model_descriptor(c.text);
    ASSERT_FALSE(d) << c.text;
    EXPECT_NE(d.error().find(c.message_part), std::string::npos) << c.text << "\n" << d.error();
  }
}

// Arrays and objects may nest 128 deep: the document, "caps", the capability and 125 levels
// of formula.
TEST(ModelDescriptor, NestingDeeperThan128Fails) {
  // `levels` nested arrays form the formula. Adding the document, "caps" and the capability gives
  // levels + 3, so 125 reaches the limit of 128 and 126 goes past it.
  const auto with_math_depth = [](int levels) {
    return descriptor_with_cap(R"({"name":"n","math":)" + std::string(levels, '[') +
                               std::string(levels, ']') + "}");
  };
  EXPECT_TRUE(read_model_descriptor(with_math_depth(125)));
  auto deep = read_model_descriptor(with_math_depth(126));
  ASSERT_FALSE(deep);
  EXPECT_NE(deep.error().find("nesting"), std::string::npos) << deep.error();
}

// A descriptor that does not read leaves the pages without descriptions; the defect is named on
// standard error under TN_DEBUG only.
TEST(ModelDescriptor, UnreadableTextGivesTheEmptyDescriptor) {
  const std::string bad = descriptor_with_cap(R"({"name":"n","eq":[["x",256]]})");
  // Cleared first so the quiet case holds whatever the test environment sets.
  unsetenv("TN_DEBUG");
  ::testing::internal::CaptureStderr();
  // Without TN_DEBUG, nothing is written to standard error and every field is empty.
  const ModelDescriptor quiet = read_descriptor_or_empty("statistics", bad);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(quiet.id.empty() && quiet.display.empty() && quiet.caps.empty() &&
              quiet.explain.empty());

  // Set, to an empty value, only for this call.
  setenv("TN_DEBUG", "", 1);
  ::testing::internal::CaptureStderr();
  const ModelDescriptor noted = read_descriptor_or_empty("statistics", bad);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Cleared again so later tests stay quiet.
  unsetenv("TN_DEBUG");
  EXPECT_TRUE(noted.caps.empty());
  EXPECT_NE(err.find("descriptor of the model statistics does not read"), std::string::npos) << err;
  // The reader's own error text is passed through.
  EXPECT_NE(err.find("expected an integer from 0 to 255"), std::string::npos) << err;

  // A readable text passes through as read.
  EXPECT_EQ(read_descriptor_or_empty("statistics", R"({"id":"s","display":"S","caps":{}})").id,
            "s");
}

}  // namespace
}  // namespace tn::desktop
