/*
 * Tests the runtime's conversions of script values to doubles, 64-bit ints, item vectors, exact
 * rationals, complex pairs and MPFR numbers. Fixed tables check rounding cases worked out by hand.
 * Two randomized loops check exact_ratio_to_double against an MPFR reference that rounds once in
 * the double's exponent range, then check big_int_unit_fraction against exact_ratio_to_double, so
 * the second loop relies on the first. Failures are checked by error kind and message through the
 * Result each conversion returns.
 */
#include "runtime/conversions.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>

#include "runtime/mpf.h"
#include "runtime/text_forms.h"

namespace tn {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds an int value from decimal text, for magnitudes past 64 bits.
PyValue big(const char* decimal) { return int_result(mpz_class(decimal)); }
// Exact 2^e as a GMP integer; the tables build their ties and boundaries as sums of these.
mpz_class pow2(unsigned long e) {
  mpz_class z;
  mpz_ui_pow_ui(z.get_mpz_t(), 2, e);
  return z;
}

// Expected values checked against Python 3's float() of the same int or Fraction.
TEST(ValueToFloat, RoundsExactNumbersToNearestTiesToEven) {
  struct Row {
    PyValue v;
    double expected;
    const char* what;
  };
  // Near 2^64 doubles are 4096 apart, so 2^64 + 2^11 sits exactly halfway and goes down to the
  // even 2^64, while 2^64 + 3*2^11 sits halfway between 2^64+4096 and 2^64+8192 and goes up to the
  // even 2^64+8192. DBL_MAX is 2^1024 - 2^971, so 2^1024 - 2^970 is the overflow tie and one below
  // it rounds down to DBL_MAX.
  const Row rows[] = {
      {bool_value(true), 1.0, "True"},
      {int_value(std::numeric_limits<std::int64_t>::max()), 9223372036854775808.0, "2**63-1"},
      {int_result(pow2(64) + pow2(11)), std::ldexp(1.0, 64), "2**64 + 2**11 (tie, to even)"},
      {int_result(pow2(64) + pow2(11) + 1), std::ldexp(1.0, 64) + 4096, "just above the tie"},
      {int_result(pow2(64) + 3 * pow2(11)), std::ldexp(1.0, 64) + 8192, "tie up to even"},
      {int_result(-(pow2(64) + 3 * pow2(11))), -(std::ldexp(1.0, 64) + 8192), "negative tie"},
      {int_result(pow2(1024) - pow2(970) - 1), std::numeric_limits<double>::max(),
       "below the overflow tie"},
      {fraction_value(Rational(1, 3)), 0.3333333333333333, "Fraction(1, 3)"},
      {fraction_value(make_rational(10, 7) * mpz_class("100000000000000000000000000000")),
       1.4285714285714285e+29, "Fraction(10**30, 7)"},
      {fraction_value(make_rational((pow2(53) + 1) * pow2(1000), pow2(1001))), 4503599627370496.0,
       "a tie between two doubles"},
      {fraction_value(make_rational(1, pow2(1074))), 5e-324, "smallest subnormal"},
      {fraction_value(make_rational(1, pow2(1075))), 0.0, "half the smallest subnormal, to even"},
      {fraction_value(make_rational(3, pow2(1076))), 5e-324, "three quarters of it"},
      {fraction_value(make_rational(-5, pow2(1076))), -5e-324, "negative subnormal"},
      {fraction_value(make_rational(1, 3 * pow2(1073))), 5e-324, "two thirds of it"},
      {fraction_value(make_rational(-1, pow2(1400))), -0.0, "underflow keeps the sign"},
      {fraction_value(Rational(pow2(1024) - pow2(970))), HUGE_VAL, "a Fraction beyond the range"},
      {fraction_value(Rational(-pow2(1100))), -HUGE_VAL, "a negative Fraction beyond the range"},
  };
  for (const Row& r : rows) {
    // ASSERT_TRUE returns before the dereference below if the conversion failed.
    const Result<double> x = value_to_float(r.v);
    ASSERT_TRUE(x) << r.what;
    EXPECT_EQ(*x, r.expected) << r.what;
    // EXPECT_EQ counts -0.0 equal to 0.0, so the sign is checked on its own; the underflow row
    // needs it.
    EXPECT_EQ(std::signbit(*x), std::signbit(r.expected)) << r.what;
  }
}

TEST(ValueToFloat, Failures) {
  // An int at 2^1024 or at the overflow tie 2^1024 - 2^970 is an Overflow error, while the
  // Fractions of the same size in the table become plus or minus HUGE_VAL.
  EXPECT_EQ(value_to_float(int_result(pow2(1024))).error().kind, ErrorKind::Overflow);
  EXPECT_EQ(value_to_float(int_result(pow2(1024) - pow2(970))).error().kind, ErrorKind::Overflow);
  // Strings, None, complex and lists all get the same Type error, so the kind of the value does
  // not change the message.
  for (const PyValue& v : {str_value("1"), none_value(), complex_value(1, 0), list_from_vec({})})
    EXPECT_EQ(value_to_float(v).error(), (PyError{ErrorKind::Type, "a number is required"}));
}

// The correctly rounded double of num/den, from MPFR with the double's exponent range.
std::optional<double> mpfr_reference(const mpz_class& num, const mpz_class& den) {
  mpfr_t n, d, q;
  // A precision of at least the integer's bit length holds it exactly, so the only rounding in the
  // reference is the division.
  mpfr_init2(n, static_cast<mpfr_prec_t>(mpz_sizeinbase(num.get_mpz_t(), 2) + 1));
  mpfr_init2(d, static_cast<mpfr_prec_t>(mpz_sizeinbase(den.get_mpz_t(), 2) + 1));
  // 53 bits, the significand of a double.
  mpfr_init2(q, 53);
  mpfr_set_z(n, num.get_mpz_t(), MPFR_RNDN);
  mpfr_set_z(d, den.get_mpz_t(), MPFR_RNDN);
  // Dividing in the wide range first gives the quotient's true exponent; t records which way it
  // was rounded, for the two steps below.
  int t = mpfr_div(q, n, d, MPFR_RNDN);  // in MPFR's wide default exponent range
  const mpfr_exp_t emin = mpfr_get_emin();
  const mpfr_exp_t emax = mpfr_get_emax();
  // MPFR significands lie in [1/2, 1), so emin -1073 puts the smallest value at 2^-1074, the
  // smallest subnormal, and emax 1024 keeps every value below 2^1024.
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  // Values outside the new range become infinity or zero here; passing t keeps a value already
  // rounded from being rounded a second time the wrong way.
  t = mpfr_check_range(q, t, MPFR_RNDN);
  // Drops the bits a subnormal double cannot hold, again using t so ties resolve as a single
  // rounding would.
  mpfr_subnormalize(q, t, MPFR_RNDN);
  // The exponent range is global MPFR state, so it is restored before any other MPFR use.
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  std::optional<double> out;
  // An overflowed quotient maps to an empty result, which the test compares with
  // exact_ratio_to_double's empty result.
  if (!mpfr_inf_p(q)) out = mpfr_get_d(q, MPFR_RNDN);
  mpfr_clears(n, d, q, nullptr);
  return out;
}

TEST(ExactRatioToDouble, AgreesWithMpfrOnRandomRatios) {
  // Fixed seeds make every failing ratio reproducible from the message.
  std::mt19937_64 rng(20240611);
  gmp_randclass gmp(gmp_randinit_default);
  gmp.seed(12345);
  for (int i = 0; i < 20000; ++i) {
    // Sizes that reach the normal, subnormal, underflow and overflow ranges.
    const unsigned long num_bits = 1 + rng() % 1200;
    const unsigned long den_bits = 1 + rng() % 1200;
    // get_z_bits returns a value in [0, 2^bits), so adding 1 keeps numerator and denominator
    // nonzero.
    mpz_class num = gmp.get_z_bits(num_bits) + 1;
    mpz_class den = gmp.get_z_bits(den_bits) + 1;
    if (rng() % 4 == 0) num = -num;
    // Makes the ratio num or num plus about one half, which lands on or beside a rounding tie
    // whenever num has more than 53 significant bits.
    if (rng() % 8 == 0)
      num = num * den + (rng() % 2 ? mpz_class(den / 2) : mpz_class(0));  // near ties
    const std::optional<double> got = exact_ratio_to_double(num, den);
    const std::optional<double> want = mpfr_reference(num, den);
    // Both empty means both overflowed.
    ASSERT_EQ(got.has_value(), want.has_value()) << num.get_str() << " / " << den.get_str();
    if (got) {
      ASSERT_EQ(*got, *want) << num.get_str() << " / " << den.get_str();
      // Checks that an underflow to zero keeps the sign of a negative numerator.
      ASSERT_EQ(std::signbit(*got), std::signbit(*want));
    }
  }
}

// n / 2^bits(n) read from the top bits, against the exact division: random sizes, numbers with
// long runs of zeros or ones below the rounding bit (ties and near ties), and negative numbers.
TEST(BigIntUnitFraction, IsTheRoundedRatioToItsPowerOfTwo) {
  std::mt19937_64 rng(7);
  gmp_randclass gmp(gmp_randinit_default);
  gmp.seed(99);
  for (int i = 0; i < 20000; ++i) {
    // The integer may run far past the double range, but n / 2^bits(n) always lies in [1/2, 1), so
    // the reference below always gives a value.
    const unsigned long bits = 1 + rng() % 3000;
    mpz_class n = gmp.get_z_bits(bits) + 1;
    switch (rng() % 4) {
      case 0: n = (n >> (rng() % bits)) << (rng() % bits); break;  // trailing zeros
      // 2^(bits+1) minus a value below 64, minus 1: a run of ones from the top down to the low six
      // bits, the case where rounding up carries all the way.
      case 1: n = (mpz_class(1) << (bits + 1)) - n % 64 - 1; break;  // ones below the top
      case 2: n = ((n >> 60) | 1) << 60 | (mpz_class(1) << 59); break;  // half of a last place
      default: break;
    }
    if (rng() % 3 == 0) n = -n;
    // The shift in case 0 can clear every bit, and zero has no leading bit to scale by.
    if (n == 0) continue;
    mpz_class power;
    // Sets the single bit at index bitlen(n), giving 2^bitlen(n) exactly.
    mpz_setbit(power.get_mpz_t(), mpz_sizeinbase(n.get_mpz_t(), 2));
    // The reference takes abs(n) because the result compared below is the ratio of the magnitude,
    // with the sign dropped.
    const std::optional<double> want = exact_ratio_to_double(abs(n), power);
    ASSERT_TRUE(want.has_value());
    ASSERT_EQ(big_int_unit_fraction(n), *want) << n.get_str();
  }
}

TEST(ValueToI64, Table) {
  EXPECT_EQ(*value_to_i64(bool_value(false)), 0);
  EXPECT_EQ(*value_to_i64(bool_value(true)), 1);
  EXPECT_EQ(*value_to_i64(int_value(-7)), -7);
  // 2^63 is one past the int64 maximum, which is Unsupported rather than a Type error.
  EXPECT_EQ(value_to_i64(big("9223372036854775808")).error(),
            (PyError{ErrorKind::Unsupported, "an integer beyond 64 bits"}));
  // Even integral floats and Fractions are refused: only bool and int kinds convert.
  for (const PyValue& v :
       {float_value(5.0), none_value(), str_value("5"), fraction_value(Rational(5))})
    EXPECT_EQ(value_to_i64(v).error(), (PyError{ErrorKind::Type, "an integer is required"}));
}

// Turns the items into a list repr, or the error's diagnostic, so each case is one string
// comparison.
std::string items_repr(const PyValue& v) {
  const Result<std::vector<PyValue>> items = value_to_vec(v);
  if (!items) return items.error().diagnostic();
  return value_repr(list_from_vec(*items));
}

TEST(ValueToVec, ItemsOfEachIterableKind) {
  // Strings split by code point, not by UTF-8 byte, so multibyte characters are single items.
  EXPECT_EQ(items_repr(str_value("é1")), "['é', '1']");
  EXPECT_EQ(items_repr(str_value("a€😀")), "['a', '€', '😀']");
  EXPECT_EQ(items_repr(str_value("")), "[]");
  // A dict gives its keys in insertion order: 2 before 1.
  EXPECT_EQ(
      items_repr(dict_from_pairs({{int_value(2), str_value("a")}, {int_value(1), str_value("b")}})),
      "[2, 1]");
  EXPECT_EQ(items_repr(tuple_from_vec({int_value(1), none_value()})), "[1, None]");
  // A set keeps insertion order too, [3, 1] rather than sorted.
  EXPECT_EQ(items_repr(set_from_vec({int_value(3), int_value(1)})), "[3, 1]");
  EXPECT_EQ(items_repr(int_value(5)), "Type(\"object is not iterable\")");
  EXPECT_EQ(items_repr(float_value(1.0)), "Type(\"object is not iterable\")");
  // Items are clones: a list inside is the same list.
  const PyValue inner = list_from_vec({});
  const std::vector<PyValue> items = *value_to_vec(list_from_vec({inner}));
  // Equal heap pointers show the item shares the inner list's object.
  EXPECT_EQ(items[0].heap(), inner.heap());
}

TEST(ExactRationals, FloatToRationalAndValueToExactRational) {
  EXPECT_EQ(*float_to_rational(0.5), Rational(1, 2));
  // The double 0.1 is exactly this numerator over 2^55.
  EXPECT_EQ(*float_to_rational(0.1),
            make_rational(3602879701896397, mpz_class("36028797018963968")));
  // A rational has no negative zero, so -0.0 becomes plain 0.
  EXPECT_EQ(*float_to_rational(-0.0), Rational(0));
  EXPECT_EQ(*float_to_rational(5e-324), make_rational(1, pow2(1074)));
  // NaN is a Value error, infinity an Overflow error.
  EXPECT_EQ(float_to_rational(kNaN).error(),
            (PyError{ErrorKind::Value, "cannot convert NaN to integer ratio"}));
  EXPECT_EQ(float_to_rational(-HUGE_VAL).error().kind, ErrorKind::Overflow);

  EXPECT_EQ(*value_to_exact_rational(bool_value(true)), Rational(1));
  EXPECT_EQ(*value_to_exact_rational(int_value(-4)), Rational(-4));
  EXPECT_EQ(*value_to_exact_rational(int_result(pow2(80))), Rational(pow2(80)));
  EXPECT_EQ(*value_to_exact_rational(fraction_value(Rational(2, 3))), Rational(2, 3));
  // Unlike float_to_rational, value_to_exact_rational refuses floats outright.
  EXPECT_FALSE(value_to_exact_rational(float_value(0.5)));
  EXPECT_FALSE(value_to_exact_rational(str_value("1")));

  // The kinds without an exact form give nothing (the others need the symbolic algebra).
  EXPECT_EQ(value_to_rational(float_value(kNaN)), nullptr);
  // Infinity has no exact form, so it gives a null pointer just as NaN does.
  EXPECT_EQ(value_to_rational(float_value(HUGE_VAL)), nullptr);
  EXPECT_EQ(value_to_rational(str_value("1")), nullptr);
  EXPECT_EQ(value_to_rational(complex_value(1, 0)), nullptr);
}

TEST(ValueAsComplex, Table) {
  // An int of 2^1024 has no double form, so no complex is produced.
  EXPECT_FALSE(value_as_complex(int_result(pow2(1024))));
  const std::optional<Complex> t = value_as_complex(bool_value(true));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->re, 1.0);
  EXPECT_EQ(t->im, 0.0);
  const std::optional<Complex> z = value_as_complex(complex_value(-0.0, 2.5));
  ASSERT_TRUE(z);
  // The sign of a negative zero real part survives.
  EXPECT_TRUE(std::signbit(z->re));
  EXPECT_EQ(z->im, 2.5);
  EXPECT_EQ(value_as_complex(fraction_value(Rational(1, 4)))->re, 0.25);
  EXPECT_FALSE(value_as_complex(str_value("1")));
  EXPECT_FALSE(value_as_complex(none_value()));
}

