// Factorial effects of 2^2 and 2^3 designs in standard order, their order, the zero threshold
// and the refusals.
#include "numeric/factorial_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Effects are halved contrasts in standard order (1), a, b, ab. For 28, 36, 18, 31 the mean is
// 113/4 = 28.25, A = (-28+36-18+31)/2 = 10.5, B = (-28-36+18+31)/2 = -7.5 and AB = (28-36-18+31)/2
// = 2.5. The infinite row has three values yet gets the finiteness message, so finiteness is
// checked before the count.
TEST(FactorialEffects, WorkedExamplesAndThreshold) {
  // Each row holds a deferred call rather than a result, so check_results runs it and compares
  // either the shown dict or the refusal text.
  const auto effects = [](PyValue y, std::int64_t k) {
    // [=] copies y and k into the returned closure, which outlives this lambda's parameters.
    return [=] { return factorial_effects(y, k); };
  };
  check_results({
      {"2 x 2", effects(floats({28, 36, 18, 31}), 2),
       "{'grand_mean': 28.25, 'A': 10.5, 'B': -7.5, 'AB': 2.5}"},
      {"2 x 2 x 2", effects(floats({22, 32, 35, 55, 44, 40, 60, 39}), 3),
       "{'grand_mean': 40.875, 'A': 1.25, 'B': 12.75, 'C': 9.75, 'AB': -1.75, 'AC': -13.75, "
       "'BC': -5.25, 'ABC': -6.75}"},
      {"ints", effects(L({I(1), I(2), I(3), I(4)}), 2),
       "{'grand_mean': 2.5, 'A': 1.0, 'B': 2.0, 'AB': 0.0}"},
      {"all zero", effects(floats({0, 0, 0, 0}), 2),
       "{'grand_mean': 0.0, 'A': 0.0, 'B': 0.0, 'AB': 0.0}"},
      // The A contrast is -0.0 here; it is reported as 0.0.
      {"negative zero effect", effects(floats({0.0, -0.0, 0.0, -0.0}), 2),
       "{'grand_mean': 0.0, 'A': 0.0, 'B': 0.0, 'AB': 0.0}"},
      // |A| of about 1e-7 lies below 1e-12 of the largest response.
      {"relative threshold",
       effects(floats({1000000.0, 1000000.0000001, 1000000.0, 1000000.0000001}), 2),
       "{'grand_mean': 1000000.0000000501, 'A': 0.0, 'B': 0.0, 'AB': 0.0}"},
      {"rounding noise", effects(floats({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}), 3),
       "{'grand_mean': 0.45, 'A': 0.10000000000000003, 'B': 0.2, 'C': 0.39999999999999997, "
       "'AB': 0.0, 'AC': 0.0, 'BC': 0.0, 'ABC': 0.0}"},
      {"five for k 2", effects(floats({1, 2, 3, 4, 5}), 2),
       "refused: give 4 responses in standard (Yates) order"},
      {"four for k 3", effects(floats({1, 2, 3, 4}), 3),
       "refused: give 8 responses in standard (Yates) order"},
      {"infinite before the count", effects(floats({1, kInf, 3}), 2),
       "refused: responses must contain finite numbers only"},
  });
}

// The key maps an index into the label list to a pair whose second part is that label. Sorting
// indices 0 to 3 by it puts the single-letter C (index 3) before AB (index 2), which gives 0, 1,
// 3, 2.
TEST(FactorialEffects, OrderKey) {
  const PyValue key = effect_order_key_closure(L({S("A"), S("B"), S("AB"), S("C")}));
  EXPECT_EQ(shown(call_value(key, I(2))), "(2, 'AB')");
  EXPECT_EQ(shown(builtin_sorted_key(L({I(0), I(1), I(2), I(3)}), key, false)), "[0, 1, 3, 2]");
}

}  // namespace
}  // namespace tn::stats
