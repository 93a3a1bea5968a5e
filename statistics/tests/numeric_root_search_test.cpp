// Root search by bisection, p-values by alternative and critical values by tails, on small
// callables whose calls are counted.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "callables.h"
#include "numeric/p_values.h"
#include "numeric/root_search.h"
#include "numeric_test_util.h"
#include "runtime/arithmetic.h"
#include "runtime/work_budget.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// A callable giving body(x) that records every argument it receives.
struct Recorded {
  PyValue f;
  std::shared_ptr<std::vector<double>> calls = std::make_shared<std::vector<double>>();
};

Recorded recorded(std::function<double(double)> body) {
  Recorded r;
  r.f = make_callable([calls = r.calls, body](const PyValue& x) -> PyResult {
    calls->push_back(x.as_float());
    return float_value(body(x.as_float()));
  });
  return r;
}

PyValue constant(double v) {
  return make_callable([v](const PyValue&) -> PyResult { return float_value(v); });
}

TEST(RootSearch, WidensThenHalves) {
  // f(x) = x rising to 5: hi doubles 1 -> 2 -> 4 -> 8 (lo following), then the halving ends on
  // the exact root.
  Recorded rising = recorded([](double x) { return x; });
  EXPECT_EQ(shown(bisection_root_lower(rising.f, F(5.0), F(0.0), F(1.0))), "5.0");
  EXPECT_EQ((std::vector<double>(rising.calls->begin(), rising.calls->begin() + 5)),
            (std::vector<double>{1.0, 2.0, 4.0, 8.0, 6.0}));
  // The mirror for a falling f: 1 / x = 0.25 at 4.
  Recorded falling = recorded([](double x) { return 1.0 / x; });
  EXPECT_EQ(shown(bisection_root_upper(falling.f, F(0.25), F(0.0), F(1.0))), "4.0");
  EXPECT_EQ(falling.calls->at(1), 2.0);
  // f(hi) already past the target: the halving starts from the given bracket.
  Recorded within = recorded([](double x) { return x * x; });
  EXPECT_EQ(shown(bisection_root_lower(within.f, F(0.25), F(0.0), F(1.0))), "0.5");
  EXPECT_EQ(within.calls->at(1), 0.5);
  // A root at 0 takes the most halvings: hi runs down through 2^-1 ... 2^-1074, the least
  // subnormal, after which the bracket [0, hi] cannot be split.
  Recorded at_zero = recorded([](double x) { return x; });
  EXPECT_EQ(shown(bisection_root_lower(at_zero.f, F(0.0), F(0.0), F(1.0))), "0.0");
  EXPECT_EQ(at_zero.calls->size(), 1 + 1074u);
}

TEST(RootSearch, EndsOfTheSearch) {
  // Adjacent doubles: the midpoint is one of the ends, so f is called only at hi.
  Recorded f = recorded([](double x) { return x; });
  const double lo = 1.0;
  const double hi = std::nextafter(1.0, 2.0);
  EXPECT_EQ(shown(bisection_root_lower(f.f, F(0.5), F(lo), F(hi))), "1.0");
  EXPECT_EQ(*f.calls, std::vector<double>{hi});
  // A rising f that never reaches the target doubles hi past 1e300.
  EXPECT_EQ(shown(bisection_root_lower(constant(0.1), F(0.5), F(0.0), F(1.0))),
            "error: Other(\"ArithmeticError\")");
  EXPECT_EQ(shown(bisection_root_upper(constant(0.9), F(0.5), F(0.0), F(1.0))),
            "error: Other(\"ArithmeticError\")");
  // NaN never lies short of the target: no widening, and every halving moves hi down to 0.
  EXPECT_EQ(shown(bisection_root_lower(constant(kNaN), F(0.5), F(0.0), F(1.0))), "0.0");
  EXPECT_EQ(shown(bisection_root_lower(F(1.0), F(0.5), F(0.0), F(1.0))),
            "error: Type(\"object is not callable\")");
  // An error of f passes up unchanged.
  const PyValue failing =
      make_callable([](const PyValue&) -> PyResult { return overflow_error(); });
  EXPECT_EQ(shown(bisection_root_upper(failing, F(0.5), F(0.0), F(1.0))), "error: Overflow");
  work_bound(50);
  const PyResult limited =
      bisection_root_lower(recorded([](double x) { return x; }).f, F(0.3), F(0.0), F(1.0));
  EXPECT_TRUE(work_unbound());
  EXPECT_EQ(shown(limited), "error: Unsupported(\"work limit\")");
}

