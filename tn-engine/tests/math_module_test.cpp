/*
 * Checks the runtime's math functions against results from Python 3's math module: math_call with
 * a function name and one argument, plus math_comb, math_fsum, math_copysign and math_prod, and
 * the sin_pi_times helper. Every check goes through describe, which turns a result or an error
 * into one string of kind and repr. That lets EXPECT_EQ compare results exactly, including NaN,
 * signed zeros and error diagnostics. Most tests are tables of rows fed to one loop. The
 * randomized fsum test instead compares against an exact rational sum rounded once.
 */
#include "runtime/math_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "runtime/conversions.h"
#include "runtime/gamma.h"
#include "runtime/text_forms.h"

namespace tn {
namespace {

// Quiet NaN and positive infinity, used as shorthand in the tables; rows negate kInf where they
// need -inf.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The error math_call is expected to give for an argument outside a function's domain, such as
// log(0) or sqrt(-1) in the tables below.
PyResult domain_error() { return value_error("math domain error"); }
// The error expected where an integer argument or result does not fit the 64-bit paths, as for
// comb with n = 2**64 or with too many factors below.
PyResult beyond_64_bits() { return unsupported_error("an integer beyond 64 bits"); }

// Builds an int from decimal digits through int_result, for expected values past the 64-bit range.
PyValue big(const char* decimal) { return int_result(mpz_class(decimal)); }
// Computes base**e exactly as a GMP integer with mpz_ui_pow_ui; pow_of(10, 400), for example, is
// the 401-digit value used to pass the double range.
mpz_class pow_of(unsigned long base, unsigned long e) {
  mpz_class z;
  mpz_ui_pow_ui(z.get_mpz_t(), base, e);
  return z;
}

// A result as kind and repr (or the error's diagnostic): floats compare bit for bit this way, as
// repr round-trips and tells -0.0, inf and nan apart.
std::string describe(const PyResult& r) {
  // An error is described by its diagnostic alone, with no kind prefix, so literal strings such as
  // "Overflow" can be compared with it directly.
  if (!r) return r.error().diagnostic();
  // The kinds are tried in this order and the first match names the value; a Fraction or a str
  // falls through to "other", as the prod table expects "other Fraction(2, 1)".
  const char* kind = r->is_float()     ? "float "
                     : r->is_int()     ? "int "
                     : r->is_big_int() ? "big int "
                     : r->is_bool()    ? "bool "
                                       : "other ";
  // The prefix separates kinds whose reprs agree, such as a small int and a big int with the same
  // digits.
  return kind + value_repr(*r);
}

// One math_call case: a function name, a double that is passed as a float value, and the expected
// result or error.
struct CallRow {
  const char* name;
  double x;
  PyResult want;
};

// Checks every row even after a failure, since EXPECT_EQ does not stop the loop; the message shows
// the call as name(argument).
void expect_calls(std::span<const CallRow> rows) {
  for (const CallRow& r : rows)
    EXPECT_EQ(describe(math_call(r.name, float_value(r.x))), describe(r.want))
        << r.name << "(" << float_repr(r.x) << ")";
}

// Expected values from Python 3's math module on the same double, except that asin and acos
// refuse NaN here (Python gives nan).
TEST(MathCall, FloatFunctionsAndTheirDomains) {
  // Each function gets an ordinary value, the edges of its domain and range, and inf and nan. An
  // overflow_error row is a result beyond the largest double. A result that underflows is 0.0 and
  // not an error, as in exp(-745.2).
  const CallRow rows[] = {
      {"exp", 1.0, float_value(2.718281828459045)},
      {"exp", -745.2, float_value(0.0)},
      {"exp", 709.78, float_value(1.7928227943945155e+308)},
      {"exp", 710.0, overflow_error()},
      {"exp", -kInf, float_value(0.0)},
      {"exp", kInf, float_value(kInf)},
      {"exp", kNaN, float_value(kNaN)},
      {"expm1", 1e-10, float_value(1.00000000005e-10)},
      {"expm1", -kInf, float_value(-1.0)},
      {"expm1", 710.0, overflow_error()},
      {"sinh", -711.0, overflow_error()},
      {"sinh", 0.5, float_value(0.5210953054937474)},
      {"sinh", -kInf, float_value(-kInf)},
      {"cosh", -1000.0, overflow_error()},
      {"cosh", 2.0, float_value(3.7621956910836314)},
      {"cosh", -kInf, float_value(kInf)},
      {"log", 2.0, float_value(0.6931471805599453)},
      {"log", 0.0, domain_error()},
      {"log", -0.0, domain_error()},
      {"log", -1.0, domain_error()},
      {"log", 5e-324, float_value(-744.4400719213812)},
      {"log", kInf, float_value(kInf)},
      {"log", kNaN, float_value(kNaN)},
      {"log2", 8.0, float_value(3.0)},
      {"log2", 0.0, domain_error()},
      {"log2", 3.0, float_value(1.584962500721156)},
      {"log10", 1000.0, float_value(3.0)},
      {"log10", -2.0, domain_error()},
      {"log10", 0.5, float_value(-0.3010299956639812)},
      {"log1p", -1.0, domain_error()},
      {"log1p", -0.9999999999999999, float_value(-36.7368005696771)},
      {"log1p", 1e-17, float_value(1e-17)},
      {"log1p", -kInf, domain_error()},
      {"sqrt", -0.0, float_value(-0.0)},
      {"sqrt", 2.0, float_value(1.4142135623730951)},
      {"sqrt", -1.0, domain_error()},
      {"sqrt", -5e-324, domain_error()},
      {"sqrt", kInf, float_value(kInf)},
      {"sqrt", -kInf, domain_error()},
      {"sqrt", kNaN, float_value(kNaN)},
      {"sin", kInf, domain_error()},
      {"sin", kNaN, float_value(kNaN)},
      {"sin", 1e+22, float_value(-0.8522008497671888)},
      {"sin", -0.0, float_value(-0.0)},
      {"cos", -kInf, domain_error()},
      {"cos", 3.0, float_value(-0.9899924966004454)},
      {"tan", -kInf, domain_error()},
      {"tan", 1.5707963267948966, float_value(1.633123935319537e+16)},
      {"asin", 1.0, float_value(1.5707963267948966)},
      {"asin", -1.0, float_value(-1.5707963267948966)},
      {"asin", 1.0000000000000002, domain_error()},
      {"asin", kNaN, domain_error()},
      {"asin", 0.5, float_value(0.5235987755982989)},
      {"acos", -1.0, float_value(3.141592653589793)},
      {"acos", -1.0000000000000002, domain_error()},
      {"acos", kNaN, domain_error()},
      {"acos", 0.3, float_value(1.2661036727794992)},
      {"acosh", 1.0, float_value(0.0)},
      {"acosh", 0.9999999999999999, domain_error()},
      {"acosh", kInf, float_value(kInf)},
      {"acosh", kNaN, float_value(kNaN)},
      {"atanh", 1.0, domain_error()},
      {"atanh", -1.0, domain_error()},
      {"atanh", 0.5, float_value(0.5493061443340548)},
      {"atanh", -0.9999999999999999, float_value(-18.714973875118524)},
      {"atanh", kNaN, float_value(kNaN)},
      {"atan", kInf, float_value(1.5707963267948966)},
      {"atan", -2.0, float_value(-1.1071487177940904)},
      {"asinh", -kInf, float_value(-kInf)},
      {"asinh", 3.0, float_value(1.8184464592320668)},
      {"tanh", -kInf, float_value(-1.0)},
      {"tanh", 20.0, float_value(1.0)},
      {"erf", 0.5, float_value(0.5204998778130465)},
      {"erf", -kInf, float_value(-1.0)},
      {"erfc", -kInf, float_value(2.0)},
      {"erfc", 10.0, float_value(2.088487583762545e-45)},
      {"erfc", 30.0, float_value(0.0)},
      {"fabs", -0.0, float_value(0.0)},
      {"fabs", -kInf, float_value(kInf)},
      {"fabs", -3.5, float_value(3.5)},
      {"radians", 180.0, float_value(3.141592653589793)},
      {"radians", -1e+308, float_value(-1.7453292519943295e+306)},
      {"degrees", 3.141592653589793, float_value(180.0)},
      {"degrees", kInf, float_value(kInf)},
      {"isnan", kNaN, bool_value(true)},
      {"isnan", kInf, bool_value(false)},
      {"isinf", -kInf, bool_value(true)},
      {"isinf", kNaN, bool_value(false)},
      {"isinf", 1e+308, bool_value(false)},
      {"isfinite", 1e+308, bool_value(true)},
      {"isfinite", kNaN, bool_value(false)},
      {"isfinite", -kInf, bool_value(false)},
  };
  expect_calls(rows);
}

// Expected values from Python 3's math.gamma, which uses the same Lanczos sum and reflection; the
// two agreed bit for bit on 20,000 further arguments in (-1e6, 1e6), half of them within 205 of 0.
TEST(MathCall, GammaAtPolesTinyAndLargeArguments) {
  // Whole numbers up to 23 come from the factorial table, larger ones from the Lanczos sum, and
  // negative x through the reflection. Arguments past about 171.6 overflow. Near zero gamma(x) is
  // about 1/x, so 5e-324 overflows. Zero and the negative whole numbers are poles and give a
  // domain error; -1e+300 is a whole number, so it is one of them.
  const CallRow rows[] = {
      {"gamma", 5.0, float_value(24.0)},
      {"gamma", 23.0, float_value(1.1240007277776077e+21)},  // the last table entry, 22!
      {"gamma", 24.0, float_value(2.585201673888497e+22)},   // past the table: the Lanczos sum
      {"gamma", 0.5, float_value(1.7724538509055159)},
      {"gamma", 1.5, float_value(0.886226925452758)},
      {"gamma", -0.5, float_value(-3.544907701811032)},
      {"gamma", -1.5, float_value(2.3632718012073544)},
      // either side of the switch between the two ways of summing the Lanczos ratio
      {"gamma", 4.999999999999999, float_value(23.999999999999968)},
      {"gamma", 5.000000000000001, float_value(24.000000000000025)},
      {"gamma", 5.52, float_value(54.058978573621594)},  // below g - 1/2
      {"gamma", 6.5, float_value(287.8852778150444)},
      {"gamma", 139.9, float_value(5.868674318263198e+238)},  // either side of the split power
      {"gamma", 140.0, float_value(9.61572319694109e+238)},
      {"gamma", 141.5, float_value(1.59710891165126e+242)},
      {"gamma", 170.6, float_value(9.295995953500918e+305)},
      {"gamma", 171.7, overflow_error()},
      {"gamma", 200.0, overflow_error()},
      {"gamma", 200.5, overflow_error()},
      {"gamma", -2.0000000000000004, float_value(-1125899906842623.0)},
      {"gamma", -139.5, float_value(2.763704870778077e-240)},
      {"gamma", -140.5, float_value(-1.967049730091158e-242)},
      {"gamma", -170.5, float_value(-3.312739521538607e-308)},
      {"gamma", -171.5, float_value(1.9316265431712e-310)},  // subnormal
      {"gamma", -190.25, float_value(-0.0)},
      {"gamma", -200.5, float_value(-0.0)},  // past -200: a zero with the sign of sin(pi x)
      {"gamma", -201.5, float_value(0.0)},
      {"gamma", 1e-21, float_value(1.0000000000000001e+21)},
      {"gamma", -1e-21, float_value(-1.0000000000000001e+21)},
      {"gamma", 1e-20, float_value(1.0000000000000002e+20)},
      {"gamma", -1e-308, float_value(-1e+308)},
      {"gamma", 5e-324, overflow_error()},
      {"gamma", 0.0, domain_error()},
      {"gamma", -0.0, domain_error()},
      {"gamma", -1.0, domain_error()},
      {"gamma", -171.0, domain_error()},
      {"gamma", -1e+300, domain_error()},
      {"gamma", kInf, float_value(kInf)},
      {"gamma", -kInf, domain_error()},
      {"gamma", kNaN, float_value(kNaN)},
  };
  expect_calls(rows);
}

// Expected values from Python 3's math.lgamma (same algorithm, checked as gamma above). lgamma(3)
// is not the correctly rounded log(2): these are the Lanczos digits, not the C library's.
TEST(MathCall, LgammaAtPolesTinyAndLargeArguments) {
  // lgamma is finite between the poles, and -inf gives +inf where gamma gives a domain error. It
  // overflows at 1e306 because x*log(x) is about 7e308 there, while at 1e300 it is about 6.9e302.
  const CallRow rows[] = {
      {"lgamma", 1.0, float_value(0.0)},
      {"lgamma", 2.0, float_value(0.0)},
      {"lgamma", 3.0, float_value(0.693147180559945)},
      {"lgamma", 0.5, float_value(0.5723649429247004)},
      {"lgamma", -0.5, float_value(1.265512123484645)},
      {"lgamma", -2.5, float_value(-0.05624371649767457)},
      {"lgamma", 1e-21, float_value(48.35428695287496)},
      {"lgamma", -1e-25, float_value(57.564627324851145)},
      {"lgamma", 2.0000000000000004, float_value(6.661338147750939e-16)},
      {"lgamma", 0.9999999999999999, float_value(2.220446049250313e-16)},
      {"lgamma", 4.999999999999999, float_value(3.1780538303479435)},
      {"lgamma", 5.000000000000001, float_value(3.1780538303479453)},
      {"lgamma", 100.0, float_value(359.1342053695754)},
      {"lgamma", 1e+300, float_value(6.897755278982137e+302)},
      {"lgamma", 1e+306, overflow_error()},
      {"lgamma", 1.7e+308, overflow_error()},
      {"lgamma", -10000000000.5, float_value(-220258509322.20465)},
      {"lgamma", -1000000000000000.5, float_value(-3.353877639491072e+16)},
      {"lgamma", 0.0, domain_error()},
      {"lgamma", -0.0, domain_error()},
      {"lgamma", -3.0, domain_error()},
      {"lgamma", -1e+300, domain_error()},
      {"lgamma", kInf, float_value(kInf)},
      {"lgamma", -kInf, float_value(kInf)},
      {"lgamma", kNaN, float_value(kNaN)},
  };
  expect_calls(rows);
}

// sin_pi_times(x) is sin(pi*x) computed so that whole numbers give an exact zero and half-integers
// exactly plus or minus one. The zero's sign follows x: n = -3 gives -0.0 and n = 3 gives +0.0.
TEST(Gamma, SinPiTimesIsExactAtWholeAndHalfNumbers) {
  for (int n = -6; n <= 6; ++n) {
    const double whole = sin_pi_times(n);
    EXPECT_EQ(whole, 0.0) << n;
    EXPECT_EQ(std::signbit(whole), n < 0) << n;  // the sign of x, never of the reduction
    const double half = sin_pi_times(n + 0.5);
    // At n + 0.5 the sign alternates. n = 0 gives 1 and n = 1 gives -1. n = -1 gives -1, since -1
    // % 2 is -1 in C++ and is not 0.
    EXPECT_EQ(half, n % 2 == 0 ? 1.0 : -1.0) << n << ".5";
  }
  // -0.0 compares equal to 0.0, so the next line checks the sign bit on its own.
  EXPECT_EQ(sin_pi_times(-0.0), -0.0);
  EXPECT_TRUE(std::signbit(sin_pi_times(-0.0)));
  EXPECT_EQ(sin_pi_times(1e300), 0.0);  // every double this large is an even whole number
  EXPECT_NEAR(sin_pi_times(0.25), std::sqrt(0.5), 2.3e-16);   // one ulp
  EXPECT_NEAR(sin_pi_times(-1.75), std::sqrt(0.5), 2.3e-16);  // one ulp
}

// Python 3 gives the same values and kinds for math.floor, math.ceil and math.trunc.
TEST(MathCall, FloorCeilTruncAreExactIntegers) {
  // 2**62 + 1 needs 63 significand bits, more than a double holds, so a floor taken through a
  // double would return 2**62 and this row would fail.
  const PyValue int_past_doubles = int_value((std::int64_t{1} << 62) + 1);
  // -10**41 - 1, a big int that trunc is expected to return unchanged.
  const PyValue big_int = big("-100000000000000000000000000000000000000001");
  // -7/2, whose floor, ceil and trunc differ: -4, -3 and -3.
  const PyValue half = fraction_value(Rational(-7, 2));
  // (10**30 + 1)/3 is 333...333.67, with thirty 3s before the point, which no double holds. Its
  // floor and ceil, thirty 3s and twenty-nine 3s then a 4, need exact rational arithmetic.
  const PyValue large_fraction = fraction_value(make_rational(pow_of(10, 30) + 1, 3));
  // Unlike CallRow, these rows take any PyValue argument, so ints, big ints, fractions and bools
  // reach the functions without passing through a double.
  const struct {
    const char* name;
    PyValue x;
    PyResult want;
  } rows[] = {
      {"floor", float_value(-2.5), int_value(-3)},
      {"ceil", float_value(-2.5), int_value(-2)},
      {"trunc", float_value(-2.5), int_value(-2)},
      {"ceil", float_value(-0.5), int_value(0)},
      {"floor", float_value(-9.3e18), big("-9300000000000000000")},
      {"ceil", float_value(4503599627370495.5), int_value(4503599627370496)},
      {"floor", float_value(1e300),
       big("100000000000000005250476025520442024870446858110815915491585411551180245798890819578"
           "637137508044786404370444383288387817694252323536043057564479218478670698284838720092"
           "657580373783023379478809005936895323497079994508111903896764088007465274278014249457"
           "9258788820056842838115669472196386865459400540160")},
      {"floor", int_past_doubles, int_past_doubles},  // not rounded through a double
      {"trunc", big_int, big_int},
      {"floor", half, int_value(-4)},
      {"ceil", half, int_value(-3)},
      {"trunc", half, int_value(-3)},
      {"floor", large_fraction, big("333333333333333333333333333333")},
      {"ceil", large_fraction, big("333333333333333333333333333334")},
      {"floor", bool_value(true), int_value(1)},
      {"trunc", bool_value(false), int_value(0)},
      {"floor", float_value(kNaN), value_error("cannot convert float NaN to integer")},
      {"ceil", float_value(kInf), overflow_error()},
      {"trunc", float_value(-kInf), overflow_error()},
  };
  for (const auto& r : rows)
    EXPECT_EQ(describe(math_call(r.name, r.x)), describe(r.want))
        << r.name << "(" << value_repr(r.x) << ")";
}

// Expected values from Python 3's math.log, log2 and log10 of the same ints.
TEST(MathCall, LogarithmsOfBigInts) {
  // Each row gives an int and its expected log, log2 and log10. The first four ints are far beyond
  // the largest double, so the logarithms must come from the big int itself rather than from a
  // converted double.
  const struct {
    const char* what;
    mpz_class n;
    double log;
    double log2;
    double log10;
  } rows[] = {
      {"10**400", pow_of(10, 400), 921.0340371976182, 1328.771237954945, 400.0},
      {"2**2000", pow_of(2, 2000), 1386.2943611198907, 2000.0, 602.0599913279624},
      {"3**1000", pow_of(3, 1000), 1098.6122886681096, 1584.9625007211562, 477.12125471966243},
      {"7**5000+1", pow_of(7, 5000) + 1, 9729.550745276565, 14036.774610288021, 4225.490200071284},
      // rounds up to 2**1024: split as 0.5 * 2**1025
      {"2**1024-1", pow_of(2, 1024) - 1, 709.782712893384, 1024.0, 308.25471555991675},
      // within the double range: the logarithm of the rounded double
      {"10**308", pow_of(10, 308), 709.1962086421661, 1023.1538532253076, 308.0},
      {"2**64+1", pow_of(2, 64) + 1, 44.3614195558365, 64.0, 19.265919722494797},
  };
  for (const auto& r : rows) {
    const PyValue n = int_result(r.n);
    EXPECT_EQ(describe(math_call("log", n)), describe(float_value(r.log))) << r.what;
    EXPECT_EQ(describe(math_call("log2", n)), describe(float_value(r.log2))) << r.what;
    EXPECT_EQ(describe(math_call("log10", n)), describe(float_value(r.log10))) << r.what;
  }
  // A negative big int is a domain error even when it is too large for a double, so the sign is
  // looked at before any overflow.
  const PyValue negative = int_result(-pow_of(10, 400));
  for (const char* name : {"log", "log2", "log10"})
    EXPECT_EQ(describe(math_call(name, negative)), describe(domain_error())) << name;
  // -10**30 lies within the double range, unlike -10**400 above, and gives the same domain error.
  EXPECT_EQ(describe(math_call("log", int_result(-pow_of(10, 30)))), describe(domain_error()));
  // Every other function converts first, and a big int beyond the doubles cannot.
  EXPECT_EQ(describe(math_call("sqrt", int_result(pow_of(10, 400)))), "Overflow");
  // isfinite of 10**400 reports Overflow rather than False, because the conversion fails before
  // the function runs.
  EXPECT_EQ(describe(math_call("isfinite", int_result(pow_of(10, 400)))), "Overflow");
}

// Ints, Fractions and bools are converted to a double before the function runs, so each gives a
// float result, while isfinite gives a bool.
TEST(MathCall, ArgumentKindsAndUnknownNames) {
  EXPECT_EQ(describe(math_call("sqrt", int_value(16))), "float 4.0");
  EXPECT_EQ(describe(math_call("sqrt", fraction_value(Rational(1, 4)))), "float 0.5");
  EXPECT_EQ(describe(math_call("log", fraction_value(Rational(1, 3)))),
            "float -1.0986122886681098");
  EXPECT_EQ(describe(math_call("exp", bool_value(true))), "float 2.718281828459045");
  EXPECT_EQ(describe(math_call("isfinite", int_value(-3))), "bool True");
  EXPECT_EQ(describe(math_call("log10", int_value(1000))), "float 3.0");

  // str, None and complex are all refused with this same type error; floor gives it for None too.
  const PyResult not_a_number = type_error("a number is required");
  EXPECT_EQ(describe(math_call("sqrt", str_value("4"))), describe(not_a_number));
  EXPECT_EQ(describe(math_call("floor", none_value())), describe(not_a_number));
  EXPECT_EQ(describe(math_call("sqrt", complex_value(4, 0))), describe(not_a_number));
  // The argument is converted before the name is looked up.
  EXPECT_EQ(describe(math_call("hypot", str_value("4"))), describe(not_a_number));
  // hypot is not supported, yet an int too large for a double still reports Overflow, since the
  // conversion comes first.
  EXPECT_EQ(describe(math_call("hypot", int_result(pow_of(10, 400)))), "Overflow");

  // Names match exactly, with no case folding, trimming or prefix match. A name outside the
  // module's list, even a real math function such as hypot or factorial, gives an unsupported
  // error that names math.<name>.
  for (const char* name : {"hypot", "factorial", "isqrt", "gcd", "perm", "pow", "", "SQRT", "sqrt ",
                           "floor_", "log1", "isfinit"})
    EXPECT_EQ(describe(math_call(name, float_value(2.0))),
              describe(unsupported_error(std::string("math.") + name)))
        << name;
}

// Expected values from Python 3's math.comb.
TEST(MathComb, ExactCoefficients) {
  // Rows of n, k and the exact coefficient. k > n gives 0, k = 0 gives 1, and bools count as 0 and
  // 1. The INT64_MAX rows expect comb(n, n - 2) to equal comb(n, 2) and comb(n, n) to be 1.
  const struct {
    PyValue n;
    PyValue k;
    PyResult want;
  } rows[] = {
      {int_value(5), int_value(2), int_value(10)},
      {int_value(5), int_value(7), int_value(0)},
      {int_value(5), int_value(0), int_value(1)},
      {int_value(0), int_value(0), int_value(1)},
      {bool_value(true), bool_value(true), int_value(1)},
      {bool_value(false), int_value(1), int_value(0)},
      {int_value(60), int_value(30), int_value(118264581564861424)},
      // fits 64 bits, but only after the fast path has given up
      {int_value(66), int_value(33), int_value(7219428434016265740)},
      {int_value(67), int_value(33), big("14226520737620288370")},
      {int_value(100), int_value(50), big("100891344545564193334812497256")},
      {int_value(4000000000), int_value(2), int_value(7999999998000000000)},
      {int_value(1000000), int_value(10),
       big("275560791685954185974226391830832142533978457499900000")},
      {int_value(std::int64_t{1} << 62), int_value(2),
       big("10633823966279326980924613473029062656")},
      {int_value(INT64_MAX), int_value(3),
       big("130772952820555849161508354586591767819864935302625755135")},
      {int_value(INT64_MAX), int_value(INT64_MAX - 2),
       big("42535295865117307919086767873688862721")},
      {int_value(INT64_MAX), int_value(INT64_MAX), int_value(1)},
      {int_value(INT64_MAX), int_value(1), int_value(INT64_MAX)},
  };
  for (const auto& r : rows)
    EXPECT_EQ(describe(math_comb(r.n, r.k)), describe(r.want))
        << "comb(" << value_repr(r.n) << ", " << value_repr(r.k) << ")";
}

// Too large for a literal: Python 3's bit length and first and last digits of the same values.
TEST(MathComb, LargeResultsAndTheSizeLimits) {
  // Results too large for literals are checked by bit length and by their first and last 20
  // decimal digits; mpz_sizeinbase is exact for base 2.
  const struct {
    std::int64_t n;
    std::int64_t k;
    std::size_t bits;
    const char* first;
    const char* last;
  } rows[] = {
      {100000, 50000, 99992, "25206083689220033885", "13872846009891416640"},
      {400000, 200000, 399991, "12565373052669185630", "40113423976447208000"},
      // estimated at 4,171,380 bits, just inside the limit
      {2000000, 200000, 937982, "28594522293898560525", "41076312200432512000"},
  };
  for (const auto& r : rows) {
    const PyResult c = math_comb(int_value(r.n), int_value(r.k));
    // ASSERT ends the test when a row gives an error or another kind, because the following lines
    // read the big int.
    ASSERT_TRUE(c && c->is_big_int()) << r.n;
    EXPECT_EQ(mpz_sizeinbase(c->as_big_int().get_mpz_t(), 2), r.bits) << r.n;
    const std::string digits = c->as_big_int().get_str();
    EXPECT_EQ(digits.substr(0, 20), r.first) << r.n;
    // Each result has far more than 20 digits, so the last 20 start at size - 20.
    EXPECT_EQ(digits.substr(digits.size() - 20), r.last) << r.n;
  }
  // Refused, though Python computes them: more than 200,000 factors, or an estimated
  // 4,200,283 bits (the result itself has 966,884).
  EXPECT_EQ(describe(math_comb(int_value(1000000000), int_value(300000))),
            describe(beyond_64_bits()));
  // k = 200001 is one more factor than the 200,000 allowed, so this is refused even though 2000000
  // choose 200000 above is computed.
  EXPECT_EQ(describe(math_comb(int_value(1000000), int_value(200001))), describe(beyond_64_bits()));
  // Only 200,000 factors here, but the size estimate of 4,200,283 bits passes the limit that
  // 2000000 choose 200000 stays under at 4,171,380.
  EXPECT_EQ(describe(math_comb(int_value(2200000), int_value(200000))), describe(beyond_64_bits()));
}

// n is converted to a 64-bit int before k: first the type check, where float and Fraction are
// refused, then the size check. Signs are checked only after both conversions, n's before k's. So
// comb(-2, '1') is a type error, comb(2**64, 1.0) fails on n's size, and comb(1.0, 2**64) fails on
// n's type.
TEST(MathComb, ArgumentErrorsInOrder) {
  const PyResult n_negative = value_error("n must be a non-negative integer");
  const PyResult k_negative = value_error("k must be a non-negative integer");
  const PyResult not_integer = type_error("an integer is required");
  // 2**64 lies past the signed 64-bit range by more than 2**63.
  const PyValue huge = int_result(pow_of(2, 64));
  EXPECT_EQ(describe(math_comb(int_value(-1), int_value(2))), describe(n_negative));
  EXPECT_EQ(describe(math_comb(int_value(-1), int_value(-2))), describe(n_negative));
  EXPECT_EQ(describe(math_comb(int_value(5), int_value(-1))), describe(k_negative));
  EXPECT_EQ(describe(math_comb(float_value(2.0), int_value(1))), describe(not_integer));
  EXPECT_EQ(describe(math_comb(int_value(2), fraction_value(Rational(1)))), describe(not_integer));
  EXPECT_EQ(describe(math_comb(int_value(-2), str_value("1"))),
            describe(not_integer));  // types first
  EXPECT_EQ(describe(math_comb(huge, int_value(1))), describe(beyond_64_bits()));
  EXPECT_EQ(describe(math_comb(huge, float_value(1.0))), describe(beyond_64_bits()));  // n first
  EXPECT_EQ(describe(math_comb(float_value(1.0), huge)), describe(not_integer));
}

// Expected values from Python 3's math.fsum; the last rows need the half-even correction across
// partials.
TEST(MathFsum, CorrectlyRoundedSums) {
  // The lambda's vector parameter lets rows pass brace lists of doubles.
  auto list = [](std::vector<double> xs) { return list_of_floats(xs); };
  std::vector<double> harmonic;
  std::vector<double> alternating;
  // The first 1000 terms of the harmonic series and of -1 + 1/2 - 1/3 + ..., where many rounded
  // terms give a running sum room to drift.
  for (int n = 1; n <= 1000; ++n) {
    harmonic.push_back(1.0 / n);
    alternating.push_back((n % 2 ? -1.0 : 1.0) / n);
  }
  std::vector<double> spread;
  // Each term equals 2**n + 3 * 2**(n+50), and every step of the expression is exact in doubles. n
  // runs over every other exponent from -1074 to 970, so the items span nearly the whole double
  // range.
  for (int n = -1074; n < 972; n += 2)
    spread.push_back(std::ldexp(1.0, n) - std::ldexp(1.0, n + 50) + std::ldexp(1.0, n + 52));
  spread.push_back(-std::ldexp(1.0, 1022));
  // At 2**53 consecutive doubles are 2 apart, so the rows below test ties and tiny tail bits in
  // the last rounding. 2**53 + 1 + 2**-100 lies just above a halfway point and rounds up to 2**53
  // + 2. 2**53 - 0.5 - 2**-54 lies just below the halfway point under 2**53 and rounds down to
  // 2**53 - 1.
  const double p53 = std::ldexp(1.0, 53);

  // Each row pairs an iterable with the correctly rounded sum of its items taken as doubles.
  const struct {
    PyValue items;
    double want;
  } rows[] = {
      {list(std::vector<double>(10, 0.1)), 1.0},  // a running sum gives 0.9999999999999999
      {list({1e100, 1.0, -1e100, 1e-100, 1e50, -1.0, -1e50}), 1e-100},
      {list({1e-16, 1.0, 1e16}), 10000000000000002.0},
      {list({1e16 - 2.0, 1.0 - std::ldexp(1.0, -53), -(1e16 - 2.0), -(1.0 - std::ldexp(1.0, -53))}),
       0.0},
      {list(harmonic), 7.485470860550345},
      {list(alternating), -0.6926474305598203},
      {list(spread), 1.3305602063564798e+292},
      {list({1.7976931348623157e308, -1e308, 1e308}), 1.7976931348623157e308},
      // Near the top of the range, where the two-sum of the partials must not overflow in between.
      {list({-0x1p-1072, 1.7976931348623157e308, -0x1.a6c1f0778b2cp+1016}),
       1.7860966323116574e+308},
      {list({p53, -0.5, -std::ldexp(1.0, -54)}), 9007199254740991.0},
      {list({p53, 1.0, std::ldexp(1.0, -100)}), 9007199254740994.0},
      {list({p53 + 10.0, 1.0, std::ldexp(1.0, -100)}), 9007199254741004.0},
      {list({p53 - 4.0, 0.5, std::ldexp(1.0, -54)}), 9007199254740989.0},
      {tuple_from_vec(
           {int_value(1), fraction_value(Rational(1, 3)), bool_value(true), float_value(0.5)}),
       2.8333333333333335},
      {tuple_from_vec({int_result(pow_of(2, 60) + 1), int_value(1), int_result(-pow_of(2, 60))}),
       1.0},  // each item is rounded to a double first
      {list({}), 0.0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(describe(math_fsum(r.items)), describe(float_value(r.want))) << value_repr(r.items);
}

// The sum is -0.0 only when every item is -0.0; a +0.0 item or an exact cancellation gives +0.0,
// as IEEE addition does when rounding to nearest.
TEST(MathFsum, SignedZeros) {
  EXPECT_EQ(describe(math_fsum(list_of_floats(std::vector<double>{-0.0}))), "float -0.0");
  EXPECT_EQ(describe(math_fsum(list_of_floats(std::vector<double>{-0.0, -0.0}))), "float -0.0");
  EXPECT_EQ(describe(math_fsum(list_of_floats(std::vector<double>{-0.0, 0.0}))), "float 0.0");
  EXPECT_EQ(describe(math_fsum(list_of_floats(std::vector<double>{1.0, -1.0}))), "float 0.0");
}

// The exact sum of the doubles, rounded once: the definition fsum must meet for every order.
TEST(MathFsum, EqualsTheExactSumRoundedOnce) {
  // A fixed seed draws the same 2000 lists on every run, so a failing trial can be replayed by its
  // number.
  std::mt19937_64 rng(20240611);
  std::uniform_int_distribution<int> count(1, 40);
  std::uniform_int_distribution<int> exponent(-60, 60);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<double> xs;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
      // Items lie in [-2**60, 2**60] with exponents spread over 121 values, so the sums mix
      // cancellation with wide gaps in magnitude.
      const double x = std::ldexp(mantissa(rng), exponent(rng));
      xs.push_back(x);
      if (i % 3 == 2) xs.push_back(-x * 0.75);  // near-cancellations
    }
    // The reference adds every double exactly as a Rational and rounds once through
    // rational_to_double, with no intermediate rounding.
    Rational exact = 0;
    for (const double x : xs) exact += *float_to_rational(x);
    const double want = rational_to_double(exact);
    const Result<PyValue> got = math_fsum(list_of_floats(xs));
    // The next line dereferences got, so a failure must stop here.
    ASSERT_TRUE(got);
    ASSERT_EQ(got->as_float(), want) << "trial " << trial;
    // fsum must give the same double for any order of the same items. The shuffle draws from rng,
    // so each later trial depends on the draws before it.
    std::shuffle(xs.begin(), xs.end(), rng);
    ASSERT_EQ(math_fsum(list_of_floats(xs))->as_float(), want) << "shuffled trial " << trial;
  }
}

// When an infinity or NaN is among the items, the result is the IEEE result of those special
// values alone (+inf with -inf gives nan), whatever the finite items sum to. With finite items
// alone, the result is an overflow error when the sum leaves the range. That includes a partial
// sum that leaves it before later items would bring it back, as in 1e308 + 1e308 - 1e308.
TEST(MathFsum, InfinitiesNaNAndOverflow) {
  const struct {
    std::vector<double> xs;
    PyResult want;
  } rows[] = {
      {{kInf, 1.0}, float_value(kInf)},
      {{1.0, -kInf, 2.0}, float_value(-kInf)},
      {{kInf, kInf, -1e308}, float_value(kInf)},
      {{kInf, -kInf}, float_value(kNaN)},
      {{1.0, kNaN, 2.0}, float_value(kNaN)},
      {{kNaN, kInf}, float_value(kNaN)},
      {{1e308, 1e308}, overflow_error()},
      {{-1e308, -1e308, 1.0}, overflow_error()},
      {{1.7976931348623157e308, 1e292}, overflow_error()},
      {{1e308, 1e308, -1e308}, overflow_error()},  // an intermediate sum leaves the range
      // the infinity decides, whatever the finite items did
      {{1e308, 1e308, kInf}, float_value(kInf)},
      {{1e308, 1e308, -kInf, 5.0}, float_value(-kInf)},
  };
  for (const auto& r : rows)
    EXPECT_EQ(describe(math_fsum(list_of_floats(r.xs))), describe(r.want))
        << value_repr(list_of_floats(r.xs));
}

// An item that is not a number ends the sum with a type error, and a non-iterable argument is a
// different type error. A str is iterated, and its one-character items are not numbers.
TEST(MathFsum, ItemErrors) {
  const PyResult not_a_number = type_error("a number is required");
  EXPECT_EQ(describe(math_fsum(list_from_vec({float_value(1.0), str_value("2")}))),
            describe(not_a_number));
  EXPECT_EQ(describe(math_fsum(str_value("12"))), describe(not_a_number));
  EXPECT_EQ(describe(math_fsum(float_value(1.0))), "Type(\"object is not iterable\")");
  EXPECT_EQ(describe(math_fsum(list_from_vec({int_result(pow_of(10, 400)), str_value("x")}))),
            "Overflow");  // the first failing item decides
  // An item error is still reported after the float sum overflowed.
  EXPECT_EQ(
      describe(math_fsum(list_from_vec({float_value(1e308), float_value(1e308), none_value()}))),
      describe(not_a_number));
}

// copysign converts both arguments to doubles and returns a float. The sign comes from the second
// argument even when that is -0.0 or a tiny negative. NaN takes the sign too, which isnan and
// signbit check directly.
TEST(MathCopysign, MagnitudeOfTheFirstSignOfTheSecond) {
  EXPECT_EQ(describe(math_copysign(int_value(3), float_value(-0.0))), "float -3.0");
  EXPECT_EQ(describe(math_copysign(int_value(-2), int_value(1))), "float 2.0");
  EXPECT_EQ(describe(math_copysign(bool_value(true), float_value(-1e-300))), "float -1.0");
  EXPECT_EQ(describe(math_copysign(fraction_value(Rational(1, 3)), int_value(-2))),
            "float -0.3333333333333333");
  EXPECT_EQ(describe(math_copysign(float_value(-kInf), float_value(0.0))), "float inf");
  const PyResult nan = math_copysign(float_value(kNaN), float_value(-1.0));
  ASSERT_TRUE(nan && nan->is_float());
  EXPECT_TRUE(std::isnan(nan->as_float()) && std::signbit(nan->as_float()));

  const PyResult not_a_number = type_error("a number is required");
  // Arguments are converted in order, so a bad first argument is reported before the second's
  // overflow, and an overflowing first argument before a bad second.
  EXPECT_EQ(describe(math_copysign(str_value("1"), int_result(pow_of(10, 400)))),
            describe(not_a_number));
  EXPECT_EQ(describe(math_copysign(int_value(1), str_value("1"))), describe(not_a_number));
  EXPECT_EQ(describe(math_copysign(int_result(pow_of(10, 400)), str_value("1"))), "Overflow");
}

// Checked against Python's math.prod.
TEST(MathProd, MultipliesFromTheLeftStartingWithTheIntOne) {
  auto items = [](std::vector<PyValue> v) { return list_from_vec(std::move(v)); };
  struct Row {
    PyValue iterable;
    std::string want;
  };
  // prod starts from the int 1 and multiplies with the * operator, so the result kind follows the
  // operands. An empty list gives int 1, int times float gives a float, and 2**40 squared becomes
  // a big int. A str times an int repeats the str, and a float product past the range is inf, not
  // an error.
  const Row rows[] = {
      {items({}), "int 1"},
      {items({int_value(2), int_value(3)}), "int 6"},
      {items({int_value(2), float_value(3.5)}), "float 7.0"},
      {items({int_result(pow_of(2, 40)), int_result(pow_of(2, 40))}),
       "big int 1208925819614629174706176"},
      {tuple_from_vec({bool_value(true), int_value(5)}), "int 5"},
      {items({fraction_value(Rational(1, 2)), int_value(4)}), "other Fraction(2, 1)"},
      {items({float_value(1e200), float_value(1e200)}), "float inf"},
      {items({str_value("ab"), int_value(2)}), "other 'abab'"},
      {items({int_value(2), none_value()}), "Type(\"unsupported operand for *\")"},
      {int_value(5), "Type(\"object is not iterable\")"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(describe(math_prod(r.iterable)), r.want) << value_repr(r.iterable);
}

}  // namespace
}  // namespace tn
