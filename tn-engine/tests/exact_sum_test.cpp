// math.fsum through ExactSum against the partial-sums algorithm that defines it and against the
// exact rational sum rounded once: bit for bit, signed zeros, ties and errors included.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "runtime/conversions.h"
#include "runtime/exact_sum.h"
#include "runtime/math_module.h"

namespace tn {
namespace {

std::string bits_text(const PyResult& r) {
  if (!r) return r.error().diagnostic();
  if (!r->is_float()) return "not a float";
  const double x = r->as_float();
  if (std::isnan(x)) return "nan";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

std::string list_text(const std::vector<double>& xs) {
  std::string out;
  char buf[64];
  for (const double x : xs) {
    std::snprintf(buf, sizeof buf, "%a ", x);
    out += buf;
  }
  return out;
}

// The sum by math.fsum, the reference, and (for finite sums in range) the exact sum rounded once.
void expect_same_sum(const std::vector<double>& xs) {
  const PyResult got = math_fsum(list_of_floats(xs));
  const PyResult want = fsum_by_partials(xs);
  ASSERT_EQ(bits_text(got), bits_text(want)) << list_text(xs);
  if (!want || !std::isfinite(want->as_float()) || want->as_float() == 0.0 || xs.size() > 1000)
    return;
  Rational exact = 0;
  for (const double x : xs) exact += *float_to_rational(x);
  ASSERT_EQ(got->as_float(), rational_to_double(exact)) << list_text(xs);
}

double with_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t below(std::uint64_t n) { return rng_() % n; }
  bool coin() { return (rng_() & 1) != 0; }
  double signed_value(double x) { return coin() ? -x : x; }

  // A double with a random 52-bit fraction and a biased exponent in [lo, hi].
  double with_exponent(int lo, int hi) {
    const std::uint64_t e =
        static_cast<std::uint64_t>(lo) + below(static_cast<std::uint64_t>(hi - lo + 1));
    return signed_value(with_bits(e << 52 | (rng_() & ((std::uint64_t{1} << 52) - 1))));
  }

  // A double whose mantissa has only a few set bits, so that sums tie or cancel exactly.
  double sparse(int lo, int hi) {
    const int e = lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1)));
    double x = std::ldexp(1.0, e);
    for (int k = 0, bits = static_cast<int>(below(3)); k < bits; ++k)
      x += std::ldexp(1.0, e - 1 - static_cast<int>(below(52)));
    return signed_value(x);
  }

 private:
  std::mt19937_64 rng_;
};

TEST(ExactSum, MatchesThePartialSumsOnRandomLists) {
  Generator g(20250311);
  for (int trial = 0; trial < 6000; ++trial) {
    std::vector<double> xs;
    const int n = 1 + static_cast<int>(g.below(trial % 10 == 0 ? 300 : 24));
    const int shape = trial % 6;
    for (int i = 0; i < n; ++i) {
      switch (shape) {
        case 0: xs.push_back(g.with_exponent(0, 2046)); break;     // anywhere, huge included
        case 1: xs.push_back(g.with_exponent(1000, 1060)); break;  // one scale
        case 2: xs.push_back(g.with_exponent(0, 60)); break;       // subnormals and tiny
        case 3: xs.push_back(g.sparse(-1074, 960)); break;         // exact ties, few bits
        case 4: xs.push_back(g.with_exponent(1900, 2046)); break;  // near overflow
        default: xs.push_back(g.sparse(-30, 30)); break;
      }
      // Near and exact cancellations, and signed zeros.
      if (g.below(5) == 0) xs.push_back(-xs.back());
      if (g.below(7) == 0) xs.push_back(-xs.back() * (1.0 + std::ldexp(1.0, -52)));
      if (g.below(11) == 0) xs.push_back(g.coin() ? 0.0 : -0.0);
    }
    expect_same_sum(xs);
    if (HasFatalFailure()) return;
  }
}

// A large value plus half of its last place, made of several small items, with a tail that tips
// the tie or leaves it to the even rule.
TEST(ExactSum, HalfwayCasesSplitAcrossItems) {
  Generator g(77);
  for (int trial = 0; trial < 4000; ++trial) {
    const int e = static_cast<int>(g.below(1900)) - 1000;
    const double big = g.with_exponent(1023 + e, 1023 + e);
    const double ulp = std::ldexp(1.0, std::ilogb(big) - 52);
    const double half = std::copysign(ulp / 2, g.coin() ? big : -big);
    std::vector<double> xs{big};
    // the half place as two, three or four parts
    const int parts = 1 + static_cast<int>(g.below(4));
    double rest = half;
    for (int k = 1; k < parts; ++k) {
      const double piece = rest / 2;
      xs.push_back(piece);
      rest -= piece;
    }
    xs.push_back(rest);
    const double tail = std::ldexp(ulp, -20 - static_cast<int>(g.below(900)));
    switch (g.below(3)) {
      case 0: break;
      case 1: xs.push_back(tail); break;
      default: xs.push_back(-tail); break;
    }
    std::shuffle(xs.begin(), xs.end(), std::mt19937(trial));
    expect_same_sum(xs);
    if (HasFatalFailure()) return;
  }
}

