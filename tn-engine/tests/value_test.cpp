/*
 * Tests the runtime's value layer, judged by what it checks: reference-counted heap payloads
 * shared between PyValue handles and Ref holders, the choice between Int and BigInt at the 64-bit
 * edges, Python's truth and identity rules, iteration over containers, and the borrow guards that
 * panic on conflicting access. Helpers build strings and big integers and append to lists under a
 * short-lived WriteBorrow. Each test builds its own values, so no state carries from one test to
 * the next. The last tests pin the PyError diagnostic text and show TN_TRY passing an error up
 * unchanged.
 */
#include "runtime/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include "base/panic.h"
#include "runtime/text_forms.h"

namespace tn {
namespace {

PyValue str(const char* s) { return str_value(s); }
// The decimal text is parsed by mpz_class, then int_result chooses Int or BigInt by size, as the
// edge test below checks.
PyValue big(const char* decimal) { return int_result(mpz_class(decimal)); }

void append(const PyValue& list, PyValue item) {
  // The WriteBorrow is a temporary, so it is given back at the end of this statement; a later read
  // of the same list would panic if the guard outlived the push.
  WriteBorrow<ListObject>(list_object(list)).items().push_back(std::move(item));
}

// refs counts the handles to one payload: a clone adds one, leaving its scope takes one away.
TEST(PyValue, CloneSharesThePayloadAndReleaseFreesItOnce) {
  PyValue list = list_from_vec({int_value(1)});
  EXPECT_EQ(list.heap()->refs, 1u);
  {
    PyValue copy = value_clone(list);
    EXPECT_EQ(copy.heap(), list.heap());
    EXPECT_EQ(list.heap()->refs, 2u);
    append(copy, int_value(2));  // one list: the change shows through both values
    EXPECT_EQ(value_repr(list), "[1, 2]");
  }
  EXPECT_EQ(list.heap()->refs, 1u);
  // A move hands over the reference without touching the count and leaves the source as None.
  PyValue moved = std::move(list);
  EXPECT_TRUE(list.is_none());
  EXPECT_EQ(moved.heap()->refs, 1u);
}

// The lambda captures the only shared_ptr, so watch expires exactly when the function payload is
// destroyed; f, the list and the tuple each hold it, and it survives until the tuple, the last
// holder, lets go.
TEST(PyValue, SharedItemLivesUntilItsLastContainerIsReleased) {
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  PyValue f = function_value(
      [keep = std::move(alive)](std::span<const PyValue>) -> PyResult { return none_value(); });
  PyValue first = list_from_vec({f});
  PyValue second = tuple_from_vec({f});
  f = none_value();
  first = none_value();
  EXPECT_FALSE(watch.expired());
  second = none_value();
  EXPECT_TRUE(watch.expired());
}

TEST(PyValue, RefHoldsAPayloadOutsideAValue) {
  // A fresh StrObject starts at one reference, as the count of 1 after v is dropped shows; value()
  // adds a second one for v.
  Ref<StrObject> held(new StrObject("kept"));
  PyValue v = held.value();
  EXPECT_EQ(v.as_str(), "kept");
  EXPECT_EQ(held->refs, 2u);
  {
    Ref<StrObject> copy = held;
    EXPECT_EQ(held->refs, 3u);
  }
  v = none_value();
  EXPECT_EQ(held->refs, 1u);
  // A moved-from Ref tests false, and the count stays with the new holder.
  Ref<StrObject> moved = std::move(held);
  EXPECT_FALSE(held);
  EXPECT_EQ(moved->value, "kept");
}

TEST(PyValue, FunctionValuesCallTheirBody) {
  const PyValue twice = function_value([](std::span<const PyValue> args) -> PyResult {
    if (args.empty() || !args[0].is_int()) return type_error("an integer is required");
    return int_value(args[0].as_int() * 2);
  });
  const PyValue arg = int_value(21);
  // The span is built from a pointer and a length of one; an empty span takes the body's error
  // path.
  EXPECT_EQ(value_function(twice)({&arg, 1})->as_int(), 42);
  EXPECT_EQ(value_function(twice)({}).error().kind, ErrorKind::Type);
}

TEST(PyValue, DeeplyNestedContainersAreFreedWithoutExhaustingTheStack) {
  // A recursive release of a million levels would overflow the stack.
  PyValue v = int_value(0);
  for (int i = 0; i < 1'000'000; ++i) {
    switch (i % 4) {
      // Cycling through four container kinds exercises the release of each kind inside the others.
      case 0: v = list_from_vec({std::move(v)}); break;
      case 1: v = tuple_from_vec({str("x"), std::move(v)}); break;
      case 2: v = dict_from_pairs({DictPair{str("k"), std::move(v)}}); break;
      default: v = set_from_vec({std::move(v)}); break;
    }
  }
  // Dropping the outermost value releases all million levels; SUCCEED only records that the test
  // reached this point.
  v = none_value();
  SUCCEED();
}

TEST(PyValue, IntResultPicksIntOrBigIntAtThe64BitEdges) {
  struct Row {
    const char* n;
    ValueKind kind;
  };
  // 9223372036854775807 is the largest int64 and -9223372036854775808 the smallest; one step
  // beyond either needs BigInt, and the repr must match the input text in both kinds.
  const Row rows[] = {
      {"9223372036854775807", ValueKind::Int},
      {"9223372036854775808", ValueKind::BigInt},
      {"-9223372036854775808", ValueKind::Int},
      {"-9223372036854775809", ValueKind::BigInt},
      {"0", ValueKind::Int},
      {"-1", ValueKind::Int},
  };
  for (const Row& r : rows) {
    const PyValue v = int_result(mpz_class(r.n));
    EXPECT_EQ(v.kind(), r.kind) << r.n;
    EXPECT_EQ(value_repr(v), r.n);
  }
  EXPECT_EQ(int_result(mpz_class("-9223372036854775808")).as_int(),
            std::numeric_limits<std::int64_t>::min());
}

TEST(PyValue, IntResultCheckedRefusesMoreThan4194304Bits) {
  mpz_class largest = 1;
  largest <<= kIntResultMaxBits - 1;  // exactly 4,194,304 bits
  // -largest has the same magnitude and so the same bit count; it is accepted and kept as a
  // BigInt.
  const PyResult ok = int_result_checked(-largest);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->is_big_int());
  // Doubling adds one bit, which goes over the limit, so the value is refused with Unsupported
  // rather than stored.
  const PyResult refused = int_result_checked(largest * 2);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), (PyError{ErrorKind::Unsupported, "an integer beyond 64 bits"}));
}

