// The incomplete beta function, Student's t and the F distribution: exact digits of the
// algorithm, its edge cases and refusals, deep tails and quantiles against high-precision
// references, and the callables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/f_distribution.h"
#include "numeric/incomplete_beta.h"
#include "numeric/t_distribution.h"
#include "numeric_test_util.h"
#include "runtime/builtins.h"
#include "runtime/gamma.h"
#include "runtime/work_budget.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Shared by the t and F quantile rows below, which expect this exact text whenever p is not
// strictly inside (0, 1).
const std::string kProbabilityRefusal =
    "refused: a probability strictly between 0 and 1 is required";
// Expected once a degrees-of-freedom argument exceeds 100000000; the rows reach it with 1e15 and
// 200000000 for t, and with 1e9 as the second df of F.
const std::string kDfRefusal = "refused: the degrees of freedom must be at most 100000000";

// Each result is shown as a pair of a regularized tail and its complement; the rows sit either
// side of a branch switch point and on it, then probe the ends and a pole.
TEST(IncompleteBeta, ExactDigitsAndEdgeCases) {
  // Expected digits from a float64 transcription of the same operations in Python 3.11.
  const auto beta = [](double a, double b, double x) {
    // The complement y is formed here as 1.0 - x in double, so these rows always hand over a
    // matching pair; the end-value rows below build x and y by hand instead.
    return [a, b, x] { return incomplete_beta(F(a), F(b), F(x), F(1.0 - x)); };
  };
  // Each row is a label, a thunk that runs the call, and the expected shown text of its result.
  check_results({
      {"below the switch point", beta(2.0, 3.0, 0.3), "(0.34829999999999955, 0.6517000000000004)"},
      {"above it", beta(2.0, 3.0, 0.5), "(0.6875000000000002, 0.31249999999999983)"},
      {"on it: the symmetric branch", beta(2.0, 2.0, 0.5), "(0.5, 0.5)"},
      {"a = b = 1/2", beta(0.5, 0.5, 0.5), "(0.5000000000000004, 0.49999999999999956)"},
      {"a = b = 5", beta(5.0, 5.0, 0.5), "(0.5000000000000007, 0.4999999999999994)"},
      {"small x", beta(1.5, 4.0, 0.1), "(0.17276906353976193, 0.827230936460238)"},
      // The end values come before lgamma, which would fail for a = 0.
      {"x = 0", [] { return incomplete_beta(I(0), I(1), I(0), I(1)); }, "(0.0, 1.0)"},
      {"y = 0", [] { return incomplete_beta(I(0), I(1), I(1), I(0)); }, "(1.0, 0.0)"},
      {"a pole of lgamma", [] { return incomplete_beta(I(0), I(1), F(0.5), F(0.5)); },
       "refused: math domain error"},
      {"NaN never converges", [] { return beta_continued_fraction(F(2.0), F(3.0), F(kNaN)); },
       "error: Other(\"ArithmeticError\")"},
  });
}

