// The power of z tests, the checks of their inputs and the search for a two-sample size.
#include <gtest/gtest.h>

#include <vector>

#include "callables.h"
#include "numeric/power.h"
#include "numeric_test_util.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

TEST(Power, CheckEffectSize) {
  const auto check = [](PyValue d, PyValue alpha, PyValue alternative) {
    return [d, alpha, alternative] { return check_effect_size(d, alpha, alternative); };
  };
  const std::string nonzero = "refused: the effect size must be a non-zero number";
  const std::string opposite =
      "refused: the effect size has the opposite sign of the one-sided alternative";
  check_results({
      {"accepted", check(F(0.5), F(0.05), S("greater")), "0.05"},
      {"negative two-sided", check(F(-0.5), I(0), S("two-sided")),
       "refused: alpha must be a probability strictly between 0 and 1"},
      {"the alternative comes first, even for d = 0", check(I(0), F(0.05), S("both")),
       "refused: alternative must be two-sided, greater or less"},
      {"d = 0 before alpha", check(I(0), F(2.0), S("two-sided")), nonzero},
      {"d = -0.0", check(F(-0.0), F(0.05), S("less")), nonzero},
      {"d NaN", check(F(kNaN), F(0.05), S("two-sided")), nonzero},
      {"d infinite", check(F(-kInf), F(0.05), S("two-sided")), nonzero},
      {"negative with greater", check(F(-0.5), F(0.05), S("greater")), opposite},
      {"positive with less", check(F(0.5), F(0.05), S("less")), opposite},
      {"alpha 1", check(F(0.5), I(1), S("less")), opposite},
      {"alpha NaN", check(F(-0.5), F(kNaN), S("less")),
       "refused: alpha must be a probability strictly between 0 and 1"},
  });
}

TEST(Power, ZPower) {
  // Expected digits from a float64 transcription of the same operations in Python 3.11.
  check_results({
      {"greater", [] { return z_power(F(0.5), I(16), F(0.05), S("greater")); },
       "0.6387600313123352"},
      {"two-sided adds both tails", [] { return z_power(F(0.5), I(16), F(0.05), S("two-sided")); },
       "0.5160052739761748"},
      {"less mirrors greater", [] { return z_power(F(-0.5), I(16), F(0.05), S("less")); },
       "0.6387600313123352"},
      {"negative n", [] { return z_power(F(0.5), I(-1), F(0.05), S("greater")); },
       "refused: math domain error"},
      {"alpha outside (0, 1)", [] { return z_power(F(0.5), I(16), F(1.5), S("greater")); },
       "refused: a probability strictly between 0 and 1 is required"},
  });
}

TEST(Power, SampleSizeSearch) {
  const PyValue shortfall = sample_size_power_closure(F(0.5), F(0.05), S("two-sided"), F(0.8));
  EXPECT_EQ(shown(call_value(shortfall, F(2.0))), "-0.7209024658394035");
  EXPECT_EQ(shown(call_value(shortfall, F(32.0))), "-0.28399472602382525");
  EXPECT_EQ(shown(call_value(shortfall, F(64.0))), "0.007430419432557067");
  EXPECT_EQ(shown(value_function(shortfall)({})), "error: Type(\"unsupported operand for /\")");
  EXPECT_EQ(shown(sample_size_search(shortfall)), "62.79088407460958");
  // Each doubling moves the whole bracket up: the old upper end, known to fall short, becomes the
  // lower end, so the halving starts from (2, 4) and splits it at 3 first.
  std::vector<double> at;
  const PyValue past_three = make_callable([&at](const PyValue& n) -> PyResult {
    at.push_back(n.as_float());
    return value_sub(n, int_value(3));
  });
  EXPECT_EQ(shown(sample_size_search(past_three)), "3.0");
  at.resize(4);
  EXPECT_EQ(at, (std::vector<double>{2.0, 4.0, 3.0, 2.5}));
  // A shortfall that never closes doubles the size to infinity and stops there.
  const PyValue never = make_callable([](const PyValue&) -> PyResult { return float_value(-1.0); });
  EXPECT_EQ(shown(sample_size_search(never)), "error: Other(\"ArithmeticError\")");
}

}  // namespace
}  // namespace tn::stats
