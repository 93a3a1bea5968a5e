/*
 * Tests the formula evaluator: complex values of expression trees read from JSON, the exact
 * messages of failed evaluations, the error bounds that eval_formula reports beside each value,
 * and the real branches of lambert_w. Each case is written as the JSON of an expression node and
 * read through read_expression_node first. Value checks go through expect_value, which compares
 * results within a relative tolerance. Error bounds are written as multiples of u.
 */
#include "core/formula_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json_text.h"

namespace tn {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The unit for the expected error bounds in ErrorBounds, which are written as multiples of it,
// such as 4 * u.
constexpr double u = 2.220446049250313e-16;

// EXPECT_TRUE only records a failed read, so a default Formula is returned and the calling test
// keeps running and reports its own mismatch.
Formula read(const std::string& json) {
  auto f = read_expression_node(testing::parse_json(json));
  EXPECT_TRUE(f.has_value()) << json << ": " << f.error();
  return f ? *f : Formula();
}

// Values default to empty, so any symbol in the expression makes evaluation fail with "no value
// for …".
std::expected<ComplexValue, std::string> value(const std::string& json,
                                               const QuantityValues& values = {}) {
  return eval_formula_value(read(json), values);
}

// ASSERT_TRUE returns from this helper only, so a failing row stops its own check while the
// caller's loop goes on to the next row.
void expect_value(const std::string& json, const QuantityValues& values, ComplexValue expected) {
  const auto v = value(json, values);
  ASSERT_TRUE(v.has_value()) << json << ": " << v.error();
  // Values from the C library are compared to within a few units in the last place.
  const auto near = [](double a, double b) {
    // An expected NaN matches only NaN. An expected infinity or zero must match exactly, because a
    // relative tolerance of zero or infinity would not test anything. Any other value may differ
    // by up to 8e-16 of its size: for an expected 2 that is 1.6e-15.
    if (std::isnan(b)) return std::isnan(a);
    if (std::isinf(b) || b == 0.0) return a == b;
    return std::fabs(a - b) <= std::fabs(b) * 8e-16;
  };
  // The real and imaginary parts are judged separately, so an expected zero imaginary part, as in
  // most rows, must come back exactly zero.
  EXPECT_TRUE(near(v->re, expected.re) && near(v->im, expected.im))
      << json << " gives (" << v->re << ", " << v->im << "), expected (" << expected.re << ", "
      << expected.im << ")";
}

TEST(EvalFormulaValue, NodesAndComplexArithmetic) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One case: the expression, the symbol values it is evaluated with, and the complex value
  // expected.
  struct Row {
    std::string json;
    QuantityValues values;
    ComplexValue expected;
  };
  const Row rows[] = {
      {R"({"q": [1, 3]})", {}, {1.0 / 3.0, 0}},
      {R"({"c": [1, -2]})", {}, {1, -2}},
      {R"({"+": []})", {}, {0, 0}},
      {R"({"*": []})", {}, {1, 0}},
      {R"({"+": [{"s": "x"}, {"c": [0, 1]}, {"n": 2}]})", {{"x", 1.5}}, {3.5, 1}},
      {R"({"*": [{"c": [0, 1]}, {"c": [0, 1]}]})", {}, {-1, 0}},
      // A real product stays real: infinity times a zero imaginary part is not NaN.
      {R"({"*": [{"s": "x"}, {"n": 2}]})", {{"x", kInf}}, {kInf, 0}},
      // Cube roots: real for a nonnegative base, the principal complex root otherwise.
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", {{"x", 8}}, {2, 0}},
      {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", {{"x", 8}}, {0.5, 0}},
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", {{"x", -8}}, {1.0, 1.732050807568877}},
      {R"({"^": [{"n": -8}, {"n": 2}]})", {}, {64, 0}},
      {R"({"^": [{"n": -8}, {"n": 0.5}]})", {}, {1.7319121124709863e-16, 2.82842712474619}},
      {R"({"^": [{"n": 0}, {"n": -1}]})", {}, {kInf, 0}},
      {R"({"^": [{"n": 0}, {"n": -0.5}]})", {}, {kInf, 0}},
      {R"({"^": [{"n": 0}, {"n": 0.5}]})", {}, {0, 0}},
      {R"({"^": [{"n": 0}, {"c": [-0.5, 1]}]})", {}, {nan, 0}},
      {R"({"^": [{"n": 0}, {"c": [0.5, 1]}]})", {}, {0, 0}},
      // i^2 through the complex logarithm.
      {R"({"^": [{"c": [0, 1]}, {"n": 2}]})", {}, {-1, 1.2246467991473532e-16}},
      // log(10^400) although 10^400 overflows.
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"s": "y"}]}]})",
       {{"x", 10}, {"y", 400}},
       {921.0340371976183, 0}},
      {R"({"f": "log", "a": [{"^": [{"n": -2}, {"n": 2}]}]})", {}, {1.3862943611198906, 0}},
      {R"({"f": "log", "a": [{"n": -1}]})", {}, {0, 3.141592653589793}},
      {R"({"f": "log1p", "a": [{"n": 1e-10}]})", {}, {9.999999999500001e-11, 0}},
      {R"({"f": "log1p", "a": [{"n": -2}]})", {}, {0, 3.141592653589793}},
      {R"({"f": "expm1", "a": [{"n": 1e-10}]})", {}, {1.00000000005e-10, 0}},
      {R"({"f": "exp", "a": [{"c": [0, 3.141592653589793]}]})", {}, {-1, 1.2246467991473532e-16}},
      {R"({"f": "tan", "a": [{"n": 1}]})", {}, {1.557407724654902, 0}},
      {R"({"f": "asin", "a": [{"n": 0.5}]})", {}, {0.5235987755982989, 0}},
      {R"({"f": "asin", "a": [{"n": 2}]})", {}, {1.5707963267948966, -1.3169578969248168}},
      {R"({"f": "acos", "a": [{"n": 2}]})", {}, {0, 1.3169578969248168}},
      {R"({"f": "Abs", "a": [{"c": [3, -4]}]})", {}, {5, 0}},
      // The hyperbolic functions use the real part alone.
      {R"({"f": "cosh", "a": [{"c": [0, 5]}]})", {}, {1, 0}},
      {R"({"f": "sin", "a": [{"c": [0, 1]}]})", {}, {0, 1.1752011936438014}},
      {R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})", {}, {0.5671432904097838, 0}},
      {R"({"f": "LambertW", "a": [{"n": -0.1}, {"n": -1}]})", {}, {-3.577152063957297, 0}},
  };
  // Rows are checked in order, and a failure in one does not hide the rest.
  for (const Row& row : rows) expect_value(row.json, row.values, row.expected);
}

