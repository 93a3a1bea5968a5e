// Structured inputs: tables, 2 x 2 counts, control-chart subgroups, survival data and paired
// differences, with the order in which their refusals come.
#include "numeric/tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/builtins.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// to_float_table checks shape before cells: an empty or ragged table is refused as not rectangular
// even when it also holds a NaN. A text cell counts as not finite, while ints, bools and tuples
// convert. A row with no length gives the runtime's Type error rather than a refusal, even after a
// short row.
TEST(Tables, FloatTable) {
  // Each case is wrapped in a deferred call so that check_results runs the cases in turn and
  // labels any failure with its name.
  const auto read = [](PyValue table, const char* name, int min_rows, int min_cols) {
    return [=] { return to_float_table(table, name, min_rows, min_cols); };
  };
  check_results({
      {"ints and bools",
       read(L({L({I(1), bool_value(true)}), L({F(2.5), I(-3)})}), "the item table", 2, 2),
       "[[1.0, 1.0], [2.5, -3.0]]"},
      {"tuples read like lists", read(T({T({I(1), I(2)}), T({I(3), I(4)})}), "t", 2, 2),
       "[[1.0, 2.0], [3.0, 4.0]]"},
      // Emptiness is refused as a shape fault, not by the size check.
      {"empty", read(L({}), "the contingency table", 2, 2),
       "refused: the contingency table must be rectangular"},
      {"ragged", read(float_rows({{1, 2}, {3}}), "the contingency table", 2, 2),
       "refused: the contingency table must be rectangular"},
      {"ragged beats NaN", read(float_rows({{1, kNaN}, {3}}), "the data table", 2, 2),
       "refused: the data table must be rectangular"},
      {"one row", read(float_rows({{1, 2, 3}}), "the contingency table", 2, 2),
       "refused: the contingency table needs at least 2 rows and 2 columns"},
      {"friedman 4 x 2", read(float_rows({{1, 2}, {3, 4}, {5, 6}, {7, 8}}), "the data table", 2, 3),
       "refused: the data table needs at least 2 rows and 3 columns"},
      {"one column, three rows", read(float_rows({{1}, {2}, {3}}), "the predictor matrix", 3, 1),
       "[[1.0], [2.0], [3.0]]"},
      {"one column, two rows", read(float_rows({{1}, {2}}), "the predictor matrix", 3, 1),
       "refused: the predictor matrix needs at least 3 rows and 1 columns"},
      {"NaN cell", read(float_rows({{1, 2}, {kNaN, 4}}), "the data table", 2, 2),
       "refused: the data table must contain finite numbers only"},
      {"text cell", read(L({L({I(1), S("2")}), L({I(3), I(4)})}), "the item table", 2, 2),
       "refused: the item table must contain finite numbers only"},
      // The runtime's errors are no refusals; every row is measured before the shape refusal.
      {"flat list", read(floats({1, 2}), "the data table", 2, 2),
       "error: Type(\"object has no len()\")"},
      {"a row without length after a short row",
       read(L({floats({1, 2}), floats({3}), F(4.0)}), "the data table", 2, 2),
       "error: Type(\"object has no len()\")"},
  });
}

// to_2x2_counts first reads the cells as a float table with at least 2 rows and 2 columns. A 1 x 2
// table therefore fails that size check, while 2 x 3 and 3 x 2 pass it and meet the exact-shape
// refusal. Whole cells become integers without a 64-bit bound: 1e20 shows as
// 100000000000000000000, and -0.0 becomes 0.
TEST(Tables, TwoByTwoCounts) {
  const auto counts = [](PyValue table) { return [=] { return to_2x2_counts(table); }; };
  check_results({
      {"whole floats", counts(float_rows({{3, 4}, {5, 6}})), "[[3, 4], [5, 6]]"},
      {"negative zero", counts(float_rows({{-0.0, 4}, {5, 6}})), "[[0, 4], [5, 6]]"},
      {"beyond 64 bits", counts(float_rows({{1e20, 0}, {0, 1}})),
       "[[100000000000000000000, 0], [0, 1]]"},
      {"fraction", counts(float_rows({{3.5, 4}, {5, 6}})),
       "refused: counts must be whole numbers >= 0"},
      {"negative", counts(float_rows({{3, 4}, {-1, 6}})),
       "refused: counts must be whole numbers >= 0"},
      {"2 x 3", counts(float_rows({{1, 2, 3}, {4, 5, 6}})), "refused: a 2 x 2 table is required"},
      {"3 x 2", counts(float_rows({{1, 2}, {3, 4}, {5, 6}})), "refused: a 2 x 2 table is required"},
      {"1 x 2", counts(float_rows({{1, 2}})),
       "refused: the 2 x 2 table needs at least 2 rows and 2 columns"},
      {"infinite cell", counts(float_rows({{1, 2}, {kInf, 4}})),
       "refused: the 2 x 2 table must contain finite numbers only"},
  });
}

