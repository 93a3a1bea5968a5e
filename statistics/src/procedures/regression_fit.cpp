// Least-squares fits: the line of y on x with its standard errors and slope test, a prediction
// from the line, the Durbin-Watson statistic of residuals, and the multiple regression on the
// centred normal equations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/f_distribution.h"
#include "numeric/float_steps.h"
#include "numeric/least_squares.h"
#include "numeric/t_distribution.h"
#include "numeric/tables.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/regression.h"
#include "procedures/regression_common.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "runtime/procedure_io.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using descriptive::list_comprehension;
using descriptive::output_dict;
using descriptive::zip_comprehension;

namespace {

// The most work of a multiple regression fit, in rows x (predictors + 25)^2.
constexpr std::int64_t kMaxRegressionWork = 200'000'000;

// The seven items of linear_fit's tuple: x, y, mean x, mean y, Sxx, slope, intercept; and the
// floats of x and y.
struct LineFit {
  PyValue x, y, mean_x, mean_y, sxx, slope, intercept;
  std::vector<double> x_floats, y_floats;
};

Result<LineFit> fit_line(PyValue x, PyValue y) {
  TN_TRY(LinearFitFloats line, linear_fit_with_floats(std::move(x), std::move(y)));
  const std::vector<PyValue>& items = line.fit.tuple_items();
  return LineFit{items[0], items[1], items[2],        items[3],        items[4],
                 items[5], items[6], std::move(line.x), std::move(line.y)};
}

// sqrt(a / b).
PyResult root_of_ratio(const PyValue& a, const PyValue& b) {
  TN_TRY(const PyValue ratio, value_truediv(a, b));
  return math_call("sqrt", ratio);
}

// fsum(((y - intercept) - slope x) ** 2 for x, y in zip(xs, ys)) on the fit's floats (its slope
// and intercept are finite floats), each pair's three steps charged and its square the float (or
// the Overflow error) that ** gives.
PyResult sum_of_squared_residuals(const LineFit& fit) {
  const std::vector<double>& xs = fit.x_floats;
  const std::vector<double>& ys = fit.y_floats;
  const double slope = fit.slope.as_float();
  const double intercept = fit.intercept.as_float();
  return fsum_of_squares(std::min(xs.size(), ys.size()), 3, [&](std::size_t i) {
    return (ys[i] - intercept) - slope * xs[i];
  });
}

PyResult simple_linear_regression_core(PyValue x_in, PyValue y_in) {
  TN_TRY(const LineFit fit, fit_line(std::move(x_in), std::move(y_in)));
  // A constant y has a slope of exactly 0 and nothing to explain: r_squared and the slope test
  // would be meaningless, so it is refused as the multiple regression refuses it.
  TN_TRY(const bool constant_y, all_values_equal(fit.y));
  if (constant_y) return value_error("y is constant");
  TN_TRY(const PyValue n, builtin_len(fit.x));

  TN_TRY(const PyValue sse, sum_of_squared_residuals(fit));
  TN_TRY(const PyValue syy, sum_squared_deviations_from_mean(fit.y_floats, fit.mean_y));
  // y is not constant, so Syy is positive unless its squares left the float range.
  if (!is_normal_float(syy)) return value_error(refusal_text(Refusal::ValuesTooLargeOrSmall));
  TN_TRY(const PyValue unexplained, value_truediv(sse, syy));
  TN_TRY(PyValue r_squared, value_sub(int_value(1), unexplained));

  TN_TRY(const PyValue df, value_sub(n, int_value(2)));
  TN_TRY(const PyValue mse, value_truediv(sse, df));
  TN_TRY(PyValue slope_se, root_of_ratio(mse, fit.sxx));
  TN_TRY(const PyValue per_point, value_truediv(int_value(1), n));
  TN_TRY(const PyValue mean_x_squared, value_mul(fit.mean_x, fit.mean_x));
  TN_TRY(const PyValue leverage, value_truediv(mean_x_squared, fit.sxx));
  TN_TRY(const PyValue spread, value_add(per_point, leverage));
  TN_TRY(const PyValue intercept_variance, value_mul(mse, spread));
  TN_TRY(PyValue intercept_se, math_call("sqrt", intercept_variance));

  // A perfect fit (with a non-zero slope, y being not constant) has p_value 0.0.
  PyValue p = float_value(0.0);
  TN_TRY(const bool spread_out, value_lt(int_value(0), slope_se));
  if (spread_out) {
    TN_TRY(const PyValue t, value_truediv(fit.slope, slope_se));
    TN_TRY(p, t_two_sided_p(t, df));
  }

  PyValue r = float_value(0.0);
  if (!values_equal(fit.slope, int_value(0))) {
    // Rounding can take r_squared a little below 0; the sign of r is the slope's.
    const PyValue candidates[] = {r_squared, float_value(0.0)};
    TN_TRY(const PyValue clamped, builtin_min_max(candidates, /*is_max=*/true));
    TN_TRY(const PyValue root, math_call("sqrt", clamped));
    TN_TRY(r, math_copysign(root, fit.slope));
  }
  TN_TRY(PyValue residual_se, math_call("sqrt", mse));
  return output_dict({{"slope", fit.slope},
                      {"intercept", fit.intercept},
                      {"r", std::move(r)},
                      {"r_squared", std::move(r_squared)},
                      {"p_value", std::move(p)},
                      {"slope_se", std::move(slope_se)},
                      {"intercept_se", std::move(intercept_se)},
                      {"residual_se", std::move(residual_se)}});
}

PyResult regression_prediction_core(PyValue x_in, PyValue y_in, const PyValue& x0) {
  TN_TRY(const LineFit fit, fit_line(std::move(x_in), std::move(y_in)));
  TN_TRY(const PyValue rise, value_mul(fit.slope, x0));
  TN_TRY(PyValue y_hat, value_add(fit.intercept, rise));
  return output_dict(
      {{"y_hat", std::move(y_hat)}, {"slope", fit.slope}, {"intercept", fit.intercept}});
}

PyResult durbin_watson_core(const PyValue& residuals) {
  TN_TRY(const PyValue e, to_float_list(residuals, "residuals"));
  TN_CHECK(require_min_count(e, 2, "the residuals"));
  TN_TRY(PyValue d, regression::durbin_watson_statistic(e));
  return output_dict({{"durbin_watson", std::move(d)}});
}

// ---- multiple regression -------------------------------------------------------------------

// fsum of a[i] * b[i] over the positions of two equally long rows of values.
PyResult fsum_of_products(const std::vector<PyValue>& a, const std::vector<PyValue>& b) {
  std::vector<PyValue> products;
  products.reserve(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    TN_TRY(PyValue product, value_mul(a[i], b[i]));
    products.push_back(std::move(product));
  }
  return math_fsum(list_from_vec(std::move(products)));
}

// [v - centre for v in values].
Result<std::vector<PyValue>> centred(const std::vector<PyValue>& values, const PyValue& centre) {
  std::vector<PyValue> out;
  out.reserve(values.size());
  for (const PyValue& v : values) {
    TN_TRY(PyValue d, value_sub(v, centre));
    out.push_back(std::move(d));
  }
  return out;
}

PyResult fit_statistics(const std::vector<PyValue>& y, const std::vector<PyValue>& d,
                        const std::vector<PyValue>& e, const PyValue& b0, const PyValue& beta,
                        std::size_t k);

// fit_on_predictors for columns and y of floats, on doubles: the same sums, products and
// differences in the same order, with their steps, and the runtime's means and statistics.
// S is symmetric to the bit (a product and an exactly rounded sum do not depend on the order of
// their operands), so its entries below the diagonal are those above it, charged as if summed.
PyResult fit_on_float_predictors(const std::vector<std::vector<double>>& columns,
                                 const std::vector<double>& y_values) {
  const std::size_t k = columns.size();
  const std::size_t n = y_values.size();
  // [v - m for v in values] with its steps, m the mean of the values.
  const auto centred_floats = [&](const std::vector<double>& values,
                                  PyValue& m) -> Result<std::vector<double>> {
    TN_TRY(m, mean_of(list_of_floats(values)));
    TN_CHECK(work_ticks(values.size()));
    std::vector<double> out = values;
    for (double& v : out) v = v - m.as_float();
    return out;
  };
  std::vector<PyValue> means(k);
  std::vector<std::vector<double>> c;
  c.reserve(k);
  for (std::size_t j = 0; j < k; ++j) {
    TN_TRY(std::vector<double> deviations, centred_floats(columns[j], means[j]));
    c.push_back(std::move(deviations));
  }
  PyValue mean_y;
  TN_TRY(const std::vector<double> d, centred_floats(y_values, mean_y));

  // fsum of a[i] * b[i], its products' steps first.
  std::vector<double> products(n);
  const auto sum_of_products = [&](const std::vector<double>& a,
                                   const std::vector<double>& b) -> Result<double> {
    TN_CHECK(work_ticks(n));
    for (std::size_t i = 0; i < n; ++i) products[i] = a[i] * b[i];
    TN_TRY(const PyValue sum, fsum_floats(products));
    return sum.as_float();
  };
  std::vector<std::vector<double>> s_rows(k, std::vector<double>(k));
  std::vector<double> s_vector(k);
  for (std::size_t a = 0; a < k; ++a) {
    for (std::size_t b = 0; b < k; ++b) {
      if (b < a) {
        TN_CHECK(work_ticks(n));
        s_rows[a][b] = s_rows[b][a];
      } else {
        TN_TRY(s_rows[a][b], sum_of_products(c[a], c[b]));
      }
    }
    TN_TRY(s_vector[a], sum_of_products(c[a], d));
    if (!std::isnormal(s_rows[a][a]) && !all_values_equal(columns[a]))
      return value_error(refusal_text(Refusal::ValuesTooLargeOrSmall));
  }
  TN_TRY(const std::vector<double> slopes, least_squares_fit_of_floats(std::move(s_rows), s_vector));

  products.resize(k);
  TN_CHECK(work_ticks(k));
  for (std::size_t j = 0; j < k; ++j) products[j] = slopes[j] * means[j].as_float();
  TN_TRY(const PyValue centre_shift, fsum_floats(products));
  TN_STEP();
  const double b0 = mean_y.as_float() - centre_shift.as_float();
  // Each residual: (y - b0) - fsum of the slopes times the row.
  std::vector<PyValue> e(n);
  for (std::size_t i = 0; i < n; ++i) {
    TN_CHECK(work_ticks(1 + k));
    const double shifted = y_values[i] - b0;
    for (std::size_t j = 0; j < k; ++j) products[j] = slopes[j] * columns[j][i];
    TN_TRY(const PyValue fitted, fsum_floats(products));
    TN_STEP();
    e[i] = float_value(shifted - fitted.as_float());
  }
  std::vector<PyValue> y(n);
  std::vector<PyValue> deviations(n);
  for (std::size_t i = 0; i < n; ++i) {
    y[i] = float_value(y_values[i]);
    deviations[i] = float_value(d[i]);
  }
  return fit_statistics(y, deviations, e, float_value(b0), list_of_floats(slopes), k);
}

// The fit of y on the predictor columns by the centred normal equations, with the statistics of
// the overall F test: k columns of n converted values each and the n values of y, n > k + 1.
PyResult fit_on_predictors(const std::vector<std::vector<PyValue>>& columns,
                           const std::vector<PyValue>& y) {
  const std::size_t k = columns.size();
  const std::size_t n = y.size();

  std::vector<PyValue> means;
  std::vector<std::vector<PyValue>> c;  // c[j][i] = x_ij - m_j
  for (const std::vector<PyValue>& column : columns) {
    TN_TRY(PyValue m, mean_of(list_from_vec(column)));
    TN_TRY(std::vector<PyValue> deviations, centred(column, m));
    means.push_back(std::move(m));
    c.push_back(std::move(deviations));
  }
  TN_TRY(const PyValue mean_y, mean_of(list_from_vec(y)));
  TN_TRY(const std::vector<PyValue> d, centred(y, mean_y));

  // Every entry of S is summed on its own (the symmetry is not used).
  std::vector<PyValue> s_rows;
  std::vector<PyValue> s_vector;
  for (std::size_t a = 0; a < k; ++a) {
    std::vector<PyValue> row;
    for (std::size_t b = 0; b < k; ++b) {
      TN_TRY(PyValue entry, fsum_of_products(c[a], c[b]));
      row.push_back(std::move(entry));
    }
    s_rows.push_back(list_from_vec(std::move(row)));
    TN_TRY(PyValue entry, fsum_of_products(c[a], d));
    s_vector.push_back(std::move(entry));
    // A predictor whose squares left the float range (values near 1e200 or 1e-170) would be
    // taken for a collinear one by the solver, whose bound is relative to those sums.
    TN_TRY(const PyValue diagonal,
           value_getitem(s_rows.back(), int_value(static_cast<std::int64_t>(a))));
    if (!is_normal_float(diagonal)) {
      TN_TRY(const bool constant, all_values_equal(list_from_vec(columns[a])));
      if (!constant) return value_error(refusal_text(Refusal::ValuesTooLargeOrSmall));
    }
  }
  TN_TRY(const PyValue beta,
         least_squares_fit(list_from_vec(std::move(s_rows)), list_from_vec(std::move(s_vector))));
  TN_TRY(const std::vector<PyValue> slopes, value_to_vec(beta));

  TN_TRY(const PyValue centre_shift, fsum_of_products(slopes, means));
  TN_TRY(const PyValue b0, value_sub(mean_y, centre_shift));
  std::vector<PyValue> e;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<PyValue> row;
    for (const std::vector<PyValue>& column : columns) row.push_back(column[i]);
    TN_TRY(const PyValue shifted, value_sub(y[i], b0));
    TN_TRY(const PyValue fitted, fsum_of_products(slopes, row));
    TN_TRY(PyValue residual, value_sub(shifted, fitted));
    e.push_back(std::move(residual));
  }
  return fit_statistics(y, d, e, b0, beta, k);
}

