// The parametric family's bindings and the helpers its cores share. The cores themselves live by
// kind: parametric_z_tests.cpp (z tests of means and proportions), parametric_t_tests.cpp
// (t tests), parametric_variance_tests.cpp (tests of variances), parametric_chi_square_tests.cpp
// (chi-square tests of counts), parametric_effect_power.cpp (Cohen's d, power, sample sizes).
#include "procedures/parametric_tests.h"

#include "numeric/normal_distribution.h"
#include "numeric/p_values.h"
#include "procedures/parametric_common.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"

namespace tn::stats {

namespace parametric {

bool is_zero(const PyValue& v) { return values_equal(v, int_value(0)); }

PyResult z_p_value(const PyValue& z, const PyValue& alternative) {
  return p_value_by_alternative(z, alternative, normal_sf_closure(), normal_cdf_closure());
}

}  // namespace parametric

const std::vector<CoreBinding>& parametric_tests_cores() {
  static const std::vector<CoreBinding> cores = {
      TN_CORE(z_test_mean),
      TN_CORE(proportion_z_test),
      TN_CORE(two_proportion_z_test),
      TN_CORE(t_test_one_sample),
      TN_CORE(paired_t_test),
      TN_CORE(welch_t_test),
      TN_CORE(t_test_two_sample_pooled),
      TN_CORE(t_test_summary_statistics),
      TN_CORE(chi_square_goodness_of_fit),
      TN_CORE(chi_square_independence),
      TN_CORE(chi_square_variance_test),
      TN_CORE(f_test_variances),
      TN_CORE(bartlett_test),
      TN_CORE(levene_test),
      TN_CORE(cohens_d),
      TN_CORE(power_one_sample_z),
      TN_CORE(power_two_sample_z),
      TN_CORE(sample_size_mean),
      TN_CORE(sample_size_proportion),
      TN_CORE(sample_size_two_means),
  };
  return cores;
}

}  // namespace tn::stats
