// The expression reader as a whole: what it reads, its refusals with their messages, and the
// limits that bound its work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym/sympify.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Reduces one read to a single string: the printed expression on success, or "refused: " plus the
// reader's message. This lets a table check both outcomes in one column.
std::string read(std::string_view text) {
  const std::expected<Expr, std::string> e = sympify(text);
  return e ? symtest::text(*e) : "refused: " + e.error();
}

// Joins count copies of item with sep between them. For item "x", sep "+" and count 3 the result
// is "x+x+x"; a count of zero gives an empty string.
std::string repeat_joined(std::string_view item, std::string_view sep, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += sep;
    out += item;
  }
  return out;
}

struct ReadRow {
  std::string text;
  std::string want;
};

void expect_reads(const std::vector<ReadRow>& rows) {
  for (const ReadRow& row : rows) EXPECT_EQ(read(row.text), row.want) << "text: " << row.text;
}

// The reader accepts implicit products (2x, xy, (x)(y), 3(...)), ^ for powers, sin^2(x) as the
// square of the call, brackets and braces as parentheses, Unicode signs, and e as Euler's number.
// Decimals become exact rationals. Results come back in canonical form, so 3(x + 1) is distributed
// and xy + (x)(y) is collected. x**2**3 groups from the right, since 2**3 = 8.
TEST(Sympify, EverydayNotation) {
  expect_reads({
      {"x^2 + 2x + 1", "x**2 + 2*x + 1"},
      {"sin^2(x) + cos^2(x)", "sin(x)**2 + cos(x)**2"},
      {"ln(x)", "log(x)"},
      {"arcsin(x)", "asin(x)"},
      {"sqrt(x)", "sqrt(x)"},
      {"2\u03C0", "2*pi"},
      {"e^x", "exp(x)"},
      {"0.1", "1/10"},
      {"1e-7", "1/10000000"},
      {"2x\u00B2 \u2212 3\u00B7sin^2(t)", "2*x**2 - 3*sin(t)**2"},
      {"[x+1]*{2}", "2*x + 2"},
      {"xy + (x)(y)", "2*x*y"},
      {"3(x + 1)", "3*x + 3"},
      {"x**2**3", "x**8"},
      {"-x**2", "-x**2"},
      {"x-y-z", "x - y - z"},
      {"(f)(x)", "refused: unknown name 'f' (this capability uses x, y, z, t)"},
      {"  x + 1  ", "x + 1"},
      {"x, ", "refused: unsupported syntax in 'x, '"},
      {"sqrt(4) + log(e)", "3"},
      {"1_000 * x", "1000*x"},
  });
}

// sqrt is read as a power with exponent 1/2, not as a function node, and the decimal 0.1 is
// exactly 1/10.
TEST(Sympify, ReadsToExpressionStructure) {
  const std::expected<Expr, std::string> e = sympify("sqrt(x)");
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(shape(*e), "Pow(x, 1/2)");
  const std::expected<Expr, std::string> tenth = sympify("0.1");
  ASSERT_TRUE(tenth.has_value());
  EXPECT_TRUE(expr_equal(*tenth, q(1, 10)));
}

// Division is refused when the divisor cancels to zero, even symbolically as x - x, while 0/x
// reads as 0. Names other than x, y, z and t are refused with the list of allowed names; this
// includes theta written in Greek and a capital E. Unknown functions, extra or keyword arguments,
// comparisons, tuples, lambdas, strings, booleans and 1e400 (beyond a double) are unsupported
// syntax. Text that does not parse cannot be read; empty or blank text counts as missing.
TEST(Sympify, Refusals) {
  const std::string unknown = " (this capability uses x, y, z, t)";
  expect_reads({
      {"1e400", "refused: unsupported syntax in '1e400'"},
      {"1/0", "refused: division by zero in the expression"},
      {"1/(2-2)", "refused: division by zero in the expression"},
      {"1/(x-x)", "refused: division by zero in the expression"},
      {"0/x", "0"},
      {"x/y", "x/y"},
      {"log(0)", "refused: the expression is undefined"},
      {"theta", "refused: unknown name 'theta'" + unknown},
      {"\u03B8 + 1", "refused: unknown name 'theta'" + unknown},
      {"a + 1", "refused: unknown name 'a'" + unknown},
      {"E", "refused: unknown name 'E'" + unknown},
      {"foo(x)", "refused: unsupported syntax in 'foo(x)'"},
      {"Abs(x)", "refused: unsupported syntax in 'Abs(x)'"},
      {"sin(x, y)", "refused: unsupported syntax in 'sin(x, y)'"},
      {"sin(x, k=1)", "refused: unsupported syntax in 'sin(x, k=1)'"},
      {"sin()", "refused: unsupported syntax in 'sin()'"},
      {"x < 1", "refused: unsupported syntax in 'x < 1'"},
      {"x, y", "refused: unsupported syntax in 'x, y'"},
      {"lambda x: x", "refused: unsupported syntax in 'lambda x: x'"},
      {"'text'", "refused: unsupported syntax in \"'text'\""},
      {"True + 1", "refused: unsupported syntax in 'True + 1'"},
      {"x y", "refused: cannot read the expression 'x y'"},
      {"1 2", "refused: cannot read the expression '1 2'"},
      {"x)", "refused: cannot read the expression 'x)'"},
      {"# note", "refused: cannot read the expression '# note'"},
      {"  x y ", "refused: cannot read the expression '  x y '"},
      {"sin**2(x", "refused: cannot read the expression 'sin**2(x'"},
      {"x ! y", "refused: cannot read the expression 'x ! y'"},
      {"\u221Ax", "refused: cannot read the expression '\u221Ax'"},
      {"007", "refused: cannot read the expression '007'"},
      {"", "refused: the expression is missing or too long"},
      {"   ", "refused: the expression is missing or too long"},
  });
}

