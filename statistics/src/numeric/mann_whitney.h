// The Mann-Whitney U statistic of two samples from the ranks of the pooled sample, and the exact
// null distribution of U without ties: how many of the C(n1 + n2, n1) equally likely choices of
// the first sample's ranks give each value of U.
#pragma once

#include <cstdint>
#include <optional>

#include "numeric/ranks.h"
#include "runtime/value.h"

namespace tn::stats {

// The tuple (x, y, n1, n2, U1, U2): both samples as float lists, their lengths (ints), and
// U1 = R1 - n1 (n1 + 1) / 2.0 with R1 the exactly rounded sum of the first sample's average ranks
// in the pooled list x + y; U2 = n1 n2 - U1. Both samples are converted before either count is
// tested.
// Refuses: to_float_list's message for "x", then for "y"; require_min_count's message for "the
// first sample", then for "the second sample" (at least 1 value each).
PyResult mann_whitney_u_of(PyValue x, PyValue y);
// The same, leaving in `pooled_ranking` the ranking of the pooled list when its floats were
// ranked natively (see average_ranks), whose tie groups the tests read next.
PyResult mann_whitney_u_of(PyValue x, PyValue y, std::optional<FloatRanking>& pooled_ranking);

// fsum(average_ranks(x + y)[:len(x)]): the sum of the first sample's ranks in the pooled list of
// the float lists x and y, with the steps of the concatenation and the ranks. Leaves the pooled
// ranking in `pooled_ranking` as average_ranks_with_ranking does.
PyResult first_sample_rank_sum(const PyValue& x, const PyValue& y,
                               std::optional<FloatRanking>& pooled_ranking);

// The list of n1 n2 + 1 exact ints whose entry u counts the rank choices with U1 = u: the
// coefficients of the Gaussian binomial coefficient, the product over i = 1 .. n1 of
// (1 - q^(n2 + i)) / (1 - q^i). The entries sum to C(n1 + n2, n1) and are symmetric; n1 = 0 or
// n2 = 0 gives [1]. n1 and n2 are the caller's ints (the sample sizes), which it bounds: the work
// grows as n1^2 n2, and sizes whose work passes kMaxUDistributionSteps are Unsupported, a negative
// size the Index error.
PyResult exact_u_distribution(const PyValue& n1, const PyValue& n2);

// The most additions and subtractions exact_u_distribution runs (2 n1 (n1 n2 + n1 + n2 + 1));
// n1 = n2 = 50 takes 260,100 and n1 = n2 = 200 about 16 million.
inline constexpr std::int64_t kMaxUDistributionSteps = 50'000'000;

}  // namespace tn::stats
