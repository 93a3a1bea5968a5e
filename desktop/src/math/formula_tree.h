// Formula trees: how the descriptor stores a capability's equation and its conditions for
// typesetting. A node is a JSON array whose first element is its tag:
//
//   ["g", [node...]]            row of nodes
//   ["i", text]                 identifier (italic)      ["k", text]  bold symbol
//   ["n", text]                 number                   ["o", text]  operator
//   ["p", text]                 punctuation              ["r", text]  ordinary symbol or word
//   ["t", text]                 prose words              ["s", em]    horizontal space
//   ["f", num, den, bar?]       fraction (bar 0: no rule, as in a binomial coefficient)
//   ["_", base, sub]  ["^", base, sup]  ["^_", base, sub, sup]
//   ["a", accent, base]         accent: hat, bar, vec, dot, ddot, ring (anything else a tilde)
//   ["q", radicand, index?]     root
//   ["d", left, right, inner]   fence; an empty text means no delimiter on that side
//   ["L", op, lower|null, upper|null]                large operator (sum, product, integral, min)
//   ["m", [[node...]...], left, right, align?]       matrix or aligned grid
//
// The trees stay JSON values; layout reads their arguments only after check_formula passed.
#pragma once

#include <expected>
#include <string>

#include "json/json.h"

namespace tn::desktop {

// Checks the whole tree, depth first and arguments left to right; the error describes the first
// problem ("not a node: 3", "unknown node q with 0 arguments", "i: text", "s: em").
std::expected<void, std::string> check_formula(const json::Value& tree);

}  // namespace tn::desktop
