// The quality-control and reliability family's bindings. The cores live by kind:
// quality_reliability_charts.cpp (control charts and process capability),
// quality_reliability_survival.cpp (Kaplan-Meier and the log-rank test),
// quality_reliability_systems.cpp (series, parallel and k-out-of-n systems) and
// quality_reliability_lifetime.cpp (exponential and Weibull lifetimes).
#include "procedures/quality_reliability.h"

namespace tn::stats {

const std::vector<CoreBinding>& quality_reliability_cores() {
  static const std::vector<CoreBinding> cores = {
      TN_CORE(xbar_r_chart),
      TN_CORE(xbar_s_chart),
      TN_CORE(individuals_moving_range_chart),
      TN_CORE(p_chart),
      TN_CORE(c_chart),
      TN_CORE(process_capability),
      TN_CORE(kaplan_meier),
      TN_CORE(log_rank_test),
      TN_CORE(series_system_reliability),
      TN_CORE(parallel_system_reliability),
      TN_CORE(k_out_of_n_reliability),
      TN_CORE(exponential_reliability),
      TN_CORE(weibull_reliability),
  };
  return cores;
}

}  // namespace tn::stats
