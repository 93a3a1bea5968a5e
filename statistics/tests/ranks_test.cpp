// Ranks with ties, tie-group sizes, the Mann-Whitney U statistic and the exact U distribution.
#include "numeric/ranks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numeric/mann_whitney.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/fraction.h"
#include "runtime/math_module.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

PyValue big(const char* digits) { return int_result(mpz_class(digits)); }

TEST(AverageRanks, TiesShareTheMeanOfTheirPositions) {
  check_results({
      {"ties",
       [] {
         return average_ranks(floats({3, 1, 3, 2}));
       },
       "[3.5, 1.0, 3.5, 2.0]"},
      {"empty", [] { return average_ranks(L({})); }, "[]"},
      {"one value", [] { return average_ranks(floats({7})); }, "[1.0]"},
      {"all equal",
       [] {
         return average_ranks(floats({5, 5, 5, 5}));
       },
       "[2.5, 2.5, 2.5, 2.5]"},
      // The runtime's ==: an int and a float of one value tie, and so do the two zeros.
      {"int and float",
       [] {
         return average_ranks(L({I(1), F(1.0), I(2)}));
       },
       "[1.5, 1.5, 3.0]"},
      {"signed zeros",
       [] {
         return average_ranks(floats({0.0, 1.0, -0.0}));
       },
       "[1.5, 3.0, 1.5]"},
      {"two runs",
       [] {
         return average_ranks(floats({4, 2, 4, 2, 4, 9}));
       },
       "[4.0, 1.5, 4.0, 1.5, 4.0, 6.0]"},
      {"a tuple",
       [] {
         return average_ranks(T({F(2.0), F(1.0)}));
       },
       "[2.0, 1.0]"},
      // The ordering's error passes up; it is no refusal.
      {"NaN",
       [] {
         return average_ranks(floats({1.0, kNaN}));
       },
       "error: Unsupported(\"nan\")"},
      {"not a sequence", [] { return average_ranks(F(3.0)); },
       "error: Type(\"object has no len()\")"},
  });
}

TEST(AverageRanks, LeavesItsInputAndGivesTheRankSum) {
  std::vector<double> xs;
  for (int i = 0; i < 1000; ++i) xs.push_back(static_cast<double>((i * 37) % 101));
  const PyValue input = floats(xs);
  const std::string before = shown(input);
  const PyResult ranks = average_ranks(input);
  ASSERT_TRUE(ranks);
  EXPECT_EQ(shown(input), before);
  // Average ranks always sum to n (n + 1) / 2, whatever the ties.
  EXPECT_EQ(shown(math_fsum(*ranks)), "500500.0");
}

// rank_floats against a plain stable sort by <, on data that share long runs of leading bits
// (a tight cluster beside a distant value, so that most keys agree in their first bits and
// differ only far below), ties inside such runs, both zeros, subnormals and the extremes.
TEST(RankFloats, AgreesWithAStableSortByLessThan) {
  const auto check = [](const char* what, const std::vector<double>& xs) {
    std::vector<std::uint32_t> order(xs.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&xs](std::uint32_t a, std::uint32_t b) { return xs[a] < xs[b]; });
    std::vector<std::uint32_t> rank(xs.size());
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i > 0 && !(xs[order[i]] == xs[order[i - 1]])) ++r;
      rank[order[i]] = r;
    }
    const FloatRanking got = rank_floats(xs);
    EXPECT_EQ(got.order, order) << what;
    EXPECT_EQ(got.rank, rank) << what;
    EXPECT_EQ(got.distinct(), xs.empty() ? 0 : r + 1) << what;
  };
  std::mt19937_64 rng(5);
  const auto cluster = [&rng](std::size_t n, double centre, double spread, int distinct) {
    std::vector<double> xs(n);
    for (double& x : xs) x = centre + spread * static_cast<double>(rng() % distinct);
    return xs;
  };
  for (const std::size_t n : {std::size_t{300}, std::size_t{5000}}) {
    // Keys that differ only in their last bits below one far value.
    std::vector<double> xs = cluster(n, 1.0, 0x1p-50, 1 << 20);
    xs[n / 2] = 1e300;
    check("cluster beside a far value", xs);
    // The same with ties, and a second cluster of negative values.
    xs = cluster(n, 1.0, 0x1p-50, 64);
    for (std::size_t i = 0; i < n; i += 3) xs[i] = -1.0 - 0x1p-40 * static_cast<double>(rng() % 50);
    xs[7] = -1e300;
    check("two clusters with ties", xs);
    // Both zeros, subnormals and the extremes among ordinary values.
    static const double kSpecial[] = {0.0,     -0.0,     5e-324, -5e-324, 0x1p-1022,
                                      1.7e308, -1.7e308, 1e-300, -2.5};
    std::normal_distribution<double> normal(50.0, 10.0);
    for (double& x : xs) x = rng() % 3 == 0 ? kSpecial[rng() % 9] : normal(rng);
    check("specials", xs);
    // Values of one decimal: many ties of keys that differ in every bit.
    for (double& x : xs) x = std::round(normal(rng) * 10.0) / 10.0;
    check("one decimal", xs);
  }
  check("empty", {});
  check("constant", std::vector<double>(1000, -0.0));
}

