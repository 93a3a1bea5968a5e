// Building blocks the cores of nonparametric tests, categorical data, analysis of variance and
// design share: reading items and columns of tables, the upper tail of F, tie sums, the choice of
// a value by the alternative, and the exact tail probabilities that become floats once.
//
// Everything runs on the value runtime and passes every runtime error up unchanged.
#pragma once

#include <cstdint>
#include <array>
#include <initializer_list>
#include <string_view>

#include "runtime/value.h"

namespace tn::stats::nonparametric {

// The groups g1 .. g5 that are given (None marks an absent one), as float lists in order, each
// with at least one value. Refuses as collect_groups, then require_min_count's message for
// "each group".
// The groups are taken over (see to_float_list).
PyResult nonempty_groups(std::array<PyValue, 5> given);

// min(a, b) and max(a, b): the first of equal arguments.
PyResult min2(PyValue a, PyValue b);
PyResult max2(PyValue a, PyValue b);

// seq[i] for a list or tuple.
PyResult item(const PyValue& seq, std::int64_t i);

// The items of every row, row after row, as one new list.
PyResult concatenated(const PyValue& rows);

// zip(*rows): one tuple per column, in column order.
PyResult transposed(const PyValue& rows);

// Element 1 (the upper tail) of f_tails(f, df1, df2).
PyResult upper_f_tail(const PyValue& f, const PyValue& df1, const PyValue& df2);

// sum(t ** 3 - t for t in tie_group_sizes(xs)): an int, 0 without ties.
PyResult tie_sum(const PyValue& xs);
// The same sum of the tie group sizes that tie_group_sizes gave.
PyResult tie_sum_of_sizes(const PyValue& sizes);

// The value an alternative selects, as a dict {"greater": ..., "less": ...} looked up with a
// default does: `greater` for "greater", `less` for "less", `two_sided` for anything else.
PyValue by_alternative(const PyValue& alternative, PyValue greater, PyValue less,
                       PyValue two_sided);

// min(Fraction(1), 2 * tail): an exact one-tailed probability made two-sided.
PyResult doubled_and_capped(const PyValue& tail);

// The exact sums of the sign test, McNemar's test and Fisher's test are bounded by
// kMaxExactCount (numeric/discrete_terms.h) on their count: the non-zero differences, the
// discordant pairs b + c, the table's total. Their coefficients have up to that many bits and the
// sums take up to half that many of them, so every admitted input answers in a fraction of a
// second.
// Nothing when count <= kMaxExactCount; otherwise the Value error `message` (a refusal).
Result<void> require_exact_count(const PyValue& count, std::string_view message);

}  // namespace tn::stats::nonparametric
