// The incomplete gamma function and the chi-square distribution: exact digits of the algorithm,
// its edge cases and refusals, deep tails and quantiles against high-precision references, and
// the callables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "numeric/incomplete_gamma.h"
#include "numeric_test_util.h"
#include "runtime/builtins.h"
#include "runtime/gamma.h"
#include "runtime/work_budget.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

TEST(IncompleteGamma, ExactDigits) {
  // Expected digits from a float64 transcription of the same operations in Python 3.11, whose
  // math.lgamma the runtime's lgamma reproduces.
  const auto gamma = [](PyValue a, PyValue x) { return [a, x] { return incomplete_gamma(a, x); }; };
  check_results({
      {"Q(1, 2) = exp(-2)", gamma(F(1.0), F(2.0)), "(0.8646647167633873, 0.1353352832366127)"},
      // x = a + 1 exactly takes the continued fraction, a hair larger a the series.
      {"continued fraction at x = a + 1", gamma(F(2.5), F(3.5)),
       "(0.7793596920632893, 0.2206403079367107)"},
      {"series just below", gamma(F(2.5000000000000004), F(3.5)),
       "(0.7793596920632888, 0.2206403079367112)"},
      {"int a", gamma(I(3), F(10.0)), "(0.9972306042844884, 0.002769395715511579)"},
      {"series far below", gamma(I(10), F(3.0)), "(0.001102488130115484, 0.9988975118698845)"},
      {"tiny x", gamma(F(0.5), F(1e-10)), "(1.1283791670578994e-05, 0.9999887162083294)"},
      {"near the mean", gamma(I(50), F(49.0)), "(0.4621043936009328, 0.5378956063990672)"},
  });
}

TEST(IncompleteGamma, EdgeCases) {
  const auto gamma = [](PyValue a, PyValue x) { return [a, x] { return incomplete_gamma(a, x); }; };
  check_results({
      {"x = 0, even for a = 0", gamma(I(0), I(0)), "(0.0, 1.0)"},
      {"negative x, a never looked at", gamma(none_value(), F(-1.0)), "(0.0, 1.0)"},
      {"x = -inf", gamma(F(2.0), F(-kInf)), "(0.0, 1.0)"},
      {"a = 0 with x > 0", gamma(I(0), F(1.0)), "refused: math domain error"},
      {"a a negative whole number", gamma(F(-2.0), F(1.0)), "refused: math domain error"},
      // The continued fraction runs all its iterations on NaN and gives NaN back.
      {"x NaN", gamma(F(2.0), F(kNaN)), "(nan, nan)"},
      {"x = +inf", gamma(F(2.0), F(kInf)), "(nan, nan)"},
      {"a not a number", gamma(S("2"), F(1.0)), "error: Type(\"unsupported operand for *\")"},
      // Near its mean the series for a = 1e10 needs more than its 300000 terms; the partial sum
      // would be a wrong probability.
      {"unconverged series", gamma(F(1e10), F(0.99999e10)), "error: Other(\"ArithmeticError\")"},
  });
}

TEST(ChiSquare, ExactDigitsAndEdgeCases) {
  const std::string probability = "refused: a probability strictly between 0 and 1 is required";
  check_results({
      {"cdf", [] { return chi2_cdf(F(3.84), I(1)); }, "0.949956478751295"},
      {"sf", [] { return chi2_sf(F(3.84), I(1)); }, "0.050043521248705085"},
      {"sf deep in the tail", [] { return chi2_sf(I(1000), I(10)); }, "1.8702907209159774e-208"},
      {"cdf deep in the tail", [] { return chi2_cdf(F(0.001), I(10)); }, "2.6030818297032e-19"},
      {"cdf(0)", [] { return chi2_cdf(I(0), I(7)); }, "0.0"},
      {"sf(0)", [] { return chi2_sf(F(0.0), F(2.5)); }, "1.0"},
      {"quantile, lower search", [] { return chi2_quantile(F(0.5), I(3)); }, "2.3659738843753377"},
      {"quantile, upper search", [] { return chi2_quantile(F(0.95), I(1)); }, "3.841458820694127"},
      {"quantile 0.05", [] { return chi2_quantile(F(0.05), I(10)); }, "3.9402991361190596"},
      {"quantile 0.975", [] { return chi2_quantile(F(0.975), I(4)); }, "11.143286781877794"},
      {"quantile 1e-300", [] { return chi2_quantile(F(1e-300), I(10)); }, "5.210342169394676e-60"},
      {"df 0", [] { return chi2_cdf(F(1.0), I(0)); }, "refused: math domain error"},
      {"quantile p = 0", [] { return chi2_quantile(I(0), I(3)); }, probability},
      {"quantile p = 1", [] { return chi2_quantile(F(1.0), I(3)); }, probability},
      {"quantile p < 0", [] { return chi2_quantile(F(-0.1), I(3)); }, probability},
      {"quantile p > 1", [] { return chi2_quantile(I(2), I(3)); }, probability},
      {"quantile p NaN", [] { return chi2_quantile(F(kNaN), I(3)); }, probability},
      // Beyond 1e8 degrees of freedom fewer than 7 digits would be right.
      {"too many df", [] { return chi2_sf(F(1e9), F(1e9)); },
       "refused: the degrees of freedom must be at most 100000000"},
      {"quantile, too many df", [] { return chi2_quantile(F(0.5), F(1e12)); },
       "refused: the degrees of freedom must be at most 100000000"},
  });
  // Q(1, x) = exp(-x): the upper tail of 2 degrees of freedom.
  EXPECT_TRUE(relatively_near(float_of(chi2_sf(F(10.0), I(2))), std::exp(-5.0), 4e-16));
  // One tail is exactly 1.0 minus the other, whichever expansion gave it.
  for (const double x : {0.5, 2.0, 3.0, 30.0}) {
    const double lower = float_of(chi2_cdf(F(x), I(3)));
    const double upper = float_of(chi2_sf(F(x), I(3)));
    EXPECT_TRUE(lower == 1.0 - upper || upper == 1.0 - lower) << x;
  }
}