// payload() only reads; a change goes through mutable_payload(), which exists for the three
// mutable containers alone.
template <class T>
concept ChangeableThrough = requires(const PyValue& v) { v.mutable_payload<T>(); };

TEST(PyValue, OnlyContainersArePayloadsToChange) {
  // These checks run at compile time: payload() hands out only const references, even for
  // containers.
  static_assert(std::is_same_v<decltype(std::declval<const PyValue&>().payload<ListObject>()),
                               const ListObject&>);
  static_assert(std::is_same_v<decltype(std::declval<const PyValue&>().payload<StrObject>()),
                               const StrObject&>);
  static_assert(ChangeableThrough<ListObject> && ChangeableThrough<DictObject> &&
                ChangeableThrough<SetObject>);
  static_assert(!ChangeableThrough<StrObject> && !ChangeableThrough<TupleObject> &&
                !ChangeableThrough<FractionObject> && !ChangeableThrough<FunctionObject>);
  // Every value referring to a list sees a change made through any of them.
  const PyValue list = list_from_vec({int_value(1), int_value(2)});
  // Copying a PyValue shares the payload just as value_clone does, so the pop through alias shows
  // in list.
  const PyValue alias = list;
  WriteBorrow<ListObject>(alias.mutable_payload<ListObject>()).items().pop_back();
  EXPECT_EQ(value_repr(list), "[1]");
}

TEST(PyValue, MakeRationalReducesWithAPositiveDenominator) {
  // 6/-8 reduces to 3/4 and the sign moves to the numerator.
  const Rational q = make_rational(6, -8);
  EXPECT_EQ(q.get_num(), -3);
  EXPECT_EQ(q.get_den(), 4);
  // The repr keeps a denominator of 1 for a whole number.
  EXPECT_EQ(value_repr(fraction_value(make_rational(4, 2))), "Fraction(2, 1)");
}

