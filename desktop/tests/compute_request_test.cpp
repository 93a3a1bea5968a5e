/*
 * Tests the path from a capability form to a displayed result. compute_request writes the form as
 * JSON, answer_request_text has the statistics model pack answer it, and read_compute_result turns
 * the answer into rows, an equation line, assumptions and an optional explanation. The descriptor
 * handed to the reader supplies output labels and explanation templates; without one, labels come
 * only from the form.
 */
#include "compute/compute_request.h"

#include <gtest/gtest.h>

#include "model.h"

namespace tn::desktop {
namespace {

const BuiltinModel& statistics_entry() { return builtin_models()[0]; }

CapabilityForm mean_form() { return *build_form("mean"); }

// Worked example: 2 + 4 + 9 = 15, and 15 / 3 = 5. A row holds the name, label, display text, JSON
// text and unit, so the mean's 5.0 displays as 5. The integer n stays 3 in both forms.
TEST(ComputeRequest, MeanWorkedExample) {
  const ComputedRequest computed = compute_request(statistics_entry(), mean_form());
  EXPECT_EQ(computed.request_text, R"({"key":"mean","inputs":{"x":"2, 4, 9"},"target":null})");
  EXPECT_EQ(answer_request_text(stats::statistics_model(), computed.request_text),
            R"({"outcome":"SOLVED","message":"","value":5.0,"unit":"","solved_for":"mean",)"
            R"("values":[["mean",5.0,""],["n",3,""],["sum",15.0,""]],"target":"mean",)"
            R"("phrase":"arithmetic mean","name":"Arithmetic mean",)"
            R"j("equation":"sum of the values divided by their number (compensated summation)"})j");
  const ComputeResult& r = computed.result;
  EXPECT_EQ(r.outcome, "SOLVED");
  EXPECT_EQ(r.message, "");
  EXPECT_TRUE(r.solved);
  const std::vector<ResultRow> rows = {{"mean", "arithmetic mean", "5", "5.0", ""},
                                       {"n", "number of values", "3", "3", ""},
                                       {"sum", "sum of the values", "15", "15.0", ""}};
  EXPECT_EQ(r.rows, rows);
  EXPECT_EQ(r.equation_line,
            "Arithmetic mean: sum of the values divided by their number (compensated summation)");
  EXPECT_TRUE(r.assumptions.empty());
  EXPECT_EQ(r.explanation,
            "The arithmetic mean is the sum of the values divided by how many there are. The 3 "
            "values add up to 15. Dividing that sum by 3 gives a mean of 5.");
  EXPECT_GE(r.elapsed_ms, 0.0);
}

// A truncated request is answered rather than thrown. The outcome is UNRECOGNIZED_FORMAT, with the
// reader's own error text inside the message, and the view passes that message through unchanged.
TEST(ComputeRequest, UnreadableRequestIsUnrecognizedFormat) {
  const std::string request = R"({"key":"mean",)";
  const std::string reader_error = json::read(request).error.message;
  ASSERT_FALSE(reader_error.empty());
  const std::string answer = answer_request_text(stats::statistics_model(), request);
  EXPECT_EQ(answer, R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )" +
                        reader_error + R"("})");
  const ComputeResult r =
      read_compute_result(answer, mean_form(), &load_model_descriptor(0), json::Value(), 0.0);
  EXPECT_EQ(r.outcome, "UNRECOGNIZED_FORMAT");
  EXPECT_EQ(r.message, "not a JSON request: " + reader_error);
  EXPECT_FALSE(r.solved);
  EXPECT_TRUE(r.rows.empty());
  EXPECT_FALSE(r.explanation);
}

// Inputs given as name-value pairs answer the same as the object form. A non-string target such as
// 7 counts as no target.
TEST(ComputeRequest, RequestTextReadBack) {
  const ModelPack& pack = stats::statistics_model();
  // Inputs as [name, value] pairs; a pair without a name or value still counts.
  EXPECT_EQ(answer_request_text(pack, R"({"key":"mean","inputs":[["x","1, 3"]],"target":7})"),
            answer_request_text(pack, R"({"key":"mean","inputs":{"x":"1, 3"}})"));
  const std::string odd = answer_request_text(pack, R"({"key":"mean","inputs":[["x","1"],5]})");
  EXPECT_NE(odd.find("INVALID_INPUT"), std::string::npos) << odd;
  const std::string no_key = answer_request_text(pack, R"({"key":1,"inputs":"x"})");
  EXPECT_NE(no_key.find(R"("outcome":"INVALID_INPUT")"), std::string::npos) << no_key;
}

