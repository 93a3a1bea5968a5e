// Discrete distribution terms: the binomial and Poisson input checks, the log-space point
// probabilities, the Poisson sums and local functions, the exact hypergeometric and sign-test
// terms, and the coefficient walks that tail sums use. Digits are Python's for the same
// operations in the same order.
#include "numeric/discrete_terms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/mann_whitney.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/fraction.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Calls the function held in f with any argument list, including an empty one, and returns its
// result or error unchanged. call_value passes exactly one argument, so the "no argument" case
// needs this helper.
PyResult call_with(const PyValue& f, std::vector<PyValue> args) { return value_function(f)(args); }

// Each refusal text names the first check that fails. The cases that break several rules at once
// therefore pin down the order in which binomial_inputs runs its checks.
TEST(DiscreteTerms, BinomialInputs) {
  // Captures the three inputs by value and defers the call, so check_results runs each case itself
  // and compares its shown result or refusal.
  const auto check = [](PyValue n, PyValue k, PyValue p) {
    return [=] { return binomial_inputs(n, k, p); };
  };
  // An accepted triple comes back with n as an integer: F(10.0) is shown as 10. A bool, 2.5 or 0
  // for n is refused, while a NaN n fails in the integer conversion instead of being refused.
  check_results({
      {"valid", check(F(10.0), I(3), F(0.4)), "(10, 3, 0.4)"},
      {"largest n", check(I(100000), I(0), F(0.5)), "(100000, 0, 0.5)"},
      {"k = n", check(I(7), I(7), F(0.5)), "(7, 7, 0.5)"},
      {"n too large", check(I(100001), I(0), F(0.5)), "refused: n must be at most 100000 trials"},
      {"k too large", check(I(7), I(8), F(0.5)), "refused: k cannot exceed the number of trials n"},
      {"n = 0", check(I(0), I(0), F(0.5)), "refused: n must be a whole number >= 1"},
      {"bool n", check(bool_value(true), I(0), F(0.5)), "refused: n must be a whole number >= 1"},
      {"n = 2.5", check(F(2.5), I(0), F(0.5)), "refused: n must be a whole number >= 1"},
      {"p = 0", check(I(5), I(1), I(0)),
       "refused: p must be a probability strictly between 0 and 1"},
      {"p = 1", check(I(5), I(1), F(1.0)),
       "refused: p must be a probability strictly between 0 and 1"},
      // Both whole-number checks run before the bound, and the bound before k > n.
      {"k before the bound", check(I(200000), I(-1), F(0.5)),
       "refused: k must be a whole number >= 0"},
      {"bound before k > n", check(I(200000), I(300000), F(0.5)),
       "refused: n must be at most 100000 trials"},
      {"k > n before p", check(I(5), I(6), F(2.0)),
       "refused: k cannot exceed the number of trials n"},
      {"NaN n", check(F(kNaN), I(0), F(0.5)), "refused: cannot convert float NaN to integer"},
  });
}

TEST(DiscreteTerms, BinomialPmf) {
  check_results({
      {"10, 3, 0.4", [] { return binomial_pmf(I(3), I(10), F(0.4)); }, "0.21499084799999993"},
      {"20, 5, 0.25", [] { return binomial_pmf(I(5), I(20), F(0.25)); }, "0.20233115185692457"},
      {"k = 0", [] { return binomial_pmf(I(0), I(10), F(0.4)); }, "0.0060466176"},
      {"k < 0", [] { return binomial_pmf(I(-1), I(10), F(0.4)); }, "0.0"},
      {"k > n", [] { return binomial_pmf(I(11), I(10), F(0.4)); }, "0.0"},
      // The coefficient has about 100,000 bits and is never made a float.
      {"n = 100000", [] { return binomial_pmf(I(50000), I(100000), F(0.5)); },
       "0.002523126214182529"},
      {"underflow", [] { return binomial_pmf(I(100000), I(100000), F(0.3)); }, "0.0"},
  });
  // (1 - p)^n up to rounding: the same operations as exp(n log1p(-p)).
  const PyResult direct = math_call("exp", *value_mul(I(10), *math_call("log1p", F(-0.4))));
  // Compared as shown text, so the two paths must agree to the last digit, not merely within a
  // tolerance.
  EXPECT_EQ(shown(binomial_pmf(I(0), I(10), F(0.4))), shown(direct));
}

