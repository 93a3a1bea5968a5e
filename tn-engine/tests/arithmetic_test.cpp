/*
 * Tests for the runtime's operators on numbers, sequences and sets, checked against the text each
 * result prints as. Every case goes through `outcome`, so a success is compared by its repr and a
 * failure by an error name such as "ZeroDivision", "Overflow", "Unsupported(...)" or a type-error
 * text. The tests cover how results switch between int and big int, how big a product, repetition
 * or concatenation may get, complex division and magnitude, and how many work steps each operator
 * charges. The work-budget test runs on its own thread so that its step count and bound start
 * fresh.
 */
#include "runtime/arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "operator_test_util.h"
#include "runtime/work_budget.h"

namespace tn {
namespace {

using namespace tn::testing;

// Expected texts for rows whose operation fails: `outcome` gives the error's name where a success
// would give a repr.
const std::string kZeroDivision = "ZeroDivision";
const std::string kOverflow = "Overflow";

// One operand pair and the expected text of a+b, a-b, a*b and a/b, so one row checks all four
// operators at once.
struct BinaryRow {
  PyValue a, b;
  std::string add, sub, mul, div;
};

// Expected texts from python3, except where marked as a deliberate difference.
TEST(Arithmetic, OperatorTableAcrossTheNumericKinds) {
  // 2**63 is one past the int64 maximum, so it exists only as a big int, and 2**64 is further out;
  // the rows check that mixed int and big-int arithmetic comes back to int when the result fits.
  const PyValue big63 = ipow(2, 63);
  const PyValue big64 = ipow(2, 64);
  // Worked example from the first row: 9223372036854775807 + 1 leaves int64 and must print as the
  // big int 9223372036854775808, while the same pair under / prints the float
  // 9.223372036854776e+18. The row with 6 and 3 shows that / gives a float ("2.0") even when the
  // division is exact.
  const BinaryRow rows[] = {
      {i(9223372036854775807), i(1), "9223372036854775808", "9223372036854775806",
       "9223372036854775807", "9.223372036854776e+18"},
      {i(std::numeric_limits<std::int64_t>::min()), i(1), "-9223372036854775807",
       "-9223372036854775809", "-9223372036854775808", "-9.223372036854776e+18"},
      {i(std::numeric_limits<std::int64_t>::min()), i(-1), "-9223372036854775809",
       "-9223372036854775807", "9223372036854775808", "9.223372036854776e+18"},
      {b(true), b(true), "2", "0", "1", "1.0"},
      {b(true), f(2.5), "3.5", "-1.5", "2.5", "0.4"},
      {i(7), i(2), "9", "5", "14", "3.5"},
      {i(6), i(3), "9", "3", "18", "2.0"},
      {i(1), i(0), "1", "1", "0", kZeroDivision},
      {f(1.0), f(-0.0), "1.0", "1.0", "-0.0", kZeroDivision},
      {i(3), f(-0.0), "3.0", "3.0", "-0.0", kZeroDivision},
      {f(-0.0), f(0.0), "0.0", "-0.0", "-0.0", kZeroDivision},
      {f(0.1), f(0.2), "0.30000000000000004", "-0.1", "0.020000000000000004", "0.5"},
      {f(1e308), f(1e308), "inf", "0.0", "inf", "1.0"},
      {big63, i(1), "9223372036854775809", "9223372036854775807", "9223372036854775808",
       "9.223372036854776e+18"},
      {big63, i(-1), "9223372036854775807", "9223372036854775809", "-9223372036854775808",
       "-9.223372036854776e+18"},
      {big63, big63, "18446744073709551616", "0", "85070591730234615865843651857942052864", "1.0"},
      {big64, big63, "27670116110564327424", "9223372036854775808",
       "170141183460469231731687303715884105728", "2.0"},
      {i(7), big64, "18446744073709551623", "-18446744073709551609", "129127208515966861312",
       "3.7947076036992655e-19"},
      {neg(big64), i(3), "-18446744073709551613", "-18446744073709551619", "-55340232221128654848",
       "-6.148914691236517e+18"},
      {big64, i(0), "18446744073709551616", "18446744073709551616", "0", kZeroDivision},
      {big64, f(0.5), "1.8446744073709552e+19", "1.8446744073709552e+19", "9.223372036854776e+18",
       "3.6893488147419103e+19"},
      {big63, f(2.0), "9.223372036854776e+18", "9.223372036854776e+18", "1.8446744073709552e+19",
       "4.611686018427388e+18"},
      {frac(1, 2), frac(1, 2), "Fraction(1, 1)", "Fraction(0, 1)", "Fraction(1, 4)",
       "Fraction(1, 1)"},
      {frac(1, 3), i(1), "Fraction(4, 3)", "Fraction(-2, 3)", "Fraction(1, 3)", "Fraction(1, 3)"},
      {frac(1, 2), frac(-3, 4), "Fraction(-1, 4)", "Fraction(5, 4)", "Fraction(-3, 8)",
       "Fraction(-2, 3)"},
      {b(true), frac(1, 2), "Fraction(3, 2)", "Fraction(1, 2)", "Fraction(1, 2)", "Fraction(2, 1)"},
      {frac(1, 3), big64, "Fraction(55340232221128654849, 3)", "Fraction(-55340232221128654847, 3)",
       "Fraction(18446744073709551616, 3)", "Fraction(1, 55340232221128654848)"},
      {frac(1, 2), i(0), "Fraction(1, 2)", "Fraction(1, 2)", "Fraction(0, 1)", kZeroDivision},
      {frac(1, 2), f(0.25), "0.75", "0.25", "0.125", "2.0"},
      {frac(1, 3), f(0.5), "0.8333333333333333", "-0.16666666666666669", "0.16666666666666666",
       "0.6666666666666666"},
      {c(1, 2), c(3, -1), "(4+1j)", "(-2+3j)", "(5+5j)", "(0.1+0.7000000000000001j)"},
      {i(1), c(0, 0), "(1+0j)", "(1+0j)", "0j", kZeroDivision},
      {frac(1, 2), c(0, 2), "(0.5+2j)", "(0.5-2j)", "1j", "-0.25j"},
      // Deliberate: two ints divide as floats, so 2**53 + 1 is rounded first (Python: ...331.0).
      {ipow(2, 53, 1), i(3), "9007199254740996", "9007199254740990", "27021597764222979",
       "3002399751580330.5"},
      // Deliberate: a big int beyond the float range does not become complex (Python: Overflow).
      {ipow(10, 400), c(0, 1), type_error_text("+"), type_error_text("-"), type_error_text("*"),
       type_error_text("/")},
      {ipow(10, 400), f(1.5), kOverflow, kOverflow, kOverflow, kOverflow},
      {i(2), s("1"), type_error_text("+"), type_error_text("-"), "'11'", type_error_text("/")},
      {none_value(), i(1), type_error_text("+"), type_error_text("-"), type_error_text("*"),
       type_error_text("/")},
      {frac(1, 2), s("a"), type_error_text("+"), type_error_text("-"), type_error_text("*"),
       type_error_text("/")},
  };
  for (const BinaryRow& r : rows) {
    // A label printed with any failed expectation, so a failure shows which pair broke.
    const std::string where = value_repr(r.a) + " op " + value_repr(r.b);
    EXPECT_EQ(outcome(value_add(r.a, r.b)), r.add) << where;
    EXPECT_EQ(outcome(value_sub(r.a, r.b)), r.sub) << where;
    EXPECT_EQ(outcome(value_mul(r.a, r.b)), r.mul) << where;
    EXPECT_EQ(outcome(value_truediv(r.a, r.b)), r.div) << where;
  }
}

// Exact integer results must be int when they fit in int64 and big int only when they don't,
// whichever operand kinds produced them.
TEST(Arithmetic, ExactIntegerResultsKeepTheIntBigIntInvariant) {
  EXPECT_TRUE(value_add(i(9223372036854775807), i(1))->is_big_int());
  EXPECT_TRUE(value_sub(ipow(2, 63), i(1))->is_int());
  EXPECT_TRUE(value_mul(ipow(2, 63), i(-1))->is_int());  // -2^63 fits
  const PyValue huge = ipow(10, 400);
  // 10**400 - (10**400 - 5) passes through big ints but ends at 5, so it must come back as a plain
  // int.
  const PyResult difference = value_sub(huge, value_sub(huge, i(5)).value());
  ASSERT_TRUE(difference->is_int());
  EXPECT_EQ(difference->as_int(), 5);
  // Both operands are far beyond the double range, yet the quotient 10/3 can be represented, so
  // big-int true division gives "3.3333333333333335". Dividing 10**400 by 1 or -7 leaves a
  // quotient too large for a double and gives Overflow.
  EXPECT_EQ(outcome(value_truediv(huge, value_mul(i(3), ipow(10, 399)).value())),
            "3.3333333333333335");
  EXPECT_EQ(outcome(value_truediv(huge, i(1))), kOverflow);
  EXPECT_EQ(outcome(value_truediv(neg(huge), i(-7))), kOverflow);
}

// Products of big ints are refused past 4,194,304 bits (2**22). Here a = 2**3,000,000 - 1 has
// 3,000,000 bits, so a*b would need about 6,011,000 bits and is refused in either order. Sums and
// differences of the same operands need only about 3,011,001 bits and are allowed.
TEST(Arithmetic, BigIntProductsAreRefusedBeyondTheBitLimitButSumsAreNot) {
  const PyValue a = ipow(2, 3'000'000, -1);
  const PyValue b = ipow(3, 1'900'000);  // about 3,011,000 bits
  const std::string refused = "Unsupported(\"an integer beyond 64 bits\")";
  EXPECT_EQ(outcome(value_mul(a, b)), refused);
  EXPECT_EQ(outcome(value_mul(b, a)), refused);
  EXPECT_TRUE(value_add(a, b)->is_big_int());
  EXPECT_TRUE(value_sub(a, b)->is_big_int());
  // A zero factor gives 0 however long the other factor is.
  EXPECT_EQ(outcome(value_mul(i(0), a)), "0");  // a zero factor is never too long
  // The limit itself: a product of exactly 4,194,304 bits is allowed, one more bit is not.
  EXPECT_TRUE(value_mul(ipow(2, 2'097'151), ipow(2, 2'097'152)));
  EXPECT_EQ(outcome(value_mul(ipow(2, 2'097'152), ipow(2, 2'097'152))), refused);
}

TEST(Arithmetic, ComplexDivisionIsScaledAndPropagatesNaN) {
  struct Row {
    Complex a, b;
    std::string quotient;
  };
  // Worked example: (1+2j)/(3-1j) = (1+2j)(3+1j)/10 = (1+7j)/10, which prints as
  // (0.1+0.7000000000000001j). A divisor of 0 with a negative-zero imaginary part still counts as
  // zero.
  const Row rows[] = {
      {{1, 2}, {3, -1}, "(0.1+0.7000000000000001j)"},
      {{1e300, 1e300}, {1e300, 1e300}, "(1+0j)"},  // the naive formula overflows
      {{1, 0}, {0, 2}, "-0.5j"},
      {{1, 0}, {kNaN, 0}, "(nan+nanj)"},
      {{1, 1}, {0, -0.0}, kZeroDivision},
  };
  for (const Row& r : rows) {
    const Result<Complex> q = complex_quotient(r.a, r.b);
    // A quotient is shown as the repr of the complex value built from it, and a failure as its
    // diagnostic, so both kinds of result compare against one text column.
    EXPECT_EQ(q ? value_repr(complex_value(q->re, q->im)) : q.error().diagnostic(), r.quotient);
  }
}

TEST(Arithmetic, SequencesConcatenateAndRepeat) {
  const PyValue inner = list({i(2)});
  // [1, inner] * 2 gives four elements; the checks below confirm the list object in slots 1 and 3
  // is the same heap object as `inner`.
  const PyResult repeated = value_mul(list({i(1), inner}), i(2));
  ASSERT_TRUE(repeated);
  EXPECT_EQ(value_repr(*repeated), "[1, [2], 1, [2]]");
  {
    // The braces end the borrow of the list before the row table is built.
    ReadBorrow<ListObject> items(list_object(*repeated));
    EXPECT_EQ(items[1].heap(), inner.heap());  // the inner list is shared, not copied
    EXPECT_EQ(items[3].heap(), inner.heap());
  }
  struct Row {
    std::string got, want;
  };
  // The rows expect a zero or negative count to give an empty sequence, a bool or big-int count to
  // be a type error, tuple repetition to be refused, and concatenation to need operands of the
  // same sequence kind.
  const Row rows[] = {
      {outcome(value_mul(s("ab"), i(3))), "'ababab'"},
      {outcome(value_mul(i(3), s("ab"))), "'ababab'"},
      {outcome(value_mul(s("ab"), i(0))), "''"},
      {outcome(value_mul(s("ab"), i(-2))), "''"},
      {outcome(value_mul(i(-1), list({i(1)}))), "[]"},
      {outcome(value_mul(s("ab"), b(true))), type_error_text("*")},
      {outcome(value_mul(s("ab"), ipow(2, 64))), type_error_text("*")},
      {outcome(value_mul(tuple({i(1)}), i(2))), type_error_text("*")},
      {outcome(value_add(s("ab"), s("cd"))), "'abcd'"},
      {outcome(value_add(list({i(1)}), list({s("x")}))), "[1, 'x']"},
      {outcome(value_add(tuple({i(1)}), tuple({i(2)}))), "(1, 2)"},
      {outcome(value_add(list({i(1)}), tuple({i(2)}))), type_error_text("+")},
      {outcome(value_add(set({i(1)}), set({i(2)}))), type_error_text("+")},
      {outcome(value_add(s("a"), i(1))), type_error_text("+")},
      {outcome(value_sub(s("ab"), s("a"))), type_error_text("-")},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

// The shown cases put the length limit between 60,000,000 items, which "x"*60,000,000 reaches, and
// 100,000,010 items, which 10 characters times 10,000,001 would need. A two-item list times
// 60,000,000 and the concatenation of two 60,000,000-character strings both need 120,000,000 items
// and are refused.
TEST(Arithmetic, RepetitionAndConcatenationRefuseHugeResults) {
  const PyValue text = s("0123456789");
  EXPECT_EQ(outcome(value_mul(text, i(10'000'001))), kOverflow);
  EXPECT_EQ(outcome(value_mul(i(std::numeric_limits<std::int64_t>::max()), text)), kOverflow);
  EXPECT_EQ(outcome(value_mul(list({i(1), i(2)}), i(60'000'000))), kOverflow);
  // An empty sequence stays empty under any count, even the int64 maximum, so it is never refused.
  EXPECT_EQ(outcome(value_mul(s(""), i(std::numeric_limits<std::int64_t>::max()))), "''");
  EXPECT_EQ(outcome(value_mul(list({}), i(std::numeric_limits<std::int64_t>::max()))), "[]");
  const PyResult big = value_mul(s("x"), i(60'000'000));
  ASSERT_TRUE(big);
  EXPECT_EQ(outcome(value_add(*big, *big)), kOverflow);
}

// Subtracting a list or set from a list or set always gives a set. Duplicates collapse, and equal
// numbers of different kinds count as one element: 2.0 removes 2, and 1, 1.0 and Fraction(1, 1)
// leave only the first, 1.
TEST(Arithmetic, SetDifferenceOfListsAndSets) {
  struct Row {
    PyValue a, b;
    std::string want;
  };
  const Row rows[] = {
      {list({i(1), i(2), i(2), i(3)}), list({i(2)}), "{1, 3}"},
      {list({i(3), i(1), i(3)}), set({i(1)}), "{3}"},
      {set({i(1), i(2)}), list({f(2.0)}), "{1}"},
      {list({i(1), f(1.0), frac(1, 1), i(4)}), list({}), "{1, 4}"},
      {set({i(1)}), set({i(1)}), "set()"},
  };
  for (const Row& r : rows) {
    const PyResult d = value_sub(r.a, r.b);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->is_set());
    EXPECT_EQ(value_repr(*d), r.want);
  }
  // A list minus a tuple is a type error, even though list minus list and list minus set are
  // allowed.
  EXPECT_EQ(outcome(value_sub(list({i(1)}), tuple({i(1)}))), type_error_text("-"));
}

TEST(Arithmetic, UnaryMinusByKind) {
  // Negation flips the sign bit even of nan, and -(-0.0) gives +0.0.
  const PyValue nan_neg = value_neg(f(kNaN)).value();
  EXPECT_TRUE(std::signbit(nan_neg.as_float()));
  const PyValue zero = value_neg(f(-0.0)).value();
  EXPECT_FALSE(std::signbit(zero.as_float()));
  struct Row {
    PyValue a;
    std::string want;
  };
  // Bools negate as ints. Negating the int64 minimum gives the big int 2**63, and negating the big
  // int 2**63 gives the int -2**63. Both parts of a complex value are negated, so (1-0j) becomes
  // (-1+0j).
  const Row rows[] = {
      {b(false), "0"},
      {b(true), "-1"},
      {i(5), "-5"},
      {i(std::numeric_limits<std::int64_t>::min()), "9223372036854775808"},
      {ipow(2, 63), "-9223372036854775808"},
      {f(0.0), "-0.0"},
      {c(1, -0.0), "(-1+0j)"},
      {frac(1, 3), "Fraction(-1, 3)"},
      {s("a"), type_error_text("unary -")},
      {none_value(), type_error_text("unary -")},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome(value_neg(r.a)), r.want) << value_repr(r.a);
  EXPECT_TRUE(value_neg(ipow(2, 63))->is_int());
  EXPECT_TRUE(value_neg(i(std::numeric_limits<std::int64_t>::min()))->is_big_int());
}

TEST(Arithmetic, ComplexMagnitudeMatchesPythonsHypot) {
  struct Row {
    double re, im, want;
  };
  // Values from python3's math.hypot.
  const Row rows[] = {
      {3, 4, 5.0},
      {1, 1, 1.4142135623730951},
      {1e-320, 1e-320, 1.414e-320},  // subnormal parts
      {1.5e308, 1.5e308, kInf},
      {0.1, 0.2, 0.223606797749979},
      {-7, 0, 7.0},
      {0, 0, 0.0},
      {kInf, kNaN, kInf},
      {kNaN, -kInf, kInf},
  };
  for (const Row& r : rows) EXPECT_EQ(complex_magnitude(r.re, r.im), r.want) << r.re << " " << r.im;
  // Without an infinite part, a nan part gives nan.
  EXPECT_TRUE(std::isnan(complex_magnitude(kNaN, 1)));
}

TEST(Arithmetic, EachBasicOperatorChargesOneStepAndAFractionFloatMixTwo) {
  // Runs on a new thread so that work_steps and work_bound act on a budget no other test has
  // touched.
  std::thread([] {
    auto charged = [](auto op) {
      // Returns how many steps one call charged, measured as the change in work_steps.
      const std::uint64_t before = work_steps();
      (void)op();
      return work_steps() - before;
    };
    EXPECT_EQ(charged([] { return value_add(i(1), i(2)); }), 1u);
    EXPECT_EQ(charged([] { return value_sub(f(1), i(2)); }), 1u);
    EXPECT_EQ(charged([] { return value_mul(s("a"), i(2)); }), 1u);
    EXPECT_EQ(charged([] { return value_truediv(i(1), i(0)); }), 1u);  // failures count too
    EXPECT_EQ(charged([] { return value_add(none_value(), i(0)); }), 1u);
    // A Fraction operand mixed with a float costs two steps, as the test name states; unary minus,
    // power, floor division and modulo cost none.
    EXPECT_EQ(charged([] { return value_add(frac(1, 2), f(0.25)); }), 2u);
    EXPECT_EQ(charged([] { return value_truediv(f(0.25), frac(1, 2)); }), 2u);
    EXPECT_EQ(charged([] { return value_neg(i(1)); }), 0u);
    EXPECT_EQ(charged([] { return value_pow(i(2), i(3)); }), 0u);
    EXPECT_EQ(charged([] { return value_floordiv(i(7), i(2)); }), 0u);
    EXPECT_EQ(charged([] { return value_mod(f(7), i(2)); }), 0u);

    // With a bound of 3, the add, mul and sub calls use up the three steps; neg and floordiv
    // charge nothing and succeed in between. The fourth charging call, truediv, goes over the
    // bound and reports "work limit" in place of 1.0.
    work_bound(3);
    EXPECT_TRUE(value_add(i(1), i(1)));
    EXPECT_TRUE(value_neg(i(1)));
    EXPECT_TRUE(value_mul(i(1), i(1)));
    EXPECT_TRUE(value_floordiv(i(1), i(1)));
    EXPECT_TRUE(value_sub(i(1), i(1)));
    EXPECT_EQ(outcome(value_truediv(i(1), i(1))), "Unsupported(\"work limit\")");
    EXPECT_TRUE(work_exhausted());
    // The charge comes first: even an operation that would fail otherwise reports the limit.
    EXPECT_EQ(outcome(value_add(none_value(), s("x"))), "Unsupported(\"work limit\")");
    EXPECT_TRUE(work_unbound());
  }).join();
}

}  // namespace
}  // namespace tn
