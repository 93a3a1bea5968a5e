// Procedure cores of descriptive statistics, one per capability key.
// Each takes its inputs in catalogue order (type and default when absent are shown before the
// arrow) and returns the dict of the outputs after the arrow, in that order; procedure_core.h
// states the contract and how a core is bound to its key.
#pragma once

#include <vector>

#include "procedure_core.h"

namespace tn::stats {

// x (list of floats) -> cv, cv_percent, mean, standard_deviation
PyResult coefficient_of_variation(PyValue x);
// x (list of floats), method (str, optional; "linear" when absent) -> minimum, q1, median, q3,
//    maximum, iqr
PyResult five_number_summary(PyValue x, PyValue method);
// x (list of floats), f (list of floats) -> mean, sample_standard_deviation,
//    population_standard_deviation, n
PyResult frequency_table_statistics(PyValue x, PyValue f);
// x (list of floats) -> geometric_mean
PyResult geometric_mean(PyValue x);
// x (list of floats) -> harmonic_mean
PyResult harmonic_mean(PyValue x);
// x (list of floats) -> lower_fence, upper_fence, outliers, q1, q3, iqr
PyResult iqr_outliers(PyValue x);
// x (list of floats) -> mean, n, sum
PyResult mean(PyValue x);
// x (list of floats) -> mean_absolute_deviation, mean
PyResult mean_absolute_deviation(PyValue x);
// x (list of floats) -> median, n
PyResult median(PyValue x);
// x (list of floats) -> median_absolute_deviation, median
PyResult median_absolute_deviation(PyValue x);
// x (list of floats) -> modes, frequency, has_mode
PyResult mode(PyValue x);
// x (list of floats), p (float), method (str, optional; "linear" when absent) -> percentile
PyResult percentile(PyValue x, PyValue p, PyValue method);
// x (list of floats) -> standard_deviation, mean, n, variance
PyResult population_standard_deviation(PyValue x);
// x (list of floats) -> variance, mean, n, standard_deviation
PyResult population_variance(PyValue x);
// x (list of floats) -> range, minimum, maximum
PyResult range(PyValue x);
// x (list of floats) -> standard_deviation, mean, n, variance
PyResult sample_standard_deviation(PyValue x);
// x (list of floats) -> variance, mean, n, standard_deviation
PyResult sample_variance(PyValue x);
// x (list of floats) -> skewness, excess_kurtosis, skewness_biased, excess_kurtosis_biased
PyResult skewness_kurtosis(PyValue x);
// x (list of floats) -> standard_error, standard_deviation, n
PyResult standard_error_of_mean(PyValue x);
// x (list of floats), proportion (float) -> trimmed_mean, removed_each_end
PyResult trimmed_mean(PyValue x, PyValue proportion);
// x (list of floats), w (list of floats) -> weighted_mean, total_weight
PyResult weighted_mean(PyValue x, PyValue w);
// x (float), mu (float), sigma (float) -> z
PyResult z_score(PyValue x, PyValue mu, PyValue sigma);

// The cores of this family that are built, bound to their keys.
const std::vector<CoreBinding>& descriptive_cores();

}  // namespace tn::stats
