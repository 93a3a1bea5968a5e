// The quality-control and reliability cores called directly: the refusals that inputs coerced by
// the engine never reach (non-numbers, NaN and infinities, ragged or empty tables and lists,
// bools and fractional counts), and the answers of valid inputs whose intermediate values leave
// the float range, against references computed in high precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "procedures/quality_reliability.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/text_forms.h"
#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace testing;

TEST(QualityReliabilityCores, ControlChartRefusals) {
  const std::string table = "refused: the subgroup table";
  check_results({
      {"empty table", [] { return xbar_r_chart(L({})); }, table + " must be rectangular"},
      {"ragged table",
       [] {
         return xbar_s_chart(L({floats({1, 2}), floats({3})}));
       },
       table + " must be rectangular"},
      // The shape is checked before the entries.
      {"ragged with NaN",
       [] {
         return xbar_r_chart(L({floats({kNaN, 2}), floats({3})}));
       },
       table + " must be rectangular"},
      {"infinite entry",
       [] {
         return xbar_s_chart(float_rows({{1, 2}, {kInf, 3}}));
       },
       table + " must contain finite numbers only"},
      {"text entry",
       [] {
         return xbar_r_chart(L({floats({1, 2}), L({F(3), S("4")})}));
       },
       table + " must contain finite numbers only"},
      // The entries are checked before the subgroup size.
      {"NaN among 11 columns",
       [] {
         std::vector<double> row(11, 1.0);
         std::vector<double> bad = row;
         bad[10] = kNaN;
         return xbar_r_chart(float_rows({row, bad}));
       },
       table + " must contain finite numbers only"},
      {"rows without a length",
       [] {
         return xbar_r_chart(floats({1, 2}));
       },
       "error: Type(\"object has no len()\")"},
      {"bool entries",
       [] {
         return xbar_r_chart(L({L({bool_value(true), F(3)}), floats({2, 2})}));
       },
       "{'center_xbar': 2.0, 'mean_range': 1.0, 'xbar_ucl': 3.88, 'xbar_lcl': "
       "0.1200000000000001, 'r_ucl': 3.267, 'r_lcl': 0.0, 'A2': 1.88, 'D3': 0.0, 'D4': 3.267}"},
      {"individuals NaN",
       [] {
         return individuals_moving_range_chart(floats({1, kNaN}));
       },
       "refused: data must contain finite numbers only"},
      {"individuals one value", [] { return individuals_moving_range_chart(floats({1})); },
       "refused: the sample needs at least 2 values"},
      {"p chart infinite count",
       [] {
         return p_chart(floats({1, kInf}), I(10));
       },
       "refused: defectives must contain finite numbers only"},
      // The counts are read before n.
      {"p chart text count and bad n", [] { return p_chart(L({S("1")}), F(0)); },
       "refused: defectives must contain finite numbers only"},
      {"p chart n a bool", [] { return p_chart(floats({1}), bool_value(true)); },
       "refused: n must be a whole number >= 1"},
      {"p chart n fractional", [] { return p_chart(floats({1}), F(2.5)); },
       "refused: n must be a whole number >= 1"},
      {"p chart n whole float",
       [] {
         return p_chart(floats({1, 3}), F(4.0));
       },
       "{'center': 0.5, 'ucl': 1.0, 'lcl': 0.0, 'sigma': 0.25}"},
      // Past the catalogue's least length: the division by k n = 0 is a defect, not a refusal.
      {"p chart no counts", [] { return p_chart(floats({}), I(5)); }, "error: ZeroDivision"},
      {"c chart NaN", [] { return c_chart(floats({kNaN})); },
       "refused: counts must contain finite numbers only"},
      {"c chart no counts", [] { return c_chart(floats({})); }, "error: ZeroDivision"},
  });
}

