#include "numeric/f_distribution.h"

#include <cstddef>

#include "callables.h"
#include "numeric/degrees_of_freedom.h"
#include "numeric/incomplete_beta.h"
#include "numeric/probability_check.h"
#include "numeric/root_search.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"

namespace tn::stats {

namespace {

PyValue f_tail_closure(PyValue df1, PyValue df2, std::size_t tail) {
  return make_callable(
      [df1 = std::move(df1), df2 = std::move(df2), tail](const PyValue& x) -> PyResult {
        TN_TRY(const PyValue pair, f_tails(x, df1, df2));
        return pair.tuple_items()[tail];
      });
}

}  // namespace

PyResult f_tails(const PyValue& f, const PyValue& df1, const PyValue& df2) {
  TN_TRY(const bool empty, value_le(f, int_value(0)));
  if (empty) return tuple_from_vec({float_value(0.0), float_value(1.0)});
  TN_CHECK(require_accurate_df(df1));
  TN_CHECK(require_accurate_df(df2));
  TN_TRY(const PyValue scaled, value_mul(df1, f));
  TN_TRY(const PyValue denominator, value_add(scaled, df2));
  TN_TRY(const PyValue a, value_truediv(df1, float_value(2.0)));
  TN_TRY(const PyValue b, value_truediv(df2, float_value(2.0)));
  TN_TRY(const PyValue scaled_again, value_mul(df1, f));
  TN_TRY(const PyValue x, value_truediv(scaled_again, denominator));
  TN_TRY(const PyValue y, value_truediv(df2, denominator));
  return incomplete_beta(a, b, x, y);
}

PyResult f_quantile(const PyValue& p, const PyValue& df1, const PyValue& df2) {
  TN_CHECK(require_open_unit_probability(p));
  TN_TRY(const bool lower_half, value_le(p, float_value(0.5)));
  if (lower_half)
    return bisection_root_lower(f_cdf_closure(df1, df2), p, float_value(0.0), float_value(1.0));
  TN_TRY(const PyValue target, value_sub(float_value(1.0), p));
  return bisection_root_upper(f_sf_closure(df1, df2), target, float_value(0.0), float_value(1.0));
}

PyValue f_cdf_closure(PyValue df1, PyValue df2) {
  return f_tail_closure(std::move(df1), std::move(df2), 0);
}

PyValue f_sf_closure(PyValue df1, PyValue df2) {
  return f_tail_closure(std::move(df1), std::move(df2), 1);
}

}  // namespace tn::stats
