// The quality-control and reliability capabilities end to end: a request through the engine's
// solve on the statistics model, the procedure core and its checked run, and the answer the user
// sees: the values in the core's order, or a refusal after the procedure's name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "solve_test_util.h"

namespace tn::stats {
namespace {

using testing::shown;
using testing::solve_call;

// Runs one call in the solve syntax on the full statistics model and renders the answer with
// shown, so each expected string is the text a user reads: space-separated name=value pairs in the
// core's order for an answer, or "INVALID_INPUT: " followed by the procedure's title and the
// message for a refusal.
std::string solved(std::string_view call) {
  return shown(solve_call(statistics_model(), call));
}

// One end-to-end case: the call as a user would write it, and the exact rendered text its answer
// must equal.
struct Case {
  std::string call;
  std::string expected;
};

// Checks every case with EXPECT rather than ASSERT, so one wrong answer does not hide the rest,
// and puts the call in the failure message so the failing case can be told apart.
void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(solved(c.call), c.expected) << c.call;
}

constexpr const char* kWorkedSubgroups =
    "[[10.2, 9.9, 10.1, 10.0], [10.3, 10.1, 9.8, 10.2], [9.9, 10.0, 10.1, 9.7]]";

// Solves each procedure's own structured_example for the two topics and compares it with the map
// below, which is keyed by procedure key; together with the lookup, the final count check fails
// both for a procedure that has no entry and for an entry whose procedure is gone from these
// topics, provided the keys are distinct.
TEST(QualityReliabilitySolve, EveryWorkedExampleGivesItsValues) {
  // The values are rendered text, so every digit of rounding is part of the expectation; a change
  // to the order of operations in a core shows up here as a changed last digit.
  const std::map<std::string, std::string> expected = {
      {"xbar_r_chart",
       "center_xbar=10.025 mean_range=0.39999999999999974 xbar_ucl=10.3166 "
       "xbar_lcl=9.733400000000001 r_ucl=0.9127999999999994 r_lcl=0.0 A2=0.729 D3=0.0 "
       "D4=2.282"},
      {"xbar_s_chart",
       "center_xbar=10.025 mean_sd=0.17196888252883402 xbar_ucl=10.304965340756942 "
       "xbar_lcl=9.745034659243059 s_ucl=0.3896814878103379 s_lcl=0.0 A3=1.628 B3=0.0 "
       "B4=2.266"},
      {"individuals_moving_range_chart",
       "center=10.085714285714285 mean_moving_range=0.4666666666666668 "
       "x_ucl=11.327047619047619 x_lcl=8.844380952380952 mr_ucl=1.5246000000000004 mr_lcl=0.0"},
      {"p_chart",
       "center=0.045714285714285714 ucl=0.10837371502570423 lcl=0.0 "
       "sigma=0.020886476437139503"},
      {"c_chart", "center=4.25 ucl=10.43465843842649 lcl=0.0"},
      // cp and cpu carry the rounding of the subtractions.
      {"process_capability",
       "cp=1.1666666666666654 cpk=1.0000000000000022 cpu=1.0000000000000022 "
       "cpl=1.3333333333333284 ppm_out=1381.5692734631868"},
      // The subject censored at 7 is no longer at risk at 10 (n = 5 there).
      {"kaplan_meier",
       "survival=0.5333333333333334 event_times=[6.0,10.0,13.0,16.0,22.0,23.0] "
       "survival_curve=[0.6666666666666667,0.5333333333333334,0.4000000000000001,"
       "0.2666666666666668,0.1333333333333334,0.0]"},
      {"log_rank_test",
       "chi_square=13.81148342629696 p_value=0.00020209722320530527 observed_1=6.0 "
       "expected_1=10.422222222222222"},
      {"series_system_reliability", "reliability=0.8379"},
      {"parallel_system_reliability", "reliability=0.9999"},
      {"k_out_of_n_reliability", "reliability=0.9720000000000001"},
      {"exponential_reliability",
       "reliability=0.8187307530779818 unreliability=0.18126924692201815 mttf=5000.0 "
       "failure_rate=0.0002"},
      {"weibull_reliability",
       "reliability=0.7788007830714049 unreliability=0.22119921692859512 hazard_rate=0.001 "
       "mttf=886.226925452758"},
  };
  // The cores are deterministic: the checked run finds the second run equal to the first.
  testing::ResidualProbe probe(statistics_model());
  // Counts only the procedures of the two topics, for the comparison with the size of the map
  // after the loop.
  std::size_t seen = 0;
  for (const Procedure& proc : statistics_model().procedures) {
    // The topic strings must match exactly; a procedure filed under any other topic is skipped and
    // not counted.
    if (proc.topic != "quality control" && proc.topic != "reliability and survival") continue;
    ++seen;
    const auto it = expected.find(proc.key);
    // ASSERT rather than EXPECT, because it->second below would read past the end of the map for a
    // key it lacks.
    ASSERT_NE(it, expected.end()) << proc.key;
    // Solving through the probe, not solve_call, is what lets residual() report on the checked run
    // of this same call.
    const Answer answer = probe.solve_call(proc.structured_example);
    EXPECT_EQ(shown(answer), it->second) << proc.key;
    EXPECT_EQ(probe.residual(), 0.0) << proc.key;
    // A worked example must give values, not a refusal or a request for more input; a refusal
    // would already have failed the text comparison, and this makes the cause plain.
    ASSERT_TRUE(answer.value.has_value()) << proc.key;
  }
  EXPECT_EQ(seen, expected.size());
}

TEST(QualityReliabilitySolve, SubgroupChartLimits) {
  check_cases({
      {"solve('xbar_r_chart', data='[[5, 6, 4], [6, 7, 5], [5, 5, 6], [4, 6, 5]]')",
       "center_xbar=5.333333333333333 mean_range=1.75 xbar_ucl=7.1235833333333325 "
       "xbar_lcl=3.543083333333333 r_ucl=4.5045 r_lcl=0.0 A2=1.023 D3=0.0 D4=2.574"},
      {"solve('xbar_s_chart', data='[[5, 6, 4], [6, 7, 5], [5, 5, 6], [4, 6, 5]]')",
       "center_xbar=5.333333333333333 mean_sd=0.8943375672974064 xbar_ucl=7.080868939832465 "
       "xbar_lcl=3.585797726834201 s_ucl=2.29665887281974 s_lcl=0.0 A3=1.954 B3=0.0 B4=2.568"},
      // From size 7 on the lower spread limit is positive.
      {"solve('xbar_r_chart', data='[[1, 2, 3, 4, 5, 6, 7], [2, 3, 4, 5, 6, 7, 8]]')",
       "center_xbar=4.5 mean_range=6.0 xbar_ucl=7.013999999999999 xbar_lcl=1.9860000000000002 "
       "r_ucl=11.544 r_lcl=0.45599999999999996 A2=0.419 D3=0.076 D4=1.924"},
      {"solve('xbar_s_chart', data='[[1, 2, 3, 4, 5, 6, 7], [2, 3, 4, 5, 6, 7, 8]]')",
       "center_xbar=4.5 mean_sd=2.160246899469287 xbar_ucl=7.053411835172697 "
       "xbar_lcl=1.9465881648273031 s_ucl=4.0655846648011975 s_lcl=0.25490913413737587 "
       "A3=1.182 B3=0.118 B4=1.882"},
      {"solve('xbar_r_chart', data='[[1, 3], [2, 2]]')",
       "center_xbar=2.0 mean_range=1.0 xbar_ucl=3.88 xbar_lcl=0.1200000000000001 r_ucl=3.267 "
       "r_lcl=0.0 A2=1.88 D3=0.0 D4=3.267"},
      // A negative lower limit is returned as it is.
      {"solve('xbar_s_chart', data='[[-1, 1], [-2, 0]]')",
       "center_xbar=-0.5 mean_sd=1.4142135623730951 xbar_ucl=3.26039386235006 "
       "xbar_lcl=-4.26039386235006 s_ucl=4.620235708272902 s_lcl=0.0 A3=2.659 B3=0.0 B4=3.267"},
      {"solve('xbar_r_chart', data='[[-1, 1], [-2, 0]]')",
       "center_xbar=-0.5 mean_range=2.0 xbar_ucl=3.26 xbar_lcl=-4.26 r_ucl=6.534 r_lcl=0.0 "
       "A2=1.88 D3=0.0 D4=3.267"},
      // Subgroups without spread: nothing is refused.
      {"solve('xbar_r_chart', data='[[5, 5, 5], [5, 5, 5]]')",
       "center_xbar=5.0 mean_range=0.0 xbar_ucl=5.0 xbar_lcl=5.0 r_ucl=0.0 r_lcl=0.0 A2=1.023 "
       "D3=0.0 D4=2.574"},
      {"solve('xbar_s_chart', data='[[5, 5, 5], [5, 5, 5]]')",
       "center_xbar=5.0 mean_sd=0.0 xbar_ucl=5.0 xbar_lcl=5.0 s_ucl=0.0 s_lcl=0.0 A3=1.954 "
       "B3=0.0 B4=2.568"},
      // The largest subgroups.
      {"solve('xbar_r_chart', data='[[1, 2, 3, 4, 5, 6, 7, 8, 9, 10], "
       "[3, 4, 5, 6, 7, 8, 9, 10, 11, 12], [2, 4, 6, 8, 10, 12, 14, 16, 18, 20]]')",
       "center_xbar=8.0 mean_range=12.0 xbar_ucl=11.696 xbar_lcl=4.304 "
       "r_ucl=21.323999999999998 r_lcl=2.676 A2=0.308 D3=0.223 D4=1.777"},
      {"solve('xbar_s_chart', data='[[1, 2, 3, 4, 5, 6, 7, 8, 9, 10], "
       "[3, 4, 5, 6, 7, 8, 9, 10, 11, 12], [2, 4, 6, 8, 10, 12, 14, 16, 18, 20]]')",
       "center_xbar=8.0 mean_sd=4.036867138796656 xbar_ucl=11.935945460326739 "
       "xbar_lcl=4.06405453967326 s_ucl=6.927264010175062 s_lcl=1.14647026741825 A3=0.975 "
       "B3=0.284 B4=1.716"},
  });
}

// For the eight individuals, the sum 412 gives center 51.5 and the moving ranges 3, 6, 4, 3, 5, 3,
// 4 give 28 / 7 = 4.0; the limits then sit 10.64 = 2.66 * 4 from the center, and mr_ucl is 3.267 *
// 4 = 13.068. A lower limit that falls below zero is reported as 0.0.
TEST(QualityReliabilitySolve, IndividualsAndAttributeChartLimits) {
  // p chart traced: 17 defectives over 6 samples of 50 give center 17 / 300; sigma = sqrt(p (1 -
  // p) / 50) ≈ 0.0327 and ucl = p + 3 sigma ≈ 0.1548, while p - 3 sigma is negative and is shown
  // as 0.0. The c chart takes c-bar ± 3 sqrt(c-bar): 65 / 6 ≈ 10.833 gives 20.708 and 0.959.
  check_cases({
      {"solve('individuals_moving_range_chart', x='52, 49, 55, 51, 48, 53, 50, 54')",
       "center=51.5 mean_moving_range=4.0 x_ucl=62.14 x_lcl=40.86 mr_ucl=13.068 mr_lcl=0.0"},
      {"solve('individuals_moving_range_chart', x='7.5, 7.5')",
       "center=7.5 mean_moving_range=0.0 x_ucl=7.5 x_lcl=7.5 mr_ucl=0.0 mr_lcl=0.0"},
      {"solve('p_chart', defectives='2, 3, 1, 4, 2, 5', n=50)",
       "center=0.056666666666666664 ucl=0.15475846041109773 lcl=0.0 "
       "sigma=0.032697264581477016"},
      // The upper limit is capped at 1; counts of 0 and of n pass; n may be written as 100.0.
      {"solve('p_chart', defectives='1, 1, 1', n=2)",
       "center=0.5 ucl=1.0 lcl=0.0 sigma=0.3535533905932738"},
      {"solve('p_chart', defectives='0, 5, 2', n=5)",
       "center=0.4666666666666667 ucl=1.0 lcl=0.0 sigma=0.2231093404090868"},
      {"solve('p_chart', defectives='4, 6, 3, 5, 7, 2, 5', n=100.0)",
       "center=0.045714285714285714 ucl=0.10837371502570423 lcl=0.0 "
       "sigma=0.020886476437139503"},
      {"solve('c_chart', counts='12, 9, 15, 11, 8, 10')",
       "center=10.833333333333334 ucl=20.707542162399086 lcl=0.9591245042675833"},
      // c-bar 9 puts the lower limit exactly at 0; counts need not be whole.
      {"solve('c_chart', counts='9, 9, 9')", "center=9.0 ucl=18.0 lcl=0.0"},
      {"solve('c_chart', counts='2.5, 0, 1')",
       "center=1.1666666666666667 ucl=4.407037015870597 lcl=0.0"},
  });
}

// Traced for mu 50, sigma 2, limits 44 and 58: cp = (58 - 44) / (6 * 2) ≈ 1.1667, cpu = (58 - 50)
// / 6 ≈ 1.333, cpl = (50 - 44) / 6 = 1.0, and cpk is the smaller of cpu and cpl. ppm_out counts
// both tails beyond the limits per million.
TEST(QualityReliabilitySolve, ProcessCapability) {
  check_cases({
      // The two tails exchanged: the same ppm up to rounding.
      {"solve('process_capability', mu=50, sigma=2, lsl=44, usl=58)",
       "cp=1.1666666666666667 cpk=1.0 cpu=1.3333333333333333 cpl=1.0 "
       "ppm_out=1381.5692734632157"},
      // A mean outside the tolerance limits: a negative cpk, and all parts out.
      {"solve('process_capability', mu=14.07, sigma=0.1, lsl=9.8, usl=10.5)",
       "cp=1.1666666666666654 cpk=-11.899999999999999 cpu=-11.899999999999999 "
       "cpl=14.233333333333329 ppm_out=1000000.0"},
      {"solve('process_capability', mu=10.5, sigma=0.1, lsl=9.8, usl=10.5)",
       "cp=1.1666666666666654 cpk=0.0 cpu=0.0 cpl=2.333333333333331 "
       "ppm_out=500000.00000127987"},
      // A centred process: all four indices agree.
      {"solve('process_capability', mu=5, sigma=1, lsl=2, usl=8)",
       "cp=1.0 cpk=1.0 cpu=1.0 cpl=1.0 ppm_out=2699.796063260191"},
  });
}

// The three strings share one set of nine subjects. times and events end in ", " so they splice
// straight into the call before t. Traced: at 6 all 9 are at risk and 3 fail, giving 6 / 9 ≈
// 0.6667; at 10 five remain and 1 fails, giving 0.6667 * 4 / 5 ≈ 0.5333.
TEST(QualityReliabilitySolve, SurvivalEstimates) {
  const std::string curve =
      "event_times=[6.0,10.0,13.0,16.0,22.0,23.0] "
      "survival_curve=[0.6666666666666667,0.5333333333333334,0.4000000000000001,"
      "0.2666666666666668,0.1333333333333334,0.0]";
  const std::string times = "times='6, 6, 6, 7, 10, 13, 16, 22, 23', ";
  const std::string events = "events='1, 1, 1, 0, 1, 1, 1, 1, 1', ";
  // First case traced: at 2, 7 are at risk and 1 fails (6 / 7 ≈ 0.857); at 3, 6 are at risk and 1
  // fails (≈ 0.714); at 5, 4 are at risk and 1 fails (≈ 0.5357). t = 6 falls after that step and
  // before the one at 9, so it takes 0.5357.
  check_cases({
      // An event and a censoring tie at 3: both at risk there, n = 6 and d = 1.
      {"solve('kaplan_meier', times='2, 3, 3, 5, 8, 9, 12', events='1, 0, 1, 1, 0, 1, 1', t=6)",
       "survival=0.5357142857142858 event_times=[2.0,3.0,5.0,9.0,12.0] "
       "survival_curve=[0.8571428571428572,0.7142857142857144,0.5357142857142858,"
       "0.2678571428571429,0.0]"},
      // t at an event time takes that step; before the first step 1.0; after the last, 0.0.
      {"solve('kaplan_meier', " + times + events + "t=10)", "survival=0.5333333333333334 " + curve},
      {"solve('kaplan_meier', " + times + events + "t=-1)", "survival=1.0 " + curve},
      {"solve('kaplan_meier', " + times + events + "t=100)", "survival=0.0 " + curve},
      // The order of the subjects does not matter.
      {"solve('kaplan_meier', times='23, 6, 16, 7, 6, 13, 22, 10, 6', " + events + "t=12)",
       "survival=0.5333333333333334 " + curve},
      {"solve('kaplan_meier', times='4, 5, 6', events='0, 0, 0', t=5)",
       "survival=1.0 event_times=[] survival_curve=[]"},
      // The groups swapped: the same statistic, the other group's counts.
      {"solve('log_rank_test', times1='1, 1, 2, 2, 3, 4, 4', events1='1, 1, 1, 1, 1, 1, 1', "
       "times2='6, 6, 6, 7, 10, 13, 16', events2='1, 1, 1, 0, 1, 1, 1')",
       "chi_square=13.81148342629696 p_value=0.00020209722320530527 observed_1=7.0 "
       "expected_1=2.5777777777777775"},
      {"solve('log_rank_test', times1='5, 8, 12, 20', events1='1, 1, 0, 1', "
       "times2='3, 4, 9, 10', events2='1, 1, 1, 0')",
       "chi_square=0.5818837585002068 p_value=0.445574893590188 observed_1=3.0 "
       "expected_1=3.8380952380952382"},
      {"solve('log_rank_test', times1='3, 5, 7', events1='1, 0, 1', times2='3, 5, 7', "
       "events2='1, 0, 1')",
       "chi_square=0.0 p_value=1.0 observed_1=2.0 expected_1=2.0"},
  });
}

// Series multiplies the reliabilities (0.8 * 0.85 = 0.68), and parallel takes 1 minus the product
// of the unreliabilities (1 - 0.2 * 0.15 = 0.97). k-out-of-n sums the binomial terms from k to n:
// for n 3, k 1, r 0.5 that is 0.375 + 0.375 + 0.125 = 0.875. Whole floats such as 3.0 are accepted
// for n and k.
TEST(QualityReliabilitySolve, SystemReliability) {
  check_cases({
      {"solve('series_system_reliability', r='0.8, 0.85')", "reliability=0.68"},
      {"solve('series_system_reliability', r='0.9, 0')", "reliability=0.0"},
      {"solve('parallel_system_reliability', r='0.8, 0.85')", "reliability=0.97"},
      // 1 - (1 - r), not r itself.
      {"solve('parallel_system_reliability', r='0.1')", "reliability=0.09999999999999998"},
      {"solve('parallel_system_reliability', r='0.3, 1')", "reliability=1.0"},
      {"solve('k_out_of_n_reliability', n=5, k=3, r=0.85)", "reliability=0.9733881249999999"},
      {"solve('k_out_of_n_reliability', n=3, k=3, r=0.9)", "reliability=0.7290000000000001"},
      {"solve('k_out_of_n_reliability', n=3, k=1, r=0.5)", "reliability=0.875"},
      {"solve('k_out_of_n_reliability', n=4, k=2, r=0.9)", "reliability=0.9963"},
      {"solve('k_out_of_n_reliability', n=6, k=3, r=0.85)", "reliability=0.99411484375"},
      {"solve('k_out_of_n_reliability', n=3.0, k=2.0, r=0.9)", "reliability=0.9720000000000001"},
      // The largest n whose coefficients all fit a float, and a larger n whose terms do.
      {"solve('k_out_of_n_reliability', n=1029, k=1, r=0.5)", "reliability=1.0"},
      {"solve('k_out_of_n_reliability', n=1030, k=531, r=0.5)", "reliability=0.16704237191709032"},
      {"solve('k_out_of_n_reliability', n=1029, k=1, r=0)", "reliability=0.0"},
      {"solve('k_out_of_n_reliability', n=1029, k=600, r=1)", "reliability=1.0"},
  });
}

// Exponential traced: mtbf 5000 gives rate 0.0002 and R = exp(-0.16) ≈ 0.852. Weibull traced for
// beta 1.5, eta 2000, t 1200: (0.6)^1.5 ≈ 0.4648 and R = exp(-0.4648) ≈ 0.628; hazard = (beta /
// eta) (t / eta)^(beta - 1) ≈ 0.00075 * 0.7746; mttf = eta * Gamma(1 + 1 / beta) ≈ 2000 * 0.9027.
TEST(QualityReliabilitySolve, LifetimeReliability) {
  check_cases({
      {"solve('exponential_reliability', t=800, mtbf=5000)",
       "reliability=0.8521437889662113 unreliability=0.14785621103378865 mttf=5000.0 "
       "failure_rate=0.0002"},
      // The mean from an MTBF is 1 / (1 / m).
      {"solve('exponential_reliability', t=10, mtbf=49)",
       "reliability=0.8153958055474629 unreliability=0.18460419445253706 "
       "mttf=49.00000000000001 failure_rate=0.02040816326530612"},
      {"solve('exponential_reliability', t=10, mtbf=3)",
       "reliability=0.03567399334725241 unreliability=0.9643260066527476 mttf=3.0 "
       "failure_rate=0.3333333333333333"},
      {"solve('exponential_reliability', t=0, rate=0.5)",
       "reliability=1.0 unreliability=0.0 mttf=2.0 failure_rate=0.5"},
      {"solve('weibull_reliability', beta=1.5, eta=2000, t=1200)",
       "reliability=0.6282871313089982 unreliability=0.37171286869100184 "
       "hazard_rate=0.0005809475019311126 mttf=1805.4905859018672"},
      // beta = 1 is the exponential model with rate 1 / eta.
      {"solve('weibull_reliability', beta=1, eta=1000, t=1000)",
       "reliability=0.36787944117144233 unreliability=0.6321205588285577 hazard_rate=0.001 "
       "mttf=1000.0"},
      // At t = 0 the hazard rate is infinite (null in the answer) for beta < 1, 1 / eta for
      // beta = 1 and 0 for beta > 1.
      {"solve('weibull_reliability', beta=0.5, eta=100, t=0)",
       "reliability=1.0 unreliability=0.0 hazard_rate=null mttf=200.0"},
      {"solve('weibull_reliability', beta=1, eta=100, t=0)",
       "reliability=1.0 unreliability=0.0 hazard_rate=0.01 mttf=100.0"},
      {"solve('weibull_reliability', beta=2, eta=100, t=0)",
       "reliability=1.0 unreliability=0.0 hazard_rate=0.0 mttf=88.62269254527581"},
      // Gamma(1 + 1/beta) near 5.3e305 still fits.
      {"solve('weibull_reliability', beta=0.0059, eta=1, t=1)",
       "reliability=0.36787944117144233 unreliability=0.6321205588285577 hazard_rate=0.0059 "
       "mttf=5.325203114670031e+305"},
  });
}

// Through solve a core's refusal gains "INVALID_INPUT: ", the procedure's title and a final
// period; the same sigma refusal reads "refused: sigma must be a positive number" when the core is
// called directly. Each prefix ends in ": " so a message can be appended to it.
TEST(QualityReliabilitySolve, RefusalsNameTheProcedure) {
  const std::string xbar_r = "INVALID_INPUT: X-bar and R control chart limits: ";
  const std::string xbar_s = "INVALID_INPUT: X-bar and S control chart limits: ";
  const std::string p = "INVALID_INPUT: p chart limits (fraction defective): ";
  const std::string c = "INVALID_INPUT: c chart limits (defects per unit): ";
  const std::string capability =
      "INVALID_INPUT: Process capability (Cp, Cpk) and expected nonconforming: ";
  const std::string km = "INVALID_INPUT: Kaplan-Meier survival estimate: ";
  const std::string log_rank = "INVALID_INPUT: Log-rank test comparing two survival curves: ";
  const std::string series = "INVALID_INPUT: Reliability of a series system: ";
  const std::string parallel = "INVALID_INPUT: Reliability of a parallel system: ";
  const std::string k_of_n = "INVALID_INPUT: k-out-of-n system reliability: ";
  const std::string exponential =
      "INVALID_INPUT: Exponential reliability (constant failure rate): ";
  const std::string weibull = "INVALID_INPUT: Weibull reliability, hazard rate and MTTF: ";
  // The same shape message serves both subgroup charts; the subgroup size limit of 2 to 10 is a
  // separate message.
  const std::string two_rows = "the subgroup table needs at least 2 rows and 2 columns.";
  // Several cases pin down which check runs first when two inputs are bad. The exponential call
  // with neither rate nor mtbf gets the same message as the one that gives both.
  check_cases({
      {"solve('xbar_r_chart', data='[[5, 6, 4, 1, 2, 3, 4, 5, 6, 7, 8], "
       "[6, 7, 5, 1, 2, 3, 4, 5, 6, 7, 8]]')",
       xbar_r + "subgroup sizes from 2 to 10 are supported."},
      {"solve('xbar_s_chart', data='[[5, 6, 4]]')", xbar_s + two_rows},
      // One row of 11: the size of the table is checked before the subgroup size.
      {"solve('xbar_r_chart', data='[[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]]')", xbar_r + two_rows},
      {"solve('xbar_s_chart', data='[[1], [2]]')", xbar_s + two_rows},
      {"solve('p_chart', defectives='4, 6, 3', n=5)",
       p + "each count of defectives must be a whole number between 0 and n."},
      {"solve('p_chart', defectives='2.5, 1', n=5)",
       p + "each count of defectives must be a whole number between 0 and n."},
      {"solve('p_chart', defectives='-1, 1', n=5)",
       p + "each count of defectives must be a whole number between 0 and n."},
      {"solve('p_chart', defectives='0, 0, 0', n=5)",
       p + "the average fraction defective is 0 or 1."},
      {"solve('p_chart', defectives='5, 5', n=5)", p + "the average fraction defective is 0 or 1."},
      {"solve('c_chart', counts='0, 0, 0')", c + "the average count must be positive."},
      {"solve('c_chart', counts='3, -1, 4')", c + "counts must be >= 0."},
      {"solve('process_capability', mu=10.2, sigma=0.1, lsl=10.8, usl=10.5)",
       capability + "the upper specification limit must exceed the lower one."},
      {"solve('process_capability', mu=10.2, sigma=0.1, lsl=10.5, usl=10.5)",
       capability + "the upper specification limit must exceed the lower one."},
      // sigma is checked first.
      {"solve('process_capability', mu=10.2, sigma=0, lsl=10.8, usl=10.5)",
       capability + "sigma must be a positive number."},
      {"solve('process_capability', mu=10.2, sigma=-0.1, lsl=9.8, usl=10.5)",
       capability + "sigma must be a positive number."},
      {"solve('kaplan_meier', times='6, 7, 10', events='1, 2, 1', t=8)",
       km + "event indicators must be 1 (event) or 0 (censored)."},
      {"solve('kaplan_meier', times='6, 7, 10', events='1, 0.5, 1', t=8)",
       km + "event indicators must be 1 (event) or 0 (censored)."},
      // The count before the indicators, the indicators before the times.
      {"solve('kaplan_meier', times='6, 7', events='1, 2, 1', t=8)",
       km + "give one event indicator per time."},
      {"solve('kaplan_meier', times='6, -7, 10', events='1, 2, 1', t=8)",
       km + "event indicators must be 1 (event) or 0 (censored)."},
      {"solve('kaplan_meier', times='6, -7, 10', events='1, 0, 1', t=8)",
       km + "times must be >= 0."},
      // A fault in group 2 reads as in group 1.
      {"solve('log_rank_test', times1='5, 8', events1='1, 1', times2='3, 4', events2='1, 2')",
       log_rank + "event indicators must be 1 (event) or 0 (censored)."},
      {"solve('log_rank_test', times1='5, 8', events1='1, 1', times2='3, -4', events2='1, 1')",
       log_rank + "times must be >= 0."},
      // Nobody of group 2 at risk at the event times; both at risk and both failing; no event.
      {"solve('log_rank_test', times1='10, 20', events1='1, 1', times2='1, 2', events2='0, 0')",
       log_rank + "the log-rank variance is zero (no informative event times)."},
      {"solve('log_rank_test', times1='5', events1='1', times2='5', events2='1')",
       log_rank + "the log-rank variance is zero (no informative event times)."},
      {"solve('log_rank_test', times1='5, 6', events1='0, 0', times2='5, 7', events2='0, 0')",
       log_rank + "the log-rank variance is zero (no informative event times)."},
      {"solve('series_system_reliability', r='0.95, 1.9')",
       series + "each reliability must be between 0 and 1."},
      {"solve('parallel_system_reliability', r='0.95, 1.9')",
       parallel + "each reliability must be between 0 and 1."},
      {"solve('parallel_system_reliability', r='-0.1, 0.5')",
       parallel + "each reliability must be between 0 and 1."},
      {"solve('k_out_of_n_reliability', n=3, k=4, r=0.9)", k_of_n + "k cannot exceed n."},
      {"solve('k_out_of_n_reliability', n=5, k=3, r=1.265)",
       k_of_n + "r must be a probability between 0 and 1."},
      // The r check comes before the comparison of k and n.
      {"solve('k_out_of_n_reliability', n=3, k=4, r=-0.1)",
       k_of_n + "r must be a probability between 0 and 1."},
      {"solve('exponential_reliability', t=1000)",
       exponential + "give either the failure rate or the MTBF (not both)."},
      {"solve('exponential_reliability', t=1000, rate=0.0002, mtbf=5000)",
       exponential + "give either the failure rate or the MTBF (not both)."},
      {"solve('exponential_reliability', t=1000, rate=-0.0002)",
       exponential + "the failure rate must be a positive number."},
      {"solve('exponential_reliability', t=1000, rate=0)",
       exponential + "the failure rate must be a positive number."},
      {"solve('exponential_reliability', t=1000, mtbf=0)",
       exponential + "the MTBF must be a positive number."},
      {"solve('exponential_reliability', t=-1, rate=0.0002)", exponential + "t must be >= 0."},
      {"solve('exponential_reliability', t=-1, rate=-0.0002)",
       exponential + "the failure rate must be a positive number."},
      {"solve('weibull_reliability', beta=-2, eta=1000, t=500)",
       weibull + "the shape beta must be a positive number."},
      {"solve('weibull_reliability', beta=0, eta=1000, t=500)",
       weibull + "the shape beta must be a positive number."},
      {"solve('weibull_reliability', beta=2, eta=0, t=500)",
       weibull + "the scale eta must be a positive number."},
      {"solve('weibull_reliability', beta=2, eta=1000, t=-1)", weibull + "t must be >= 0."},
  });
}

// The catalogue bounds each list's length and each count, and the engine refuses what lies
// outside before any procedure runs; without those bounds the procedures' own checks are what
// the user reads.
TEST(QualityReliabilitySolve, CountAndBoundRefusalsOfTheProcedures) {
  // With the catalogue's bounds in place, the engine's refusal names the input and the bound, not
  // the procedure.
  check_cases({
      {"solve('individuals_moving_range_chart', x='10.2')",
       "INVALID_INPUT: x: needs at least 2 entries, got 1."},
      {"solve('p_chart', defectives='1, 2', n=0)", "INVALID_INPUT: n: must be at least 1, got 0."},
  });

  // A copy of the model with every input's min_length, max_length and min cleared, for every
  // procedure, so these inputs reach the cores. Other bounds are left as they are.
  ModelPack unbounded = statistics_model();
  for (Procedure& proc : unbounded.procedures) {
    for (ProcedureInput& input : proc.inputs) {
      input.min_length.reset();
      input.max_length.reset();
      input.min.reset();
    }
  }
  // Builds 21 copies of "0.5" joined by ", ", one more than the 20 components that series and
  // parallel systems accept.
  std::string twenty_one = "0.5";
  for (int i = 1; i < 21; ++i) twenty_one += ", 0.5";
  // These expectations leave out the "INVALID_INPUT: " prefix; the loop below adds it to each one.
  const std::vector<Case> cases = {
      {"solve('individuals_moving_range_chart', x='10.2')",
       "Individuals and moving range (I-MR) chart limits: the sample needs at least 2 values."},
      {"solve('p_chart', defectives='1, 2', n=0)",
       "p chart limits (fraction defective): n must be a whole number >= 1."},
      {"solve('series_system_reliability', r='" + twenty_one + "')",
       "Reliability of a series system: at most 20 components."},
      {"solve('parallel_system_reliability', r='" + twenty_one + "')",
       "Reliability of a parallel system: at most 20 components."},
      // The range of each reliability is checked before the count.
      {"solve('parallel_system_reliability', r='1.5, " + twenty_one + "')",
       "Reliability of a parallel system: each reliability must be between 0 and 1."},
      {"solve('k_out_of_n_reliability', n=0, k=1, r=0.5)",
       "k-out-of-n system reliability: n must be a whole number >= 1."},
      {"solve('k_out_of_n_reliability', n=3, k=0, r=0.5)",
       "k-out-of-n system reliability: k must be a whole number >= 1."},
  };
  // Solved on the unbounded copy, not through solved, which uses the bounded model.
  for (const Case& c : cases)
    EXPECT_EQ(shown(solve_call(unbounded, c.call)), "INVALID_INPUT: " + c.expected)
        << c.call;
  // Twenty components are accepted.
  std::string twenty = "0.5";
  // Twenty copies, the most that is accepted. The bounded model is used here, and 0.5^20 =
  // 9.5367431640625e-7 is exact in a double.
  for (int i = 1; i < 20; ++i) twenty += ", 0.5";
  EXPECT_EQ(solved("solve('series_system_reliability', r='" + twenty + "')"),
            "reliability=9.5367431640625e-7");
}

// An absent required input is not a refusal: the outcome is NEEDS_INPUT and the message names the
// missing inputs in order, for example "times2, events2".
TEST(QualityReliabilitySolve, MissingInputsAreAskedFor) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"solve('p_chart', defectives='4, 6, 3')", "p_chart needs n ("},
      {"solve('weibull_reliability', beta=2, t=500)", "weibull_reliability needs eta ("},
      {"solve('process_capability', mu=10.2, lsl=9.8, usl=10.5)",
       "process_capability needs sigma ("},
      {"solve('log_rank_test', times1='6, 7', events1='1, 1')",
       "log_rank_test needs times2, events2 ("},
  };
  // Only the message's start up to the opening parenthesis is compared; the text after it is not
  // fixed by this test.
  for (const auto& [call, message] : cases) {
    const Answer answer = solve_call(statistics_model(), call);
    EXPECT_EQ(answer.outcome, "NEEDS_INPUT") << call;
    EXPECT_TRUE(answer.message.starts_with(message)) << call << ": " << answer.message;
  }
}

