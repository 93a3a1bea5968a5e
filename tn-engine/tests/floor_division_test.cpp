/*
 * Checks Python-style floor division, modulo, right shift and parity in the runtime arithmetic.
 * Operands range over int, bool, big int, Fraction, float, complex, string and None. Each row
 * pairs two operands with expected texts, and outcome turns each result, or its error such as
 * ZeroDivision, Overflow or a type error, into a text for comparison.
 */
#include <gtest/gtest.h>

#include <limits>

#include "operator_test_util.h"
#include "runtime/arithmetic.h"

namespace tn {
namespace {

using namespace tn::testing;

// kMin // -1 is 2^63, one past the int64 range, so the result must become a big int.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Expected texts from python3.
TEST(FloorDivision, FlooredQuotientsAndRemaindersWithTheDivisorsSign) {
  struct Row {
    PyValue a, b;
    std::string floordiv, mod;
  };
  // Quotients floor toward minus infinity and remainders take the divisor's sign: -7 // 2 = -4 and
  // -7 - (-4 * 2) = 1. Any zero divisor fails, float -0.0 included, and 0.1 // 0.01 leaves a tiny
  // remainder because neither decimal is exact in binary. 10^400 with a float cannot be converted
  // and overflows.
  const Row rows[] = {
      {i(7), i(2), "3", "1"},
      {i(-7), i(2), "-4", "1"},
      {i(7), i(-2), "-4", "-1"},
      {i(-7), i(-2), "3", "-1"},
      {i(5), i(0), "ZeroDivision", "ZeroDivision"},
      {i(kMin), i(-1), "9223372036854775808", "0"},
      {i(kMin), i(1), "-9223372036854775808", "0"},
      {b(true), i(2), "0", "1"},
      {ipow(10, 30), i(7), "142857142857142857142857142857", "1"},
      {neg(ipow(10, 30)), i(7), "-142857142857142857142857142858", "6"},
      {ipow(10, 30), i(-7), "-142857142857142857142857142858", "-6"},
      {ipow(2, 64), ipow(2, 63, 1), "1", "9223372036854775807"},
      {ipow(2, 64), i(0), "ZeroDivision", "ZeroDivision"},
      {frac(7, 2), i(1), "3", "Fraction(1, 2)"},
      {frac(-7, 2), i(1), "-4", "Fraction(1, 2)"},
      {frac(7, 2), frac(-2, 3), "-6", "Fraction(-1, 2)"},
      {i(7), frac(2, 3), "10", "Fraction(1, 3)"},
      {frac(1, 2), i(0), "ZeroDivision", "ZeroDivision"},
      {frac(7, 2), f(0.5), "7.0", "0.0"},
      {frac(7, 2), f(-0.0), "ZeroDivision", "ZeroDivision"},
      {f(7.5), i(2), "3.0", "1.5"},
      {f(-7.5), i(2), "-4.0", "0.5"},
      {f(7.0), f(-2.0), "-4.0", "-1.0"},
      {f(6.0), f(-3.0), "-2.0", "-0.0"},
      {f(1.0), f(0.0), "ZeroDivision", "ZeroDivision"},
      {i(5), f(0.0), "ZeroDivision", "ZeroDivision"},
      {f(0.0), f(5.0), "0.0", "0.0"},
      {f(-0.0), f(5.0), "-0.0", "0.0"},
      {f(0.1), f(0.01), "10.0", "3.469446951953614e-18"},
      {f(1e308), f(1e-308), "inf", "3.498445546245627e-309"},
      {f(-1e-300), f(1e300), "-1.0", "1e+300"},
      {ipow(2, 64), f(1.5), "1.2297829382473034e+19", "1.0"},
      {ipow(10, 400), f(2.5), "Overflow", "Overflow"},
      {c(1, 2), i(1), type_error_text("//"), type_error_text("%")},
      {s("%d"), i(1), type_error_text("//"), type_error_text("%")},
      {none_value(), i(1), type_error_text("//"), type_error_text("%")},
  };
  for (const Row& r : rows) {
    // where names both operands, so a failing row can be found among the others.
    const std::string where = value_repr(r.a) + " by " + value_repr(r.b);
    EXPECT_EQ(outcome(value_floordiv(r.a, r.b)), r.floordiv) << where;
    EXPECT_EQ(outcome(value_mod(r.a, r.b)), r.mod) << where;
  }
  EXPECT_TRUE(value_floordiv(i(kMin), i(-1))->is_big_int());
}

TEST(FloorDivision, RightShiftAndParity) {
  struct Row {
    std::string got, want;
  };
  // Right shift also floors: -5 >> 1 is -3, not -2. A huge count gives 0 for non-negative values
  // and -1 for negative ones, and a negative count is a value error. value_and_one gives x & 1 in
  // two's complement, so -3 gives 1.
  const Row rows[] = {
      {outcome(value_rshift(i(5), i(1))), "2"},
      {outcome(value_rshift(i(-5), i(1))), "-3"},
      {outcome(value_rshift(i(-1), i(100))), "-1"},
      {outcome(value_rshift(i(1), i(100))), "0"},
      {outcome(value_rshift(i(0), i(0))), "0"},
      {outcome(value_rshift(b(true), b(false))), "1"},
      {outcome(value_rshift(i(kMin), i(63))), "-1"},
      {outcome(value_rshift(i(kMin), i(62))), "-2"},
      {outcome(value_rshift(ipow(2, 70), i(68))), "4"},
      {outcome(value_rshift(neg(ipow(2, 70)), i(68))), "-4"},
      {outcome(value_rshift(ipow(2, 63), i(1))), "4611686018427387904"},
      {outcome(value_rshift(neg(ipow(2, 70, 1)), i(200))), "-1"},
      {outcome(value_rshift(i(5), ipow(10, 30))), "0"},
      {outcome(value_rshift(i(-5), ipow(10, 30))), "-1"},
      {outcome(value_rshift(i(5), i(-1))), "Value(\"negative shift count\")"},
      {outcome(value_rshift(i(5), neg(ipow(10, 30)))), "Value(\"negative shift count\")"},
      {outcome(value_rshift(f(5.0), i(1))), type_error_text(">>")},
      {outcome(value_rshift(i(5), f(1.0))), type_error_text(">>")},
      {outcome(value_and_one(i(6))), "0"},
      {outcome(value_and_one(i(-3))), "1"},
      {outcome(value_and_one(b(true))), "1"},
      {outcome(value_and_one(i(kMin))), "0"},
      {outcome(value_and_one(ipow(2, 70, 1))), "1"},
      {outcome(value_and_one(neg(ipow(2, 70)))), "0"},
      {outcome(value_and_one(neg(ipow(2, 70, 1)))), "1"},
      {outcome(value_and_one(f(2.0))), type_error_text("&")},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

}  // namespace
}  // namespace tn
