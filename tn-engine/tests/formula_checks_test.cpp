/*
 * Tests numeric checks on formula trees written as JSON nodes: log10 magnitudes that survive
 * overflow and underflow, signs through sums, products and powers, and whether a value or its
 * decade is reliable after rounding. It also covers residual evaluation at a trial value and the
 * search for log1p. read turns JSON into a Formula through read_expression_node, and the tests
 * then call each check on the result.
 */
#include "core/formula_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json_text.h"

namespace tn {
namespace {

Formula read(const std::string& json) {
  // A parse error is recorded with its message, and an empty Formula lets the test go on.
  auto f = read_expression_node(testing::parse_json(json));
  EXPECT_TRUE(f.has_value()) << json << ": " << f.error();
  return f ? *f : Formula();
}

// exp(1000) overflows a double yet has a known decade of 1000 / ln 10, about 434.29.
const std::string kExp1000 = R"({"f": "exp", "a": [{"n": 1000}]})";
// 1e20 + 1 - 1e20: the computed value is 0, and no term dominates.
const std::string kCancelled = R"({"+": [{"n": 1e20}, {"n": 1}, {"n": -1e20}]})";

TEST(DecimalLog10, KeepsTheDecadeOfExtremeValues) {
  EXPECT_EQ(decimal_log10(1.0), 0.0);
  EXPECT_EQ(decimal_log10(1e40), 40.0);
  // 5e-324, the smallest subnormal, still gets its exact decade.
  EXPECT_EQ(decimal_log10(5e-324), -323.3062153431158);
  EXPECT_NEAR(decimal_log10(1.7976931348623157e308), 308.25471555991675, 1e-13);
  EXPECT_NEAR(decimal_log10(0.001), -3.0, 1e-15);
}

TEST(Log10Magnitude, ExistsWhereTheValueOverflows) {
  const QuantityValues none;
  // A product of two exp(1000) terms adds decades to 868.59; 1e-200 squared underflows but has
  // decade -400; an empty product is 1, decade 0. Cancelled sums, empty sums, zero, a complex
  // exponent and an unknown symbol have no magnitude.
  const std::pair<std::string, std::optional<double>> rows[] = {
      {kExp1000, 434.2944819032518},
      {R"({"*": [)" + kExp1000 + ", " + kExp1000 + "]}", 868.5889638065036},
      {R"({"^": [)" + kExp1000 + R"(, {"n": 2}]})", 868.5889638065036},
      {R"({"+": [)" + kExp1000 + R"(, {"n": -1}]})", 434.2944819032518},
      {R"({"+": [{"n": 1e40}, {"n": 1}, {"n": -1}]})", 40.0},
      {R"({"*": []})", 0.0},
      {R"({"*": [{"n": 1e-200}, {"n": 1e-200}]})", -400.0},
      {kCancelled, std::nullopt},
      {R"({"+": []})", std::nullopt},
      {R"({"n": 0})", std::nullopt},
      {R"({"^": [{"n": 10}, {"c": [2, 1]}]})", std::nullopt},  // a complex exponent
      {R"({"s": "missing"})", std::nullopt},
  };
  for (const auto& [json, expected] : rows) {
    const auto m = log10_magnitude(read(json), none);
    ASSERT_EQ(m.has_value(), expected.has_value()) << json;
    if (expected) {
      // The absolute 1e-15 keeps a margin where the expected decade is 0.
      EXPECT_NEAR(*m, *expected, std::fabs(*expected) * 1e-15 + 1e-15) << json;
    }
  }
  EXPECT_FALSE(value_log10(read(kCancelled), none).has_value());
}

TEST(FormulaSign, ThroughSumsProductsAndPowers) {
  // With x = -2, x^3 is negative and x^2 positive, while x^0.5 has no real sign. -exp(1000) + 5 is
  // negative even though it overflows.
  const QuantityValues values{{"x", -2.0}};
  const std::pair<std::string, std::optional<int>> rows[] = {
      {R"({"^": [{"s": "x"}, {"n": 3}]})", -1},
      {R"({"^": [{"s": "x"}, {"n": 2}]})", 1},
      {R"({"^": [{"s": "x"}, {"n": 0.5}]})", std::nullopt},
      {R"({"*": [{"s": "x"}, )" + kExp1000 + "]}", -1},
      {R"({"+": [)" + kExp1000 + R"(, {"n": -1}]})", 1},
      {R"({"+": [{"*": [{"n": -1}, )" + kExp1000 + R"(]}, {"n": 5}]})", -1},
      {kCancelled, std::nullopt},
      {R"({"n": 0})", std::nullopt},
      {R"({"f": "exp", "a": [{"n": 1e6}]})", 1},
      {R"({"f": "sin", "a": [{"n": -1}]})", -1},
  };
  for (const auto& [json, expected] : rows)
    EXPECT_EQ(formula_sign(read(json), values), expected) << json;
}

TEST(Reliability, ValuesAndMagnitudesThatSurviveRounding) {
  const QuantityValues values{{"x", 1e10}};
  // 1 - 1 cancels, so its zero is not determined, while a literal 0 is.
  EXPECT_FALSE(value_determined(read(R"({"+": [{"n": 1}, {"n": -1}]})"), values));
  EXPECT_TRUE(value_determined(read(R"({"n": 0})"), values));
  EXPECT_TRUE(value_determined(read(R"({"s": "x"})"), values));
  EXPECT_FALSE(value_determined(read(kExp1000), values));  // infinite

  const std::pair<std::string, bool> rows[] = {
      {kExp1000, true},
      {R"({"^": [{"n": 10}, {"s": "x"}]})", true},
      {R"({"+": [)" + kExp1000 + R"(, {"n": -1}]})", true},
      {kCancelled, false},
      {R"({"*": [{"n": 2}, )" + kCancelled + "]}", false},
      {R"({"*": []})", true},
      // An exponent left over from cancelling 1e14s is known to about 0.1; times a base
      // magnitude of 20 decades, the result's decade is not known.
      {R"({"^": [{"n": 1e20}, {"+": [{"n": 1e14}, {"n": -1e14}, {"n": 1}]}]})", false},
      {R"({"^": [{"n": 1e20}, {"+": [{"n": 1e10}, {"n": -1e10}, {"n": 1}]}]})", true},
  };
  for (const auto& [json, expected] : rows)
    EXPECT_EQ(magnitude_reliable(read(json), values), expected) << json;
}

TEST(EvalResidualTerms, RealTermsAtATrialValue) {
  // x^2 - a at x = 1.5 and a = 2 gives 2.25 - 2 = 0.25, with a positive rounding bound.
  const QuantityValues values{{"a", 2.0}, {"x", 100.0}};
  const std::vector<Formula> terms{read(R"({"^": [{"s": "x"}, {"n": 2}]})"),
                                   read(R"({"*": [{"n": -1}, {"s": "a"}]})")};
  auto r = eval_residual_terms(terms, values, "x", 1.5);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->sum, 0.25);
  EXPECT_GT(r->error, 0.0);
  EXPECT_EQ(values.at("x"), 100.0);  // the caller's values are left as they were

