// Effects of an unreplicated two-level factorial design with k = 2 or 3 factors: the grand mean
// and every main and interaction effect from the 2^k responses in standard (Yates) order, where
// bit j of the run number r says whether factor j (A, B, C) is high in run r.
//
// The effect of a factor combination is its contrast (the exactly rounded sum of the responses
// with the signs of that combination) divided by 2^(k - 1); an effect below 1e-12 of the largest
// response magnitude is reported as 0.0, so that rounding noise of equal responses (and -0.0)
// reads as no effect.
#pragma once

#include <cstdint>

#include "runtime/value.h"

namespace tn::stats {

// The dict "grand_mean", then the effects by label ordered by the label's length and then its
// text: "A", "B", "AB" for k = 2; "A", "B", "C", "AB", "AC", "BC", "ABC" for k = 3; all floats.
// Refuses, in this order: to_float_list's message for "responses"; "give " + 2^k + " responses in
// standard (Yates) order" for any other number of responses.
PyResult factorial_effects(const PyValue& responses, std::int64_t k);

// The sort key of the effects: a callable that gives the tuple (len(label), label) of labels[i].
PyValue effect_order_key_closure(PyValue labels);

}  // namespace tn::stats
