/*
 * Tests fraction_from_text, which parses ratio and decimal text into an exact Rational, and
 * builtin_fraction with one or two arguments of several value types. Outcomes are compared as
 * strings: a diagnostic for a failure, or the canonical reduced form for a success. It also covers
 * the decimal exponent limit and checks that values at that limit are built in full.
 */
#include "runtime/fraction.h"

#include <gtest/gtest.h>

#include <limits>

#include "operator_test_util.h"

namespace tn {
namespace {

using namespace tn::testing;

// A failure gives the diagnostic text. A success gives GMP's reduced form, such as "3/4", or just
// the numerator when the denominator is 1.
std::string text_outcome(std::string_view text) {
  const Result<Rational> q = fraction_from_text(text);
  if (!q) return q.error().diagnostic();
  return q->get_str();
}

// The expected diagnostic for text that is not a fraction, with the original text quoted as it was
// given.
std::string invalid(const std::string& repr) {
  return "Value(\"Invalid literal for Fraction: " + repr + "\")";
}

const std::string kExponentLimit = "Unsupported(\"a decimal exponent beyond 100000\")";

TEST(FractionText, RatioAndDecimalForms) {
  struct Row {
    std::string_view text;
    std::string want;
  };
  // Rows show that only the numerator may carry a sign, that spaces are allowed only around the
  // whole text, and that any exponent beyond 100000 is refused, even on a zero mantissa.
  const Row rows[] = {
      {"3/4", "3/4"},
      {"-6/8", "-3/4"},
      {"+6/8", "3/4"},
      {"  007/0014\n", "1/2"},
      {"1/0", "ZeroDivision"},
      {"1.25", "5/4"},
      {"1.25e0", "5/4"},
      {"125e-2", "5/4"},
      {"0.125E1", "5/4"},
      {"5.", "5"},
      {".5", "1/2"},
      {"-0", "0"},
      {"-.0e5", "0"},
      {"\xe2\x80\x83"
       "2.5\xc2\xa0",
       "5/2"},  // Unicode white space is trimmed
      {"1e+3", "1000"},
      {"-2.50E-1", "-1/4"},
      {"6/-8", invalid("'6/-8'")},
      {"1/2/3", invalid("'1/2/3'")},
      {"1 / 2", invalid("'1 / 2'")},
      {"1.5/2", invalid("'1.5/2'")},
      {"/2", invalid("'/2'")},
      {"", invalid("''")},
      {" x ", invalid("' x '")},
      {".", invalid("'.'")},
      {"1..2", invalid("'1..2'")},
      {"1_000", invalid("'1_000'")},
      {"1e", invalid("'1e'")},
      {"1e+", invalid("'1e+'")},
      {"1e1.5", invalid("'1e1.5'")},
      {"inf", invalid("'inf'")},
      {"nan", invalid("'nan'")},
      {"+-1", invalid("'+-1'")},
      {"1e99999999999999999999", invalid("'1e99999999999999999999'")},
      {"1e100001", kExponentLimit},
      {"1e-100001", kExponentLimit},
      {"1.5e100002", kExponentLimit},
      {"0e200000", kExponentLimit},
      {"1e-9223372036854775808", kExponentLimit},
      {"1.5e9223372036854775807", kExponentLimit},
  };
  // The failing text is printed beside each mismatch.
  for (const Row& r : rows) EXPECT_EQ(text_outcome(r.text), r.want) << r.text;

  // The limit itself is accepted: 10^100000 has 100001 decimal digits, so its numerator is built
  // out in full.
  const Result<Rational> top = fraction_from_text("1e100000");
  ASSERT_TRUE(top);
  EXPECT_EQ(mpz_sizeinbase(top->get_num_mpz_t(), 10), 100'001u);
  // 1.5e100001 is 15·10^100000, whose numerator has 100002 digits. The one fractional digit brings
  // the exponent back to the limit.
  const Result<Rational> shifted = fraction_from_text("1.5e100001");  // effective exponent 100000
  ASSERT_TRUE(shifted);
  EXPECT_EQ(mpz_sizeinbase(shifted->get_num_mpz_t(), 10), 100'002u);
}

TEST(FractionConstructor, OneAndTwoArguments) {
  struct Row {
    std::string got, want;
  };
  // 0.1 converts to the exact binary value of the double, not 1/10. With two arguments, each must
  // be an integer, a bool or a Rational: a float or a string gives a type error. (1/2)/(3/4)
  // reduces to 2/3.
  const Row rows[] = {
      {outcome(builtin_fraction(f(0.1))), "Fraction(3602879701896397, 36028797018963968)"},
      {outcome(builtin_fraction(f(-2.5))), "Fraction(-5, 2)"},
      {outcome(builtin_fraction(s(" -3/6 "))), "Fraction(-1, 2)"},
      {outcome(builtin_fraction(b(true))), "Fraction(1, 1)"},
      {outcome(builtin_fraction(ipow(2, 64))), "Fraction(18446744073709551616, 1)"},
      {outcome(builtin_fraction(frac(2, 6))), "Fraction(1, 3)"},
      {outcome(builtin_fraction(f(std::numeric_limits<double>::quiet_NaN()))),
       "Value(\"cannot convert NaN to integer ratio\")"},
      {outcome(builtin_fraction(f(std::numeric_limits<double>::infinity()))), "Overflow"},
      {outcome(builtin_fraction(s("x"))), "Value(\"Invalid literal for Fraction: 'x'\")"},
      {outcome(builtin_fraction(none_value())),
       "Type(\"argument should be a string or a Rational instance\")"},
      {outcome(builtin_fraction(c(1, 0))),
       "Type(\"argument should be a string or a Rational instance\")"},
      {outcome(builtin_fraction(i(2), i(4))), "Fraction(1, 2)"},
      {outcome(builtin_fraction(i(1), i(-2))), "Fraction(-1, 2)"},
      {outcome(builtin_fraction(b(true), i(2))), "Fraction(1, 2)"},
      {outcome(builtin_fraction(frac(1, 2), frac(3, 4))), "Fraction(2, 3)"},
      {outcome(builtin_fraction(ipow(2, 64), ipow(2, 65))), "Fraction(1, 2)"},
      {outcome(builtin_fraction(i(1), i(0))), "ZeroDivision"},
      {outcome(builtin_fraction(f(1.5), i(2))), type_error_text("Fraction")},
      {outcome(builtin_fraction(i(1), s("2"))), type_error_text("Fraction")},
  };
  // The reported outcome string is compared in full.
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

}  // namespace
}  // namespace tn
