// The native paths of the sign test, the Wilcoxon signed-rank tests, Kruskal-Wallis and Kendall's
// pair counts against the runtime's general path: lists of floats only take the native path, and
// the same lists with one float given as the int of its value take the general one. Both must
// give the same result, bit for bit, charge the same steps, and stop at the same step under a
// work budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "native_paths_util.h"
#include "numeric/discrete_terms.h"
#include "numeric/ranks.h"
#include "procedures/nonparametric.h"
#include "procedures/regression.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Values whose differences tie in absolute value, cancel to zeros of both signs, leave the float
// range (1e308 - -1e308) or are subnormal, among ordinary values; xs[0] is 2.0.
std::vector<double> data(std::size_t n, std::uint64_t seed) {
  static const double kSpecial[] = {0.0, -0.0, 1e308, -1e308, 5e-324, -5e-324, 2.5, -2.5, 7.0};
  return mixed_values(n, seed, kSpecial, 8);
}

const char* const kAlternatives[] = {"two-sided", "greater", "less"};

using PairedCore = PyResult (*)(PyValue, PyValue, PyValue);
const std::pair<const char*, PairedCore> kPairedCores[] = {
    {"sign test", sign_test},
    {"wilcoxon", wilcoxon_signed_rank},
    {"wilcoxon exact", wilcoxon_signed_rank_exact},
};

TEST(NativeRankTests, PairedTestsAgreeWithTheRuntime) {
  // Short lists are ranked by comparison, long ones (256 and more) by their keys; the exact
  // Wilcoxon test takes up to 60 differences.
  for (const std::size_t n : {1, 2, 7, 12, 60, 255, 256, 3000}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      std::vector<double> xs = data(n, seed);
      const std::vector<double> ys = data(n, seed + 100);
      // Differences alone, without ties or zeros, for the exact test to answer.
      std::vector<double> distinct(n);
      for (std::size_t i = 0; i < n; ++i) distinct[i] = (i % 3 == 1 ? -1.0 : 1.0) * (i + 2.0);
      for (const auto& [name, core] : kPairedCores) {
        for (const char* alternative : kAlternatives) {
          const std::string where = std::string(name) + " n " + std::to_string(n) + " seed " +
                                    std::to_string(seed) + " " + alternative;
          expect_same_paths(where + " paired", [&](bool general) {
            return core(list_of(xs, general), list_of(ys, false), S(alternative));
          });
          expect_same_paths(where + " differences", [&](bool general) {
            return core(list_of(xs, general), none_value(), S(alternative));
          });
          expect_same_paths(where + " distinct differences", [&](bool general) {
            return core(list_of(distinct, general), none_value(), S(alternative));
          });
        }
      }
    }
  }
}

// The sign test up to its bound of 100,000 differences, where the tails are sums of tens of
// thousands of coefficients of up to 100,000 bits: all positive, all negative, balanced, and
// the tails so far out that the p-value is below the float range.
TEST(NativeRankTests, SignTestTailsAgreeWithTheExactSums) {
  const std::int64_t n = 100000;
  const std::int64_t positives[] = {0, 1, 25000, 44000, 49999, 50000, 50001, 55000, 99999, n};
  int turn = 0;
  for (const std::int64_t k : positives) {
    std::vector<double> xs(n, -1.5);
    for (std::int64_t i = 0; i < k; ++i) xs[i] = 2.0;
    xs[0] = k > 0 ? 2.0 : -1.0;
    const char* alternative = kAlternatives[turn++ % 3];
    expect_same_paths(
        "k " + std::to_string(k) + " " + alternative,
        [&](bool general) { return sign_test(list_of(xs, general), none_value(), S(alternative)); },
        false);
  }
  // One more difference is refused alike, after the same steps.
  const std::vector<double> over(n + 1, 2.0);
  expect_same_paths("over the bound", [&](bool general) {
    return sign_test(list_of(over, general), none_value(), S("two-sided"));
  });
  EXPECT_EQ(shown(sign_test(list_of(over, false), none_value(), S("less"))),
            "refused: the sign test is limited to 100000 non-zero differences");
}

// The tails from brackets against those from the exact sums alone, which the brackets fall back
// on when they straddle a rounding boundary: the same floats, to the bit.
TEST(NativeRankTests, SignTestTailsFromBracketsAreTheExactSumsFloats) {
  for (const std::int64_t n : {1, 2, 5, 53, 54, 61, 64, 127, 128, 129, 200, 1001, 5000, 100000}) {
    for (const std::int64_t k : {std::int64_t{0}, std::int64_t{1}, n / 4, n / 2 - 1, n / 2,
                                 n / 2 + 1, n - 3, n - 1, n}) {
      if (k < 0 || k > n) continue;
      const SignTestTails bracketed = sign_test_tails(n, k);
      const SignTestTails exact = sign_test_tails_exact(n, k);
      const std::string where = "n " + std::to_string(n) + " k " + std::to_string(k);
      EXPECT_EQ(shown(F(bracketed.lower)), shown(F(exact.lower))) << where;
      EXPECT_EQ(shown(F(bracketed.upper)), shown(F(exact.upper))) << where;
      EXPECT_EQ(shown(F(bracketed.two_sided)), shown(F(exact.two_sided))) << where;
    }
  }
}