// The relative error that rounding the log-space prefactor a ln y - y - lgamma(a) allows: a few
// units in the last place of its largest term.
double prefactor_tolerance(double x, double df) {
  const double a = df / 2.0;
  const double y = x / 2.0;
  return 1e-15 * (10.0 + std::fabs(a * std::log(y)) + y + std::fabs(*lgamma_of(a)));
}

// References computed with mpmath 1.3.0 at 60 significant digits: gammainc(df / 2, 0, x / 2)
// and gammainc(df / 2, x / 2, inf), regularized; quantiles by bisection on those to 1e-40.
TEST(ChiSquare, TailsAgainstReferences) {
  struct Row {
    double x, df, cdf, sf;
  };
  const std::vector<Row> rows = {
      {1e-10, 1, 7.978845607895672944e-6, 9.9999202115439210433e-1},
      {3.84, 1, 9.4995647875129489681e-1, 5.0043521248705103189e-2},
      {100, 1, 1.0, 1.5239706048321052132e-23},
      {1000, 1, 1.0, 1.7958327848007261946e-219},
      {50, 2, 9.9999999998611205614e-1, 1.3887943864964020595e-11},
      {0.001, 10, 2.6030818297031987926e-19, 9.9999999999999999974e-1},
      {1000, 10, 1.0, 1.8702907209159496958e-208},
      {1, 100, 1.7887765104351362856e-80, 1.0},
      {200, 100, 9.9999998821549927902e-1, 1.1784500720979422446e-8},
      {2000, 1000, 1.0, 4.1436785914549917407e-69},
      {1e5, 1e5, 5.0059470810479331139e-1, 4.9940529189520668861e-1},
      {1.05e5, 1e5, 1.0, 1.8950787187407721153e-28},
      {1e6, 1e6, 5.0018806319660550048e-1, 4.9981193680339449952e-1},
      {1.005e6, 1e6, 9.9979232199053296997e-1, 2.0767800946703002892e-4},
      // The most degrees of freedom accepted: about 7 digits left.
      {1e8, 1e8, 5.0001880631945368147e-1, 4.9998119368054631853e-1},
  };
  for (const Row& r : rows) {
    const double tolerance = prefactor_tolerance(r.x, r.df);
    EXPECT_TRUE(relatively_near(float_of(chi2_cdf(F(r.x), F(r.df))), r.cdf, tolerance))
        << "cdf " << r.x << " df " << r.df;
    EXPECT_TRUE(relatively_near(float_of(chi2_sf(F(r.x), F(r.df))), r.sf, tolerance))
        << "sf " << r.x << " df " << r.df;
  }
  struct QuantileRow {
    double p, df, x;
  };
  const std::vector<QuantileRow> quantiles = {
      {1e-300, 10, 5.2103421693947038108e-60},
      {1e-10, 1, 1.5707963267948967337e-20},
      {0.05, 1, 3.9321400000195231684e-3},
      {0.5, 3, 2.3659738843753382661},
      {0.95, 1, 3.8414588206941244691},
      {0.975, 4, 1.1143286781877795099e+1},
      {0.9999999999, 10, 6.816761795190413511e+1},
      {0.99, 1000, 1.1069689943522173389e+3},
      {0.5, 1e6, 9.9999933333341234574e+5},
  };
  for (const QuantileRow& q : quantiles) {
    // The bisection ends on the computed tail's crossing, so the quantile carries the tail's
    // error divided by its elasticity (at least 1/2 for these rows, 1/df^2 near 0 for df 10).
    const double tolerance = (q.p == 1e-300 ? 20.0 : 4.0) * prefactor_tolerance(q.x, q.df);
    EXPECT_TRUE(relatively_near(float_of(chi2_quantile(F(q.p), F(q.df))), q.x, tolerance))
        << "quantile " << q.p << " df " << q.df;
  }
}

TEST(ChiSquare, Callables) {
  EXPECT_EQ(shown(call_with(chi2_cdf_closure(I(1)), {F(3.84), S("ignored")})), "0.949956478751295");
  EXPECT_EQ(shown(call_value(chi2_sf_closure(I(1)), F(3.84))), "0.050043521248705085");
  // n - 1 degrees of freedom for a sample of n.
  EXPECT_EQ(shown(call_value(variance_test_cdf_closure(I(11)), F(3.9402991361190596))),
            shown(chi2_cdf(F(3.9402991361190596), I(10))));
  EXPECT_EQ(shown(call_value(variance_test_sf_closure(I(2)), F(3.84))), "0.050043521248705085");
  EXPECT_EQ(shown(call_with(chi2_cdf_closure(I(1)), {})),
            "error: Type(\"unsupported operand for /\")");
  EXPECT_EQ(shown(fpmin_constant()), "1e-300");
}

TEST(ChiSquare, StopsOnTheWorkBudget) {
  work_bound(500);
  const PyResult r = chi2_quantile(F(0.95), I(5));
  EXPECT_TRUE(work_unbound());
  EXPECT_EQ(shown(r), "error: Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace tn::stats
