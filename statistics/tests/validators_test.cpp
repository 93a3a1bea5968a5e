// The input validators: what each gives back, its refusals in their order, and the runtime errors
// it passes up.
#include "validators.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/methods.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Turns a validator that gives back nothing into a result check_results can show: a failure is
// passed up unchanged, and success becomes None, so the expectation reads "None".
PyResult none_or(Result<void> r) {
  if (!r) return Fail(r.error());
  return none_value();
}

// Packs the two values into a tuple so the expectation reads "(a, b)". A failure is passed up
// unchanged, as in none_or.
PyResult as_tuple(Result<std::pair<PyValue, PyValue>> r) {
  if (!r) return Fail(r.error());
  return T({r->first, r->second});
}

// 2 to the power 1400 is far above the largest finite double, which lies below 2 to the power
// 1024. Converting it to a float therefore gives the Overflow runtime error, not a refusal.
PyValue huge_int() { return int_result(mpz_class(1) << 1400); }

TEST(Validators, ToFloatList) {
  // Each case is a nullary lambda that holds its own copy of the input, so check_results can run
  // it and compare the shown result with the expected text.
  const auto list = [](PyValue v) { return [v] { return to_float_list(v, "data"); }; };
  // True is read as 1.0. A Fraction, a str and None get the same refusal as a NaN or an infinity.
  // A value that cannot be iterated, or an int beyond the float range, comes back as a runtime
  // error rather than a refusal.
  check_results({
      {"mixed plain numbers", list(L({I(1), bool_value(true), F(2.5)})), "[1.0, 1.0, 2.5]"},
      {"a tuple", list(T({I(3), I(-4)})), "[3.0, -4.0]"},
      {"empty", list(L({})), "[]"},
      {"NaN", list(L({F(1.0), F(kNaN)})), "refused: data must contain finite numbers only"},
      {"infinity", list(L({F(1.0), F(-kInf)})), "refused: data must contain finite numbers only"},
      {"a fraction", list(L({fraction_value(Rational(1, 2))})),
       "refused: data must contain finite numbers only"},
      {"a str", list(L({S("3")})), "refused: data must contain finite numbers only"},
      {"None", list(L({none_value()})), "refused: data must contain finite numbers only"},
      {"not iterable", list(none_value()), "error: Type(\"object is not iterable\")"},
      {"beyond the float range", list(L({huge_int()})), "error: Overflow"},
  });
  // The input is never changed.
  const PyValue given = L({I(1), I(2)});
  // Passed as a named value, so it is only read; the list of ints must still show its ints
  // afterwards.
  ASSERT_TRUE(to_float_list(given, "x").has_value());
  EXPECT_EQ(value_repr(given), "[1, 2]");
}

// Taking the values over gives the same results and refusals as reading them; a list of finite
// floats that nothing else holds is given back itself, any other list is copied.
TEST(Validators, ToFloatListTakingTheValuesOver) {
  // mutable is needed because the captured copy would otherwise be const, and std::move on it
  // could not hand the value over to be taken.
  const auto taken = [](PyValue v) {
    return [v]() mutable { return to_float_list(std::move(v), "data"); };
  };
  // "a str after floats" shows the refusal still comes after some items have already been read as
  // floats.
  check_results({
      {"floats", taken(floats({1.5, -2})), "[1.5, -2.0]"},
      {"mixed plain numbers", taken(L({I(1), bool_value(true), F(2.5)})), "[1.0, 1.0, 2.5]"},
      {"a tuple", taken(T({I(3), I(-4)})), "[3.0, -4.0]"},
      {"NaN", taken(L({F(1.0), F(kNaN)})), "refused: data must contain finite numbers only"},
      {"a str after floats", taken(L({F(1.0), S("3")})),
       "refused: data must contain finite numbers only"},
      {"not iterable", taken(none_value()), "error: Type(\"object is not iterable\")"},
  });
  // This value holds the only reference to a list of finite floats, so the result must be that
  // very heap object. Comparing the pointers proves no new list was made.
  PyValue own = floats({1, 2, 3});
  const HeapObject* const list = own.heap();
  const PyResult same = to_float_list(std::move(own), "data");
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->heap(), list);

  // A second reference exists, so the list cannot be given back itself. value_is checks identity
  // and must fail, while the contents still match.
  const PyValue shared = floats({1, 2, 3});
  PyValue second_reference = shared;
  const PyResult copy = to_float_list(std::move(second_reference), "data");
  ASSERT_TRUE(copy.has_value());
  EXPECT_FALSE(value_is(*copy, shared));
  EXPECT_EQ(value_repr(*copy), "[1.0, 2.0, 3.0]");

  // The only reference, but the items are ints, so a new list of floats is made: [1, 2] becomes
  // [1.0, 2.0].
  PyValue ints = L({I(1), I(2)});
  const PyResult converted = to_float_list(std::move(ints), "data");
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(value_repr(*converted), "[1.0, 2.0]");
}