TEST(ExactSum, ZerosAndTinySums) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double smallest_normal = std::numeric_limits<double>::min();
  const std::vector<std::vector<double>> rows = {
      {},
      {-0.0},
      {-0.0, -0.0, -0.0},
      {-0.0, 0.0},
      {0.0, -0.0},
      {1.0, -1.0},
      {-1.0, 1.0},
      {-1.0, 1.0, -0.0},
      {-0.0, 1e300, -1e300},
      {tiny, -tiny},
      {tiny, tiny, tiny},
      {-tiny, -tiny},
      {smallest_normal, -tiny},
      {smallest_normal - tiny, tiny},
      {std::ldexp(1.0, -1022), std::ldexp(1.0, -1022)},
      {std::ldexp(1.0, 959) * 1.5, std::ldexp(1.0, 959) * 1.5},  // the fast path's largest items
      {std::ldexp(1.0, 960), -std::ldexp(1.0, 960), 1.0},        // and the first left to partials
      {1e308, 1e308, -1e308},
      {1.7976931348623157e308, -1.7976931348623157e308, 5e-324},
  };
  for (const auto& xs : rows) expect_same_sum(xs);
}

TEST(ExactSum, LongRunsOfOneSignCarry) {
  // The largest contributions to a chunk: every mantissa bit set, shifted to the top of its
  // digit (3.9999999999999996 has its lowest bit at the last place of a 32-bit digit), many
  // times over with one sign, then cancelled down to a remainder far below.
  for (const double sign : {1.0, -1.0}) {
    std::vector<double> xs(5000, sign * 3.9999999999999996);
    expect_same_sum(xs);
    xs.push_back(sign * 1e-300);
    for (int i = 0; i < 4999; ++i) xs.push_back(-sign * 3.9999999999999996);
    expect_same_sum(xs);
  }
  std::vector<double> tenths(30000, 0.1);
  for (int i = 0; i < 1000; ++i) tenths.push_back(i % 2 ? -1e-300 : 3.0);
  tenths.push_back(-4500.0);
  expect_same_sum(tenths);
}

// fsum of a span of floats, short (summed by their partials) and long, as the list gives it.
TEST(ExactSum, SpansSumAsListsDo) {
  Generator g(4242);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<double> xs;
    const int n = static_cast<int>(g.below(trial % 2 == 0 ? 6 : 300));
    for (int i = 0; i < n; ++i) xs.push_back(g.with_exponent(1000, 1060));
    if (g.below(4) == 0) xs.push_back(g.coin() ? 0.0 : -0.0);
    expect_same_sum(xs);
    ASSERT_EQ(bits_text(fsum_floats(xs)), bits_text(fsum_by_partials(xs))) << list_text(xs);
  }
}

// The sums of several lists and of all of them, from one pass: each the fsum of its own list,
// the total the fsum of the lists joined; nothing for an item beyond the exact digits' range.
TEST(ExactSum, PartsAndTheirTotal) {
  Generator g(31);
  for (int trial = 0; trial < 500; ++trial) {
    std::vector<std::vector<double>> lists(1 + g.below(5));
    std::vector<double> joined;
    for (auto& list : lists) {
      for (int i = static_cast<int>(g.below(trial % 5 == 0 ? 400 : 8)); i > 0; --i)
        list.push_back(g.coin() ? g.with_exponent(1000, 1060) : g.sparse(-40, 40));
      if (g.below(4) == 0) list.push_back(-0.0);
      joined.insert(joined.end(), list.begin(), list.end());
    }
    const std::vector<std::span<const double>> parts(lists.begin(), lists.end());
    const std::optional<PartSums> sums = fsum_parts(parts);
    ASSERT_TRUE(sums.has_value());
    for (std::size_t i = 0; i < lists.size(); ++i)
      EXPECT_EQ(bits_text(float_value(sums->parts[i])), bits_text(fsum_floats(lists[i])));
    EXPECT_EQ(bits_text(float_value(sums->total)), bits_text(fsum_floats(joined)));
  }
  const std::vector<double> huge = {1.0, std::ldexp(1.0, 960)};
  const std::span<const double> beyond[] = {huge};
  EXPECT_FALSE(fsum_parts(beyond).has_value());
}

TEST(ExactSum, OtherNumberKindsAndErrorsKeepTheirPlace) {
  // Items that are not floats convert first; a large item sends the whole sum to the partials
  // algorithm, which reports the first failing item as before.
  const PyValue mixed = list_from_vec({int_value(3), float_value(0.1), bool_value(true),
                                       fraction_value(Rational(1, 3)), float_value(-1e-17)});
  EXPECT_EQ(bits_text(math_fsum(mixed)),
            bits_text(fsum_by_partials(std::vector<double>{3.0, 0.1, 1.0, 1.0 / 3.0, -1e-17})));
  EXPECT_EQ(
      bits_text(math_fsum(list_from_vec({float_value(1e308), float_value(1e308), str_value("x")}))),
      "Type(\"a number is required\")");
  EXPECT_EQ(bits_text(math_fsum(list_from_vec(
                {float_value(1.0), str_value("x"), float_value(1e308), float_value(1e308)}))),
            "Type(\"a number is required\")");
  EXPECT_EQ(
      bits_text(math_fsum(list_from_vec({float_value(1e308), float_value(1e308),
                                         float_value(std::numeric_limits<double>::infinity())}))),
      "inf");
}

}  // namespace
}  // namespace tn

