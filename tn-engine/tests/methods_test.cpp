// Method calls by name: the dispatch with its unknown-name errors, and the list, tuple, dict and
// set methods. Results and list and dict states were checked against Python 3; sets keep their
// elements in first-seen order here (Python's order follows the hashes).
#include "runtime/methods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operator_test_util.h"
#include "runtime/regex.h"

namespace tn {
namespace {

using namespace tn::testing;

// Shorthand for dict_from_pairs in the tables below.
PyValue dict(std::vector<DictPair> pairs) { return dict_from_pairs(std::move(pairs)); }

// Calls a method by name and renders the outcome, result or error, as one string, so expected
// values are plain text.
std::string call(const PyValue& receiver, std::string_view name, std::vector<PyValue> args = {}) {
  return outcome(call_method(receiver, name, args));
}

// Expected texts in the form outcome gives: an unsupported error, and the type error for a missing
// argument.
std::string unsupported(const std::string& text) { return "Unsupported(\"" + text + "\")"; }
std::string missing(const std::string& name) {
  return "Type(\"" + name + "() missing an argument\")";
}
const std::string kNotIterable = "Type(\"object is not iterable\")";

// One method call on a shared receiver: its result and the receiver afterwards.
struct Step {
  std::string name;
  std::vector<PyValue> args;
  // result is the call's outcome text, and after is the receiver's repr once the call returns, so
  // every step also shows whether the receiver changed.
  std::string result;
  std::string after;
};

// Runs the steps in order on one receiver, so each step sees the changes made by the ones before
// it. The PyValue is const, but the methods change the object it refers to.
void run_steps(const PyValue& receiver, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    EXPECT_EQ(call(receiver, s.name, s.args), s.result) << s.name;
    EXPECT_EQ(value_repr(receiver), s.after) << "after " << s.name;
  }
}

// The method table is chosen by the receiver's kind. An unknown name gives an unsupported error
// whose prefix depends on that kind: none for lists, tuples, dicts and scalars, and "set.",
// "str.", "re." or "Match." for the others.
TEST(Methods, DispatchAndUnknownNames) {
  struct Row {
    PyValue receiver;
    std::string name;
    std::vector<PyValue> args;
    std::string want;
  };
  // A compiled pattern and a match made with it, so that the re and Match tables are reached; the
  // ASSERTs stop the test before either is dereferenced.
  const Result<Ref<RePattern>> pattern = re_compile("(a)", 0);
  ASSERT_TRUE(pattern.has_value());
  const PyResult match = re_match(**pattern, "search", s("xa"), 0);
  ASSERT_TRUE(match.has_value() && !match->is_none());
  const Row rows[] = {
      {list({i(3), i(1)}), "sort", {}, unsupported("method .sort")},
      {list({}), "Append", {i(1)}, unsupported("method .Append")},  // names are case-sensitive
      {tuple({i(1)}), "append", {i(1)}, unsupported("method .append")},
      {dict({}), "setdefault", {i(1)}, unsupported("method .setdefault")},
      {set({}), "sort", {}, unsupported("method set.sort")},
      {set({}), "sort", {i(5)}, kNotIterable},  // the arguments are converted first
      {i(1), "index", {i(1)}, unsupported("method .index")},
      {f(1.5), "count", {}, unsupported("method .count")},
      {none_value(), "get", {}, unsupported("method .get")},
      {frac(1, 2), "limit_denominator", {}, unsupported("method .limit_denominator")},
      {b(true), "real", {}, unsupported("method .real")},
      {s("a b"), "split", {}, "['a', 'b']"},
      {s(", "), "join", {list({s("x"), s("y")})}, "'x, y'"},
      {s("abc"), "reverse", {}, unsupported("str.reverse")},
      {pattern->value(), "sub", {s("b"), s("cat")}, "'cbt'"},
      {pattern->value(), "fullmatch", {s("a")}, unsupported("re.fullmatch")},
      {*match, "group", {i(1)}, "'a'"},
      {*match, "expand", {}, unsupported("Match.expand")},
  };
  for (const Row& r : rows)
    EXPECT_EQ(call(r.receiver, r.name, r.args), r.want) << value_repr(r.receiver) << "." << r.name;
}

TEST(Methods, ListMethodsChangeTheSharedList) {
  const PyValue l = list({i(1), i(2)});
  // A second PyValue for the same list: the steps run on alias, and the check of l afterwards
  // shows they changed the one list.
  const PyValue alias = l;
  // insert clamps indexes outside the list to its ends and counts negative ones from the end, so
  // -1 puts 8 before the last item; True is taken as index 1. Equality works across kinds:
  // remove(2.0) drops the int 2, index finds 1 for Fraction 1/1, and count(True) counts the 1.
  // extend takes any iterable, adding a str's characters or a dict's keys.
  run_steps(alias, {
                       {"append", {s("x")}, "None", "[1, 2, 'x']"},
                       {"insert", {i(-10), i(0)}, "None", "[0, 1, 2, 'x']"},
                       {"insert", {i(10), i(9)}, "None", "[0, 1, 2, 'x', 9]"},
                       {"insert", {i(-1), i(8)}, "None", "[0, 1, 2, 'x', 8, 9]"},
                       {"insert", {b(true), f(0.5)}, "None", "[0, 0.5, 1, 2, 'x', 8, 9]"},
                       {"pop", {}, "9", "[0, 0.5, 1, 2, 'x', 8]"},
                       {"pop", {i(-2)}, "'x'", "[0, 0.5, 1, 2, 8]"},
                       {"pop", {i(0)}, "0", "[0.5, 1, 2, 8]"},
                       {"remove", {f(2.0)}, "None", "[0.5, 1, 8]"},
                       {"index", {frac(1, 1)}, "1", "[0.5, 1, 8]"},
                       {"count", {b(true)}, "1", "[0.5, 1, 8]"},
                       {"extend", {tuple({i(1), i(8)})}, "None", "[0.5, 1, 8, 1, 8]"},
                       {"extend", {s("ab")}, "None", "[0.5, 1, 8, 1, 8, 'a', 'b']"},
                       {"count", {i(8)}, "2", "[0.5, 1, 8, 1, 8, 'a', 'b']"},
                       {"clear", {}, "None", "[]"},
                       {"extend", {dict({{i(7), i(0)}})}, "None", "[7]"},
                   });
  EXPECT_EQ(value_repr(l), "[7]");

  // copy makes a separate list: appending to the copy leaves l as it was.
  const PyValue copy = *call_method(l, "copy", {});
  ASSERT_TRUE(call_method(copy, "append", std::vector<PyValue>{i(1)}).has_value());
  EXPECT_EQ(value_repr(l), "[7]");
  EXPECT_EQ(value_repr(copy), "[7, 1]");
}

// add and update append only items not equal to one already in the list, and skip repeats within
// the argument: 3 is skipped after 3.0 and the second 4 is dropped.
TEST(Methods, ListAddAndUpdateSkipEqualItems) {
  run_steps(list({i(1), i(2)}),
            {
                {"add", {i(2)}, "None", "[1, 2]"},
                {"add", {f(3.0)}, "None", "[1, 2, 3.0]"},
                {"update", {list({i(3), i(4), i(4), i(1)})}, "None", "[1, 2, 3.0, 4]"},
            });
  run_steps(list({i(1)}), {{"update", {list({i(2), i(2), i(1)})}, "None", "[1, 2]"}});
}

// Each failing call leaves the list as it was: a pop out of range, a non-int or over-64-bit index,
// missing arguments, absent items and non-iterables.
TEST(Methods, ListErrorsLeaveTheListUnchanged) {
  const PyValue l = list({i(1), i(2), i(3)});
  run_steps(l, {
                   {"pop", {i(3)}, "Index", "[1, 2, 3]"},
                   {"pop", {i(-4)}, "Index", "[1, 2, 3]"},
                   {"pop", {f(1.0)}, "Type(\"an integer is required\")", "[1, 2, 3]"},
                   {"pop", {ipow(2, 64)}, unsupported("an integer beyond 64 bits"), "[1, 2, 3]"},
                   {"insert", {i(0)}, missing("insert"), "[1, 2, 3]"},
                   {"insert", {}, missing("insert"), "[1, 2, 3]"},
                   {"insert", {s("0"), i(5)}, "Type(\"an integer is required\")", "[1, 2, 3]"},
                   {"remove", {i(9)}, "Value(\"list.remove(x): x not in list\")", "[1, 2, 3]"},
                   {"index", {i(9)}, "Value(\"9 is not in list\")", "[1, 2, 3]"},
                   {"index", {s("x")}, "Value(\"'x' is not in list\")", "[1, 2, 3]"},
                   {"append", {}, missing("append"), "[1, 2, 3]"},
                   {"count", {}, missing("count"), "[1, 2, 3]"},
                   {"extend", {i(5)}, kNotIterable, "[1, 2, 3]"},
                   {"update", {none_value()}, kNotIterable, "[1, 2, 3]"},
               });
  // An empty list gives Index before its argument is looked at.
  run_steps(list({}), {{"pop", {}, "Index", "[]"}, {"pop", {s("x")}, "Index", "[]"}});
}

// extend with the list itself doubles it once rather than looping. update with itself adds
// nothing, as every item is already present. count(l) is 0 because no item equals the list.
TEST(Methods, AListMayBeGivenToItsOwnMethods) {
  const PyValue l = list({i(1), i(2)});
  EXPECT_EQ(call(l, "extend", {l}), "None");
  EXPECT_EQ(value_repr(l), "[1, 2, 1, 2]");
  EXPECT_EQ(call(l, "update", {l}), "None");
  EXPECT_EQ(value_repr(l), "[1, 2, 1, 2]");
  EXPECT_EQ(call(l, "count", {l}), "0");
}

// A tuple's index and count compare by value across kinds, so 2 finds 2.0 and 1.0 counts both 1s;
// the not-found message says "list" for tuples too.
TEST(Methods, TupleIndexAndCount) {
  const PyValue t = tuple({i(1), f(2.0), i(1)});
  EXPECT_EQ(call(t, "index", {i(2)}), "1");
  EXPECT_EQ(call(t, "count", {f(1.0)}), "2");
  EXPECT_EQ(call(t, "index", {i(9)}), "Value(\"9 is not in list\")");
  EXPECT_EQ(call(t, "index", {}), missing("index"));
}

// get finds keys by equality across kinds, so 1.0 finds key 1. keys, values and items come back as
// lists in insertion order.
TEST(Methods, DictReading) {
  const PyValue d = dict({{i(1), s("a")}, {s("b"), i(2)}});
  EXPECT_EQ(call(d, "get", {f(1.0)}), "'a'");
  EXPECT_EQ(call(d, "get", {s("z")}), "None");
  EXPECT_EQ(call(d, "get", {s("z"), i(5)}), "5");
  EXPECT_EQ(call(d, "get", {s("b"), i(5)}), "2");
  EXPECT_EQ(call(d, "get", {}), missing("get"));
  EXPECT_EQ(call(d, "keys"), "[1, 'b']");
  EXPECT_EQ(call(d, "values"), "['a', 2]");
  EXPECT_EQ(call(d, "items"), "[(1, 'a'), ('b', 2)]");
  EXPECT_EQ(call(dict({}), "items"), "[]");
}

// pop with a default never fails, and pop(True) removes key 1. update overwrites an existing key's
// value in place, keeping its position and its key (4 stays 4 when 4.0 is written), and appends
// new keys. Anything but a dict is refused, including a list of pairs.
TEST(Methods, DictChanges) {
  const PyValue d = dict({{i(1), s("a")}, {s("b"), i(2)}, {s("c"), i(3)}});
  run_steps(d,
            {
                {"pop", {s("z")}, "Key(\"'z'\")", "{1: 'a', 'b': 2, 'c': 3}"},
                {"pop", {s("z"), i(0)}, "0", "{1: 'a', 'b': 2, 'c': 3}"},
                {"pop", {s("b")}, "2", "{1: 'a', 'c': 3}"},
                {"pop", {b(true), i(0)}, "'a'", "{'c': 3}"},
                {"update", {dict({{s("c"), i(30)}, {i(4), i(40)}})}, "None", "{'c': 30, 4: 40}"},
                {"update", {dict({{f(4.0), s("x")}})}, "None", "{'c': 30, 4: 'x'}"},
                {"update", {dict({})}, "None", "{'c': 30, 4: 'x'}"},
                {"update", {i(5)}, unsupported("dict.update with a non-dict"), "{'c': 30, 4: 'x'}"},
                {"update",
                 {list({tuple({i(1), i(2)})})},
                 unsupported("dict.update with a non-dict"),
                 "{'c': 30, 4: 'x'}"},
                {"update", {}, missing("update"), "{'c': 30, 4: 'x'}"},
                {"pop", {}, missing("pop"), "{'c': 30, 4: 'x'}"},
            });
  // A copy taken before clear keeps the old items, so it is a separate dict.
  const PyValue copy = *call_method(d, "copy", {});
  EXPECT_EQ(call(d, "clear"), "None");
  EXPECT_EQ(value_repr(d), "{}");
  EXPECT_EQ(value_repr(copy), "{'c': 30, 4: 'x'}");
}

TEST(Methods, DictUpdateWithItselfChangesNothing) {
  const PyValue d = dict({{i(1), s("a")}, {i(2), s("b")}});
  EXPECT_EQ(call(d, "update", {d}), "None");
  EXPECT_EQ(value_repr(d), "{1: 'a', 2: 'b'}");
}

// Adding an element equal to one already present (1.0 for 1) changes nothing. discard ignores
// absent elements, while remove gives Key with the element's repr. pop takes the first element in
// stored order and fails on an empty set.
TEST(Methods, SetElementMethods) {
  const PyValue st = set({i(3), i(1), i(2)});
  run_steps(st, {
                    {"add", {f(1.0)}, "None", "{3, 1, 2}"},
                    {"add", {i(0)}, "None", "{3, 1, 2, 0}"},
                    {"discard", {i(9)}, "None", "{3, 1, 2, 0}"},
                    {"discard", {f(2.0)}, "None", "{3, 1, 0}"},
                    {"remove", {i(9)}, "Key(\"9\")", "{3, 1, 0}"},
                    {"remove", {s("x")}, "Key(\"'x'\")", "{3, 1, 0}"},
                    {"remove", {i(0)}, "None", "{3, 1}"},
                    {"add", {}, missing("add"), "{3, 1}"},
                    {"pop", {}, "3", "{1}"},
                    {"pop", {}, "1", "set()"},
                    {"pop", {}, "Key(\"'pop from an empty set'\")", "set()"},
                });
}

// These operations must leave the receiver {1, 2, 3} unchanged and take any number of iterables.
// union, intersection and difference with no arguments return a copy. symmetric_difference,
// issubset and issuperset need an argument.
TEST(Methods, SetAlgebra) {
  const PyValue st = set({i(1), i(2), i(3)});
  struct Row {
    std::string name;
    std::vector<PyValue> args;
    std::string want;
  };
  const Row rows[] = {
      {"union", {}, "{1, 2, 3}"},
      {"union", {list({i(4), f(1.0), i(4)}), s("a")}, "{1, 2, 3, 4, 'a'}"},
      {"union", {i(5)}, kNotIterable},
      {"intersection", {}, "{1, 2, 3}"},
      {"intersection", {list({i(3), i(2), i(9)})}, "{2, 3}"},
      {"intersection", {list({i(3), i(2)}), tuple({i(3)})}, "{3}"},
      {"difference", {list({i(2)}), tuple({i(9), i(3)})}, "{1}"},
      {"difference", {}, "{1, 2, 3}"},
      {"symmetric_difference", {list({i(2), i(2), i(4)})}, "{1, 3, 4}"},
      {"symmetric_difference", {}, missing("symmetric_difference")},
      {"issubset", {list({i(3), i(2), i(1), i(0)})}, "True"},
      {"issubset", {list({i(3), i(2)})}, "False"},
      {"issubset", {}, missing("issubset")},
      {"issuperset", {list({f(1.0), i(3), i(3)})}, "True"},
      {"issuperset", {list({i(4)})}, "False"},
      {"issuperset", {}, missing("issuperset")},
      {"isdisjoint", {list({i(4), i(5)})}, "True"},
      {"isdisjoint", {s("ab")}, "True"},
      {"isdisjoint", {list({i(5), i(3)})}, "False"},
      {"copy", {i(5)}, kNotIterable},  // every argument is converted, even where ignored
      {"copy", {}, "{1, 2, 3}"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(call(st, r.name, r.args), r.want) << r.name;
    EXPECT_EQ(value_repr(st), "{1, 2, 3}") << "after " << r.name;
  }
  // The results are new sets.
  const PyValue copy = *call_method(st, "union", {});
  // value_is compares identity, so even union() with no arguments returns a distinct set.
  EXPECT_FALSE(value_is(copy, st));
}

// A failing update leaves the set unchanged even when earlier arguments were valid, as
// difference_update with [3] followed by 5.0 shows.
TEST(Methods, SetUpdatesInPlace) {
  const PyValue st = set({i(1), i(2), i(3)});
  run_steps(st,
            {
                {"update", {list({i(4)}), tuple({i(1), i(5)})}, "None", "{1, 2, 3, 4, 5}"},
                {"update", {i(1)}, kNotIterable, "{1, 2, 3, 4, 5}"},
                {"intersection_update", {list({i(5), i(1), i(4), i(3)})}, "None", "{1, 3, 4, 5}"},
                {"difference_update", {list({i(3)}), list({i(5)})}, "None", "{1, 4}"},
                {"difference_update", {list({i(3)}), f(5.0)}, kNotIterable, "{1, 4}"},
                {"clear", {i(1)}, kNotIterable, "{1, 4}"},
                {"clear", {}, "None", "set()"},
            });
}

// A set passed to its own methods behaves as two equal sets would, and the updates with itself
// leave it as it was.
TEST(Methods, ASetMayBeGivenToItsOwnMethods) {
  const PyValue st = set({i(1), i(2)});
  EXPECT_EQ(call(st, "union", {st}), "{1, 2}");
  EXPECT_EQ(call(st, "intersection", {st}), "{1, 2}");
  EXPECT_EQ(call(st, "difference", {st}), "set()");
  EXPECT_EQ(call(st, "symmetric_difference", {st}), "set()");
  EXPECT_EQ(call(st, "issubset", {st}), "True");
  EXPECT_EQ(call(st, "update", {st}), "None");
  EXPECT_EQ(call(st, "intersection_update", {st}), "None");
  EXPECT_EQ(value_repr(st), "{1, 2}");
}

}  // namespace
}  // namespace tn