TEST(EvalFormulaValue, Failures) {
  // Each pair holds an expression and the exact error text expected when it is evaluated with no
  // symbol values at all.
  const std::pair<std::string, std::string> rows[] = {
      {R"({"+": [{"n": 1}, {"s": "speed"}]})", "no value for speed"},
      {R"({"f": "atan", "a": [{"c": [1, 1e-300]}]})", "complex atan"},
      {R"({"f": "LambertW", "a": [{"c": [1, 2e-12]}]})", "LambertW of a complex number"},
      {R"({"f": "LambertW", "a": [{"n": -0.5}]})", "LambertW below -1/e has no real value"},
      {R"({"f": "LambertW", "a": [{"n": 0.5}, {"n": -1}]})",
       "the lower branch of LambertW is real only for -1/e <= x < 0"},
      {R"({"f": "sin", "a": []})", "a function call without an argument"},
      // The first failure of a left-to-right walk.
      {R"({"*": [{"s": "a"}, {"f": "atan", "a": [{"c": [0, 1]}]}]})", "no value for a"},
      {R"({"^": [{"f": "atan", "a": [{"c": [0, 1]}]}, {"s": "a"}]})", "complex atan"},
  };
  // The message must match exactly. The last two rows place the unknown symbol and the failing
  // atan in opposite orders and expect whichever comes first.
  for (const auto& [json, message] : rows) {
    const auto v = value(json);
    ASSERT_FALSE(v.has_value()) << json;
    EXPECT_EQ(v.error(), message) << json;
  }
  // Arithmetic itself never fails.
  expect_value(R"({"*": [{"n": 1}, {"^": [{"s": "x"}, {"n": -1}]}]})", {{"x", 0}}, {kInf, 0});
}