TEST(PValues, ByAlternative) {
  const PyValue stat = F(1.0);
  check_results({
      {"two-sided: twice the smaller tail",
       [&] { return p_value_by_alternative(stat, S("two-sided"), constant(0.3), constant(0.8)); },
       "0.6"},
      {"two-sided: at most 1",
       [&] { return p_value_by_alternative(stat, S("two-sided"), constant(0.7), constant(0.6)); },
       "1.0"},
      // min keeps its first argument unless the second is strictly smaller.
      {"two-sided: a NaN lower tail never wins",
       [&] { return p_value_by_alternative(stat, S("two-sided"), constant(0.3), constant(kNaN)); },
       "0.6"},
      {"two-sided: a NaN upper tail stays, and then 1.0 stays",
       [&] { return p_value_by_alternative(stat, S("two-sided"), constant(kNaN), constant(0.3)); },
       "1.0"},
      {"greater: the upper tail; the lower one is never looked at",
       [&] { return p_value_by_alternative(stat, S("greater"), constant(0.3), none_value()); },
       "0.3"},
      {"less", [&] { return p_value_by_alternative(stat, S("less"), none_value(), constant(0.8)); },
       "0.8"},
      {"anything else is the lower tail",
       [&] { return p_value_by_alternative(stat, none_value(), constant(0.3), constant(0.8)); },
       "0.8"},
  });
  // A bad lower tail is found only after the upper one has run, with the statistic.
  Recorded upper = recorded([](double x) { return x / 4; });
  EXPECT_EQ(shown(p_value_by_alternative(stat, S("two-sided"), upper.f, none_value())),
            "error: Type(\"object is not callable\")");
  EXPECT_EQ(*upper.calls, std::vector<double>{1.0});
}

TEST(CriticalValues, ByTails) {
  // The identity as the quantile shows the probability each choice asks for.
  const PyValue identity = make_callable([](const PyValue& p) -> PyResult { return p; });
  const std::string alpha_refusal = "refused: alpha must be a probability strictly between 0 and 1";
  check_results({
      {"two-tailed", [&] { return critical_value_by_tails(identity, F(0.05), S("two-tailed")); },
       "0.975"},
      {"right-tailed",
       [&] { return critical_value_by_tails(identity, F(0.05), S("right-tailed")); }, "0.95"},
      {"left-tailed: the mirrored right-tailed value",
       [&] { return critical_value_by_tails(identity, F(0.05), S("left-tailed")); }, "-0.95"},
      {"any other text",
       [&] { return critical_value_by_tails(identity, F(0.05), S("Two-tailed")); }, "-0.95"},
      {"alpha 0", [&] { return critical_value_by_tails(identity, I(0), S("two-tailed")); },
       alpha_refusal},
      {"alpha 1 is refused before tails is read",
       [&] { return critical_value_by_tails(identity, I(1), none_value()); }, alpha_refusal},
      {"alpha NaN", [&] { return critical_value_by_tails(identity, F(kNaN), S("right-tailed")); },
       alpha_refusal},
      {"not a function",
       [&] { return critical_value_by_tails(F(0.0), F(0.05), S("right-tailed")); },
       "error: Type(\"object is not callable\")"},
  });
}

}  // namespace
}  // namespace tn::stats
