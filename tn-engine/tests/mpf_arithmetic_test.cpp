/*
 * Tests arithmetic and comparisons on mpf values, which are MPFR numbers computed at a per-thread
 * working precision read from mpf_precision(). WorkingPrecision sets that precision for the length
 * of one test. mpf_text builds operands from decimal text at a chosen precision. mpf_hex prints a
 * result's exact binary value and precision so rounding can be checked bit for bit, while the
 * 53-bit rows are compared through outcome from the shared test helpers. The rows mix mpf operands
 * with ints, fractions, floats, complex numbers and non-numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "operator_test_util.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "runtime/mpf.h"

namespace tn {
namespace {

using namespace tn::testing;

// Sets this thread's working precision for one test.
class WorkingPrecision {
 public:
  // The previous precision is saved before it is overwritten, and the destructor restores it. A
  // failing ASSERT returns from the test, but the destructor still runs, so later tests see the
  // earlier precision.
  explicit WorkingPrecision(std::uint64_t bits) : saved_(mpf_precision()) {
    mpf_precision() = bits;
  }
  ~WorkingPrecision() { mpf_precision() = saved_; }

 private:
  std::uint64_t saved_;
};

// An mpf holding the decimal text rounded to `bits`.
PyValue mpf_text(const char* text, mpfr_prec_t bits) {
  // The number gets its own precision, and the text is rounded to nearest at that precision.
  MpfNumber n(bits);
  mpfr_set_str(n.get(), text, 10, MPFR_RNDN);
  return mpf_value(std::move(n));
}

// The exact binary value of an mpf ("0x1.8p+0"), with its precision.
std::string mpf_hex(const PyResult& r) {
  // An error or a non-mpf result is rendered as text so that a mismatch shows what came back
  // instead.
  if (!r) return r.error().diagnostic();
  if (!r->is_mpf()) return "not an mpf: " + value_repr(*r);
  char* text = nullptr;
  // %Ra prints a hexadecimal mantissa with a binary exponent, which is exact. The string
  // mpfr_asprintf allocates is copied and then released with mpfr_free_str.
  mpfr_asprintf(&text, "%Ra", value_mpf(*r).get());
  std::string out = text;
  mpfr_free_str(text);
  // Appending " /" and the precision makes each row also check that the result carries the working
  // precision, for example "/200".
  return out + " /" + std::to_string(mpfr_get_prec(value_mpf(*r).get()));
}

// References computed directly with MPFR (operation at working precision + 64 bits, then
// rounded to the working precision) and checked against mpmath.
TEST(MpfArithmetic, At200BitsResultsAreRoundedToTheWorkingPrecision) {
  const WorkingPrecision precision(200);
  const PyValue tenth = mpf_text("0.1", 200);
  const PyValue one = mpf_text("1", 200);
  struct Row {
    PyResult got;
    std::string want;
  };
  const Row rows[] = {
      {value_add(tenth, i(3)), "0x3.19999999999999999999999999999999999999999999999998p+0 /200"},
      {value_truediv(one, i(3)), "0x5.55555555555555555555555555555555555555555555555558p-4 /200"},
      {value_mul(tenth, frac(1, 3)),
       "0x8.8888888888888888888888888888888888888888888888889p-8 /200"},
      {value_add(one, frac(1, 3)),
       "0x1.55555555555555555555555555555555555555555555555556p+0 /200"},
      {value_pow(mpf_text("2", 200), f(0.5)),
       "0x1.6a09e667f3bcc908b2fb1366ea957d3e3adec17512775099dap+0 /200"},
      {value_pow(mpf_text("1.5", 200), i(-3)),
       "0x4.bda12f684bda12f684bda12f684bda12f684bda12f684bda1p-4 /200"},
      {value_sub(tenth, ipow(10, 30)),
       "-0xc.9f2c9cd04674edea3fffffffe666666666666666666666666p+96 /200"},
      {value_pow(i(10), tenth), "0x1.4248ef8fc2603add3895d144976ce58dd1b2970ba37bc08abap+0 /200"},
      {value_neg(tenth), "-0x1.9999999999999999999999999999999999999999999999999ap-4 /200"},
  };
  // Each result must match bit for bit, so a result rounded once at the wrong precision fails.
  for (const Row& r : rows) EXPECT_EQ(mpf_hex(r.got), r.want);
}

TEST(MpfArithmetic, At53BitsEveryResultIsTheNearestFloat) {
  const WorkingPrecision precision(53);
  const PyValue tenth = mpf_text("0.1", 53);
  // Any non-integer power of a negative mpf is refused with this message, including -0 and -inf as
  // bases.
  const std::string negative_base = "Unsupported(\"a complex power (mpc) of a negative mpf\")";
  struct Row {
    PyResult got;
    std::string want;
  };
  // Same MPFR references as above, at 53 bits (so 117-bit operations).
  const Row rows[] = {
      {value_add(tenth, i(3)), "3.1"},
      {value_truediv(mpf_text("1", 53), i(3)), "0.3333333333333333"},
      {value_mul(tenth, frac(1, 3)), "0.03333333333333333"},
      {value_add(mpf_text("1", 53), frac(1, 3)), "1.3333333333333333"},
      {value_pow(mpf_text("2", 53), f(0.5)), "1.4142135623730951"},
      {value_pow(mpf_text("1.5", 53), i(-3)), "0.2962962962962963"},
      {value_pow(i(10), tenth), "1.2589254117941673"},
      {value_add(mpf_text("0.5", 53), i(1)), "1.5"},
      {value_truediv(mpf_text("1", 53), mpf_text("0", 53)), "ZeroDivision"},
      {value_truediv(mpf_text("1", 53), mpf_text("inf", 53)), "0.0"},
      {value_truediv(mpf_text("1", 53), mpf_text("-0", 53)), "ZeroDivision"},
      {value_pow(mpf_text("-2", 53), i(3)), "-8.0"},
      {value_pow(mpf_text("-2", 53), f(0.5)), negative_base},
      {value_pow(mpf_text("-0", 53), f(0.5)), negative_base},
      {value_pow(mpf_text("-inf", 53), f(0.5)), negative_base},
      {value_pow(mpf_text("0", 53), i(-1)), "ZeroDivision"},
      {value_pow(mpf_text("0", 53), f(-0.5)), "ZeroDivision"},
      {value_pow(mpf_text("0", 53), f(-kInf)), "ZeroDivision"},
      {value_pow(mpf_text("0", 53), f(0.5)), "0.0"},
      {value_pow(mpf_text("0", 53), f(std::nan(""))), "0.0"},
      {value_pow(mpf_text("nan", 53), i(0)), "1.0"},
      {value_pow(mpf_text("2", 53), i(1'000'000'000)), "inf"},  // the general power
      {value_pow(mpf_text("1", 53), i(1'000'000'000)), "1.0"},
      {value_add(mpf_text("0.5", 53), c(0, 1)), "(0.5+1j)"},
      {value_pow(mpf_text("4", 53), c(0.5, 0)), "(2+0j)"},
      {value_add(mpf_text("0.5", 53), s("a")), "Type(\"unsupported operand type(s) for +\")"},
      {value_pow(none_value(), mpf_text("1", 53)), "Type(\"unsupported operand type(s) for **\")"},
      {value_neg(mpf_text("0.5", 53)), "-0.5"},
      {value_floordiv(mpf_text("7.5", 53), i(2)), "3.0"},  // // and % take an mpf as a float
      {value_mod(mpf_text("-7.5", 53), i(2)), "0.5"},
  };
  // Dividing by 0 or by -0 gives ZeroDivision, and so does 0 raised to a negative power, while
  // 1/inf is 0.0 and nan**0 is 1.0.
  for (const Row& r : rows) EXPECT_EQ(outcome(r.got), r.want);
}

TEST(MpfArithmetic, At100BitsOneThirdHasA100BitMantissa) {
  const WorkingPrecision precision(100);
  const PyResult third = value_truediv(mpf_text("1", 100), i(3));
  // The /100 suffix and the length of the mantissa show that the quotient was rounded to 100 bits.
  EXPECT_EQ(mpf_hex(third), "0x5.5555555555555555555555558p-4 /100");
}

TEST(MpfArithmetic, ComparisonsWithMpf) {
  const WorkingPrecision precision(200);
  // 1 + 2^-100 is above 1 in an mpf, but its double is 1.0.
  const PyValue above_one = value_add(mpf_text("1", 200), value_pow(i(2), i(-100)).value()).value();
  ASSERT_TRUE(above_one.is_mpf());
  // < compares against the mpf's full value, so 1 is below it.
  EXPECT_TRUE(*value_lt(i(1), above_one));
  EXPECT_TRUE(*value_le(above_one, i(1)));  // <= goes through the doubles: 1.0 <= 1
  // Every ordering with nan is false for <, but value_order refuses it with an Unsupported error.
  EXPECT_FALSE(*value_lt(above_one, mpf_text("nan", 200)));
  EXPECT_EQ(value_order(above_one, mpf_text("nan", 200)).error().diagnostic(),
            "Unsupported(\"nan or not a number\")");
}

}  // namespace
}  // namespace tn
