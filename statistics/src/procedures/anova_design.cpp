// Experimental design: the effects of unreplicated two-level factorial designs with two and three
// factors, and Cronbach's alpha of a scale of items.
#include <utility>
#include <vector>

#include "numeric/factorial_effects.h"
#include "numeric/tables.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/nonparametric.h"
#include "procedures/nonparametric_common.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"

namespace tn::stats {

using namespace descriptive;
using namespace nonparametric;

namespace {

// Rows are respondents and columns are items: k is the length of the first row and respondents is
// the number of rows. Each item's variance is the sample variance (divisor n - 1) of its column,
// and each total is the fsum of a row.
PyResult cronbach_alpha_core(const PyValue& data) {
  TN_TRY(const PyValue table, to_float_table(data, "the item table", 2, 2));
  TN_TRY(const PyValue first_row, item(table, 0));
  TN_TRY(PyValue k, builtin_len(first_row));

  TN_TRY(const PyValue columns, transposed(table));
  TN_TRY(const PyValue item_variances,
         list_comprehension(columns, [](const PyValue& column) -> PyResult {
           TN_TRY(std::vector<PyValue> values, value_to_vec(column));
           return variance_of(list_from_vec(std::move(values)), 1);
         }));
  TN_TRY(const PyValue item_variance_sum, math_fsum(item_variances));
  TN_TRY(const PyValue totals, list_comprehension(table, math_fsum));
  TN_TRY(const PyValue total_variance, variance_of(totals, 1));
  // A table whose row totals are all equal is refused here, before the total variance is used as a
  // divisor.
  if (values_equal(total_variance, int_value(0)))
    return value_error("the total scores do not vary");

  // (k / (k - 1)) * (1 - (item variance sum / total variance)), in this order.
  TN_TRY(const PyValue k_less_one, value_sub(k, int_value(1)));
  // Example: k = 4, item variance sum 3.0, total variance 8.0 gives factor 4 / 3, ratio 0.375,
  // complement 0.625 and alpha about 0.8333.
  TN_TRY(const PyValue factor, value_truediv(k, k_less_one));
  TN_TRY(const PyValue ratio, value_truediv(item_variance_sum, total_variance));
  TN_TRY(const PyValue complement, value_sub(int_value(1), ratio));
  TN_TRY(PyValue alpha, value_mul(factor, complement));
  TN_TRY(PyValue respondents, builtin_len(table));
  return output_dict({{"alpha", std::move(alpha)},
                      {"items", std::move(k)},
                      {"respondents", std::move(respondents)}});
}

}  // namespace

// The factor count goes to factorial_effects: 2 here and 3 for the 2x2x2 form, and each result
// passes the float-range guard.
PyResult factorial_2x2_effects(PyValue y) { return within_float_range(factorial_effects(y, 2)); }

PyResult factorial_2x2x2_effects(PyValue y) { return within_float_range(factorial_effects(y, 3)); }

PyResult cronbach_alpha(PyValue data) { return within_float_range(cronbach_alpha_core(data)); }

}  // namespace tn::stats
