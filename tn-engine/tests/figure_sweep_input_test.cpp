/*
 * Tests the numeric sweep helpers. sweep_range picks a low and high end around the user's value
 * from the input's flags and bounds. sweep_points fills that range with points and always includes
 * the user's value, or takes the input's own values instead. bisection_order orders indices so the
 * ends and then midpoints come first. keep_sweep_input drops numbers that look like network node
 * names, and round_to_int64 converts doubles with saturation.
 */
#include "figures/sweep_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tn::figures {
namespace {

// One table row: a label printed on failure, the input to range, and the ends sweep_range must
// return.
struct RangeCase {
  const char* what;
  SweepInput input;
  double low;
  double high;
};

// A real-valued input holding only the user's value, with every flag and bound at its default.
SweepInput real(double v) {
  SweepInput s;
  s.value = v;
  return s;
}

SweepInput whole(double v) {
  SweepInput s = real(v);
  s.integer = true;
  return s;
}

// Returns a modified copy, so each table row can start from real or whole and change one field
// inline.
template <typename F>
SweepInput with(SweepInput s, F change) {
  change(s);
  return s;
}

TEST(SweepInputTest, RangesAroundTheUsersValue) {
  const double nan = std::nan("");
  // Without flags, a real value spreads 0.75 of its size each way: 8 gives 2..14 and -4 gives
  // -7..-1. A positive scale spans a tenth to ten times the value, except for a negative value,
  // which falls back to the plain spread. A minimum above the value still gives a non-empty range
  // (10..11), and NaN bounds are ignored.
  const std::vector<RangeCase> cases{
      {"half step", with(real(3), [](SweepInput& s) { s.whole_step = 0.5; }), -1, 7},
      {"half step, minimum 0",
       with(real(3), [](SweepInput& s) { s.whole_step = 0.5, s.minimum = 0.0; }), 0, 7},
      {"positive scale", with(real(2), [](SweepInput& s) { s.positive_scale = true; }), 0.2, 20},
      {"positive scale, negative value",
       with(real(-2), [](SweepInput& s) { s.positive_scale = true; }), -3.5, -0.5},
      {"symmetric 0", with(real(0), [](SweepInput& s) { s.symmetric = true; }), -3, 3},
      {"symmetric 1.5", with(real(1.5), [](SweepInput& s) { s.symmetric = true; }), -1.5, 4.5},
      {"symmetric -1", with(real(-1), [](SweepInput& s) { s.symmetric = true; }), -3, 1},
      {"real 8", real(8), 2, 14},
      {"real -4", real(-4), -7, -1},
      {"real 0, minimum 0", with(real(0), [](SweepInput& s) { s.minimum = 0.0; }), 0, 1},
      {"real 0.5, maximum 0.6", with(real(0.5), [](SweepInput& s) { s.maximum = 0.6; }), 0.125,
       0.6},
      {"real 3, minimum 10", with(real(3), [](SweepInput& s) { s.minimum = 10.0; }), 10, 11},
      {"real 8, NaN bounds",
       with(real(8), [&](SweepInput& s) { s.minimum = nan, s.maximum = nan; }), 2, 14},
      {"integer 3", whole(3), 0, 7},
      {"integer 0", whole(0), 0, 4},
      {"integer 9", whole(9), 2, 16},
      {"integer -8", whole(-8), -14, -2},
      {"integer 10", whole(10), -10, 30},
      {"integer 25, minimum 0", with(whole(25), [](SweepInput& s) { s.minimum = 0.0; }), 5, 45},
      {"integer 12 in 30..40",
       with(whole(12), [](SweepInput& s) { s.minimum = 30.0, s.maximum = 40.0; }), 30, 32},
      {"integer 12 in 30..30",
       with(whole(12), [](SweepInput& s) { s.minimum = 30.0, s.maximum = 30.0; }), 30, 34},
  };
  for (const RangeCase& c : cases) {
    const auto [low, high] = sweep_range(c.input);
    EXPECT_DOUBLE_EQ(low, c.low) << c.what;
    EXPECT_DOUBLE_EQ(high, c.high) << c.what;
  }
}

TEST(SweepInputTest, PointsHoldTheUsersValue) {
  using V = std::vector<double>;
  const SweepInput half = with(real(3), [](SweepInput& s) { s.whole_step = 0.5; });
  // With a half step, the count asked for is capped by the steps that fit: -1..7 in halves is 17
  // points, not 41.
  const V all_halves = sweep_points(half, 41);
  ASSERT_EQ(all_halves.size(), 17u);
  EXPECT_EQ(all_halves.front(), -1.0);
  EXPECT_EQ(all_halves.back(), 7.0);
  EXPECT_EQ(sweep_points(with(half, [](SweepInput& s) { s.minimum = 0.0; }), 41).size(), 15u);
  // Three points at a half step sit around the value itself, not across the whole range.
  EXPECT_EQ(sweep_points(half, 3), (V{2.5, 3, 3.5}));
  EXPECT_EQ(sweep_points(with(real(2), [](SweepInput& s) { s.positive_scale = true; }), 3),
            (V{0.2, 2, 20}));
  EXPECT_EQ(sweep_points(real(8), 5), (V{2, 5, 8, 11, 14}));
  // Four evenly spaced points, 2, 6, 10 and 14, miss the value 8, so it is inserted and five come
  // back. Likewise whole(5) gives 1, 4, 7 plus 5.
  EXPECT_EQ(sweep_points(real(8), 4), (V{2, 6, 8, 10, 14}));
  EXPECT_EQ(sweep_points(whole(5), 3), (V{1, 4, 5, 7}));
  EXPECT_EQ(sweep_points(whole(20), 9), (V{0, 5, 10, 15, 20, 25, 30, 35, 40}));
  // Own values are used instead of the range: NaN is dropped, the rest are sorted, and the user's
  // value is added.
  EXPECT_EQ(sweep_points(with(real(1), [](SweepInput& s) { s.own_values = V{1.3, 0.7, std::nan("")}; }), 5),
            (V{0.7, 1, 1.3}));
  // The user's value already present: the own order stands.
  EXPECT_EQ(sweep_points(with(real(2), [](SweepInput& s) { s.own_values = V{2, 1}; }), 5), (V{2, 1}));
  V many(100);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i);
  // A list of 100 own values is cut to 64 points.
  EXPECT_EQ(sweep_points(with(real(0), [&](SweepInput& s) { s.own_values = many; }), 5).size(), 64u);
  // A point within a trillionth of the value counts as the value itself.
  EXPECT_EQ(sweep_points(real(1e-300), 3).size(), 3u);
}

