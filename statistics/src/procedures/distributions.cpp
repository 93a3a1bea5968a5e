// The distribution family's bindings and the helpers its cores share. The cores themselves live
// by kind: distributions_continuous.cpp (normal, sample-mean and exponential probabilities, the
// normal percentile), distributions_discrete.cpp (binomial, geometric, negative binomial,
// hypergeometric, Poisson, discrete random variables, at least one occurrence),
// distributions_critical.cpp (critical values of z, t, chi-square and F) and
// distributions_intervals.cpp (confidence intervals).
#include "procedures/distributions.h"

#include "procedures/distributions_common.h"
#include "runtime/conversions.h"

namespace tn::stats {

namespace distributions {

Result<std::vector<PyValue>> unpack(const PyValue& tuple, std::size_t count) {
  TN_TRY(std::vector<PyValue> items, value_to_vec(tuple));
  // The bundles are made by the library with a fixed size; anything else is a defect.
  if (items.size() != count) return other_error("unpack");
  return items;
}

}  // namespace distributions

const std::vector<CoreBinding>& distributions_cores() {
  static const std::vector<CoreBinding> cores = {
      TN_CORE(normal_probability_below),
      TN_CORE(normal_probability_above),
      TN_CORE(normal_probability_between),
      TN_CORE(inverse_normal),
      TN_CORE(sample_mean_probability_below),
      TN_CORE(sample_mean_probability_above),
      TN_CORE(binomial_exactly),
      TN_CORE(binomial_at_most),
      TN_CORE(binomial_at_least),
      TN_CORE(binomial_mean_sd),
      TN_CORE(exponential_probability_below),
      TN_CORE(exponential_probability_above),
      TN_CORE(geometric_probability),
      TN_CORE(negative_binomial_probability),
      TN_CORE(hypergeometric_probability),
      TN_CORE(poisson_exactly),
      TN_CORE(poisson_at_most),
      TN_CORE(poisson_at_least),
      TN_CORE(z_critical_value),
      TN_CORE(t_critical_value),
      TN_CORE(chi_square_critical_value),
      TN_CORE(f_critical_value),
      TN_CORE(ci_mean_known_sigma),
      TN_CORE(ci_mean_t),
      TN_CORE(ci_mean_t_summary),
      TN_CORE(ci_two_means),
      TN_CORE(ci_variance),
      TN_CORE(ci_proportion),
      TN_CORE(wilson_interval),
      TN_CORE(discrete_random_variable),
      TN_CORE(probability_at_least_one),
  };
  return cores;
}

}  // namespace tn::stats