// The statistics of a fit from y, its deviations d from its mean, the residuals e, the intercept
// b0 and the slopes beta of k predictors.
PyResult fit_statistics(const std::vector<PyValue>& y, const std::vector<PyValue>& d,
                        const std::vector<PyValue>& e, const PyValue& b0, const PyValue& beta,
                        std::size_t k) {
  const std::size_t n = y.size();
  TN_TRY(const PyValue sse, fsum_of_products(e, e));
  TN_TRY(const PyValue sst, fsum_of_products(d, d));
  // Judged on the values, after the fit (collinear predictors are reported first): a sum of
  // squares is 0 also for distinct y whose squared deviations underflow.
  TN_TRY(const bool constant_y, all_values_equal(list_from_vec(y)));
  if (constant_y) return value_error("y is constant");
  if (!is_normal_float(sst)) return value_error(refusal_text(Refusal::ValuesTooLargeOrSmall));
  // Residuals of data near 1e-146 have squares below the normal floats: a positive SSE of a few
  // bits, which SSE / df can round to zero under the F statistic's division.
  TN_TRY(const bool has_error, value_lt(int_value(0), sse));
  if (has_error && !is_normal_float(sse))
    return value_error(refusal_text(Refusal::ValuesTooLargeOrSmall));

  const PyValue k_value = int_value(static_cast<std::int64_t>(k));
  const PyValue n_value = int_value(static_cast<std::int64_t>(n));
  TN_TRY(const PyValue unexplained, value_truediv(sse, sst));
  TN_TRY(PyValue r_squared, value_sub(int_value(1), unexplained));
  TN_TRY(const PyValue n_less_k, value_sub(n_value, k_value));
  TN_TRY(const PyValue df, value_sub(n_less_k, int_value(1)));
  TN_TRY(const PyValue residual_share, value_sub(int_value(1), r_squared));
  TN_TRY(const PyValue n_less_one, value_sub(n_value, int_value(1)));
  TN_TRY(const PyValue scaled_share, value_mul(residual_share, n_less_one));
  TN_TRY(const PyValue adjusted_share, value_truediv(scaled_share, df));
  TN_TRY(PyValue adj_r_squared, value_sub(int_value(1), adjusted_share));

  // A perfect fit: F is infinite and its p-value 0.0.
  PyValue f = float_value(std::numeric_limits<double>::infinity());
  PyValue f_p = float_value(0.0);
  if (has_error) {
    TN_TRY(const PyValue explained, value_sub(sst, sse));
    TN_TRY(const PyValue explained_mean, value_truediv(explained, k_value));
    TN_TRY(const PyValue error_mean, value_truediv(sse, df));
    TN_TRY(f, value_truediv(explained_mean, error_mean));
    TN_TRY(const PyValue tails, f_tails(f, k_value, df));
    f_p = tails.tuple_items()[1];
  }
  TN_TRY(PyValue residual_se, root_of_ratio(sse, df));

  TN_TRY(PyValue coefficients, value_add(list_from_vec({b0}), beta));
  // Every output but F must be finite; F is infinite for a perfect fit (and where SSE is tiny
  // beside SST), which the answer shows as null.
  TN_CHECK(within_float_range(output_dict({{"coefficients", coefficients},
                                           {"r_squared", r_squared},
                                           {"adj_r_squared", adj_r_squared},
                                           {"f_p_value", f_p},
                                           {"residual_se", residual_se}}),
                              refusal_text(Refusal::ValuesTooLargeOrSmall)));
  return output_dict({{"coefficients", std::move(coefficients)},
                      {"r_squared", std::move(r_squared)},
                      {"adj_r_squared", std::move(adj_r_squared)},
                      {"f", std::move(f)},
                      {"f_p_value", std::move(f_p)},
                      {"residual_se", std::move(residual_se)}});
}

