// The call, subscription, assignment, slicing and += operations and the builtins len, abs, int,
// float, round, sum, zip, set and map. Expected values were checked against Python 3 except where
// a comment says how this runtime differs.
#include "runtime/builtins.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "operator_test_util.h"
#include "runtime/arithmetic.h"
#include "runtime/conversions.h"
#include "runtime/regex.h"
#include "runtime/work_budget.h"

namespace tn {
namespace {

using namespace tn::testing;

// Builds a dict through dict_from_pairs so that the rows can write their pairs in braces.
PyValue dict(std::vector<DictPair> pairs) { return dict_from_pairs(std::move(pairs)); }

// The repr prefixed with the kind where the repr alone hides it (int or big int), or the
// error's diagnostic.
std::string described(const PyResult& r) {
  // The error is described first, since reading *r needs a value. int and big int share one repr,
  // so the prefix shows when a result crossed 64 bits.
  if (!r) return r.error().diagnostic();
  if (r->is_int()) return "int " + value_repr(*r);
  if (r->is_big_int()) return "big " + value_repr(*r);
  return value_repr(*r);
}

// A run of n sevens, used to build texts at and past the 4300-digit limit.
std::string digits(std::size_t n) { return std::string(n, '7'); }

PyValue add_one() {
  // The function reads args[0] only, so it is always called with one argument.
  return function_value([](std::span<const PyValue> args) { return value_add(args[0], i(1)); });
}

TEST(Builtins, SubscriptionByKind) {
  const PyValue l = list({i(10), i(20), i(30)});
  // Keys of three numeric kinds let the rows test lookup by numeric equality across kinds.
  const PyValue d = dict({{i(1), s("one")}, {s("a"), f(2.5)}, {frac(1, 2), s("half")}});
  struct Row {
    PyValue container, key;
    std::string want;
  };
  // A bool index acts as 0 or 1, a float is refused even when whole, and an index past 64 bits is
  // unsupported. Strings index by character, so the two-byte é is both index 1 and index -4. Dict
  // lookup uses numeric equality, so 1.0 and True find the key 1 and 0.5 finds Fraction(1, 2). A
  // list key is reported as a missing key.
  const Row rows[] = {
      {l, i(0), "int 10"},
      {l, i(-1), "int 30"},
      {l, b(true), "int 20"},
      {l, i(3), "Index"},
      {l, i(-4), "Index"},
      {l, f(1.0), "Type(\"an integer is required\")"},
      {l, ipow(2, 70), "Unsupported(\"an integer beyond 64 bits\")"},
      {tuple({s("x"), s("y")}), i(-2), "'x'"},
      {tuple({}), i(0), "Index"},
      {s("h\xc3\xa9llo"), i(1), "'\xc3\xa9'"},  // characters, not bytes
      {s("h\xc3\xa9llo"), i(-4), "'\xc3\xa9'"},
      {s("h\xc3\xa9llo"), i(5), "Index"},
      {s("h\xc3\xa9llo"), i(-6), "Index"},
      {s(""), i(0), "Index"},
      {d, f(1.0), "'one'"},  // 1.0 == 1 finds the key 1
      {d, b(true), "'one'"},
      {d, f(0.5), "'half'"},
      {d, s("a"), "2.5"},
      {d, s("b"), "Key(\"'b'\")"},
      {d, list({}), "Key(\"[]\")"},
      {set({i(1)}), i(0), "Type(\"object is not subscriptable\")"},
      {none_value(), i(0), "Type(\"object is not subscriptable\")"},
      {i(5), i(0), "Type(\"object is not subscriptable\")"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(described(value_getitem(r.container, r.key)), r.want)
        << value_repr(r.container) << "[" << value_repr(r.key) << "]";
}

TEST(Builtins, SubscriptionOfAMatchReadsItsGroups) {
  const Result<Ref<RePattern>> p = re_compile("(?P<k>\\w+)=(\\d+)", 0);
  ASSERT_TRUE(p.has_value());
  // Search mode lets the match start after "x: ", so group 0 is "n=42", the named group k is "n"
  // and group 2 is "42", and there is no group 3.
  const PyResult m = re_match(**p, "search", s("x: n=42"), 0);
  ASSERT_TRUE(m.has_value() && !m->is_none());
  EXPECT_EQ(described(value_getitem(*m, i(0))), "'n=42'");
  EXPECT_EQ(described(value_getitem(*m, s("k"))), "'n'");
  EXPECT_EQ(described(value_getitem(*m, i(2))), "'42'");
  EXPECT_EQ(described(value_getitem(*m, i(3))), "Index");
}

TEST(Builtins, ItemAssignmentChangesTheSharedContainer) {
  const PyValue l = list({i(1), i(2), i(3)});
  // alias is the same list, not a copy, so it shows every change made through l.
  const PyValue alias = l;
  ASSERT_TRUE(value_setitem(l, i(-1), s("z")).has_value());
  // False indexes as 0.
  ASSERT_TRUE(value_setitem(l, b(false), f(0.5)).has_value());
  EXPECT_EQ(value_repr(alias), "[0.5, 2, 'z']");
  // These failed assignments leave the list as it was, as the check after them confirms.
  EXPECT_EQ(value_setitem(l, i(3), i(9)).error().diagnostic(), "Index");
  EXPECT_EQ(value_setitem(l, i(-4), i(9)).error().diagnostic(), "Index");
  EXPECT_EQ(value_setitem(l, s("0"), i(9)).error().diagnostic(),
            "Type(\"an integer is required\")");
  EXPECT_EQ(value_repr(l), "[0.5, 2, 'z']");

  // An equal key keeps its place and the key first stored; a new key goes to the end.
  const PyValue d = dict({{i(1), s("a")}, {i(2), s("b")}});
  // 1.0 equals the stored key 1, so only the value becomes 5. Fraction(3, 1) is new and goes to
  // the end, and then 3 equals it and sets 7 without replacing that key.
  ASSERT_TRUE(value_setitem(d, f(1.0), i(5)).has_value());
  ASSERT_TRUE(value_setitem(d, frac(3, 1), i(6)).has_value());
  ASSERT_TRUE(value_setitem(d, i(3), i(7)).has_value());
  EXPECT_EQ(value_repr(d), "{1: 5, 2: 'b', Fraction(3, 1): 7}");

  // Tuples, strings, sets and None all give the same item-assignment type error.
  for (const PyValue& c : {tuple({i(1)}), s("ab"), set({i(1)}), none_value()})
    EXPECT_EQ(value_setitem(c, i(0), i(9)).error().diagnostic(),
              "Type(\"object does not support item assignment\")")
        << value_repr(c);
}

TEST(Builtins, AssigningADictInsideItselfIsNoBorrowConflict) {
  // The second assignment compares the stored key d with d, which reads d: the keys must be
  // compared before d is borrowed for the change.
  const PyValue d = dict({});
  // The first call stores d as its own key, and the second must find that key equal to d.
  EXPECT_NO_THROW(EXPECT_TRUE(value_setitem(d, d, i(1)).has_value()));
  EXPECT_NO_THROW(EXPECT_TRUE(value_setitem(d, d, i(2)).has_value()));
  WriteBorrow<DictObject>(dict_object(d)).items().clear();  // breaks the cycle
}

TEST(Builtins, Slicing) {
  using Bound = std::optional<std::int64_t>;
  const PyValue l = list({i(0), i(1), i(2), i(3), i(4)});
  struct Row {
    PyValue v;
    Bound start, stop;
    std::string want;
  };
  // Bounds are clamped to the sequence, so -100 to 100 and the INT64 extremes give everything
  // without overflow, and a start past the stop gives an empty result. Strings slice by character
  // and tuples stay tuples, while a set or a dict gives a list of its items or keys in their
  // order.
  const Row rows[] = {
      {l, 1, 3, "[1, 2]"},
      {l, {}, {}, "[0, 1, 2, 3, 4]"},
      {l, -2, {}, "[3, 4]"},
      {l, {}, -1, "[0, 1, 2, 3]"},
      {l, -100, 100, "[0, 1, 2, 3, 4]"},
      {l, 4, 2, "[]"},
      {l, 7, {}, "[]"},
      {l, {}, -7, "[]"},
      {l, INT64_MIN, INT64_MAX, "[0, 1, 2, 3, 4]"},
      {s("h\xc3\xa9llo"), 1, -1, "'\xc3\xa9ll'"},
      {s("hello"), 5, 2, "''"},
      {s("hello"), -3, {}, "'llo'"},
      {tuple({i(1), i(2), i(3)}), 1, {}, "(2, 3)"},
      {set({i(3), i(1), i(2)}), {}, 2, "[3, 1]"},
      {dict({{s("a"), i(1)}, {s("b"), i(2)}}), 1, {}, "['b']"},
      {i(5), 0, 1, "Type(\"object is not iterable\")"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(described(value_slice(r.v, r.start, r.stop)), r.want) << value_repr(r.v);
}

TEST(Builtins, InPlaceAddition) {
  const PyValue a = list({i(1), i(2)});
  // a += a appends the two items the list held at the start, rather than growing without end.
  const PyResult doubled = value_iadd(a, a);
  ASSERT_TRUE(doubled.has_value());
  EXPECT_TRUE(value_is(*doubled, a));  // the same list, changed in place
  EXPECT_EQ(value_repr(a), "[1, 2, 1, 2]");
  ASSERT_TRUE(value_iadd(a, tuple({s("t")})).has_value());
  EXPECT_EQ(value_repr(a), "[1, 2, 1, 2, 't']");
  // A set is refused and the list keeps its items.
  EXPECT_EQ(described(value_iadd(a, set({i(1)}))), type_error_text("+"));
  EXPECT_EQ(value_repr(a), "[1, 2, 1, 2, 't']");

  // Every other pair is a + b: a new value.
  const PyValue t = tuple({i(1)});
  // For a tuple, += makes a new tuple and leaves t untouched.
  const PyResult joined = value_iadd(t, tuple({i(2)}));
  EXPECT_EQ(described(joined), "(1, 2)");
  EXPECT_EQ(value_repr(t), "(1,)");
  EXPECT_EQ(described(value_iadd(i(2), f(0.5))), "2.5");
  EXPECT_EQ(described(value_iadd(s("ab"), s("c"))), "'abc'");
}

TEST(Builtins, KeywordArgumentsAreTakenOutByName) {
  // The pairs hold two "key" entries, an int key and a bool, so the takes below test order, case
  // and kind.
  std::vector<DictPair> pairs = {
      {s("key"), i(1)}, {i(7), s("not a name")}, {s("reverse"), b(true)}, {s("key"), i(2)}};
  // Each take removes the first pair whose key is that exact string, so the two "key" entries come
  // out as 1 then 2 and a third take finds none.
  EXPECT_EQ(value_repr(*pairs_take_str_key(pairs, "key")), "1");
  EXPECT_EQ(value_repr(*pairs_take_str_key(pairs, "key")), "2");
  EXPECT_FALSE(pairs_take_str_key(pairs, "key").has_value());
  // The int 7 is not the string "7", and names are case-sensitive, so neither take removes a pair.
  EXPECT_FALSE(pairs_take_str_key(pairs, "7").has_value());
  EXPECT_FALSE(pairs_take_str_key(pairs, "Reverse").has_value());
  EXPECT_EQ(value_repr(*pairs_take_str_key(pairs, "reverse")), "True");
  // Only the pair with the int key remains.
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(value_repr(pairs[0].key), "7");
}

TEST(Builtins, CallAndMap) {
  EXPECT_EQ(described(call_value(add_one(), i(41))), "int 42");
  EXPECT_EQ(described(call_value(i(1), i(41))), "Type(\"object is not callable\")");

  EXPECT_EQ(described(builtin_map(add_one(), list({i(1), f(2.5)}))), "[2, 3.5]");
  EXPECT_EQ(described(builtin_map(add_one(), s("a"))), type_error_text("+"));
  // With no items the function is never called, so a non-callable gives an empty list; with one
  // item it fails.
  EXPECT_EQ(described(builtin_map(i(1), list({}))), "[]");
  EXPECT_EQ(described(builtin_map(i(1), list({i(1)}))), "Type(\"object is not callable\")");
  EXPECT_EQ(described(builtin_map(add_one(), i(3))), "Type(\"object is not iterable\")");

  // The walk calls the function once per step, in order, and stops after the first error.
  std::vector<std::string> seen;
  const PyValue record = function_value([&seen](std::span<const PyValue> args) -> PyResult {
    seen.push_back(value_repr(args[0]));
    if (args[0].is_str()) return value_error("no str");
    return args[0];
  });
  EXPECT_EQ(described(builtin_map(record, list({i(1), s("x"), i(3)}))), "Value(\"no str\")");
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "'x'"}));

  // MapIter::over walks lazily: each map_call_next calls the function for one item and gives an
  // empty result once the tuple is done.
  Result<MapIter> it = MapIter::over(add_one(), tuple({i(1), i(2)}));
  ASSERT_TRUE(it.has_value());
  EXPECT_EQ(described(*map_call_next(*it)), "int 2");
  EXPECT_EQ(described(*map_call_next(*it)), "int 3");
  EXPECT_FALSE(map_call_next(*it).has_value());
}

TEST(Builtins, MappingAFunctionThatAppendsToTheMappedList) {
  const PyValue l = list({i(1), i(2)});
  const PyValue grow = function_value([l](std::span<const PyValue> args) -> PyResult {
    WriteBorrow<ListObject>(list_object(l)).items().push_back(i(0));
    return args[0];
  });
  // The items are taken when the walk starts. The function appends a 0 on each of its two calls,
  // yet the result holds only the first two items.
  EXPECT_EQ(described(builtin_map(grow, l)), "[1, 2]");  // the items as they were at the start
  EXPECT_EQ(value_repr(l), "[1, 2, 0, 0]");
  WriteBorrow<ListObject>(list_object(l)).items().clear();  // the closure holds l: no leak
}

TEST(Builtins, Len) {
  const PyValue cases[][2] = {
      {s("h\xc3\xa9llo"), i(5)},
      {s(""), i(0)},
      {list({i(1), i(2)}), i(2)},
      {tuple({i(1)}), i(1)},
      {dict({{i(1), i(2)}, {i(3), i(4)}}), i(2)},
      {set({i(1), i(2), i(3)}), i(3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(described(builtin_len(c[0])), described(c[1])) << value_repr(c[0]);
  // None and numbers have no length.
  for (const PyValue& v : {none_value(), i(3), f(1.0), frac(1, 2)})
    EXPECT_EQ(described(builtin_len(v)), "Type(\"object has no len()\")") << value_repr(v);
}

TEST(Builtins, Abs) {
  struct Row {
    PyValue x;
    std::string want;
  };
  // Bools become ints, and the absolute value of INT64_MIN does not fit 64 bits, so it becomes
  // big. A complex number gives its magnitude as a float: infinite if either part is infinite even
  // beside a NaN, and an overflow error past the float range. A Fraction stays a Fraction.
  const Row rows[] = {
      {b(true), "int 1"},
      {b(false), "int 0"},
      {i(-5), "int 5"},
      {i(7), "int 7"},
      {i(INT64_MIN), "big 9223372036854775808"},
      {neg(ipow(2, 64)), "big 18446744073709551616"},
      {f(-0.0), "0.0"},
      {f(-kInf), "inf"},
      {f(kNaN), "nan"},
      {c(3, 4), "5.0"},
      {c(kInf, kNaN), "inf"},
      {c(kNaN, 1), "nan"},
      {c(1.5e308, 1.5e308), "Overflow"},
      {frac(-1, 3), "Fraction(1, 3)"},
      {frac(2, 3), "Fraction(2, 3)"},
      {none_value(), type_error_text("abs")},
      {s("1"), type_error_text("abs")},
      {list({}), type_error_text("abs")},
  };
  for (const Row& r : rows) EXPECT_EQ(described(builtin_abs(r.x)), r.want) << value_repr(r.x);
}

TEST(Builtins, IntOfNumbers) {
  struct Row {
    PyValue x;
    std::string want;
  };
  // Floats and Fractions are cut toward zero, so 2.9 gives 2, -2.9 gives -2 and -7/2 gives -3. The
  // float nearest 9.223372036854775807e18 is 2^63, one past the int range, so it becomes big,
  // while its negative is exactly INT64_MIN and stays an int. A NaN is a value error and an
  // infinity an overflow.
  const Row rows[] = {
      {b(true), "int 1"},
      {i(-3), "int -3"},
      {ipow(2, 64), "big 18446744073709551616"},
      {f(2.9), "int 2"},
      {f(-2.9), "int -2"},
      {f(-0.5), "int 0"},
      {f(1e20), "big 100000000000000000000"},
      {f(-9.2e18), "int -9200000000000000000"},
      {f(9.223372036854775807e18), "big 9223372036854775808"},
      {f(-9.223372036854775807e18), "int -9223372036854775808"},
      {f(kNaN), "Value(\"cannot convert float NaN to integer\")"},
      {f(-kInf), "Overflow"},
      {frac(-7, 2), "int -3"},
      {frac(7, 2), "int 3"},
      {fraction_value(Rational(ipow(10, 30).as_big_int() + 1, 3)),
       "big 333333333333333333333333333333"},
      {none_value(), type_error_text("int")},
      {c(1, 0), type_error_text("int")},
      {list({i(1)}), type_error_text("int")},
  };
  for (const Row& r : rows) EXPECT_EQ(described(builtin_int(r.x)), r.want) << value_repr(r.x);
}

TEST(Builtins, IntOfText) {
  struct Row {
    std::string text;
    std::string want;
  };
  // The text may have spaces around it, non-ASCII ones included, as well as one sign, leading
  // zeros and single underscores between digits; 2^63 is the first value that becomes big. A
  // doubled, leading or trailing underscore, a second sign, a decimal point, an inner space, a
  // base prefix or empty text each give the invalid-literal error that quotes the text.
  const Row rows[] = {
      {" -1_000 ", "int -1000"},
      {"\xe2\x80\x83 42\n", "int 42"},  // an em space and a newline around
      {"+0", "int 0"},
      {"-0", "int 0"},
      {"007", "int 7"},
      {"9223372036854775807", "int 9223372036854775807"},
      {"-9223372036854775808", "int -9223372036854775808"},
      {"9223372036854775808", "big 9223372036854775808"},
      {"-1_0000_0000_0000_0000_0000", "big -100000000000000000000"},
      {"1__0", "Value(\"invalid literal for int() with base 10: '1__0'\")"},
      {"_1", "Value(\"invalid literal for int() with base 10: '_1'\")"},
      {"1_", "Value(\"invalid literal for int() with base 10: '1_'\")"},
      {"+-1", "Value(\"invalid literal for int() with base 10: '+-1'\")"},
      {"-", "Value(\"invalid literal for int() with base 10: '-'\")"},
      {"1.5", "Value(\"invalid literal for int() with base 10: '1.5'\")"},
      {"1 2", "Value(\"invalid literal for int() with base 10: '1 2'\")"},
      {"0x10", "Value(\"invalid literal for int() with base 10: '0x10'\")"},
      {"", "Value(\"invalid literal for int() with base 10: ''\")"},
      {" ", "Value(\"invalid literal for int() with base 10: ' '\")"},
      // Python also reads other scripts' digits; only ASCII digits are read here.
      {"\xd9\xa3", "Value(\"invalid literal for int() with base 10: '\xd9\xa3'\")"},
  };
  for (const Row& r : rows) EXPECT_EQ(described(builtin_int(s(r.text.c_str()))), r.want) << r.text;
}

TEST(Builtins, IntOfTextHasADigitLimit) {
  const PyResult at_limit = builtin_int(str_value(digits(4300)));
  ASSERT_TRUE(at_limit.has_value());
  EXPECT_EQ(value_repr(*at_limit), digits(4300));
  // Underscores do not count; zeros in front do.
  std::string separated = "-7";
  // A first 7, then 4299 more after underscores, makes 4300 digits, and the text is accepted.
  for (int k = 1; k < 4300; ++k) separated += "_7";
  EXPECT_TRUE(builtin_int(str_value(separated)).has_value());
  const std::string limit_message =
      "Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; "
      "use sys.set_int_max_str_digits() to increase the limit";
  // The space and the sign are not digits, so this text has 4301 digits and is refused.
  EXPECT_EQ(builtin_int(str_value(" +" + digits(4301))).error(),
            (PyError{ErrorKind::Value, limit_message}));
  EXPECT_EQ(builtin_int(str_value(std::string(4301, '0'))).error(),
            (PyError{ErrorKind::Value, limit_message}));
}

TEST(Builtins, Float) {
  struct Row {
    PyValue x;
    std::string want;
  };
  // Text may use underscores and may spell inf, infinity and nan in any case, with a sign. 1e500
  // gives inf rather than an error, and "-0" keeps its sign. Whole numbers and Fractions convert
  // to the nearest float, while 10^400 lies past the float range and overflows.
  const Row rows[] = {
      {s(" 1_0.5 "), "10.5"},
      {s("inf"), "inf"},
      {s("-Infinity"), "-inf"},
      {s("nAn"), "nan"},
      {s("  +.5e-3\t"), "0.0005"},
      {s("1e500"), "inf"},
      {s("-0"), "-0.0"},
      {s("1__0.5"), "Value(\"could not convert string to float: '1__0.5'\")"},
      {s("inf_"), "Value(\"could not convert string to float: 'inf_'\")"},
      {s(""), "Value(\"could not convert string to float: ''\")"},
      {s("abc"), "Value(\"could not convert string to float: 'abc'\")"},
      {i(3), "3.0"},
      {b(true), "1.0"},
      {frac(1, 3), "0.3333333333333333"},
      {ipow(2, 70), "1.1805916207174113e+21"},
      {ipow(10, 400), "Overflow"},
      {f(-0.0), "-0.0"},
      {none_value(), "Type(\"a number is required\")"},
      {c(1, 0), "Type(\"a number is required\")"},
  };
  for (const Row& r : rows) EXPECT_EQ(described(builtin_float(r.x)), r.want) << value_repr(r.x);
}

TEST(Builtins, RoundHalvesToEven) {
  struct Row {
    PyValue x;
    std::string want;
  };
  // Ties go to the even integer for floats and Fractions alike, so 2.5 gives 2 and 3.5 gives 4.
  // Two rows catch rounding by adding 0.5 and then flooring, which would give 1 for
  // 0.49999999999999994 and 4503599627370498 for 2^52 + 1. The last Fraction is 10^30 + 1/2, which
  // goes to the even 10^30.
  const Row rows[] = {
      {f(2.5), "int 2"},
      {f(3.5), "int 4"},
      {f(-2.5), "int -2"},
      {f(0.5), "int 0"},
      {f(-0.5), "int 0"},
      {f(1.5), "int 2"},
      {f(2.675), "int 3"},
      {f(0.49999999999999994), "int 0"},
      {f(4503599627370497.0), "int 4503599627370497"},  // whole already
      {f(1e20), "big 100000000000000000000"},
      {f(kNaN), "Value(\"cannot convert float NaN to integer\")"},
      {f(kInf), "Overflow"},
      {i(-7), "int -7"},
      {ipow(2, 64), "big 18446744073709551616"},
      {b(true), "int 1"},
      {frac(5, 2), "int 2"},
      {frac(7, 2), "int 4"},
      {frac(-5, 2), "int -2"},
      {frac(-7, 3), "int -2"},
      {frac(1, 3), "int 0"},
      {frac(-1, 2), "int 0"},
      {fraction_value(Rational(ipow(10, 30).as_big_int() * 2 + 1, 2)),
       "big 1000000000000000000000000000000"},
      {s("2"), "Type(\"a number is required\")"},
      {c(1, 0), "Type(\"a number is required\")"},
  };
  for (const Row& r : rows) EXPECT_EQ(described(builtin_round(r.x)), r.want) << value_repr(r.x);
}

TEST(Builtins, Sum) {
  std::vector<PyValue> tenths(10, f(0.1));
  struct Row {
    PyValue items;
    std::optional<PyValue> start;
    std::string want;
  };
  // With no items, sum gives 0 or the start. True counts as 1, and ten ints of 10^18 pass 64 bits
  // and give a big int. An infinity with its negative gives nan, and 10^400 overflows when added
  // to the float start. A string start joins the characters of "ab", and a set or a dict sums its
  // items or keys.
  const Row rows[] = {
      {list({}), {}, "int 0"},
      {list({}), s("x"), "'x'"},
      {list({i(1), b(true), i(3)}), {}, "int 5"},
      {list(std::vector<PyValue>(10, i(1'000'000'000'000'000'000))),
       {},
       "big 10000000000000000000"},
      // Python 3.11 gives 0.9999999999999999; the compensated sum (as Python 3.12) gives 1.0.
      {list(tenths), {}, "1.0"},
      {list({f(1e100), f(1.0), f(-1e100)}), {}, "1.0"},
      {list({i(1), f(2.5)}), {}, "3.5"},
      {tuple({f(0.5), i(2), ipow(2, 70)}), f(1.0), "1.1805916207174113e+21"},
      {list({f(kInf), f(1.0)}), {}, "inf"},
      {list({f(kInf), f(-kInf)}), {}, "nan"},
      {list({i(1), ipow(10, 400)}), f(0.0), "Overflow"},
      // A Fraction among the floats: the rest goes through +, left to right.
      {list({f(0.5), frac(1, 2), f(1.0)}), {}, "2.0"},
      {list({frac(1, 3), frac(1, 3), frac(1, 3)}), {}, "Fraction(1, 1)"},
      {list({i(1), i(2)}), f(0.5), "3.5"},
      {list({i(1), i(2)}), b(true), "int 4"},  // Python: 4, an int
      {list({list({i(1)}), list({i(2)})}), list({}), "[1, 2]"},
      {list({s("a")}), {}, type_error_text("+")},
      {list({i(1), none_value()}), {}, type_error_text("+")},
      {s("ab"), s(""), "'ab'"},
      {set({i(1), i(2)}), {}, "int 3"},
      {dict({{i(2), i(0)}, {i(5), i(0)}}), {}, "int 7"},
      {i(3), {}, "Type(\"object is not iterable\")"},
  };
  for (const Row& r : rows) {
    // Rows without a start use the one-argument form, so the default start is tested too.
    const PyResult got = r.start ? builtin_sum(r.items, *r.start) : builtin_sum(r.items);
    EXPECT_EQ(described(got), r.want) << value_repr(r.items);
  }
}

TEST(Builtins, SumChargesOneStepPerExactAdditionOnly) {
  std::thread([] {
    // Steps are read as differences, so charges made before each call do not matter.
    std::uint64_t before = work_steps();
    ASSERT_TRUE(builtin_sum(list({i(1), i(2), i(3)})).has_value());
    // Three additions of exact ints, starting from 0, charge three steps, while float additions
    // charge none.
    EXPECT_EQ(work_steps() - before, 3u);
    before = work_steps();
    ASSERT_TRUE(builtin_sum(list({f(1.0), f(2.0), f(3.0)})).has_value());
    EXPECT_EQ(work_steps() - before, 0u);

    // With a bound of one step, the second integer addition passes the bound and sum gives the
    // work-limit error.
    work_bound(1);
    EXPECT_EQ(described(builtin_sum(list({i(1), i(2)}))), "Unsupported(\"work limit\")");
    // work_unbound lifts the bound before the thread ends and returns true here.
    EXPECT_TRUE(work_unbound());
  }).join();
}

TEST(Builtins, ZipAndSet) {
  // zip stops at the shortest argument, so 3 loses its missing partner and is dropped.
  EXPECT_EQ(described(builtin_zip(std::vector<PyValue>{list({i(1), i(2), i(3)}), s("ab")})),
            "[(1, 'a'), (2, 'b')]");
  EXPECT_EQ(described(builtin_zip({})), "[]");
  EXPECT_EQ(described(builtin_zip(std::vector<PyValue>{tuple({i(1)})})), "[(1,)]");
  const PyValue rows = list({list({i(1), i(2)}), list({i(3), i(4)}), list({i(5), i(6)})});
  // Zipping the rows of a list of lists transposes it.
  EXPECT_EQ(described(builtin_zip(*value_to_vec(rows))), "[(1, 3, 5), (2, 4, 6)]");
  // An argument that is not iterable is refused even when the other argument is empty.
  EXPECT_EQ(described(builtin_zip(std::vector<PyValue>{list({}), i(1)})),
            "Type(\"object is not iterable\")");

  // 1.0, True and Fraction(2, 1) equal earlier items, so only the first 1 and the first 2 are
  // kept.
  EXPECT_EQ(described(builtin_set(list({i(1), f(1.0), i(2), frac(2, 1), b(true)}))), "{1, 2}");
  EXPECT_EQ(described(builtin_set(s("abca"))), "{'a', 'b', 'c'}");
  EXPECT_EQ(described(builtin_set(list({}))), "set()");
  EXPECT_EQ(described(builtin_set(i(1))), "Type(\"object is not iterable\")");
}

TEST(Builtins, IntFromFloatIsExact) {
  struct Row {
    double w;
    std::string want;
  };
  // int_from_float gives the exact value the double holds. 9.199999999999999e18 is stored as
  // 9199999999999998976, and 1e300 expands to its full binary value rather than a 1 followed by
  // 300 zeros.
  const Row rows[] = {
      {-0.0, "int 0"},
      {9.1999999999999990e18, "int 9199999999999998976"},
      {9.2e18, "int 9200000000000000000"},
      {-9223372036854775808.0, "int -9223372036854775808"},
      {9223372036854775808.0, "big 9223372036854775808"},
      {1e300,
       "big " +
           std::string(
               "10000000000000000525047602552044202487044685811081591549158541155118024579889081"
               "95786371375080447864043704443832883878176942523235360430575644792184786706982848"
               "38720092657580373783023379478809005936895323497079994508111903896764088007465274"
               "2780142494579258788820056842838115669472196386865459400540160")},
  };
  for (const Row& r : rows) EXPECT_EQ(described(int_from_float(r.w)), r.want) << r.w;
}

}  // namespace
}  // namespace tn