// A blank form sends no inputs; the engine says what is missing and the view shows only that.
TEST(ComputeRequest, BlankFormNeedsInput) {
  // A value of only blanks is dropped, so the inputs object is empty and the engine, not the form,
  // reports NEEDS_INPUT.
  CapabilityForm form = mean_form();
  form.fields[0].value = " \t ";
  const ComputedRequest computed = compute_request(statistics_entry(), form);
  EXPECT_EQ(computed.request_text, R"({"key":"mean","inputs":{},"target":null})");
  EXPECT_EQ(computed.result.outcome, "NEEDS_INPUT");
  EXPECT_FALSE(computed.result.message.empty());
  EXPECT_FALSE(computed.result.solved);
  EXPECT_TRUE(computed.result.rows.empty());
  EXPECT_TRUE(computed.result.equation_line.empty());
  EXPECT_FALSE(computed.result.explanation);
}

// Another model of the table gets no descriptor: labels only from its form, no explanation.
TEST(ComputeRequest, ModelOtherThanStatisticsHasNoDescriptor) {
  // The same model function under another name still solves. Since no descriptor is loaded for it,
  // the mean row gets no label.
  const BuiltinModel other{"other", stats::statistics_model_fn, ""};
  const ComputeResult r = compute_request(other, mean_form()).result;
  ASSERT_TRUE(r.solved);
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0].label, "");
  EXPECT_FALSE(r.explanation);
}

// Every capability's form, sent unchanged, is answered with a labelled value for each output.
TEST(ComputeRequest, EveryWorkedExampleIsSolved) {
  // Each procedure's own worked example must solve, label every row and start the equation line
  // with the procedure name. It must also explain exactly when the descriptor has an explain
  // entry, leaving no placeholder unfilled.
  const ModelDescriptor& descriptor = load_model_descriptor(0);
  for (const Procedure& proc : stats::statistics_model().procedures) {
    SCOPED_TRACE(proc.key);
    const ComputeResult r = compute_request(statistics_entry(), *build_form(proc.key)).result;
    EXPECT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_FALSE(r.rows.empty());
    for (const ResultRow& row : r.rows) EXPECT_FALSE(row.label.empty()) << row.name;
    EXPECT_EQ(r.equation_line.rfind(proc.name, 0), 0u) << r.equation_line;
    const Explain* explain = find_explain(descriptor, proc.key);
    EXPECT_EQ(r.explanation.has_value(), explain != nullptr);
    if (r.explanation) {
      EXPECT_EQ(r.explanation->find('{'), std::string::npos) << *r.explanation;
    }
  }
}

// The meaning "meaning of " plus the symbol is the label the view tests expect wherever the form's
// label wins.
FormField field(std::string symbol, std::string value, std::string unit_hint = "1",
                std::string unit = "1", std::string type = "number") {
  FormField f;
  f.symbol = std::move(symbol);
  f.meaning = "meaning of " + f.symbol;
  f.value = std::move(value);
  f.unit = std::move(unit);
  f.unit_hint = std::move(unit_hint);
  f.type = std::move(type);
  return f;
}

TEST(SolveRequest, InputTextsAndStructuredValues) {
  CapabilityForm form;
  form.key = "k";
  form.target = "t";
  form.fields = {
      field("t", "9"),                  // the target is never sent
      field("a", " 12.5 ", "1", "kg"),  // a dimensionless kind ignores the unit box
      field("m", " 3 ", "kg", " g "),   // value and unit, one blank between
      field("u", "4", "kg", "  "),      // a blank unit box sends the bare value
      field("p", "+5"),
      field("z", "007"),
      field("nz", "-000"),
      field("e", "1e3"),
      field("h", "0x10"),
      field("c", "1,5"),
      field("w", "5 kg"),
      field("x", "1e"),
      field("d", "1-2"),
      field("dot", "."),
      field("s", "+"),
      field("f", "-.5"),
      field("big", "1.5e20"),
      field("inf", "1e400"),
      field("b", "TRUE", "1", "1", "boolean"),
      field("nb", "TRUE"),
      field("b", "False", "1", "1", "boolean"),  // a second field of one symbol: later value
      field("blank", "  "),
  };
  // The target field is never sent and blank values are dropped. A repeated symbol keeps its first
  // position but takes the later value, so b sits after inf and holds False.
  const SolveRequest request = write_solve_request(form);
  EXPECT_EQ(request.text,
            R"({"key":"k","inputs":{"a":"12.5","m":"3 g","u":"4","p":"+5","z":"007","nz":"-000",)"
            R"("e":"1e3","h":"0x10","c":"1,5","w":"5 kg","x":"1e","d":"1-2","dot":".","s":"+",)"
            R"("f":"-.5","big":"1.5e20","inf":"1e400","b":"False","nb":"TRUE"},"target":"t"})");
  // Only plain decimal forms that stay finite become numbers: 007 gives 7, 1e3 gives 1000.0 and
  // -.5 gives -0.5. Forms like 0x10, 1,5, 1e, a lone sign and 1e400 stay strings. Dimensionless
  // fields get an empty unit, and booleans parse only in boolean fields, ignoring case.
  EXPECT_EQ(json::write(request.structured_inputs),
            R"({"a":{"value":12.5,"unit":""},"m":{"value":3,"unit":"g"},"u":{"value":4,"unit":""},)"
            R"("p":{"value":5,"unit":""},"z":{"value":7,"unit":""},"nz":{"value":-0,"unit":""},)"
            R"("e":{"value":1000.0,"unit":""},"h":{"value":"0x10","unit":""},)"
            R"("c":{"value":"1,5","unit":""},"w":{"value":"5 kg","unit":""},)"
            R"("x":{"value":"1e","unit":""},"d":{"value":"1-2","unit":""},)"
            R"("dot":{"value":".","unit":""},"s":{"value":"+","unit":""},)"
            R"("f":{"value":-0.5,"unit":""},"big":{"value":1.5e20,"unit":""},)"
            R"("inf":{"value":"1e400","unit":""},"b":{"value":false,"unit":""},)"
            R"("nb":{"value":"TRUE","unit":""}})");
}

