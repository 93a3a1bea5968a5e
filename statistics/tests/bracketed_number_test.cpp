// Bracketed counts against exact integers: the walks of binomial coefficients and of sums of
// them, whose leading bits and ratios the bracket must give exactly or not at all.
#include "numeric/bracketed_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "runtime/conversions.h"

namespace tn::stats {
namespace {

// The bit length and the 53 leading bits of n > 0, rounded half to even.
BracketedNumber::Rounded exact_rounding(const mpz_class& n) {
  const auto bits = static_cast<std::int64_t>(mpz_sizeinbase(n.get_mpz_t(), 2));
  const double x = big_int_unit_fraction(n);  // [0.5, 1.0]
  return {bits, static_cast<std::uint64_t>(std::ldexp(x, 53))};
}

void expect_rounding(const BracketedNumber& b, const mpz_class& exact, int& decided) {
  const auto r = b.rounded();
  if (!r) return;
  ++decided;
  const BracketedNumber::Rounded want = exact_rounding(exact);
  EXPECT_EQ(r->bits, want.bits) << exact.get_str();
  EXPECT_EQ(r->mantissa, want.mantissa) << exact.get_str();
}

TEST(BracketedNumber, BinomialWalksKeepTheExactLeadingBits) {
  std::mt19937_64 rng(11);
  int decided = 0;
  int checked = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const std::uint64_t n = 1 + rng() % 5000;
    std::uint64_t i = rng() % (n + 1);
    mpz_class exact;
    mpz_bin_uiui(exact.get_mpz_t(), n, i);
    BracketedNumber b = BracketedNumber::of(exact);
    mpz_class sum = exact;
    BracketedNumber bracketed_sum = b;
    for (; i < n; ++i) {
      b.multiply(n - i);
      b.divide(i + 1);
      mpz_mul_ui(exact.get_mpz_t(), exact.get_mpz_t(), n - i);
      mpz_divexact_ui(exact.get_mpz_t(), exact.get_mpz_t(), i + 1);
      sum += exact;
      bracketed_sum.add(b);
      expect_rounding(b, exact, decided);
      ++checked;
    }
    expect_rounding(bracketed_sum, sum, decided);
    mpz_class total;
    mpz_ui_pow_ui(total.get_mpz_t(), 2, n);
    if (const auto ratio = bracketed_sum.ratio_to(total)) {
      EXPECT_EQ(*ratio, *exact_ratio_to_double(sum, total));
    }
    if (const auto rest = bracketed_sum.complement_ratio_to(total)) {
      EXPECT_EQ(*rest, *exact_ratio_to_double(total - sum, total));
    }
  }
  // Undecided brackets are the rare exception.
  EXPECT_GT(decided, checked * 99 / 100);
}

TEST(BracketedNumber, ExactNumbersRoundHalfToEvenAndStraddlingBracketsDecideNothing) {
  // 2^53 + 1 lies halfway between two floats: exactly, it goes to the even one; after a
  // rounded division and the multiplication back its bracket straddles the midpoint.
  const mpz_class halfway = (mpz_class(1) << 53) + 1;
  const auto exact = BracketedNumber::of(halfway).rounded();
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->bits, 54);
  EXPECT_EQ(exact->mantissa, std::uint64_t{1} << 52);
  BracketedNumber b = BracketedNumber::of(halfway);
  b.divide(7);
  b.multiply(7);
  EXPECT_FALSE(b.rounded());
  // A number of more than 128 bits is itself rounded when read; its ratios are still decided
  // away from the boundaries.
  const mpz_class long_number = (mpz_class(1) << 300) + 12345;
  EXPECT_EQ(BracketedNumber::of(long_number * 3).ratio_to(long_number), 3.0);
  EXPECT_EQ(BracketedNumber::of(long_number).complement_ratio_to(long_number * 4), 0.75);
  EXPECT_EQ(BracketedNumber().ratio_to(long_number), 0.0);
  EXPECT_EQ(BracketedNumber().complement_ratio_to(long_number), 1.0);
  EXPECT_FALSE(BracketedNumber().rounded());
}

}  // namespace
}  // namespace tn::stats