TEST(QualityReliabilityCores, CapabilityAndLifetimeRefusals) {
  const std::string sigma = "refused: sigma must be a positive number";
  const std::string rate = "refused: the failure rate must be a positive number";
  const std::string beta = "refused: the shape beta must be a positive number";
  const std::string eta = "refused: the scale eta must be a positive number";
  check_results({
      {"sigma NaN", [] { return process_capability(F(1), F(kNaN), F(0), F(2)); }, sigma},
      {"sigma infinite", [] { return process_capability(F(1), F(kInf), F(0), F(2)); }, sigma},
      {"sigma text", [] { return process_capability(F(1), S("1"), F(0), F(2)); }, sigma},
      {"sigma -0.0", [] { return process_capability(F(1), F(-0.0), F(0), F(2)); }, sigma},
      // A bool counts as a number.
      {"sigma true", [] { return process_capability(F(1), bool_value(true), F(-2), F(4)); },
       "{'cp': 1.0, 'cpk': 1.0, 'cpu': 1.0, 'cpl': 1.0, 'ppm_out': 2699.796063260191}"},
      {"rate infinite", [] { return exponential_reliability(F(1), F(kInf), none_value()); }, rate},
      {"rate text", [] { return exponential_reliability(F(1), S("0.1"), none_value()); }, rate},
      {"mtbf NaN", [] { return exponential_reliability(F(1), none_value(), F(kNaN)); },
       "refused: the MTBF must be a positive number"},
      // Both given is refused even when they agree.
      {"rate and mtbf", [] { return exponential_reliability(F(1), F(0.0002), F(5000)); },
       "refused: give either the failure rate or the MTBF (not both)"},
      {"beta infinite", [] { return weibull_reliability(F(kInf), F(1), F(1)); }, beta},
      {"eta NaN", [] { return weibull_reliability(F(2), F(kNaN), F(1)); }, eta},
      {"eta before t", [] { return weibull_reliability(F(2), F(0), F(-1)); }, eta},
  });
}

TEST(QualityReliabilityCores, SurvivalAndSystemRefusals) {
  check_results({
      {"times NaN",
       [] {
         return kaplan_meier(floats({1, kNaN}), floats({1, 1}), F(1));
       },
       "refused: times must contain finite numbers only"},
      {"events text",
       [] {
         return kaplan_meier(floats({1, 2}), L({F(1), S("1")}), F(1));
       },
       "refused: events must contain finite numbers only"},
      // Two empty lists pass: no event time, survival 1.0.
      {"no subjects", [] { return kaplan_meier(floats({}), floats({}), F(5)); },
       "{'survival': 1.0, 'event_times': [], 'survival_curve': []}"},
      // A bool indicator true is an event.
      {"bool indicator",
       [] {
         return kaplan_meier(floats({2, 4}), L({bool_value(true), F(0)}), F(3));
       },
       "{'survival': 0.5, 'event_times': [2.0], 'survival_curve': [0.5]}"},
      {"group 2 times infinite",
       [] { return log_rank_test(floats({1}), floats({1}), floats({kInf}), floats({1})); },
       "refused: times must contain finite numbers only"},
      {"log-rank without subjects",
       [] { return log_rank_test(floats({}), floats({}), floats({}), floats({})); },
       "refused: the log-rank variance is zero (no informative event times)"},
      {"series text",
       [] {
         return series_system_reliability(L({F(0.9), S("0.8")}));
       },
       "refused: component reliabilities must contain finite numbers only"},
      {"parallel NaN", [] { return parallel_system_reliability(floats({kNaN})); },
       "refused: component reliabilities must contain finite numbers only"},
      // An empty list, which the engine never passes: the empty products.
      {"series of none", [] { return series_system_reliability(floats({})); },
       "{'reliability': 1}"},
      {"parallel of none", [] { return parallel_system_reliability(floats({})); },
       "{'reliability': 0}"},
      {"n a bool", [] { return k_out_of_n_reliability(bool_value(true), I(1), F(0.5)); },
       "refused: n must be a whole number >= 1"},
      {"k fractional", [] { return k_out_of_n_reliability(I(3), F(1.5), F(0.5)); },
       "refused: k must be a whole number >= 1"},
      {"r NaN", [] { return k_out_of_n_reliability(I(3), I(1), F(kNaN)); },
       "refused: r must be a probability between 0 and 1"},
      {"r true", [] { return k_out_of_n_reliability(I(3), I(2), bool_value(true)); },
       "{'reliability': 1.0}"},
  });
}

