// Pearson's chi-square tests of counts: goodness of fit to given (or equal) proportions, and the
// independence of the rows and columns of a contingency table. Neither applies a continuity
// correction.
#include <span>
#include <utility>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "numeric/tables.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/nonparametric_common.h"
#include "procedures/parametric_common.h"
#include "procedures/parametric_tests.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace parametric;

namespace {

// Whether v <= 0.
Result<bool> not_positive(const PyValue& v) { return value_le(v, int_value(0)); }

// (o - e) ** 2 / e, one term of the statistic. An expected count that underflowed to 0.0 is
// refused by the callers before any term is formed.
PyResult pearson_term(const PyValue& o, const PyValue& e) {
  TN_TRY(const PyValue d, value_sub(o, e));
  TN_TRY(const PyValue d2, value_pow(d, int_value(2)));
  return value_truediv(d2, e);
}

// Tiny weights or totals can give a product that underflows to 0.0.
Result<void> require_nonzero_expected(const PyValue& expected) {
  TN_TRY(const bool zero,
         any_item(expected, [](const PyValue& e) -> Result<bool> { return is_zero(e); }));
  if (zero) return value_error(refusal_text(Refusal::ExpectedCountTooSmall));
  return {};
}

PyResult chi_square_goodness_of_fit_core(const PyValue& observed, const PyValue& proportions) {
  TN_TRY(const PyValue obs, to_float_list(observed, "observed counts"));
  TN_CHECK(require_min_count(obs, 2, "the observed counts"));
  TN_TRY(const bool bad_count, any_item(obs, [](const PyValue& o) -> Result<bool> {
           TN_TRY(const bool negative, value_lt(o, int_value(0)));
           if (negative) return true;
           TN_TRY(const PyValue whole, builtin_int(o));
           return !values_equal(o, whole);
         }));
  if (bad_count) return value_error("observed counts must be whole numbers >= 0");
  TN_TRY(const PyValue k, builtin_len(obs));
  PyValue w;
  if (proportions.is_none()) {
    // Equal proportions: [1.0] * k.
    TN_TRY(w, value_mul(list_from_vec({float_value(1.0)}), k));
  } else {
    TN_TRY(w, to_float_list(proportions, "expected proportions"));
  }
  TN_TRY(const PyValue weights, builtin_len(w));
  if (!values_equal(weights, k)) return value_error("give one expected proportion per category");
  TN_TRY(const bool bad_weight, any_item(w, not_positive));
  if (bad_weight) return value_error("expected proportions must be positive");
  TN_TRY(const PyValue n, math_fsum(obs));
  TN_TRY(const PyValue total, math_fsum(w));
  TN_TRY(const bool empty, not_positive(n));
  if (empty) return value_error("the total count must be positive");
  TN_TRY(PyValue expected, list_comprehension(w, [&](const PyValue& wi) -> PyResult {
           TN_TRY(const PyValue share, value_mul(n, wi));
           return value_truediv(share, total);
         }));
  TN_CHECK(require_nonzero_expected(expected));
  // Equal counts under equal proportions are exactly the expected counts; n w / total, with
  // weights that do not add up to a round total, can miss them by a unit.
  TN_TRY(const bool equal_counts, all_values_equal(obs));
  TN_TRY(const bool equal_weights, all_values_equal(w));
  if (equal_counts && equal_weights) {
    TN_TRY(expected, list_comprehension(obs, [](const PyValue& o) -> PyResult { return o; }));
  }
  TN_TRY(const PyValue terms, zip_comprehension(obs, expected, pearson_term));
  TN_TRY(PyValue chi_square, math_fsum(terms));
  TN_TRY(PyValue df, value_sub(k, int_value(1)));
  TN_TRY(PyValue p, chi2_sf(chi_square, df));
  return output_dict({{"chi_square", std::move(chi_square)},
                      {"df", std::move(df)},
                      {"p_value", std::move(p)},
                      {"expected", std::move(expected)}});
}

PyResult chi_square_independence_core(const PyValue& table) {
  TN_TRY(const PyValue t, to_float_table(table, "the contingency table", 2, 2));
  TN_TRY(const bool negative, any_item(t, [](const PyValue& row) -> Result<bool> {
           return any_item(row, [](const PyValue& cell) { return value_lt(cell, int_value(0)); });
         }));
  if (negative) return value_error("counts must be >= 0");
  TN_TRY(const PyValue rows, list_comprehension(t, math_fsum));
  TN_TRY(const std::vector<PyValue> row_list, value_to_vec(t));
  TN_TRY(const PyValue columns, builtin_zip(row_list));
  TN_TRY(const PyValue cols, list_comprehension(columns, math_fsum));
  TN_TRY(const PyValue n, math_fsum(rows));
  TN_TRY(const PyValue margins, value_add(rows, cols));
  TN_TRY(const bool empty_margin, any_item(margins, not_positive));
  if (empty_margin) return value_error("every row and column needs a positive total");
  TN_TRY(PyValue expected, list_comprehension(rows, [&](const PyValue& row_total) {
           return list_comprehension(cols, [&](const PyValue& col_total) -> PyResult {
             TN_TRY(const PyValue product, value_mul(row_total, col_total));
             return value_truediv(product, n);
           });
         }));
  TN_TRY(const bool zero, any_item(expected, [](const PyValue& row) -> Result<bool> {
           return any_item(row, [](const PyValue& e) -> Result<bool> { return is_zero(e); });
         }));
  if (zero) return value_error(refusal_text(Refusal::ExpectedCountTooSmall));
  // A table of equal counts is its own table of expected counts; row total x column total / n
  // can miss the count by a unit (0.2 x 0.2 / 0.4 is 0.10000000000000002).
  TN_TRY(const PyValue cells, nonparametric::concatenated(t));
  TN_TRY(const bool equal_cells, all_values_equal(cells));
  if (equal_cells) {
    TN_TRY(expected, list_comprehension(t, [](const PyValue& row) {
             return list_comprehension(row, [](const PyValue& cell) -> PyResult { return cell; });
           }));
  }
  // Row by row, each cell in column order.
  std::vector<PyValue> terms;
  TN_TRY(const std::vector<PyValue> expected_rows, value_to_vec(expected));
  for (std::size_t i = 0; i < row_list.size(); ++i) {
    TN_TRY(const std::vector<PyValue> observed_cells, value_to_vec(row_list[i]));
    TN_TRY(const std::vector<PyValue> expected_cells, value_to_vec(expected_rows[i]));
    for (std::size_t j = 0; j < observed_cells.size(); ++j) {
      TN_TRY(PyValue term, pearson_term(observed_cells[j], expected_cells[j]));
      terms.push_back(std::move(term));
    }
  }
  TN_TRY(PyValue chi_square, math_fsum(list_from_vec(std::move(terms))));
  TN_TRY(const PyValue r, builtin_len(t));
  TN_TRY(const PyValue first_row, value_getitem(t, int_value(0)));
  TN_TRY(const PyValue c, builtin_len(first_row));
  TN_TRY(const PyValue r_less, value_sub(r, int_value(1)));
  TN_TRY(const PyValue c_less, value_sub(c, int_value(1)));
  TN_TRY(PyValue df, value_mul(r_less, c_less));
  TN_TRY(PyValue p, chi2_sf(chi_square, df));
  return output_dict({{"chi_square", std::move(chi_square)},
                      {"df", std::move(df)},
                      {"p_value", std::move(p)},
                      {"expected", std::move(expected)}});
}

}  // namespace

PyResult chi_square_goodness_of_fit(PyValue observed, PyValue proportions) {
  return within_float_range(chi_square_goodness_of_fit_core(observed, proportions));
}

PyResult chi_square_independence(PyValue table) {
  return within_float_range(chi_square_independence_core(table));
}

}  // namespace tn::stats
