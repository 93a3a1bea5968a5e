// The standard normal distribution: exact digits of the algorithm, the refusals, the deep tails
// against high-precision references, and the callables.
#include <gtest/gtest.h>

#include <vector>

#include "numeric/normal_distribution.h"
#include "numeric_test_util.h"
#include "runtime/work_budget.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

TEST(NormalDistribution, ExactDigits) {
  // Expected digits from a float64 transcription of the same operations in Python 3.11 (the
  // same erfc); 0.0242 lies below the tail breakpoint, where the central formula would end in
  // ...993 after refinement.
  check_results({
      {"cdf(0)", [] { return normal_cdf(F(0.0)); }, "0.5"},
      {"sf(0)", [] { return normal_sf(I(0)); }, "0.5"},
      {"cdf(-1.5)", [] { return normal_cdf(F(-1.5)); }, "0.06680720126885809"},
      {"sf(-1.5)", [] { return normal_sf(F(-1.5)); }, "0.9331927987311419"},
      {"cdf(0.7)", [] { return normal_cdf(F(0.7)); }, "0.758036347776927"},
      {"sf(3)", [] { return normal_sf(I(3)); }, "0.0013498980316300957"},
      {"cdf(-40)", [] { return normal_cdf(F(-40.0)); }, "0.0"},
      {"sf(40)", [] { return normal_sf(F(40.0)); }, "0.0"},
      {"cdf(40)", [] { return normal_cdf(F(40.0)); }, "1.0"},
      {"cdf(-inf)", [] { return normal_cdf(F(-kInf)); }, "0.0"},
      {"sf(-inf)", [] { return normal_sf(F(-kInf)); }, "1.0"},
      {"cdf(nan)", [] { return normal_cdf(F(kNaN)); }, "nan"},
      {"quantile(0.5)", [] { return normal_quantile(F(0.5)); }, "0.0"},
      {"quantile(0.975)", [] { return normal_quantile(F(0.975)); }, "1.959963984540054"},
      // Not the exact negative: 1.0 - 0.975 is not exactly 0.025.
      {"quantile(0.025)", [] { return normal_quantile(F(0.025)); }, "-1.9599639845400545"},
      {"quantile(0.75)", [] { return normal_quantile(F(0.75)); }, "0.6744897501960818"},
      {"quantile(0.3)", [] { return normal_quantile(F(0.3)); }, "-0.5244005127080409"},
      {"quantile at the breakpoint", [] { return normal_quantile(F(0.02425)); },
       "-1.972961051311885"},
      {"quantile below the breakpoint", [] { return normal_quantile(F(0.0242)); },
       "-1.9738394633131995"},
      {"quantile(1e-20)", [] { return normal_quantile(F(1e-20)); }, "-9.262340089798409"},
      {"quantile(1e-300)", [] { return normal_quantile(F(1e-300)); }, "-37.0470962993612"},
      {"quantile(0.999999)", [] { return normal_quantile(F(0.999999)); }, "4.753424308817088"},
      {"z for 95%", [] { return z_critical_for_confidence(F(0.95)); }, "1.959963984540054"},
  });
}

TEST(NormalDistribution, Refusals) {
  const std::string probability = "refused: a probability strictly between 0 and 1 is required";
  const std::string confidence =
      "refused: the confidence level must be strictly between 0 and 1 (for example 0.95)";
  check_results({
      {"p = 0", [] { return normal_quantile(F(0.0)); }, probability},
      {"p = 1", [] { return normal_quantile(I(1)); }, probability},
      {"p < 0", [] { return normal_quantile(F(-0.2)); }, probability},
      {"p > 1", [] { return normal_quantile(F(1.5)); }, probability},
      {"p NaN", [] { return normal_quantile(F(kNaN)); }, probability},
      // The refinement's exp overflows for p in the subnormal range.
      {"p = 1e-320", [] { return normal_quantile(F(1e-320)); }, "error: Overflow"},
      {"confidence 1", [] { return z_critical_for_confidence(I(1)); }, confidence},
      {"confidence 0", [] { return z_critical_for_confidence(F(0.0)); }, confidence},
      {"cdf of None", [] { return normal_cdf(none_value()); },
       "error: Type(\"unsupported operand for unary -\")"},
      {"sf of a str", [] { return normal_sf(S("1")); },
       "error: Type(\"unsupported operand for /\")"},
  });
}