// The rows cover both signs of t, the Cauchy case at 1 df, quantiles on both sides of 0.5, then
// the refusals and the errors that pass straight through.
TEST(TDistribution, ExactDigitsAndEdgeCases) {
  check_results({
      {"cdf below 0", [] { return t_cdf(F(-2.0), I(5)); }, "0.05096973941492918"},
      {"sf below 0", [] { return t_sf(F(-2.0), I(5)); }, "0.9490302605850708"},
      {"cdf above 0", [] { return t_cdf(F(1.5), I(3)); }, "0.8847080673775886"},
      {"sf above 0", [] { return t_sf(F(1.5), I(3)); }, "0.11529193262241148"},
      {"Cauchy", [] { return t_cdf(F(-1.0), I(1)); }, "0.2500000000000002"},
      {"two-sided", [] { return t_two_sided_p(F(2.0), I(10)); }, "0.07338803477074045"},
      {"two-sided at 0", [] { return t_two_sided_p(I(0), I(4)); }, "1.0"},
      {"two-sided at infinity", [] { return t_two_sided_p(F(-kInf), I(4)); }, "0.0"},
      {"cdf(0)", [] { return t_cdf(I(0), I(4)); }, "0.5"},
      {"sf(0.0), even for df 0", [] { return t_sf(F(0.0), I(0)); }, "0.5"},
      {"quantile 0.5", [] { return t_quantile(F(0.5), I(4)); }, "0.0"},
      {"quantile 0.975, 15 df", [] { return t_quantile(F(0.975), I(15)); }, "2.131449545559774"},
      {"quantile 0.025, mirrored", [] { return t_quantile(F(0.025), I(5)); }, "-2.570581835636313"},
      {"quantile of the Cauchy", [] { return t_quantile(F(0.75), I(1)); }, "1.0"},
      {"quantile 0.999, 2 df", [] { return t_quantile(F(0.999), I(2)); }, "22.32712477011986"},
      {"quantile 0.3", [] { return t_quantile(F(0.3), I(10)); }, "-0.5415280387550145"},
      {"critical value", [] { return t_critical_for_confidence(F(0.95), I(15)); },
       "2.131449545559774"},
      {"quantile p = 0", [] { return t_quantile(I(0), I(3)); }, kProbabilityRefusal},
      {"quantile p = 1", [] { return t_quantile(F(1.0), I(3)); }, kProbabilityRefusal},
      {"quantile p NaN", [] { return t_quantile(F(kNaN), I(3)); }, kProbabilityRefusal},
      {"quantile p > 1", [] { return t_quantile(F(1.5), I(3)); }, kProbabilityRefusal},
      // Its mirror 1 - p rounds to 1.0.
      {"quantile p = 1e-300", [] { return t_quantile(F(1e-300), I(3)); }, kProbabilityRefusal},
      {"critical value, confidence 1", [] { return t_critical_for_confidence(I(1), I(3)); },
       "refused: the confidence level must be strictly between 0 and 1 (for example 0.95)"},
      {"t NaN", [] { return t_cdf(F(kNaN), I(5)); }, "error: Other(\"ArithmeticError\")"},
      {"t = 0 and df = 0", [] { return t_two_sided_p(I(0), I(0)); }, "error: ZeroDivision"},
      {"too many df", [] { return t_sf(F(1.0), F(1e15)); }, kDfRefusal},
      {"quantile, too many df", [] { return t_quantile(F(0.975), I(200000000)); }, kDfRefusal},
  });
  // One tail is exactly 1.0 minus the other, and the distribution is symmetric.
  for (const double t : {-3.0, -0.2, 0.7, 12.0}) {
    // The lower and upper tails are taken separately at the same t with 6 df, so the checks below
    // compare two independent results.
    const double lower = float_of(t_cdf(F(t), I(6)));
    const double upper = float_of(t_sf(F(t), I(6)));
    // Either direction of the subtraction may be the exact one, because one tail can be computed
    // as 1.0 minus the other; requiring both would reject a correct result.
    EXPECT_TRUE(lower == 1.0 - upper || upper == 1.0 - lower) << t;
    // Symmetry must hold bit for bit: the cdf at -t equals the sf at t, not just nearly.
    EXPECT_EQ(float_of(t_cdf(F(-t), I(6))), upper) << t;
  }
}

// f_tails shows the lower and upper tails as one pair; the rows include f = 0 and f < 0, where
// both df arguments are never read, so None and 1e12 pass without refusal.
TEST(FDistribution, ExactDigitsAndEdgeCases) {
  check_results({
      {"equal df at 1", [] { return f_tails(F(1.0), I(5), I(5)); },
       "(0.5000000000000003, 0.49999999999999967)"},
      {"tails", [] { return f_tails(F(2.5), I(3), I(12)); },
       "(0.8908452876049938, 0.10915471239500622)"},
      {"below 1", [] { return f_tails(F(0.4), I(10), I(4)); },
       "(0.10937500000000025, 0.8906249999999998)"},
      {"upper tail", [] { return f_tails(I(100), I(5), I(10)); },
       "(0.999999966830924, 3.316907599210102e-08)"},
      {"f = 0", [] { return f_tails(I(0), I(5), I(10)); }, "(0.0, 1.0)"},
      {"f < 0, df never looked at", [] { return f_tails(F(-2.0), none_value(), F(1e12)); },
       "(0.0, 1.0)"},
      {"quantile 0.5 with equal df", [] { return f_quantile(F(0.5), I(4), I(4)); },
       "0.9999999999999987"},
      {"quantile, upper search", [] { return f_quantile(F(0.95), I(3), I(12)); },
       "3.4902948194976045"},
      {"quantile, lower search", [] { return f_quantile(F(0.05), I(10), I(4)); },
       "0.2875174563075268"},
      {"quantile 0.99", [] { return f_quantile(F(0.99), I(2), I(30)); }, "5.390345863177879"},
      {"quantile p = 0", [] { return f_quantile(F(0.0), I(2), I(3)); }, kProbabilityRefusal},
      {"quantile p = 1", [] { return f_quantile(I(1), I(2), I(3)); }, kProbabilityRefusal},
      {"quantile p NaN", [] { return f_quantile(F(kNaN), I(2), I(3)); }, kProbabilityRefusal},
      {"f NaN", [] { return f_tails(F(kNaN), I(2), I(3)); }, "error: Other(\"ArithmeticError\")"},
      {"too many df", [] { return f_tails(F(1.0), I(5), F(1e9)); }, kDfRefusal},
  });
}