TEST(EvalFormula, ErrorBounds) {
  // One case: expression, symbol values, the expected real value compared exactly, and the
  // expected error bound.
  struct Row {
    std::string json;
    QuantityValues values;
    double value;
    double error;
  };
  const double e = 2.718281828459045;
  const Row rows[] = {
      {R"({"n": -4})", {}, -4, 4 * u},
      {R"({"+": []})", {}, 0, 0},
      {R"({"*": []})", {}, 1, u},
      {R"({"+": [{"s": "x"}, {"s": "y"}]})", {{"x", 2}, {"y", 3}}, 5, 10 * u},
      {R"({"+": [{"n": 1}, {"n": -1}]})", {}, 0, 4 * u},
      {R"({"*": [{"s": "x"}, {"s": "y"}]})", {{"x", 2}, {"y", 3}}, 6, 18 * u},
      // A zero factor carries its own error times the other factors.
      {R"({"*": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 3}]})", {}, 0, 12 * u},
      {R"({"f": "exp", "a": [{"n": 1}]})", {}, e, 3 * u * e},
      {R"({"f": "sin", "a": [{"n": 0}]})", {}, 0, 0},
      // A negative power of a base that may be zero may be anything.
      {R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": -1}]})", {}, kInf, kInf},
  };
  // Every row must have a zero imaginary part. Only the bound is compared with a tolerance.
  for (const Row& row : rows) {
    const auto est = eval_formula(read(row.json), row.values);
    ASSERT_TRUE(est.has_value()) << row.json;
    EXPECT_EQ(est->value.re, row.value) << row.json;
    EXPECT_EQ(est->value.im, 0.0) << row.json;
    // EXPECT_NEAR cannot test an infinite bound: infinity minus infinity is NaN, so that
    // comparison would always fail. Infinities are compared exactly instead.
    if (std::isinf(row.error)) {
      EXPECT_EQ(est->error, row.error) << row.json;
    } else {
      // The tolerance is relative to the expected bound. For rows whose bound is 0, such as the
      // empty sum and sin(0), this means the bound must be exactly 0.
      EXPECT_NEAR(est->error, row.error, row.error * 1e-12) << row.json;
    }
  }
  // log(10^400): the value exists, the bound is not known.
  const auto est = eval_formula(read(R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})"), {});
  ASSERT_TRUE(est.has_value());
  EXPECT_EQ(est->value.re, 921.0340371976183);
  EXPECT_FALSE(std::isfinite(est->error));
  // eval_formula fails on a missing symbol with the same message as eval_formula_value.
  EXPECT_EQ(eval_formula(read(R"({"s": "q"})"), {}).error(), "no value for q");
}

TEST(LambertW, BothBranches) {
  // Each tuple holds the argument, whether the lower branch is asked for, and the expected result.
  const std::tuple<double, bool, double> rows[] = {
      {-0.36787944117144233, false, -1.0},  // the branch point, just below -1/e in doubles
      {-0.36787944117144233, true, -1.0},
      {10, false, 1.7455280027406992},
      {-0.1, true, -3.577152063957297},
      {-0.1, false, -0.11183255915896297},
      {0, false, 0},
      {1, false, 0.5671432904097838},
      {1e300, false, 684.2472086297608},
      {-1e-300, true, -697.3227762954601},
      {kInf, false, kInf},
  };
  // A failure names the argument and lambert_w's message, so a rejected argument is told apart
  // from a wrong value.
  for (const auto& [x, lower, expected] : rows) {
    const auto w = lambert_w(x, lower);
    ASSERT_TRUE(w.has_value()) << x << ": " << w.error();
    // An infinite result is compared exactly and skips the round trip, since infinity times
    // e^infinity cannot be compared with a tolerance.
    if (std::isinf(expected)) {
      EXPECT_EQ(*w, expected);
      continue;
    }
    // The tolerance is 4e-16 of the expected value. For the row with expected 0 this requires an
    // exact 0.
    EXPECT_NEAR(*w, expected, std::fabs(expected) * 4e-16) << x << " lower " << lower;
    // w·e^w gives x back.
    if (expected != -1.0) {
      EXPECT_NEAR(*w * std::exp(*w), x, std::fabs(x) * 1e-13) << x;
    }
  }
  // Below -1/e both branches fail the same way, and -infinity counts as below -1/e. The lower
  // branch also refuses 0 and positive arguments, and NaN has a message of its own.
  EXPECT_EQ(lambert_w(-0.5, false).error(), "LambertW below -1/e has no real value");
  EXPECT_EQ(lambert_w(-0.5, true).error(), "LambertW below -1/e has no real value");
  EXPECT_EQ(lambert_w(0.5, true).error(),
            "the lower branch of LambertW is real only for -1/e <= x < 0");
  EXPECT_EQ(lambert_w(0.0, true).error(),
            "the lower branch of LambertW is real only for -1/e <= x < 0");
  EXPECT_EQ(lambert_w(std::nan(""), false).error(), "LambertW of NaN");
  EXPECT_EQ(lambert_w(-kInf, false).error(), "LambertW below -1/e has no real value");
}

}  // namespace
}  // namespace tn