CapabilityForm labelled_form() {
  CapabilityForm form;
  form.key = "ratio";
  form.fields = {field("a", "6"), field("b", "3")};
  return form;
}

// A descriptor with the output labels and explanations of one capability.
ModelDescriptor ratio_descriptor(std::optional<std::string> standard,
                                 std::optional<std::string> short_) {
  // Output a carries a label of its own so the row tests can show the form's meaning of a wins
  // over it.
  ModelDescriptor d;
  CapData cap;
  cap.name = "Ratio";
  cap.outputs = {Output{"r", "the ratio", ""}, Output{"a", "not this label", ""}};
  d.caps["ratio"] = cap;
  d.explain["ratio"] = Explain{std::move(standard), std::move(short_)};
  return d;
}

// The structured inputs come from the same form, and the fixed 1.5 must reach the result
// unchanged.
ComputeResult read(const std::string& answer, const ModelDescriptor* descriptor,
                   const CapabilityForm& form = labelled_form()) {
  return read_compute_result(answer, form, descriptor, write_solve_request(form).structured_inputs,
                             1.5);
}

TEST(ComputeResultView, RowsFromValues) {
  const ModelDescriptor d = ratio_descriptor(std::nullopt, std::nullopt);
  const ComputeResult r =
      read(R"({"outcome":"SOLVED","message":"","values":[["r",2.0,"1"],["a",[1,2.5,"x"],"m"],)"
           R"(["flag",true,""],["none",null,""],["big",123456789012345678901234,""],)"
           R"(["obj",{"re":1.5,"im":-2},""],["list",[null],""],7,["s","text"]],)"
           R"("name":"Ratio","equation":"Ratio","assumptions":["b > 0",3,"exact"]})",
           &d);
  ASSERT_TRUE(r.solved);
  const std::vector<ResultRow> rows = {
      {"r", "the ratio", "2", "2.0", ""},
      {"a", "meaning of a", "[1, 2.5, x]", R"([1,2.5,"x"])", "m"},  // the form's label first
      {"flag", "", "true", "true", ""},
      {"none", "", "none", "null", ""},
      {"big", "", "123456789012345678901234", "123456789012345678901234", ""},
      {"obj", "", "1.5 - 2i", R"({"re":1.5,"im":-2})", ""},
      {"list", "", "[null]", "[null]", ""},  // no words for it: the JSON text
      {"", "", "none", "null", ""},
      {"s", "", "text", "text", ""},
  };
  EXPECT_EQ(r.rows, rows);
  EXPECT_EQ(r.equation_line, "Ratio");  // an equation equal to the name is not repeated
  EXPECT_EQ(r.assumptions, (std::vector<std::string>{"b > 0", "exact"}));
  EXPECT_EQ(r.elapsed_ms, 1.5);
}

