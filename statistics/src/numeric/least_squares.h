// Correlation and least-squares fits: the Pearson coefficient of paired samples, the
// least-squares line of y on x with the quantities the simple-regression procedures build on,
// and the solution of a square linear system by Gaussian elimination with partial pivoting (the
// centred normal equations of a multiple regression).
//
// Every sum is an exactly rounded sum (math.fsum) of terms collected in order, never a running
// sum; every step is a runtime operation and its error passes up unchanged.
#pragma once

#include <span>
#include <vector>

#include "runtime/value.h"

namespace tn::stats {

// r = Sxy / sqrt(Sxx Syy) from the deviations about the two means (one square root of the
// product, not a product of two roots), clamped to [-1.0, 1.0] against rounding. x and y are float
// lists of equal length that the caller has converted and checked.
// Refuses "a variable is constant: the correlation is undefined" when Sxx or Syy is 0, after all
// three sums are formed.
PyResult pearson_r(const PyValue& x, const PyValue& y);

// Sxy / sqrt(Sxx Syy) from the three sums about the means (one square root of the product), capped
// at 1.0 and then at -1.0: only rounding can take it beyond 1 in magnitude.
PyResult correlation_from_sums(const PyValue& sxy, const PyValue& sxx, const PyValue& syy);

// fsum of (x_i - mean_x) (y_i - mean_y) over zip(x, y), the x deviation formed first.
PyResult sum_cross_deviations(const PyValue& x, const PyValue& y, const PyValue& mean_x,
                              const PyValue& mean_y);
// The same for the lists of these floats and float means.
PyResult sum_cross_deviations(std::span<const double> xs, std::span<const double> ys,
                              const PyValue& mean_x, const PyValue& mean_y);

// The tuple (x, y, mean x, mean y, Sxx, slope, intercept) of the least-squares line of y on x:
// slope = Sxy / Sxx and intercept = mean y - slope mean x, with x and y the float lists that
// to_paired_float_lists made of the inputs (at least 3 pairs; its refusals first).
// Refuses "all x values are equal: the slope is undefined" when Sxx is 0 (before Sxy is formed).
PyResult linear_fit(PyValue x, PyValue y);

// linear_fit's tuple and the floats of its x and y lists, for the sums that callers make over them.
struct LinearFitFloats {
  PyValue fit;
  std::vector<double> x;
  std::vector<double> y;
};
Result<LinearFitFloats> linear_fit_with_floats(PyValue x, PyValue y);

// The list beta of n floats solving A beta = b for A a sequence of n rows of n numbers and b a
// sequence of at least n numbers; beta[j] belongs to column j of A. Forward elimination with
// partial pivoting (among equal magnitudes the lowest row wins) on the augmented matrix of floats,
// then back substitution with exactly rounded sums.
// Refuses "the predictors are collinear (the design matrix is singular)" at the first column whose
// pivot, after the elimination of the columns before it, is at most 1e-12 times the largest
// diagonal magnitude of A as given (1.0 when that is 0 or A is empty). Entries that float()
// refuses and rows or a b too short are the runtime's errors.
PyResult least_squares_fit(const PyValue& A, const PyValue& b);

// The same on doubles (see float_steps.h) for n rows of n floats and n floats: the path
// least_squares_fit takes for such lists, the same floats, steps and refusal.
Result<std::vector<double>> least_squares_fit_of_floats(std::vector<std::vector<double>> A,
                                                        const std::vector<double>& b);

// The key of the pivot search of least_squares_fit: a callable that gives abs(M[r][col]) for the
// row index r.
PyValue pivot_key_closure(PyValue M, PyValue col);

}  // namespace tn::stats
