// The bindings of the nonparametric, categorical, analysis-of-variance and design cores. The cores
// live by kind: anova.cpp (one-way and randomized-block analysis of variance).
#include "procedures/nonparametric.h"

namespace tn::stats {

const std::vector<CoreBinding>& nonparametric_cores() {
  static const std::vector<CoreBinding> cores = {
      TN_CORE(one_way_anova),
      TN_CORE(randomized_block_anova),
  };
  return cores;
}

}  // namespace tn::stats
