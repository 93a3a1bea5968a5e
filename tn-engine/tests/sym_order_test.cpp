#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "sym/expr.h"
#include "sym_test_util.h"

namespace tn {
namespace {

using namespace tn::symtest;

// Each row is strictly less than every later row.
std::vector<Expr> ascending_table() {
  const Expr x = sym("x");
  const Expr y = sym("y");
  return {
      n(-3),
      q(1, 2),
      q(2, 3),
      n(1),
      n(7),
      pi(),
      E(),
      sym("X"),   // names compare as bytes
      sym("pi"),  // a symbol of that name, not the constant
      x,
      sym("xy"),
      y,
      x + 1,  // Add(1, x): the constant comes first, and 1 is less than x
      x + y,
      Expr::add_node({x, y, sym("z")}),  // a longer vector with the same start
      -x,                                // Mul(-1, x)
      2 * x,
      x * y,  // Mul(x, y): a product led by a number sorts before it
      pow(x, 2),
      sin(y),
      cos(x),
      Abs(x),
      zoo(),
      nan(),
  };
}

TEST(SymOrder, VariantsAndPayloadsSortAscending) {
  const std::vector<Expr> rows = ascending_table();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
      const std::strong_ordering want = i <=> j;
      EXPECT_EQ(expr_compare(rows[i], rows[j]), want) << shape(rows[i]) << " vs " << shape(rows[j]);
      EXPECT_EQ(expr_equal(rows[i], rows[j]), i == j);
    }
  }
  std::vector<Expr> shuffled = rows;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::stable_sort(shuffled.begin(), shuffled.end(), ExprLess());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(expr_equal(shuffled[i], rows[i]));
}

TEST(SymOrder, EqualValuesCompareEqual) {
  EXPECT_EQ(expr_compare(q(2, 4), q(1, 2)), std::strong_ordering::equal);
  EXPECT_TRUE(expr_equal(nan(), nan()));
  EXPECT_TRUE(expr_equal(zoo(), zoo()));
  // Structurally equal trees built apart.
  const Expr a = sin(sym("x") + 1) * pow(sym("y"), 3);
  const Expr b = pow(sym("y"), 3) * sin(1 + sym("x"));
  EXPECT_EQ(expr_compare(a, b), std::strong_ordering::equal);
  EXPECT_TRUE(expr_equal(a, b));
  EXPECT_FALSE(expr_equal(sin(sym("x")), cos(sym("x"))));
  EXPECT_FALSE(expr_equal(sym("x"), sym("xy")));
}

TEST(SymOrder, ClonesShareTheirPayload) {
  const Expr sum = sym("x") + sym("y") + 3;
  const Expr copy = sum;
  EXPECT_EQ(copy.node(), sum.node());
  EXPECT_TRUE(expr_equal(copy, sum));
  const ExprPtr heap = expr_clone(sum);
  EXPECT_EQ(heap->node(), sum.node());
  EXPECT_EQ(text(*heap), "x + y + 3");
}

TEST(SymOrder, FreeSymbolsInOrderOfFirstAppearance) {
  const Expr x = sym("x");
  const Expr y = sym("y");
  const Expr z = sym("z");
  const Expr e = x * y + pow(z, x) + sin(x);
  std::vector<std::string> names;
  sym_free_symbols(e, names);
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));
  // Names already listed are kept and not repeated.
  names = {"z", "w"};
  sym_free_symbols(e, names);
  EXPECT_EQ(names, (std::vector<std::string>{"z", "w", "x", "y"}));
  names.clear();
  sym_free_symbols(pi() + E() + zoo(), names);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(is_symbol_free(sqrt(pi() + 2)));
  EXPECT_FALSE(is_symbol_free(exp(sym("t"))));
}

TEST(SymOrder, RationalsFromMachineIntegers) {
  EXPECT_EQ(rational_from_i64(-1, 2), Rational(-1, 2));
  EXPECT_EQ(rational_from_i64(64, 1), Rational(64));
  EXPECT_EQ(rational_from_i64(6, 4), Rational(3, 2));
  EXPECT_EQ(rational_from_i64(0, 9).get_den(), 1);
  const Rational smallest = rational_from_i64(INT64_MIN, UINT64_MAX);
  EXPECT_EQ(smallest.get_str(), "-9223372036854775808/18446744073709551615");
}

}  // namespace
}  // namespace tn
