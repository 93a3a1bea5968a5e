/*
 * Tests values_equal and compare_exact across number kinds, text and containers. Each table row is
 * checked in both operand orders, so asymmetric results fail too. The last tests build containers
 * that hold themselves through WriteBorrow, expect the comparison to end and report false, and
 * empty those containers before returning so the self-references are gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/compare.h"
#include "runtime/mpf.h"
#include "runtime/text_forms.h"

namespace tn {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Short builders keep each table row on one line.
PyValue s(const char* text) { return str_value(text); }
PyValue i(std::int64_t n) { return int_value(n); }
PyValue f(double x) { return float_value(x); }
PyValue frac(long n, long d) { return fraction_value(make_rational(n, d)); }
// An int value of 2^e + plus, for magnitudes past 64 bits.
PyValue pow2(unsigned long e, long plus = 0) {
  mpz_class z;
  mpz_ui_pow_ui(z.get_mpz_t(), 2, e);
  return int_result(z + plus);
}
PyValue list(std::vector<PyValue> items) { return list_from_vec(std::move(items)); }
PyValue dict(std::vector<DictPair> pairs) { return dict_from_pairs(std::move(pairs)); }

TEST(ValuesEqual, NumbersAcrossKinds) {
  const PyValue fn =
      function_value([](std::span<const PyValue>) -> PyResult { return none_value(); });
  struct Row {
    PyValue a, b;
    bool equal;
  };
  // 2^53 + 1 is halfway between the doubles 2^53 and 2^53 + 2 and rounds to the even 2^53, which
  // is why it equals 2.0**53.
  const Row rows[] = {
      {i(1), f(1.0), true},
      {bool_value(true), i(1), true},
      {bool_value(false), f(-0.0), true},
      {frac(1, 1), i(1), true},
      {f(1.0), frac(1, 1), true},
      {f(0.1), frac(1, 10), false},  // the double 0.1 is not exactly 1/10
      {f(0.5), frac(1, 2), true},
      {frac(1, 2), frac(2, 4), true},
      {f(-0.0), f(0.0), true},
      // An int meets a float through its nearest double, so 2**53 + 1 equals 2.0**53 (Python
      // compares exactly and says no); a big int is compared exactly.
      {pow2(53, 1), f(9007199254740992.0), true},
      {pow2(64, 1), f(18446744073709551616.0), false},
      {pow2(64), f(18446744073709551616.0), true},
      {pow2(64), pow2(64), true},
      {pow2(64), pow2(65), false},
      {pow2(1100), f(kInf), false},
      {f(kNaN), f(kNaN), false},
      {complex_value(1, kNaN), complex_value(1, kNaN), false},
      {i(1), complex_value(1, 0), true},
      {complex_value(0.5, 0), frac(1, 2), true},
      {complex_value(1, 2), complex_value(1, 2), true},
      {complex_value(1, 2), f(1.0), false},
      {pow2(1100), complex_value(kInf, 0), false},  // no double form: unequal
      {i(1), s("1"), false},
      {none_value(), none_value(), true},
      {none_value(), i(0), false},
      {i(0), none_value(), false},
      {fn, fn, false},  // a function equals nothing, itself included
  };
  for (const Row& r : rows) {
    // Both orders are checked, since a comparison may take a different path depending on which
    // operand comes first.
    EXPECT_EQ(values_equal(r.a, r.b), r.equal) << value_repr(r.a) << " == " << value_repr(r.b);
    EXPECT_EQ(values_equal(r.b, r.a), r.equal) << value_repr(r.b) << " == " << value_repr(r.a);
  }
}

TEST(ValuesEqual, TextsAndContainers) {
  // One shared object against itself, beside two separately built equal strings.
  const PyValue shared = s("same");
  struct Row {
    PyValue a, b;
    bool equal;
  };
  // Lists and tuples never match each other, dicts match regardless of order, and elements compare
  // by numeric value, so [1, 2] equals [1.0, Fraction(2)].
  const Row rows[] = {
      {s("abc"), s("abc"), true},
      {shared, shared, true},
      {s("abc"), s("abd"), false},
      {s(""), s(""), true},
      {list({i(1), i(2)}), tuple_from_vec({i(1), i(2)}), false},
      {list({i(1), i(2)}), list({f(1.0), frac(2, 1)}), true},
      {list({i(1)}), list({i(1), i(2)}), false},
      {list({f(kNaN)}), list({f(kNaN)}), false},
      {tuple_from_vec({s("a")}), tuple_from_vec({s("a")}), true},
      {dict({{i(1), s("a")}}), dict({{f(1.0), s("a")}}), true},
      {dict({{i(1), s("a")}, {i(2), s("b")}}), dict({{i(2), s("b")}, {i(1), s("a")}}), true},
      {dict({{i(1), s("a")}}), dict({{i(1), s("b")}}), false},
      {dict({{i(1), s("a")}}), dict({{i(1), s("a")}, {i(2), s("a")}}), false},
      {dict({}), list({}), false},
      {set_from_vec({i(1), i(2)}), set_from_vec({i(2), i(1)}), true},
      {set_from_vec({i(1), i(2)}), set_from_vec({i(1), i(3)}), false},
      {set_from_vec({}), list({}), false},
      {list({list({s("x")})}), list({list({s("x")})}), true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(values_equal(r.a, r.b), r.equal) << value_repr(r.a) << " == " << value_repr(r.b);
    EXPECT_EQ(values_equal(r.b, r.a), r.equal) << value_repr(r.b) << " == " << value_repr(r.a);
  }
}

TEST(ValuesEqual, Mpf) {
  MpfNumber half(80);
  mpfr_set_d(half.get(), 0.5, MPFR_RNDN);
  // An 80-bit 0.5 equals the float and the Fraction of the same value, in either order.
  const PyValue m = mpf_value(std::move(half));
  EXPECT_TRUE(values_equal(m, f(0.5)));
  EXPECT_TRUE(values_equal(f(0.5), m));
  EXPECT_TRUE(values_equal(m, frac(1, 2)));
  EXPECT_TRUE(values_equal(m, m));
  EXPECT_FALSE(values_equal(m, i(1)));
  EXPECT_FALSE(values_equal(m, s("0.5")));
  EXPECT_FALSE(values_equal(s("0.5"), m));
}

TEST(CompareExact, OrderNanAndRefusals) {
  EXPECT_EQ(*compare_exact(pow2(64), f(kInf)), std::partial_ordering::less);
  EXPECT_EQ(*compare_exact(f(-kInf), pow2(64)), std::partial_ordering::less);
  // The double nearest 1/3 lies just below it, so the exact Fraction compares greater.
  EXPECT_EQ(*compare_exact(frac(1, 3), f(1.0 / 3)), std::partial_ordering::greater);
  EXPECT_EQ(*compare_exact(pow2(64), pow2(64)), std::partial_ordering::equivalent);
  EXPECT_EQ(*compare_exact(frac(-1, 2), bool_value(false)), std::partial_ordering::less);
  EXPECT_EQ(*compare_exact(pow2(64), f(kNaN)), std::partial_ordering::unordered);
  // The infinity test comes first, whatever the other operand.
  EXPECT_EQ(*compare_exact(s("a"), f(kInf)), std::partial_ordering::less);
  // Non-numeric operands after the infinity test get this Type error.
  const PyError refusal{ErrorKind::Type, "unsupported operand for <"};
  EXPECT_EQ(compare_exact(frac(1, 2), s("a")).error(), refusal);
  EXPECT_EQ(compare_exact(none_value(), pow2(64)).error(), refusal);
}

TEST(ValuesEqual, ContainersHoldingThemselvesEndFalse) {
  // A list holding itself twice, so the element walk meets the same cycle at each step.
  auto self_list = [] {
    PyValue a = list({});
    WriteBorrow<ListObject>(list_object(a)).items().push_back(a);
    WriteBorrow<ListObject>(list_object(a)).items().push_back(a);
    return a;
  };
  const PyValue a = self_list();
  const PyValue b = self_list();
  PyValue d = dict({});
  // A dict whose value is the dict itself.
  WriteBorrow<DictObject>(dict_object(d)).items().push_back({s("k"), d});
  // Sets of lists holding the sets: each level tries every pairing, so without the guard ending
  // the whole walk the work would grow exponentially with the depth.
  PyValue inner = list({});
  PyValue set = set_from_vec({inner, list({inner}), list({list({inner})})});
  // Closes the cycle: inner now holds the set that holds it.
  WriteBorrow<ListObject>(list_object(inner)).items().push_back(set);

  // Each of these ends only because the guard stops the whole walk: the sets alone would take
  // 3^depth comparisons without it.
  EXPECT_FALSE(values_equal(a, a));
  EXPECT_FALSE(values_equal(a, b));
  EXPECT_FALSE(values_equal(d, d));
  EXPECT_FALSE(values_equal(set, set));

  // Empties each container, removing the self-references this test created.
  for (const PyValue& v : {a, b}) WriteBorrow<ListObject>(list_object(v)).items().clear();
  WriteBorrow<DictObject>(dict_object(d)).items().clear();
  WriteBorrow<ListObject>(list_object(inner)).items().clear();
}

TEST(ValuesEqual, DeepNestingComparesUpToTheDepthLimit) {
  auto nest = [](PyValue v, int depth) {
    // Each pass wraps the value in one more single-item list.
    for (int k = 0; k < depth; ++k) v = list({std::move(v)});
    return v;
  };
  EXPECT_TRUE(values_equal(nest(i(1), 900), nest(f(1.0), 900)));
  EXPECT_FALSE(values_equal(nest(i(1), 900), nest(i(2), 900)));
  // 5000 levels exceed the limit, so even equal values compare false.
  EXPECT_FALSE(values_equal(nest(i(1), 5000), nest(i(1), 5000)));  // beyond the limit
}

}  // namespace
}  // namespace tn