// The relative error that rounding the log-space prefactor
// lgamma(a + b) - lgamma(a) - lgamma(b) + a ln x + b ln y allows: a few units in the last place
// of its largest terms.
double prefactor_tolerance(double a, double b, double x, double y) {
  // The floor of 10 keeps the tolerance above 1e-14 even when every lgamma is near zero; for a = b
  // = 0.5 and x = y = 0.5 the sum is 10 + 2 * 0.572 + 2 * 0.347, about 1.18e-14.
  return 1e-15 *
         (10.0 + std::fabs(*lgamma_of(a + b)) + std::fabs(*lgamma_of(a)) +
          std::fabs(*lgamma_of(b)) + std::fabs(a * std::log(x)) + std::fabs(b * std::log(y)));
}

// Maps t onto the beta arguments a = df / 2, b = 1 / 2, x = df / (df + t^2), y = t^2 / (df + t^2);
// for t = 2 and df = 5 that is x = 5/9, y = 4/9. At t = 0, y = 0 and the tolerance is infinite,
// and no reference row uses it.
double t_tolerance(double t, double df) {
  return prefactor_tolerance(df / 2.0, 0.5, df / (df + t * t), t * t / (df + t * t));
}

// Here x = df1 f / (df1 f + df2) and y = df2 / (df1 f + df2); for f = 1 with df1 = df2 = 1, both
// are 0.5.
double f_tolerance(double f, double df1, double df2) {
  const double denominator = df1 * f + df2;
  return prefactor_tolerance(df1 / 2.0, df2 / 2.0, df1 * f / denominator, df2 / denominator);
}