// Valid inputs whose intermediate values leave the float range: answered where the result
// itself fits, refused with a message otherwise, never an engine defect.
TEST(QualityReliabilitySolve, ValuesBeyondTheFloatRange) {
  // The shared ending of the chart refusals, appended to each procedure's title. Capability,
  // exponential and Weibull overflows have messages of their own, written out in full.
  const std::string beyond =
      ": the values are too large to compute this result in floating-point arithmetic.";
  const std::string mttf =
      "INVALID_INPUT: Weibull reliability, hazard rate and MTTF: the mean time to failure is too "
      "large to represent as a floating-point number.";
  // Traced overflows: 1e308 - (-1e308) as a range, and 1e308 + 1e308 in a mean or a sum, are
  // infinite; sigma 1e-310 makes cp = 2 / 6e-310 ≈ 3.3e309; rate 1e-310 makes the mean 1e310.
  // lambda t = 1e310 still fits a survival of exactly 0.
  check_cases({
      {"solve('xbar_r_chart', data='[[1e308, -1e308], [0, 0]]')",
       "INVALID_INPUT: X-bar and R control chart limits" + beyond},
      {"solve('xbar_s_chart', data='[[1e308, 1e308], [0, 0]]')",
       "INVALID_INPUT: X-bar and S control chart limits" + beyond},
      {"solve('individuals_moving_range_chart', x='1.7e308, -1.7e308')",
       "INVALID_INPUT: Individuals and moving range (I-MR) chart limits" + beyond},
      {"solve('c_chart', counts='1e308, 1e308')",
       "INVALID_INPUT: c chart limits (defects per unit)" + beyond},
      {"solve('process_capability', mu=0, sigma=1e-310, lsl=-1, usl=1)",
       "INVALID_INPUT: Process capability (Cp, Cpk) and expected nonconforming: the capability "
       "indices are too large to represent as floating-point numbers."},
      {"solve('exponential_reliability', t=1, rate=1e-310)",
       "INVALID_INPUT: Exponential reliability (constant failure rate): the mean time to failure "
       "is too large to represent as a floating-point number."},
      // lambda t beyond the float range: survival exactly 0.
      {"solve('exponential_reliability', t=1e300, rate=1e10)",
       "reliability=0.0 unreliability=1.0 mttf=1e-10 failure_rate=10000000000.0"},
      // Gamma(201) is beyond the float range, and so is the mean of this scale.
      {"solve('weibull_reliability', beta=0.005, eta=1000, t=500)", mttf},
      {"solve('weibull_reliability', beta=100, eta=1, t=10000)",
       "INVALID_INPUT: Weibull reliability, hazard rate and MTTF: the hazard rate is too large to "
       "represent as a floating-point number."},
      // (t / eta)^beta = 1e320: survival exactly 0; the hazard rate and the mean fit.
      {"solve('weibull_reliability', beta=1.6, eta=1, t=1e200)",
       "reliability=0.0 unreliability=1.0 hazard_rate=1.6000000000000656e+120 "
       "mttf=0.8965742800565981"},
  });
  // Past n = 1029 a binomial coefficient leaves the float range; the sum is formed otherwise, up
  // to 100000 components.
  check_cases({
      {"solve('k_out_of_n_reliability', n=1030, k=1, r=0.5)", "reliability=1.0"},
      {"solve('k_out_of_n_reliability', n=100001, k=2, r=0.5)",
       "INVALID_INPUT: k-out-of-n system reliability: n must be at most 100000 components."},
  });
}

}  // namespace
}  // namespace tn::stats