// The two ends come first, then the midpoint, then the midpoints of each half, left to right: for
// 9 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7.
TEST(SweepInputTest, BisectionOrderSpansTheRangeFirst) {
  using O = std::vector<std::uint64_t>;
  EXPECT_EQ(bisection_order(0), O{});
  EXPECT_EQ(bisection_order(1), O{0});
  EXPECT_EQ(bisection_order(2), (O{0, 1}));
  EXPECT_EQ(bisection_order(3), (O{0, 2, 1}));
  EXPECT_EQ(bisection_order(5), (O{0, 4, 2, 1, 3}));
  EXPECT_EQ(bisection_order(9), (O{0, 8, 4, 2, 6, 1, 3, 5, 7}));
  O order = bisection_order(41);
  std::sort(order.begin(), order.end());
  // Sorting the order must give exactly 0..40, so no index is repeated or skipped.
  for (std::uint64_t i = 0; i < 41; ++i) EXPECT_EQ(order[i], i);
}

TEST(SweepInputTest, KeepSweepInputDropsNumbersNamingNetworkNodes) {
  const std::vector<std::string> nodes{"1", "2", "3"};
  std::vector<InputView> views(3);
  views[0].symbol = "start", views[0].type = "number";
  views[1].symbol = "count", views[1].type = "integer";
  views[2].symbol = "v", views[2].type = "vector";
  const auto candidate = [](std::string name, double v) {
    SweepInput s;
    s.name = std::move(name);
    s.value = v;
    return s;
  };
  // A whole number that matches a node name is dropped when the input's view type is "number" or
  // "vector". A fractional value, a value that names no node, an "integer" input, an input with no
  // view, and infinity are all kept.
  EXPECT_FALSE(keep_sweep_input(nodes, views, candidate("start", 2)));
  EXPECT_FALSE(keep_sweep_input(nodes, views, candidate("v", 3)));
  EXPECT_TRUE(keep_sweep_input(nodes, views, candidate("start", 2.5)));
  EXPECT_TRUE(keep_sweep_input(nodes, views, candidate("start", 4)));
  EXPECT_TRUE(keep_sweep_input(nodes, views, candidate("count", 2)));
  EXPECT_TRUE(keep_sweep_input(nodes, views, candidate("other", 2)));
  EXPECT_TRUE(keep_sweep_input(nodes, views, candidate("start", std::numeric_limits<double>::infinity())));
}

// Halves round away from zero, NaN maps to 0, and values beyond the int64 range clamp to its
// limits.
TEST(SweepInputTest, RoundToInt64SaturatesAndRoundsHalfAway) {
  EXPECT_EQ(round_to_int64(2.5), 3);
  EXPECT_EQ(round_to_int64(-2.5), -3);
  EXPECT_EQ(round_to_int64(std::nan("")), 0);
  EXPECT_EQ(round_to_int64(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(round_to_int64(-1e300), std::numeric_limits<std::int64_t>::min());
}

}  // namespace
}  // namespace tn::figures