TEST(PyValue, Truth) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    PyValue v;
    bool truth;
    const char* what;
  };
  // -0.0 counts as false while NaN counts as true; a complex value is true if either part is
  // nonzero or NaN, and containers are false only when empty.
  const Row rows[] = {
      {none_value(), false, "None"},
      {bool_value(true), true, "True"},
      {int_value(0), false, "0"},
      {int_value(-3), true, "-3"},
      {big("18446744073709551616"), true, "2**64"},
      {float_value(0.0), false, "0.0"},
      {float_value(-0.0), false, "-0.0"},
      {float_value(nan), true, "nan"},
      {complex_value(0.0, 0.0), false, "0j"},
      {complex_value(-0.0, 0.0), false, "(-0+0j)"},
      {complex_value(nan, 0.0), true, "(nan+0j)"},
      {complex_value(0.0, -1.0), true, "-1j"},
      {fraction_value(Rational(0)), false, "Fraction(0)"},
      {fraction_value(Rational(1, 3)), true, "Fraction(1, 3)"},
      {str(""), false, "''"},
      {str("0"), true, "'0'"},
      {list_from_vec({}), false, "[]"},
      {list_from_vec({none_value()}), true, "[None]"},
      {tuple_from_vec({}), false, "()"},
      {dict_from_pairs({}), false, "{}"},
      {set_from_vec({int_value(0)}), true, "{0}"},
      {function_value([](std::span<const PyValue>) -> PyResult { return none_value(); }), true,
       "function"},
  };
  for (const Row& r : rows) EXPECT_EQ(value_truthy(r.v), r.truth) << r.what;
}

TEST(PyValue, IdentityFollowsPythonsSmallIntCacheAndSharedPayloads) {
  const PyValue s = str("abc");
  const PyValue list = list_from_vec({});
  const PyValue f = float_value(1.5);
  struct Row {
    PyValue a, b;
    bool same;
    const char* what;
  };
  // Ints from -5 to 256 are identical to one another and ints outside that range are not; True is
  // not 1; a float is not identical even to itself; heap values are identical only when they share
  // a payload.
  const Row rows[] = {
      {none_value(), none_value(), true, "None is None"},
      {int_value(256), int_value(256), true, "256"},
      {int_value(257), int_value(257), false, "257"},
      {int_value(-5), int_value(-5), true, "-5"},
      {int_value(-6), int_value(-6), false, "-6"},
      {bool_value(true), int_value(1), false, "True is 1"},
      {bool_value(false), bool_value(false), true, "False is False"},
      {f, f, false, "a float is never identical"},
      {list, list, true, "a list is itself"},
      {list_from_vec({}), list_from_vec({}), false, "two lists"},
      {str("abc"), str("abc"), false, "two equal strs made apart"},
      {s, value_clone(s), true, "a str and its clone"},
      {fraction_value(Rational(1)), fraction_value(Rational(1)), false, "Fraction"},
  };
  for (const Row& r : rows) EXPECT_EQ(value_is(r.a, r.b), r.same) << r.what;
}

// Collects the repr of each item until value_iter_next returns an empty optional.
std::vector<std::string> loop_reprs(const PyValue& v) {
  std::vector<std::string> out;
  Result<ValueIter> it = value_iter(v);
  EXPECT_TRUE(it);
  while (std::optional<PyValue> item = value_iter_next(*it)) out.push_back(value_repr(*item));
  return out;
}

TEST(ValueIter, ListWalkSeesItemsAppendedDuringTheLoop) {
  const PyValue list = list_from_vec({int_value(1), int_value(2)});
  ValueIter it = *value_iter(list);
  std::vector<std::int64_t> seen;
  int appended = 0;
  while (std::optional<PyValue> item = value_iter_next(it)) {
    seen.push_back(item->as_int());
    // The loop sees these items because the list is read live at each step rather than copied when
    // the walk begins.
    if (appended < 2) append(list, int_value(10 + appended++));
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 10, 11}));
  // Once the end is reported, a later call looks one position further on: of two items appended
  // now, only the second is seen.
  append(list, int_value(20));
  append(list, int_value(21));
  // After 1, 2, 10 and 11 the end was reported at position 4, which moved the iterator to 5; 20
  // lands at 4 and 21 at 5, so 21 is returned and the next call finds the end again.
  const std::optional<PyValue> late = value_iter_next(it);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->as_int(), 21);
  EXPECT_FALSE(value_iter_next(it));
}

TEST(ValueIter, OtherIterablesAreWalkedThroughASnapshot) {
  // A str yields one item per code point, so the two-byte é comes back as a single item.
  EXPECT_EQ(loop_reprs(str("é1")), (std::vector<std::string>{"'é'", "'1'"}));
  const PyValue d = dict_from_pairs({{int_value(2), str("a")}, {str("k"), str("b")}});
  // A dict yields its keys in insertion order.
  EXPECT_EQ(loop_reprs(d), (std::vector<std::string>{"2", "'k'"}));
  EXPECT_EQ(loop_reprs(tuple_from_vec({none_value(), float_value(0.5)})),
            (std::vector<std::string>{"None", "0.5"}));
  EXPECT_EQ(loop_reprs(set_from_vec({int_value(3), int_value(1)})),
            (std::vector<std::string>{"3", "1"}));
  // An int cannot be iterated, and the request fails with a Type error instead of panicking.
  const Result<ValueIter> bad = value_iter(int_value(5));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), (PyError{ErrorKind::Type, "object is not iterable"}));
}