// The range walks its coefficients and skips the terms that certainly underflow (n = 3000 has both,
// and coefficients beyond the float range): every float must still be binomial_pmf's.
TEST(DiscreteTerms, BinomialRangeGivesTheSameFloats) {
  // n = 1 is the smallest walk. p = 0.03 and 0.97 make the terms underflow at one end or the
  // other, so the skipping is exercised on both sides.
  for (const std::int64_t n : {1, 10, 57, 1000, 3000}) {
    for (const double p : {0.5, 0.03, 0.97}) {
      // Both bounds are inclusive and reach two past n, so the last two entries must match
      // binomial_pmf's 0.0 for k > n.
      const PyResult range = binomial_pmf_range(0, n + 2, I(n), F(p));
      ASSERT_TRUE(range);
      // ASSERT stops at the first differing term, so a failure does not print thousands of lines.
      for (std::int64_t i = 0; i <= n + 2; ++i)
        ASSERT_EQ(shown(value_getitem(*range, I(i))), shown(binomial_pmf(I(i), I(n), F(p))))
            << "n " << n << " p " << p << " i " << i;
    }
  }
  // A start after the end gives an empty list, not an error.
  EXPECT_EQ(shown(binomial_pmf_range(4, 3, I(10), F(0.5))), "[]");
  // Indices 8 to 11 give four entries; index 11 lies beyond n = 10 and is 0.0.
  EXPECT_EQ(shown(binomial_pmf_range(8, 11, I(10), F(0.5))),
            "[0.04394531249999999, 0.009765625000000002, 0.0009765625, 0.0]");
  // Beyond 100000 trials the range reports an Unsupported error, where binomial_inputs gives a
  // refusal for the same n.
  EXPECT_EQ(shown(binomial_pmf_range(0, 1, I(100001), F(0.5))),
            "error: Unsupported(\"exact coefficients beyond 100000\")");
}

TEST(DiscreteTerms, CoefficientWalksGiveMathCombsIntegers) {
  // n = 0 checks a walk whose only non-zero coefficient is C(0, 0) = 1. Every walk runs one step
  // past n, where math.comb gives 0, so the walk must keep stepping and yield 0 there.
  for (const std::int64_t n : {0, 1, 12, 300}) {
    PyValue walked = L({});
    // The second argument is the index the walk starts at; a failed start is caught by the ASSERT
    // before value() is read.
    Result<BinomialCoefficients> c = BinomialCoefficients::start(n, 0);
    ASSERT_TRUE(c);
    for (std::int64_t i = 0; i <= n + 1; ++i) {
      ASSERT_EQ(shown(c->value()), shown(math_comb(I(n), I(i)))) << n << " " << i;
      // value() is read before advance(), so the check covers indices 0 through n + 1. Each step
      // must succeed, including the last one past n.
      ASSERT_TRUE(c->advance());
    }
  }
  // Population 60 with 25 successes, 30 draws: every start, every step.
  for (const std::int64_t start : {0, 3, 29}) {
    // The arguments are successes, draws, population and the first x, so the weight at x is C(25,
    // x) * C(35, 30 - x), with 35 failures. x runs to 32, past both the 25 successes and the 30
    // draws.
    Result<HypergeometricWeights> w = HypergeometricWeights::start(25, 30, 60, start);
    ASSERT_TRUE(w);
    for (std::int64_t x = start; x <= 32; ++x) {
      const PyResult expected = [&]() -> PyResult {
        // Outside the support the expected weight is the integer 0. Since x is never below 0 here,
        // 30 - x never exceeds 35, so only the first two conditions can hold.
        if (x > 25 || x > 30 || 30 - x > 35) return I(0);
        return value_mul(*math_comb(I(25), I(x)), *math_comb(I(35), I(30 - x)));
      }();
      ASSERT_EQ(shown(w->value()), shown(expected)) << "x " << x;
      ASSERT_TRUE(w->advance());
    }
  }
  // The sums take inclusive index bounds clipped to the support: C(10, 8) + C(10, 9) + C(10, 10) =
  // 45 + 10 + 1 = 56, and a lower bound above the upper gives 0. In the Fisher table at most 6 of
  // the 9 draws can come from the second row, so the support starts at x = 3. The lower tail is
  // then C(10, 3)C(6, 6) + C(10, 4)C(6, 5) = 120 + 1260 = 1380, and the whole sum is C(16, 9) =
  // 11440.
  check_results({
      {"sum of C(10, i)", [] { return binomial_coefficient_sum(10, 0, 10); }, "1024"},
      {"upper part", [] { return binomial_coefficient_sum(10, 8, 50); }, "56"},
      {"empty", [] { return binomial_coefficient_sum(10, 5, 4); }, "0"},
      // Fisher's worked table [[8, 2], [1, 5]]: margins 10, 6, 9 and weights 120 .. 10.
      {"Fisher weights", [] { return hypergeometric_weight_sum(10, 9, 16, 0, 100); }, "11440"},
      {"Fisher lower tail", [] { return hypergeometric_weight_sum(10, 9, 16, 0, 4); }, "1380"},
      {"outside the support", [] { return hypergeometric_weight_sum(10, 9, 16, 10, 20); }, "0"},
      {"beyond the bound", [] { return binomial_coefficient_sum(100001, 0, 1); },
       "error: Unsupported(\"exact coefficients beyond 100000\")"},
      {"population beyond the bound", [] { return hypergeometric_weight_sum(5, 5, 100001, 0, 1); },
       "error: Unsupported(\"exact coefficients beyond 100000\")"},
  });
}