// Reads decimal text at the given precision, then multiplies by 2^scale, which changes only the
// exponent.
MpfNumber mpf_from(const char* decimal, mpfr_prec_t precision, long scale = 0) {
  MpfNumber n(precision);
  mpfr_set_str(n.get(), decimal, 10, MPFR_RNDN);
  mpfr_mul_2si(n.get(), n.get(), scale, MPFR_RNDN);
  return n;
}

// 1 + times * 2^e at 200 bits, exact for the exponents used here.
MpfNumber one_plus_pow2(long e, int times = 1) {
  MpfNumber n(200);
  mpfr_set_ui_2exp(n.get(), static_cast<unsigned long>(times), e, MPFR_RNDN);
  mpfr_add_ui(n.get(), n.get(), 1, MPFR_RNDN);
  return n;
}

TEST(Mpf, ToFloatRoundsTheTop64BitsAndScales) {
  MpfNumber negative_zero(100);
  mpfr_set_zero(negative_zero.get(), -1);
  // A negative MPFR zero comes back as positive 0.0.
  EXPECT_FALSE(std::signbit(mpf_to_float(negative_zero)));
  EXPECT_EQ(mpf_to_float(mpf_from("1", 100, -1070)), std::ldexp(1.0, -1070));
  // 2^-1080 is under half the smallest subnormal 2^-1074, so it rounds to zero.
  EXPECT_EQ(mpf_to_float(mpf_from("1", 100, -1080)), 0.0);
  EXPECT_EQ(mpf_to_float(mpf_from("1", 100, 1100)), HUGE_VAL);
  EXPECT_EQ(mpf_to_float(mpf_from("-1", 100, 1100)), -HUGE_VAL);
  EXPECT_EQ(mpf_to_float(one_plus_pow2(-60)), 1.0);
  // 2^-53 is half a last place of 1.0, so the tie goes to the even 1.0.
  EXPECT_EQ(mpf_to_float(one_plus_pow2(-53)), 1.0);  // a tie: to even
  // 3 * 2^-53 is 1.5 last places, halfway between 1 + 2^-52 and 1 + 2^-51; the even one is 1 +
  // 2^-51.
  EXPECT_EQ(mpf_to_float(one_plus_pow2(-53, 3)), 1.0 + std::ldexp(1.0, -51));
  // A dropped part just above one half (a bit far below the top 64) rounds up.
  MpfNumber above_half = one_plus_pow2(-53);
  // The 2^-150 term is far below the top 64 bits but breaks the tie upward.
  mpfr_add(above_half.get(), above_half.get(), mpf_from("1", 10, -150).get(), MPFR_RNDN);
  EXPECT_EQ(mpf_to_float(above_half), 1.0 + std::ldexp(1.0, -52));
  // A freshly made MpfNumber holds NaN, and the conversion keeps it.
  EXPECT_TRUE(std::isnan(mpf_to_float(MpfNumber(64))));
  EXPECT_EQ(mpf_to_float(mpf_from("-2.5", 53)), -2.5);
}

