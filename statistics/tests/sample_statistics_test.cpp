// Basic sample statistics: exact sums, two-pass variances, medians and percentiles under both
// rules, the integer range of counted loops, and the errors of empty samples.
#include "sample_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

TEST(SampleStatistics, MeansAndVariances) {
  const PyValue xs = floats({2, 4, 4, 4, 5, 5, 7, 9});
  check_results({
      // A running sum would give 0.0.
      {"exact sum",
       [] {
         return mean_of(floats({1e100, 1.0, -1e100}));
       },
       "0.3333333333333333"},
      {"mean", [&] { return mean_of(xs); }, "5.0"},
      {"ints and bools",
       [] {
         return mean_of(L({I(1), bool_value(true), I(4)}));
       },
       "2.0"},
      {"sum of squares", [&] { return sum_squared_deviations(xs); }, "32.0"},
      {"population variance", [&] { return variance_of(xs, 0); }, "4.0"},
      {"sample variance", [&] { return variance_of(xs, 1); }, "4.571428571428571"},
      {"population sd", [&] { return stdev_of(xs, 0); }, "2.0"},
      {"one item, ddof 1", [] { return variance_of(floats({3}), 1); }, "error: ZeroDivision"},
      {"more ddof than items",
       [] {
         return stdev_of(floats({3, 4}), 3);
       },
       "refused: math domain error"},
      // The square root of -0.0 is -0.0.
      {"negative zero variance", [] { return stdev_of(floats({3}), 2); }, "-0.0"},
      {"empty mean", [] { return mean_of(L({})); }, "error: ZeroDivision"},
      {"empty variance", [] { return variance_of(L({}), 0); }, "error: ZeroDivision"},
      {"not a number", [] { return mean_of(L({S("a")})); },
       "error: Type(\"a number is required\")"},
  });
}

// Equal values compared as values: their mean is that value and their spread exactly zero,
// where fsum / n rounds off the value (three times 0.1 average to 0.10000000000000002 by the sum)
// and the deviations from that would leave a variance of a rounding residue.
TEST(SampleStatistics, EqualValuesHaveTheirValueAsMeanAndNoSpread) {
  // The shared value itself, or nothing.
  const auto common = [](PyValue xs) {
    return [=]() -> PyResult {
      TN_TRY(const std::optional<PyValue> shared, common_value(xs));
      return shared ? *shared : str_value("none");
    };
  };
  const auto all_equal = [](PyValue xs) {
    return [=]() -> PyResult {
      TN_TRY(const bool equal, all_values_equal(xs));
      return bool_value(equal);
    };
  };
  check_results({
      {"floats", common(floats({0.1, 0.1, 0.1})), "0.1"},
      {"one differs", common(floats({0.1, 0.1, 0.10000000000000002})), "'none'"},
      {"empty", common(L({})), "'none'"},
      {"signed zeros are one value", common(floats({-0.0, 0.0})), "-0.0"},
      {"compared as values", common(T({I(1), F(1.0), bool_value(true)})), "1"},
      {"not numbers", common(L({S("a"), S("a")})), "'a'"},
      {"all equal: empty", all_equal(L({})), "True"},
      {"all equal: one", all_equal(floats({5})), "True"},
      {"all equal: two differ", all_equal(floats({5, 6})), "False"},
      {"weighted items",
       [] {
         return items_of_nonzero_weight(floats({1, 2, 3, 4}), floats({0, 1, -0.0, 0.5}));
       },
       "[2.0, 4.0]"},
  });

  // Equal values of several magnitudes: the sum's mean of 0.1 and 0.7 misses them by a unit.
  for (const double c : {0.1, 0.7, 1e-05, 123.456, 1e300, 5e-324, -0.3}) {
    for (const std::size_t n : {std::size_t{3}, std::size_t{7}}) {
      const PyValue xs = floats(std::vector<double>(n, c));
      SCOPED_TRACE(value_repr(xs));
      const PyResult m = mean_of(xs);
      ASSERT_TRUE(m && m->is_float()) << shown(m);
      EXPECT_EQ(m->as_float(), c);
      // The same through the general reading of a tuple.
      const PyResult m_tuple = mean_of(T(std::vector<PyValue>(n, F(c))));
      EXPECT_EQ(shown(m_tuple), shown(m));
      EXPECT_EQ(shown(sum_squared_deviations(xs)), "0.0");
      EXPECT_EQ(shown(variance_of(xs, 1)), "0.0");
      EXPECT_EQ(shown(stdev_of(xs, 0)), "0.0");
    }
  }
  check_results({
      // Without the rule the sum gives the mean: 0.1 + 0.2 + 0.3 vary.
      {"varying values", [] { return mean_of(floats({0.1, 0.2, 0.3})); }, "0.19999999999999998"},
      // Zeros keep the sum's zero, not the sign of the first.
      {"signed zeros", [] { return mean_of(floats({-0.0, 0.0})); }, "0.0"},
      {"mean from the sum",
       [] {
         return mean_from_sum(floats({0.1, 0.1, 0.1}), F(0.30000000000000004));
       },
       "0.1"},
      // Values too large to add up are the sum's error, equal or not.
      {"sum overflows", [] { return mean_of(floats({1e308, 1e308})); }, "error: Overflow"},
  });
}