// to_subgroups returns the rows together with the subgroup size, which is the column count; 2 to
// 10 columns pass and 11 are refused. A single column or a single row fails the table's least size
// before that.
TEST(Tables, Subgroups) {
  const auto groups = [](PyValue table) { return [=] { return to_subgroups(table); }; };
  const std::vector<double> ten(10, 1.0);
  const std::vector<double> eleven(11, 1.0);
  check_results({
      {"2 x 2", groups(float_rows({{1, 2}, {3, 4}})), "([[1.0, 2.0], [3.0, 4.0]], 2)"},
      {"ten columns",
       [&] {
         // Only element 1, the size, is shown for ten columns; an error result passes through
         // unchanged.
         const PyResult r = to_subgroups(float_rows({ten, ten}));
         return r ? value_getitem(*r, I(1)) : r;
       },
       "10"},
      {"eleven columns", groups(float_rows({eleven, eleven})),
       "refused: subgroup sizes from 2 to 10 are supported"},
      {"one column", groups(float_rows({{1}, {2}, {3}})),
       "refused: the subgroup table needs at least 2 rows and 2 columns"},
      {"one row", groups(float_rows({{1, 2, 3}})),
       "refused: the subgroup table needs at least 2 rows and 2 columns"},
  });
}

// Times and events come back as float lists in input order, an empty pair is accepted, and a true
// bool reads as event 1.0. Refusals come in this order: times not finite first, then unequal
// lengths before bad event values, then event values before negative times. For example, times -1,
// 2 with events 1, 3 are refused for the event 3.
TEST(Tables, SurvivalData) {
  const auto read = [](PyValue times, PyValue events) {
    return [=] { return to_survival_data(times, events); };
  };
  check_results({
      {"input order kept", read(floats({5, 2, 2}), floats({1, 0, 1})),
       "([5.0, 2.0, 2.0], [1.0, 0.0, 1.0])"},
      {"a bool event", read(floats({3}), L({bool_value(true)})), "([3.0], [1.0])"},
      {"empty", read(L({}), L({})), "([], [])"},
      {"event 2", read(floats({1, 2, 3}), floats({1, 0, 2})),
       "refused: event indicators must be 1 (event) or 0 (censored)"},
      {"event 0.5", read(floats({1}), floats({0.5})),
       "refused: event indicators must be 1 (event) or 0 (censored)"},
      {"lengths before events", read(floats({1, 2}), floats({2})),
       "refused: give one event indicator per time"},
      {"events before times", read(floats({-1, 2}), floats({1, 3})),
       "refused: event indicators must be 1 (event) or 0 (censored)"},
      {"negative time", read(floats({1, -0.5}), floats({1, 0})), "refused: times must be >= 0"},
      {"times read first", read(floats({kNaN}), floats({kNaN})),
       "refused: times must contain finite numbers only"},
      {"bad events", read(floats({1}), L({S("1")})),
       "refused: events must contain finite numbers only"},
  });
}

// A null y means x already holds the differences; otherwise each difference is x - y. Exact zeros
// of either sign are dropped, and the rest are ranked by magnitude with ties averaged. The result
// holds the kept differences, their ranks, and the rank sums of the positive and of the negative
// differences. For example, 5-3, 3-3, 8-4, 2-7 give 2, 0, 4, -5; the zero is dropped, the ranks
// are 1, 2, 3, and the sums are 1+2 = 3 and 3. Finiteness of x, then of y, is checked before the
// lengths, and an empty or all-zero input leaves nothing to rank.
TEST(Tables, PairedDifferences) {
  const auto pair = [](PyValue x, PyValue y) { return [=] { return paired_differences(x, y); }; };
  check_results({
      {"x holds the differences", pair(L({I(1), I(-2), I(0), I(3)}), PyValue()),
       "([1.0, -2.0, 3.0], [1.0, 2.0, 3.0], 4.0, 2.0)"},
      {"tied magnitudes", pair(floats({1, -1, 2}), PyValue()),
       "([1.0, -1.0, 2.0], [1.5, 1.5, 3.0], 4.5, 1.5)"},
      {"x - y", pair(floats({5, 3, 8, 2}), floats({3, 3, 4, 7})),
       "([2.0, 4.0, -5.0], [1.0, 2.0, 3.0], 3.0, 3.0)"},
      {"signed zeros dropped", pair(floats({0.0, -0.0, -4}), PyValue()),
       "([-4.0], [1.0], 0.0, 1.0)"},
      // Only an exact zero is dropped.
      {"tiny difference kept", pair(floats({0.30000000000000004}), floats({0.3})),
       "([5.551115123125783e-17], [1.0], 1.0, 0.0)"},
      {"all equal", pair(floats({1, 2}), floats({1, 2})), "refused: all differences are zero"},
      {"empty", pair(L({}), PyValue()), "refused: all differences are zero"},
      {"lengths", pair(floats({1, 2}), floats({1})),
       "refused: x and y must have the same length (paired data)"},
      {"NaN in y before the lengths", pair(floats({1, 2}), floats({kNaN})),
       "refused: y must contain finite numbers only"},
      {"x first", pair(floats({kInf}), floats({kNaN})),
       "refused: x must contain finite numbers only"},
  });
}

}  // namespace
}  // namespace tn::stats
