#include "numeric/least_squares.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "callables.h"
#include "procedure_helpers.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "numeric/float_steps.h"
#include "runtime/procedure_io.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

PyResult correlation_from_sums(const PyValue& sxy, const PyValue& sxx, const PyValue& syy) {
  TN_TRY(const PyValue product, value_mul(sxx, syy));
  TN_TRY(const PyValue root, math_call("sqrt", product));
  TN_TRY(const PyValue r, value_truediv(sxy, root));
  const PyValue upper[] = {float_value(1.0), r};
  TN_TRY(const PyValue capped, builtin_min_max(upper, /*is_max=*/false));
  const PyValue lower[] = {float_value(-1.0), capped};
  return builtin_min_max(lower, /*is_max=*/true);
}

PyResult sum_cross_deviations(std::span<const double> xs, std::span<const double> ys,
                              const PyValue& mean_x, const PyValue& mean_y) {
  // The same two differences and product of each pair on doubles, their three steps charged at
  // once (float arithmetic fails on nothing else).
  const std::size_t count = std::min(xs.size(), ys.size());
  TN_CHECK(work_ticks(3 * count));
  const double mx = mean_x.as_float();
  const double my = mean_y.as_float();
  const auto products = std::make_unique_for_overwrite<double[]>(count);
  for (std::size_t i = 0; i < count; ++i) products[i] = (xs[i] - mx) * (ys[i] - my);
  return fsum_floats({products.get(), count});
}

PyResult sum_cross_deviations(const PyValue& x, const PyValue& y, const PyValue& mean_x,
                              const PyValue& mean_y) {
  if (mean_x.is_float() && mean_y.is_float()) {
    const std::optional<std::vector<double>> xs = floats_if_float_list(x);
    const std::optional<std::vector<double>> ys = xs ? floats_if_float_list(y) : std::nullopt;
    if (ys) return sum_cross_deviations(*xs, *ys, mean_x, mean_y);
  }
  TN_TRY(const PyValue pairs, builtin_zip(std::vector<PyValue>{x, y}));
  std::vector<PyValue> products;
  TN_TRY(ValueIter it, value_iter(pairs));
  while (std::optional<PyValue> pair = value_iter_next(it)) {
    const std::vector<PyValue>& xy = pair->tuple_items();
    TN_TRY(const PyValue dx, value_sub(xy[0], mean_x));
    TN_TRY(const PyValue dy, value_sub(xy[1], mean_y));
    TN_TRY(PyValue product, value_mul(dx, dy));
    products.push_back(std::move(product));
  }
  return math_fsum(list_from_vec(std::move(products)));
}

namespace {

// The floats times the power of two that brings their largest magnitude into [0.5, 1). Exact for
// every item that stays a normal float; the tiniest items, far below the largest, may round, but
// they cannot move a sum about the mean.
std::vector<double> rescaled(std::vector<double> values) {
  double largest = 0.0;
  for (const double v : values) largest = std::max(largest, std::fabs(v));
  int exponent = 0;
  std::frexp(largest, &exponent);
  for (double& v : values) v = std::ldexp(v, -exponent);
  return values;
}

// The same for a float list, as a new list.
PyResult rescaled(const PyValue& xs) {
  std::vector<double> values;
  TN_TRY(ValueIter it, value_iter(xs));
  while (std::optional<PyValue> item = value_iter_next(it)) {
    TN_TRY(const double v, value_to_float(*item));
    values.push_back(v);
  }
  return list_of_floats(rescaled(std::move(values)));
}

// Sxy, Sxx and Syy about the two means, formed in this order.
struct CorrelationSums {
  PyValue sxy;
  PyValue sxx;
  PyValue syy;

