/*
 * Validates and reshapes the tables and groups the nonparametric cores read, and computes the
 * small quantities they share: tie sums, F upper tails, the value an alternative picks, two-sided
 * exact probabilities and the exact-count bound. Every step runs on the runtime's value
 * operations, and TN_TRY or TN_CHECK returns the first error at once, unchanged.
 */
#include "procedures/nonparametric_common.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "numeric/discrete_terms.h"
#include "numeric/f_distribution.h"
#include "numeric/ranks.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/fraction.h"
#include "validators.h"

namespace tn::stats::nonparametric {

PyResult nonempty_groups(std::array<PyValue, 5> given) {
  TN_TRY(PyValue groups, collect_groups(std::span<PyValue>(given)));
  TN_TRY(ValueIter it, value_iter(groups));
  // The loop stops at the first group with no values and returns require_min_count's error for it.
  while (std::optional<PyValue> group = value_iter_next(it))
    TN_CHECK(require_min_count(*group, 1, "each group"));
  return groups;
}

PyResult min2(PyValue a, PyValue b) {
  const PyValue pair[] = {std::move(a), std::move(b)};
  return builtin_min_max(pair, /*is_max=*/false);
}

PyResult max2(PyValue a, PyValue b) {
  const PyValue pair[] = {std::move(a), std::move(b)};
  return builtin_min_max(pair, /*is_max=*/true);
}

PyResult item(const PyValue& seq, std::int64_t i) { return value_getitem(seq, int_value(i)); }

// Rows that are not lists, such as tuples, are converted with value_to_vec and appended one by
// one, so the reserve below covers only the list rows.
PyResult concatenated(const PyValue& rows) {
  TN_TRY(const std::vector<PyValue> parts, value_to_vec(rows));
  // Lists, the usual rows, are measured first so that the whole is made at once.
  std::size_t total = 0;
  for (const PyValue& row : parts)
    if (row.is_list()) total += ReadBorrow<ListObject>(list_object(row)).size();
  std::vector<PyValue> all;
  all.reserve(total);
  for (const PyValue& row : parts) {
    if (row.is_list()) {
      const ReadBorrow<ListObject> items(list_object(row));
      all.insert(all.end(), items.begin(), items.end());
      continue;
    }
    TN_TRY(std::vector<PyValue> values, value_to_vec(row));
    for (PyValue& v : values) all.push_back(std::move(v));
  }
  return list_from_vec(std::move(all));
}

PyResult transposed(const PyValue& rows) {
  TN_TRY(const std::vector<PyValue> items, value_to_vec(rows));
  return builtin_zip(items);
}

PyResult upper_f_tail(const PyValue& f, const PyValue& df1, const PyValue& df2) {
  TN_TRY(const PyValue tails, f_tails(f, df1, df2));
  return item(tails, 1);
}

PyResult tie_sum(const PyValue& xs) {
  TN_TRY(const PyValue sizes, tie_group_sizes(xs));
  return tie_sum_of_sizes(sizes);
}

// For sizes [2, 3] the sum is (8 - 2) + (27 - 3) = 30; empty sizes give sum([]) = 0.
PyResult tie_sum_of_sizes(const PyValue& sizes) {
  std::vector<PyValue> terms;
  TN_TRY(ValueIter it, value_iter(sizes));
  while (std::optional<PyValue> t = value_iter_next(it)) {
    TN_TRY(const PyValue cube, value_pow(*t, int_value(3)));
    TN_TRY(PyValue term, value_sub(cube, *t));
    terms.push_back(std::move(term));
  }
  return builtin_sum(list_from_vec(std::move(terms)));
}

// Only the exact strings "greater" and "less" are matched; "two-sided" and every other value fall
// through to two_sided.
PyValue by_alternative(const PyValue& alternative, PyValue greater, PyValue less,
                       PyValue two_sided) {
  if (values_equal(alternative, str_value("greater"))) return greater;
  if (values_equal(alternative, str_value("less"))) return less;
  return two_sided;
}

// Fraction(1) goes first so that a doubled tail of exactly 1 returns that Fraction; a tail of 3/5
// doubles to 6/5 and is capped to 1.
PyResult doubled_and_capped(const PyValue& tail) {
  TN_TRY(const PyValue doubled, value_mul(int_value(2), tail));
  TN_TRY(PyValue one, builtin_fraction(int_value(1)));
  return min2(std::move(one), doubled);
}

Result<void> require_exact_count(const PyValue& count, std::string_view message) {
  // The test is kMaxExactCount < count, so a count equal to the bound is admitted.
  TN_TRY(const bool too_many, value_lt(int_value(kMaxExactCount), count));
  if (too_many) return value_error(std::string(message));
  return {};
}

}  // namespace tn::stats::nonparametric
