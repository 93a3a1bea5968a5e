// The checked run with stand-in cores: how a core's first result becomes the outcome, the second
// run and its residual, the TN_DEBUG traces; result_residual, the debug form of errors and the
// plain decimal text of residuals.
#include "checked_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dispatcher.h"
#include "json/float_text.h"
#include "runtime/arithmetic.h"
#include "runtime/conversions.h"
#include "runtime/text_forms.h"
#include "runtime/work_budget.h"

namespace tn::stats {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

PyValue str(const char* s) { return str_value(s); }
PyValue list(std::vector<PyValue> items) { return list_from_vec(std::move(items)); }
PyValue tuple(std::vector<PyValue> items) { return tuple_from_vec(std::move(items)); }
PyValue dict(std::vector<std::pair<const char*, PyValue>> pairs) {
  std::vector<DictPair> out;
  for (auto& [k, v] : pairs) out.push_back(DictPair{str_value(k), std::move(v)});
  return dict_from_pairs(std::move(out));
}

// Sets or clears TN_DEBUG for one test and captures what the run writes to standard error.
class CheckedRunTest : public ::testing::Test {
 protected:
  // Clearing TN_DEBUG before and after each test keeps a value set in the surrounding environment,
  // or left by an earlier test, from adding trace lines to the captured standard error.
  void SetUp() override { unsetenv("TN_DEBUG"); }
  void TearDown() override { unsetenv("TN_DEBUG"); }

  // Runs the checked run of `key` over the core, as the dispatcher does, and keeps the trace.
  NativeOutcome run(const char* key, const CoreCall& core, const TypedInputs& inputs,
                    bool debug = true) {
    // Only the presence of TN_DEBUG matters: an empty value is enough to turn the traces on.
    if (debug)
      setenv("TN_DEBUG", "", 1);
    else
      unsetenv("TN_DEBUG");
    const DispatchEntry* entry = find_dispatch_entry(key);
    EXPECT_NE(entry, nullptr) << key;
    // Capture starts before the run, so the trace holds every line written by both runs and by the
    // final residual check.
    testing::internal::CaptureStderr();
    NativeOutcome outcome = run_procedure(*entry, core, inputs);
    trace_ = testing::internal::GetCapturedStderr();
    return outcome;
  }

  // A core that counts its runs and answers `first` on the first and `second` on later runs.
  CoreCall answering(PyResult first, PyResult second) {
    // The lambda captures `this`, so `runs_` counts calls across the first and second runs;
    // `first` and `second` are captured by value and returned on each call.
    return [this, first, second](std::vector<PyValue>) -> PyResult {
      return ++runs_ == 1 ? first : second;
    };
  }

  const TypedInputs z_inputs_ = {{"x", TypedInput::make_float(85.0)},
                                 {"mu", TypedInput::make_float(70.0)},
                                 {"sigma", TypedInput::make_float(10.0)}};
  // A test that loops over cases resets this counter before each run, because the fixture lives
  // for the whole test.
  int runs_ = 0;
  std::string trace_;
};

// A user-facing ValueError becomes NativeUserError with its message unchanged; no second run is
// made, and nothing is traced even with TN_DEBUG set.
TEST_F(CheckedRunTest, ARefusalIsTheUsersMessageWithoutASecondRunOrTrace) {
  const NativeOutcome outcome =
      run("z_score", answering(value_error("sigma must be a positive number"), float_value(1.0)),
          z_inputs_);
  const auto* error = std::get_if<NativeUserError>(&outcome);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, "sigma must be a positive number");
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(trace_, "");
}

// Error kinds other than the user's refusal make the run decline; the trace is "internal error: "
// followed by the error_kind_debug form of the error.
TEST_F(CheckedRunTest, OtherErrorsDeclineWithTheInternalErrorTrace) {
  struct Case {
    PyError error;
    const char* trace;
  };
  const Case cases[] = {
      {PyError{ErrorKind::ZeroDivision, ""}, "internal error: ZeroDivision\n"},
      {PyError{ErrorKind::Type, "object is not iterable"},
       "internal error: Type(\"object is not iterable\")\n"},
      {PyError{ErrorKind::Unsupported, "work limit"},
       "internal error: Unsupported(\"work limit\")\n"},
  };
  for (const Case& c : cases) {
    runs_ = 0;
    const NativeOutcome outcome =
        run("z_score", answering(Fail(c.error), Fail(c.error)), z_inputs_);
    EXPECT_TRUE(std::holds_alternative<NativeDeclined>(outcome)) << c.trace;
    EXPECT_EQ(trace_, c.trace);
    // One run only: a failed first run is never repeated.
    EXPECT_EQ(runs_, 1);
  }
  // Without TN_DEBUG nothing is written.
  const NativeOutcome quiet =
      run("z_score", answering(zero_division_error(), zero_division_error()), z_inputs_,
          /*debug=*/false);
  EXPECT_TRUE(std::holds_alternative<NativeDeclined>(quiet));
  EXPECT_EQ(trace_, "");
}