  // Whether r can be formed from them at full precision: Sxx, Syy and their product are normal
  // floats and Sxy is finite.
  bool well_scaled() const {
    if (!is_normal_float(sxx) || !is_normal_float(syy) || !is_finite_float(sxy)) return false;
    return std::isnormal(sxx.as_float() * syy.as_float());
  }
};

// The mean of a sample: a list, or the floats of a float list.
PyResult sample_mean(const PyValue& xs) { return mean_of(xs); }
PyResult sample_mean(std::span<const double> xs) { return mean_of_floats(xs); }

// The sums of pearson_r, or nothing when a square or a sum leaves the float range (the runtime's
// Overflow error); every other error passes up.
template <class Sample>
Result<std::optional<CorrelationSums>> correlation_sums(const Sample& x, const Sample& y) {
  TN_TRY(const PyValue mean_x, sample_mean(x));
  TN_TRY(const PyValue mean_y, sample_mean(y));
  PyResult sums[3] = {sum_cross_deviations(x, y, mean_x, mean_y),
                      sum_squared_deviations_from_mean(x, mean_x),
                      sum_squared_deviations_from_mean(y, mean_y)};
  for (PyResult& sum : sums) {
    if (sum) continue;
    if (sum.error().kind == ErrorKind::Overflow) return std::nullopt;
    return Fail(std::move(sum).error());
  }
  return CorrelationSums{std::move(*sums[0]), std::move(*sums[1]), std::move(*sums[2])};
}

// pearson_r of two samples: lists, or the floats of float lists.
template <class Sample>
PyResult pearson_r_of(const Sample& x, const Sample& y) {
  TN_TRY(std::optional<CorrelationSums> sums, correlation_sums(x, y));
  // A variable is constant when its values are all equal (its Sxx is then exactly 0). Sxx == 0
  // alone would also catch distinct values whose squared deviations underflow.
  TN_TRY(const bool constant_x, Result<bool>(all_values_equal(x)));
  TN_TRY(const bool constant_y, constant_x ? Result<bool>(true) : Result<bool>(all_values_equal(y)));
  if (constant_y) return value_error("a variable is constant: the correlation is undefined");
  // Sums beyond the float range or below its normal numbers (data near 1e150 or 1e-150 in
  // magnitude) would give r = 0.0 or a division by zero; r does not change when x and y are
  // scaled by powers of two, so such data are brought near 1 first.
  if (!sums || !sums->well_scaled()) {
    if constexpr (std::is_same_v<Sample, PyValue>) {
      TN_TRY(const PyValue x_scaled, rescaled(x));
      TN_TRY(const PyValue y_scaled, rescaled(y));
      TN_TRY(sums, correlation_sums(x_scaled, y_scaled));
    } else {
      const std::vector<double> x_scaled = rescaled(std::vector<double>(x.begin(), x.end()));
      const std::vector<double> y_scaled = rescaled(std::vector<double>(y.begin(), y.end()));
      TN_TRY(sums, correlation_sums(std::span<const double>(x_scaled),
                                    std::span<const double>(y_scaled)));
    }
    if (!sums) return overflow_error();  // not reached: the scaled sums stay below 4 n
  }
  return correlation_from_sums(sums->sxy, sums->sxx, sums->syy);
}

// M[row][col] for the runtime list of lists M.
PyResult entry(const PyValue& M, const PyValue& row, const PyValue& col) {
  TN_TRY(const PyValue r, value_getitem(M, row));
  return value_getitem(r, col);
}

PyResult entry(const PyValue& M, std::int64_t row, std::int64_t col) {
  return entry(M, int_value(row), int_value(col));
}

}  // namespace

PyResult pearson_r(const PyValue& x, const PyValue& y) {
  // Float lists, the usual data, are read once; their floats serve every sum.
  const std::optional<std::vector<double>> xs = floats_if_float_list(x);
  const std::optional<std::vector<double>> ys = xs ? floats_if_float_list(y) : std::nullopt;
  if (ys) return pearson_r_of(std::span<const double>(*xs), std::span<const double>(*ys));
  return pearson_r_of(x, y);
}

PyResult linear_fit(PyValue x, PyValue y) {
  TN_TRY(LinearFitFloats line, linear_fit_with_floats(std::move(x), std::move(y)));
  return std::move(line.fit);
}

Result<LinearFitFloats> linear_fit_with_floats(PyValue x_in, PyValue y_in) {
  TN_TRY(auto paired, to_paired_float_lists(std::move(x_in), std::move(y_in), 3));
  auto& [x, y] = paired;
  // Float lists: read once, for every sum.
  std::vector<double> xs = floats_of(x);
  std::vector<double> ys = floats_of(y);
  TN_TRY(PyValue mean_x, mean_of_floats(xs));
  TN_TRY(PyValue mean_y, mean_of_floats(ys));
  PyResult sxx = sum_squared_deviations_from_mean(xs, mean_x);
  if (!sxx && sxx.error().kind != ErrorKind::Overflow) return Fail(std::move(sxx).error());
  // All x equal, tested on the values: Sxx is 0 also for distinct x whose squared deviations
  // underflow, which the range test below refuses.
  if (all_values_equal(xs)) return value_error("all x values are equal: the slope is undefined");
  // The line's quantities (Sxx above all) must be floats of full precision.
  const auto beyond_range = [] {
    return value_error("the values are too large or too small to fit a line");
  };
  if (!sxx || !is_normal_float(*sxx)) return beyond_range();
  PyResult sxy = sum_cross_deviations(xs, ys, mean_x, mean_y);
  if (!sxy && sxy.error().kind != ErrorKind::Overflow) return Fail(std::move(sxy).error());
  if (!sxy || !(is_normal_float(*sxy) || values_equal(*sxy, int_value(0)))) return beyond_range();
  TN_TRY(PyValue slope, value_truediv(*sxy, *sxx));
  TN_TRY(const PyValue rise, value_mul(slope, mean_x));
  TN_TRY(PyValue intercept, value_sub(mean_y, rise));
  if (!is_finite_float(slope) || !is_finite_float(intercept)) return beyond_range();
  return LinearFitFloats{
      tuple_from_vec({std::move(x), std::move(y), std::move(mean_x), std::move(mean_y),
                      std::move(*sxx), std::move(slope), std::move(intercept)}),
      std::move(xs), std::move(ys)};
}

