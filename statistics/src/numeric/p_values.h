// p-values of a test statistic by alternative, and critical values by tail choice, from the tail
// and quantile functions of the statistic's distribution.
//
// The function arguments are runtime function values called with one argument; one that is no
// function is the Type error "object is not callable" when it is about to be called, not before.
// Errors of the functions and of the runtime operations pass up unchanged.
#pragma once

#include "runtime/value.h"

namespace tn::stats {

// For "two-sided": min(1.0, 2.0 * min(upper_tail(statistic), lower_tail(statistic))), the upper
// tail called first (a NaN second tail never wins a min, a NaN first one stays). For "greater":
// upper_tail(statistic). For anything else ("less"): lower_tail(statistic). Only the tails the
// branch needs are called; callers check the alternative first.
PyResult p_value_by_alternative(const PyValue& statistic, const PyValue& alternative,
                                const PyValue& upper_tail, const PyValue& lower_tail);

// quantile(1.0 - alpha / 2.0) for "two-tailed", quantile(1.0 - alpha) for "right-tailed", and
// -quantile(1.0 - alpha) for anything else ("left-tailed"). Refuses alpha as require_probability
// (strict) under "alpha", before tails is looked at.
PyResult critical_value_by_tails(const PyValue& quantile, const PyValue& alpha,
                                 const PyValue& tails);

}  // namespace tn::stats