PyResult multiple_linear_regression_core(const PyValue& X_in, const PyValue& y_in) {
  TN_TRY(const PyValue X, to_float_table(X_in, "the predictor matrix", 3, 1));
  TN_TRY(const PyValue y, to_float_list(y_in, "y"));
  TN_TRY(const std::vector<PyValue> rows, value_to_vec(X));
  TN_TRY(const std::vector<PyValue> ys, value_to_vec(y));
  TN_TRY(const std::vector<PyValue> first_row, value_to_vec(rows[0]));
  const std::size_t n = rows.size();
  const std::size_t k = first_row.size();
  if (ys.size() != n) return value_error("y needs one value per row of the predictor matrix");
  if (n <= k + 1) return value_error("more observations than predictors + 1 are required");
  // The fit's work grows as rows x predictors^2 (the normal equations), and every row and every
  // value of the matrix costs its share on top: (predictors + 25)^2 per row weighs the three. The
  // bound keeps a fit, checked run included, well within a second (1,000 rows of 400 predictors
  // take about half of one, 300,000 rows of one predictor a third); larger data are refused
  // rather than keeping the user waiting.
  const double work = static_cast<double>(n) * static_cast<double>(k + 25) *
                      static_cast<double>(k + 25);
  if (work > static_cast<double>(kMaxRegressionWork))
    return value_error(
        "the predictor matrix is too large: rows x (predictors + 25)^2 must be at most " +
        std::to_string(kMaxRegressionWork));

  // Rows and y of floats, the data as the engine hands them over: on doubles.
  if (std::optional<std::vector<double>> y_values = floats_if_float_list(y)) {
    std::vector<std::vector<double>> columns(k, std::vector<double>(n));
    bool floats = true;
    for (std::size_t i = 0; i < n && floats; ++i) {
      floats = rows[i].is_list();
      if (!floats) break;
      const ReadBorrow<ListObject> cells(list_object(rows[i]));
      for (std::size_t j = 0; j < k && floats; ++j) {
        floats = cells[j].is_float();
        if (floats) columns[j][i] = cells[j].as_float();
      }
    }
    if (floats) return fit_on_float_predictors(columns, *y_values);
  }
  std::vector<std::vector<PyValue>> columns(k);
  for (const PyValue& row : rows) {
    TN_TRY(const std::vector<PyValue> cells, value_to_vec(row));
    for (std::size_t j = 0; j < k; ++j) columns[j].push_back(cells[j]);
  }
  return fit_on_predictors(columns, ys);
}

}  // namespace

