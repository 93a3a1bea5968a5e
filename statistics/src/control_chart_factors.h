// Factors of the Shewhart control charts by subgroup size n = 2 ... 10, and the individuals
// chart's E2, as the chart procedures read them.
//
// Each table is a runtime dict from the int subgroup size to its float factor (the zeros too are
// floats), in the order 2, 3, ..., 10. Every thread builds its own tables on first use and keeps
// them until it ends; each call returns one more reference to the thread's dict, which callers
// subscript with the subgroup size (a size outside 2 ... 10 is the dict's Key error) and never
// change. The accessors never fail.
#pragma once

#include "runtime/value.h"

namespace tn::stats {

// X-bar chart limits from the mean range: centre +/- A2[n] * mean range.
PyResult factor_table_a2();
// R chart limits: D3[n] * mean range (lower) and D4[n] * mean range (upper).
PyResult factor_table_d3();
PyResult factor_table_d4();
// X-bar chart limits from the mean standard deviation: centre +/- A3[n] * mean sd.
PyResult factor_table_a3();
// S chart limits: B3[n] * mean sd (lower) and B4[n] * mean sd (upper).
PyResult factor_table_b3();
PyResult factor_table_b4();
// Individuals chart limits: centre +/- E2 * mean moving range; the float 2.66.
PyResult factor_table_e2();

}  // namespace tn::stats