// References computed with mpmath 1.3.0 at 60 significant digits from betainc(a, b, 0, x),
// regularized (t: half of I_x(df / 2, 1 / 2) in the tail beyond t; F: I_x(df1 / 2, df2 / 2) with
// x = df1 f / (df1 f + df2)); quantiles by bisection on those to 1e-40.
TEST(TDistribution, TailsAgainstReferences) {
  // One reference point: the statistic, its df, and the lower and upper tails from the
  // high-precision references.
  struct Row {
    double t, df, cdf, sf;
  };
  // The same t values repeat for 1, 2, 5, 30 and 1e6 df, so each tail shape is checked from the
  // Cauchy up to nearly normal.
  const std::vector<Row> rows = {
      {-40, 1, 7.9560899120258133183e-3, 9.9204391008797418668e-1},
      {-5, 1, 6.2832958189001183814e-2, 9.3716704181099881619e-1},
      {-1, 1, 2.5e-1, 7.5e-1},
      {0.5, 1, 6.4758361765043327418e-1, 3.5241638234956672582e-1},
      {2, 1, 8.5241638234956672582e-1, 1.4758361765043327418e-1},
      {10, 1, 9.6827448256944643049e-1, 3.1725517430553569515e-2},
      {-40, 2, 3.1220733609237031875e-4, 9.9968779266390762968e-1},
      {-5, 2, 1.8874775675311862909e-2, 9.8112522432468813709e-1},
      {-1, 2, 2.1132486540518711775e-1, 7.8867513459481288225e-1},
      {0.5, 2, 6.6666666666666666667e-1, 3.3333333333333333333e-1},
      {2, 2, 9.0824829046386301637e-1, 9.1751709536136983634e-2},
      {10, 2, 9.9507377148833715458e-1, 4.9262285116628454234e-3},
      {-40, 5, 9.2059810858864771776e-8, 9.9999990794018914114e-1},
      {-5, 5, 2.0523579900266612103e-3, 9.9794764200997333879e-1},
      {-1, 5, 1.816087338245613128e-1, 8.183912661754386872e-1},
      {0.5, 5, 6.8085056417953549665e-1, 3.1914943582046450335e-1},
      {2, 5, 9.4903026058507082188e-1, 5.0969739414929178123e-2},
      {10, 5, 9.999145262121285182e-1, 8.5473787871481795353e-5},
      {-40, 30, 6.8630225972032013936e-28, 1.0},
      {-5, 30, 1.1648342733503897566e-5, 9.999883516572664961e-1},
      {-1, 30, 1.6265430771301494562e-1, 8.3734569228698505438e-1},
      {0.5, 30, 6.8963849755743635702e-1, 3.1036150244256364298e-1},
      {2, 30, 9.7268747751850844804e-1, 2.731252248149155196e-2},
      {10, 30, 9.9999999997712374296e-1, 2.2876257041148065963e-11},
      // 1e6 df: the lgamma values near 6e6 leave about 9 digits.
      {-5, 1e6, 2.8669989354453707845e-7, 9.9999971330010645546e-1},
      {-1, 1e6, 1.5865537491678906464e-1, 8.4134462508321093536e-1},
      {0.5, 1e6, 6.9146240626381430611e-1, 3.0853759373618569389e-1},
      {2, 1e6, 9.7724973307434039579e-1, 2.2750266925659604211e-2},
      {10, 1e6, 1.0, 7.6393053840891247767e-24},
  };
  // The tolerance follows the rounding of the log-space prefactor at each row's own beta
  // arguments, so it grows where the lgamma terms are large, as at 1e6 df.
  for (const Row& r : rows) {
    const double tolerance = t_tolerance(r.t, r.df);
    EXPECT_TRUE(relatively_near(float_of(t_cdf(F(r.t), F(r.df))), r.cdf, tolerance))
        << "cdf " << r.t << " df " << r.df;
    EXPECT_TRUE(relatively_near(float_of(t_sf(F(r.t), F(r.df))), r.sf, tolerance))
        << "sf " << r.t << " df " << r.df;
  }
  // A quantile reference: the probability, the df and the exact t that the search should land on.
  struct QuantileRow {
    double p, df, t;
  };
  // The rows span both sides of 0.5, the exact Cauchy value 1.0 at p = 0.75, and a deep tail at
  // 1e6 df.
  const std::vector<QuantileRow> quantiles = {
      {0.001, 2, -2.2327124770119875202e+1},
      {0.025, 5, -2.570581835636315469},
      {0.75, 1, 1.0},
      {0.975, 30, 2.0422724563012378878},
      {0.9999, 1e6, 3.7190302747625712257},
      {0.995, 3, 5.8409093097333554113},
  };
  for (const QuantileRow& q : quantiles) {
    // Below 0.5 the search runs on the mirror 1 - p, whose rounding adds 1.1e-16 / p.
    const double mirror = q.p < 0.5 ? 1.1e-16 / q.p : 0.0;
    // Four times the cdf tolerance at the reference t, plus the mirror's share; for p = 0.001 the
    // mirror alone adds 1.1e-13.
    const double tolerance = 4.0 * t_tolerance(q.t, q.df) + mirror;
    EXPECT_TRUE(relatively_near(float_of(t_quantile(F(q.p), F(q.df))), q.t, tolerance))
        << "quantile " << q.p << " df " << q.df;
  }
}