// A first result that is not a dict declines without any trace.
TEST_F(CheckedRunTest, ResultsThatAreNoDictOrHaveNoJsonDecline) {
  const NativeOutcome a_list =
      run("z_score", answering(list({float_value(1.0)}), list({float_value(1.0)})), z_inputs_);
  EXPECT_TRUE(std::holds_alternative<NativeDeclined>(a_list));
  EXPECT_EQ(trace_, "");
  EXPECT_EQ(runs_, 1);

  // A list that holds itself has no JSON form: a defect of the core, not a result.
  const PyValue cyclic = list({});
  {
    // The borrow is released at the end of this inner block, before the run reads the list.
    const WriteBorrow<ListObject> items(list_object(cyclic));
    items.items().push_back(cyclic);
  }
  runs_ = 0;
  const NativeOutcome looped =
      run("z_score", answering(dict({{"z", cyclic}}), dict({{"z", cyclic}})), z_inputs_);
  EXPECT_TRUE(std::holds_alternative<NativeDeclined>(looped));
  // Converting the self-holding list to JSON fails with an Other error, which is traced as an
  // internal error.
  EXPECT_EQ(trace_, "internal error: Other(\"Circular reference detected\")\n");
  // Break the cycle so the list can be freed.
  const WriteBorrow<ListObject> items(list_object(cyclic));
  items.items().clear();
}

// The second run differs in type (3 against 3.0, a list against a tuple, True against 1) but not
// in value, so the residual is 0 and no trace is written.
TEST_F(CheckedRunTest, AgreeingRunsAreSolvedWithTheFirstRowsInOrder) {
  const PyValue first =
      dict({{"z", float_value(1.5)}, {"n", int_value(3)}, {"flags", list({bool_value(true)})}});
  const NativeOutcome outcome = run("z_score",
                                    answering(first, dict({{"z", float_value(1.5)},
                                                           {"n", float_value(3.0)},
                                                           {"flags", tuple({int_value(1)})}})),
                                    z_inputs_);
  const auto* solved = std::get_if<NativeSolved>(&outcome);
  ASSERT_NE(solved, nullptr);
  ASSERT_EQ(solved->outputs.size(), 3u);
  EXPECT_EQ(solved->outputs[0].first, "z");
  EXPECT_EQ(solved->outputs[0].second, json::Value::number(1.5));
  EXPECT_EQ(solved->outputs[1].first, "n");
  // The row keeps the first run's integer, not the second run's float.
  EXPECT_EQ(solved->outputs[1].second, json::Value::number(std::int64_t{3}));
  EXPECT_EQ(solved->outputs[2].first, "flags");
  EXPECT_EQ(solved->outputs[2].second, json::Value(json::Array{json::Value(true)}));
  EXPECT_EQ(solved->residual, 0.0);
  EXPECT_EQ(runs_, 2);
  EXPECT_EQ(trace_, "");

  runs_ = 0;
  // An empty dict from both runs is still solved, with no rows and a residual of 0.
  const NativeOutcome empty = run("z_score", answering(dict({}), dict({})), z_inputs_);
  ASSERT_TRUE(std::holds_alternative<NativeSolved>(empty));
  EXPECT_TRUE(std::get<NativeSolved>(empty).outputs.empty());
  EXPECT_EQ(std::get<NativeSolved>(empty).residual, 0.0);
}