TEST(DiscreteTerms, HypergeometricTerm) {
  // The last argument is the exact denominator C(50, 10). The returned callable maps x to the
  // Fraction C(5, x) C(45, 10 - x) / C(50, 10), so sums of its values stay exact.
  const PyValue term = hypergeometric_term(I(5), I(10), I(50), *math_comb(I(50), I(10)));
  // An x outside the support on either side gives Fraction(0, 1), not an error. Called with no
  // argument, the term fails in its '<' comparison, and that TypeError is passed up.
  check_results({
      {"x = 2", [&] { return call_value(term, I(2)); }, "Fraction(11115, 52969)"},
      {"x > K", [&] { return call_value(term, I(6)); }, "Fraction(0, 1)"},
      {"x < 0", [&] { return call_value(term, I(-1)); }, "Fraction(0, 1)"},
      {"cumulative",
       [&] {
         return builtin_sum(
             L({*call_value(term, I(0)), *call_value(term, I(1)), *call_value(term, I(2))}));
       },
       "Fraction(504127, 529690)"},
      {"no argument", [&] { return call_with(term, {}); }, "error: Type(\"'<' not supported\")"},
  });
  // The float is taken only once, from the exact sum, so the digits rest on a single rounding.
  EXPECT_EQ(shown(builtin_float(*builtin_sum(
                L({*call_value(term, I(0)), *call_value(term, I(1)), *call_value(term, I(2))})))),
            "0.9517396968037909");
  // The exact cumulative from the walked weights over one denominator is the same number.
  EXPECT_EQ(shown(builtin_fraction(*hypergeometric_weight_sum(5, 10, 50, 0, 2),
                                   *math_comb(I(50), I(10)))),
            "Fraction(504127, 529690)");
}

TEST(DiscreteTerms, SignTestTailTerm) {
  // Each call gives the single term C(10, i) / 2^10 as a reduced Fraction, not a cumulative sum. i
  // = 5 gives 252/1024 = 63/256, and i = 11, beyond n, gives 0.
  const PyValue term = sign_test_tail_term(I(10));
  check_results({
      {"i = 0", [&] { return call_value(term, I(0)); }, "Fraction(1, 1024)"},
      {"i = 5", [&] { return call_value(term, I(5)); }, "Fraction(63, 256)"},
      {"i = 11", [&] { return call_value(term, I(11)); }, "Fraction(0, 1)"},
      // The runtime's refusal of an exact power beyond its size limit passes up.
      {"beyond the exact power", [] { return call_value(sign_test_tail_term(I(5000000)), I(0)); },
       "error: Unsupported(\"an integer beyond 64 bits\")"},
  });
}

