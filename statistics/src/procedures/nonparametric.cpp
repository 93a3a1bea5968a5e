// The bindings of the nonparametric, categorical, analysis-of-variance and design cores. The cores
// live by kind: anova.cpp (one-way and randomized-block analysis of variance), anova_design.cpp
// (factorial effects, Cronbach's alpha), nonparametric_signed.cpp (Wilcoxon signed-rank tests),
// nonparametric_rank.cpp (Mann-Whitney, Kruskal-Wallis, Friedman) and nonparametric_exact.cpp
// (sign test, McNemar's test, Fisher's exact test); nonparametric_common.h holds what they share.
#include "procedures/nonparametric.h"

namespace tn::stats {

const std::vector<CoreBinding>& nonparametric_cores() {
  static const std::vector<CoreBinding> cores = {
      TN_CORE(one_way_anova),
      TN_CORE(randomized_block_anova),
      TN_CORE(factorial_2x2_effects),
      TN_CORE(factorial_2x2x2_effects),
      TN_CORE(cronbach_alpha),
      TN_CORE(wilcoxon_signed_rank),
      TN_CORE(wilcoxon_signed_rank_exact),
      TN_CORE(sign_test),
      TN_CORE(mcnemar_test),
      TN_CORE(mann_whitney_u),
      TN_CORE(mann_whitney_exact),
      TN_CORE(kruskal_wallis),
      TN_CORE(friedman_test),
      TN_CORE(fisher_exact_test),
  };
  return cores;
}

}  // namespace tn::stats