// Inversions of permutations against a merge sort's count, at sizes that reach each level of the
// counts (a word of 64 values, groups of 16 words and of 16 such groups, and beyond) and past the
// largest size those take.
TEST(PermutationInversions, AgreeWithAMergeSortCount) {
  const auto merge_count = [](std::vector<std::uint32_t> a) {
    std::vector<std::uint32_t> b(a.size());
    std::uint64_t count = 0;
    for (std::size_t width = 1; width < a.size(); width *= 2) {
      for (std::size_t lo = 0; lo < a.size(); lo += 2 * width) {
        const std::size_t mid = std::min(lo + width, a.size());
        const std::size_t hi = std::min(lo + 2 * width, a.size());
        std::size_t i = lo;
        std::size_t j = mid;
        std::size_t k = lo;
        while (i < mid && j < hi) {
          if (a[j] < a[i]) {
            count += mid - i;
            b[k++] = a[j++];
          } else {
            b[k++] = a[i++];
          }
        }
        while (i < mid) b[k++] = a[i++];
        while (j < hi) b[k++] = a[j++];
      }
      a.swap(b);
    }
    return count;
  };
  std::mt19937_64 rng(11);
  // Counts by one to four levels above the words: the sizes straddle each change of levels.
  for (const std::size_t n :
       {std::size_t{0}, std::size_t{1}, std::size_t{64}, std::size_t{65}, std::size_t{1024},
        std::size_t{1025}, std::size_t{5000}, std::size_t{16384}, std::size_t{16385},
        std::size_t{100000}, std::size_t{262144}, std::size_t{262145}, std::size_t{300000},
        (std::size_t{1} << 22) + 1}) {
    std::vector<std::uint32_t> p(n);
    for (std::uint32_t i = 0; i < n; ++i) p[i] = i;
    EXPECT_EQ(permutation_inversions(p), 0u) << n;
    std::reverse(p.begin(), p.end());
    EXPECT_EQ(permutation_inversions(p), n * (n - (n > 0)) / 2) << n;
    // Rotated by k: each of the first n - k values stands before the k smaller ones.
    const std::size_t k = n / 3;
    for (std::uint32_t i = 0; i < n; ++i) p[i] = static_cast<std::uint32_t>((i + k) % n);
    EXPECT_EQ(permutation_inversions(p), k * (n - k)) << n;
    if (n > 300000) continue;  // the merge sort's count takes long
    std::shuffle(p.begin(), p.end(), rng);
    EXPECT_EQ(permutation_inversions(p), merge_count(p)) << n;
  }
}

TEST(TieGroupSizes, CountsEqualValuesInFirstSeenOrder) {
  check_results({
      {"2s first",
       [] {
         return tie_group_sizes(floats({2, 1, 2, 3, 1, 2}));
       },
       "[3, 2]"},
      {"no ties",
       [] {
         return tie_group_sizes(floats({1, 2, 3}));
       },
       "[]"},
      {"empty", [] { return tie_group_sizes(L({})); }, "[]"},
      // Keys matched with ==: 1, 1.0 and True are one key, 0.0, -0.0 and False another; a
      // Fraction equals the float of its value; strs count among themselves.
      {"mixed kinds",
       [] {
         return tie_group_sizes(
             L({I(1), F(1.0), bool_value(true), F(0.0), F(-0.0), bool_value(false), S("a"), S("a"),
                F(0.5), *builtin_fraction(I(1), I(2))}));
       },
       "[3, 3, 2, 2]"},
      {"NaN equals nothing",
       [] {
         return tie_group_sizes(floats({kNaN, kNaN, 1, 1}));
       },
       "[2]"},
      {"not iterable", [] { return tie_group_sizes(F(1.0)); },
       "error: Type(\"object is not iterable\")"},
  });
}

TEST(TieGroupSizes, BigIntsBeyondTheFloatRange) {
  const std::string huge = "1" + std::string(400, '0');
  const PyValue a = big(huge.c_str());
  const PyValue b = big(huge.c_str());
  const PyValue c = big(("2" + std::string(400, '0')).c_str());
  // The Fraction of the same value has no float either: it meets the big int through ==.
  const PyValue q = *builtin_fraction(a, I(1));
  EXPECT_EQ(shown(tie_group_sizes(L({a, c, b, q, I(3)}))), "[3]");
}

