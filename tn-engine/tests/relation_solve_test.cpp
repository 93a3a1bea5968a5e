#include "core/relation_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/model_pack.h"
#include "test_pack.h"

namespace tn {
namespace {

using Kind = RelationOutcome::Kind;

// A relation whose target "x" has the given sign domain and solved forms, over inputs "a" and
// "b" (both of any sign unless `input_sign` says otherwise).
struct Fixture {
  ModelPack model;
  Relation relation;
};

std::string form(const std::string& node, const std::string& extra = "") {
  return R"({"form": )" + node + extra + R"(, "terms": [], "bounded_terms": []})";
}

Fixture make(const std::string& x_sign, const std::vector<std::string>& forms,
             const std::string& residual_terms = "[]", const std::string& input_sign = "any") {
  std::string list;
  for (const std::string& f : forms) list += (list.empty() ? "" : ", ") + f;
  const std::string text = R"({"kinds": {"length": {"dim": ["0", "1"], "unit": "m"},
                                         "number": {"dim": [], "unit": "1"}},
    "relations": [{"key": "r", "name": "R", "order": ["x", "a", "b"],
      "symbols": {"x": {"kind": "length", "desc": "width", "sign": ")" +
                           x_sign + R"("},
                  "a": {"kind": "number", "sign": ")" +
                           input_sign + R"("},
                  "b": {"kind": "number"}},
      "forms": {"x": [)" + list +
                           R"(]},
      "residual_terms": )" +
                           residual_terms + R"(, "residual_bounded": []}]})";
  Fixture f;
  f.model = testing::load_test_pack(text);
  if (!f.model.relations.empty()) f.relation = f.model.relations.front();
  return f;
}

RelationOutcome check(const Fixture& f, double a, double b = 0.0) {
  return check_domains(f.relation, "x", QuantityValues{{"a", a}, {"b", b}});
}

const std::string kSqrtA = R"({"^": [{"s": "a"}, {"q": [1, 2]}]})";
const std::string kMinusSqrtA = R"({"*": [{"n": -1}, {"^": [{"s": "a"}, {"q": [1, 2]}]}]})";
// x - sqrt(a) and x + sqrt(a) cannot both vanish; x² - a checks both roots.
const std::string kSquareResidual =
    R"([{"^": [{"s": "x"}, {"n": 2}]}, {"*": [{"n": -1}, {"s": "a"}]}])";

TEST(CheckDomains, RootsAndDomains) {
  // Both roots admissible: the formula cannot choose.
  const Fixture any = make("any", {form(kSqrtA), form(kMinusSqrtA)}, kSquareResidual);
  RelationOutcome o = check(any, 4.0);
  EXPECT_EQ(o.kind, Kind::Several);
  EXPECT_EQ(o.symbol, "x");
  EXPECT_EQ(o.values, (std::vector<double>{2.0, -2.0}));

  // A positive width keeps the positive root.
  const Fixture positive = make("positive", {form(kSqrtA), form(kMinusSqrtA)}, kSquareResidual);
  o = check(positive, 4.0);
  EXPECT_EQ(o.kind, Kind::Solved);
  EXPECT_EQ(o.value, 2.0);
  EXPECT_LT(o.error, 1e-15);
  // No real root at all.
  EXPECT_EQ(check(positive, -1.0).kind, Kind::NoRealValue);
  // Only the negative root, and it is refused.
  const Fixture negative_only = make("positive", {form(kMinusSqrtA)}, kSquareResidual);
  o = check(negative_only, 4.0);
  EXPECT_EQ(o.kind, Kind::Impossible);
  EXPECT_EQ(o.values, (std::vector<double>{-2.0}));

  // A given value outside its own domain is reported before any form is tried.
  const Fixture nonnegative_input =
      make("positive", {form(kSqrtA)}, kSquareResidual, "nonnegative");
  o = check(nonnegative_input, -1.0);
  EXPECT_EQ(o.kind, Kind::InputOutOfDomain);
  EXPECT_EQ(o.symbol, "a");
  EXPECT_EQ(o.value, -1.0);
  // NaN satisfies every domain.
  EXPECT_EQ(check(nonnegative_input, std::nan("")).kind, Kind::NoRealValue);

  // No forms for the target.
  EXPECT_EQ(check_domains(any.relation, "b", {{"a", 1.0}}).kind, Kind::NoRealValue);
}

TEST(CheckDomains, NearlyEqualCandidatesAreOneValue) {
  const Fixture f = make("any", {form(R"({"n": 2.0000000001})"), form(R"({"n": 2})")});
  const RelationOutcome o = check(f, 0.0);
  EXPECT_EQ(o.kind, Kind::Solved);
  EXPECT_EQ(o.value, 2.0000000001);  // the first accepted
}

TEST(CheckDomains, ValuesBeyondTheRangeOfDoubles) {
  const std::string exp1000 = R"({"f": "exp", "a": [{"n": 1000}]})";
  RelationOutcome o = check(make("positive", {form(exp1000)}), 0.0);
  EXPECT_EQ(o.kind, Kind::OutOfRange);
  EXPECT_NEAR(o.decade, 434.29448190325176, 1e-12);

  o = check(make("nonnegative", {form(R"({"*": [{"n": -1}, )" + exp1000 + "]}")}), 0.0);
  EXPECT_EQ(o.kind, Kind::ImpossibleSign);
  EXPECT_EQ(o.sign, -1.0);
  EXPECT_NEAR(o.decade, 434.29448190325176, 1e-12);

  // exp(-1000) is an exact zero in doubles; a positive width cannot be zero, so it is out of
  // range rather than impossible. A width of any sign takes the zero.
  const std::string tiny = R"({"f": "exp", "a": [{"n": -1000}]})";
  o = check(make("positive", {form(tiny)}), 0.0);
  EXPECT_EQ(o.kind, Kind::OutOfRange);
  EXPECT_NEAR(o.decade, -434.29448190325176, 1e-12);
  o = check(make("any", {form(tiny)}), 0.0);
  EXPECT_EQ(o.kind, Kind::Solved);
  EXPECT_EQ(o.value, 0.0);

  // A subnormal value: its decade, not the value.
  o = check(make("any", {form(R"({"f": "exp", "a": [{"n": -720}]})")}), 0.0);
  EXPECT_EQ(o.kind, Kind::OutOfRange);
  EXPECT_NEAR(o.decade, -720 / 2.302585092994046, 1e-9);

  // The alternative form is used when the form itself overflows: exp(a)·exp(-b) = exp(a - b).
  const std::string ratio =
      R"({"*": [{"f": "exp", "a": [{"s": "a"}]}, {"f": "exp", "a": [{"*": [{"n": -1}, {"s": "b"}]}]}]})";
  const std::string alt =
      R"(, "alt": {"f": "exp", "a": [{"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]}]})";
  o = check(make("positive", {form(ratio, alt)}), 1000.0, 999.0);
  EXPECT_EQ(o.kind, Kind::Solved);
  EXPECT_EQ(o.value, 2.718281828459045);
}