  // An empty sum is exactly 0, with no error.
  r = eval_residual_terms({}, values, "x", 1.5);
  EXPECT_EQ(r->sum, 0.0);
  EXPECT_EQ(r->error, 0.0);
  // A complex term, a failing one and an infinite one give nothing.
  EXPECT_FALSE(eval_residual_terms({read(R"({"c": [1, 1]})")}, values, "x", 1).has_value());
  EXPECT_FALSE(eval_residual_terms({read(R"({"s": "b"})")}, values, "x", 1).has_value());
  EXPECT_FALSE(eval_residual_terms({read(kExp1000)}, values, "x", 1).has_value());
}

TEST(ContainsLog1p, AnywhereInTheTree) {
  // log1p is found inside an exponent and inside a function argument; plain log does not count.
  EXPECT_TRUE(contains_log1p(read(R"({"^": [{"n": 2}, {"f": "log1p", "a": [{"s": "x"}]}]})")));
  EXPECT_TRUE(contains_log1p(
      read(R"({"f": "exp", "a": [{"+": [{"n": 1}, {"f": "log1p", "a": [{"n": 0}]}]}]})")));
  EXPECT_FALSE(contains_log1p(read(R"({"f": "log", "a": [{"s": "x"}]})")));
}

}  // namespace
}  // namespace tn
