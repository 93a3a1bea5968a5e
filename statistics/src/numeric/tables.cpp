/*
 * Validates tabular and paired inputs and converts them into float tables, int count tables,
 * survival pairs and signed-rank summaries. to_float_table requires a non-empty rectangular table
 * with minimum row and column counts and converts each row. to_2x2_counts and to_subgroups build
 * on it with further shape and value checks. to_survival_data checks indicators and times.
 * paired_differences forms the nonzero differences, their average ranks and the sums R+ and R- on
 * runtime values. paired_differences_of_floats derives the same counts and sums from finite float
 * lists, charging ticks in place of the runtime operations.
 */
#include "numeric/tables.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/ranks.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"
#include "validators.h"

namespace tn::stats {

namespace {

PyResult first_row_length(const PyValue& table) {
  // Indexing and len go through the runtime, so a table that cannot be indexed or a first row
  // without a length raises that error.
  TN_TRY(const PyValue first, value_getitem(table, int_value(0)));
  return builtin_len(first);
}

}  // namespace

namespace {

// Whether the table is a list of lists that all have the length of the first: the shape the
// engine hands matrices over in, whose rows are measured in place.
bool list_of_equal_lists(const PyValue& table) {
  // An empty list or a first row that is not a list returns false, which sends the caller to the
  // general per-row check.
  if (!table.is_list()) return false;
  const ReadBorrow<ListObject> rows(list_object(table));
  if (rows.size() == 0 || !rows[0].is_list()) return false;
  const std::size_t width = ReadBorrow<ListObject>(list_object(rows[0])).size();
  return std::ranges::all_of(rows, [width](const PyValue& row) {
    return row.is_list() && ReadBorrow<ListObject>(list_object(row)).size() == width;
  });
}

}  // namespace

PyResult to_float_table(const PyValue& table, std::string_view name, std::int64_t min_rows,
                        std::int64_t min_cols) {
  // A falsy table, such as an empty list, is refused as not rectangular.
  if (!value_truthy(table)) return value_error(std::string(name) + " must be rectangular");
  const auto differs_from_first = [&](const PyValue& row) -> Result<bool> {
    TN_TRY(const PyValue length, builtin_len(row));
    // The first row's length is read again for every row.
    TN_TRY(const PyValue first_length, first_row_length(table));
    return !values_equal(length, first_length);
  };
  bool ragged = false;
  // The per-row comparison runs only when the fast shape check fails, for example with tuples or
  // rows of unequal length.
  if (!list_of_equal_lists(table)) {
    TN_TRY(ragged, any_item(table, differs_from_first));
  }
  if (ragged) return value_error(std::string(name) + " must be rectangular");

  TN_TRY(const PyValue rows, builtin_len(table));
  // Columns are checked only when there are enough rows. A single-row table with minimums 2 and 2
  // gives "needs at least 2 rows and 2 columns".
  TN_TRY(bool too_small, value_lt(rows, int_value(min_rows)));
  if (!too_small) {
    TN_TRY(const PyValue columns, first_row_length(table));
    TN_TRY(too_small, value_lt(columns, int_value(min_cols)));
  }
  if (too_small)
    return value_error(std::string(name) + " needs at least " + std::to_string(min_rows) +
                       " rows and " + std::to_string(min_cols) + " columns");

  std::vector<PyValue> converted;
  TN_TRY(ValueIter it, value_iter(table));
  // Each row is converted with to_float_list under the table's name, so a non-numeric cell reports
  // that name.
  while (std::optional<PyValue> row = value_iter_next(it)) {
    TN_TRY(PyValue floats, to_float_list(*row, name));
    converted.push_back(std::move(floats));
  }
  return list_from_vec(std::move(converted));
}

PyResult to_2x2_counts(const PyValue& table) {
  TN_TRY(const PyValue rows, to_float_table(table, "the 2 x 2 table", 2, 2));
  TN_TRY(const PyValue row_count, builtin_len(rows));
  // to_float_table has already required at least 2 x 2, so only larger tables fail here.
  bool two_by_two = values_equal(row_count, int_value(2));
  if (two_by_two) {
    TN_TRY(const PyValue columns, first_row_length(rows));
    two_by_two = values_equal(columns, int_value(2));
  }
  if (!two_by_two) return value_error("a 2 x 2 table is required");

  // One flag per cell, row by row; v != int(v) is tested only for a cell that is not negative.
  const auto bad_cell = [](const PyValue& v) -> Result<bool> {
    // A negative cell is flagged before int() is tried. 2.5 fails because int gives 2 and 2.5 !=
    // 2; 3.0 passes.
    TN_TRY(const bool negative, value_lt(v, int_value(0)));
    if (negative) return true;
    TN_TRY(const PyValue whole, builtin_int(v));
    return !values_equal(v, whole);
  };
  TN_TRY(const bool bad, any_item(rows, [&](const PyValue& row) -> Result<bool> {
           // The cells of every row are flagged before any refusal, as one flat list would be.
           return any_item(row, bad_cell);
         }));
  if (bad) return value_error("counts must be whole numbers >= 0");

  std::vector<PyValue> counts;
  TN_TRY(ValueIter row_it, value_iter(rows));
  while (std::optional<PyValue> row = value_iter_next(row_it)) {
    std::vector<PyValue> cells;
    TN_TRY(ValueIter cell_it, value_iter(*row));
    while (std::optional<PyValue> cell = value_iter_next(cell_it)) {
      // Cells that passed the check become ints, so 3.0 is stored as 3.
      TN_TRY(PyValue count, builtin_int(*cell));
      cells.push_back(std::move(count));
    }
    counts.push_back(list_from_vec(std::move(cells)));
  }
  return list_from_vec(std::move(counts));
}

PyResult to_subgroups(const PyValue& table) {
  TN_TRY(PyValue rows, to_float_table(table, "the subgroup table", 2, 2));
  TN_TRY(PyValue m, first_row_length(rows));
  // Widths above 10 are refused here; widths below 2 were already refused through min_cols.
  TN_TRY(const bool too_large, value_lt(int_value(10), m));
  if (too_large) return value_error("subgroup sizes from 2 to 10 are supported");
  return tuple_from_vec({std::move(rows), std::move(m)});
}

PyResult to_survival_data(const PyValue& times_in, const PyValue& events_in) {
  TN_TRY(auto lists, to_float_lists_of_one_length(times_in, "times", events_in, "events",
                                                  "give one event indicator per time"));
  auto& [times, events] = lists;

  // Matching goes by equality with 0.0 and 1.0, so each event must equal one of them.
  const PyValue indicators = tuple_from_vec({float_value(0.0), float_value(1.0)});
  TN_TRY(const bool bad_event, any_item(events, [&](const PyValue& e) -> Result<bool> {
           TN_TRY(const bool known, value_contains(indicators, e));
           return !known;
         }));
  if (bad_event) return value_error("event indicators must be 1 (event) or 0 (censored)");
  TN_TRY(const bool negative_time,
         any_item(times, [](const PyValue& t) { return value_lt(t, int_value(0)); }));
  if (negative_time) return value_error("times must be >= 0");
  return tuple_from_vec({std::move(times), std::move(events)});
}

PyResult paired_differences(const PyValue& x_in, const PyValue& y_in) {
  TN_TRY(PyValue d, to_float_list(x_in, "x"));
  // A None y means x already holds the differences.
  if (!y_in.is_none()) {
    TN_TRY(const PyValue y, to_float_list(y_in, "y"));
    TN_TRY(const PyValue nx, builtin_len(d));
    TN_TRY(const PyValue ny, builtin_len(y));
    if (!values_equal(nx, ny))
      return value_error("x and y must have the same length (paired data)");
    // Lengths were checked equal first, so zip pairs every element.
    TN_TRY(const PyValue pairs, builtin_zip(std::vector<PyValue>{d, y}));
    std::vector<PyValue> differences;
    TN_TRY(ValueIter it, value_iter(pairs));
    while (std::optional<PyValue> pair = value_iter_next(it)) {
      const std::vector<PyValue>& xy = pair->tuple_items();
      TN_TRY(PyValue difference, value_sub(xy[0], xy[1]));
      differences.push_back(std::move(difference));
    }
    d = list_from_vec(std::move(differences));
  }

  // Only an exact zero is dropped: a difference of 5.55e-17 is a difference.
  std::vector<PyValue> kept;
  std::vector<PyValue> magnitudes;
  TN_TRY(ValueIter it, value_iter(d));
  while (std::optional<PyValue> v = value_iter_next(it)) {
    // Equality with 0 drops both 0.0 and -0.0.
    if (values_equal(*v, int_value(0))) continue;
    TN_TRY(PyValue magnitude, builtin_abs(*v));
    magnitudes.push_back(std::move(magnitude));
    kept.push_back(std::move(*v));
  }
  if (kept.empty()) return value_error("all differences are zero");

  // The magnitudes and kept stay in the same order, so rank_items[i] belongs to kept[i].
  TN_TRY(PyValue ranks, average_ranks(list_from_vec(std::move(magnitudes))));
  TN_TRY(const std::vector<PyValue> rank_items, value_to_vec(ranks));
  std::vector<PyValue> positive_ranks;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Only strictly positive differences add their rank to R+.
    TN_TRY(const bool positive, value_lt(int_value(0), kept[i]));
    if (positive) positive_ranks.push_back(rank_items[i]);
  }
  TN_TRY(PyValue r_plus, math_fsum(list_from_vec(std::move(positive_ranks))));
  // R- = n (n + 1) / 2.0 - R+, the product in ints.
  const PyValue n = int_value(static_cast<std::int64_t>(kept.size()));
  TN_TRY(const PyValue n_plus_one, value_add(n, int_value(1)));
  // n = 4 gives 20 / 2.0 = 10.0; with R+ = 7.5, R- is 2.5.
  TN_TRY(const PyValue product, value_mul(n, n_plus_one));
  TN_TRY(const PyValue total, value_truediv(product, float_value(2.0)));
  TN_TRY(PyValue r_minus, value_sub(total, r_plus));
  return tuple_from_vec(
      {list_from_vec(std::move(kept)), std::move(ranks), std::move(r_plus), std::move(r_minus)});
}