// poisson_inputs takes lambda first and returns it as a float, with k as an integer, so a whole
// float k such as 2.0 is accepted. Its lambda check runs first, which is why an infinite lambda is
// refused even with a non-whole k. poisson_log_pmf and poisson_cdf take k first: P(2) = e^-4 * 4^2
// / 2! = 8e^-4 = 0.1465..., and the cdf is e^-4 (1 + 4 + 8) = 13e^-4 = 0.2381.... Unlike
// poisson_inputs, poisson_cdf needs an int k and reports a k beyond 1000000 as an Unsupported
// error rather than a refusal.
TEST(DiscreteTerms, PoissonInputsAndTerms) {
  check_results({
      {"inputs", [] { return poisson_inputs(I(4), F(2.0)); }, "(4.0, 2)"},
      {"lambda", [] { return poisson_inputs(F(-4.0), I(2)); },
       "refused: lambda must be a positive number"},
      {"lambda before k", [] { return poisson_inputs(F(kInf), F(0.5)); },
       "refused: lambda must be a positive number"},
      {"k", [] { return poisson_inputs(F(4.0), F(0.5)); },
       "refused: k must be a whole number >= 0"},
      {"largest k", [] { return poisson_inputs(F(4.0), I(1000000)); }, "(4.0, 1000000)"},
      {"k beyond the bound", [] { return poisson_inputs(F(4.0), I(1000001)); },
       "refused: k must be at most 1000000"},
      {"pmf", [] { return poisson_log_pmf(I(2), F(4.0)); }, "0.14652511110987348"},
      {"pmf k < 0", [] { return poisson_log_pmf(I(-1), F(4.0)); }, "0.0"},
      {"cdf", [] { return poisson_cdf(I(2), F(4.0)); }, "0.2381033055535444"},
      {"cdf k < 0", [] { return poisson_cdf(I(-1), F(4.0)); }, "0.0"},
      // The terms up to 99 of lambda 10 sum to 1.000000000000003: clamped to 1.0.
      {"cdf clamped", [] { return poisson_cdf(I(99), F(10.0)); }, "1.0"},
      {"cdf a little below 1", [] { return poisson_cdf(I(200), F(4.0)); }, "0.9999999999999998"},
      {"cdf of a float k", [] { return poisson_cdf(F(2.0), F(4.0)); },
       "error: Type(\"an integer is required\")"},
      {"cdf of the largest int", [] { return poisson_cdf(I(INT64_MAX), F(4.0)); },
       "error: Unsupported(\"an integer beyond 64 bits\")"},
      {"cdf beyond the bound", [] { return poisson_cdf(I(1000001), F(4.0)); },
       "error: Unsupported(\"a Poisson sum beyond 1000000 terms\")"},
  });
}

// poisson_cdf sums only the terms that can be non-zero; the plain sum of every term from 0 to k
// must come out the same.
TEST(DiscreteTerms, PoissonCdfSkipsOnlyZeroTerms) {
  // The reference sums every term from 0 to k with fsum and then takes min(1.0, sum), the same
  // clamp poisson_cdf applies. Only the skipping of terms can therefore make the two differ.
  const auto plain_cdf = [](std::int64_t k, double lam) -> PyResult {
    std::vector<PyValue> terms;
    for (std::int64_t j = 0; j <= k; ++j) terms.push_back(*poisson_log_pmf(I(j), F(lam)));
    const PyValue pair[] = {F(1.0), *math_fsum(L(std::move(terms)))};
    return builtin_min_max(pair, /*is_max=*/false);
  };
  // The cases put k far below, near and far above lambda, with lambdas from 1e-300 to 1e6, so both
  // ends of the skipped range are hit. This includes k = 10 at lambda 1e6, where every term is
  // 0.0.
  const std::vector<std::pair<std::int64_t, double>> cases = {
      {2000, 1000.0}, {1000, 3.0},   {3000, 5000.5}, {4500, 5000.5}, {5000, 5000.5}, {5500, 5000.5},
      {7000, 5000.5}, {10, 1e6},     {0, 0.001},     {40, 1e-300},   {200000, 1e5},  {60000, 1e5},
      {99000, 1e5},   {120, 1000.0}, {80, 1000.0},   {64, 1000.0},
  };
  // The shown text must match exactly, so skipping a term that is not 0.0 would show up in the
  // digits.
  for (const auto& [k, lam] : cases)
    EXPECT_EQ(shown(poisson_cdf(I(k), F(lam))), shown(plain_cdf(k, lam)))
        << "k " << k << " lam " << lam;
}

