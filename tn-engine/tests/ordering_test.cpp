/*
 * Checks the runtime's ordering, membership, sorting, min/max and dedupe of PyValues by turning
 * each Result into text: "<", "=" or ">" from order_text, a repr or "True"/"False" from outcome,
 * or an error's diagnostic. Table rows can then state values and failures alike as strings. The
 * cases cover exact comparison across ints, big ints, floats, fractions and bools, NaN, and kinds
 * with no order. They also cover sort stability in both directions with and without a key,
 * work-step charging, and a list that contains itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

#include "operator_test_util.h"
#include "runtime/compare.h"
#include "runtime/work_budget.h"

namespace tn {
namespace {

using namespace tn::testing;

// The diagnostic for kinds with no order between them, such as int against str, None, complex, or
// list against tuple. A fraction or a big int meeting such a value gives type_error_text("<")
// instead.
const std::string kNotSupported = "Type(\"'<' not supported\")";

// Equivalent values map to "=". A failed comparison yields its diagnostic, so a row can expect
// either.
std::string order_text(const PyValue& a, const PyValue& b) {
  const Result<std::weak_ordering> o = value_order(a, b);
  if (!o) return o.error().diagnostic();
  return *o == std::weak_ordering::less ? "<" : *o == std::weak_ordering::greater ? ">" : "=";
}

// The wrapped callable reads only args[0], so it relies on the sort and max builtins passing
// exactly one argument.
PyValue key_function(PyValue (*key)(const PyValue&)) {
  return function_value([key](std::span<const PyValue> args) -> PyResult { return key(args[0]); });
}

TEST(Ordering, ValueOrderAcrossKinds) {
  struct Row {
    PyValue a, b;
    std::string want;
  };
  // Numbers compare by exact value, so 1/3 is above the double nearest it. Strings compare by
  // unsigned UTF-8 bytes. Sequences compare item by item, and an item pair with no order makes the
  // whole comparison fail with that pair's error.
  const Row rows[] = {
      {i(1), i(2), "<"},
      {b(true), i(1), "="},
      {i(1), f(1.0), "="},
      {f(-0.0), f(0.0), "="},
      {frac(1, 3), f(0.3333333333333333), ">"},  // exact: 1/3 is above its double
      {f(0.1), frac(1, 10), ">"},
      {ipow(2, 64, 1), f(18446744073709551616.0), ">"},  // a big int is compared exactly
      {ipow(2, 64), f(kInf), "<"},
      {frac(-1, 2), f(-kInf), ">"},
      {s("B"), s("a"), "<"},
      {s("ab"), s("abc"), "<"},
      {s("\xc3\xa9"), s("z"), ">"},  // UTF-8 bytes compare unsigned
      {list({i(1), i(2)}), list({i(1), i(2), i(3)}), "<"},
      {list({i(1)}), list({f(1.0), i(0)}), "<"},
      {list({i(2)}), list({i(1), i(5)}), ">"},
      {tuple({i(1), i(2)}), tuple({i(1), f(2.0)}), "="},
      {list({i(1), s("a")}), list({i(1), i(2)}), kNotSupported},
      {i(1), s("a"), kNotSupported},
      {none_value(), none_value(), kNotSupported},
      {c(1, 0), c(2, 0), kNotSupported},
      {list({i(1)}), tuple({i(1)}), kNotSupported},
      {frac(1, 2), s("a"), type_error_text("<")},
      {ipow(2, 64), none_value(), type_error_text("<")},
      {f(1.0), f(kNaN), "Unsupported(\"nan\")"},
      {i(1), f(kNaN), "Unsupported(\"nan\")"},
      {frac(1, 2), f(kNaN), "Unsupported(\"nan\")"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(order_text(r.a, r.b), r.want) << value_repr(r.a) << " ? " << value_repr(r.b);
}

// An int meets a float through its nearest double, in ==, < and <= alike; Python compares
// exactly and disagrees on the first three lines.
TEST(Ordering, IntAndFloatNearTwoToThe53CompareThroughTheNearestDouble) {
  // 2**53 + 1 lies halfway between the doubles 2**53 and 2**53 + 2, and the tie goes to the even
  // one, 2**53. Through that double, n equals x.
  const PyValue n = ipow(2, 53, 1);  // an int; its nearest double is 2.0**53
  const PyValue x = f(9007199254740992.0);
  EXPECT_FALSE(*value_lt(x, n));
  EXPECT_TRUE(*value_le(n, x));
  EXPECT_EQ(order_text(n, x), "=");
  EXPECT_FALSE(*value_lt(n, x));
  // 2**53 + 2 is itself a double, so x is below it.
  EXPECT_TRUE(*value_lt(x, ipow(2, 53, 2)));
  // Past 64 bits the int is big and is compared exactly.
  EXPECT_TRUE(*value_lt(f(18446744073709551616.0), ipow(2, 64, 1)));
  // 2**64 + 1 needs 65 bits, so it is a big int and is exactly one above the float 2**64.
  EXPECT_FALSE(*value_le(ipow(2, 64, 1), f(18446744073709551616.0)));
}

TEST(Ordering, LessAndLessOrEqual) {
  struct Row {
    PyValue a, b;
    std::string lt, le;
  };
  // Sets order by inclusion. {1, 2} <= {2, 1} holds while < does not, and {1, 4} against {1, 2} is
  // neither subset, so both are False. NaN gives False against floats and ints but an error
  // against a fraction.
  const Row rows[] = {
      {i(1), i(2), "True", "True"},
      {i(2), i(2), "False", "True"},
      {b(false), b(true), "True", "True"},
      {f(1.0), f(kNaN), "False", "False"},
      {f(kNaN), i(1), "False", "False"},
      {frac(1, 2), f(0.5), "False", "True"},
      {ipow(2, 70), frac(1, 2), "False", "False"},
      {s("a"), s("b"), "True", "True"},
      {set({i(1), i(2)}), set({i(1), i(2), i(3)}), "True", "True"},
      {set({i(1), i(2)}), set({i(2), i(1)}), "False", "True"},
      {set({i(1), i(4)}), set({i(1), i(2)}), "False", "False"},
      {set({i(1)}), list({i(1)}), type_error_text("<"), type_error_text("<=")},
      {list({i(1)}), set({i(1)}), type_error_text("<"), type_error_text("<=")},
      {i(1), s("a"), kNotSupported, kNotSupported},
      {frac(1, 2), f(kNaN), "Unsupported(\"nan\")", "Unsupported(\"nan\")"},
  };
  for (const Row& r : rows) {
    const std::string where = value_repr(r.a) + " ? " + value_repr(r.b);
    EXPECT_EQ(outcome(value_lt(r.a, r.b)), r.lt) << where;
    EXPECT_EQ(outcome(value_le(r.a, r.b)), r.le) << where;
  }
}

TEST(Ordering, ComparisonsChargeOneStepFirst) {
  std::thread([] {
    const std::uint64_t before = work_steps();
    (void)value_lt(i(1), i(2));
    (void)value_le(s("a"), i(2));  // fails, and still counts
    (void)value_order(i(1), i(2));
    (void)values_equal(i(1), i(2));
    (void)builtin_sorted(list({i(3), i(1), i(2)}), false);
    // Five calls, including one that fails, are expected to add exactly two steps in all.
    EXPECT_EQ(work_steps() - before, 2u);

    std::vector<PyValue> ten;
    for (int k = 0; k < 10; ++k) ten.push_back(i(k % 3));
    const std::uint64_t start = work_steps();
    (void)builtin_min_max(std::vector<PyValue>{list_from_vec(ten)}, true);
    // Nine steps, matching the nine comparisons a running extreme makes over ten items.
    EXPECT_EQ(work_steps() - start, 9u);

    work_bound(0);
    // With a bound of zero, even this pair, which would otherwise be a type error, fails on the
    // work limit, so the charge comes before the comparison.
    EXPECT_EQ(outcome(value_lt(set({}), i(1))), "Unsupported(\"work limit\")");
    EXPECT_TRUE(work_unbound());
  }).join();
}

TEST(Ordering, Membership) {
  const PyValue d = dict_from_pairs({{i(1), s("x")}, {s("k"), i(2)}});
  struct Row {
    PyValue container, item;
    std::string want;
  };
  // A str contains every substring, the empty one included. A dict is searched by key using
  // numeric equality, so 1.0 finds the key 1 but the value "x" is not found.
  const Row rows[] = {
      {s("abc"), s(""), "True"},
      {s(""), s(""), "True"},
      {s("abc"), s("bc"), "True"},
      {s("abc"), s("ac"), "False"},
      {s("abc"), i(1), "Type(\"a str is required\")"},
      {d, f(1.0), "True"},
      {d, s("x"), "False"},
      {list({i(1), f(2.5)}), frac(5, 2), "True"},
      {tuple({s("a")}), s("a"), "True"},
      {set({b(true)}), i(1), "True"},
      {list({}), none_value(), "False"},
      {i(5), i(5), "Type(\"object is not iterable\")"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(outcome(value_contains(r.container, r.item)), r.want)
        << value_repr(r.item) << " in " << value_repr(r.container);
}

TEST(Sorting, MixedNumbersSortStably) {
  // python3: sorted([3, 1.5, F(1,2), 2**64, -1, True, 0.0, F(-7,3), 2.0**64])
  const PyValue items = list({i(3), f(1.5), frac(1, 2), ipow(2, 64), i(-1), b(true), f(0.0),
                              frac(-7, 3), f(18446744073709551616.0)});
  // Int 2**64 and float 2**64 are equal, so they stay in input order, as do True and 1.5's
  // neighbours by exact value.
  EXPECT_EQ(outcome(builtin_sorted(items, false)),
            "[Fraction(-7, 3), -1, 0.0, Fraction(1, 2), True, 1.5, 3, 18446744073709551616, "
            "1.8446744073709552e+19]");
  // All four items are equal, so the result is the input order.
  EXPECT_EQ(outcome(builtin_sorted(list({i(1), f(1.0), frac(1, 1), b(true)}), false)),
            "[1, 1.0, Fraction(1, 1), True]");
  // Deliberate: reverse flips the sorted list, so equal items come out reversed (Python keeps
  // them in input order: [1, 1.0]).
  EXPECT_EQ(outcome(builtin_sorted(list({i(1), f(1.0)}), true)), "[1.0, 1]");
  // The argument is left as it was.
  EXPECT_EQ(value_repr(items).substr(0, 9), "[3, 1.5, ");
}

TEST(Sorting, PlainIntAndFloatListsSortStably) {
  std::vector<PyValue> floats;
  std::vector<PyValue> ints;
  for (int k = 0; k < 40; ++k) {
    // Every third item is 1.5, and the others alternate 0.0 and -0.0 by parity, giving runs of
    // equal zeros with mixed signs.
    floats.push_back(f(k % 3 == 0 ? 1.5 : k % 2 == 0 ? 0.0 : -0.0));
    ints.push_back(i(40 - k));
  }
  const PyResult sorted = builtin_sorted(list_from_vec(floats), false);
  ASSERT_TRUE(sorted);
  std::vector<bool> zero_signs_in;
  for (const PyValue& v : floats)
    if (v.as_float() == 0.0) zero_signs_in.push_back(std::signbit(v.as_float()));
  std::vector<bool> zero_signs_out;
  ReadBorrow<ListObject> out(list_object(*sorted));
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (out[k].as_float() == 0.0) zero_signs_out.push_back(std::signbit(out[k].as_float()));
    if (k > 0) {
      EXPECT_LE(out[k - 1].as_float(), out[k].as_float());
    }
  }
  // The two zeros compare equal, so a stable sort must leave their sign sequence as it came in.
  EXPECT_EQ(zero_signs_out, zero_signs_in);  // -0.0 and 0.0 keep their input order
  const PyResult sorted_ints = builtin_sorted(list_from_vec(ints), false);
  ASSERT_TRUE(sorted_ints);
  ReadBorrow<ListObject> ascending(list_object(*sorted_ints));
  // The ints went in as 40 down to 1, so position k must hold k + 1.
  for (std::size_t k = 0; k < ascending.size(); ++k)
    EXPECT_EQ(ascending[k].as_int(), static_cast<std::int64_t>(k + 1));
}

TEST(Sorting, FailuresAreReportedAfterTheSort) {
  EXPECT_EQ(outcome(builtin_sorted(list({i(1), s("a")}), false)), kNotSupported);
  EXPECT_EQ(outcome(builtin_sorted(list({f(1.0), f(kNaN), f(0.5)}), false)),
            "Unsupported(\"nan\")");
  EXPECT_EQ(outcome(builtin_sorted(list({frac(1, 2), s("a")}), false)), type_error_text("<"));
  EXPECT_EQ(outcome(builtin_sorted(i(3), false)), "Type(\"object is not iterable\")");
  // A str is sorted by its characters and a dict by its keys.
  EXPECT_EQ(outcome(builtin_sorted(s("cab"), false)), "['a', 'b', 'c']");
  EXPECT_EQ(outcome(builtin_sorted(dict_from_pairs({{i(2), i(0)}, {i(1), i(0)}}), false)),
            "[1, 2]");
}

PyValue first_item(const PyValue& pair) { return pair.tuple_items()[0]; }
// Every key is None, and None has no order, so any comparison of two keys fails with
// kNotSupported.
PyValue fails(const PyValue&) { return none_value(); }

TEST(Sorting, KeyedSortKeepsEqualKeysInInputOrderInBothDirections) {
  std::mt19937 random(7);
  std::vector<PyValue> pairs;
  std::vector<std::pair<int, int>> reference;
  // Keys from 0 to 19 over 1000 items give long runs of equal keys.
  for (int k = 0; k < 1000; ++k) {  // long enough to need several merge passes
    const int key = static_cast<int>(random() % 20);
    pairs.push_back(tuple({i(key), i(k)}));
    reference.emplace_back(key, k);
  }
  const PyValue key = key_function(first_item);
  for (const bool reverse : {false, true}) {
    const PyResult sorted = builtin_sorted_key(list_from_vec(pairs), key, reverse);
    ASSERT_TRUE(sorted);
    std::vector<std::pair<int, int>> want = reference;
    // The reference stable-sorts with the flipped comparison, so with a key even reverse must keep
    // equal keys in input order.
    std::stable_sort(want.begin(), want.end(), [reverse](const auto& p, const auto& q) {
      return reverse ? p.first > q.first : p.first < q.first;
    });
    ReadBorrow<ListObject> got(list_object(*sorted));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(got[k].tuple_items()[0].as_int(), want[k].first);
      EXPECT_EQ(got[k].tuple_items()[1].as_int(), want[k].second) << "reverse " << reverse;
    }
  }
}

TEST(Sorting, KeyErrors) {
  const PyValue calls = list({});
  // Appends each argument to calls and returns it unchanged as its own key, so calls records the
  // order and number of key computations.
  const PyValue counting = function_value([calls](std::span<const PyValue> args) -> PyResult {
    WriteBorrow<ListObject>(list_object(calls)).items().push_back(args[0]);
    return args[0];
  });
  EXPECT_EQ(outcome(builtin_sorted_key(list({i(3), i(1), i(2)}), counting, false)), "[1, 2, 3]");
  EXPECT_EQ(value_repr(calls), "[3, 1, 2]");  // each key computed once, in input order
  // An empty list never calls the key, so the non-callable key goes unnoticed. One item is enough
  // to raise the error.
  EXPECT_EQ(outcome(builtin_sorted_key(list({}), i(1), false)), "[]");
  EXPECT_EQ(outcome(builtin_sorted_key(list({i(1)}), i(1), false)),
            "Type(\"object is not callable\")");
  EXPECT_EQ(outcome(builtin_sorted_key(list({i(1), i(2)}), key_function(fails), false)),
            kNotSupported);
  const PyValue failing =
      function_value([](std::span<const PyValue>) -> PyResult { return value_error("bad key"); });
  EXPECT_EQ(outcome(builtin_sorted_key(list({i(1)}), failing, false)), "Value(\"bad key\")");
}

TEST(Sorting, MinMaxAndMaxKey) {
  const std::vector<PyValue> one_then_float{i(1), f(1.0)};
  const std::vector<PyValue> float_then_one{f(1.0), i(1)};
  // Equal extremes give the first one seen: 1 in one order, 1.0 in the other.
  EXPECT_EQ(outcome(builtin_min_max(one_then_float, true)), "1");
  EXPECT_EQ(outcome(builtin_min_max(float_then_one, false)), "1.0");
  // 7.5 and Fraction(15, 2) are equal, and the first of them is returned.
  EXPECT_EQ(outcome(builtin_min_max(std::vector<PyValue>{list({i(3), f(7.5), frac(15, 2)})}, true)),
            "7.5");
  EXPECT_EQ(outcome(builtin_min_max(std::vector<PyValue>{s("bca")}, false)), "'a'");
  EXPECT_EQ(outcome(builtin_min_max(std::vector<PyValue>{list({})}, true)),
            "Value(\"min() arg is an empty sequence\")");
  EXPECT_EQ(outcome(builtin_min_max(std::vector<PyValue>{i(1), s("a")}, true)), kNotSupported);
  // A lone argument is iterated, so a non-iterable one fails.
  EXPECT_EQ(outcome(builtin_min_max(std::vector<PyValue>{i(1)}, true)),
            "Type(\"object is not iterable\")");

  const PyValue key = key_function(first_item);
  const PyValue pairs = list({tuple({i(1), s("a")}), tuple({i(3), s("b")}), tuple({f(3.0), s("c")}),
                              tuple({i(2), s("d")})});
  // The keys are 1, 3, 3.0 and 2, and the first of the equal maxima wins.
  EXPECT_EQ(outcome(builtin_max_key(pairs, key)), "(3, 'b')");  // the first of equal keys
  EXPECT_EQ(outcome(builtin_max_key(list({}), i(0))), "Value(\"min() arg is an empty sequence\")");
  EXPECT_EQ(outcome(builtin_max_key(pairs, i(0))), "Type(\"object is not callable\")");
  EXPECT_EQ(outcome(builtin_max_key(list({i(1), i(2)}), key_function(fails))), kNotSupported);
}

// A list made of finite doubles is searched in several running extremes at once: the same value
// and, among equal extremes (-0.0 and 0.0 too), the first, as the one-by-one search over the same
// floats in a list that does not say what it holds.
TEST(Sorting, MinMaxOfListsOfDoublesKeepTheFirstOfEqualExtremes) {
  const double values[] = {-0.0, 0.0, 1.0, -1.0, 2.5, -2.5, 5e-324, -5e-324};
  std::mt19937 random(12);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<double> xs(1 + random() % 40);
    // Even trials draw only -0.0 and 0.0, stressing the choice between equal zeros. Odd trials
    // draw from all eight values.
    for (double& x : xs) x = values[random() % (trial % 2 == 0 ? 2 : std::size(values))];
    std::vector<PyValue> items;
    for (const double x : xs) items.push_back(f(x));
    for (const bool is_max : {false, true}) {
      const PyResult fast = builtin_min_max(std::vector<PyValue>{list_of_floats(xs)}, is_max);
      const PyResult plain = builtin_min_max(std::vector<PyValue>{list_from_vec(items)}, is_max);
      ASSERT_TRUE(fast && plain);
      // The bits are compared rather than the values, so the sign of a zero must agree too.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(fast->as_float()),
                std::bit_cast<std::uint64_t>(plain->as_float()))
          << (is_max ? "max " : "min ") << value_repr(list_of_floats(xs));
    }
  }
}

TEST(Ordering, AListInsideItselfEndsWithAnErrorNotACrash) {
  const PyValue a = list({i(1)});
  WriteBorrow<ListObject>(list_object(a)).items().push_back(a);
  // Ordering a list against itself recurses through its own item and is expected to stop with an
  // error of kind Other.
  const Result<std::weak_ordering> o = value_order(a, a);
  ASSERT_FALSE(o);
  EXPECT_EQ(o.error().kind, ErrorKind::Other);
  // Clears the items so the list no longer holds itself.
  WriteBorrow<ListObject>(list_object(a)).items().clear();  // break the cycle
}

TEST(Ordering, DedupeKeepsTheFirstOfEqualValues) {
  // 1, 1.0 and True are equal, as are 2 and Fraction(2, 1), so only the first of each and one 'a'
  // remain.
  EXPECT_EQ(value_repr(list_from_vec(
                dedupe_values({i(1), f(1.0), i(2), frac(2, 1), s("a"), b(true), s("a")}))),
            "[1, 2, 'a']");
}

}  // namespace
}  // namespace tn