Result<std::optional<FloatPairedDifferences>> paired_differences_of_floats(const PyValue& x,
                                                                          const PyValue& y,
                                                                          bool ranked) {
  // Inputs that are not finite float lists give nullopt rather than an error, leaving the runtime
  // path to handle them.
  if (!is_finite_float_list(x) || !(y.is_none() || is_finite_float_list(y))) return std::nullopt;
  const ReadBorrow<ListObject> xs(list_object(x));
  // The differences (one subtraction each; beyond the float range an infinity), zeros of either
  // sign dropped: their absolute values, and which were positive.
  std::vector<double> magnitudes(xs.size());
  std::vector<std::uint8_t> positive(xs.size());
  std::size_t kept = 0;
  // keep writes at slot kept but advances only for a nonzero d, so the next value overwrites a
  // zero and the arrays compact in place; -0.0 counts as zero.
  const auto keep = [&](double d) {
    magnitudes[kept] = std::fabs(d);
    positive[kept] = d > 0.0;
    kept += d != 0.0;
  };
  if (y.is_none()) {
    for (const PyValue& v : xs) keep(v.as_float());
  } else {
    const ReadBorrow<ListObject> ys(list_object(y));
    if (xs.size() != ys.size())
      return value_error("x and y must have the same length (paired data)");
    // One tick per subtraction.
    TN_CHECK(work_ticks(xs.size()));
    for (std::size_t i = 0; i < xs.size(); ++i) keep(xs[i].as_float() - ys[i].as_float());
  }
  if (kept == 0) return value_error("all differences are zero");
  // Drops the slots left unused by the zeros.
  magnitudes.resize(kept);
  positive.resize(kept);

  FloatPairedDifferences out;
  out.nonzero = static_cast<std::int64_t>(magnitudes.size());
  out.positive = std::ranges::count(positive, std::uint8_t{1});
  // The steps of the ranks (three for each distinct value), of one comparison with 0 for each
  // difference, and the four of R-.
  if (!ranked) {
    // Without ranking, ticks are still charged as if the ranks had been computed.
    TN_CHECK(work_ticks(std::uint64_t{3} * distinct_floats(magnitudes) + kept + 4));
    return out;
  }
  out.magnitudes = rank_floats(magnitudes);
  const FloatRanking& ranking = out.magnitudes;
  TN_CHECK(work_ticks(average_rank_steps(ranking) + kept + 4));
  // R+: twice each average rank is a whole number, so the ranks sum exactly in integers and round
  // once, as math.fsum rounds them.
  std::uint64_t twice_r_plus = 0;
  for (std::size_t k = 0; k < kept; ++k)
    twice_r_plus += positive[k] ? ranking.twice_average_rank(k) : 0;
  out.r_plus = static_cast<double>(twice_r_plus) * 0.5;
  // n (n + 1) / 2.0 - R+, the product in integers.
  const auto n = static_cast<std::uint64_t>(out.nonzero);
  // n * (n + 1) is formed in 64-bit integers before the conversion to double.
  out.r_minus = static_cast<double>(n * (n + 1)) / 2.0 - out.r_plus;
  return out;
}

}  // namespace tn::stats