// References for the F tails; each row checks both items of the pair that f_tails returns.
TEST(FDistribution, TailsAgainstReferences) {
  struct Row {
    double f, df1, df2, cdf, sf;
  };
  // The last two rows swap roles: with equal df, the cdf at 0.2 matches the sf at its reciprocal
  // 5, and the reverse, to about 13 digits.
  const std::vector<Row> rows = {
      {1, 1, 1, 5.0e-1, 5.0e-1},
      {1e6, 1, 1, 9.9936338043983888212e-1, 6.3661956016111787775e-4},
      {100, 5, 10, 9.999999668309240079e-1, 3.3169075992100938717e-8},
      {0.01, 5, 10, 4.0380698892661037452e-5, 9.9995961930110733896e-1},
      {1e-6, 10, 5, 3.7537030784668566312e-28, 1.0},
      {3, 30, 1000, 9.9999983659530888216e-1, 1.6340469111784088043e-7},
      {1.2, 100, 100, 8.182469803874898157e-1, 1.817530196125101843e-1},
      {5, 100, 100, 9.9999999999998983473e-1, 1.0165268915392896213e-14},
      {0.2, 100, 100, 1.0165268915392915248e-14, 9.9999999999998983473e-1},
  };
  for (const Row& r : rows) {
    const double tolerance = f_tolerance(r.f, r.df1, r.df2);
    // The pair is computed once, and item_of picks the lower tail (0) and the upper tail (1).
    const PyResult tails = f_tails(F(r.f), F(r.df1), F(r.df2));
    EXPECT_TRUE(relatively_near(item_of(tails, 0), r.cdf, tolerance)) << "cdf " << r.f;
    EXPECT_TRUE(relatively_near(item_of(tails, 1), r.sf, tolerance)) << "sf " << r.f;
  }
  struct QuantileRow {
    double p, df1, df2, f;
  };
  // The rows reach from p = 1e-10 to p = 0.999999999 and include the exact median 1.0 for equal
  // df.
  const std::vector<QuantileRow> quantiles = {
      {1e-10, 5, 10, 5.6613263822819515489e-5},
      {0.05, 3, 7, 1.125271660261075082e-1},
      {0.5, 4, 4, 1.0},
      {0.95, 1, 1, 1.6144763879758820773e+2},
      {0.99, 30, 1000, 1.71584416120924525},
      {0.999999999, 2, 2, 1.0000000272819322633e+9},
  };
  for (const QuantileRow& q : quantiles) {
    // Unlike the t quantiles, no mirror term is added: these searches run on p itself.
    const double tolerance = 4.0 * f_tolerance(q.f, q.df1, q.df2);
    EXPECT_TRUE(relatively_near(float_of(f_quantile(F(q.p), F(q.df1), F(q.df2))), q.f, tolerance))
        << "quantile " << q.p << " df " << q.df1 << ", " << q.df2;
  }
}

// Each closure fixes the degrees of freedom and takes the statistic as its argument, so its result
// must match the direct call.
TEST(TDistribution, Callables) {
  // The extra argument is ignored; 0.036694017385370224 is half of the two-sided p for t = 2 at 10
  // df, 0.07338803477074045, checked earlier.
  EXPECT_EQ(shown(call_with(t_half_tail_closure(I(10)), {F(2.0), S("ignored")})),
            "0.036694017385370224");
  EXPECT_EQ(shown(call_value(t_cdf_closure(I(5)), F(-2.0))), "0.05096973941492918");
  EXPECT_EQ(shown(call_value(t_sf_closure(I(5)), F(-2.0))), "0.9490302605850708");
  // n - 1 and n - 2 degrees of freedom for a sample of n.
  EXPECT_EQ(shown(call_value(one_sample_t_cdf_closure(I(10)), F(2.0))), shown(t_cdf(F(2.0), I(9))));
  EXPECT_EQ(shown(call_value(one_sample_t_sf_closure(I(10)), F(2.0))), shown(t_sf(F(2.0), I(9))));
  EXPECT_EQ(shown(call_value(correlation_t_cdf_closure(I(10)), F(2.0))),
            shown(t_cdf(F(2.0), I(8))));
  // The correlation sf is pinned to exact digits here rather than compared with t_sf at 8 df.
  EXPECT_EQ(shown(call_value(correlation_t_sf_closure(I(10)), F(2.0))), "0.0402581189786314");
  // These calls repeat values already checked above, now reached through the closures.
  EXPECT_EQ(shown(call_value(t_quantile_closure(I(15)), F(0.975))), "2.131449545559774");
  EXPECT_EQ(shown(call_value(f_cdf_closure(I(3), I(12)), F(2.5))), "0.8908452876049938");
  EXPECT_EQ(shown(call_value(f_sf_closure(I(3), I(12)), F(2.5))), "0.10915471239500622");
  // With no argument the body meets None at its first multiplication, and that error comes back as
  // the result.
  EXPECT_EQ(shown(call_with(t_cdf_closure(I(5)), {})),
            "error: Type(\"unsupported operand for *\")");
}

// A budget of 1000 work units is too small for the quantile search at 8 df, so the search stops
// partway.
TEST(TDistribution, StopsOnTheWorkBudget) {
  work_bound(1000);
  const PyResult r = t_quantile(F(0.975), I(8));
  // The test expects the bound to be gone once the call returns, so a spent budget does not reach
  // later tests.
  EXPECT_TRUE(work_unbound());
  // The search returns the work-limit error itself rather than a partial root.
  EXPECT_EQ(shown(r), "error: Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace tn::stats