TEST(CheckDomains, ValuesLostToCancellation) {
  // a - b with a and b equal to within their rounding: zero as far as anyone can tell.
  const std::string difference = R"({"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]})";
  RelationOutcome o = check(make("any", {form(difference)}), 1.000000000000001, 1.0);
  EXPECT_EQ(o.kind, Kind::Solved);
  EXPECT_EQ(o.value, 0.0);
  EXPECT_GT(o.error, 1e-15);
  o = check(make("positive", {form(difference)}), 1.000000000000001, 1.0);
  EXPECT_EQ(o.kind, Kind::Impossible);
  EXPECT_EQ(o.values, (std::vector<double>{0.0}));

  // log1p(a) - log1p(b) cancels to an exact zero whose magnitude nobody knows.
  const std::string logs =
      R"({"+": [{"f": "log1p", "a": [{"s": "a"}]}, {"*": [{"n": -1}, {"f": "log1p", "a": [{"s": "b"}]}]}]})";
  o = check(make("any", {form(logs)}), 1e-20, 1e-20);
  EXPECT_EQ(o.kind, Kind::Unreliable);

  // Of a form and its variant with the same value, the one with the smaller error bound is
  // used: (a + 1) - 1 loses digits that a keeps.
  const std::string lossy = R"({"+": [{"+": [{"s": "a"}, {"n": 1}]}, {"n": -1}]})";
  o = check(make("any", {form(lossy, R"(, "variants": [{"s": "a"}])")}), 1e-10);
  EXPECT_EQ(o.kind, Kind::Solved);
  EXPECT_EQ(o.value, 1e-10);
  o = check(make("any", {form(lossy)}), 1e-10);
  EXPECT_EQ(o.value, 1.000000082740371e-10);
}