// A figure's bounded re-solve stops a long sum with the runtime's "work limit", whichever sum it is.
TEST(DiscreteTerms, LongSumsStopOnTheWorkBudget) {
  // Each call is sized to need more than 1000 units of work: one for each kind of long sum, plus
  // the exact U distribution.
  const std::vector<std::pair<const char*, std::function<PyResult()>>> sums = {
      {"Poisson cdf", [] { return poisson_cdf(I(1000000), F(1e6)); }},
      {"binomial range", [] { return binomial_pmf_range(0, 100000, I(100000), F(0.5)); }},
      {"coefficient sum", [] { return binomial_coefficient_sum(100000, 0, 50000); }},
      {"weight sum", [] { return hypergeometric_weight_sum(50000, 50000, 100000, 0, 25000); }},
      {"U distribution", [] { return exact_u_distribution(I(50), I(50)); }},
  };
  for (const auto& [what, run] : sums) {
    // The bound is set afresh before every call, so each sum starts with the full budget.
    work_bound(1000);
    const PyResult r = run();
    // work_unbound runs after each call, so no bound carries into the next case or test, and it
    // must report true.
    EXPECT_TRUE(work_unbound()) << what;
    EXPECT_EQ(shown(r), "error: Unsupported(\"work limit\")") << what;
  }
}

TEST(DiscreteTerms, PoissonLocalFunctions) {
  // The local functions take one sequence argument that unpacks as (lam, k). A tuple and a list
  // are both accepted, and the answer is a dict holding one probability.
  const auto at_least = [](double lam, std::int64_t k) {
    return [=] { return call_value(poisson_at_least_f(), T({F(lam), I(k)})); };
  };
  // P(X >= 2) at lambda 4 is 1 - P(X <= 1) = 1 - 5e^-4 = 0.9084.... Too few items name the first
  // missing argument, lam or k, and a third item is refused.
  check_results({
      {"exactly",
       [] {
         return call_value(poisson_exactly_f(), T({F(4.0), I(2)}));
       },
       "{'probability': 0.14652511110987348}"},
      {"at most",
       [] {
         return call_value(poisson_at_most_f(), L({F(4.0), I(2)}));
       },
       "{'probability': 0.2381033055535444}"},
      {"at least below the mean", at_least(4.0, 2), "{'probability': 0.9084218055563291}"},
      {"at least 0", at_least(4.0, 0), "{'probability': 1.0}"},
      // Summed from k upwards (12 terms), not 1 - cdf, which would give 0.0.
      {"deep upper tail", at_least(1.0, 40), "{'probability': 4.621445840379999e-49}"},
      {"upper tail at a large mean", at_least(1000000.0, 1000001),
       "{'probability': 0.49973403791446547}"},
      {"one item", [] { return call_value(poisson_exactly_f(), T({F(4.0)})); },
       "error: Type(\"f() missing argument k\")"},
      {"three items",
       [] {
         return call_value(poisson_at_most_f(), T({F(4.0), I(2), I(1)}));
       },
       "error: Type(\"f() takes fewer positional arguments\")"},
      {"no items", [] { return call_value(poisson_at_least_f(), L({})); },
       "error: Type(\"f() missing argument lam\")"},
  });
}

}  // namespace
}  // namespace tn::stats