TEST(SampleStatistics, MediansAndPercentiles) {
  const PyValue four = floats({4, 1, 3, 2});
  const auto pct = [&](double q, const char* method) {
    return [=] { return percentile_of(four, F(q), S(method)); };
  };
  check_results({
      {"odd count",
       [] {
         return median_of(floats({3, 1, 2}));
       },
       "2.0"},
      {"even count", [&] { return median_of(four); }, "2.5"},
      {"one item", [] { return median_of(L({I(7)})); }, "7"},
      // A stable sort keeps 0.0 before -0.0, as given.
      {"signed zeros",
       [] {
         return median_of(floats({0.0, -0.0, 5.0}));
       },
       "-0.0"},
      {"empty median", [] { return median_of(L({})); }, "error: Index"},
      {"linear q1", pct(0.25, "linear"), "1.75"},
      {"weibull q1", pct(0.25, "weibull"), "1.25"},
      {"linear median", pct(0.5, "linear"), "2.5"},
      {"weibull clamps low", pct(0.1, "weibull"), "1.0"},
      {"weibull clamps high", pct(0.9, "weibull"), "4.0"},
      {"linear 0.9", pct(0.9, "linear"), "3.7"},
      {"linear q 0", pct(0.0, "linear"), "1.0"},
      {"weibull q 1", pct(1.0, "weibull"), "4.0"},
      {"any other method is weibull", pct(0.25, "other"), "1.25"},
      {"one item", [] { return percentile_of(L({I(7)}), F(0.3), S("linear")); }, "7"},
      {"empty", [] { return percentile_of(L({}), F(0.5), S("linear")); }, "error: Index"},
  });
}

// A list of floats takes the direct readings (selection instead of sorting, squares without a
// list of values); the same items as a tuple take the general ones. Both give the same floats,
// errors and work steps.
TEST(SampleStatistics, FloatListsReadAsTheGeneralPathReads) {
  std::mt19937_64 rng(11);
  const double pool[] = {0.0, -0.0, 1.5, -1.5, 2.0, 1e-310, -3.25, 7.0, 1e300, -1e300, kInf};
  const PyValue linear = S("linear");
  const PyValue weibull = S("weibull");
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<PyValue> items;
    const std::size_t n = rng() % 24;
    const bool wide = trial % 5 == 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = rng() % 3 == 0 ? static_cast<double>(rng() % 1000) / 8.0 - 60.0
                                      : pool[rng() % (wide ? 11 : 8)];
      items.push_back(F(x));
    }
    if (trial % 50 == 0 && n > 0) items[rng() % n] = F(kNaN);
    const PyValue list = L(items);
    const PyValue tuple = T(items);
    const std::vector<std::function<PyResult(const PyValue&)>> readings = {
        [](const PyValue& xs) { return sum_squared_deviations(xs); },
        [](const PyValue& xs) { return variance_of(xs, 1); },
        [](const PyValue& xs) { return median_of(xs); },
        [&](const PyValue& xs) { return percentile_of(xs, F(0.9), linear); },
        [&](const PyValue& xs) { return percentile_of(xs, F(0.25), weibull); },
        [&](const PyValue& xs) { return percentile_of(xs, F(0.5), linear); },
        [&](const PyValue& xs) { return percentile_of(xs, F(0.0), linear); },
        [&](const PyValue& xs) { return percentile_of(xs, F(1.0), weibull); },
    };
    for (std::size_t r = 0; r < readings.size(); ++r) {
      const std::uint64_t before = work_steps();
      const std::string direct = shown(readings[r](list));
      const std::uint64_t direct_steps = work_steps() - before;
      const std::string general = shown(readings[r](tuple));
      const std::uint64_t general_steps = work_steps() - before - direct_steps;
      ASSERT_EQ(direct, general) << "reading " << r << " of " << value_repr(list);
      ASSERT_EQ(direct_steps, general_steps) << "reading " << r << " of " << value_repr(list);
    }
  }
}

