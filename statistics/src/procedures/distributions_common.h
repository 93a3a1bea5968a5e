// Building blocks the distribution, critical-value and interval cores share.
//
// The cores are written with the descriptive family's helpers (output_dict, within_float_range,
// list and zip comprehensions, sample_of); this file holds only what the distributions add.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/value.h"

namespace tn::stats::distributions {

// The items of a fixed-size tuple as `a, b, c = t` unpacks them (the input bundles return
// tuples of validated values); another number of items is a defect of the core.
Result<std::vector<PyValue>> unpack(const PyValue& tuple, std::size_t count);

}  // namespace tn::stats::distributions
