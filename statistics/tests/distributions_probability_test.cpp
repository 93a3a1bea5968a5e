// The probability capabilities end to end through the engine's solve: normal, sample-mean,
// binomial, exponential, geometric, negative binomial, hypergeometric and Poisson probabilities,
// discrete random variables and the probability of at least one occurrence. Answers, refusals
// after the procedure's name, deep tails, and the bounds that keep every solve short.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "numeric/discrete_terms.h"
#include "numeric_test_util.h"
#include "procedures/distributions.h"
#include "runtime/builtins.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "solve_test_util.h"

namespace tn::stats {
namespace {

using testing::check_cases;
using testing::shown;
using testing::solve_call;

TEST(DistributionSolve, EveryWorkedExampleGivesItsValues) {
  const std::map<std::string, std::string> expected = {
      {"binomial_at_least", "probability=0.8327102464000001"},
      {"binomial_at_most", "probability=0.3822806015999999"},
      {"binomial_exactly", "probability=0.21499084799999993"},
      {"binomial_mean_sd", "mean=15.0 variance=10.5 standard_deviation=3.24037034920393"},
      {"chi_square_critical_value",
       "critical_value=9.487729036781154 left_critical_value=0.7107230213973241"},
      {"ci_mean_known_sigma",
       "lower=49.38671468727993 upper=54.61328531272007 margin_of_error=2.613285312720072 "
       "critical_value=1.959963984540054"},
      // The answer follows the result, where "mean" comes after "df".
      {"ci_mean_t",
       "lower=11.623702162510888 upper=17.04296450415578 margin_of_error=2.709631170822446 "
       "critical_value=2.570581835636313 df=5 mean=14.333333333333334"},
      {"ci_mean_t_summary",
       "lower=22.868550454440225 upper=27.131449545559775 margin_of_error=2.131449545559774 "
       "critical_value=2.131449545559774 df=15"},
      {"ci_proportion",
       "proportion=0.4 lower=0.3123477459423419 upper=0.48765225405765816 "
       "margin_of_error=0.08765225405765815"},
      {"ci_two_means",
       "difference=3.8000000000000007 lower=0.2782954860255704 upper=7.3217045139744314 "
       "df=7.174149270803547 standard_error=1.4966629547095767"},
      {"ci_variance",
       "variance=6.666666666666666 lower=2.5975708672276663 upper=40.10210251215189 "
       "sd_lower=1.6116981315456274 sd_upper=6.332622088215267"},
      {"discrete_random_variable",
       "expected_value=1.7000000000000002 variance=0.81 standard_deviation=0.9"},
      {"exponential_probability_above", "probability=0.22313016014842982"},
      {"exponential_probability_below", "probability=0.7768698398515702"},
      {"f_critical_value", "critical_value=3.0983912121407844"},
      {"geometric_probability", "probability=0.1024 cumulative=0.5904"},
      {"hypergeometric_probability",
       "probability=0.20983971757065453 cumulative=0.9517396968037909"},
      {"inverse_normal", "x=119.22327348316901 z=1.2815515655446008"},
      {"negative_binomial_probability", "probability=0.12441600000000003"},
      {"normal_probability_above", "probability=0.02275013194817922 z=2.0"},
      {"normal_probability_below", "probability=0.9087887802741321 z=1.3333333333333333"},
      {"normal_probability_between", "probability=0.6826894921370859 z_a=-1.0 z_b=1.0"},
      {"poisson_at_least", "probability=0.9084218055563291"},
      {"poisson_at_most", "probability=0.2381033055535444"},
      {"poisson_exactly", "probability=0.14652511110987348"},
      {"probability_at_least_one", "probability=0.67232 none=0.3276800000000001"},
      {"sample_mean_probability_above", "probability=0.15865525393145707 z=1.0 standard_error=2.0"},
      {"sample_mean_probability_below", "probability=0.8413447460685429 z=1.0 standard_error=2.0"},
      {"t_critical_value", "critical_value=2.228138851986274"},
      {"wilson_interval",
       "proportion=0.15 lower=0.052368745896216595 upper=0.36041886474075696 "
       "center=0.20639380531848678"},
      {"z_critical_value", "critical_value=1.959963984540054"},
  };
  const ModelPack& model = statistics_model();
  for (const CoreBinding& core : distributions_cores()) {
    const auto it = expected.find(std::string(core.key));
    ASSERT_NE(it, expected.end()) << core.key;
    const Procedure* proc = nullptr;
    for (const Procedure& p : model.procedures)
      if (p.key == core.key) proc = &p;
    ASSERT_NE(proc, nullptr) << core.key;
    const Answer answer = solve_call(model, proc->structured_example);
    EXPECT_EQ(shown(answer), it->second) << core.key;
    EXPECT_TRUE(answer.value.has_value()) << core.key;
  }
  EXPECT_EQ(distributions_cores().size(), expected.size());
}

TEST(ProbabilitySolve, NormalAndSampleMeanProbabilities) {
  check_cases({
      {"solve('normal_probability_below', x=100, mu=100, sigma=15)", "probability=0.5 z=0.0"},
      {"solve('normal_probability_above', x=100, mu=100, sigma=15)", "probability=0.5 z=0.0"},
      // Both z-scores positive: the difference of the upper tails sf(2) - sf(3).
      {"solve('normal_probability_between', a=130, b=145, mu=100, sigma=15)",
       "probability=0.021400233916549122 z_a=2.0 z_b=3.0"},
      // z_a = 0 takes the lower tails: Phi(1) - 0.5.
      {"solve('normal_probability_between', a=100, b=115, mu=100, sigma=15)",
       "probability=0.3413447460685429 z_a=0.0 z_b=1.0"},
      {"solve('normal_probability_between', a=-1, b=2, mu=0, sigma=1)",
       "probability=0.8185946141203637 z_a=-1.0 z_b=2.0"},
      {"solve('inverse_normal', p=0.5, mu=100, sigma=15)", "x=100.0 z=0.0"},
      // Above 0.5 the quantile is the negated quantile of 1 - p, and 1 - 0.95 is not 0.05.
      {"solve('inverse_normal', p=0.95, mu=50, sigma=10)",
       "x=66.44853626951473 z=1.6448536269514724"},
      {"solve('inverse_normal', p=0.05, mu=50, sigma=10)",
       "x=33.55146373048527 z=-1.6448536269514729"},
      {"solve('inverse_normal', p=1e-300, mu=0, sigma=1)",
       "x=-37.0470962993612 z=-37.0470962993612"},
      {"solve('sample_mean_probability_below', x=52, mu=50, sigma=10, n=1)",
       "probability=0.579259709439103 z=0.2 standard_error=10.0"},
      {"solve('sample_mean_probability_below', x=97, mu=100, sigma=15, n=36)",
       "probability=0.1150696702217083 z=-1.2 standard_error=2.5"},
      {"solve('sample_mean_probability_above', x=97, mu=100, sigma=15, n=36)",
       "probability=0.8849303297782917 z=-1.2 standard_error=2.5"},
      // Far out the tails saturate; an infinite z has no JSON number and is shown as null.
      {"solve('normal_probability_above', x=40, mu=0, sigma=1)", "probability=0.0 z=40.0"},
      {"solve('normal_probability_below', x=40, mu=0, sigma=1)", "probability=1.0 z=40.0"},
      {"solve('normal_probability_below', x=1e308, mu=-1e308, sigma=1)", "probability=1.0 z=null"},
      {"solve('sample_mean_probability_above', x=1e308, mu=-1e308, sigma=1, n=1)",
       "probability=0.0 z=null standard_error=1.0"},
  });
}

TEST(ProbabilitySolve, BinomialProbabilities) {
  check_cases({
      {"solve('binomial_exactly', n=20, k=5, p=0.25)", "probability=0.20233115185692457"},
      // (1 - p)^n and p^n, up to rounding.
      {"solve('binomial_exactly', n=10, k=0, p=0.4)", "probability=0.0060466176"},
      {"solve('binomial_at_least', n=10, k=10, p=0.4)", "probability=0.00010485760000000014"},
      // All n + 1 counts: the whole support.
      {"solve('binomial_at_most', n=10, k=10, p=0.4)", "probability=1.0"},
      {"solve('binomial_at_least', n=10, k=0, p=0.4)", "probability=1.0"},
      {"solve('binomial_exactly', n=10.0, k=3, p=0.4)", "probability=0.21499084799999993"},
      {"solve('binomial_mean_sd', n=12, p=0.5)",
       "mean=6.0 variance=3.0 standard_deviation=1.7320508075688772"},
      // The trial limit is inclusive, and the mean and deviation have none.
      {"solve('binomial_exactly', n=100000, k=50000, p=0.5)", "probability=0.002523126214182529"},
      {"solve('binomial_exactly', n=100000, k=0, p=0.00001)", "probability=0.3678776017665722"},
      {"solve('binomial_mean_sd', n=100001, p=0.25)",
       "mean=25000.25 variance=18750.1875 standard_deviation=136.93132402777678"},
  });
}

TEST(ProbabilitySolve, ExponentialProbabilities) {
  check_cases({
      {"solve('exponential_probability_below', x=0, rate=0.5)", "probability=0.0"},
      {"solve('exponential_probability_above', x=0, rate=0.5)", "probability=1.0"},
      {"solve('exponential_probability_below', x=5, mean=10)", "probability=0.3934693402873666"},
      {"solve('exponential_probability_above', x=5, mean=10)", "probability=0.6065306597126334"},
      // -expm1 keeps the digits of a tiny probability that 1 - exp would lose.
      {"solve('exponential_probability_below', x=1, rate=1e-12)", "probability=9.999999999995e-13"},
      {"solve('exponential_probability_above', x=746, rate=1)", "probability=0.0"},
      {"solve('exponential_probability_below', x=38, rate=1)", "probability=1.0"},
  });
}

TEST(ProbabilitySolve, WaitingTimesAndSamplingWithoutReplacement) {
  check_cases({
      {"solve('geometric_probability', p=0.5, k=3)", "probability=0.125 cumulative=0.875"},
      {"solve('geometric_probability', p=0.3, k=1)", "probability=0.3 cumulative=0.3"},
      {"solve('geometric_probability', p=0.5, k=9223372036854775807)",
       "probability=0.0 cumulative=1.0"},
      {"solve('negative_binomial_probability', r=2, p=0.5, n=5)",
       "probability=0.12500000000000003"},
      // r = n gives p^r, r = 1 the geometric probability of trial n.
      {"solve('negative_binomial_probability', r=4, p=0.3, n=4)",
       "probability=0.008099999999999996"},
      {"solve('negative_binomial_probability', r=1, p=0.3, n=4)",
       "probability=0.10289999999999999"},
      // The floats nearest 77/323 and 913/969.
      {"solve('hypergeometric_probability', N=20, K=8, n=5, k=3)",
       "probability=0.23839009287925697 cumulative=0.9422084623323014"},
      // k above K, and n - k above N - K.
      {"solve('hypergeometric_probability', N=10, K=2, n=5, k=3)",
       "probability=0.0 cumulative=1.0"},
      {"solve('hypergeometric_probability', N=10, K=8, n=5, k=1)",
       "probability=0.0 cumulative=0.0"},
      {"solve('hypergeometric_probability', N=7, K=7, n=7, k=7)", "probability=1.0 cumulative=1.0"},
  });
}

// A probability over a distribution's whole support is certain: exactly 1.0, although the
// rounded terms of the support need not sum to it (at n = 100000, p = 0.5 they sum to
// 0.9999999999976803).
TEST(ProbabilitySolve, TheWholeSupportIsCertain) {
  check_cases({
      {"solve('binomial_at_least', n=100000, k=0, p=0.5)", "probability=1.0"},
      {"solve('binomial_at_most', n=100000, k=100000, p=0.5)", "probability=1.0"},
      {"solve('binomial_at_least', n=100000, k=0, p=0.00001)", "probability=1.0"},
      {"solve('binomial_at_most', n=5000, k=5000, p=0.999)", "probability=1.0"},
      {"solve('binomial_at_most', n=1, k=1, p=0.3)", "probability=1.0"},
      {"solve('poisson_at_least', lam=1000, k=0)", "probability=1.0"},
      // Every count from max(0, n - (N - K)) to min(n, K), summed exactly.
      {"solve('hypergeometric_probability', N=500, K=200, n=300, k=200)",
       "probability=8.226098352512036e-64 cumulative=1.0"},
      // The tails short of the whole support are still summed.
      {"solve('binomial_at_least', n=10, k=1, p=0.4)", "probability=0.9939533824000001"},
      {"solve('binomial_at_most', n=10, k=9, p=0.4)", "probability=0.9998951424"},
  });
}

TEST(ProbabilitySolve, PoissonProbabilities) {
  check_cases({
      {"solve('poisson_exactly', lam=3.5, k=6)", "probability=0.07709834987526794"},
      // k above lam: the upper tail summed directly from k on.
      {"solve('poisson_at_least', lam=3.5, k=6)", "probability=0.14238644690422167"},
      // exp(-lam) exactly: lgamma(1) is 0.0.
      {"solve('poisson_exactly', lam=4, k=0)", "probability=0.01831563888873418"},
      {"solve('poisson_at_most', lam=4, k=0)", "probability=0.01831563888873418"},
      {"solve('poisson_at_least', lam=4, k=0)", "probability=1.0"},
      // k equal to lam: 1 - P(X <= k - 1).
      {"solve('poisson_at_least', lam=4.0, k=4)", "probability=0.5665298796332912"},
      {"solve('poisson_at_least', lam=1, k=1000)", "probability=0.0"},
      {"solve('poisson_exactly', lam=1, k=1000)", "probability=0.0"},
      {"solve('poisson_exactly', lam=1000, k=0)", "probability=0.0"},
      {"solve('poisson_at_most', lam=1000, k=0)", "probability=0.0"},
  });
}

TEST(ProbabilitySolve, DiscreteRandomVariableAndAtLeastOne) {
  check_cases({
      {"solve('discrete_random_variable', x='10, 20', p='0.25, 0.75')",
       "expected_value=17.5 variance=18.75 standard_deviation=4.330127018922194"},
      {"solve('discrete_random_variable', x='7', p='1')",
       "expected_value=7.0 variance=0.0 standard_deviation=0.0"},
      // A sum within 1e-9 of 1 passes and the probabilities are used unscaled.
      {"solve('discrete_random_variable', x='1, 2', p='0.5, 0.5000000005')",
       "expected_value=1.500000001 variance=0.250000000125 standard_deviation=0.500000000125"},
      // Two formulas: the outputs add up to 1 only to float precision.
      {"solve('probability_at_least_one', p=0.1, n=10)",
       "probability=0.6513215599000001 none=0.3486784401000001"},
      {"solve('probability_at_least_one', p=1, n=10)", "probability=1.0 none=0.0"},
      {"solve('probability_at_least_one', p=0, n=10)", "probability=0.0 none=1.0"},
      {"solve('probability_at_least_one', p=0.5, n=9223372036854775807)",
       "probability=1.0 none=0.0"},
  });
}

TEST(ProbabilitySolve, RefusalsNameTheProcedure) {
  const std::string normal_below = "INVALID_INPUT: Normal probability below a value: ";
  const std::string between = "INVALID_INPUT: Normal probability between two values: ";
  const std::string inverse = "INVALID_INPUT: Inverse normal (normal percentile): ";
  const std::string binomial = "INVALID_INPUT: Binomial probability: ";
  const std::string exponential = "INVALID_INPUT: Exponential probability below a value: ";
  const std::string geometric = "INVALID_INPUT: Geometric distribution: first success on trial k: ";
  const std::string negative = "INVALID_INPUT: Negative binomial: r-th success on trial n: ";
  const std::string hyper =
      "INVALID_INPUT: Hypergeometric probability (sampling without replacement): ";
  const std::string poisson = "INVALID_INPUT: Poisson probability: ";
  const std::string variable =
      "INVALID_INPUT: Expected value and variance of a discrete random variable: ";
  check_cases({
      {"solve('normal_probability_below', x=120, mu=100, sigma=0)",
       normal_below + "the standard deviation must be a positive number."},
      {"solve('normal_probability_between', a=115, b=115, mu=100, sigma=15)",
       between + "the lower bound a must be below the upper bound b."},
      {"solve('normal_probability_between', a=130, b=90, mu=100, sigma=15)",
       between + "the lower bound a must be below the upper bound b."},
      {"solve('normal_probability_between', a=130, b=90, mu=100, sigma=-15)",
       between + "the standard deviation must be a positive number."},
      {"solve('inverse_normal', p=0, mu=100, sigma=15)",
       inverse + "the cumulative probability must be a probability strictly between 0 and 1."},
      {"solve('inverse_normal', p=1, mu=100, sigma=15)",
       inverse + "the cumulative probability must be a probability strictly between 0 and 1."},
      {"solve('inverse_normal', p=1, mu=100, sigma=0)",
       inverse + "the standard deviation must be a positive number."},
      {"solve('sample_mean_probability_below', x=52, mu=50, sigma=0, n=25)",
       "INVALID_INPUT: Probability that a sample mean is below a value: sigma must be a positive "
       "number."},
      // k is checked against n before p is looked at.
      {"solve('binomial_exactly', n=10, k=11, p=1.5)",
       binomial + "exactly k successes: k cannot exceed the number of trials n."},
      {"solve('binomial_at_most', n=10, k=3, p=0)",
       binomial + "at most k successes: p must be a probability strictly between 0 and 1."},
      {"solve('binomial_at_least', n=10, k=3, p=1)",
       binomial + "at least k successes: p must be a probability strictly between 0 and 1."},
      {"solve('binomial_mean_sd', n=50, p=1.3)",
       "INVALID_INPUT: Mean and standard deviation of a binomial distribution: p must be a "
       "probability strictly between 0 and 1."},
      {"solve('exponential_probability_below', x=3, rate=-2)",
       exponential + "the rate must be a positive number."},
      {"solve('exponential_probability_below', x=3, mean=0)",
       exponential + "the mean must be a positive number."},
      {"solve('exponential_probability_below', x=3, rate=0.1, mean=10)",
       exponential + "give either the rate or the mean (not both)."},
      {"solve('exponential_probability_below', x=3)",
       exponential + "give either the rate or the mean (not both)."},
      {"solve('exponential_probability_below', x=-1, rate=-2)",
       exponential + "the rate must be a positive number."},
      {"solve('exponential_probability_below', x=-1, rate=2)", exponential + "x must be >= 0."},
      {"solve('geometric_probability', p=1, k=3)",
       geometric + "p must be a probability strictly between 0 and 1."},
      {"solve('negative_binomial_probability', r=6, p=0.4, n=4)",
       negative + "the r-th success cannot occur before trial r."},
      {"solve('negative_binomial_probability', r=3, p=2, n=7)",
       negative + "p must be a probability strictly between 0 and 1."},
      {"solve('hypergeometric_probability', N=10, K=12, n=3, k=1)",
       hyper + "the successes in the population (K) and the draws (n) cannot exceed the "
               "population size (N)."},
      {"solve('hypergeometric_probability', N=10, K=3, n=12, k=1)",
       hyper + "the successes in the population (K) and the draws (n) cannot exceed the "
               "population size (N)."},
      {"solve('hypergeometric_probability', N=10, K=3, n=4, k=5)",
       hyper + "k cannot exceed the number of draws n."},
      {"solve('poisson_exactly', lam=-4, k=2)",
       poisson + "exactly k events: lambda must be a positive number."},
      {"solve('discrete_random_variable', x='0, 1', p='0.5, 0.6')",
       variable + "probabilities must be non-negative and sum to 1."},
      // The sum is exactly 1, but one probability is negative.
      {"solve('discrete_random_variable', x='0, 1', p='1.5, -0.5')",
       variable + "probabilities must be non-negative and sum to 1."},
      {"solve('discrete_random_variable', x='0, 1, 2', p='0.5, 0.6')",
       variable + "values and probabilities must have the same length."},
      {"solve('probability_at_least_one', p=1.5, n=10)",
       "INVALID_INPUT: Probability of at least one occurrence: the probability of the event on "
       "one trial must be a probability between 0 and 1."},
  });
}

// The catalogue's "min" of a count, and its type "integer", make the engine refuse a count below
// the minimum or not whole before any procedure runs; without them the procedures' whole-number
// checks, in their order, are what the user reads.
TEST(ProbabilitySolve, WholeNumberRefusalsOfTheProcedures) {
  const ModelPack unchecked = testing::model_without_input_checks();
  const std::string whole = " must be a whole number >= ";
  const std::string hyper =
      "INVALID_INPUT: Hypergeometric probability (sampling without replacement): ";
  check_cases(
      unchecked,
      {
          {"solve('sample_mean_probability_below', x=52, mu=50, sigma=10, n=0)",
           "INVALID_INPUT: Probability that a sample mean is below a value: n" + whole + "1."},
          {"solve('sample_mean_probability_above', x=52, mu=50, sigma=-1, n=0)",
           "INVALID_INPUT: Probability that a sample mean is above a value: sigma must "
           "be a positive number."},
          {"solve('binomial_exactly', n=0, k=-1, p=0.5)",
           "INVALID_INPUT: Binomial probability: exactly k successes: n" + whole + "1."},
          // Both whole-number checks come before the limit on n.
          {"solve('binomial_at_most', n=200000, k=-1, p=0.5)",
           "INVALID_INPUT: Binomial probability: at most k successes: k" + whole + "0."},
          {"solve('binomial_at_least', n=2.5, k=1, p=0.5)",
           "INVALID_INPUT: Binomial probability: at least k successes: n" + whole + "1."},
          {"solve('binomial_mean_sd', n=0, p=1.3)",
           "INVALID_INPUT: Mean and standard deviation of a binomial distribution: n" + whole +
               "1."},
          {"solve('geometric_probability', p=1, k=0)",
           "INVALID_INPUT: Geometric distribution: first success on trial k: p must be a "
           "probability strictly between 0 and 1."},
          {"solve('geometric_probability', p=0.5, k=2.5)",
           "INVALID_INPUT: Geometric distribution: first success on trial k: k" + whole + "1."},
          {"solve('negative_binomial_probability', r=0, p=2, n=4)",
           "INVALID_INPUT: Negative binomial: r-th success on trial n: r" + whole + "1."},
          // n is validated before p, against the catalogue's order.
          {"solve('negative_binomial_probability', r=3, p=2, n=0)",
           "INVALID_INPUT: Negative binomial: r-th success on trial n: n" + whole + "1."},
          {"solve('hypergeometric_probability', N=0, K=3, n=4, k=5)", hyper + "N" + whole + "1."},
          {"solve('hypergeometric_probability', N=10, K=-1, n=4, k=5)", hyper + "K" + whole + "0."},
          {"solve('hypergeometric_probability', N=10, K=3, n=0, k=5)", hyper + "n" + whole + "1."},
          {"solve('hypergeometric_probability', N=10, K=3, n=4, k=0.5)",
           hyper + "k" + whole + "0."},
          // lambda is checked before k.
          {"solve('poisson_at_least', lam=0, k=-1)",
           "INVALID_INPUT: Poisson probability: at least k events: lambda must be a "
           "positive number."},
          {"solve('poisson_at_most', lam=4, k=1.5)",
           "INVALID_INPUT: Poisson probability: at most k events: k" + whole + "0."},
          // Two empty lists pass the length test and fail the sum test.
          {"solve('discrete_random_variable', x='', p='')",
           "INVALID_INPUT: Expected value and variance of a discrete random variable: "
           "probabilities must be non-negative and sum to 1."},
          {"solve('probability_at_least_one', p=0.5, n=2.5)",
           "INVALID_INPUT: Probability of at least one occurrence: the number of trials" + whole +
               "1."},
      });
}

// Far tails come out as positive numbers with the digits of their log-space terms, never as 0.0
// or as 1 minus something. The references are exact sums (mpmath, 60 digits) at the exact float
// inputs; rounding the exponent of a term (a few hundred) costs the terms about 1e-14 of relative
// accuracy, and erfc's rounded argument near 21 costs about 21^2 * 2^-53 = 1e-13.
TEST(ProbabilitySolve, DeepTailsKeepTheirDigits) {
  struct Tail {
    const char* call;
    double reference;
  };
  const std::vector<Tail> tails = {
      {"solve('binomial_at_least', n=200, k=150, p=0.1)", 2.4283368147082552e-105},
      {"solve('binomial_exactly', n=200, k=150, p=0.1)", 2.3390840557753666e-105},
      {"solve('binomial_at_most', n=200, k=5, p=0.9)", 1.5015295625120452e-186},
      {"solve('poisson_at_least', lam=1, k=70)", 3.115010831318207e-101},
      {"solve('poisson_at_most', lam=1000, k=100)", 6.042524933789374e-293},
      {"solve('negative_binomial_probability', r=200, p=0.1, n=200)", 1.000000000000001110e-200},
      {"solve('normal_probability_above', x=30, mu=0, sigma=1)", 4.906713927148187e-198},
      {"solve('normal_probability_below', x=-29.5, mu=0, sigma=1)", 1.4394745522291793e-191},
      {"solve('normal_probability_between', a=30, b=31, mu=0, sigma=1)", 4.9067139271479176e-198},
      {"solve('sample_mean_probability_above', x=30, mu=0, sigma=5, n=25)", 4.906713927148187e-198},
      // Exact fractions: the nearest floats.
      {"solve('hypergeometric_probability', N=1000, K=500, n=500, k=20)", 2.6319857208728308e-229},
  };
  for (const Tail& t : tails) {
    const Answer answer = solve_call(statistics_model(), t.call);
    ASSERT_EQ(answer.outcome, "SOLVED") << t.call << ": " << answer.message;
    ASSERT_TRUE(answer.value.has_value()) << t.call;
    EXPECT_GT(*answer.value, 0.0) << t.call;
    EXPECT_TRUE(testing::relatively_near(*answer.value, t.reference, 2e-13)) << t.call;
  }
  EXPECT_EQ(testing::solved("solve('hypergeometric_probability', N=1000, K=500, n=500, k=20)"),
            "probability=2.6319857208728308e-229 cumulative=2.6365432412100862e-229");
}

// Counts drive the length of the sums and the size of the exact coefficients; beyond the bounds
// the procedures refuse up front, so that no count can hold a worker for long.
TEST(ProbabilitySolve, CountsBeyondTheBoundsAreRefused) {
  check_cases({
      {"solve('binomial_exactly', n=100001, k=5, p=0.25)",
       "INVALID_INPUT: Binomial probability: exactly k successes: n must be at most 100000 "
       "trials."},
      {"solve('binomial_at_least', n=100001, k=5, p=0.25)",
       "INVALID_INPUT: Binomial probability: at least k successes: n must be at most 100000 "
       "trials."},
      {"solve('negative_binomial_probability', r=1, p=0.5, n=100000)", "probability=0.0"},
      {"solve('negative_binomial_probability', r=1, p=0.5, n=100001)",
       "INVALID_INPUT: Negative binomial: r-th success on trial n: n must be at most 100000 "
       "trials."},
      {"solve('hypergeometric_probability', N=100000, K=10, n=20, k=1)",
       "probability=0.0019965824272969554 cumulative=0.9999982916238167"},
      {"solve('hypergeometric_probability', N=100001, K=10, n=20, k=1)",
       "INVALID_INPUT: Hypergeometric probability (sampling without replacement): the population "
       "size N must be at most 100000."},
      {"solve('poisson_at_most', lam=2, k=1000000)", "probability=1.0"},
      {"solve('poisson_at_least', lam=2, k=1000000)", "probability=0.0"},
      {"solve('poisson_at_most', lam=2, k=1000001)",
       "INVALID_INPUT: Poisson probability: at most k events: k must be at most 1000000."},
      {"solve('poisson_exactly', lam=2, k=9223372036854775807)",
       "INVALID_INPUT: Poisson probability: exactly k events: k must be at most 1000000."},
  });
}

// Valid inputs at the edges of the float range are answered, or refused with a message the user
// can act on, never ended as an engine defect or shown without values.
TEST(ProbabilitySolve, ExtremeInputsAreAnsweredOrRefusedClearly) {
  const std::string inverse = "INVALID_INPUT: Inverse normal (normal percentile): ";
  check_cases({
      // Subnormal probabilities: answered while the refinement stays in range.
      {"solve('inverse_normal', p=1e-310, mu=0, sigma=1)",
       "x=-37.663060331949524 z=-37.663060331949524"},
      {"solve('inverse_normal', p=5e-311, mu=0, sigma=1)",
       inverse + "the cumulative probability is too close to 0 to compute its percentile in "
                 "floating-point arithmetic."},
      {"solve('inverse_normal', p=5e-324, mu=0, sigma=1)",
       inverse + "the cumulative probability is too close to 0 to compute its percentile in "
                 "floating-point arithmetic."},
      {"solve('inverse_normal', p=0.9, mu=1e308, sigma=1e308)",
       inverse + "the values are too large to compute this result in floating-point "
                 "arithmetic."},
      {"solve('inverse_normal', p=0.5, mu=7, sigma=1e308)", "x=7.0 z=0.0"},
      // sigma / sqrt(n) underflows to 0.0.
      {"solve('sample_mean_probability_below', x=1, mu=0, sigma=5e-324, n=4)",
       "INVALID_INPUT: Probability that a sample mean is below a value: the standard error sigma "
       "/ sqrt(n) is too small to represent as a floating-point number."},
      {"solve('sample_mean_probability_above', x=0, mu=0, sigma=5e-324, n=4)",
       "INVALID_INPUT: Probability that a sample mean is above a value: the standard error sigma "
       "/ sqrt(n) is too small to represent as a floating-point number."},
      {"solve('sample_mean_probability_below', x=1, mu=0, sigma=5e-324, n=1)",
       "probability=1.0 z=null standard_error=5e-324"},
      // 1 / mean overflows: an infinite rate would make 0 * inf of x = 0.
      {"solve('exponential_probability_above', x=0, mean=5e-324)",
       "INVALID_INPUT: Exponential probability above a value: the mean is too small: its rate 1 / "
       "mean is beyond the range of floating-point numbers."},
      {"solve('exponential_probability_below', x=0, mean=1e-308)", "probability=0.0"},
      // A product or a square beyond the float range.
      {"solve('discrete_random_variable', x='1e308, -1e308', p='0.5, 0.5')",
       "INVALID_INPUT: Expected value and variance of a discrete random variable: the values are "
       "too large to compute this result in floating-point arithmetic."},
      {"solve('discrete_random_variable', x='1e200, 0', p='0.5, 0.5')",
       "INVALID_INPUT: Expected value and variance of a discrete random variable: the values are "
       "too large to compute this result in floating-point arithmetic."},
      {"solve('discrete_random_variable', x='1e308, 1e308', p='0.5, 0.5')",
       "expected_value=1e+308 variance=0.0 standard_deviation=0.0"},
      // Probabilities whose sum overflows do not sum to 1.
      {"solve('discrete_random_variable', x='1, 2', p='1.7e308, 1.7e308')",
       "INVALID_INPUT: Expected value and variance of a discrete random variable: probabilities "
       "must be non-negative and sum to 1."},
  });
}

// The cumulative is one exact fraction over C(N, n), summed from whichever end of the support is
// shorter; it must be the float of the exact sum of the reduced terms 0 .. k.
TEST(ProbabilityCores, HypergeometricCumulativeIsTheExactSumOfItsTerms) {
  struct Population {
    std::int64_t N, K, n;
  };
  for (const Population pop : {Population{40, 15, 12}, Population{40, 30, 25}, Population{9, 9, 4},
                               Population{30, 0, 7}}) {
    const PyValue total = *math_comb(int_value(pop.N), int_value(pop.n));
    const PyValue term =
        hypergeometric_term(int_value(pop.K), int_value(pop.n), int_value(pop.N), total);
    std::vector<PyValue> terms;
    for (std::int64_t k = 0; k <= pop.n; ++k) {
      terms.push_back(*call_value(term, int_value(k)));
      const PyValue exact = *builtin_sum(list_from_vec(terms));
      const PyResult result = hypergeometric_probability(int_value(pop.N), int_value(pop.K),
                                                         int_value(pop.n), int_value(k));
      ASSERT_TRUE(result.has_value()) << testing::shown(result);
      const PyValue cumulative = *value_getitem(*result, str_value("cumulative"));
      EXPECT_EQ(cumulative.as_float(), *value_to_float(exact))
          << "N=" << pop.N << " K=" << pop.K << " n=" << pop.n << " k=" << k;
    }
  }
}

}  // namespace
}  // namespace tn::stats