// A list made of doubles is known to hold finite floats only while it does: made with an
// infinity or a NaN, or changed after it was made, it is checked item by item.
TEST(Validators, ListsOfDoublesAreCheckedOnceChanged) {
  const auto taken = [](PyValue v) {
    return [v]() mutable { return to_float_list(std::move(v), "data"); };
  };
  // Calls the list method through the runtime's method call, expects that call to succeed, and
  // returns the changed list.
  const auto changed = [](PyValue list, const char* method, PyValue arg) {
    EXPECT_TRUE(call_method(list, method, std::vector<PyValue>{std::move(arg)}).has_value());
    return list;
  };
  // Shows the doubles that floats_if_float_list reads from the list, or None when it declines to
  // read them.
  const auto floats_of_list = [](PyValue v) {
    return [v]() -> PyResult {
      const std::optional<std::vector<double>> xs = floats_if_float_list(v);
      if (!xs) return none_value();
      return floats(*xs);
    };
  };
  // An int appended to floats still converts, giving [1.0, 3.0], and -0.0 keeps its sign. Yet
  // floats_if_float_list declines a list with any int in it, so it reads a list only when every
  // item is a float.
  check_results({
      {"made with an infinity", taken(floats({1.0, kInf})),
       "refused: data must contain finite numbers only"},
      {"made with a NaN", taken(floats({kNaN, 1.0})),
       "refused: data must contain finite numbers only"},
      {"a NaN appended", taken(changed(floats({1.0, 2.0}), "append", F(kNaN))),
       "refused: data must contain finite numbers only"},
      {"a str appended", taken(changed(floats({1.0}), "append", S("3"))),
       "refused: data must contain finite numbers only"},
      {"an int appended", taken(changed(floats({1.0}), "append", I(3))), "[1.0, 3.0]"},
      {"floats read back", floats_of_list(floats({1.5, -0.0})), "[1.5, -0.0]"},
      {"an int among them", floats_of_list(changed(floats({1.5}), "append", I(2))), "None"},
  });
}

TEST(Validators, RequireMinCount) {
  // The message names the sample and the minimum, here 2. A value with no length is a runtime
  // error, not a refusal.
  const auto count = [](PyValue v, std::int64_t k) {
    return [v, k] { return none_or(require_min_count(v, k, "the sample")); };
  };
  check_results({
      {"two of two", count(floats({1, 2}), 2), "None"},
      {"one of two", count(floats({1}), 2), "refused: the sample needs at least 2 values"},
      {"no length", count(F(1.0), 1), "error: Type(\"object has no len()\")"},
  });
}

TEST(Validators, RequireWholeNumber) {
  const auto whole = [](PyValue v) { return [v] { return require_whole_number(v, "n", 1); }; };
  const std::string refusal = "refused: n must be a whole number >= 1";
  // A fractional float, a value below the minimum, a bool, a str and a Fraction all share one
  // refusal. 1e20 comes back as an exact int wider than 64 bits. NaN gets its own refusal, while
  // infinity and a huge int raise Overflow.
  check_results({
      {"whole float", whole(F(3.0)), "3"},
      {"int", whole(I(7)), "7"},
      {"whole float beyond 64 bits", whole(F(1e20)), "100000000000000000000"},
      {"fraction of a float", whole(F(2.5)), refusal},
      {"below the minimum", whole(I(0)), refusal},
      {"bool", whole(bool_value(true)), refusal},
      {"str", whole(S("3")), refusal},
      {"Fraction", whole(fraction_value(Rational(3))), refusal},
      {"NaN", whole(F(kNaN)), "refused: cannot convert float NaN to integer"},
      {"infinity", whole(F(kInf)), "error: Overflow"},
      {"beyond the float range", whole(huge_int()), "error: Overflow"},
  });
  // The minimum is part of the message, here 0 with -1 given.
  EXPECT_EQ(shown(require_whole_number(I(-1), "x", 0)), "refused: x must be a whole number >= 0");
}