// Solved outputs survive a disagreement; any residual above 1e-9 adds a "check failed" trace with
// the residual as plain decimal text.
TEST_F(CheckedRunTest, DisagreeingRunsAreSolvedWithTheirResidualAndTrace) {
  struct Case {
    PyValue first;
    PyValue second;
    double residual;
    const char* trace;
  };
  // Worked example for the last case: 1953125 - 1953124.998046875 = 0.001953125 = 2^-9, and
  // 1953125 = 5^9, so the relative difference is exactly 10^-9. That value is not above the limit,
  // so no trace is written.
  const Case cases[] = {
      // A NaN output: its row is null and it never agrees, not even with NaN.
      {dict({{"z", float_value(kNaN)}}), dict({{"z", float_value(kNaN)}}), 1.0,
       "check failed: residual 1\n"},
      {dict({{"z", float_value(kInf)}}), dict({{"z", float_value(kInf)}}), 0.0, ""},
      // The same keys in another order.
      {dict({{"a", int_value(1)}, {"b", int_value(2)}}),
       dict({{"b", int_value(2)}, {"a", int_value(1)}}), 1.0, "check failed: residual 1\n"},
      {dict({{"z", float_value(1.0)}}), dict({{"z", float_value(1.0 + 2e-9)}}),
       1.9999999394361373e-09, "check failed: residual 0.0000000019999999394361373\n"},
      // Exactly 1e-9 passes.
      {dict({{"z", float_value(1953125.0)}}), dict({{"z", float_value(1953124.998046875)}}), 1e-9,
       ""},
  };
  for (const Case& c : cases) {
    runs_ = 0;
    const NativeOutcome outcome = run("z_score", answering(c.first, c.second), z_inputs_);
    const auto* solved = std::get_if<NativeSolved>(&outcome);
    ASSERT_NE(solved, nullptr) << c.trace;
    EXPECT_EQ(solved->residual, c.residual) << c.trace;
    EXPECT_EQ(trace_, c.trace);
  }
  runs_ = 0;
  const NativeOutcome nan_row =
      run("z_score", answering(dict({{"z", float_value(kNaN)}}), dict({{"z", float_value(kNaN)}})),
          z_inputs_);
  // The NaN output's row itself is a JSON null.
  EXPECT_TRUE(std::get<NativeSolved>(nan_row).outputs[0].second.is_null());
}

// When the second run fails, the first run's rows are kept, and the residual is NaN. The trace
// shows the error and then the failed check.
TEST_F(CheckedRunTest, AFailedSecondRunKeepsTheRowsWithResidualNaN) {
  const NativeOutcome outcome =
      run("z_score", answering(dict({{"z", float_value(1.5)}}), value_error("sigma is zero")),
          z_inputs_);
  const auto* solved = std::get_if<NativeSolved>(&outcome);
  ASSERT_NE(solved, nullptr);
  ASSERT_EQ(solved->outputs.size(), 1u);
  EXPECT_EQ(solved->outputs[0].second, json::Value::number(1.5));
  EXPECT_TRUE(std::isnan(solved->residual));
  EXPECT_EQ(trace_, "check error: Value(\"sigma is zero\")\ncheck failed: residual NaN\n");

  // A result of the second run that cannot be compared (an integer beyond the float range).
  runs_ = 0;
  // 2^1100 is beyond the largest double (below 2^1024), so comparing it as a float fails with
  // Overflow.
  const PyValue huge = int_result(mpz_class(1) << 1100);
  const NativeOutcome overflow =
      run("z_score", answering(dict({{"z", float_value(1.5)}}), dict({{"z", huge}})), z_inputs_);
  EXPECT_TRUE(std::isnan(std::get<NativeSolved>(overflow).residual));
  EXPECT_EQ(trace_, "check error: Overflow\ncheck failed: residual NaN\n");
}

// The dispatcher never calls a checked run without a required input; were it to happen, the
// read-back subscript fails and the values are withheld.
TEST_F(CheckedRunTest, AnInputMissingOnReadBackLeavesResidualNaN) {
  // checked_run is called directly with a ready first result, so the core is never asked for a
  // first run. Reading back 'mu' fails before the second call, which leaves runs_ at 0.
  setenv("TN_DEBUG", "1", 1);
  const TypedInputs partial = {{"x", TypedInput::make_float(85.0)}};
  testing::internal::CaptureStderr();
  const NativeOutcome outcome =
      checked_run(*find_dispatch_entry("z_score"), answering(float_value(0.0), float_value(0.0)),
                  dict({{"z", float_value(1.5)}}), partial);
  trace_ = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(std::holds_alternative<NativeSolved>(outcome));
  EXPECT_TRUE(std::isnan(std::get<NativeSolved>(outcome).residual));
  EXPECT_EQ(runs_, 0);
  EXPECT_EQ(trace_, "check error: Key(\"'mu'\")\ncheck failed: residual NaN\n");
}