// With no usable values list, value and unit give one row. It is named by the answer's string
// target, else by the form's target with the form's label, else "value". A null value gives no
// row.
TEST(ComputeResultView, RowFromTheValueAlone) {
  const ComputeResult r =
      read(R"({"outcome":"SOLVED","message":"","value":2.5,"unit":"s","target":"t"})", nullptr);
  EXPECT_EQ(r.rows, (std::vector<ResultRow>{{"t", "", "2.5", "2.5", "s"}}));
  CapabilityForm form = labelled_form();
  form.target = "b";
  EXPECT_EQ(read(R"({"outcome":"SOLVED","value":2.0,"values":[]})", nullptr, form).rows,
            (std::vector<ResultRow>{{"b", "meaning of b", "2", "2.0", ""}}));
  EXPECT_EQ(read(R"({"outcome":"SOLVED","value":-3,"unit":null,"target":1})", nullptr).rows,
            (std::vector<ResultRow>{{"value", "", "-3", "-3", ""}}));
  EXPECT_TRUE(read(R"({"outcome":"SOLVED","value":null})", nullptr).rows.empty());
  EXPECT_EQ(read(R"({"outcome":"SOLVED","name":"N","equation":"E"})", nullptr).equation_line,
            "N: E");
}

// Any outcome other than SOLVED shows only the message; values, name and explanation are ignored.
// A non-string outcome or non-JSON text reads as INTERNAL_ERROR.
TEST(ComputeResultView, OutcomesOtherThanSolvedShowTheMessage) {
  const ModelDescriptor d = ratio_descriptor("R is {out:r}.", std::nullopt);
  const ComputeResult needs = read(
      R"({"outcome":"NEEDS_INPUT","message":"Ratio needs b.","values":[["r",2,""]],"name":"Ratio"})",
      &d);
  EXPECT_EQ(needs.outcome, "NEEDS_INPUT");
  EXPECT_EQ(needs.message, "Ratio needs b.");
  EXPECT_FALSE(needs.solved);
  EXPECT_TRUE(needs.rows.empty());
  EXPECT_TRUE(needs.equation_line.empty());
  EXPECT_FALSE(needs.explanation);

  const ComputeResult no_outcome = read(R"({"outcome":5,"message":"m"})", &d);
  EXPECT_EQ(no_outcome.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(no_outcome.message, "m");
  const ComputeResult unreadable = read("not json", &d);
  EXPECT_EQ(unreadable.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(unreadable.message, "");
}

// The standard text is used unless it is absent, empty or names something missing; then the short
// one is tried. {in:x} reads the form, {out:x} the rows, and {val:x} either. With two r rows the
// later one wins, so r is 4.
TEST(ComputeResultView, ExplanationTriesStandardThenShort) {
  const std::string answer = R"({"outcome":"SOLVED","values":[["r",2.0,"1"],["r",4.0,""]]})";
  struct Case {
    std::optional<std::string> standard, short_;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"{in:a} over {in:b} is {out:r}.", "short", "6 over 3 is 4."},  // a later row replaces
      {"{out:missing}", "R = {val:r}; a = {val:a}", "R = 4; a = 6"},
      {"", "Short: {out:r}", "Short: 4"},
      {std::nullopt, "Short: {out:r}", "Short: 4"},
      {"{out:missing}", "{in:missing}", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const ModelDescriptor d = ratio_descriptor(c.standard, c.short_);
    EXPECT_EQ(read(answer, &d).explanation, c.expected) << c.standard.value_or("<none>");
  }
  ModelDescriptor without = ratio_descriptor("{out:r}", std::nullopt);
  without.explain.clear();
  EXPECT_FALSE(read(answer, &without).explanation);
}

// Members come in a fixed order and optional ones only when set, while value and unit are always
// written. Doubles keep their shortest form, infinity and NaN become null, and number_text is
// copied verbatim.
TEST(AnswerJson, MembersInOrderAndNumbersAsTheWriterWritesThem) {
  Answer a = answer_new("SOLVED", "");
  EXPECT_EQ(write_answer_json(a), R"({"outcome":"SOLVED","message":"","value":null,"unit":null})");
  a.value = 1.5e21;
  a.unit = "m";
  a.solved_for = "x";
  a.si = {{"d", 1e-7}, {"e", std::numeric_limits<double>::infinity()}, {"f", 0.0001}};
  a.values = {AnswerRow{"x", json::Value::number_text("1e+16"), "m"}};
  a.target = "x";
  a.phrase = "p";
  a.assumptions = {"one", "two"};
  a.name = "N";
  a.equation = "E";
  EXPECT_EQ(write_answer_json(a),
            R"({"outcome":"SOLVED","message":"","value":1.5e21,"unit":"m","solved_for":"x",)"
            R"("si":[["d",1e-7],["e",null],["f",0.0001]],"values":[["x",1e+16,"m"]],"target":"x",)"
            R"("phrase":"p","assumptions":["one","two"],"name":"N","equation":"E"})");
  a.value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(write_answer_json(a).find(R"("value":null)"), std::string::npos);
  a.value = 2.0;
  EXPECT_NE(write_answer_json(a).find(R"("value":2.0)"), std::string::npos);
}

}  // namespace
}  // namespace tn::desktop
