// p-values far in the tails: a tail formed as 1 minus the other would be 0.0 below 1e-16; the
// tests take each tail from erfc, the incomplete beta or the incomplete gamma function directly,
// so p-values below 1e-100 keep their leading digits. The references were computed with 40-digit
// arithmetic at the statistic the program computed (the z, t, chi-square or F shown beside them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric_test_util.h"
#include "solve_test_util.h"

namespace tn::stats::testing {
namespace {

// The value of one output of a solved answer, or NaN with a failure.
double output_of(const Answer& answer, const std::string& symbol) {
  for (const AnswerRow& row : answer.values)
    if (row.symbol == symbol && row.value.as_double()) return *row.value.as_double();
  ADD_FAILURE() << "no " << symbol << " in " << shown(answer);
  return kNaN;
}

struct TailCase {
  const char* call;
  const char* statistic;  // the output the reference was computed at
  double value;           // that output as the program computes it
  double p_value;         // the reference
  double tolerance;       // relative
};

TEST(ParametricPrecision, PValuesFarInTheTailsKeepTheirDigits) {
  // 0.5 * erfc(z / sqrt(2)): the rounding of the argument z / sqrt(2) alone moves the tail by
  // about z^2 / 2 units in the last place, hence the looser tolerance of the z tests.
  const std::vector<TailCase> cases = {
      {"solve('z_test_mean', xbar=25, mu0=0, sigma=1, n=1)", "z", 25.0, 6.1133934127651218e-138,
       1e-12},
      {"solve('z_test_mean', xbar=35, mu0=0, sigma=1, n=1, alternative='greater')", "z", 35.0,
       1.1249107064724062e-268, 1e-12},
      {"solve('z_test_mean', xbar=-30, mu0=0, sigma=1, n=1, alternative='less')", "z", -30.0,
       4.9067139271481871e-198, 1e-12},
      {"solve('proportion_z_test', x=1000, n=1000, p0=0.5)", "z", 31.622776601683796,
       1.7958327848005673e-219, 1e-12},
      {"solve('t_test_one_sample', x='0, 1, 2', mu0=-1e60)", "t", 1.732050807568877e+60,
       3.3333333333333347e-121, 1e-13},
      {"solve('t_test_one_sample', x='0, 1, 2, 3, 4, 5', mu0=-1e30, alternative='greater')", "t",
       1.3093073414159542e+30, 2.4664132850328995e-150, 1e-13},
      {"solve('t_test_one_sample', x='0, 1', mu0=-1e150)", "t", 2e+150, 3.1830988618379068e-151,
       1e-13},
      {"solve('t_test_summary_statistics', m1=1e27, s1=1, n1=3, m2=0, s2=1, n2=3, "
       "variance='pooled')",
       "t", 1.224744871391589e+27, 2.6666666666666667e-108, 1e-13},
      {"solve('chi_square_goodness_of_fit', observed='1000, 0')", "chi_square", 1000.0,
       1.7958327848007262e-219, 1e-13},
      {"solve('chi_square_independence', table='[[400, 0], [0, 400]]')", "chi_square", 800.0,
       5.3958656116079009e-176, 1e-13},
      {"solve('chi_square_variance_test', x='0, 1', sigma0=0.03, alternative='greater')",
       "chi_square", 555.5555555555555, 7.7882877117789328e-123, 1e-13},
      {"solve('f_test_variances', x='0, 1e60', y='0, 1, 2, 3')", "f", 2.9999999999999993e+119,
       2.6842246455726428e-179, 1e-13},
  };
  for (const TailCase& c : cases) {
    const Answer answer = solve_call(statistics_model(), c.call);
    EXPECT_EQ(output_of(answer, c.statistic), c.value) << c.call;
    EXPECT_TRUE(relatively_near(output_of(answer, "p_value"), c.p_value, c.tolerance)) << c.call;
  }
}

}  // namespace
}  // namespace tn::stats::testing
