#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "operator_test_util.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"

namespace tn {
namespace {

using namespace tn::testing;

const std::string kTooBig = "Unsupported(\"an integer beyond 64 bits\")";

struct PowRow {
  PyValue base, exponent;
  std::string want;
};

void expect_rows(std::span<const PowRow> rows) {
  for (const PowRow& r : rows)
    EXPECT_EQ(outcome(value_pow(r.base, r.exponent)), r.want)
        << value_repr(r.base) << " ** " << value_repr(r.exponent);
}

// Expected texts from python3 unless marked.
TEST(Power, IntegerPowersAreExact) {
  const PowRow rows[] = {
      {i(2), i(10), "1024"},
      {i(2), i(63), "9223372036854775808"},
      {i(-2), i(63), "-9223372036854775808"},
      {i(3), i(40), "12157665459056928801"},
      {i(-3), i(39), "-4052555153018976267"},
      {i(7), i(22), "3909821048582988049"},
      {i(3), i(0), "1"},
      {i(0), i(0), "1"},
      {i(0), i(5), "0"},
      {b(true), i(5), "1"},
      {i(2), i(-1), "0.5"},
      {i(2), i(-2), "0.25"},
      {b(true), i(-1), "1.0"},
      {i(-1), i(-3), "-1.0"},
      {i(0), i(-1), "ZeroDivision"},
      {i(-1), ipow(10, 30), "1"},
      {i(-1), ipow(10, 30, 1), "-1"},
      {i(1), ipow(10, 30), "1"},
      {i(0), ipow(10, 30), "0"},
      {ipow(10, 30), i(2), "1000000000000000000000000000000000000000000000000000000000000"},
      {ipow(2, 64), i(2), "340282366920938463463374607431768211456"},
      {ipow(2, 64), i(-1), "5.421010862427522e-20"},
      {ipow(10, 400), i(-1), "Overflow"},  // the float step needs 10**400 as a float
      {i(2), ipow(10, 30), kTooBig},
      {i(2), i(4294967296), kTooBig},
  };
  expect_rows(rows);
  EXPECT_TRUE(value_pow(i(-2), i(63))->is_int());
  EXPECT_TRUE(value_pow(i(2), i(63))->is_big_int());
  EXPECT_EQ(value_repr(*value_pow(i(10), i(400))), value_repr(ipow(10, 400)));
}

TEST(Power, TheSizeEstimateRefusesBeforeComputing) {
  EXPECT_TRUE(values_equal(*value_pow(i(2), i(4'194'304)), ipow(2, 4'194'304)));
  EXPECT_EQ(outcome(value_pow(i(2), i(4'194'305))), kTooBig);
  EXPECT_TRUE(value_pow(i(4), i(2'097'152)));
  EXPECT_EQ(outcome(value_pow(i(4), i(2'097'153))), kTooBig);
  EXPECT_EQ(outcome(value_pow_big(mpz_class(3), std::numeric_limits<std::uint64_t>::max())),
            kTooBig);
  // The estimate decides before any digit is computed: these results would need 12 GB and 2^63
  // bits, so computing first could not return at all.
  EXPECT_EQ(outcome(value_pow(ipow(10, 30), i(1'000'000'000))), kTooBig);
  EXPECT_EQ(outcome(value_pow(i(2), i(std::numeric_limits<std::int64_t>::max()))), kTooBig);
}

TEST(Power, FractionPowers) {
  const PowRow rows[] = {
      {frac(2, 3), i(2), "Fraction(4, 9)"},
      {frac(2, 3), i(-2), "Fraction(9, 4)"},
      {frac(-1, 2), i(3), "Fraction(-1, 8)"},
      {frac(-1, 2), i(-3), "Fraction(-8, 1)"},
      {frac(4, 2), i(2), "Fraction(4, 1)"},
      {frac(3, 1), b(true), "Fraction(3, 1)"},
      {frac(0, 1), i(-1), "ZeroDivision"},
      {i(2), frac(3, 1), "8"},
      {i(2), frac(-3, 1), "Fraction(1, 8)"},
      {b(true), frac(-1, 1), "Fraction(1, 1)"},
      {ipow(2, 64), frac(-2, 1), "Fraction(1, 340282366920938463463374607431768211456)"},
      {i(4), frac(1, 2), "2.0"},
      {ipow(2, 64), frac(1, 2), "4294967296.0"},
      {frac(1, 4), f(0.5), "0.5"},
      {frac(9, 4), frac(1, 2), "1.5"},
      {f(2.0), frac(2, 1), "4.0"},
      {frac(1, 2), c(0, 1), "(0.7692389013639721-0.6389612763136348j)"},
      {i(-2), frac(1, 2), "(8.659560562354934e-17+1.4142135623730951j)"},
      {frac(1, 2), ipow(2, 64), "0.0"},  // a big-int exponent takes the float power
      {frac(1, 2), i(100'001), "Unsupported(\"an exact power beyond 100000\")"},
      {frac(1, 2), i(-100'001), "Unsupported(\"an exact power beyond 100000\")"},
      {frac(1, 2), fraction_value(Rational(ipow(2, 64).as_big_int())), kTooBig},
      {frac(1, 2), s("2"), "Type(\"a number is required\")"},
      {s("2"), frac(2, 1), type_error_text("**")},
      {none_value(), frac(1, 2), type_error_text("**")},
  };
  expect_rows(rows);
  const Result<Rational> big = fraction_pow(Rational(1, 2), 100'000);
  ASSERT_TRUE(big);
  EXPECT_EQ(mpz_sizeinbase(big->get_den_mpz_t(), 2), 100'001u);
}

TEST(Power, FloatAndComplexPowers) {
  const PowRow rows[] = {
      {i(2), f(0.5), "1.4142135623730951"},
      {f(1.5), i(2), "2.25"},
      {i(2), f(3.0), "8.0"},
      {f(-8.0), f(1.0 / 3), "(1.0000000000000002+1.7320508075688772j)"},
      {i(-8), f(1.0 / 3), "(1.0000000000000002+1.7320508075688772j)"},
      {f(-2.0), f(0.5), "(8.659560562354934e-17+1.4142135623730951j)"},
      {f(10.0), i(400), "Overflow"},
      {f(0.0), f(-1.0), "ZeroDivision"},
      {f(0.0), i(-1), "ZeroDivision"},
      {f(-0.0), f(-0.5), "ZeroDivision"},
      {f(0.0), f(-kInf), "inf"},
      {f(kNaN), i(0), "1.0"},
      {f(kNaN), f(-0.0), "1.0"},
      {f(1.0), f(kNaN), "1.0"},
      {f(2.0), f(kNaN), "nan"},
      {f(kNaN), f(2.0), "nan"},
      {f(-1.0), f(kInf), "1.0"},
      {c(1, 1), i(2), "2j"},
      {c(1, 1), i(-1), "(0.5-0.5j)"},
      {c(0, 0), i(2), "0j"},
      {c(0, 0), i(0), "(1+0j)"},
      {c(0, 0), i(-1), "ZeroDivision"},
      {c(0, 0), c(0, 1), "ZeroDivision"},
      {c(0, 0), f(0.5), "0j"},
      {c(10, 0), i(400), "Overflow"},
      {i(2), c(0, 1), "(0.7692389013639721+0.6389612763136348j)"},
      {c(1, 2), f(0.5), "(1.272019649514069+0.7861513777574233j)"},
      {c(0, 1), i(2), "(-1+0j)"},
      // Deliberate: a big int beyond the float range does not become complex (Python: Overflow).
      {ipow(10, 400), c(0, 1), type_error_text("**")},
      {ipow(10, 400), f(0.5), "Overflow"},
      {s("a"), i(2), type_error_text("**")},
      {list({}), i(2), type_error_text("**")},
  };
  expect_rows(rows);
}

// float_square is x ** 2 as value_pow gives it, bit for bit: random floats, squares that fall
// on or near a midpoint between two floats (where pow and x * x part), and the range's ends.
TEST(Power, FloatSquareIsThePowerOfTwo) {
  std::mt19937_64 rng(2);
  std::vector<double> xs = {0.0, -0.0, kInf, -kInf, kNaN, 1e-200, 1e-160, 1.4e154, 1.35e154,
                            -1.5e154, std::numeric_limits<double>::denorm_min(), 3.0, -0.5};
  for (int k = 0; k < 200000; ++k) {
    // A full random mantissa over a wide exponent range, and a short odd one whose square is
    // exactly a midpoint or close to one.
    xs.push_back(std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52,
                            static_cast<int>(rng() % 1100) - 550) *
                 (k % 2 ? -1.0 : 1.0));
    const double odd = static_cast<double>((rng() >> 37) | 1 | (std::uint64_t{1} << 26));
    xs.push_back(std::ldexp(odd, static_cast<int>(rng() % 60) - 40));
  }
  for (const double x : xs) {
    const std::string want = outcome(value_pow(f(x), i(2)));
    const Result<double> square = float_square(x);
    const PyResult got = square ? PyResult(float_value(*square)) : PyResult(Fail(square.error()));
    EXPECT_EQ(outcome(got), want) << std::hexfloat << x;
  }
}

// float_cube and float_fourth_power are x ** 3 and x ** 4 as value_pow gives them, bit for bit:
// random floats over the whole range, whole numbers whose powers need a bit or two more than a
// float holds (exactly on a midpoint between two floats, or next to one), and the range's ends.
TEST(Power, FloatCubeAndFourthPowerAreThePowers) {
  std::mt19937_64 rng(3);
  std::vector<double> xs = {0.0, -0.0, kInf, -kInf, kNaN, 1e-110, 1e-80, 5.6e102, -5.7e102,
                            1.1e77, 1.3e77, std::numeric_limits<double>::denorm_min(), 3.0, -0.5,
                            0x1p-274, 0x1p325, 0x1p-205, 0x1p244};
  for (int k = 0; k < 200000; ++k) {
    xs.push_back(std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52,
                            static_cast<int>(rng() % 800) - 400) *
                 (k % 2 ? -1.0 : 1.0));
    // 18 bits cube to 52 to 54, 14 bits to the fourth power to 53 to 56.
    const double odd18 = static_cast<double>((rng() >> 47) | 1 | (std::uint64_t{1} << 17));
    const double odd14 = static_cast<double>((rng() >> 51) | 1 | (std::uint64_t{1} << 13));
    xs.push_back(std::ldexp(odd18, static_cast<int>(rng() % 60) - 40));
    xs.push_back(std::ldexp(odd14, static_cast<int>(rng() % 60) - 40));
  }
  const auto shown = [](const Result<double>& r) {
    return outcome(r ? PyResult(float_value(*r)) : PyResult(Fail(r.error())));
  };
  for (const double x : xs) {
    EXPECT_EQ(shown(float_cube(x)), outcome(value_pow(f(x), i(3)))) << std::hexfloat << x;
    EXPECT_EQ(shown(float_fourth_power(x)), outcome(value_pow(f(x), i(4)))) << std::hexfloat << x;
  }
}

}  // namespace
}  // namespace tn