TEST(NativeRankTests, KruskalWallisAgreesWithTheRuntime) {
  for (const std::size_t n : {2, 7, 255, 256, 3000}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const std::vector<double> a = data(n, seed);
      const std::vector<double> b = data(n / 2 + 1, seed + 10);
      const std::vector<double> c = data(n + 3, seed + 20);
      const std::string where = "n " + std::to_string(n) + " seed " + std::to_string(seed);
      expect_same_paths(where + " two groups", [&](bool general) {
        return kruskal_wallis(list_of(a, general), list_of(b, false), none_value(), none_value(),
                              none_value());
      });
      // The general path taken by a later group; an absent g3 before a given g4.
      expect_same_paths(where + " four groups", [&](bool general) {
        return kruskal_wallis(list_of(b, false), list_of(c, false), none_value(),
                              list_of(a, general), list_of(b, false));
      });
      expect_same_paths(where + " five groups", [&](bool general) {
        return kruskal_wallis(list_of(c, false), list_of(a, false), list_of(b, false),
                              list_of(a, false), list_of(a, general));
      });
      expect_same_paths(where + " three groups", [&](bool general) {
        return kruskal_wallis(list_of(b, false), list_of(a, general), list_of(c, false),
                              none_value(), none_value());
      });
    }
  }
}

// Two groups without ties, which are merged from both ends at once: sizes even and odd in all,
// unequal, of one value, and groups that lie wholly below, above or inside the other, with zeros
// of both signs and the float range's ends among them.
TEST(NativeRankTests, KruskalWallisWithoutTiesAgreesWithTheRuntime) {
  std::mt19937_64 rng(5);
  std::normal_distribution<double> normal(50.0, 10.0);
  const auto distinct = [&](std::size_t n, double shift) {
    std::vector<double> xs(n);
    for (double& x : xs) x = normal(rng) + shift;
    xs[0] = std::round(xs[0]);  // whole, for the general path to take as an int
    return xs;
  };
  std::vector<std::pair<std::vector<double>, std::vector<double>>> cases = {
      {{1.0}, {2.0}},
      {{2.0}, {1.0}},
      {{3.0, 1.0}, {2.0}},
      {{-0.0, 5.0, -1e308}, {1e308, -3.0, 2.5, 0.5}},
      {{0.0, 7.0}, {-2.0, -0.5, 9.0}},
  };
  for (const std::size_t n : {1, 2, 255, 256, 3001}) {
    cases.emplace_back(distinct(n, 0.0), distinct(n + 1, 0.0));
    cases.emplace_back(distinct(n, 0.0), distinct(n / 2 + 1, 0.0));
    cases.emplace_back(distinct(n, -1000.0), distinct(n + 3, 1000.0));  // wholly below
    cases.emplace_back(distinct(n + 3, 1000.0), distinct(n, -1000.0));  // wholly above
    cases.emplace_back(distinct(n + 2, 0.0), distinct(3, 0.0));
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const auto& [a, b] = cases[c];
    expect_same_paths("case " + std::to_string(c), [&](bool general) {
      return kruskal_wallis(list_of(a, general), list_of(b, false), none_value(), none_value(),
                            none_value());
    });
  }
}

