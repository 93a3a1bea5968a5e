// Position within a data set: percentiles, the five-number summary, Tukey's fences, z-scores.
#include "procedure_helpers.h"
#include "procedures/descriptive.h"
#include "procedures/descriptive_common.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/compare.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;

namespace {

// Needs at least two values. p is on the 0-100 scale and is divided by 100 before percentile_of,
// so p = 25 becomes 0.25. The method is passed through unchanged.
PyResult percentile_core(PyValue x, const PyValue& p, const PyValue& method) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 2));
  // 0 <= p <= 100, chained: the upper test runs only when the lower one holds.
  TN_TRY(bool allowed, value_le(int_value(0), p));
  // A NaN p fails the first comparison, so it is refused without the upper test running.
  if (allowed) {
    TN_TRY(allowed, value_le(p, int_value(100)));
  }
  if (!allowed) return value_error("the percentile must be between 0 and 100");
  TN_TRY(const PyValue q, value_truediv(p, float_value(100.0)));
  TN_TRY(PyValue at, percentile_of(xs, q, method));
  return output_dict({{"percentile", std::move(at)}});
}

// All three quartiles come from one percentiles_of call with the same method, so the iqr of q3 -
// q1 follows that method too. Minimum and maximum are read from the sample directly.
PyResult five_number_summary_core(PyValue x, const PyValue& method) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 2));
  const PyValue fractions[] = {float_value(0.25), float_value(0.5), float_value(0.75)};
  TN_TRY(std::vector<PyValue> quartiles, percentiles_of(xs, fractions, method));
  PyValue q1 = std::move(quartiles[0]);
  PyValue med = std::move(quartiles[1]);
  PyValue q3 = std::move(quartiles[2]);
  TN_TRY(PyValue minimum, min_of(xs));
  TN_TRY(PyValue maximum, max_of(xs));
  TN_TRY(PyValue iqr, value_sub(q3, q1));
  return output_dict({{"minimum", std::move(minimum)},
                      {"q1", std::move(q1)},
                      {"median", std::move(med)},
                      {"q3", std::move(q3)},
                      {"maximum", std::move(maximum)},
                      {"iqr", std::move(iqr)}});
}

// Needs at least four values. Example: q1 = 10 and q3 = 20 give iqr 10 and a reach of 15, so the
// fences are -5 and 35. A value of 35 stays in, while 35.5 is an outlier.
PyResult iqr_outliers_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 4));
  // No method input: the quartiles always follow the linear rule.
  const PyValue linear = str_value("linear");
  const PyValue fractions[] = {float_value(0.25), float_value(0.75)};
  TN_TRY(std::vector<PyValue> quartiles, percentiles_of(xs, fractions, linear));
  PyValue q1 = std::move(quartiles[0]);
  PyValue q3 = std::move(quartiles[1]);
  TN_TRY(PyValue iqr, value_sub(q3, q1));
  TN_TRY(const PyValue reach_below, value_mul(float_value(1.5), iqr));
  TN_TRY(PyValue lower_fence, value_sub(q1, reach_below));
  TN_TRY(const PyValue reach_above, value_mul(float_value(1.5), iqr));
  TN_TRY(PyValue upper_fence, value_add(q3, reach_above));

  // A value on a fence is not an outlier.
  std::vector<PyValue> beyond;
  // Values are gathered in input order, with duplicates kept, and then sorted ascending for the
  // output.
  TN_TRY(ValueIter it, value_iter(xs));
  while (std::optional<PyValue> v = value_iter_next(it)) {
    TN_TRY(bool outside, value_lt(*v, lower_fence));
    // The upper test runs only when the value is not already below the lower fence.
    if (!outside) {
      TN_TRY(outside, value_lt(upper_fence, *v));
    }
    if (outside) beyond.push_back(std::move(*v));
  }
  TN_TRY(PyValue outliers, builtin_sorted(list_from_vec(std::move(beyond)), false));
  return output_dict({{"lower_fence", std::move(lower_fence)},
                      {"upper_fence", std::move(upper_fence)},
                      {"outliers", std::move(outliers)},
                      {"q1", std::move(q1)},
                      {"q3", std::move(q3)},
                      {"iqr", std::move(iqr)}});
}

// The divisor is the value that require_positive returns, so a sigma of zero or below is refused
// before any division. Example: x = 130, mu = 100, sigma = 15 gives z = 2.0.
PyResult z_score_core(const PyValue& x, const PyValue& mu, const PyValue& sigma) {
  TN_TRY(const PyValue s, require_positive(sigma, "the standard deviation"));
  TN_TRY(const PyValue d, value_sub(x, mu));
  TN_TRY(PyValue z, value_truediv(d, s));
  return output_dict({{"z", std::move(z)}});
}

}  // namespace

PyResult percentile(PyValue x, PyValue p, PyValue method) {
  return within_float_range(percentile_core(std::move(x), p, method));
}

PyResult five_number_summary(PyValue x, PyValue method) {
  return within_float_range(five_number_summary_core(std::move(x), method));
}

PyResult iqr_outliers(PyValue x) { return within_float_range(iqr_outliers_core(std::move(x))); }

// The z-score refusal text is passed to the guard, so an overflowing quotient is reported with
// that wording.
PyResult z_score(PyValue x, PyValue mu, PyValue sigma) {
  // Finite inputs can still give an infinite quotient (x - mu huge, or sigma tiny).
  return within_float_range(z_score_core(x, mu, sigma), refusal_text(Refusal::ZScoreTooLarge));
}

}  // namespace tn::stats
