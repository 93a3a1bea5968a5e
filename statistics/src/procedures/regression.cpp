// The regression family's bindings and the helpers its cores share. The cores themselves live
// by kind: regression_correlation.cpp (Pearson, covariance, the correlation test and interval,
// Spearman and Kendall) and regression_fit.cpp (least-squares lines, prediction, Durbin-Watson,
// multiple regression).
#include "procedures/regression.h"

#include <string>

#include "numeric/t_distribution.h"
#include "procedures/descriptive_common.h"
#include "procedures/regression_common.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"

namespace tn::stats {

namespace regression {

PyResult correlation_t(const PyValue& r, const PyValue& n) {
  TN_TRY(const PyValue r2, value_mul(r, r));
  TN_TRY(const PyValue unexplained, value_sub(int_value(1), r2));
  TN_TRY(const PyValue df, value_sub(n, int_value(2)));
  TN_TRY(const PyValue ratio, value_truediv(df, unexplained));
  TN_TRY(const PyValue root, math_call("sqrt", ratio));
  return value_mul(r, root);
}

PyResult correlation_p_value(const PyValue& r, const PyValue& n) {
  TN_TRY(const PyValue size, builtin_abs(r));
  TN_TRY(const bool below_one, value_lt(size, int_value(1)));
  if (!below_one) return float_value(0.0);
  TN_TRY(const PyValue t, correlation_t(r, n));
  TN_TRY(const PyValue df, value_sub(n, int_value(2)));
  return t_two_sided_p(t, df);
}

}  // namespace regression

const std::vector<CoreBinding>& regression_cores() {
  static const std::vector<CoreBinding> cores = {
      TN_CORE(pearson_correlation),
      TN_CORE(covariance),
      TN_CORE(correlation_t_test),
      TN_CORE(correlation_confidence_interval),
      TN_CORE(spearman_correlation),
      TN_CORE(kendall_tau),
      TN_CORE(simple_linear_regression),
      TN_CORE(regression_prediction),
      TN_CORE(durbin_watson),
      TN_CORE(multiple_linear_regression),
  };
  return cores;
}

}  // namespace tn::stats
