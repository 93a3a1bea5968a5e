// The helpers every procedure family shares, and the wording of the shared refusals.
#include "procedure_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "refusals.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// min() and max() as Python's builtins: of one iterable or of several values, the first of
// equal values winning (checked against Python 3).
TEST(ProcedureHelpers, MinAndMaxOfAListOrOfValues) {
  const PyValue xs = floats({3, -1, 2});
  check_results({
      {"min of a list", [&] { return min_of(xs); }, "-1.0"},
      {"max of a list", [&] { return max_of(xs); }, "3.0"},
      {"min of two, first of equals", [] { return min_of(F(1.0), I(1)); }, "1.0"},
      {"max of two, first of equals", [] { return max_of(I(2), F(2.0)); }, "2"},
      {"min of three", [] { return min_of(I(4), F(0.5), I(1)); }, "0.5"},
      {"empty list", [] { return min_of(L({})); }, "refused: min() arg is an empty sequence"},
  });
}

TEST(ProcedureHelpers, FiniteAndFullPrecisionFloats) {
  EXPECT_TRUE(is_finite_float(F(1e308)));
  EXPECT_FALSE(is_finite_float(F(kInf)));
  EXPECT_FALSE(is_finite_float(F(kNaN)));
  EXPECT_FALSE(is_finite_float(I(1)));  // a float test: an int is no float
  EXPECT_TRUE(is_normal_float(F(2.2250738585072014e-308)));
  EXPECT_FALSE(is_normal_float(F(5e-324)));
  EXPECT_FALSE(is_normal_float(F(0.0)));
  EXPECT_FALSE(is_normal_float(I(1)));
  // math.isfinite takes every number; an int beyond the float range is its Overflow error.
  EXPECT_EQ(is_finite(I(1)), true);
  EXPECT_EQ(is_finite(F(-kInf)), false);
  EXPECT_FALSE(is_finite(int_result(mpz_class(1) << 1100)).has_value());
}

// One subject or several: the verb and the noun follow.
TEST(Refusals, TwoShapesForOneSubjectOrSeveral) {
  EXPECT_EQ(cannot_represent("the z-score", "too large"),
            "the z-score is too large to represent as a floating-point number");
  EXPECT_EQ(cannot_represent(several("the capability indices"), "too large"),
            "the capability indices are too large to represent as floating-point numbers");
  EXPECT_EQ(cannot_compute("sigma0", "too small", "this test"),
            "sigma0 is too small to compute this test in floating-point arithmetic");
  EXPECT_EQ(cannot_compute(several("the values"), "too large or too small", "this result"),
            "the values are too large or too small to compute this result in floating-point "
            "arithmetic");
  // The shared refusals are made once: the same text every time.
  EXPECT_EQ(&refusal_text(Refusal::VariancesTooSmall), &refusal_text(Refusal::VariancesTooSmall));
  EXPECT_EQ(refusal_text(Refusal::HazardRateTooLarge),
            "the hazard rate is too large to represent as a floating-point number");
}

}  // namespace
}  // namespace tn::stats