TEST(Sympify, LengthLimitCountsCharactersOfTheTextAsPassedIn) {
  // x followed by 149 copies of +0 and then a space gives 1 + 298 + 1 = 300 characters.
  const std::string at_limit = "x" + repeat_joined("+0", "", 149) + " ";  // 300 characters
  ASSERT_EQ(at_limit.size(), 300u);
  // At exactly 300 characters the text passes the length check and is stopped by the tree-size
  // limit instead, which shows that 300 itself is allowed.
  EXPECT_EQ(read(at_limit), "refused: the expression is too complex");  // past the length check
  // One more character makes 301, which fails the length check.
  EXPECT_EQ(read(at_limit + "0"), "refused: the expression is missing or too long");
  // 290 characters with 20 spaces around them are 310 as passed in.
  const std::string padded = std::string(10, ' ') + std::string(290, 'x') + std::string(10, ' ');
  // The trimmed text would be only 290 characters, but it is refused because the spaces count.
  EXPECT_EQ(read(padded), "refused: the expression is missing or too long");
  // Characters, not bytes: 300 two-byte letters pass the length limit.
  std::string greek;
  // Each alpha takes two bytes in UTF-8, so the text is 600 bytes but 300 characters. It passes
  // the length check and is refused only as an unknown name.
  for (int i = 0; i < 300; ++i) greek += "\u03B1";
  EXPECT_EQ(read(greek),
            "refused: unknown name '" + greek + "'" + " (this capability uses x, y, z, t)");
}

// Sizes up to 158 pass and 160 is refused. Each extra x term adds 4 to the size, and each extra 1
// adds 3.
TEST(Sympify, TreeSizeLimit) {
  EXPECT_EQ(read(repeat_joined("x", "+", 40)), "40*x");  // size 158
  EXPECT_EQ(read(repeat_joined("x", "+", 41)), "refused: the expression is too complex");  // 162
  EXPECT_EQ(read(repeat_joined("1", "+", 53)), "53");  // size 157
  EXPECT_EQ(read(repeat_joined("1", "+", 54)), "refused: the expression is too complex");  // 160
  // The limit is tested before any conversion: a refused name inside changes nothing.
  EXPECT_EQ(read(repeat_joined("a", "+", 41)), "refused: the expression is too complex");
}

// The limit applies to the magnitude of any exponent that evaluates to a constant, whether written
// or computed. 8*8 passes as 64, 21*pi is about 65.97 and fails, and 2**2**7 has exponent 128. A
// symbolic exponent such as y is not limited. 2**2**6 groups from the right and gives 2**64
// exactly.
TEST(Sympify, ExponentLimit) {
  expect_reads({
      {"x**64", "x**64"},
      {"x**-64", "x**(-64)"},
      {"x**65", "refused: exponents are limited to 64 in size"},
      {"x**-65", "refused: exponents are limited to 64 in size"},
      {"2**64.5", "refused: exponents are limited to 64 in size"},
      {"x**(8*8)", "x**64"},
      {"x**(pi*21)", "refused: exponents are limited to 64 in size"},
      {"x**y", "x**y"},
      {"2**2**6", "18446744073709551616"},
      {"2**2**7", "refused: exponents are limited to 64 in size"},
  });
}

TEST(Sympify, NestedPowersStayBounded) {
  // 2**64 raised to 64 twice is an exact integer of 262145 bits; once more would pass the
  // runtime's integer size limit, and the power stays unevaluated.
  const std::expected<Expr, std::string> twice = sympify("((2**64)**64)**64");
  ASSERT_TRUE(twice.has_value());
  ASSERT_TRUE(twice->is_num());
  // (2**64)**64 is 2**4096, and its 64th power is 2**262144, whose binary form has 262145 digits.
  EXPECT_EQ(mpz_sizeinbase(twice->num().get_num_mpz_t(), 2), 262145u);
  const std::expected<Expr, std::string> thrice = sympify("(((2**64)**64)**64)**64");
  ASSERT_TRUE(thrice.has_value());
  // Taken once more, the power would be 2**16777216, so the result stays a Pow node instead of a
  // number.
  EXPECT_EQ(thrice->kind(), ExprKind::Pow);
  // An exponent too large to evaluate as a float is not constant by the reader's test; the power
  // stays a node.
  const std::expected<Expr, std::string> symbolic = sympify("x**(((2**64)**64)**64)");
  ASSERT_TRUE(symbolic.has_value());
  EXPECT_EQ(symbolic->kind(), ExprKind::Pow);
  // A cube root of that integer takes out the whole part exactly.
  const std::expected<Expr, std::string> root = sympify("(((2**64)**64)**64)**(1/3)");
  ASSERT_TRUE(root.has_value());
  // 262144 = 3*87381 + 1, so the cube root takes out 2**87381 whole and leaves a cube root of 2,
  // which gives a product.
  EXPECT_EQ(shape(*root).substr(0, 4), "Mul(");
}

}  // namespace
}  // namespace tn