// Each addition counts as one work step. Fifteen steps cover the first run's ten and stop the
// second run after five, in the middle of its additions.
TEST_F(CheckedRunTest, TheWorkLimitInTheSecondRunLeavesResidualNaN) {
  // Each run does ten additions; the budget allows the first run and part of the second.
  const CoreCall core = [this](std::vector<PyValue>) -> PyResult {
    ++runs_;
    PyValue total = float_value(0.0);
    for (int i = 0; i < 10; ++i) {
      TN_TRY(total, value_add(total, float_value(1.0)));
    }
    return dict({{"z", total}});
  };
  work_bound(15);
  const NativeOutcome outcome = run("z_score", core, z_inputs_);
  // The test requires work_unbound to answer true once the run has returned.
  EXPECT_TRUE(work_unbound());
  const auto* solved = std::get_if<NativeSolved>(&outcome);
  ASSERT_NE(solved, nullptr);
  // The row is the first run's total of ten additions.
  EXPECT_EQ(solved->outputs[0].second, json::Value::number(10.0));
  EXPECT_TRUE(std::isnan(solved->residual));
  EXPECT_EQ(runs_, 2);
  EXPECT_EQ(trace_, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

// The second run reads its inputs back by symbol, with the dispatcher's defaults.
TEST_F(CheckedRunTest, TheSecondRunGetsTheSameInputsAsTheFirst) {
  // The core records each call's inputs as repr text, so the two runs' inputs can be compared
  // exactly.
  std::vector<std::string> seen;
  const CoreCall core = [&](std::vector<PyValue> inputs) -> PyResult {
    std::string line;
    for (const PyValue& v : inputs) line += value_repr(v) + " ";
    seen.push_back(line);
    return dict({{"percentile", float_value(2.0)}});
  };
  // "unused" is not a percentile input, so it is not passed on; the missing method is filled with
  // the dispatcher's default, 'linear'.
  const TypedInputs inputs = {{"x", TypedInput::make_vector({3.0, 1.0})},
                              {"p", TypedInput::make_float(50.0)},
                              {"unused", TypedInput::make_int(7)}};
  const NativeOutcome outcome = run("percentile", core, inputs);
  ASSERT_TRUE(std::holds_alternative<NativeSolved>(outcome));
  EXPECT_EQ(std::get<NativeSolved>(outcome).residual, 0.0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "[3.0, 1.0] 50.0 'linear' ");
  EXPECT_EQ(seen[1], seen[0]);
}

// A core that changes its input in place does not change what the second run receives.
TEST_F(CheckedRunTest, TheSecondRunReadsFreshInputs) {
  std::vector<std::string> seen;
  const CoreCall core = [&](std::vector<PyValue> inputs) -> PyResult {
    seen.push_back(value_repr(inputs[0]));
    const WriteBorrow<ListObject> items(list_object(inputs[0]));
    items.items().clear();
    return dict({{"mean", float_value(2.0)}});
  };
  const NativeOutcome outcome = run("mean", core, {{"x", TypedInput::make_vector({1.0, 3.0})}});
  ASSERT_TRUE(std::holds_alternative<NativeSolved>(outcome));
  EXPECT_EQ(seen, (std::vector<std::string>{"[1.0, 3.0]", "[1.0, 3.0]"}));
}

TEST(ResultResidual, ComparesByShapeAndRelativeDifference) {
  const PyValue cyclic_free_list = list({float_value(1.0), float_value(2.0)});
  struct Case {
    const char* what;
    PyValue a;
    PyValue b;
    double residual;
  };
  // In the overflowing case, 1e308 - (-1e308) exceeds the double range and becomes infinity, so
  // the residual is infinite rather than 2. A difference of 1e-16 from zero counts as none.
  const Case cases[] = {
      {"tiny against zero", float_value(1e-16), float_value(0.0), 0.0},
      {"relative", float_value(1.0 + 2e-9), float_value(1.0), 1.9999999394361373e-09},
      {"nested relative", dict({{"x", list({float_value(1.0), float_value(2.5)})}}),
       dict({{"x", list({float_value(1.0), float_value(2.0)})}}), 0.2},
      {"largest part wins", list({float_value(1.0), float_value(3.0), float_value(2.0)}),
       list({float_value(1.5), float_value(3.0), float_value(2.0)}), 1.0 / 3.0},
      {"NaN against NaN", float_value(kNaN), float_value(kNaN), 1.0},
      {"equal infinities", float_value(-kInf), float_value(-kInf), 0.0},
      {"opposite infinities", float_value(kInf), float_value(-kInf), 1.0},
      {"infinity against a number", float_value(kInf), float_value(1.0), 1.0},
      {"list against tuple", cyclic_free_list, tuple({int_value(1), int_value(2)}), 0.0},
      {"other lengths", list({int_value(1)}), list({int_value(1), int_value(2)}), 1.0},
      {"empty lists", list({}), tuple({}), 0.0},
      {"empty dicts", dict({}), dict({}), 0.0},
      {"dict against list", dict({}), list({}), 1.0},
      {"list against number", list({}), int_value(0), 1.0},
      {"key order", dict({{"a", int_value(1)}, {"b", int_value(2)}}),
       dict({{"b", int_value(2)}, {"a", int_value(1)}}), 1.0},
      {"other keys", dict({{"a", int_value(1)}}), dict({{"b", int_value(1)}}), 1.0},
      {"True against 1", bool_value(true), int_value(1), 0.0},
      {"None against 0", none_value(), int_value(0), 1.0},
      {"None against None", none_value(), none_value(), 0.0},
      {"str against int", str("1"), int_value(1), 1.0},
      {"equal strs", str("two-sided"), str("two-sided"), 0.0},
      {"complex against float", complex_value(1.0, 0.0), float_value(1.0), 1.0},
      {"fraction against float", fraction_value(Rational(1, 3)), float_value(1.0 / 3.0), 0.0},
      {"overflowing difference", float_value(1e308), float_value(-1e308), kInf},
  };
  for (const Case& c : cases) {
    const PyResult r = result_residual(c.a, c.b);
    ASSERT_TRUE(r.has_value()) << c.what;
    ASSERT_TRUE(r->is_float()) << c.what;
    EXPECT_EQ(r->as_float(), c.residual) << c.what;
  }
}

// Ints and floats take a direct way; the same numbers as Fractions take the runtime's operators.
// Both give the same residual with the same steps, under every work limit too.
TEST(ResultResidual, NumbersAsTheGeneralPathComputesThem) {
  // A fixed seed makes the 3000 trials the same on every run.
  std::mt19937_64 rng(3);
  const auto number = [&rng]() -> PyValue {
    switch (rng() % 5) {
      case 0: return int_value(static_cast<std::int64_t>(rng() % 2001) - 1000);
      // Shifting by one keeps the value within int64, but most such values exceed 2^53 and are
      // rounded when compared as floats.
      case 1: return int_value(static_cast<std::int64_t>(rng() >> 1));  // rounded to a float
      case 2: return float_value(static_cast<double>(rng() % 7) - 3.0);
      // A 53-bit integer scaled by 2^-40 gives floats with fractional bits; the default case
      // scales by 2^-110 for very small magnitudes.
      case 3: return float_value(std::ldexp(static_cast<double>(rng() >> 11), -40));
      default: return float_value(std::ldexp(static_cast<double>(rng() >> 11), -110));
    }
  };
  // Converting to a fraction is exact: an int through its decimal digits, a float through its
  // exact rational value.
  const auto as_fraction = [](const PyValue& v) {
    return fraction_value(v.is_int() ? Rational(mpz_class(std::to_string(v.as_int())))
                                     : *float_to_rational(v.as_float()));
  };
  for (int trial = 0; trial < 3000; ++trial) {
    const PyValue a = number();
    // Equal, close and far numbers.
    PyValue b = trial % 3 == 0 ? a : number();
    // Close values: a is scaled by 1 + 2^-k for k from 0 to 59, so the relative differences fall
    // on both sides of any small limit.
    if (trial % 3 == 1 && a.is_float())
      b = float_value(a.as_float() * (1.0 + std::ldexp(1.0, -static_cast<int>(rng() % 60))));
    // Limits 0 to 4 bound the work; 5 leaves it unbounded.
    for (std::uint64_t limit = 0; limit <= 5; ++limit) {
      std::uint64_t steps[2];
      std::string shown[2];
      for (int path = 0; path < 2; ++path) {
        // The step count is read as a difference, because the counter keeps running across calls.
        const std::uint64_t before = work_steps();
        if (limit < 5) work_bound(limit);
        const PyResult r =
            path == 0 ? result_residual(a, b) : result_residual(as_fraction(a), as_fraction(b));
        work_unbound();
        steps[path] = work_steps() - before;
        // A result or an error is turned into text, so both paths must agree on failures too, such
        // as hitting the work limit at the same step.
        shown[path] = r ? float_repr(r->as_float()) : r.error().diagnostic();
      }
      ASSERT_EQ(shown[0], shown[1]) << value_repr(a) << " " << value_repr(b) << " " << limit;
      ASSERT_EQ(steps[0], steps[1]) << value_repr(a) << " " << value_repr(b) << " " << limit;
    }
  }
}

TEST(ResultResidual, ErrorsOfConversionAndDepth) {
  // An integer beyond the float range cannot be compared and gives an Overflow error, not a
  // residual.
  const PyResult overflow = result_residual(int_result(mpz_class(1) << 1100), float_value(1.0));
  ASSERT_FALSE(overflow.has_value());
  EXPECT_EQ(overflow.error().kind, ErrorKind::Overflow);

  const PyValue cyclic = list({});
  {
    const WriteBorrow<ListObject> items(list_object(cyclic));
    items.items().push_back(cyclic);
  }
  // Comparing a list that contains itself ends with an Other error instead of recursing without
  // end.
  const PyResult looped = result_residual(cyclic, cyclic);
  ASSERT_FALSE(looped.has_value());
  EXPECT_EQ(looped.error().kind, ErrorKind::Other);
  const WriteBorrow<ListObject> items(list_object(cyclic));
  items.items().clear();
}

// ZeroDivision, Overflow and Index print their bare kind name; the other kinds add the message in
// quotes, even when it is empty, as Other("") shows.
TEST(ErrorKindDebug, KindNameAndQuotedMessage) {
  struct Case {
    PyError error;
    const char* text;
  };
  const Case cases[] = {
      {{ErrorKind::ZeroDivision, ""}, "ZeroDivision"},
      {{ErrorKind::Overflow, ""}, "Overflow"},
      {{ErrorKind::Index, ""}, "Index"},
      {{ErrorKind::Value, "the sample needs at least 2 values"},
       "Value(\"the sample needs at least 2 values\")"},
      {{ErrorKind::Type, "object is not iterable"}, "Type(\"object is not iterable\")"},
      {{ErrorKind::Key, "'x'"}, "Key(\"'x'\")"},
      {{ErrorKind::Unsupported, "work limit"}, "Unsupported(\"work limit\")"},
      {{ErrorKind::Other, ""}, "Other(\"\")"},
      {{ErrorKind::Value, "a\"b\\c\nd\te\rf"}, R"(Value("a\"b\\c\nd\te\rf"))"},
      {{ErrorKind::Value, std::string("nul\0 del\x7f bell\x07", 15)},
       R"(Value("nul\0 del\u{7f} bell\u{7}"))"},
      // Letters of any script print; separators other than the space and format characters
      // do not.
      {{ErrorKind::Value, "μ é\u00a0x\u200by\u2028"}, R"(Value("μ é\u{a0}x\u{200b}y\u{2028}"))"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_kind_debug(c.error), c.text);
}

// Output uses the shortest digits that read back as the same double, written without an exponent;
// whole numbers drop ".0", so 1e21 is spelled out in full.
TEST(PlainDecimalText, ShortestDigitsWithoutExponent) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {2e-9, "0.000000002"},
      {2.5e-7, "0.00000025"},
      {1.0, "1"},
      {0.0, "0"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {1250000.0, "1250000"},
      {1e21, "1000000000000000000000"},
      {1.9999999394361373e-09, "0.0000000019999999394361373"},
      {-3.25, "-3.25"},
      {kNaN, "NaN"},
      {kInf, "inf"},
      {-kInf, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_decimal_text(c.x), c.text) << c.text;
  // The smallest subnormal prints with all its leading zeros: 323 of them after the point, then 5.
  EXPECT_EQ(plain_decimal_text(5e-324), "0." + std::string(323, '0') + "5");
}

}  // namespace
}  // namespace tn::stats
