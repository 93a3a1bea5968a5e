// Binomial, Poisson and hypergeometric terms at large counts and deep in the tails, against
// reference values computed outside the project:
//   - floats: python3 with mpmath at 40 to 50 digits (binomial(n, k) p^k (1 - p)^(n - k) with p the
//     double itself, exp(-lam) lam^k / k!, the regularized incomplete gamma for Poisson tails, and
//     a binomial tail summed term by term in mpmath until the terms fell below 1e-45 of the sum);
//   - exact sums: python3 big ints and fractions.Fraction, shown as float(Fraction) (correctly
//     rounded) and as the integer modulo 1000000007.
// The log-space terms carry an absolute error of a few units of rounding of their largest
// logarithm, so the tolerances grow with the counts: about 1e-11 relative at n = 100000 trials,
// 1e-9 at a Poisson mean of 1e6, where k log(lam) is near 1.4e7.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "numeric/discrete_terms.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/conversions.h"
#include "runtime/fraction.h"
#include "runtime/math_module.h"
#include "runtime/text_forms.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

struct Reference {
  const char* what;
  std::function<PyResult()> run;
  double expected;
  double relative_tolerance;
};

void check_references(const std::vector<Reference>& cases) {
  for (const Reference& c : cases) {
    const PyResult r = c.run();
    ASSERT_TRUE(r) << c.what << ": " << shown(r);
    const Result<double> x = value_to_float(*r);
    ASSERT_TRUE(x) << c.what;
    EXPECT_GT(*x, 0.0) << c.what;
    EXPECT_LE(std::fabs(*x - c.expected), c.relative_tolerance * c.expected)
        << c.what << ": got " << value_repr(*r) << ", relative error "
        << std::fabs(*x - c.expected) / c.expected;
  }
}

PyResult probability(const PyValue& f, double lam, std::int64_t k) {
  TN_TRY(const PyValue out, call_value(f, T({F(lam), I(k)})));
  return value_getitem(out, S("probability"));
}

PyResult fsum_of(PyResult terms) {
  if (!terms) return terms;
  return math_fsum(*terms);
}

TEST(DiscreteReference, BinomialTerms) {
  const auto pmf = [](std::int64_t k, std::int64_t n, double p) {
    return [=] { return binomial_pmf(I(k), I(n), F(p)); };
  };
  check_references({
      {"n 1e5, k 50000, p 0.5", pmf(50000, 100000, 0.5), 0.0025231262141967398855, 1e-10},
      {"n 1e5, k 30000, p 0.3", pmf(30000, 100000, 0.3), 0.0027529546483974279546, 1e-10},
      {"n 1e5, k 100, p 0.001", pmf(100, 100000, 0.001), 0.039880942234625597116, 1e-10},
      {"n 1e5, k 99000, p 0.99", pmf(99000, 100000, 0.99), 0.012678161323544588602, 1e-10},
      {"n 1e5, k 55000, p 0.5", pmf(55000, 100000, 0.5), 7.8255143439887798495e-221, 1e-10},
      {"n 60, k 59, p 0.01", pmf(59, 60, 0.01), 5.9400000000000072942e-117, 1e-13},
      // An upper tail below 1e-219, summed from its terms, never 1 - (lower tail).
      {"tail n 1e5, k >= 55000, p 0.5",
       [] { return fsum_of(binomial_pmf_range(55000, 100000, I(100000), F(0.5))); },
       4.3001708228573480954e-220, 1e-10},
  });
}

TEST(DiscreteReference, PoissonTerms) {
  const auto pmf = [](std::int64_t k, double lam) {
    return [=] { return poisson_log_pmf(I(k), F(lam)); };
  };
  const auto cdf = [](std::int64_t k, double lam) {
    return [=] { return poisson_cdf(I(k), F(lam)); };
  };
  const auto at_least = [](double lam, std::int64_t k) {
    return [=] { return probability(poisson_at_least_f(), lam, k); };
  };
  check_references({
      {"k 1e6 at its mean", pmf(1000000, 1e6), 0.0003989422471562440297, 1e-8},
      {"k 0, lam 700", pmf(0, 700.0), 9.8596765437597708567e-305, 1e-13},
      {"k 150, lam 1", pmf(150, 1.0), 6.4389063289961421621e-264, 1e-13},
      {"k 10, lam 200", pmf(10, 200.0), 3.9051753840895591694e-71, 1e-13},
      {"k 500, lam 1000", pmf(500, 1000.0), 4.1601554755355283914e-69, 1e-12},
      {"k 1, lam 1e-300", pmf(1, 1e-300), 1.0000000000000000251e-300, 1e-13},
      {"cdf k 10, lam 200", cdf(10, 200.0), 4.1095849434476323661e-71, 1e-13},
      {"cdf k 900, lam 1000", cdf(900, 1000.0), 0.00069776732779630678213, 1e-11},
      {"cdf k 1e6, lam 1e6", cdf(1000000, 1e6), 0.50026596148628365279, 1e-8},
      {"at least 40, lam 1", at_least(1.0, 40), 4.6214458403799128161e-49, 1e-13},
      {"at least 200, lam 50", at_least(50.0, 200), 2.0247590148473564259e-57, 1e-12},
      {"at least 1000001, lam 1e6", at_least(1e6, 1000001), 0.49973403851371634721, 1e-8},
  });
}

// float(Fraction(numerator, denominator)) and numerator mod 1000000007.
void expect_exact(const PyResult& numerator, const PyValue& denominator, const char* as_float,
                  std::int64_t residue) {
  ASSERT_TRUE(numerator) << shown(numerator);
  EXPECT_EQ(shown(builtin_float(*builtin_fraction(*numerator, denominator))), as_float);
  EXPECT_EQ(shown(value_mod(*numerator, I(1000000007))), std::to_string(residue));
}

TEST(DiscreteReference, HypergeometricAtLargePopulation) {
  // Population 100000 with 40000 successes, 5000 draws: mean 2000, standard deviation about 34.
  const PyValue total = *math_comb(I(100000), I(5000));
  const PyValue term = hypergeometric_term(I(40000), I(5000), I(100000), total);
  EXPECT_EQ(shown(builtin_float(*call_value(term, I(2000)))), "0.011815025376025311");
  expect_exact(hypergeometric_weight_sum(40000, 5000, 100000, 0, 1900), total,
               "0.001567594866100418", 23891731);
  // About 15 standard deviations below the mean.
  expect_exact(hypergeometric_weight_sum(40000, 5000, 100000, 0, 1500), total,
               "1.763489266134007e-51", 649304889);
}

TEST(DiscreteReference, SignTestSumsAtLargeN) {
  const PyValue outcomes = *value_pow(I(2), I(100000));
  expect_exact(binomial_coefficient_sum(100000, 0, 49000), outcomes, "1.294358019173449e-10",
               722127981);
  expect_exact(binomial_coefficient_sum(100000, 55000, 100000), outcomes, "4.300170822857348e-220",
               199865759);
}

}  // namespace
}  // namespace tn::stats