TEST(Mpf, ConversionsIntoTheKindAndComparison) {
  EXPECT_EQ(mpfr_cmp_si(value_to_mpf(bool_value(true))->get(), 1), 0);
  EXPECT_EQ(mpfr_cmp_si(value_to_mpf(int_value(-7))->get(), -7), 0);
  // 0.1 enters at its exact binary value, so it compares equal to the double.
  EXPECT_EQ(mpfr_cmp_d(value_to_mpf(float_value(0.1))->get(), 0.1), 0);
  EXPECT_FALSE(value_to_mpf(none_value()));
  EXPECT_FALSE(value_to_mpf(str_value("1")));
  EXPECT_FALSE(value_to_mpf(complex_value(1, 0)));
  // A Fraction at 64 bits: 1/3 is not the double 1/3.
  const std::optional<MpfNumber> third = value_to_mpf(fraction_value(Rational(1, 3)));
  EXPECT_EQ(mpfr_get_prec(third->get()), 64);
  EXPECT_NE(mpfr_cmp_d(third->get(), 1.0 / 3), 0);

  const PyValue half = mpf_value(mpf_from("0.5", 53));
  // Comparison works across float, Fraction and int, and gives unordered, not an error, for NaN
  // and strings.
  EXPECT_EQ(mpf_compare(half, float_value(0.5)), std::partial_ordering::equivalent);
  EXPECT_EQ(mpf_compare(half, fraction_value(Rational(1, 2))), std::partial_ordering::equivalent);
  EXPECT_EQ(mpf_compare(half, int_value(1)), std::partial_ordering::less);
  EXPECT_EQ(mpf_compare(half, float_value(kNaN)), std::partial_ordering::unordered);
  EXPECT_EQ(mpf_compare(half, str_value("x")), std::partial_ordering::unordered);
  EXPECT_EQ(*value_to_float(half), 0.5);
  EXPECT_TRUE(value_truthy(half));
  // A zero MPFR value is falsy.
  EXPECT_FALSE(value_truthy(mpf_value(mpf_from("0", 53))));
}

}  // namespace
}  // namespace tn