// References computed with mpmath 1.3.0 at 60 significant digits (ncdf, and findroot on
// log ncdf(z) - log p for the quantiles of the exact doubles p).
TEST(NormalDistribution, DeepTailsAgainstReferences) {
  struct Row {
    double x, cdf, sf;
  };
  const std::vector<Row> rows = {
      {-37, 5.7255712225245768227e-300, 1.0},
      {-10, 7.619853024160526066e-24, 1.0},
      {-5, 2.8665157187919391167e-7, 9.9999971334842812081e-1},
      {-1, 1.5865525393145705141e-1, 8.4134474606854294859e-1},
      {1, 8.4134474606854294859e-1, 1.5865525393145705141e-1},
      {5, 9.9999971334842812081e-1, 2.8665157187919391167e-7},
      {10, 1.0, 7.619853024160526066e-24},
      {37, 1.0, 5.7255712225245768227e-300},
  };
  for (const Row& r : rows) {
    // erfc(y) amplifies the rounding of y = x / sqrt(2) by 2 y^2: 1.4e-13 at |x| = 37.
    const double tolerance = 4e-16 * (1.0 + r.x * r.x);
    EXPECT_TRUE(relatively_near(float_of(normal_cdf(F(r.x))), r.cdf, tolerance)) << "cdf " << r.x;
    EXPECT_TRUE(relatively_near(float_of(normal_sf(F(r.x))), r.sf, tolerance)) << "sf " << r.x;
  }
  struct QuantileRow {
    double p, z;
  };
  const std::vector<QuantileRow> quantiles = {
      {1e-300, -3.7047096299361199237e+1}, {1e-100, -2.1273453560965324294e+1},
      {1e-20, -9.2623400897984075796},     {1e-10, -6.3613409024040561991},
      {0.001, -3.0902323061678135354},     {0.02425, -1.9729610513118848376},
      {0.3, -5.2440051270804081597e-1},    {0.975, 1.9599639845400538556},
      {0.999999, 4.7534243088170877657},
  };
  for (const QuantileRow& q : quantiles) {
    const double z = float_of(normal_quantile(F(q.p)));
    EXPECT_TRUE(relatively_near(z, q.z, 4e-16)) << "quantile " << q.p;
    // And it inverts the cdf: cdf(z) = p within the cdf's own rounding at z.
    EXPECT_TRUE(relatively_near(float_of(normal_cdf(F(z))), q.p, 4e-16 * (1.0 + z * z)))
        << "cdf(quantile(" << q.p << "))";
  }
}

TEST(NormalDistribution, Callables) {
  EXPECT_EQ(shown(call_with(normal_cdf_closure(), {F(1.0), F(-1.0)})), "0.8413447460685429");
  EXPECT_EQ(shown(call_with(normal_sf_closure(), {F(1.0), S("ignored")})), "0.15865525393145707");
  EXPECT_EQ(shown(call_with(normal_quantile_closure(), {F(0.975)})), "1.959963984540054");
  // Without an argument the body meets None.
  EXPECT_EQ(shown(call_with(normal_quantile_closure(), {})), "error: Type(\"'<' not supported\")");
  EXPECT_EQ(shown(sqrt2_constant()), "1.4142135623730951");
}

TEST(NormalDistribution, StopsOnTheWorkBudget) {
  work_bound(20);
  const PyResult r = normal_quantile(F(0.3));
  EXPECT_TRUE(work_unbound());
  EXPECT_EQ(shown(r), "error: Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace tn::stats