// The relative distance of a result's output from a reference value.
double relative_error(const PyResult& result, const char* output, double reference) {
  if (!result || !result->is_dict()) return kInf;
  const PyResult value = value_getitem(*result, S(output));
  if (!value || !value->is_float()) return kInf;
  return std::fabs(value->as_float() - reference) / std::fabs(reference);
}

// Random groups with many tied times (0.0 and -0.0 among them) and censorings at event times.
struct Subjects {
  std::vector<double> times;
  std::vector<double> events;
};

Subjects random_subjects(std::mt19937_64& rng, std::size_t most) {
  static constexpr double kTimes[] = {-0.0, 0.0, 0.5, 1.0, 2.0, 2.0, 3.25, 7.0, 11.0, 1e300};
  Subjects out;
  const std::size_t n = 1 + rng() % most;
  for (std::size_t i = 0; i < n; ++i) {
    const bool spread = rng() % 4 == 0;
    out.times.push_back(spread ? static_cast<double>(rng() % 1000) / 8.0 : kTimes[rng() % 10]);
    out.events.push_back(rng() % 3 == 0 ? 0.0 : 1.0);
  }
  return out;
}

// The counts at time u by a scan of every subject: at risk (time at or after u) and events.
std::pair<std::int64_t, std::int64_t> scanned(const Subjects& s, double u) {
  std::int64_t at_risk = 0;
  std::int64_t events = 0;
  for (std::size_t i = 0; i < s.times.size(); ++i) {
    at_risk += u <= s.times[i] ? 1 : 0;
    events += s.times[i] == u && s.events[i] == 1.0 ? 1 : 0;
  }
  return {at_risk, events};
}

// The distinct event times as a list in first-seen order (what set() holds), and sorted.
std::pair<PyValue, std::vector<double>> distinct_event_times(const Subjects& s) {
  std::vector<double> seen;
  for (std::size_t i = 0; i < s.times.size(); ++i)
    if (s.events[i] == 1.0 && std::ranges::find(seen, s.times[i]) == seen.end())
      seen.push_back(s.times[i]);
  std::vector<double> sorted = seen;
  std::ranges::stable_sort(sorted);
  return {floats(seen), sorted};
}

// The product-limit estimate and the log-rank sums from counts found by scanning every subject,
// in plain doubles with the cores' order of operations (their ints are exact here): the same
// outputs, bit for bit, and for Kaplan-Meier the same count of work steps as a scan charges.
TEST(QualityReliabilityCores, SurvivalCountsAreThoseOfAScanOfEverySubject) {
  std::mt19937_64 rng(104);
  for (int trial = 0; trial < 300; ++trial) {
    const Subjects a = random_subjects(rng, trial < 150 ? 12 : 200);
    const double t = static_cast<double>(rng() % 16) - 2.0;

    const auto [first_seen, event_times] = distinct_event_times(a);
    const std::uint64_t sort_start = work_steps();
    ASSERT_TRUE(builtin_sorted(first_seen, false).has_value());
    const std::uint64_t sort_steps = work_steps() - sort_start;
    // The negative-time check, the sort, then per event time the scan of every subject, the
    // two sums of ones and three operations, and one comparison per step of the walk to t.
    std::uint64_t steps = a.times.size() + sort_steps + event_times.size();
    std::vector<double> curve;
    double s = 1.0;
    double survival = 1.0;
    for (const double u : event_times) {
      const auto [n, d] = scanned(a, u);
      steps += a.times.size() + static_cast<std::uint64_t>(n + d) + 3;
      s *= 1.0 - static_cast<double>(d) / static_cast<double>(n);
      curve.push_back(s);
      if (u <= t) survival = s;
    }
    const std::string want = value_repr(dict_from_pairs({{S("survival"), F(survival)},
                                                         {S("event_times"), floats(event_times)},
                                                         {S("survival_curve"), floats(curve)}}));

    const std::uint64_t start = work_steps();
    const PyResult km = kaplan_meier(floats(a.times), floats(a.events), F(t));
    ASSERT_TRUE(km.has_value()) << shown(km);
    EXPECT_EQ(work_steps() - start, steps);
    EXPECT_EQ(value_repr(*km), want);

    const Subjects b = random_subjects(rng, trial < 150 ? 12 : 200);
    Subjects both = a;
    both.times.insert(both.times.end(), b.times.begin(), b.times.end());
    both.events.insert(both.events.end(), b.events.begin(), b.events.end());
    double observed = 0.0;
    double expected = 0.0;
    double variance = 0.0;
    for (const double u : distinct_event_times(both).second) {
      const auto [n1, d1] = scanned(a, u);
      const auto [n2, d2] = scanned(b, u);
      const std::int64_t d = d1 + d2;
      const std::int64_t n = n1 + n2;
      observed += static_cast<double>(d1);
      expected += static_cast<double>(d * n1) / static_cast<double>(n);
      if (n <= 1) continue;
      double term = static_cast<double>(d) * (static_cast<double>(n1) / static_cast<double>(n));
      term *= static_cast<double>(n2) / static_cast<double>(n);
      term = term * static_cast<double>(n - d) / static_cast<double>(n - 1);
      variance += term;
    }
    const PyResult log_rank =
        log_rank_test(floats(a.times), floats(a.events), floats(b.times), floats(b.events));
    if (variance <= 0.0) {
      EXPECT_EQ(shown(log_rank),
                "refused: the log-rank variance is zero (no informative event times)");
      continue;
    }
    // excess ** 2 as the runtime's power gives it.
    const PyResult squared = value_pow(F(observed - expected), I(2));
    ASSERT_TRUE(squared.has_value());
    const double chi_square = squared->as_float() / variance;
    const PyResult p = chi2_sf(F(chi_square), I(1));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(shown(log_rank), value_repr(dict_from_pairs({{S("chi_square"), F(chi_square)},
                                                           {S("p_value"), *p},
                                                           {S("observed_1"), F(observed)},
                                                           {S("expected_1"), F(expected)}})));
  }
}