TEST(Validators, RequireProbabilityAndPositive) {
  const auto strict = [](PyValue v) { return [v] { return require_probability(v, "p", true); }; };
  const auto loose = [](PyValue v) { return [v] { return require_probability(v, "r", false); }; };
  const auto positive = [](PyValue v) { return [v] { return require_positive(v, "sigma"); }; };
  const std::string strict_refusal = "refused: p must be a probability strictly between 0 and 1";
  const std::string loose_refusal = "refused: r must be a probability between 0 and 1";
  const std::string not_positive = "refused: sigma must be a positive number";
  // The strict form refuses 0, 1, True, NaN and text. The loose form takes both ends, and True as
  // 1.0. require_positive takes the smallest subnormal 5e-324 but refuses -0.0, infinity and None.
  // Results come back as floats.
  check_results({
      {"strict inside", strict(F(0.25)), "0.25"},
      {"strict 0", strict(I(0)), strict_refusal},
      {"strict 1", strict(I(1)), strict_refusal},
      {"strict True", strict(bool_value(true)), strict_refusal},
      {"strict NaN", strict(F(kNaN)), strict_refusal},
      {"strict str", strict(S("0.5")), strict_refusal},
      {"loose 0", loose(I(0)), "0.0"},
      {"loose 1", loose(I(1)), "1.0"},
      {"loose True", loose(bool_value(true)), "1.0"},
      {"loose above", loose(F(1.5)), loose_refusal},
      {"loose infinity", loose(F(kInf)), loose_refusal},
      {"positive int", positive(I(2)), "2.0"},
      {"smallest positive", positive(F(5e-324)), "5e-324"},
      {"zero", positive(I(0)), not_positive},
      {"negative zero", positive(F(-0.0)), not_positive},
      {"infinity", positive(F(kInf)), not_positive},
      {"None", positive(none_value()), not_positive},
  });
}

TEST(Validators, RequireAtMost) {
  const auto bounded = [](PyValue v) {
    return [v] { return none_or(require_at_most(v, kMaxLoopCount, "k")); };
  };
  // The limit is 1000000 inclusive. 2 to the power 200 is refused rather than raising an error.
  // NaN is refused, since no comparison with it holds. A whole float below the limit passes.
  check_results({
      {"at the limit", bounded(I(1'000'000)), "None"},
      {"above", bounded(I(1'000'001)), "refused: k must be at most 1000000"},
      {"far above", bounded(int_result(mpz_class(1) << 200)), "refused: k must be at most 1000000"},
      {"NaN", bounded(F(kNaN)), "refused: k must be at most 1000000"},
      {"a float below", bounded(F(12.0)), "None"},
  });
}

TEST(Validators, FixedMessageChecks) {
  const auto alternative = [](PyValue v) { return [v] { return none_or(check_alternative(v)); }; };
  const auto confidence = [](PyValue v) { return [v] { return check_confidence(v); }; };
  const auto successes = [](PyValue x, PyValue n) {
    return [x, n] { return as_tuple(check_successes(x, n)); };
  };
  const std::string bad_alternative = "refused: alternative must be two-sided, greater or less";
  const std::string bad_confidence =
      "refused: the confidence level must be strictly between 0 and 1 (for example 0.95)";
  // The alternative is matched exactly, so "Less" is refused. check_successes reads x before n,
  // turns whole floats into ints as in "(3, 5)", and only then compares x with n.
  check_results({
      {"two-sided", alternative(S("two-sided")), "None"},
      {"greater", alternative(S("greater")), "None"},
      {"less", alternative(S("less")), "None"},
      {"capitalised", alternative(S("Less")), bad_alternative},
      {"None", alternative(none_value()), bad_alternative},
      {"confidence 0.95", confidence(F(0.95)), "0.95"},
      {"confidence 1", confidence(I(1)), bad_confidence},
      {"confidence 0", confidence(I(0)), bad_confidence},
      {"confidence NaN", confidence(F(kNaN)), bad_confidence},
      {"confidence text", confidence(S("0.95")), bad_confidence},
      {"successes above trials", successes(I(5), I(3)),
       "refused: the number of successes x cannot exceed n"},
      {"whole floats", successes(F(3.0), F(5.0)), "(3, 5)"},
      {"x checked first", successes(I(-1), I(0)), "refused: x must be a whole number >= 0"},
      {"then n", successes(I(0), I(0)), "refused: n must be a whole number >= 1"},
  });
}