namespace tn {
namespace {

double exact_rounded(std::span<const double> xs) {
  ExactSum sum;
  EXPECT_EQ(sum.add(xs), xs.size());
  return sum.rounded();
}

std::optional<double> compensated(std::span<const double> xs) {
  CompensatedSum sum;
  sum.add(xs);
  return sum.rounded();
}

// Whatever the compensated sum settles is the exact sum rounded once, also on lists built to lie
// at or a hair from a rounding boundary; everyday data it settles.
TEST(CompensatedSum, SettlesOnlyWhatTheExactSumGives) {
  Generator g(20261212);
  int settled = 0;
  int near_ties_settled = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    std::vector<double> xs;
    const int n = 5 + static_cast<int>(g.below(trial % 10 == 0 ? 3000 : 40));
    for (int i = 0; i < n; ++i)
      xs.push_back(trial % 2 == 0 ? g.with_exponent(1020, 1030) : g.sparse(-40, 40));
    if (trial % 4 == 1) {
      // Less the sum's rounded value, twice, the items leave a residue that is mostly zero; a
      // large value and half of its last place put the exact sum at a tie or within that
      // residue of one.
      xs.push_back(-exact_rounded(xs));
      xs.push_back(-exact_rounded(xs));
      const double large = g.with_exponent(1080, 1080);
      xs.push_back(large);
      const double half = std::ldexp(std::fabs(large) - std::nextafter(std::fabs(large), 0.0), -1);
      xs.push_back(half);
      // A nudge off the tie, from far beyond the error bound to far within it.
      if (g.coin()) xs.push_back(g.signed_value(std::ldexp(half, -1 - static_cast<int>(g.below(100)))));
    }
    const std::optional<double> quick = compensated(xs);
    if (!quick) continue;
    ++settled;
    if (trial % 4 == 1) ++near_ties_settled;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*quick), std::bit_cast<std::uint64_t>(exact_rounded(xs)))
        << list_text(xs);
  }
  // Nearly all 3000 lists away from a boundary are settled; of the 1000 at or near a tie, those
  // nudged far enough off it.
  EXPECT_GT(settled - near_ties_settled, 2950);
  EXPECT_GT(near_ties_settled, 50);
  EXPECT_LT(near_ties_settled, 500);
}

TEST(CompensatedSum, LeavesToTheExactSumWhatItCannotSettle) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<double> xs;
  } cases[] = {
      {"an exact tie", {1.0, 0x1p-53, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
      {"a tie made of many items", {1.0, 0x1p-55, 0x1p-55, 0x1p-55, 0x1p-55, 0, 0, 0, 0, 0, 0}},
      {"a zero sum", {1.5, -0.5, -1.0, 2.0, -2.0, 0.0, 0.0, 0.0, 0.0}},
      {"negative zeros", {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0}},
      {"a magnitude of 2^960", {1.0, 2.0, 0x1p960, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}},
      {"an infinity in the last items", {1, 2, 3, 4, 5, 6, 7, 8, inf}},
      {"a NaN", {1, 2, 3, std::nan(""), 5, 6, 7, 8, 9}},
      {"a subnormal sum", {0x1p-1074, 0x1p-1073, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_FALSE(compensated(c.xs).has_value()) << c.what;
  // The same lists through fsum keep the exact sum's results.
  EXPECT_EQ(fsum_floats(cases[0].xs)->as_float(), 1.0);
  EXPECT_EQ(fsum_floats(cases[1].xs)->as_float(), 1.0);
  EXPECT_TRUE(std::signbit(fsum_floats(cases[3].xs)->as_float()));
  EXPECT_EQ(fsum_floats(cases[7].xs)->as_float(), 0x1.8p-1073);
}

TEST(CompensatedSum, MergedSumsAreTheSumOfAllItems) {
  Generator g(7);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<double> all;
    CompensatedSum total;
    for (int part = 0; part < 3; ++part) {
      std::vector<double> xs;
      const int n = static_cast<int>(g.below(50));
      for (int i = 0; i < n; ++i) xs.push_back(g.with_exponent(1000, 1050));
      CompensatedSum sum;
      sum.add(xs);
      total.add(sum);
      all.insert(all.end(), xs.begin(), xs.end());
    }
    if (const std::optional<double> quick = total.rounded()) {
      ASSERT_EQ(*quick, exact_rounded(all)) << list_text(all);
    }
  }
}

}  // namespace
}  // namespace tn