PyResult simple_linear_regression(PyValue x, PyValue y) {
  return within_float_range(simple_linear_regression_core(std::move(x), std::move(y)),
                            refusal_text(Refusal::ValuesTooLargeOrSmall));
}

PyResult regression_prediction(PyValue x, PyValue y, PyValue x0) {
  return within_float_range(regression_prediction_core(std::move(x), std::move(y), x0),
                            refusal_text(Refusal::ValuesTooLargeOrSmall));
}

PyResult durbin_watson(PyValue residuals) {
  return within_float_range(durbin_watson_core(residuals),
                            refusal_text(Refusal::ValuesTooLargeOrSmall));
}

PyResult multiple_linear_regression(PyValue X, PyValue y) {
  PyResult result = multiple_linear_regression_core(X, y);
  // Only an Overflow error is turned into the refusal here: the outputs were judged inside,
  // where an infinite F is allowed.
  if (result) return result;
  return within_float_range(std::move(result), refusal_text(Refusal::ValuesTooLargeOrSmall));
}

namespace regression {

namespace {

Fail all_residuals_zero() { return value_error("all residuals are zero"); }

// The refusals of residuals whose sum of squares is no normal float.
Result<void> check_sum_of_squares(const PyValue& ss) {
  if (!is_normal_float(ss)) return value_error(refusal_text(Refusal::ValuesTooLargeOrSmall));
  return {};
}

}  // namespace

PyResult durbin_watson_statistic(const PyValue& e) {
  // Floats, the usual residuals: the same products, squares and sums on doubles, a step for each
  // product and each difference.
  if (const std::optional<std::vector<double>> floats = floats_if_float_list(e);
      floats && !floats->empty()) {
    const std::vector<double>& r = *floats;
    std::vector<double> squares(r.size());
    for (std::size_t t = 0; t < r.size(); ++t) squares[t] = r[t] * r[t];
    TN_CHECK(work_ticks(r.size()));
    TN_TRY(const PyValue ss, fsum_floats(squares));
    // Judged on the values: tiny residuals (near 1e-170) have squares that vanish, and are not
    // zero.
    if (all_values_equal(std::span<const double>(r)) && r[0] == 0.0) return all_residuals_zero();
    TN_CHECK(check_sum_of_squares(ss));
    TN_TRY(const PyValue d_sum, fsum_of_squares(r.size() - 1, 1, [&r](std::size_t t) {
             return r[t + 1] - r[t];
           }));
    return value_truediv(d_sum, ss);
  }
  TN_TRY(const PyValue squares,
         list_comprehension(e, [](const PyValue& v) { return value_mul(v, v); }));
  TN_TRY(const PyValue ss, math_fsum(squares));
  TN_TRY(const bool equal, all_values_equal(e));
  if (equal) {
    TN_TRY(const PyValue first, value_getitem(e, int_value(0)));
    if (values_equal(first, int_value(0))) return all_residuals_zero();
  }
  TN_CHECK(check_sum_of_squares(ss));
  TN_TRY(const PyValue later, value_slice(e, 1, std::nullopt));
  TN_TRY(const PyValue earlier, value_slice(e, std::nullopt, -1));
  TN_TRY(const PyValue steps,
         zip_comprehension(later, earlier, [](const PyValue& a, const PyValue& b) -> PyResult {
           TN_TRY(const PyValue step, value_sub(a, b));
           return value_pow(step, int_value(2));
         }));
  TN_TRY(const PyValue d_sum, math_fsum(steps));
  return value_truediv(d_sum, ss);
}

}  // namespace regression

}  // namespace tn::stats
