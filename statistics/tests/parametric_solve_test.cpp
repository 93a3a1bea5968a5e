// The parametric tests, effect sizes, power and sample sizes end to end: a request through the
// engine's solve on the statistics model, the procedure core and its checked run, and the answer
// the user sees. Expected values were recomputed outside the program with the same order of
// floating-point operations.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dispatcher.h"
#include "solve_test_util.h"

namespace tn::stats::testing {
namespace {

// The three catalogue topics this file covers. The worked-example test and the defaults test both
// skip every procedure of the statistics model whose topic is not spelled exactly as one of these
// strings, so a procedure filed under another topic is checked by neither of them.
const std::set<std::string> kTopics = {"hypothesis tests", "effect sizes", "power and sample size"};

// Walks the catalogue instead of the map below. Every procedure in the three topics must then have
// an entry: a new procedure fails the ASSERT_NE, and a renamed or re-filed one leaves seen short
// of the map's size.
TEST(ParametricSolve, EveryWorkedExampleGivesItsValues) {
  // Keyed by procedure key. Each value is the full shown answer of that procedure's structured
  // example: outputs as symbol=value pairs separated by single spaces, lists in brackets without
  // spaces. Several reappear below under other inputs: Bartlett's 8.618... with groups g1, g2 and
  // g5, Levene's 4.977... with g4, and Cohen's d of 1.6057... with its sign flipped when the two
  // samples are swapped.
  const std::map<std::string, std::string> expected = {
      {"bartlett_test", "statistic=8.618215556185413 df=2 p_value=0.013445540650031874"},
      {"chi_square_goodness_of_fit",
       "chi_square=2.9 df=4 p_value=0.5746972058298042 expected=[20.0,20.0,20.0,20.0,20.0]"},
      {"chi_square_independence",
       "chi_square=1.0101010101010102 df=1 p_value=0.31487864133641985 "
       "expected=[[22.5,27.5],[22.5,27.5]]"},
      {"chi_square_variance_test",
       "chi_square=6.666666666666667 df=5 p_value=0.49326830437210445 sample_variance=0.12"},
      {"cohens_d", "d=1.6057930839841819 hedges_g=1.4503937532760351 pooled_sd=2.3664319132398464"},
      {"f_test_variances", "f=9.714285714285714 df1=5 df2=4 p_value=0.04685703619078499"},
      {"levene_test", "w=4.977272727272727 p_value=0.0266649501869476 df1=2 df2=12"},
      {"paired_t_test",
       "t=6.3948117268045195 df=4 p_value=0.0030701520818274476 mean_difference=6.2"},
      {"power_one_sample_z", "power=0.7819079987319799"},
      {"power_two_sample_z", "power=0.49068556766996907"},
      {"proportion_z_test", "z=1.5999999999999992 p_value=0.10959858339911621 proportion=0.58"},
      {"sample_size_mean", "n=217 n_exact=216.08205866404455"},
      {"sample_size_proportion", "n=1068 n_exact=1067.0718946372572"},
      {"sample_size_two_means", "n_per_group=63 n_exact=62.79088407460958"},
      {"t_test_one_sample",
       "t=1.88982236504614 df=5 p_value=0.11738679514629244 mean=5.166666666666667 "
       "standard_deviation=0.2160246899469286"},
      {"t_test_summary_statistics",
       "t=1.733785460790376 df=25 p_value=0.0952738392963551 difference=3.0"},
      {"t_test_two_sample_pooled",
       "t=2.5389817981680323 df=8 p_value=0.0347658418981868 difference=3.8000000000000007"},
      {"two_proportion_z_test",
       "z=2.1908902300206647 p_value=0.02845973691631057 pooled_proportion=0.375 "
       "difference=0.15000000000000002"},
      {"welch_t_test",
       "t=2.538981798168032 df=7.174149270803547 p_value=0.03794551168052193 "
       "difference=3.8000000000000007"},
      {"z_test_mean", "z=2.4 p_value=0.016395071849192276"},
  };
  // Counts the procedures of the three topics. The find below only proves that each of them has an
  // entry, and this count proves the converse: a map entry whose procedure was removed or moved to
  // another topic makes seen smaller than expected.size().
  std::size_t seen = 0;
  for (const Procedure& proc : statistics_model().procedures) {
    // Only an exact topic match counts. Procedures of other topics are skipped before seen is
    // raised, so they neither need nor may have an entry.
    if (!kTopics.contains(proc.topic)) continue;
    ++seen;
    const auto it = expected.find(proc.key);
    // ASSERT rather than EXPECT, because the lines below read it->second, which would dereference
    // end() for a procedure without an entry. The first missing key therefore ends the whole test.
    ASSERT_NE(it, expected.end()) << proc.key;
    // The structured example is a complete solve('key', ...) call text. It runs through the same
    // parsing, checks and core as a user's request, so this tests the catalogue's example inputs
    // as well as the arithmetic.
    const Answer answer = solve_call(statistics_model(), proc.structured_example);
    // The whole shown text must match, so an output that is added, dropped, renamed or reordered
    // fails here, as does a change in the last digit of any value.
    EXPECT_EQ(shown(answer), it->second) << proc.key;
    // Also requires the answer's value to be set. A matching shown text alone would not show that
    // the answer carries that value.
    EXPECT_TRUE(answer.value.has_value()) << proc.key;
  }
  // With 20 map entries, this passes only when exactly 20 procedures of these topics exist.
  // Together with the find above, this makes the map and the catalogue agree one to one.
  EXPECT_EQ(seen, expected.size());
}

// Tails by alternative: a statistic of 0 gives 1.0 two-sided and 0.5 one-sided; swapping the
// samples turns "greater" into the lower tail.
TEST(ParametricSolve, ZTests) {
  // Worked check of the one-proportion cases at the edges: x=0 of n=10 still answers because the
  // standard error uses p0, not the sample proportion. sqrt(0.3 * 0.7 / 10) = 0.14491, and (0 -
  // 0.3) / 0.14491 = -2.0702; with x=10, 0.7 / 0.14491 = 4.8305. For x1=30, x2=45 of 100 each, the
  // pooled proportion is 75/200 = 0.375, and -0.15 / sqrt(0.375 * 0.625 * 0.02) = -2.1909. Its
  // 'less' p-value, 0.01423, is exactly half the two-sided 0.02846.
  check_cases({
      {"solve('z_test_mean', xbar=103, mu0=100, sigma=12, n=49, alternative='greater')",
       "z=1.75 p_value=0.04005915686381709"},
      {"solve('z_test_mean', xbar=50, mu0=50, sigma=5, n=36)", "z=0.0 p_value=1.0"},
      {"solve('z_test_mean', xbar=50, mu0=50, sigma=5, n=36, alternative='greater')",
       "z=0.0 p_value=0.5"},
      {"solve('z_test_mean', xbar=50, mu0=50, sigma=5, n=36, alternative='less')",
       "z=0.0 p_value=0.5"},
      {"solve('z_test_mean', xbar=60, mu0=50, sigma=1, n=1)",
       "z=10.0 p_value=1.5239706048321186e-23"},
      {"solve('proportion_z_test', x=45, n=120, p0=0.3, alternative='greater')",
       "z=1.7928429140015907 p_value=0.03649902271505775 proportion=0.375"},
      {"solve('proportion_z_test', x=0, n=10, p0=0.3)",
       "z=-2.0701966780270626 p_value=0.038433930236781745 proportion=0.0"},
      {"solve('proportion_z_test', x=10, n=10, p0=0.3)",
       "z=4.83045891539648 p_value=1.3621872098901492e-6 proportion=1.0"},
      {"solve('two_proportion_z_test', x1=120, n1=400, x2=90, n2=380, alternative='greater')",
       "z=1.9876946336070143 p_value=0.023422736398744166 pooled_proportion=0.2692307692307692 "
       "difference=0.06315789473684211"},
      {"solve('two_proportion_z_test', x1=30, n1=100, x2=45, n2=100)",
       "z=-2.1908902300206647 p_value=0.02845973691631057 pooled_proportion=0.375 "
       "difference=-0.15000000000000002"},
      {"solve('two_proportion_z_test', x1=30, n1=100, x2=45, n2=100, alternative='less')",
       "z=-2.1908902300206647 p_value=0.014229868458155284 pooled_proportion=0.375 "
       "difference=-0.15000000000000002"},
      {"solve('two_proportion_z_test', x1=0, n1=100, x2=3, n2=100)",
       "z=-1.74518918148945 p_value=0.08095194377738098 pooled_proportion=0.015 difference=-0.03"},
  });
}

// The pair x='5, 5, 5' and y='1, 2, 3' separates the two forms. Variances are 0 and 1, so Welch's
// standard error is sqrt(0/3 + 1/3) = 0.57735 and t = 3 / 0.57735 = 5.196. Its degrees of freedom
// are (1/3)^2 / ((1/3)^2 / 2) = 2.0, a float. The pooled variance is (0 + 2) / 4 = 0.5, which
// gives the same standard error and t but the whole df 4, hence a smaller p-value.
TEST(ParametricSolve, TTests) {
  // For x='4, 6' and mu0=5, the mean equals mu0, so t is 0. Two-sided gives 1.0, and either
  // one-sided alternative gives 0.5. Welch with 'less' puts the positive t in the lower tail: 1 -
  // 0.0379455/2 = 0.9810272, the complement of half the two-sided worked example.
  check_cases({
      {"solve('t_test_one_sample', x='98, 102, 95, 97, 99, 96', mu0=100, alternative='less')",
       "t=-2.1371868349696492 df=5 p_value=0.04281080263985618 mean=97.83333333333333 "
       "standard_deviation=2.48327740429189"},
      {"solve('t_test_one_sample', x='4, 6', mu0=5)",
       "t=0.0 df=1 p_value=1.0 mean=5.0 standard_deviation=1.4142135623730951"},
      {"solve('t_test_one_sample', x='4, 6', mu0=5, alternative='greater')",
       "t=0.0 df=1 p_value=0.5 mean=5.0 standard_deviation=1.4142135623730951"},
      {"solve('t_test_one_sample', x='4, 6', mu0=5, alternative='less')",
       "t=0.0 df=1 p_value=0.5 mean=5.0 standard_deviation=1.4142135623730951"},
      // Equal values whose plain mean rounds off them (0.10000000000000002) are still equal.
      {"solve('t_test_one_sample', x='0.1, 0.1, 0.1', mu0=0)",
       "INVALID_INPUT: One-sample t-test: all values are equal: the t statistic is undefined."},
      {"solve('paired_t_test', x='5.2, 6.1, 5.8, 6.4', y='4.9, 5.7, 5.9, 5.8', "
       "alternative='greater')",
       "t=2.0380986614602685 df=3 p_value=0.06714609691852158 mean_difference=0.2999999999999998"},
      {"solve('welch_t_test', x='12, 15, 11, 18, 14', y='10, 9, 13, 11, 8', alternative='less')",
       "t=2.538981798168032 df=7.174149270803547 p_value=0.9810272441597391 "
       "difference=3.8000000000000007"},
      {"solve('welch_t_test', x='5.1, 4.9, 5.6, 5.8', y='4.2, 4.8, 4.4, 4.0, 4.6')",
       "t=3.7503246612706818 df=5.4881209503239745 p_value=0.011200055197946904 "
       "difference=0.9499999999999993"},
      {"solve('t_test_two_sample_pooled', x='5.1, 4.9, 5.6, 5.8', y='4.2, 4.8, 4.4, 4.0, 4.6')",
       "t=3.885303006255516 df=7 p_value=0.00601170301892403 difference=0.9499999999999993"},
      {"solve('welch_t_test', x='5, 5, 5', y='1, 2, 3')",
       "t=5.196152422706632 df=2.0 p_value=0.03509871864598464 difference=3.0"},
      {"solve('t_test_two_sample_pooled', x='5, 5, 5', y='1, 2, 3')",
       "t=5.196152422706632 df=4 p_value=0.006533376338915147 difference=3.0"},
      {"solve('t_test_summary_statistics', m1=20, s1=4, n1=15, m2=17, s2=5, n2=12, "
       "variance='welch')",
       "t=1.6903085094570331 df=20.852573482028465 p_value=0.10586433318475875 difference=3.0"},
      {"solve('t_test_summary_statistics', m1=3.4, s1=0.8, n1=30, m2=3.0, s2=1.1, n2=25, "
       "variance='welch', alternative='greater')",
       "t=1.514745875360486 df=42.919075023316495 p_value=0.06858367578390201 "
       "difference=0.3999999999999999"},
  });
}

// Equal values give chi_square 0.0 without a refusal; an absent g3 before a given g4 or g5 leaves
// no gap; Levene's two centres agree on symmetric groups.
TEST(ParametricSolve, TestsOfVariances) {
  // The numbers show how the two-sided p-value is formed. For the first sample, chi_square = 5 *
  // 0.12 / 0.09 = 6.667; 'greater' gives 0.24663 and 'less' gives 0.75337, which sum to 1. The
  // worked example's two-sided value is 0.49327, twice the smaller tail. For '21, 21, 21' the
  // lower tail is 0, so two-sided gives 0.0 while 'greater' gives 1.0. Swapping the F samples
  // gives f = 1/9.714 = 0.10294 with the same two-sided p-value.
  check_cases({
      {"solve('chi_square_variance_test', x='10.2, 9.8, 10.5, 10.1, 9.6, 10.4', sigma0=0.3, "
       "alternative='greater')",
       "chi_square=6.666666666666667 df=5 p_value=0.24663415218605222 sample_variance=0.12"},
      {"solve('chi_square_variance_test', x='10.2, 9.8, 10.5, 10.1, 9.6, 10.4', sigma0=0.3, "
       "alternative='less')",
       "chi_square=6.666666666666667 df=5 p_value=0.7533658478139478 sample_variance=0.12"},
      {"solve('chi_square_variance_test', x='52, 48, 55, 45, 50, 58, 41', sigma0=4, "
       "alternative='greater')",
       "chi_square=12.678571428571429 df=6 p_value=0.04843390567356849 "
       "sample_variance=33.80952380952381"},
      {"solve('chi_square_variance_test', x='21, 21, 21', sigma0=1)",
       "chi_square=0.0 df=2 p_value=0.0 sample_variance=0.0"},
      {"solve('chi_square_variance_test', x='21, 21, 21', sigma0=1, alternative='greater')",
       "chi_square=0.0 df=2 p_value=1.0 sample_variance=0.0"},
      {"solve('chi_square_variance_test', x='3, 5', sigma0=1)",
       "chi_square=2.0 df=1 p_value=0.31459841410057066 sample_variance=2.0"},
      {"solve('f_test_variances', x='21, 24, 19, 26, 23, 25', y='22, 23, 22, 24, 23', "
       "alternative='greater')",
       "f=9.714285714285714 df1=5 df2=4 p_value=0.023428518095392495"},
      {"solve('f_test_variances', x='21, 24, 19, 26, 23, 25', y='22, 23, 22, 24, 23', "
       "alternative='less')",
       "f=9.714285714285714 df1=5 df2=4 p_value=0.9765714819046075"},
      {"solve('f_test_variances', x='22, 23, 22, 24, 23', y='21, 24, 19, 26, 23, 25')",
       "f=0.10294117647058824 df1=4 df2=5 p_value=0.04685703619078499"},
      {"solve('f_test_variances', x='22, 23, 22, 24, 23', y='21, 24, 19, 26, 23, 25', "
       "alternative='greater')",
       "f=0.10294117647058824 df1=4 df2=5 p_value=0.9765714819046075"},
      {"solve('f_test_variances', x='1, 2, 3', y='4, 5, 6')", "f=1.0 df1=2 df2=2 p_value=1.0"},
      {"solve('f_test_variances', x='0.1, 0.1, 0.1', y='1, 2, 3')",
       "INVALID_INPUT: F-test for equality of two variances: a sample has zero variance."},
      {"solve('bartlett_test', g1='5.1, 6.3, 4.2, 7.0', g2='5.0, 5.2, 4.9, 5.1')",
       "statistic=8.145503254971933 df=1 p_value=0.004316807338806683"},
      {"solve('bartlett_test', g1='1, 2, 3', g2='4, 5, 6')", "statistic=0.0 df=1 p_value=1.0"},
      {"solve('bartlett_test', g1='21, 24, 19, 26, 23', g2='22, 23, 22, 24, 23', g5='18, 28, 20, "
       "30, 24')",
       "statistic=8.618215556185413 df=2 p_value=0.013445540650031874"},
      {"solve('bartlett_test', g1='0.1, 0.1, 0.1', g2='1, 2, 3')",
       "INVALID_INPUT: Bartlett's test for equal variances: a group has zero variance."},
      {"solve('levene_test', g1='5.1, 6.3, 4.2, 7.0', g2='5.0, 5.2, 4.9, 5.1', center='mean')",
       "w=14.72727272727274 p_value=0.008582732014852098 df1=1 df2=6"},
      {"solve('levene_test', g1='21, 24, 19', g2='22, 23, 22', center='median')",
       "w=2.0 p_value=0.2301996410804989 df1=1 df2=4"},
      {"solve('levene_test', g1='1, 2, 3', g2='2, 4, 6', center='median')",
       "w=0.7999999999999997 p_value=0.4216482551761942 df1=1 df2=4"},
      {"solve('levene_test', g1='1, 2, 3', g2='2, 4, 6', center='mean')",
       "w=0.7999999999999997 p_value=0.4216482551761942 df1=1 df2=4"},
      {"solve('levene_test', g1='1, 3, 5', g2='2, 4, 6', center='median')",
       "w=0.0 p_value=1.0 df1=1 df2=4"},
      {"solve('levene_test', g1='21, 24, 19, 26, 23', g2='22, 23, 22, 24, 23', g4='18, 28, 20, 30, "
       "24', center='median')",
       "w=4.977272727272727 p_value=0.0266649501869476 df1=2 df2=12"},
      {"solve('levene_test', g1='1, 2, 3, 10', g2='2, 4, 6, 7', g3='1, 1, 2, 9', g4='0, 5, 5, 6', "
       "g5='3, 3, 4, 8', center='median')",
       "w=0.12073170731707317 p_value=0.9729212545739777 df1=4 df2=15"},
  });
}

// The proportions are weights rescaled by their total; cells of the table need not be whole.
TEST(ParametricSolve, ChiSquareTestsOfCounts) {
  // Worked rescaling: proportions '1, 3' total 4 and become 0.25 and 0.75. Twenty observed counts
  // then expect 5 and 15, and chi_square = 5^2/5 + 5^2/15 = 6.667, the same as with '0.25, 0.75'.
  // For '3.0, 4, 0' the expected count is 7/3 for each cell: (0.444 + 2.778 + 5.444) / 2.333 =
  // 3.714. A whole float such as 3.0 passes as a count.
  check_cases({
      {"solve('chi_square_goodness_of_fit', observed='50, 30, 20', proportions='0.5, 0.3, 0.2')",
       "chi_square=0.0 df=2 p_value=1.0 expected=[50.0,30.0,20.0]"},
      {"solve('chi_square_goodness_of_fit', observed='10, 10', proportions='1, 3')",
       "chi_square=6.666666666666667 df=1 p_value=0.009823274507519237 expected=[5.0,15.0]"},
      {"solve('chi_square_goodness_of_fit', observed='10, 10', proportions='0.25, 0.75')",
       "chi_square=6.666666666666667 df=1 p_value=0.009823274507519237 expected=[5.0,15.0]"},
      {"solve('chi_square_goodness_of_fit', observed='3.0, 4, 0')",
       "chi_square=3.714285714285714 df=2 p_value=0.15611804531597084 "
       "expected=[2.3333333333333335,2.3333333333333335,2.3333333333333335]"},
      {"solve('chi_square_independence', table='[[10, 20, 30], [20, 15, 25]]')",
       "chi_square=4.5021645021645025 df=2 p_value=0.10528521784009053 "
       "expected=[[15.0,17.5,27.5],[15.0,17.5,27.5]]"},
      {"solve('chi_square_independence', table='[[2.5, 3], [4, 1]]')",
       "chi_square=1.32534965034965 df=1 p_value=0.2496342077997502 "
       "expected=[[3.4047619047619047,2.0952380952380953],[3.0952380952380953,1.9047619047619047]"
       "]"},
      {"solve('chi_square_independence', table='[[5, 0], [0, 5]]')",
       "chi_square=10.0 df=1 p_value=0.0015654022580025482 expected=[[2.5,2.5],[2.5,2.5]]"},
  });
}

// Sample sizes are n_exact rounded up, with 1 as the floor: 0.00038 gives 1 and 1.744 gives 2. For
// the mean, (2.5758 * 8 / 1.5)^2 = 188.73, which gives 189. The per-group size scales with 1/d^2:
// d=5 gives 62.7909 / 100 = 0.62791. A two-sided d=-0.5 gives the same 63 as d=0.5. As n shrinks
// toward 0, the power tends to alpha: n=1e-12 gives 0.05000000000003.
TEST(ParametricSolve, EffectSizePowerAndSampleSizes) {
  // Worked Cohen's d for x='1, 2' and y='4, 6'. The variances are 0.5 and 2, so the pooled
  // variance is (0.5 + 2) / 2 = 1.25 and its root is 1.1180. Then d = (1.5 - 5) / 1.1180 =
  // -3.1305. Hedges' g multiplies by 1 - 3 / (4 * 4 - 9) = 4/7, which gives -1.7889. For x='3, 3,
  // 3' the factor is 1 - 3/15 = 0.8, so 1.41421 * 0.8 = 1.13137. One constant sample still
  // answers; only two constant samples are refused.
  check_cases({
      {"solve('cohens_d', x='5.1, 4.9, 5.6, 5.8', y='4.2, 4.8, 4.4, 4.0, 4.6')",
       "d=2.6063404905514878 hedges_g=2.3167471027124336 pooled_sd=0.36449573777637334"},
      {"solve('cohens_d', x='10, 9, 13, 11, 8', y='12, 15, 11, 18, 14')",
       "d=-1.6057930839841819 hedges_g=-1.4503937532760351 pooled_sd=2.3664319132398464"},
      {"solve('cohens_d', x='1, 2', y='4, 6')",
       "d=-3.1304951684997055 hedges_g=-1.7888543819998317 pooled_sd=1.118033988749895"},
      {"solve('cohens_d', x='3, 3, 3', y='1, 2, 3')",
       "d=1.414213562373095 hedges_g=1.131370849898476 pooled_sd=0.7071067811865476"},
      {"solve('cohens_d', x='1, 3', y='0, 2, 4')",
       "d=0.0 hedges_g=0.0 pooled_sd=1.8257418583505538"},
      {"solve('cohens_d', x='0.1, 0.1, 0.1', y='0.2, 0.2, 0.2')",
       "INVALID_INPUT: Cohen's d and Hedges' g: both samples have zero variance."},
      {"solve('power_one_sample_z', d=0.5, n=30, alpha=0.05, alternative='greater')",
       "power=0.862969690064215"},
      {"solve('power_one_sample_z', d=-0.5, n=30, alpha=0.05, alternative='less')",
       "power=0.862969690064215"},
      {"solve('power_one_sample_z', d=-0.5, n=30, alpha=0.05)", "power=0.7819079987319799"},
      {"solve('power_one_sample_z', d=0.3, n=100, alpha=0.01, alternative='greater')",
       "power=0.7497337474667971"},
      {"solve('power_one_sample_z', d=0.5, n=30.5, alpha=0.05)", "power=0.7885442472957173"},
      {"solve('power_one_sample_z', d=0.5, n=1e-12, alpha=0.05)", "power=0.050000000000028674"},
      {"solve('power_two_sample_z', d=0.5, n=30, alpha=0.05, alternative='greater')",
       "power=0.6147183086406013"},
      {"solve('power_two_sample_z', d=0.5, n=60, alpha=0.05)", "power=0.7819079987319799"},
      {"solve('power_two_sample_z', d=0.3, n=100, alpha=0.01, alternative='greater')",
       "power=0.4187753078440144"},
      {"solve('sample_size_mean', sigma=8, margin=1.5, confidence=0.99)",
       "n=189 n_exact=188.72594776238125"},
      {"solve('sample_size_mean', sigma=0.1, margin=10, confidence=0.95)",
       "n=1 n_exact=0.0003841458820694125"},
      {"solve('sample_size_proportion', margin=0.05, confidence=0.99, p=0.3)",
       "n=558 n_exact=557.3313144857818"},
      {"solve('sample_size_proportion', margin=0.999, confidence=0.95)",
       "n=1 n_exact=0.9622883195242603"},
      {"solve('sample_size_two_means', d=0.3, alpha=0.05, power=0.9, alternative='greater')",
       "n_per_group=191 n_exact=190.30771890373285"},
      {"solve('sample_size_two_means', d=5, alpha=0.05, power=0.8)",
       "n_per_group=1 n_exact=0.6279088407460958"},
      {"solve('sample_size_two_means', d=3, alpha=0.05, power=0.8)",
       "n_per_group=2 n_exact=1.7441912242947106"},
      {"solve('sample_size_two_means', d=-0.5, alpha=0.05, power=0.8)",
       "n_per_group=63 n_exact=62.79088407460958"},
      {"solve('sample_size_two_means', d=-0.3, alpha=0.05, power=0.9, alternative='less')",
       "n_per_group=191 n_exact=190.30771890373285"},
  });
}

// Several cases give more than one input out of range. The message shows which check runs first,
// so these cases also fix the order of the checks within each procedure.
TEST(ParametricSolve, RefusalsNameTheProcedure) {
  // Every refusal shows as INVALID_INPUT, then the procedure's display name, a colon, and the
  // message. These prefixes carry the display names, so a renamed procedure fails every case that
  // uses them.
  const std::string z = "INVALID_INPUT: One-sample z-test for a mean (sigma known): ";
  const std::string prop = "INVALID_INPUT: One-proportion z-test: ";
  const std::string two_prop = "INVALID_INPUT: Two-proportion z-test: ";
  const std::string gof = "INVALID_INPUT: Chi-square goodness-of-fit test: ";
  const std::string table = "INVALID_INPUT: Chi-square test of independence: ";
  const std::string power = "INVALID_INPUT: Power of a one-sample z-test: ";
  const std::string size_mean = "INVALID_INPUT: Sample size to estimate a mean: ";
  const std::string size_prop = "INVALID_INPUT: Sample size to estimate a proportion: ";
  const std::string size_two =
      "INVALID_INPUT: Sample size per group to compare two means (z-test power): ";
  // Orders fixed here: for sample_size_mean, sigma=-1 is reported before margin=-2 and
  // confidence=95. A margin of 0 is reported before a confidence of 95, and 95 is refused rather
  // than read as a percentage. A power equal to alpha (0.05) is refused, so power must be strictly
  // greater. For power_one_sample_z, the check of the sign against a one-sided alternative comes
  // after the check of d=0.
  check_cases({
      {"solve('z_test_mean', xbar=52, mu0=50, sigma=0, n=36)",
       z + "sigma must be a positive number."},
      {"solve('z_test_mean', xbar=52, mu0=50, sigma=-5, n=36)",
       z + "sigma must be a positive number."},
      {"solve('proportion_z_test', x=58, n=100, p0=1.2)",
       prop + "p0 must be a probability strictly between 0 and 1."},
      {"solve('proportion_z_test', x=58, n=100, p0=0)",
       prop + "p0 must be a probability strictly between 0 and 1."},
      {"solve('proportion_z_test', x=58, n=100, p0=1)",
       prop + "p0 must be a probability strictly between 0 and 1."},
      {"solve('proportion_z_test', x=101, n=100, p0=0.5)",
       prop + "the number of successes x cannot exceed n."},
      {"solve('two_proportion_z_test', x1=0, n1=100, x2=0, n2=100)",
       two_prop + "the pooled proportion is 0 or 1: the test is undefined."},
      {"solve('two_proportion_z_test', x1=100, n1=100, x2=50, n2=50)",
       two_prop + "the pooled proportion is 0 or 1: the test is undefined."},
      // The check of either sample names x and n.
      {"solve('two_proportion_z_test', x1=145, n1=100, x2=30, n2=100)",
       two_prop + "the number of successes x cannot exceed n."},
      {"solve('two_proportion_z_test', x1=45, n1=100, x2=31, n2=30)",
       two_prop + "the number of successes x cannot exceed n."},
      {"solve('t_test_one_sample', x='4, 4, 4', mu0=5)",
       "INVALID_INPUT: One-sample t-test: all values are equal: the t statistic is undefined."},
      // Lengths are compared before they are counted.
      {"solve('paired_t_test', x='5.2, 6.1, 5.8', y='4.9, 5.7')",
       "INVALID_INPUT: Paired t-test: x and y must have the same number of values (paired data)."},
      {"solve('paired_t_test', x='10, 20, 30', y='5, 15, 25')",
       "INVALID_INPUT: Paired t-test: all differences are equal: the t statistic is undefined."},
      {"solve('welch_t_test', x='5, 5, 5', y='2, 2')",
       "INVALID_INPUT: Welch's two-sample t-test (unequal variances): both samples have zero "
       "variance."},
      {"solve('t_test_two_sample_pooled', x='5, 5, 5', y='2, 2')",
       "INVALID_INPUT: Two-sample t-test (pooled variances): both samples have zero variance."},
      {"solve('t_test_summary_statistics', m1=20, s1=0, n1=15, m2=17, s2=5, n2=12, "
       "variance='pooled')",
       "INVALID_INPUT: Two-sample t-test from summary statistics: s1 must be a positive number."},
      {"solve('t_test_summary_statistics', m1=20, s1=4, n1=15, m2=17, s2=-5, n2=12, "
       "variance='welch')",
       "INVALID_INPUT: Two-sample t-test from summary statistics: s2 must be a positive number."},
      {"solve('chi_square_goodness_of_fit', observed='50, 30, 20', proportions='0.5, 0.5')",
       gof + "give one expected proportion per category."},
      {"solve('chi_square_goodness_of_fit', observed='50, 30, 20', proportions='0.5, 0, 0.5')",
       gof + "expected proportions must be positive."},
      // The length is compared before the signs.
      {"solve('chi_square_goodness_of_fit', observed='50, 30, 20', proportions='-1, 0.5')",
       gof + "give one expected proportion per category."},
      {"solve('chi_square_goodness_of_fit', observed='2.5, 3')",
       gof + "observed counts must be whole numbers >= 0."},
      {"solve('chi_square_goodness_of_fit', observed='-1, 3')",
       gof + "observed counts must be whole numbers >= 0."},
      {"solve('chi_square_goodness_of_fit', observed='0, 0')",
       gof + "the total count must be positive."},
      {"solve('chi_square_independence', table='[[0, 0], [25, 25]]')",
       table + "every row and column needs a positive total."},
      {"solve('chi_square_independence', table='[[20, 0], [25, 0]]')",
       table + "every row and column needs a positive total."},
      {"solve('chi_square_independence', table='[[20, 30]]')",
       table + "the contingency table needs at least 2 rows and 2 columns."},
      {"solve('chi_square_independence', table='[[20], [30]]')",
       table + "the contingency table needs at least 2 rows and 2 columns."},
      {"solve('chi_square_independence', table='[[20, -1], [25, 25]]')",
       table + "counts must be >= 0."},
      {"solve('chi_square_variance_test', x='10.2, 9.8', sigma0=0)",
       "INVALID_INPUT: Chi-square test for a variance: sigma0 must be a positive number."},
      {"solve('f_test_variances', x='21, 21, 21', y='1, 2, 3')",
       "INVALID_INPUT: F-test for equality of two variances: a sample has zero variance."},
      {"solve('f_test_variances', x='1, 2, 3', y='21, 21, 21')",
       "INVALID_INPUT: F-test for equality of two variances: a sample has zero variance."},
      {"solve('bartlett_test', g1='21, 21, 21', g2='22, 23, 22')",
       "INVALID_INPUT: Bartlett's test for equal variances: a group has zero variance."},
      // Two values of a group lie equally far from their centre.
      {"solve('levene_test', g1='1, 3', g2='2, 6', center='median')",
       "INVALID_INPUT: Levene's test for equal variances: there is no variation within the "
       "groups."},
      {"solve('levene_test', g1='1, 1, 1', g2='2, 2, 2', center='mean')",
       "INVALID_INPUT: Levene's test for equal variances: there is no variation within the "
       "groups."},
      {"solve('cohens_d', x='2, 2', y='5, 5')",
       "INVALID_INPUT: Cohen's d and Hedges' g: both samples have zero variance."},
      {"solve('power_one_sample_z', d=0, n=30, alpha=0.05)",
       power + "the effect size must be a non-zero number."},
      {"solve('power_one_sample_z', d=0.5, n=30, alpha=0.05, alternative='less')",
       power + "the effect size has the opposite sign of the one-sided alternative."},
      {"solve('power_one_sample_z', d=-0.5, n=30, alpha=0.05, alternative='greater')",
       power + "the effect size has the opposite sign of the one-sided alternative."},
      {"solve('power_one_sample_z', d=0.5, n=30, alpha=0)",
       power + "alpha must be a probability strictly between 0 and 1."},
      // alpha is checked before n.
      {"solve('power_one_sample_z', d=0.5, n=0, alpha=1)",
       power + "alpha must be a probability strictly between 0 and 1."},
      {"solve('power_one_sample_z', d=0.5, n=0, alpha=0.05)",
       power + "n must be a positive number."},
      {"solve('power_two_sample_z', d=0.5, n=-3, alpha=0.05)",
       "INVALID_INPUT: Power of a two-sample z-test: n must be a positive number."},
      {"solve('sample_size_mean', sigma=-1, margin=-2, confidence=95)",
       size_mean + "sigma must be a positive number."},
      {"solve('sample_size_mean', sigma=15, margin=0, confidence=95)",
       size_mean + "the margin of error must be a positive number."},
      {"solve('sample_size_mean', sigma=15, margin=2, confidence=95)",
       size_mean + "the confidence level must be strictly between 0 and 1 (for example 0.95)."},
      {"solve('sample_size_mean', sigma=15, margin=2, confidence=1)",
       size_mean + "the confidence level must be strictly between 0 and 1 (for example 0.95)."},
      {"solve('sample_size_proportion', margin=1, confidence=0.95)",
       size_prop + "the margin of error must be below 1."},
      {"solve('sample_size_proportion', margin=0.03, confidence=0.95, p=0)",
       size_prop + "p must be a probability strictly between 0 and 1."},
      // p is checked before the margin's upper bound, which comes before the confidence.
      {"solve('sample_size_proportion', margin=2, confidence=0.95, p=1.5)",
       size_prop + "p must be a probability strictly between 0 and 1."},
      {"solve('sample_size_proportion', margin=2, confidence=0, p=0.5)",
       size_prop + "the margin of error must be below 1."},
      {"solve('sample_size_proportion', margin=0.03, confidence=0)",
       size_prop + "the confidence level must be strictly between 0 and 1 (for example 0.95)."},
      {"solve('sample_size_two_means', d=-0.5, alpha=0.05, power=0.8, alternative='greater')",
       size_two + "the effect size has the opposite sign of the one-sided alternative."},
      {"solve('sample_size_two_means', d=0, alpha=0.05, power=0.8)",
       size_two + "the effect size must be a non-zero number."},
      {"solve('sample_size_two_means', d=0.5, alpha=0.05, power=0.05)",
       size_two + "the power must exceed alpha."},
      {"solve('sample_size_two_means', d=0.5, alpha=0.05, power=0.01)",
       size_two + "the power must exceed alpha."},
      {"solve('sample_size_two_means', d=0.5, alpha=0.05, power=1)",
       size_two + "power must be a probability strictly between 0 and 1."},
      {"solve('sample_size_two_means', d=0.5, alpha=0, power=0.8)",
       size_two + "alpha must be a probability strictly between 0 and 1."},
  });
}

// The model with none of the catalogue's checks on single inputs and every choice read as free
// text: the engine then hands the cores what it would otherwise refuse itself, and their own
// checks speak.
ModelPack model_with_unchecked_choices() {
  // Starts from the model without single-input checks and returns it by value, so each caller gets
  // its own model to edit.
  ModelPack unchecked = model_without_input_checks();
  // Rewrites every choice input of every procedure as free text. A value such as 'two-tailed',
  // which is not among the listed options, then reaches the procedure's core instead of being
  // refused by the engine first.
  for (Procedure& proc : unchecked.procedures)
    for (ProcedureInput& input : proc.inputs)
      if (input.type == "choice") input.type = "text";
  return unchecked;
}

// Every case here would be refused by the engine under the regular model. Run on the unchecked
// model, each refusal must come from the procedure's own checks.
TEST(ParametricSolve, ProcedureChecksBehindTheCatalogueLimits) {
  // Built once and shared by every call below. The solve calls only read it.
  const ModelPack unchecked = model_with_unchecked_choices();
  // The common tail of every alternative refusal below. Each expected text here omits the
  // INVALID_INPUT prefix, which the loop adds once.
  const std::string alternative = "alternative must be two-sided, greater or less.";
  // Order checks in these cases: z_test_mean with sigma=-1, n=2.5 and 'two-tailed' reports only
  // the alternative. In the two-proportion case x1=11 > n1=10 is reported, not x2=2.5. For summary
  // statistics, s2=0 outranks n1=1.5. For the chi-square variance test, one value outranks
  // sigma0=0, but a bad alternative outranks both.
  const std::vector<SolveCase> cases = {
      // The alternative is checked before every other input.
      {"solve('z_test_mean', xbar=52, mu0=50, sigma=-1, n=2.5, alternative='two-tailed')",
       "One-sample z-test for a mean (sigma known): " + alternative},
      {"solve('z_test_mean', xbar=52, mu0=50, sigma=5, n=2.5)",
       "One-sample z-test for a mean (sigma known): n must be a whole number >= 1."},
      {"solve('z_test_mean', xbar=52, mu0=50, sigma=5, n=0)",
       "One-sample z-test for a mean (sigma known): n must be a whole number >= 1."},
      {"solve('proportion_z_test', x=-1, n=10, p0=0.5)",
       "One-proportion z-test: x must be a whole number >= 0."},
      {"solve('proportion_z_test', x=1.5, n=10, p0=0.5)",
       "One-proportion z-test: x must be a whole number >= 0."},
      {"solve('proportion_z_test', x=1, n=0, p0=0.5)",
       "One-proportion z-test: n must be a whole number >= 1."},
      {"solve('proportion_z_test', x=1, n=10, p0=0.5, alternative='right')",
       "One-proportion z-test: " + alternative},
      // The first sample is checked completely before the second.
      {"solve('two_proportion_z_test', x1=11, n1=10, x2=2.5, n2=10)",
       "Two-proportion z-test: the number of successes x cannot exceed n."},
      {"solve('two_proportion_z_test', x1=1, n1=10, x2=2.5, n2=10)",
       "Two-proportion z-test: x must be a whole number >= 0."},
      {"solve('t_test_one_sample', x='4', mu0=5, alternative='both')",
       "One-sample t-test: " + alternative},
      {"solve('t_test_one_sample', x='4', mu0=5)",
       "One-sample t-test: the sample needs at least 2 values."},
      {"solve('paired_t_test', x='1', y='2')",
       "Paired t-test: the paired data needs at least 2 values."},
      {"solve('paired_t_test', x='1, 2', y='2, 1', alternative='up')",
       "Paired t-test: " + alternative},
      {"solve('welch_t_test', x='1', y='1, 2')",
       "Welch's two-sample t-test (unequal variances): the first sample needs at least 2 values."},
      {"solve('t_test_two_sample_pooled', x='1, 2', y='1')",
       "Two-sample t-test (pooled variances): the second sample needs at least 2 values."},
      {"solve('t_test_summary_statistics', m1=20, s1=0, n1=1, m2=17, s2=5, n2=12, "
       "variance='pooled', alternative='lower')",
       "Two-sample t-test from summary statistics: " + alternative},
      // Both standard deviations are checked before either size.
      {"solve('t_test_summary_statistics', m1=20, s1=4, n1=1.5, m2=17, s2=0, n2=12, "
       "variance='pooled')",
       "Two-sample t-test from summary statistics: s2 must be a positive number."},
      {"solve('t_test_summary_statistics', m1=20, s1=4, n1=1.5, m2=17, s2=5, n2=12, "
       "variance='pooled')",
       "Two-sample t-test from summary statistics: n1 must be a whole number >= 2."},
      {"solve('t_test_summary_statistics', m1=20, s1=4, n1=15, m2=17, s2=5, n2=1, "
       "variance='pooled')",
       "Two-sample t-test from summary statistics: n2 must be a whole number >= 2."},
      {"solve('chi_square_goodness_of_fit', observed='5')",
       "Chi-square goodness-of-fit test: the observed counts needs at least 2 values."},
      // The data is checked before sigma0.
      {"solve('chi_square_variance_test', x='1', sigma0=0)",
       "Chi-square test for a variance: the sample needs at least 2 values."},
      {"solve('chi_square_variance_test', x='1', sigma0=0, alternative='two-tailed')",
       "Chi-square test for a variance: " + alternative},
      {"solve('f_test_variances', x='1', y='1, 2')",
       "F-test for equality of two variances: the first sample needs at least 2 values."},
      {"solve('f_test_variances', x='1, 2', y='', alternative='more')",
       "F-test for equality of two variances: " + alternative},
      {"solve('bartlett_test', g1='1, 2', g2='1, 2', g3='7')",
       "Bartlett's test for equal variances: each group needs at least 2 values."},
      {"solve('levene_test', g1='1, 2', g2='5', center='median')",
       "Levene's test for equal variances: each group needs at least 2 values."},
      {"solve('levene_test', g1='', g2='1, 2', center='median')",
       "Levene's test for equal variances: each group needs at least 2 values."},
      {"solve('cohens_d', x='12', y='10, 9, 13')",
       "Cohen's d and Hedges' g: the first sample needs at least 2 values."},
      {"solve('cohens_d', x='12, 13', y='')",
       "Cohen's d and Hedges' g: the second sample needs at least 2 values."},
      {"solve('power_two_sample_z', d=0, n=30, alpha=0.05, alternative='two-tailed')",
       "Power of a two-sample z-test: " + alternative},
      {"solve('sample_size_two_means', d=0, alpha=0.05, power=0.8, alternative='two-tailed')",
       "Sample size per group to compare two means (z-test power): " + alternative},
  };
  // Compares the whole shown text. A message of the right kind but from the engine rather than the
  // core would differ in its wording or prefix and fail.
  for (const SolveCase& c : cases)
    EXPECT_EQ(shown(solve_call(unchecked, c.call)), "INVALID_INPUT: " + c.expected) << c.call;

  // A variance text other than "pooled", and a centre other than "median", take the other form.
  const auto same_answer = [&](const char* call, const char* reference) {
    // The reference call uses a listed option and is solved on the regular model, so this pins an
    // unlisted text to the exact answer of the form it falls back to.
    EXPECT_EQ(shown(solve_call(unchecked, call)), solved(reference)) << call;
  };
  // 'unequal' is not "pooled", so it must give the Welch answer of TTests: t=1.6903 with the
  // fractional df 20.8526.
  same_answer(
      "solve('t_test_summary_statistics', m1=20, s1=4, n1=15, m2=17, s2=5, n2=12, "
      "variance='unequal')",
      "solve('t_test_summary_statistics', m1=20, s1=4, n1=15, m2=17, s2=5, n2=12, "
      "variance='welch')");
  // 'average' is not "median", so it must give the mean centre. For these groups, TestsOfVariances
  // shows w=14.727 with the mean, while the median gives 14.507, as asserted at the end of the
  // next test.
  same_answer(
      "solve('levene_test', g1='5.1, 6.3, 4.2, 7.0', g2='5.0, 5.2, 4.9, 5.1', "
      "center='average')",
      "solve('levene_test', g1='5.1, 6.3, 4.2, 7.0', g2='5.0, 5.2, 4.9, 5.1', "
      "center='mean')");
}

// Absent optional inputs take the dispatcher's defaults: "two-sided", p = 0.5, and for Levene's
// test the median centre (the catalogue declares "center" required, so the engine asks for it
// before the hook; the dispatcher still fills it when it is called without one).
TEST(ParametricSolve, OptionalInputsTakeTheirDefaults) {
  // Counts the procedures of the three topics that take an alternative input, so the loop cannot
  // quietly check fewer than expected.
  std::size_t with_alternative = 0;
  for (const Procedure& proc : statistics_model().procedures) {
    if (!kTopics.contains(proc.topic)) continue;
    // Looks for the input by its symbol, whatever type the catalogue gives it.
    const bool has_alternative = std::ranges::any_of(
        proc.inputs, [](const ProcedureInput& in) { return in.symbol == "alternative"; });
    if (!has_alternative) continue;
    ++with_alternative;
    // The structured example ends with the call's closing parenthesis. Removing it lets a further
    // keyword argument be appended and the call closed again.
    std::string example = proc.structured_example;
    example.pop_back();  // the closing parenthesis
    const std::string stated = solved(example + ", alternative='two-sided')");
    // A refusal shown here contains no '='. This rules out two identical refusals passing the
    // comparisons below.
    EXPECT_TRUE(stated.find('=') != std::string::npos) << stated;
    // The example as written omits the alternative, so its answer must equal the one with
    // 'two-sided' stated.
    EXPECT_EQ(solved(proc.structured_example), stated) << proc.key;
    // 'greater' must change the answer. Without this, an alternative that was parsed but ignored
    // would still pass the equality above.
    EXPECT_NE(solved(example + ", alternative='greater')"), stated) << proc.key;
  }
  // 13 of the 20 procedures: the five z and power procedures with an alternative, the five t
  // tests, the two variance tests for one and two samples, and the two-means sample size.
  EXPECT_EQ(with_alternative, 13u);

  // Omitting p must equal p=0.5. Worked: 1.95996^2 * 0.25 / 0.03^2 = 3.84146 * 0.25 / 0.0009 =
  // 1067.07, which rounds up to 1068. This is the worked example's sample size.
  EXPECT_EQ(solved("solve('sample_size_proportion', margin=0.03, confidence=0.95)"),
            solved("solve('sample_size_proportion', margin=0.03, confidence=0.95, p=0.5)"));

  // Calls the dispatcher directly with typed inputs, bypassing solve and the catalogue. The engine
  // would otherwise ask for the required center before the procedure runs.
  const auto levene = [](std::optional<std::string> center) {
    TypedInputs inputs = {{"g1", TypedInput::make_vector({5.1, 6.3, 4.2, 7.0})},
                          {"g2", TypedInput::make_vector({5.0, 5.2, 4.9, 5.1})}};
    // Without a center, the map has no "center" key at all, so the dispatcher's own default is
    // what gets tested.
    if (center) inputs.insert_or_assign("center", TypedInput::make_text(*center));
    const NativeOutcome outcome = run_native_procedure("levene_test", inputs);
    // Null when the outcome is anything other than a solved answer, such as a refusal. The output
    // string then stays empty, and the EXPECT_NE has already recorded the failure.
    const auto* answer = std::get_if<NativeSolved>(&outcome);
    EXPECT_NE(answer, nullptr);
    std::string out;
    // Each pair is written as symbol=value followed by a space. The expected literal at the end
    // therefore keeps a trailing space.
    if (answer)
      for (const auto& [symbol, value] : answer->outputs)
        out += symbol + "=" + json::write(value) + " ";
    return out;
  };
  // No center must mean the median. The next line rules out a default that matches both centres.
  EXPECT_EQ(levene(std::nullopt), levene("median"));
  EXPECT_NE(levene(std::nullopt), levene("mean"));
  EXPECT_EQ(levene(std::nullopt), "w=14.507462686567182 p_value=0.008875327303698747 df1=1 df2=6 ");
}

// Valid inputs whose arithmetic leaves the range of floats are refused with a message, never
// answered as an engine defect nor with a wrong value: an infinite standard error would give
// t = 0 and p = 1, one that underflows to zero a division by zero.
TEST(ParametricSolve, ArithmeticBeyondTheFloatRangeIsRefused) {
  // Shared message tails. The same wording is used by several procedures, each behind its own
  // procedure prefix.
  const std::string too_large =
      "the values are too large to compute this result in floating-point arithmetic.";
  const std::string variances_too_small =
      "the variances are too small to compute this test in floating-point arithmetic.";
  const std::string size_too_large =
      "the required sample size is too large to represent as a floating-point number.";
  const std::string expected_too_small =
      "an expected count is too small to represent as a floating-point number.";
  // Worked causes: 1e308 - (-1e308) overflows to infinity, which makes z too large. In
  // sample_size_proportion, 0.960365 / (1e-150)^2 = 9.6e299 is still finite and answers, while a
  // margin of 1e-160 would need 9.6e319 and is refused. For Levene's median case the median is
  // 1.7e308, and the deviation 3.4e308 overflows. That deviation is then refused as a non-finite
  // group value.
  check_cases({
      // A subnormal sigma over sqrt(n), and p0 (1 - p0) / n, underflow to 0.0.
      {"solve('z_test_mean', xbar=1, mu0=0, sigma=5e-324, n=100)",
       "INVALID_INPUT: One-sample z-test for a mean (sigma known): the standard error is too "
       "small to represent as a floating-point number."},
      {"solve('proportion_z_test', x=5, n=10, p0=5e-324)",
       "INVALID_INPUT: One-proportion z-test: the standard error is too small to represent as a "
       "floating-point number."},
      {"solve('z_test_mean', xbar=1e308, mu0=-1e308, sigma=1, n=1)",
       "INVALID_INPUT: One-sample z-test for a mean (sigma known): " + too_large},
      // A pooled proportion that rounds to 1.0 is refused as one that is 1.
      {"solve('two_proportion_z_test', x1=9223372036854775806, n1=9223372036854775807, "
       "x2=9223372036854775807, n2=9223372036854775807)",
       "INVALID_INPUT: Two-proportion z-test: the pooled proportion is 0 or 1: the test is "
       "undefined."},
      {"solve('t_test_one_sample', x='1e308, 1e308', mu0=0)",
       "INVALID_INPUT: One-sample t-test: " + too_large},
      {"solve('t_test_one_sample', x='0, 1', mu0=-1.7e308)",
       "INVALID_INPUT: One-sample t-test: " + too_large},
      // Differences of opposite infinities would make the deviations NaN.
      {"solve('paired_t_test', x='1e308, 1e308', y='-1e308, -1e308')",
       "INVALID_INPUT: Paired t-test: " + too_large},
      // Welch's degrees of freedom divide squares of variances that underflow.
      {"solve('welch_t_test', x='1e-160, 2e-160, 3e-160', y='1e-160, 3e-160, 2e-160')",
       "INVALID_INPUT: Welch's two-sample t-test (unequal variances): " + variances_too_small},
      // Finite variances whose pooled sum is infinite.
      {"solve('t_test_two_sample_pooled', x='9e153, -9e153', y='9e153, -9e153')",
       "INVALID_INPUT: Two-sample t-test (pooled variances): " + too_large},
      {"solve('t_test_summary_statistics', m1=1, s1=1e-170, n1=3, m2=0, s2=1e-170, n2=3, "
       "variance='pooled')",
       "INVALID_INPUT: Two-sample t-test from summary statistics: " + variances_too_small},
      {"solve('t_test_summary_statistics', m1=1, s1=1e-100, n1=3, m2=0, s2=1e-100, n2=3, "
       "variance='welch')",
       "INVALID_INPUT: Two-sample t-test from summary statistics: " + variances_too_small},
      {"solve('t_test_summary_statistics', m1=1, s1=1e200, n1=3, m2=0, s2=1, n2=3, "
       "variance='pooled')",
       "INVALID_INPUT: Two-sample t-test from summary statistics: " + too_large},
      // One square that underflows beside a normal one still answers.
      {"solve('t_test_summary_statistics', m1=1, s1=1e-170, n1=3, m2=0, s2=1, n2=3, "
       "variance='welch')",
       "t=1.7320508075688774 df=2.0 p_value=0.2254033307585165 difference=1.0"},
      {"solve('chi_square_goodness_of_fit', observed='1e308, 1e308')",
       "INVALID_INPUT: Chi-square goodness-of-fit test: " + too_large},
      {"solve('chi_square_goodness_of_fit', observed='10, 10', proportions='5e-324, 1e10')",
       "INVALID_INPUT: Chi-square goodness-of-fit test: " + expected_too_small},
      {"solve('chi_square_independence', table='[[1e-200, 1e-200], [1e-200, 1e-200]]')",
       "INVALID_INPUT: Chi-square test of independence: " + expected_too_small},
      {"solve('chi_square_independence', table='[[1e300, 1], [1, 1e300]]')",
       "INVALID_INPUT: Chi-square test of independence: " + too_large},
      {"solve('chi_square_variance_test', x='1, 2', sigma0=1e-200)",
       "INVALID_INPUT: Chi-square test for a variance: sigma0 is too small to compute this test "
       "in floating-point arithmetic."},
      {"solve('chi_square_variance_test', x='1, 2', sigma0=1e200)",
       "INVALID_INPUT: Chi-square test for a variance: " + too_large},
      {"solve('f_test_variances', x='1e150, -1e150, 0', y='0, 1e-8, 0')",
       "INVALID_INPUT: F-test for equality of two variances: " + too_large},
      {"solve('bartlett_test', g1='1e154, -1e154, 0', g2='0, 1, 0')",
       "INVALID_INPUT: Bartlett's test for equal variances: " + too_large},
      // A deviation from the median beyond the float range.
      {"solve('levene_test', g1='-1.7e308, 1.7e308, 1.7e308', g2='1, 2, 3', center='median')",
       "INVALID_INPUT: Levene's test for equal variances: each group must contain finite numbers "
       "only."},
      // Deviations that differ in their last bits: the analysis of variance of the deviations
      // finds a within-group mean square that underflows.
      {"solve('levene_test', g1='-8e-147, -8e-147, 8e-147, 8.000000000000002e-147', "
       "g2='-1, -1, 1, 1', center='median')",
       "INVALID_INPUT: Levene's test for equal variances: the variation within the groups is too "
       "small to compute this test in floating-point arithmetic."},
      {"solve('cohens_d', x='1e308, -1e308', y='1, 2')",
       "INVALID_INPUT: Cohen's d and Hedges' g: " + too_large},
      {"solve('sample_size_mean', sigma=1e200, margin=1e-200, confidence=0.95)",
       "INVALID_INPUT: Sample size to estimate a mean: " + size_too_large},
      {"solve('sample_size_mean', sigma=1e150, margin=1e-10, confidence=0.95)",
       "INVALID_INPUT: Sample size to estimate a mean: " + size_too_large},
      {"solve('sample_size_proportion', margin=1e-170, confidence=0.95)",
       "INVALID_INPUT: Sample size to estimate a proportion: " + size_too_large},
      {"solve('sample_size_proportion', margin=1e-160, confidence=0.95)",
       "INVALID_INPUT: Sample size to estimate a proportion: " + size_too_large},
      {"solve('sample_size_two_means', d=1e-200, alpha=0.05, power=0.8)",
       "INVALID_INPUT: Sample size per group to compare two means (z-test power): " +
           size_too_large},
      // Sizes up to the largest float are whole numbers of any length.
      {"solve('sample_size_proportion', margin=1e-150, confidence=0.95)",
       "n=9603647051735312429850248733133669779847594964284425538779610785460912876147193772461128"
       "4814975329375898508240783609814312919927642882578903817737515149560125691430564851864307"
       "7128509959510123411981223627669162467363754779011181246689186113564312426519580315714103"
       "684554072120287807563713270148759552 n_exact=9.603647051735312e+299"},
      {"solve('sample_size_two_means', d=1e300, alpha=0.05, power=0.8)",
       "n_per_group=1 n_exact=1.0000000000000003e-9"},
  });
}

}  // namespace
}  // namespace tn::stats::testing
