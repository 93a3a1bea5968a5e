// The F distribution with df1 and df2 degrees of freedom: its two tails through the incomplete beta
// function, its quantile by root search, and the callables that hand the tails to the root search
// and to the p-value function.
//
// When a tail is computed, more than 1e8 degrees of freedom in df1 or df2 are refused
// (degrees_of_freedom.h); they are not validated otherwise. Every step is a runtime operation
// whose error passes up unchanged (a NaN f is the continued fraction's "ArithmeticError").
#pragma once

#include <utility>

#include "runtime/value.h"

namespace tn::stats {

// The tuple (P[F <= f], P[F > f]) where F ~ F(df1, df2): incomplete_beta(df1 / 2, df2 / 2, x, y)
// with x = df1 f / (df1 f + df2), y = df2 / (df1 f + df2). (0.0, 1.0) for f <= 0.
PyResult f_tails(const PyValue& f, const PyValue& df1, const PyValue& df2);

// The f with P[F <= f] = p: the lower tail searched for p when p <= 0.5, else the upper tail for
// 1 - p, from the bracket [0, 1] widened upwards. Refuses p outside the open interval (0, 1), and
// NaN, with "a probability strictly between 0 and 1 is required".
PyResult f_quantile(const PyValue& p, const PyValue& df1, const PyValue& df2);

// Callables of one argument x: element 0 (the lower tail) and element 1 (the upper tail) of
// f_tails(x, df1, df2).
// f_tails and f_quantile on doubles (see float_steps.h), the paths they take for a float f or p
// and degrees of freedom that are floats or ints below 2^53.
class LgammaMemo;
Result<std::pair<double, double>> f_tails_of_floats(double f, double df1, double df2,
                                                    LgammaMemo* memo = nullptr);
Result<double> f_quantile_of_floats(double p, double df1, double df2);

PyValue f_cdf_closure(PyValue df1, PyValue df2);
PyValue f_sf_closure(PyValue df1, PyValue df2);

}  // namespace tn::stats