TEST(CheckDomains, NewtonStepsRefineAgainstTheResidual) {
  // A slightly wrong form is pulled onto the root of x² - a.
  const Fixture f =
      make("any", {form(R"({"*": [{"n": 1.0000001}, )" + kSqrtA + "]}")}, kSquareResidual);
  const RelationOutcome o = check(f, 2.0);
  EXPECT_EQ(o.kind, Kind::Solved);
  EXPECT_NEAR(o.value, 1.4142135623730951, 4e-16);
  // A value that fails the residual check outright is not accepted.
  const Fixture wrong = make("any", {form(R"({"n": 3})")}, kSquareResidual);
  EXPECT_EQ(check(wrong, 2.0).kind, Kind::NoRealValue);
}

TEST(RelationResidual, RelativeToTheSizeOfTheTerms) {
  Fixture f = make("any", {}, R"([{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}])");
  auto r = relation_residual(f.relation, {{"a", 3.0}, {"b", 3.0}});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->residual, 0.0);
  EXPECT_GT(r->error, 0.0);
  r = relation_residual(f.relation, {{"a", 3.0}, {"b", 1.0}});
  EXPECT_EQ(r->residual, 0.5);
  r = relation_residual(f.relation, {{"a", 0.0}, {"b", 0.0}});
  EXPECT_EQ(r->residual, 0.0);
  EXPECT_EQ(r->error, 0.0);
  // A missing value or a non-finite term gives nothing.
  EXPECT_FALSE(relation_residual(f.relation, {{"a", 3.0}}).has_value());
  EXPECT_FALSE(relation_residual(f.relation, {{"a", INFINITY}, {"b", 0.0}}).has_value());
}

TEST(ExplainFailure, EveryOutcomeInWords) {
  const Fixture f = make("positive", {});
  const GivenTexts given{{"a", "-2 1"}};
  const std::string z = " These inputs cannot all hold at once: check each value and its unit.";
  const auto outcome = [](Kind kind, std::string symbol) {
    RelationOutcome o;
    o.kind = kind;
    o.symbol = std::move(symbol);
    return o;
  };
  RelationOutcome o = outcome(Kind::InputOutOfDomain, "a");
  EXPECT_EQ(explain_failure(f.relation.symbols, f.model, o, given),
            "number (a) must be valid, but it was given as -2 1. Check this input.");
  o = outcome(Kind::Impossible, "x");
  o.values = {-0.000123456, 5.0};
  EXPECT_EQ(explain_failure(f.relation.symbols, f.model, o, given),
            "with these inputs, width (x) would come out as -0.0001235 m, which is impossible: it "
            "must be greater than zero." +
                z);
  o = outcome(Kind::Several, "x");
  o.values = {1.0, 12345.0};
  EXPECT_EQ(explain_failure(f.relation.symbols, f.model, o, given),
            "these inputs allow 2 values of width (x): 1 m, 1.234e+04 m. The formula alone cannot "
            "choose between them; use a capability or a condition that tells them apart.");
  o = outcome(Kind::OutOfRange, "x");
  o.decade = -434.29;
  EXPECT_EQ(explain_failure(f.relation.symbols, f.model, o, given),
            "with these inputs, width (x) comes out at about 1e-435 m, smaller than the smallest "
            "number this program can represent (about 1e-308): it is effectively zero.");
  o.decade = 434.29;
  EXPECT_EQ(explain_failure(f.relation.symbols, f.model, o, given),
            "with these inputs, width (x) comes out at about 1e434 m, larger than the largest "
            "number this program can represent (about 1e308).");
  o = outcome(Kind::Unreliable, "x");
  EXPECT_EQ(explain_failure(f.relation.symbols, f.model, o, given),
            "with these inputs width (x) cannot be computed reliably: nearly equal quantities "
            "cancel in the formula and no digit of the result survives in double precision. "
            "Check each value and its unit.");
  o = outcome(Kind::ImpossibleSign, "x");
  o.sign = -1.0;
  o.decade = 434.29;
  EXPECT_EQ(explain_failure(f.relation.symbols, f.model, o, given),
            "with these inputs, width (x) would come out at about -1e434 m, which is impossible: "
            "it must be greater than zero." +
                z);
  o = outcome(Kind::NoRealValue, "b");
  EXPECT_EQ(explain_failure(f.relation.symbols, f.model, o, given),
            "with these inputs, no real value of number (b) satisfies the formula (it would need, "
            "for example, the square root or logarithm of a negative number, or a division by "
            "zero)." +
                z);
}

}  // namespace
}  // namespace tn