// Long lists, where a sample's order narrows the selection down before nth_element: every
// percentile and median is the float the general path's sorting puts there, whatever the shape
// of the data (sorted, reversed, few distinct values, zeros of both signs, one value repeated).
TEST(SampleStatistics, PercentilesOfLongListsAsTheGeneralPathReads) {
  std::mt19937_64 rng(17);
  const PyValue linear = S("linear");
  const PyValue weibull = S("weibull");
  for (int shape = 0; shape < 7; ++shape) {
    for (const std::size_t n : {std::size_t{4096}, std::size_t{4097}, std::size_t{30011}}) {
      std::vector<double> xs(n);
      for (std::size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(rng() >> 11) * 0x1p-53;
        switch (shape) {
          case 0: xs[i] = u * 1000.0; break;
          case 1: xs[i] = static_cast<double>(i); break;
          case 2: xs[i] = -static_cast<double>(i) / 7.0; break;
          case 3: xs[i] = static_cast<double>(rng() % 5); break;
          case 4: xs[i] = rng() % 3 == 0 ? (rng() % 2 ? 0.0 : -0.0) : u - 0.5; break;
          case 5: xs[i] = 2.5; break;
          default: xs[i] = u < 0.99 ? u : 1e300 * u; break;  // a far tail
        }
      }
      std::vector<PyValue> items;
      for (const double x : xs) items.push_back(F(x));
      const PyValue list = L(items);
      const PyValue tuple = T(items);
      for (const double q : {0.9, 0.0, 0.001, 0.25, 0.5, 0.75, 0.999, 1.0, 0.37}) {
        for (const PyValue& method : {linear, weibull}) {
          ASSERT_EQ(shown(percentile_of(list, F(q), method)),
                    shown(percentile_of(tuple, F(q), method)))
              << "shape " << shape << ", " << n << " items, q " << q;
        }
      }
      ASSERT_EQ(shown(median_of(L(items))), shown(median_of(tuple))) << "shape " << shape;
      // Several percentiles of one sample, each selection narrowing the next (quartiles, then
      // positions back and forth across them).
      const PyValue qs[] = {F(0.25), F(0.5), F(0.75), F(0.7501), F(0.1), F(0.2501), F(1.0)};
      for (const PyValue& method : {linear, weibull}) {
        const auto from_list = percentiles_of(list, qs, method);
        const auto from_tuple = percentiles_of(tuple, qs, method);
        ASSERT_TRUE(from_list && from_tuple);
        for (std::size_t k = 0; k < std::size(qs); ++k)
          ASSERT_EQ(shown((*from_list)[k]), shown((*from_tuple)[k]))
              << "shape " << shape << ", " << n << " items, percentile " << k;
      }
    }
  }
}