PyValue pivot_key_closure(PyValue M, PyValue col) {
  return make_callable([M = std::move(M), col = std::move(col)](const PyValue& r) -> PyResult {
    TN_TRY(const PyValue value, entry(M, r, col));
    return builtin_abs(value);
  });
}

Result<std::vector<double>> least_squares_fit_of_floats(std::vector<std::vector<double>> M,
                                                        const std::vector<double>& b) {
  const std::size_t n = M.size();
  // The augmented rows: each row of A (already floats) + [b[i]], one list addition each.
  TN_CHECK(work_ticks(n));
  for (std::size_t i = 0; i < n; ++i) M[i].push_back(b[i]);
  // The bound, relative to the largest diagonal magnitude: max()'s comparisons, then its
  // product with 1e-12.
  double scale = 1.0;
  if (n > 0) {
    TN_CHECK(work_ticks(n - 1));
    scale = std::fabs(M[0][0]);
    for (std::size_t i = 1; i < n; ++i)
      if (scale < std::fabs(M[i][i])) scale = std::fabs(M[i][i]);
  }
  if (scale == 0.0) scale = 1.0;
  TN_STEP();
  const double tolerance = 1e-12 * scale;

  for (std::size_t col = 0; col < n; ++col) {
    // The pivot: the first row at or below col of the largest magnitude in the column.
    TN_CHECK(work_ticks(n - col - 1));
    std::size_t p = col;
    double best = std::fabs(M[col][col]);
    for (std::size_t r = col + 1; r < n; ++r) {
      const double size = std::fabs(M[r][col]);
      if (best < size) {
        p = r;
        best = size;
      }
    }
    TN_STEP();
    if (std::fabs(M[p][col]) <= tolerance)
      return value_error("the predictors are collinear (the design matrix is singular)");
    std::swap(M[col], M[p]);
    const std::vector<double>& top = M[col];
    for (std::size_t r = col + 1; r < n; ++r) {
      std::vector<double>& row = M[r];
      TN_STEP();
      TN_TRY(const double factor, float_quotient(row[col], top[col]));
      if (factor == 0.0) continue;  // a zero factor is false; NaN is true
      TN_CHECK(work_ticks(2 * (n + 1 - col)));
      for (std::size_t c = col; c <= n; ++c) row[c] = row[c] - factor * top[c];
    }
  }

  std::vector<double> beta(n, 0.0);
  std::vector<double> known;
  for (std::size_t i = n; i-- > 0;) {
    const std::vector<double>& row = M[i];
    known.clear();
    TN_CHECK(work_ticks(n - 1 - i));
    for (std::size_t j = i + 1; j < n; ++j) known.push_back(row[j] * beta[j]);
    TN_TRY(const PyValue s, fsum_floats(known));
    TN_CHECK(work_ticks(2));
    TN_TRY(beta[i], float_quotient(row[n] - s.as_float(), row[i]));
  }
  return beta;
}

