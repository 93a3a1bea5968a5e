// Readers of the inputs with more structure than one list of numbers: a table of finite numbers,
// a 2 x 2 table of counts, the subgroups of a control chart, follow-up times with their event
// indicators, and paired measurements turned into the signed ranks of their differences.
//
// Each checks shape and values in a fixed order (the first failing check decides the message),
// refuses bad input with a Value error whose message the user reads, and gives new lists and
// tuples that the calling procedure unpacks; the inputs are never changed. A table is a non-empty
// sequence of rows of one length, every cell a finite bool, int or float; tuples and other
// iterables are read like lists. Errors of the runtime's own operations pass up unchanged and are
// not refusals: a table whose rows have no length (a flat list of numbers) is the Type error
// "object has no len()".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "numeric/ranks.h"
#include "runtime/value.h"

namespace tn::stats {

// The table as a new list of rows of floats, rows and cells in order.
// Refuses, in this order: name + " must be rectangular" for an empty table or one with a row
// whose length differs from the first row's (every row is measured before the refusal);
// name + " needs at least " + min_rows + " rows and " + min_cols + " columns" when it has fewer
// rows, or a shorter first row, than asked; to_float_list's name + " must contain finite numbers
// only" for a cell that is not a finite number.
PyResult to_float_table(const PyValue& table, std::string_view name, std::int64_t min_rows,
                        std::int64_t min_cols);

// The 2 x 2 table [[a, b], [c, d]] of ints, read as "the 2 x 2 table" with at least 2 rows and 2
// columns (to_float_table's refusals). Then refuses "a 2 x 2 table is required" for a larger
// table, and "counts must be whole numbers >= 0" when any cell is negative or fractional (-0.0 is
// 0).
PyResult to_2x2_counts(const PyValue& table);

// The tuple (rows, m) of a control chart's subgroups, one row each: the table as read (name "the
// subgroup table", at least 2 rows and 2 columns) and the subgroup size m, an int.
// Refuses "subgroup sizes from 2 to 10 are supported" for more than 10 columns.
PyResult to_subgroups(const PyValue& table);

// The tuple (times, events) of float lists in the order given, nothing sorted; events hold only
// 0.0 and 1.0. Refuses, in this order: to_float_list's message for "times", then for "events";
// "give one event indicator per time"; "event indicators must be 1 (event) or 0 (censored)";
// "times must be >= 0". Two empty lists pass.
PyResult to_survival_data(const PyValue& times, const PyValue& events);

// The tuple (d, ranks, R+, R-) of paired data: the non-zero differences x - y (or x itself when y
// is None) as floats in input order, zeros (0.0 and -0.0 alike) dropped; the average rank of each
// |d| in the same order; R+, the exactly rounded sum of the ranks of the positive differences;
// and R- = n (n + 1) / 2.0 - R+ for the n kept differences.
// Refuses, in this order: to_float_list's message for "x", then for "y"; "x and y must have the
// same length (paired data)"; "all differences are zero".
PyResult paired_differences(const PyValue& x, const PyValue& y);

// paired_differences on doubles, for x (and y unless it is None) lists of finite floats: the
// count of non-zero differences and of positive ones, the ranking of their absolute values in
// order (whose tie groups the tests read), R+ and R-, the same floats with the same steps and
// refusals. Without `ranked`, for a caller that reads only the counts, the absolute values are
// not ranked (their distinct values are counted for the steps) and R+ and R- are left at 0.0.
// Nothing for other inputs, which paired_differences converts first.
struct FloatPairedDifferences {
  std::int64_t nonzero = 0;
  std::int64_t positive = 0;
  FloatRanking magnitudes;
  double r_plus = 0.0;
  double r_minus = 0.0;
};
Result<std::optional<FloatPairedDifferences>> paired_differences_of_floats(const PyValue& x,
                                                                          const PyValue& y,
                                                                          bool ranked = true);

}  // namespace tn::stats