// Long lists, whose squares are taken a block at a time, under every work limit: the direct
// squares stop with the same error after the same steps as the general path.
TEST(SampleStatistics, SquaredDeviationsOfLongListsUnderEveryWorkLimit) {
  std::mt19937_64 rng(5);
  for (const std::size_t n : {std::size_t{255}, std::size_t{256}, std::size_t{600}}) {
    std::vector<PyValue> items;
    // Random doubles in [0, 1000): about one square in eight is left to pow.
    for (std::size_t i = 0; i < n; ++i)
      items.push_back(F(static_cast<double>(rng() >> 11) * 0x1p-53 * 1000.0));
    // A difference whose square overflows: pow's Overflow error, two blocks in for 600 items.
    if (n == 600) items[530] = F(1e300);
    const PyValue list = L(items);
    const PyValue tuple = T(items);
    const std::uint64_t start = work_steps();
    const std::string unbounded = shown(sum_squared_deviations(tuple));
    const std::uint64_t total = work_steps() - start;
    ASSERT_EQ(shown(sum_squared_deviations(list)), unbounded);
    for (std::uint64_t limit = 0; limit <= total; ++limit) {
      std::uint64_t steps[2];
      std::string results[2];
      for (int path = 0; path < 2; ++path) {
        const std::uint64_t before = work_steps();
        work_bound(limit);
        results[path] = shown(sum_squared_deviations(path == 0 ? list : tuple));
        work_unbound();
        steps[path] = work_steps() - before;
      }
      ASSERT_EQ(results[0], results[1]) << n << " items, limit " << limit;
      ASSERT_EQ(steps[0], steps[1]) << n << " items, limit " << limit;
    }
  }
}

// Squares whose product lies within 1/16 of a last place of a midpoint between two floats, where
// pow's rounding may differ from the product's: the squares taken a block at a time are pow's, as
// ** gives them, also where the quick test takes the product (moderate magnitudes, an exact error
// below 15/32 of a last place).
TEST(SampleStatistics, SquaresNearAMidpointAreThoseOfPow) {
  std::mt19937_64 rng(23);
  std::size_t checked = 0;
  while (checked < 20000) {
    // Squares from 2^-66 to 2^66: some beyond the moderate range, where pow decides.
    const int exponent = static_cast<int>(rng() % 68) - 34;
    const double d = std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52, exponent) *
                     (rng() % 2 == 0 ? 1.0 : -1.0);
    const double product = d * d;
    const double last_place = std::ldexp(1.0, std::ilogb(product) - 52);
    const double error = std::fabs(std::fma(d, d, -product)) / last_place;
    if (error < 0.4375) continue;
    ++checked;
    const PyResult by_blocks = fsum_of_squares(1, 1, [d](std::size_t) { return d; });
    ASSERT_EQ(shown(by_blocks), shown(value_pow(F(d), I(2)))) << value_repr(F(d));
  }
}

TEST(SampleStatistics, IntRange) {
  const auto values = [](std::int64_t start, std::int64_t stop, std::int64_t step) {
    std::vector<std::int64_t> out;
    for (std::int64_t i : int_range(start, stop, step)) out.push_back(i);
    return out;
  };
  using V = std::vector<std::int64_t>;
  EXPECT_EQ(values(0, 3, 1), (V{0, 1, 2}));
  EXPECT_EQ(values(3, 3, 1), V{});
  EXPECT_EQ(values(3, 0, -1), (V{3, 2, 1}));
  EXPECT_EQ(values(0, 3, 0), V{});
  EXPECT_EQ(values(0, 3, -1), V{});
  EXPECT_EQ(values(1, 8, 3), (V{1, 4, 7}));
  EXPECT_EQ(values(1, 7, 3), (V{1, 4}));
  // Ranges over the whole 64-bit span cost nothing until walked and never overflow.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(int_range(kMin, kMax, 1).size(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(values(kMin, kMax, std::int64_t{1} << 62),
            (V{kMin, kMin / 2, 0, std::int64_t{1} << 62}));
  EXPECT_EQ(values(kMax, kMin, kMin), (V{kMax, -1}));
}

TEST(SampleStatistics, LeveneCentres) {
  const PyValue group = floats({1, 2, 6});
  EXPECT_EQ(shown(call_value(levene_mean_center(), group)), "3.0");
  EXPECT_EQ(shown(call_value(levene_median_center(), group)), "2.0");
  EXPECT_EQ(shown(call_value(levene_median_center(), none_value())),
            "error: Type(\"object is not iterable\")");
}

}  // namespace
}  // namespace tn::stats