PyResult least_squares_fit(const PyValue& A, const PyValue& b) {
  // n rows of n floats and at least n floats: on doubles.
  if (A.is_list()) {
    std::vector<std::vector<double>> rows;
    bool floats = true;
    {
      const ReadBorrow<ListObject> items(list_object(A));
      for (const PyValue& row : items) {
        std::optional<std::vector<double>> values = floats_if_float_list(row);
        if (!values || values->size() != items.size()) {
          floats = false;
          break;
        }
        rows.push_back(std::move(*values));
      }
    }
    std::optional<std::vector<double>> rhs = floats ? floats_if_float_list(b) : std::nullopt;
    if (rhs && rhs->size() >= rows.size()) {
      TN_TRY(const std::vector<double> beta, least_squares_fit_of_floats(std::move(rows), *rhs));
      return list_of_floats(beta);
    }
  }
  TN_TRY(const PyValue length, builtin_len(A));
  TN_TRY(const std::int64_t n, value_to_i64(length));

  // The augmented matrix: each row of A as floats, then float(b[i]); A[i] before b[i].
  std::vector<PyValue> rows;
  for (const std::int64_t i : int_range(0, n, 1)) {
    TN_TRY(const PyValue a_row, value_getitem(A, int_value(i)));
    TN_TRY(const PyValue converted, builtin_map(float_callable(), a_row));
    TN_TRY(const PyValue b_entry, value_getitem(b, int_value(i)));
    TN_TRY(PyValue rhs, builtin_float(b_entry));
    TN_TRY(PyValue row, value_add(converted, list_from_vec({std::move(rhs)})));
    rows.push_back(std::move(row));
  }
  const PyValue M = list_from_vec(std::move(rows));

  // The singularity bound is relative to the largest diagonal entry of A as given, fixed before
  // any elimination.
  PyValue scale = float_value(1.0);
  if (n > 0) {
    std::vector<PyValue> diagonal;
    for (const std::int64_t i : int_range(0, n, 1)) {
      TN_TRY(const PyValue d, entry(M, i, i));
      TN_TRY(PyValue magnitude, builtin_abs(d));
      diagonal.push_back(std::move(magnitude));
    }
    TN_TRY(scale, builtin_min_max(std::vector<PyValue>{list_from_vec(std::move(diagonal))},
                                  /*is_max=*/true));
  }
  if (values_equal(scale, int_value(0))) scale = float_value(1.0);
  TN_TRY(const PyValue tolerance, value_mul(float_value(1e-12), scale));

  for (const std::int64_t col : int_range(0, n, 1)) {
    std::vector<PyValue> candidates;
    for (const std::int64_t r : int_range(col, n, 1)) candidates.push_back(int_value(r));
    TN_TRY(const PyValue p, builtin_max_key(list_from_vec(std::move(candidates)),
                                            pivot_key_closure(M, int_value(col))));
    TN_TRY(const PyValue pivot, entry(M, p, int_value(col)));
    TN_TRY(const PyValue pivot_size, builtin_abs(pivot));
    TN_TRY(const bool singular, value_le(pivot_size, tolerance));
    if (singular)
      return value_error("the predictors are collinear (the design matrix is singular)");

    // M[col], M[p] = M[p], M[col]
    TN_TRY(PyValue pivot_row, value_getitem(M, p));
    TN_TRY(PyValue col_row, value_getitem(M, int_value(col)));
    TN_CHECK(value_setitem(M, int_value(col), std::move(pivot_row)));
    TN_CHECK(value_setitem(M, p, std::move(col_row)));

    TN_TRY(const PyValue top, value_getitem(M, int_value(col)));
    for (const std::int64_t r : int_range(col + 1, n, 1)) {
      TN_TRY(const PyValue row, value_getitem(M, int_value(r)));
      TN_TRY(const PyValue below, value_getitem(row, int_value(col)));
      TN_TRY(const PyValue diagonal, value_getitem(top, int_value(col)));
      TN_TRY(const PyValue factor, value_truediv(below, diagonal));
      if (!value_truthy(factor)) continue;
      for (const std::int64_t c : int_range(col, n + 1, 1)) {
        TN_TRY(const PyValue current, value_getitem(row, int_value(c)));
        TN_TRY(const PyValue above, value_getitem(top, int_value(c)));
        TN_TRY(const PyValue step, value_mul(factor, above));
        TN_TRY(PyValue updated, value_sub(current, step));
        TN_CHECK(value_setitem(row, int_value(c), std::move(updated)));
      }
    }
  }

  std::vector<PyValue> beta(static_cast<std::size_t>(n), float_value(0.0));
  for (std::int64_t i = n - 1; i >= 0; --i) {
    TN_TRY(const PyValue row, value_getitem(M, int_value(i)));
    TN_TRY(const PyValue rhs, value_getitem(row, int_value(n)));
    std::vector<PyValue> known;
    for (const std::int64_t j : int_range(i + 1, n, 1)) {
      TN_TRY(const PyValue coefficient, value_getitem(row, int_value(j)));
      TN_TRY(PyValue product, value_mul(coefficient, beta[static_cast<std::size_t>(j)]));
      known.push_back(std::move(product));
    }
    TN_TRY(const PyValue s, math_fsum(list_from_vec(std::move(known))));
    TN_TRY(const PyValue numerator, value_sub(rhs, s));
    TN_TRY(const PyValue diagonal, value_getitem(row, int_value(i)));
    TN_TRY(beta[static_cast<std::size_t>(i)], value_truediv(numerator, diagonal));
  }
  return list_from_vec(std::move(beta));
}

}  // namespace tn::stats