TEST(ValueIter, ListOutlivesTheOwnersReference) {
  PyValue list = list_from_vec({str("kept")});
  // The iterator holds its own reference, so the list stays alive after the owner's handle is set
  // to None.
  ValueIter it = *value_iter(list);
  list = none_value();
  const std::optional<PyValue> item = value_iter_next(it);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->as_str(), "kept");
}

TEST(Borrow, ConflictsPanicAndGuardsAreReleasedOnEveryPath) {
  const PyValue list = list_from_vec({int_value(1)});
  ListObject& obj = list_object(list);
  {
    ReadBorrow<ListObject> r1(obj);
    ReadBorrow<ListObject> r2(obj);  // several readers are fine
    // A failed write borrow leaves the reader count unchanged at 2.
    EXPECT_THROW(WriteBorrow<ListObject> w(obj), Panic);
    EXPECT_EQ(obj.borrow, 2);
  }
  {
    WriteBorrow<ListObject> w(obj);
    // value_truthy and value_repr take a read borrow internally, so they panic while a writer
    // holds the list.
    EXPECT_THROW(value_truthy(list), Panic);  // reading while written
    EXPECT_THROW(value_repr(list), Panic);
    EXPECT_THROW(WriteBorrow<ListObject> w2(obj), Panic);
  }
  EXPECT_EQ(obj.borrow, 0);
  // A panic inside a reading walk gives every borrow back.
  const PyValue outer = list_from_vec({list});
  {
    WriteBorrow<ListObject> w(obj);
    // The repr takes a read borrow on outer, then panics on the inner list; unwinding must give
    // outer's borrow back, which the next check confirms.
    EXPECT_THROW(value_repr(outer), Panic);
  }
  EXPECT_EQ(list_object(outer).borrow, 0);
  EXPECT_EQ(value_repr(outer), "[[1]]");
}

TEST(Borrow, DictAndSetAreGuardedToo) {
  const PyValue d = dict_from_pairs({{int_value(1), int_value(2)}});
  const PyValue s = set_from_vec({int_value(1)});
  WriteBorrow<DictObject> wd(dict_object(d));
  WriteBorrow<SetObject> ws(set_object(s));
  // Taking a read while a dict or set is written panics, just as it does for a list.
  EXPECT_THROW(value_truthy(d), Panic);
  EXPECT_THROW(value_truthy(s), Panic);
}

TEST(PyError, DiagnosticText) {
  // With a message the diagnostic is Kind("message"), with quotes, backslashes and newlines
  // escaped; without one it is the kind name alone.
  EXPECT_EQ(value_error("min() arg is an empty sequence").error().diagnostic(),
            "Value(\"min() arg is an empty sequence\")");
  EXPECT_EQ(zero_division_error().error().diagnostic(), "ZeroDivision");
  EXPECT_EQ(overflow_error().error().diagnostic(), "Overflow");
  EXPECT_EQ(index_error().error().diagnostic(), "Index");
  EXPECT_EQ(key_error("'a\"b'\n").error().diagnostic(), "Key(\"'a\\\"b'\\n\")");
  EXPECT_EQ(unsupported_error("work limit").error().diagnostic(), "Unsupported(\"work limit\")");
  EXPECT_EQ(other_error("re.error: x").error().diagnostic(), "Other(\"re.error: x\")");
  EXPECT_EQ(type_error("a\\b").error().diagnostic(), "Type(\"a\\\\b\")");
}

Result<double> half_of(const PyValue& v) {
  if (!v.is_float()) return type_error("a number is required");
  return v.as_float() / 2;
}

Result<double> quarter_of(const PyValue& v) {
  // TN_TRY binds the value on success; on error it returns that error from quarter_of unchanged.
  TN_TRY(const double half, half_of(v));
  return half / 2;
}

TEST(PyError, TryPassesErrorsUpUnchanged) {
  EXPECT_EQ(*quarter_of(float_value(2.0)), 0.5);
  EXPECT_EQ(quarter_of(none_value()).error(), (PyError{ErrorKind::Type, "a number is required"}));
}

}  // namespace
}  // namespace tn
