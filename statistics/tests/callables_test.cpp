// Native callables: the argument rule, float_callable, the (lam, k) callables of the Poisson
// procedures, and the release of captured values.
#include "callables.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Calls the wrapped function with a whole argument vector, so tests can pass none or several
// arguments where call_value passes one.
PyResult call_with(const PyValue& f, std::vector<PyValue> args) { return value_function(f)(args); }

// A callable from make_callable hands its body only the first argument.
TEST(Callables, ReadOnlyTheFirstArgument) {
  const PyValue offset = F(0.5);
  const PyValue add_offset =
      make_callable([offset](const PyValue& x) { return value_add(x, offset); });
  EXPECT_EQ(shown(call_value(add_offset, F(2.0))), "2.5");
  // The extra string argument is ignored, so the result matches the single-argument call.
  EXPECT_EQ(shown(call_with(add_offset, {F(2.0), S("ignored")})), "2.5");
  // Without an argument the body meets None.
  EXPECT_EQ(shown(call_with(add_offset, {})), "error: Type(\"unsupported operand for +\")");
  // Calling a plain float fails with a type error instead of a result.
  EXPECT_EQ(shown(call_value(F(1.0), F(2.0))), "error: Type(\"object is not callable\")");
}

TEST(Callables, FloatCallable) {
  const PyValue f = float_callable();
  EXPECT_EQ(shown(call_value(f, I(3))), "3.0");
  EXPECT_EQ(shown(call_value(f, S("2.5"))), "2.5");
  // true converts to 1.0, and the second argument is ignored.
  EXPECT_EQ(shown(call_with(f, {bool_value(true), S("x")})), "1.0");
  EXPECT_EQ(shown(call_with(f, {})), "error: Type(\"float() takes one argument\")");
  EXPECT_EQ(shown(builtin_map(f, L({I(1), F(2.5)}))), "[1.0, 2.5]");
}

// The (lam, k) callable unpacks one tuple or list of exactly two items into lam and k; fewer or
// more items, or a non-iterable argument, fail.
TEST(Callables, LamKUnpacking) {
  const PyValue f = make_lam_k_callable([](const PyValue& lam, const PyValue& k) -> PyResult {
    return dict_from_pairs({DictPair{S("lam"), lam}, DictPair{S("k"), k}});
  });
  EXPECT_EQ(shown(call_value(f, T({F(2.5), I(3)}))), "{'lam': 2.5, 'k': 3}");
  EXPECT_EQ(shown(call_value(f, L({F(2.5), I(3)}))), "{'lam': 2.5, 'k': 3}");
  EXPECT_EQ(shown(call_value(f, L({F(2.5)}))), "error: Type(\"f() missing argument k\")");
  EXPECT_EQ(shown(call_value(f, T({}))), "error: Type(\"f() missing argument lam\")");
  EXPECT_EQ(shown(call_value(f, T({I(1), I(2), I(3)}))),
            "error: Type(\"f() takes fewer positional arguments\")");
  // With no argument the body meets None, which is not iterable.
  EXPECT_EQ(shown(call_with(f, {})), "error: Type(\"object is not iterable\")");
  EXPECT_EQ(shown(call_value(f, F(1.0))), "error: Type(\"object is not iterable\")");
}

TEST(Callables, DroppingTheLastCopyReleasesTheCaptures) {
  const PyValue xs = floats({3, 1, 2});
  const std::uint32_t before = xs.heap()->refs;
  {
    const PyValue key = make_callable([xs](const PyValue& i) { return value_getitem(xs, i); });
    const PyValue copy = key;
    // Copying the callable shares it, so the capture holds a single extra reference to xs.
    EXPECT_EQ(xs.heap()->refs, before + 1);
    EXPECT_EQ(shown(call_value(copy, I(1))), "1.0");
    // Sorting positions by the values they index, as the rank computations do.
    EXPECT_EQ(shown(builtin_sorted_key(L({I(0), I(1), I(2)}), key, false)), "[1, 2, 0]");
  }
  // Once both handles go out of scope the captured value is released and the count returns to
  // where it started.
  EXPECT_EQ(xs.heap()->refs, before);
}

}  // namespace
}  // namespace tn::stats
