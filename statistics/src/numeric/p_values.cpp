/*
 * Combines a statistic's tail functions into a p-value for the chosen alternative, and its
 * quantile function into a critical value for the chosen tails.
 */
#include "numeric/p_values.h"

#include "procedure_helpers.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "validators.h"

namespace tn::stats {

PyResult p_value_by_alternative(const PyValue& statistic, const PyValue& alternative,
                                const PyValue& upper_tail, const PyValue& lower_tail) {
  // Alternatives are recognised by value equality with the strings; anything unrecognised falls
  // through to the lower tail.
  if (values_equal(alternative, str_value("two-sided"))) {
    TN_TRY(const PyValue upper, call_value(upper_tail, statistic));
    TN_TRY(const PyValue lower, call_value(lower_tail, statistic));
    TN_TRY(const PyValue smaller, min_of(upper, lower));
    TN_TRY(const PyValue doubled, value_mul(float_value(2.0), smaller));
    // The cap matters when the two tails overlap: tails of 0.6 and 0.55 give 2 * 0.55 = 1.1, which
    // is returned as 1.0.
    return min_of(float_value(1.0), doubled);
  }
  if (values_equal(alternative, str_value("greater"))) return call_value(upper_tail, statistic);
  return call_value(lower_tail, statistic);
}

PyResult critical_value_by_tails(const PyValue& quantile, const PyValue& alpha,
                                 const PyValue& tails) {
  // alpha is checked before the tails string is compared.
  TN_TRY(const PyValue a, require_probability(alpha, "alpha", true));
  if (values_equal(tails, str_value("two-tailed"))) {
    TN_TRY(const PyValue half, value_truediv(a, float_value(2.0)));
    TN_TRY(const PyValue p, value_sub(float_value(1.0), half));
    return call_value(quantile, p);
  }
  TN_TRY(const PyValue p, value_sub(float_value(1.0), a));
  TN_TRY(const PyValue critical, call_value(quantile, p));
  if (values_equal(tails, str_value("right-tailed"))) return critical;
  // The left critical value is the negated upper quantile at 1 - alpha.
  return value_neg(critical);
}

}  // namespace tn::stats