TEST(TieGroupSizes, ManyGroups) {
  // Value v (0 .. 999) occurs (v % 4) + 1 times, spread over the list.
  std::vector<double> xs;
  for (int repeat = 0; repeat < 4; ++repeat)
    for (int v = 0; v < 1000; ++v)
      if (v % 4 >= repeat) xs.push_back(v);
  const PyResult sizes = tie_group_sizes(floats(xs));
  ASSERT_TRUE(sizes);
  std::string expected = "[";
  for (int v = 0; v < 1000; ++v)
    if (v % 4 > 0) expected += (expected.size() > 1 ? ", " : "") + std::to_string(v % 4 + 1);
  EXPECT_EQ(shown(sizes), expected + "]");
}

TEST(MannWhitney, UStatistics) {
  check_results({
      {"small",
       [] {
         return mann_whitney_u_of(L({I(1), I(2)}), L({I(3)}));
       },
       "([1.0, 2.0], [3.0], 2, 1, 0.0, 2.0)"},
      {"interleaved",
       [] {
         return mann_whitney_u_of(floats({1, 4, 6}), floats({2, 3, 5}));
       },
       "([1.0, 4.0, 6.0], [2.0, 3.0, 5.0], 3, 3, 5.0, 4.0)"},
      // Pooled ranks 1, 3, 3, 3, 5: R1 = 7.0, U1 = 7.0 - 6 / 2.0 ... = 1.0.
      {"ties across samples",
       [] {
         return mann_whitney_u_of(floats({1, 2, 2}), floats({2, 3}));
       },
       "([1.0, 2.0, 2.0], [2.0, 3.0], 3, 2, 1.0, 5.0)"},
      {"bad x first", [] { return mann_whitney_u_of(floats({kNaN}), L({S("y")})); },
       "refused: x must contain finite numbers only"},
      {"bad y before counts", [] { return mann_whitney_u_of(L({}), floats({kInf})); },
       "refused: y must contain finite numbers only"},
      {"empty first", [] { return mann_whitney_u_of(L({}), L({})); },
       "refused: the first sample needs at least 1 values"},
      {"empty second", [] { return mann_whitney_u_of(floats({1}), L({})); },
       "refused: the second sample needs at least 1 values"},
  });
}

TEST(MannWhitney, ExactDistributionSmall) {
  check_results({
      {"1 x 1", [] { return exact_u_distribution(I(1), I(1)); }, "[1, 1]"},
      {"2 x 2", [] { return exact_u_distribution(I(2), I(2)); }, "[1, 1, 2, 1, 1]"},
      {"2 x 3", [] { return exact_u_distribution(I(2), I(3)); }, "[1, 1, 2, 2, 2, 1, 1]"},
      {"3 x 2", [] { return exact_u_distribution(I(3), I(2)); }, "[1, 1, 2, 2, 2, 1, 1]"},
      {"0 x 5", [] { return exact_u_distribution(I(0), I(5)); }, "[1]"},
      {"5 x 0", [] { return exact_u_distribution(I(5), I(0)); }, "[1]"},
      {"negative", [] { return exact_u_distribution(I(-1), I(3)); }, "error: Index"},
      {"beyond the work bound", [] { return exact_u_distribution(I(500), I(500)); },
       "error: Unsupported(\"an exact U distribution beyond 50000000 steps\")"},
  });
}

// Reference values from an independent recurrence in python3 (exact ints): f(m, n) is f(m - 1, n)
// shifted by n (the largest rank in the first sample) plus f(m, n - 1).
TEST(MannWhitney, ExactDistributionLarge) {
  const PyResult d30 = exact_u_distribution(I(30), I(30));
  ASSERT_TRUE(d30);
  EXPECT_EQ(shown(builtin_len(*d30)), "901");
  EXPECT_EQ(shown(builtin_sum(*d30)), "118264581564861424");  // C(60, 30)
  EXPECT_EQ(shown(value_getitem(*d30, I(450))), "692260288169282");

  const PyResult d50 = exact_u_distribution(I(50), I(50));
  ASSERT_TRUE(d50);
  EXPECT_EQ(shown(builtin_len(*d50)), "2501");
  EXPECT_EQ(shown(builtin_sum(*d50)), shown(math_comb(I(100), I(50))));
  EXPECT_EQ(shown(value_getitem(*d50, I(1250))), "276219415228877159323187426");
  EXPECT_EQ(shown(value_getitem(*d50, I(100))), "188385802");
  EXPECT_EQ(shown(value_getitem(*d50, I(2400))), "188385802");  // symmetric
  EXPECT_EQ(shown(value_getitem(*d50, I(2500))), "1");

  const PyResult d47 = exact_u_distribution(I(4), I(7));
  ASSERT_TRUE(d47);
  EXPECT_EQ(shown(value_slice(*d47, 0, 12)), "[1, 1, 2, 3, 5, 6, 9, 11, 14, 16, 19, 20]");
}

}  // namespace
}  // namespace tn::stats