// The k-out-of-n sum of terms C(n, j) r^j (1 - r)^(n - j) cannot turn each exact coefficient
// into a float once n reaches 1030; the reliability, a probability, is summed in wider floats
// there. References: exact rational sums, rounded.
TEST(QualityReliabilityCores, KOutOfNBeyondFloatCoefficients) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  check_results({
      // The sums correctly rounded.
      {"n 1030 k 1", [] { return k_out_of_n_reliability(I(1030), I(1), F(0.001)); },
       "{'reliability': 0.6431769732813022}"},
      {"n 1030 k 100", [] { return k_out_of_n_reliability(I(1030), I(100), F(0.1)); },
       "{'reliability': 0.6373597016588808}"},
      {"n 1500 k 700", [] { return k_out_of_n_reliability(I(1500), I(700), F(0.45)); },
       "{'reliability': 0.10185349850894831}"},
      {"n 2000 k 1000", [] { return k_out_of_n_reliability(I(2000), I(1000), F(0.5)); },
       "{'reliability': 0.5089195055729272}"},
      {"n 100000 k 50000", [] { return k_out_of_n_reliability(I(100000), I(50000), F(0.5)); },
       "{'reliability': 0.5012615631070984}"},
      // 1 - 2^-1030 rounds to 1.0; r = 0 and r = 1 are exact at any n.
      {"n 1030 k 1 r 0.5", [] { return k_out_of_n_reliability(I(1030), I(1), F(0.5)); },
       "{'reliability': 1.0}"},
      {"r 0", [] { return k_out_of_n_reliability(I(5000), I(1), F(0)); }, "{'reliability': 0.0}"},
      {"r 1", [] { return k_out_of_n_reliability(I(5000), I(2500), F(1)); },
       "{'reliability': 1.0}"},
      {"r 0 at the largest n", [] { return k_out_of_n_reliability(I(kLargest), I(7), F(0)); },
       "{'reliability': 0.0}"},
      // A large n whose coefficients all fit a float is summed term by term, as for small n.
      {"n 200000 k 199990", [] { return k_out_of_n_reliability(I(200000), I(199990), F(0.999)); },
       "{'reliability': 3.7546144014770264e-71}"},
      {"k = n at the largest n",
       [] { return k_out_of_n_reliability(I(kLargest), I(kLargest), F(0.5)); },
       "{'reliability': 0.0}"},
      // Beyond 100000 components such a sum is refused: it takes one step per term.
      {"n 100001", [] { return k_out_of_n_reliability(I(100001), I(1), F(0.5)); },
       "refused: n must be at most 100000 components"},
      {"largest n", [] { return k_out_of_n_reliability(I(kLargest), I(2), F(0.5)); },
       "refused: n must be at most 100000 components"},
  });
}