// Refusals and lists of one repeated value: the same message after the same steps.
TEST(NativeRankTests, RepeatedValuesAndInfinitiesAlike) {
  const std::vector<double> threes(9, 3.0);
  const std::vector<double> fours(9, 4.0);
  const std::vector<double> zeros = {-0.0, 0.0, -0.0, 0.0};
  const std::vector<double> infinite = {2.0, 1.0, kInf};
  const std::vector<double> finite = {2.0, 1.0, 3.0};
  struct Case {
    const char* what;
    std::function<PyResult(bool)> f;
    const char* expected;
  };
  const Case cases[] = {
      {"sign test, equal pairs",
       [&](bool g) { return sign_test(list_of(threes, g), list_of(threes, false), S("less")); },
       "refused: all differences are zero"},
      {"wilcoxon, zeros of both signs",
       [&](bool g) { return wilcoxon_signed_rank(list_of(zeros, g), none_value(), S("less")); },
       "refused: all differences are zero"},
      {"sign test, one repeated difference",
       [&](bool g) { return sign_test(list_of(fours, g), list_of(threes, false), S("greater")); },
       "{'positives': 9, 'n': 9, 'p_value': 0.001953125}"},
      {"wilcoxon, one repeated difference",
       [&](bool g) { return wilcoxon_signed_rank(list_of(threes, g), none_value(), S("less")); },
       "{'statistic': 45.0, 'p_value': 0.9986501019683699, 'r_plus': 45.0, 'n': 9}"},
      {"wilcoxon exact, one repeated difference",
       [&](bool g) {
         return wilcoxon_signed_rank_exact(list_of(threes, g), none_value(), S("two-sided"));
       },
       "refused: the exact test needs no zero differences and no tied absolute differences"},
      {"kruskal-wallis, one repeated value",
       [&](bool g) {
         return kruskal_wallis(list_of(threes, g), list_of(threes, false), none_value(),
                               none_value(), none_value());
       },
       "refused: all values are tied"},
      {"sign test, an infinity in x",
       [&](bool g) { return sign_test(list_of(infinite, g), list_of(finite, false), S("less")); },
       "refused: x must contain finite numbers only"},
      {"wilcoxon, an infinity in y",
       [&](bool g) {
         return wilcoxon_signed_rank(list_of(finite, g), list_of(infinite, false), S("less"));
       },
       "refused: y must contain finite numbers only"},
      {"kruskal-wallis, an infinity",
       [&](bool g) {
         return kruskal_wallis(list_of(finite, g), list_of(infinite, false), none_value(),
                               none_value(), none_value());
       },
       "refused: each group must contain finite numbers only"},
      {"sign test, unequal lengths",
       [&](bool g) { return sign_test(list_of(threes, g), list_of(finite, false), S("less")); },
       "refused: x and y must have the same length (paired data)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.f(false)), c.expected) << c.what;
    expect_same_paths(c.what, c.f);
  }
}

// Kendall's counts as the pairwise comparison on the runtime makes them: two subtractions a
// pair, then the sign of each difference by 0 < d and, when that fails, d < 0.
PyResult pair_counts_by_comparison(const PyValue& x, const PyValue& y) {
  TN_TRY(const std::vector<PyValue> xs, value_to_vec(x));
  TN_TRY(const std::vector<PyValue> ys, value_to_vec(y));
  const auto sign = [](const PyValue& d) -> Result<int> {
    TN_TRY(const bool positive, value_lt(I(0), d));
    if (positive) return 1;
    TN_TRY(const bool negative, value_lt(d, I(0)));
    return negative ? -1 : 0;
  };
  std::int64_t concordant = 0;
  std::int64_t discordant = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    for (std::size_t j = i + 1; j < xs.size(); ++j) {
      TN_TRY(const PyValue dx, value_sub(xs[i], xs[j]));
      TN_TRY(const PyValue dy, value_sub(ys[i], ys[j]));
      TN_TRY(const int sx, sign(dx));
      TN_TRY(const int sy, sign(dy));
      concordant += sx * sy > 0;
      discordant += sx * sy < 0;
    }
  }
  return T({I(concordant), I(discordant)});
}

TEST(NativeRankTests, KendallPairCountsAgreeWithThePairwiseComparison) {
  // Ties, zeros of both signs, differences beyond the float range and subnormals; a variable of
  // one repeated value; pairs tied in both variables.
  const std::vector<double> repeated(300, -0.0);
  for (const std::size_t n : {1, 2, 7, 255, 256, 1000}) {
    for (std::uint64_t seed = 1; seed <= 2; ++seed) {
      const std::vector<double> xs = data(n, seed);
      std::vector<double> ys = data(n, seed + 100);
      for (std::size_t i = 0; i < n; i += 3) ys[i] = xs[i];
      // Without ties: distinct values in a shuffled order.
      std::vector<double> untied(n);
      for (std::size_t i = 0; i < n; ++i) untied[i] = static_cast<double>((i * 7919) % n) - 0.5;
      std::vector<double> untied_too = untied;
      std::shuffle(untied_too.begin(), untied_too.end(), std::mt19937_64(seed));
      const std::pair<const std::vector<double>*, const std::vector<double>*> pairs[] = {
          {&xs, &ys}, {&xs, &xs}, {&untied, &ys}, {&xs, &untied}, {&untied, &untied_too}};
      for (const auto& [first, second] : pairs) {
        expect_same_paths("n " + std::to_string(n) + " seed " + std::to_string(seed),
                          [&](bool general) -> PyResult {
                            const PyValue x = list_of(*first, false);
                            const PyValue y = list_of(*second, false);
                            if (general) return pair_counts_by_comparison(x, y);
                            TN_TRY(const KendallPairs counts, kendall_pair_counts(x, y));
                            return T({I(counts.concordant), I(counts.discordant)});
                          });
      }
    }
  }
  const std::vector<double> rising = {1.0, 2.0, 3.0};
  expect_same_paths("one repeated value", [&](bool general) -> PyResult {
    const PyValue x = list_of(std::vector<double>(repeated.begin(), repeated.begin() + 3), false);
    const PyValue y = list_of(rising, false);
    if (general) return pair_counts_by_comparison(x, y);
    TN_TRY(const KendallPairs counts, kendall_pair_counts(x, y));
    return T({I(counts.concordant), I(counts.discordant)});
  });
  EXPECT_EQ(shown(kendall_tau(list_of(repeated, false), list_of(repeated, false))),
            "refused: a variable is constant: Kendall's tau is undefined");
}

}  // namespace
}  // namespace tn::stats