TEST(Validators, CompositeReaders) {
  const auto paired = [](PyValue x, PyValue y, std::int64_t minimum) {
    return [x, y, minimum] { return as_tuple(to_paired_float_lists(x, y, minimum)); };
  };
  const auto rate = [](PyValue r, PyValue m) { return [r, m] { return exponential_rate(r, m); }; };
  const auto positive = [](PyValue v) { return [v] { return positive_float_list(v); }; };
  const auto components = [](PyValue v) { return [v] { return component_reliabilities(v); }; };
  const std::string either = "refused: give either the rate or the mean (not both)";
  const std::vector<double> twenty(20, 0.5);
  std::vector<double> twenty_one(21, 0.5);
  // For paired lists, unequal lengths are refused before the minimum count, and x is checked
  // before y, with the refusal naming the list. For exponential_rate, exactly one of rate and mean
  // must be given, and a mean of 4 gives the rate 1/4 = 0.25. Twenty components are allowed and
  // twenty-one are refused.
  check_results({
      {"pairs", paired(L({I(1), I(2)}), floats({3, 4}), 2), "([1.0, 2.0], [3.0, 4.0])"},
      {"lengths before the minimum", paired(floats({1, 2, 3}), floats({1, 2, 3, 4}), 4),
       "refused: x and y must have the same number of values (paired data)"},
      {"short pairs", paired(floats({1, 2}), floats({3, 4}), 3),
       "refused: the paired data needs at least 3 values"},
      {"bad x first", paired(floats({kNaN}), floats({kNaN, 1}), 2),
       "refused: x must contain finite numbers only"},
      {"bad y", paired(floats({1}), floats({kNaN}), 2),
       "refused: y must contain finite numbers only"},
      {"neither rate nor mean", rate(none_value(), none_value()), either},
      {"both", rate(I(2), F(0.5)), either},
      {"from the mean", rate(none_value(), I(4)), "0.25"},
      {"the rate", rate(I(2), none_value()), "2.0"},
      {"zero rate", rate(I(0), none_value()), "refused: the rate must be a positive number"},
      {"negative mean", rate(none_value(), F(-1.0)), "refused: the mean must be a positive number"},
      {"positive values", positive(L({I(1), F(2.5)})), "[1.0, 2.5]"},
      {"a zero", positive(floats({1, 0})), "refused: all values must be positive"},
      {"a NaN", positive(floats({kNaN})), "refused: data must contain finite numbers only"},
      {"twenty components", components(floats(twenty)),
       value_repr(floats(std::vector<double>(20, 0.5)))},
      {"twenty-one", components(floats(twenty_one)), "refused: at most 20 components"},
      {"outside [0, 1]", components(floats({0.5, 1.5})),
       "refused: each reliability must be between 0 and 1"},
      {"no components", components(L({})), "[]"},
      {"the ends", components(L({I(0), I(1)})), "[0.0, 1.0]"},
      {"bad component", components(floats({kNaN})),
       "refused: component reliabilities must contain finite numbers only"},
  });
  // With an out-of-range value among twenty-one components, the range refusal wins, so the range
  // check comes before the count check.
  twenty_one.back() = 1.5;
  EXPECT_EQ(shown(component_reliabilities(floats(twenty_one))),
            "refused: each reliability must be between 0 and 1");
}

TEST(Validators, CollectGroups) {
  const PyValue none = none_value();
  const auto groups = [](std::vector<PyValue> five) {
    return [five] { return collect_groups(five); };
  };
  // collect_groups takes five slots and skips None. An empty group still counts toward the two
  // required. A NaN group is refused before the groups are counted.
  check_results({
      {"one group", groups({floats({1, 2}), none, none, none, none}),
       "refused: at least two groups are required"},
      {"skips None", groups({floats({1, 2}), none, L({I(3), I(4)}), none, none}),
       "[[1.0, 2.0], [3.0, 4.0]]"},
      {"an empty group counts", groups({L({}), floats({1}), none, none, none}), "[[], [1.0]]"},
      {"a bad group before the count", groups({floats({kNaN}), none, none, none, none}),
       "refused: each group must contain finite numbers only"},
  });
}

}  // namespace
}  // namespace tn::stats