// Weibull outputs whose formula leaves the float range on the way: (t / eta)^beta or
// Gamma(1 + 1/beta) beyond it, or a quotient t / eta that overflows or underflows. References
// from 60-digit arithmetic.
TEST(QualityReliabilityCores, WeibullBeyondTheFloatRange) {
  struct Reference {
    double beta;
    double eta;
    double t;
    const char* output;
    double value;
  };
  const std::vector<Reference> references = {
      // Gamma(201) overflows; the mean of this tiny scale fits.
      {0.005, 1e-100, 1e-100, "mttf", 7.8865786736477311e274},
      {0.005, 1e-100, 1e-100, "hazard_rate", 5e97},
      {0.005, 1e-100, 1e-100, "reliability", 0.36787944117144232},
      // t / eta = 1e350: z = 1e175, and the hazard rate 0.5 / sqrt(t eta) = 5e24 (the float
      // power of the infinite quotient would give 0.0).
      {0.5, 1e-200, 1e150, "hazard_rate", 5.0000000000000001e24},
      {0.5, 1e-200, 1e150, "unreliability", 1.0},
      {0.5, 1e-200, 1e150, "mttf", 2e-200},
      // t / eta = 1e-400 underflows to 0.0: z = 1e-200 and the hazard rate 0.5 (the float
      // power of 0.0 would divide by zero).
      {0.5, 1e200, 1e-200, "unreliability", 1.0000000000000000062e-200},
      {0.5, 1e200, 1e-200, "reliability", 1.0},
      {0.5, 1e200, 1e-200, "hazard_rate", 0.50000000000000001},
      {0.5, 1e200, 1e-200, "mttf", 2e200},
  };
  for (const Reference& ref : references) {
    const PyResult result = weibull_reliability(F(ref.beta), F(ref.eta), F(ref.t));
    EXPECT_LT(relative_error(result, ref.output, ref.value), 1e-12)
        << ref.beta << " " << ref.eta << " " << ref.t << " " << ref.output << ": " << shown(result);
  }
  const std::string hazard =
      "refused: the hazard rate is too large to represent as a floating-point number";
  const std::string mttf =
      "refused: the mean time to failure is too large to represent as a floating-point number";
  check_results({
      // (t / eta)^beta = 1e320: survival exactly 0, hazard rate and mean as the formulas give.
      {"power beyond the range", [] { return weibull_reliability(F(1.6), F(1), F(1e200)); },
       "{'reliability': 0.0, 'unreliability': 1.0, 'hazard_rate': 1.6000000000000656e+120, "
       "'mttf': 0.8965742800565981}"},
      {"hazard rate beyond the range", [] { return weibull_reliability(F(100), F(1), F(1e4)); },
       hazard},
      // 1 / eta beyond the range at t = 0 with beta = 1; with beta > 1 the hazard rate is 0.
      {"t 0 beta 1 tiny eta", [] { return weibull_reliability(F(1), F(1e-310), F(0)); }, hazard},
      {"t 0 beta 2 tiny eta", [] { return weibull_reliability(F(2), F(1e-310), F(0)); },
       "{'reliability': 1.0, 'unreliability': 0.0, 'hazard_rate': 0.0, "
       "'mttf': 8.8622692545277e-311}"},
      {"Gamma(201) times 1000", [] { return weibull_reliability(F(0.005), F(1000), F(500)); },
       mttf},
      // A finite Gamma whose product with eta overflows.
      {"Gamma near 5.3e305 times 1e10",
       [] { return weibull_reliability(F(0.0059), F(1e10), F(1)); }, mttf},
      // 1 / beta is infinite for the smallest beta.
      {"smallest beta", [] { return weibull_reliability(F(5e-324), F(1), F(1)); }, mttf},
  });
}

}  // namespace
}  // namespace tn::stats
