// The dispatcher: key matching, inputs in catalogue order with the defaults of absent optional
// inputs, its table against the pack's catalogue, and every worked example through the engine's
// solve with a stand-in core.
#include "dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/solve.h"
#include "model.h"
#include "runtime/text_forms.h"
#include "structured_example.h"

namespace tn::stats {
namespace {

// A stand-in core that keeps the repr of every input it receives and answers a fixed dict.
struct RecordingCore {
  // One entry per run of the core, each holding the reprs of the inputs in the order the core
  // received them.
  std::vector<std::vector<std::string>> calls;

  // The returned function captures this, so the RecordingCore must outlive every use of it. It
  // answers {'out': 1.0} whatever the inputs are.
  CoreCall call() {
    return [this](std::vector<PyValue> inputs) -> PyResult {
      std::vector<std::string> reprs;
      for (const PyValue& v : inputs) reprs.push_back(value_repr(v));
      calls.push_back(std::move(reprs));
      return dict_from_pairs({DictPair{str_value("out"), float_value(1.0)}});
    };
  }
};

// The inputs the core received on its first run, or nothing when it did not run.
std::vector<std::string> first_inputs(const char* key, const TypedInputs& inputs) {
  // A fresh core per call, so calls holds only this key's runs.
  RecordingCore core;
  const DispatchEntry* entry = find_dispatch_entry(key);
  EXPECT_NE(entry, nullptr) << key;
  if (entry == nullptr) return {};
  // run_procedure builds the core's arguments from the entry and the typed inputs, then calls the
  // core.
  const NativeOutcome outcome = run_procedure(*entry, core.call(), inputs);
  // No recorded run means the procedure stopped before reaching the core, which must show as a
  // decline.
  if (core.calls.empty()) {
    EXPECT_TRUE(std::holds_alternative<NativeDeclined>(outcome)) << key;
    return {};
  }
  // A solved procedure runs its core exactly twice, and only the first run's inputs are returned.
  EXPECT_EQ(core.calls.size(), 2u) << key;
  EXPECT_TRUE(std::holds_alternative<NativeSolved>(outcome)) << key;
  return core.calls.front();
}

// Shorthands for vector and float typed inputs.
TypedInput vec(std::vector<double> xs) { return TypedInput::make_vector(std::move(xs)); }
TypedInput num(double x) { return TypedInput::make_float(x); }

// A core with its own signature, bound as a family binds its cores.
PyResult pair_total(PyValue a, PyValue b) {
  // Echoes its two arguments under their own names, so the repr shows which value went to which
  // parameter.
  return dict_from_pairs({DictPair{str_value("a"), a}, DictPair{str_value("b"), b}});
}

TEST(Dispatcher, BindingACoreKeepsItsKeyArityAndInputOrder) {
  // The macro takes the key from the function's name and the arity from its parameter count.
  const CoreBinding binding = TN_CORE(pair_total);
  EXPECT_EQ(binding.key, "pair_total");
  EXPECT_EQ(binding.arity, 2u);
  std::vector<PyValue> inputs;
  inputs.push_back(int_value(1));
  inputs.push_back(str_value("two"));
  // The values reach the function in vector order and keep their types, as the repr shows.
  const PyResult result = binding.run(std::move(inputs));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(value_repr(*result), "{'a': 1, 'b': 'two'}");
  // Passing one value to a two-parameter core gives an error of kind Other instead of a call.
  const PyResult wrong = binding.run({int_value(1)});
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().kind, ErrorKind::Other);
}

// Lookup is an exact byte match: a different case, a prefix, a trailing space or the empty key all
// miss.
TEST(Dispatcher, MatchesKeysExactly) {
  EXPECT_NE(find_dispatch_entry("mean"), nullptr);
  EXPECT_EQ(find_dispatch_entry("Mean"), nullptr);
  EXPECT_EQ(find_dispatch_entry("mea"), nullptr);
  EXPECT_EQ(find_dispatch_entry("mean "), nullptr);
  EXPECT_EQ(find_dispatch_entry(""), nullptr);
  // The longest key has 31 bytes; the shortest 4.
  EXPECT_NE(find_dispatch_entry("correlation_confidence_interval"), nullptr);
  EXPECT_NE(find_dispatch_entry("mode"), nullptr);
  // One byte shorter than the shortest key and one byte longer than the longest; both miss.
  EXPECT_EQ(find_dispatch_entry("abc"), nullptr);
  EXPECT_EQ(find_dispatch_entry("correlation_confidence_intervals"), nullptr);

  const TypedInputs x = {{"x", vec({1.0, 2.0})}};
  // An unknown key declines rather than failing, whatever its spelling.
  EXPECT_TRUE(std::holds_alternative<NativeDeclined>(run_native_procedure("Mean", x)));
  EXPECT_TRUE(std::holds_alternative<NativeDeclined>(run_native_procedure("no_such_key", x)));
  // The vector arrives as a list of floats and is the only argument.
  EXPECT_EQ(first_inputs("mean", x), (std::vector<std::string>{"[1.0, 2.0]"}));
}

TEST(Dispatcher, FillsTheDefaultsOfAbsentInputs) {
  struct Case {
    const char* key;
    TypedInputs inputs;
    std::vector<std::string> received;
  };
  // The typed inputs are keyed by symbol, so the order the core receives comes from the
  // catalogue's declaration. Each absent optional input is filled in its own place:
  // exponential_reliability gets None between t and mtbf.
  const Case cases[] = {
      {"percentile",
       {{"x", vec({1.0, 2.0})}, {"p", num(90.0)}},
       {"[1.0, 2.0]", "90.0", "'linear'"}},
      {"percentile",
       {{"x", vec({1.0, 2.0})}, {"p", num(90.0)}, {"method", TypedInput::make_text("weibull")}},
       {"[1.0, 2.0]", "90.0", "'weibull'"}},
      {"five_number_summary", {{"x", vec({1.0})}}, {"[1.0]", "'linear'"}},
      // A float, not an int.
      {"sample_size_proportion",
       {{"margin", num(0.03)}, {"confidence", num(0.95)}},
       {"0.03", "0.95", "0.5"}},
      // Declared required, yet filled.
      {"levene_test",
       {{"g1", vec({1.0, 2.0})}, {"g2", vec({3.0, 4.0})}},
       {"[1.0, 2.0]", "[3.0, 4.0]", "None", "None", "None", "'median'"}},
      // Each absence by itself: g4 stays in fourth place.
      {"bartlett_test",
       {{"g1", vec({1.0})}, {"g2", vec({2.0})}, {"g4", vec({4.0})}},
       {"[1.0]", "[2.0]", "None", "[4.0]", "None"}},
      {"t_test_summary_statistics",
       {{"m1", num(1.0)},
        {"s1", num(2.0)},
        {"n1", TypedInput::make_int(10)},
        {"m2", num(3.0)},
        {"s2", num(4.0)},
        {"n2", TypedInput::make_int(12)},
        {"variance", TypedInput::make_text("pooled")}},
       {"1.0", "2.0", "10", "3.0", "4.0", "12", "'pooled'", "'two-sided'"}},
      {"exponential_reliability",
       {{"t", num(5.0)}, {"mtbf", num(100.0)}},
       {"5.0", "None", "100.0"}},
      {"sign_test", {{"x", vec({1.0})}}, {"[1.0]", "None", "'two-sided'"}},
      {"chi_square_goodness_of_fit", {{"observed", vec({1.0, 2.0})}}, {"[1.0, 2.0]", "None"}},
      // An input the procedure does not declare is not passed on.
      {"z_score",
       {{"x", num(85.0)}, {"mu", num(70.0)}, {"sigma", num(10.0)}, {"extra", num(1.0)}},
       {"85.0", "70.0", "10.0"}},
      {"fisher_exact_test",
       {{"table", TypedInput::make_matrix({{1.0, 2.0}, {3.0, 4.0}})}},
       {"[[1.0, 2.0], [3.0, 4.0]]", "'two-sided'"}},
  };
  // Each case goes through first_inputs, which also requires a solve with two core runs.
  for (const Case& c : cases) EXPECT_EQ(first_inputs(c.key, c.inputs), c.received) << c.key;
}

// A missing required input without a default, such as sigma for z_score or g2 for levene_test,
// makes the procedure decline with no core run, even when other inputs are given.
TEST(Dispatcher, AMissingInputWithoutDefaultDeclinesBeforeTheCoreRuns) {
  EXPECT_TRUE(first_inputs("z_score", {{"x", num(85.0)}, {"mu", num(70.0)}}).empty());
  EXPECT_TRUE(first_inputs("levene_test",
                           {{"g1", vec({1.0, 2.0})}, {"center", TypedInput::make_text("mean")}})
                  .empty());
}

// The catalogue pack that the dispatch table is checked against.
const ModelPack& model() { return statistics_model(); }

// The defaults the catalogue's optional inputs take, by key and symbol.
std::map<std::pair<std::string, std::string>, std::string> table_defaults() {
  // Maps (key, symbol) to the repr of each input's default, only for inputs that have one.
  std::map<std::pair<std::string, std::string>, std::string> out;
  for (const DispatchEntry& entry : dispatch_entries())
    for (const DispatchInput& input : entry.inputs)
      if (input.fallback)
        out[{std::string(entry.key), std::string(input.symbol)}] =
            value_repr(input.fallback->make());
  return out;
}

TEST(DispatchTable, AgreesWithThePack) {
  const std::span<const DispatchEntry> entries = dispatch_entries();
  // The equal counts here, the lookup of each pack key, and the check of each entry key further
  // down together make the two a one-to-one match.
  ASSERT_EQ(entries.size(), model().procedures.size());
  std::set<std::string> pack_keys;
  for (const Procedure& proc : model().procedures) {
    pack_keys.insert(proc.key);
    const DispatchEntry* entry = find_dispatch_entry(proc.key);
    ASSERT_NE(entry, nullptr) << proc.key;
    // Inputs correspond by position, so each entry must list its symbols in the catalogue's order.
    ASSERT_EQ(entry->inputs.size(), proc.inputs.size()) << proc.key;
    for (std::size_t i = 0; i < proc.inputs.size(); ++i) {
      const ProcedureInput& declared = proc.inputs[i];
      const DispatchInput& input = entry->inputs[i];
      EXPECT_EQ(input.symbol, declared.symbol) << proc.key;
      // Every optional input has a default; the one required input with a default is Levene's
      // centre.
      const bool levene_center = proc.key == "levene_test" && declared.symbol == "center";
      EXPECT_EQ(input.fallback.has_value(), !declared.required || levene_center)
          << proc.key << " " << declared.symbol;
      if (!input.fallback) continue;
      const PyValue fallback = input.fallback->make();
      // A choice's default must be a string among its choices, and the first of them.
      if (declared.type == "choice") {
        ASSERT_TRUE(fallback.is_str()) << proc.key << " " << declared.symbol;
        EXPECT_NE(std::ranges::find(declared.choices, fallback.as_str()), declared.choices.end())
            << proc.key << " " << declared.symbol;
        EXPECT_EQ(fallback.as_str(), declared.choices.front()) << proc.key;
      } else if (declared.type == "number" && declared.symbol == "p") {
        EXPECT_TRUE(fallback.is_float()) << proc.key;
      } else {
        // Every other default is None.
        EXPECT_TRUE(fallback.is_none()) << proc.key << " " << declared.symbol;
      }
    }
  }
  for (const DispatchEntry& entry : entries)
    EXPECT_TRUE(pack_keys.contains(std::string(entry.key)));

  const auto defaults = table_defaults();
  // 46 defaults over 31 keys. The counts by symbol and value below add up to the same 46: 20 + 2 +
  // 1 + 1 + 4 + 4 + 4 + 1 + 3 + 2 + 1 + 3.
  EXPECT_EQ(defaults.size(), 46u);
  std::set<std::string> keys_with_defaults;
  std::map<std::string, int> by_value;
  for (const auto& [where, text] : defaults) {
    keys_with_defaults.insert(where.first);
    ++by_value[where.second + "=" + text];
  }
  EXPECT_EQ(keys_with_defaults.size(), 31u);
  EXPECT_EQ(by_value, (std::map<std::string, int>{{"alternative='two-sided'", 20},
                                                  {"method='linear'", 2},
                                                  {"center='median'", 1},
                                                  {"p=0.5", 1},
                                                  {"g3=None", 4},
                                                  {"g4=None", 4},
                                                  {"g5=None", 4},
                                                  {"proportions=None", 1},
                                                  {"rate=None", 3},
                                                  {"mean=None", 2},
                                                  {"mtbf=None", 1},
                                                  {"y=None", 3}}));
}

// Every worked example reaches the dispatcher with every input its core needs, the core runs
// twice and the engine shows its values.
TEST(DispatchTable, EveryWorkedExampleReachesItsCore) {
  // A copy of the pack whose native hook sends every known key to the recording core and declines
  // the rest. solve thus runs the full engine path with only the core replaced.
  ModelPack stand_in = model();
  RecordingCore core;
  stand_in.native_hook = [&core](std::string_view key, const TypedInputs& inputs) {
    const DispatchEntry* entry = find_dispatch_entry(key);
    if (entry == nullptr) return NativeOutcome(NativeDeclined{});
    return run_procedure(*entry, core.call(), inputs);
  };
  for (const Procedure& proc : stand_in.procedures) {
    // Each procedure's worked example is parsed from its catalogue text and must parse.
    const auto example = parse_structured_example(proc.structured_example);
    ASSERT_TRUE(example.has_value()) << proc.key;
    RequestInputs inputs;
    // Quoted arguments become text inputs; the others are read as JSON number text.
    for (const ExampleArgument& arg : example->arguments)
      inputs.emplace_back(arg.symbol,
                          arg.quoted ? InputValue::text(arg.value)
                                     : json_to_input_value(json::Value::number_text(arg.value)));
    // Cleared per procedure, so the counts below belong to this procedure alone.
    core.calls.clear();
    const Answer answer = solve(stand_in, proc.key, inputs, std::nullopt);
    EXPECT_EQ(answer.outcome, "SOLVED") << proc.key << ": " << answer.message;
    // The core must run exactly twice, with the same inputs both times, and receive as many inputs
    // as the catalogue declares, defaults included.
    ASSERT_EQ(core.calls.size(), 2u) << proc.key;
    EXPECT_EQ(core.calls[0].size(), proc.inputs.size()) << proc.key;
    EXPECT_EQ(core.calls[0], core.calls[1]) << proc.key;
  }
}

// The outcomes of the checked run as the engine shows them: a refusal as the user's message, a
// second run that disagrees as values withheld, any other failure as an internal error.
TEST(DispatchTable, TheEngineShowsOnlyVerifiedValues) {
  // The core receives the run number, so a case can answer differently on the first and second
  // run.
  struct Case {
    const char* what;
    std::function<PyResult(int run)> core;
    const char* outcome;
    const char* message;
  };
  // Builds a one-entry {'z': value} answer.
  const auto z = [](double value) {
    return PyResult(dict_from_pairs({DictPair{str_value("z"), float_value(value)}}));
  };
  // A refusal is shown after the procedure's name with a full stop added. A second run that
  // differs only in the seventh decimal is enough to withhold the values, and a division-by-zero
  // error counts as a defect.
  const Case cases[] = {
      {"agreeing runs", [&](int) { return z(1.5); }, "SOLVED", ""},
      {"a refusal", [](int) -> PyResult { return value_error("sigma must be a positive number"); },
       "INVALID_INPUT", "z-score of a value: sigma must be a positive number."},
      {"a second run that differs", [&](int run) { return z(run == 1 ? 1.5 : 1.5000001); },
       "INTERNAL_ERROR",
       "I computed a value but it did not pass the checks, so I am not showing it."},
      {"a defect", [](int) -> PyResult { return zero_division_error(); }, "INTERNAL_ERROR",
       "Internal error: this is a defect in the engine, not a property of your question. Please "
       "report it with the question."},
  };
  for (const Case& c : cases) {
    ModelPack stand_in = model();
    // runs is reset for each case and incremented before the call, so the first run sees 1 and the
    // second sees 2.
    int runs = 0;
    stand_in.native_hook = [&](std::string_view key, const TypedInputs& inputs) {
      return run_procedure(
          *find_dispatch_entry(key), [&](std::vector<PyValue>) { return c.core(++runs); }, inputs);
    };
    // All three inputs are sent as integers; the core here ignores its inputs.
    const RequestInputs request = {{"x", InputValue::integer(85)},
                                   {"mu", InputValue::integer(70)},
                                   {"sigma", InputValue::integer(10)}};
    const Answer answer = solve(stand_in, "z_score", request, std::nullopt);
    EXPECT_EQ(answer.outcome, c.outcome) << c.what;
    // An empty expected message means only the outcome is checked.
    if (*c.message != '\0') {
      EXPECT_EQ(answer.message, c.message) << c.what;
    }
  }
}

// A key whose family has not bound its core declines through the real hook: nothing pretends to
// compute it.
TEST(DispatchTable, UnboundKeysDecline) {
  // Only entries without a bound core are tried.
  for (const DispatchEntry& entry : dispatch_entries()) {
    if (entry.core != nullptr) continue;
    TypedInputs inputs;
    // Every declared input gets a float, so a decline cannot come from a missing input.
    for (const DispatchInput& input : entry.inputs)
      inputs.emplace(std::string(input.symbol), TypedInput::make_float(1.0));
    EXPECT_TRUE(std::holds_alternative<NativeDeclined>(run_native_procedure(entry.key, inputs)))
        << entry.key;
  }
}

}  // namespace
}  // namespace tn::stats
