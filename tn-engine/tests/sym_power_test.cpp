/*
 * Checks the simplification of powers. It covers trivial exponents and the undefined values zoo
 * and nan, exact rational powers, integer roots split into a root times a remainder, size limits
 * that leave huge results unevaluated, and rewrites of nested powers, Abs and products.
 * extract_perfect_power is compared on random inputs against reference_split, a plain trial
 * division. expect_shapes compares internal trees, so the factor order inside Mul is checked as
 * well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sym/construct.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Exponent 0 gives 1 even for the bases 0 and zoo, but nan**0 stays nan. x**zoo is kept as a
// power, while zoo**x becomes nan.
TEST(SymPower, TrivialExponentsAndUndefinedValues) {
  const Expr x = sym("x");
  expect_shapes({
      {pow(x, 0), "1"},
      {pow(n(0), 0), "1"},
      {pow(zoo(), 0), "1"},
      {pow(x, 1), "x"},
      {pow(n(1), x), "1"},
      {pow(n(1), zoo()), "1"},
      {pow(nan(), 0), "nan"},
      {pow(x, nan()), "nan"},
      {pow(E(), x), "exp(x)"},
      {pow(E(), 2), "exp(2)"},
      {pow(E(), log(sym("y"))), "y"},
      {pow(zoo(), 2), "zoo"},
      {pow(zoo(), -1), "0"},
      {pow(zoo(), x), "nan"},
      {pow(x, zoo()), "Pow(x, zoo)"},
      {pow(n(0), 2), "0"},
      {pow(n(0), -1), "zoo"},
      {pow(n(0), q(1, 2)), "0"},
      {pow(n(0), q(-1, 2)), "zoo"},
      {pow(n(0), x), "Pow(0, x)"},
  });
}

// Roots split out their perfect-power part. 12**(1/2) becomes 2*3**(1/2) because 12 = 2**2*3, and
// 2**(-1/2) becomes (1/2)*2**(1/2). Negative bases keep their fractional powers.
TEST(SymPower, ExactPowersAndRootsOfNumbers) {
  expect_shapes({
      {pow(n(2), -2), "1/4"},
      {pow(q(2, 3), 3), "8/27"},
      {pow(n(-2), 3), "-8"},
      {pow(q(-1, 2), -2), "4"},
      {pow(n(4), q(1, 2)), "2"},
      {pow(n(8), q(2, 3)), "4"},
      {pow(n(12), q(1, 2)), "Mul(2, Pow(3, 1/2))"},
      {pow(n(18), q(1, 2)), "Mul(3, Pow(2, 1/2))"},
      {pow(n(16), q(1, 3)), "Mul(2, Pow(2, 1/3))"},
      {pow(n(2), q(3, 2)), "Mul(2, Pow(2, 1/2))"},
      {pow(n(2), q(-1, 2)), "Mul(1/2, Pow(2, 1/2))"},
      {pow(q(1, 4), q(1, 2)), "1/2"},
      {pow(q(1, 8), q(1, 2)), "Mul(1/2, Pow(2, -1/2))"},
      {pow(q(2, 3), q(1, 2)), "Mul(Pow(2, 1/2), Pow(3, -1/2))"},
      // The numerator's root stays first although Pow(2, -1/2) sorts first canonically.
      {pow(q(3, 2), q(1, 2)), "Mul(Pow(3, 1/2), Pow(2, -1/2))"},
      {pow(q(9, 4), q(-3, 2)), "8/27"},
      {pow(n(-8), q(1, 3)), "Pow(-8, 1/3)"},
      {pow(n(-1), q(1, 2)), "Pow(-1, 1/2)"},
      {pow(n(2), sym("x")), "Pow(2, x)"},
  });
}

TEST(SymPower, PerfectPowersBeyondTheTrialDivisors) {
  const mpz_class p = 1000003;  // a prime above the trial divisors
  // The square root of p*p is found exactly, while 2*p*p = 2000012000018 has no integer root and
  // stays a power.
  EXPECT_EQ(shape(sym_pow(Expr::number(Rational(p * p)), q(1, 2))), "1000003");
  EXPECT_EQ(shape(sym_pow(Expr::number(Rational(2 * p * p)), q(1, 2))), "Pow(2000012000018, 1/2)");
  // In degree 3, 5**3*p**3*7 gives k = 5 and m = p**3*7, so the cube of p stays in m as long as
  // another factor remains with it.
  const PerfectPowerSplit cube = extract_perfect_power(mpz_class(5 * 5 * 5) * p * p * p * 7, 3);
  EXPECT_EQ(cube.k, 5);
  EXPECT_EQ(cube.m, p * p * p * 7);
  // p**3 alone is taken out whole, giving k = p and m = 1.
  const PerfectPowerSplit whole = extract_perfect_power(p * p * p, 3);
  EXPECT_EQ(whole.k, p);
  EXPECT_EQ(whole.m, 1);
}

// The search without its early stop: every divisor below the limit is tried while p*p <= m.
PerfectPowerSplit reference_split(const mpz_class& n, std::uint32_t q) {
  // m holds what has not yet been taken out and k the collected root, so k**q*m equals n at every
  // step.
  mpz_class m = n;
  mpz_class k = 1;
  // Trial division stops at 100000, or sooner once p*p exceeds m.
  for (unsigned long p = 2; p * p <= m && p < 100000; ++p) {
    if (!mpz_divisible_ui_p(m.get_mpz_t(), p)) continue;
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), p, q);
    // Each q-th power divides out repeatedly. For n = 48 and q = 2, 4 divides twice, leaving k = 4
    // and m = 3, and 4**2*3 = 48.
    while (m % power == 0) {
      m /= power;
      k *= p;
    }
  }
  mpz_class r;
  // mpz_root truncates, so raising r back to the q-th power tells whether the remaining m is an
  // exact power; if it is, m moves wholly into k.
  mpz_root(r.get_mpz_t(), m.get_mpz_t(), q);
  mpz_class back;
  mpz_pow_ui(back.get_mpz_t(), r.get_mpz_t(), q);
  if (back == m) {
    k *= r;
    m = 1;
  }
  return {k, m};
}

TEST(SymPower, PerfectPowerSearchMatchesTheFullSearch) {
  // A fixed seed keeps the 120 cases the same on every run.
  std::mt19937_64 rng(34);
  for (int i = 0; i < 120; ++i) {
    // Products of small prime powers, so that the degrees find something to take out.
    mpz_class n = 1;
    for (const unsigned long prime : {2ul, 3ul, 5ul, 7ul, 11ul, 101ul})
      for (std::uint64_t e = rng() % 5; e > 0; --e) n *= prime;
    // A random factor from 1 to 1000 adds primes beyond the built powers. q ranges from 2 to 12.
    n *= rng() % 1000 + 1;
    const std::uint32_t q = static_cast<std::uint32_t>(rng() % 11 + 2);
    const PerfectPowerSplit got = extract_perfect_power(n, q);
    const PerfectPowerSplit want = reference_split(n, q);
    EXPECT_EQ(got.k, want.k) << n << " degree " << q;
    EXPECT_EQ(got.m, want.m) << n << " degree " << q;
  }
}

TEST(SymPower, HugeRootDegreesFormNoHugePower) {
  // 2**(2**32 - 1) would be a number of half a gigabyte; the search sees by the bit lengths
  // that no such power divides 12.
  const PerfectPowerSplit split = extract_perfect_power(mpz_class(12), 0xFFFF'FFFFu);
  // k = 1 and m = 12 mean that nothing was taken out.
  EXPECT_EQ(split.k, 1);
  EXPECT_EQ(split.m, 12);
  expect_shapes({
      {pow(n(12), Expr::number(Rational(1) / Rational(mpz_class(0xFFFF'FFFFul)))),
       "Pow(12, 1/4294967295)"},
      {pow(n(4), Expr::number(Rational(1) / Rational(mpz_class(0x1'0000'0000ul)))),
       "Pow(4, 1/4294967296)"},  // degrees of 2**32 and more are never taken
  });
}

// With an exponent of 10**8, only the bases -1, 1 and 0 are evaluated. Powers of other bases stay
// unevaluated.
TEST(SymPower, ExactPowersBeyondTheIntegerSizeLimitStayPowers) {
  const Expr big_exponent = Expr::number(Rational(mpz_class("100000000")));
  expect_shapes({
      {pow(n(2), big_exponent), "Pow(2, 100000000)"},
      {pow(q(1, 3), -Expr::number(Rational(mpz_class("100000000")))), "Pow(1/3, -100000000)"},
      {pow(n(10), Expr::number(Rational(mpz_class("100000001"), 2))), "Pow(10, 100000001/2)"},
      {pow(n(-1), big_exponent), "1"},
      {pow(n(1), big_exponent), "1"},
      {pow(n(0), big_exponent), "0"},
      // Beyond the signed 64-bit range no integer power is evaluated at all.
      {pow(n(-1), Expr::number(Rational(mpz_class("100000000000000000000")))),
       "Pow(-1, 100000000000000000000)"},
      {pow(n(0), -Expr::number(Rational(mpz_class("100000000000000000000")))), "zoo"},
  });
  // The limit is the runtime's own for integer powers: 2**4194304 is still exact.
  const Expr at_limit = pow(n(2), 4194304);
  // 2**4194304 has 4194305 binary digits. Raising the exponent by one makes the result stay a Pow,
  // as it does for (1/2)**(-4194305).
  ASSERT_TRUE(at_limit.is_num());
  EXPECT_EQ(mpz_sizeinbase(at_limit.num().get_num_mpz_t(), 2), 4194305u);
  EXPECT_EQ(shape(pow(n(2), 4194305)), "Pow(2, 4194305)");
  EXPECT_EQ(shape(pow(q(1, 2), -4194305)), "Pow(1/2, -4194305)");
}

// Abs disappears under even integer powers. sqrt(x**2) gives Abs(x) and sqrt(x**6) gives
// Abs(x)**3, while odd inner powers and non-integer outer powers stay nested. Integer powers
// multiply into the exponents of powers and of exp, and are distributed over products, so (2*x)**2
// gives 4*x**2.
TEST(SymPower, RewritesOfPowers) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  expect_shapes({
      {pow(Abs(x), 2), "Pow(x, 2)"},
      {pow(Abs(x), -4), "Pow(x, -4)"},
      {pow(Abs(x), 3), "Pow(Abs(x), 3)"},
      {sqrt(pow(x, 2)), "Abs(x)"},
      {sqrt(pow(x, 4)), "Pow(x, 2)"},
      {sqrt(pow(x, 6)), "Pow(Abs(x), 3)"},
      {sqrt(pow(x, 3)), "Pow(Pow(x, 3), 1/2)"},
      {sqrt(pow(pi(), 2)), "Pow(Pow(pi, 2), 1/2)"},
      {pow(pow(x, 2), q(1, 3)), "Pow(Pow(x, 2), 1/3)"},
      {pow(sqrt(x), 2), "x"},
      {pow(pow(x, y), 2), "Pow(x, Mul(2, y))"},
      {pow(exp(x), 3), "exp(Mul(3, x))"},
      {pow(2 * x, 2), "Mul(4, Pow(x, 2))"},
      {pow(-x, 2), "Pow(x, 2)"},
      {pow(x * y, -1), "Mul(Pow(x, -1), Pow(y, -1))"},
      {sqrt(2 * x), "Pow(Mul(2, x), 1/2)"},
      {pow(x + 1, 2), "Pow(Add(1, x), 2)"},
  });
}

}  // namespace
}  // namespace tn
