// Centre of a list of numbers: mean, median, mode, range, weighted, trimmed, geometric and
// harmonic means.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "numeric/ranks.h"
#include "procedure_helpers.h"
#include "procedures/descriptive.h"
#include "procedures/descriptive_common.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "runtime/methods.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;

namespace {

PyResult mean_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 1));
  // The mean from the sum that is shown too: fsum of one list is one float.
  TN_TRY(PyValue sum, math_fsum(xs));
  TN_TRY(PyValue m, mean_from_sum(xs, sum));
  TN_TRY(PyValue n, builtin_len(xs));
  return output_dict({{"mean", std::move(m)}, {"n", std::move(n)}, {"sum", std::move(sum)}});
}

PyResult median_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 1));
  TN_TRY(PyValue med, median_of(xs));
  TN_TRY(PyValue n, builtin_len(xs));
  return output_dict({{"median", std::move(med)}, {"n", std::move(n)}});
}

PyResult mode_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 1));
  return mode_of(xs);
}

PyResult range_core(PyValue x) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 1));
  TN_TRY(const PyValue hi, max_of(xs));
  TN_TRY(const PyValue lo, min_of(xs));
  TN_TRY(PyValue spread, value_sub(hi, lo));
  TN_TRY(PyValue minimum, min_of(xs));
  TN_TRY(PyValue maximum, max_of(xs));
  return output_dict({{"range", std::move(spread)},
                      {"minimum", std::move(minimum)},
                      {"maximum", std::move(maximum)}});
}

// Whether any item of xs is < 0, stopping at the first.
Result<bool> any_negative(const PyValue& xs) {
  TN_TRY(ValueIter it, value_iter(xs));
  while (std::optional<PyValue> v = value_iter_next(it)) {
    TN_TRY(const bool negative, value_lt(*v, int_value(0)));
    if (negative) return true;
  }
  return false;
}

PyResult weighted_mean_core(PyValue x, PyValue w) {
  TN_TRY(const auto lists,
         to_float_lists_of_one_length(std::move(x), "values", std::move(w), "weights",
                                      "values and weights must have the same length"));
  const auto& [xs, ws] = lists;
  // The sum is tested only when no weight is negative.
  TN_TRY(bool refused, any_negative(ws));
  if (!refused) {
    TN_TRY(const PyValue total, math_fsum(ws));
    TN_TRY(refused, value_le(total, int_value(0)));
  }
  if (refused) return value_error("weights must be non-negative with a positive sum");
  TN_TRY(const PyValue products, zip_comprehension(xs, ws, value_mul));
  TN_TRY(const PyValue weighted_sum, math_fsum(products));
  TN_TRY(const PyValue weight_sum, math_fsum(ws));
  TN_TRY(PyValue wm, value_truediv(weighted_sum, weight_sum));
  TN_TRY(PyValue total_weight, math_fsum(ws));
  return output_dict({{"weighted_mean", std::move(wm)}, {"total_weight", std::move(total_weight)}});
}

PyResult trimmed_mean_core(PyValue x, const PyValue& proportion) {
  TN_TRY(const PyValue xs, sample_of(std::move(x), 1));
  // 0 <= proportion < 0.5, chained: the upper test runs only when the lower one holds.
  TN_TRY(bool allowed, value_le(int_value(0), proportion));
  if (allowed) {
    TN_TRY(allowed, value_lt(proportion, float_value(0.5)));
  }
  if (!allowed)
    return value_error("the proportion cut from each end must be at least 0 and below 0.5");
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const PyValue cut, value_mul(proportion, n));
  // A product a rounding error short of a whole number (0.29 * 100) counts as that number.
  TN_TRY(const PyValue nudged, value_add(cut, float_value(1e-12)));
  TN_TRY(PyValue k, builtin_int(nudged));
  // The mean of sorted(xs)[k : n - k].
  TN_TRY(const PyValue stop, value_sub(n, k));
  TN_TRY(const std::int64_t start_at, value_to_i64(k));
  TN_TRY(const std::int64_t stop_at, value_to_i64(stop));
  // A proportion a hair below 0.5 of an even count cuts every value (0 <= k <= n / 2 here).
  if (stop_at <= start_at)
    return value_error("the proportion cut from each end leaves no values to average");
  TN_TRY(PyValue tm, mean_of_sorted_slice(xs, start_at, stop_at));
  return output_dict({{"trimmed_mean", std::move(tm)}, {"removed_each_end", std::move(k)}});
}

// positive_float_list(x), then require_min_count(.., 1, "the sample").
PyResult positive_sample_of(const PyValue& x) {
  TN_TRY(PyValue xs, positive_float_list(x));
  TN_CHECK(require_min_count(xs, 1, "the sample"));
  return xs;
}

PyResult geometric_mean_core(const PyValue& x) {
  TN_TRY(const PyValue xs, positive_sample_of(x));
  TN_TRY(const PyValue logs,
         list_comprehension(xs, [](const PyValue& v) { return math_call("log", v); }));
  TN_TRY(const PyValue log_sum, math_fsum(logs));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const PyValue mean_log, value_truediv(log_sum, n));
  TN_TRY(PyValue gm, math_call("exp", mean_log));
  return output_dict({{"geometric_mean", std::move(gm)}});
}

PyResult harmonic_mean_core(const PyValue& x) {
  TN_TRY(const PyValue xs, positive_sample_of(x));
  TN_TRY(const PyValue n, builtin_len(xs));
  TN_TRY(const PyValue recips, list_comprehension(xs, [](const PyValue& v) {
           return value_truediv(float_value(1.0), v);
         }));
  TN_TRY(const PyValue recip_sum, math_fsum(recips));
  TN_TRY(PyValue hm, value_truediv(n, recip_sum));
  return output_dict({{"harmonic_mean", std::move(hm)}});
}

// mode_of for floats, from their ranking: the groups of equal values are its runs, each first
// seen at its run's first index, and the candidates sorted are the runs' values in rank order.
// The steps are those of the counts (one an item), of max() and min() over the counts, and of the
// test that there are several.
PyResult mode_of_ranking(const PyValue& xs, const FloatRanking& ranking) {
  const std::uint32_t groups = ranking.distinct();
  std::uint32_t top = 0;
  std::uint32_t least = ranking.size_of(0);
  for (std::uint32_t r = 0; r < groups; ++r) {
    top = std::max(top, ranking.size_of(r));
    least = std::min(least, ranking.size_of(r));
  }
  TN_CHECK(work_ticks(ranking.order.size()));
  TN_CHECK(work_ticks(groups - 1));
  TN_CHECK(work_tick());
  if (groups > 1) TN_CHECK(work_ticks(groups - 1));
  std::vector<double> modes;
  // With more than one distinct value all equally frequent, no value stands out.
  if (groups == 1 || least != top) {
    const ReadBorrow<ListObject> items(list_object(xs));
    for (std::uint32_t r = 0; r < groups; ++r)
      if (ranking.size_of(r) == top)
        modes.push_back(items[ranking.order[ranking.starts[r]]].as_float());
  }
  return output_dict({{"modes", list_of_floats(modes)},
                      {"frequency", int_value(top)},
                      {"has_mode", str_value(modes.empty() ? "no" : "yes")}});
}

}  // namespace

PyResult descriptive::mode_of(const PyValue& xs) {
  if (const std::optional<FloatRanking> ranking = rank_float_lists({&xs, 1}))
    if (ranking->distinct() != 0) return mode_of_ranking(xs, *ranking);
  // The counts of a dict keyed by the values: keys match by ==, so 2.0 and 2 would count
  // together, and a key keeps its first occurrence.
  EqualValueCounter counter;
  TN_TRY(ValueIter it, value_iter(xs));
  while (std::optional<PyValue> v = value_iter_next(it)) TN_CHECK(counter.count(*v));
  const std::vector<EqualValueCounter::Group>& groups = counter.groups();
  std::vector<PyValue> counts;
  counts.reserve(groups.size());
  for (const EqualValueCounter::Group& group : groups) counts.push_back(group.count);
  const PyValue all_counts = list_from_vec(std::move(counts));
  TN_TRY(PyValue top, max_of(all_counts));

  std::vector<PyValue> candidates;
  for (const EqualValueCounter::Group& group : groups)
    if (values_equal(group.count, top)) candidates.push_back(group.key);
  TN_TRY(PyValue modes, builtin_sorted(list_from_vec(std::move(candidates)), false));

  // With more than one distinct value all equally frequent, no value stands out.
  TN_TRY(const bool several,
         value_lt(int_value(1), int_value(static_cast<std::int64_t>(groups.size()))));
  if (several) {
    TN_TRY(const PyValue least, min_of(all_counts));
    if (values_equal(least, top)) modes = list_from_vec({});
  }
  PyValue has_mode = str_value(value_truthy(modes) ? "yes" : "no");
  return output_dict({{"modes", std::move(modes)},
                      {"frequency", std::move(top)},
                      {"has_mode", std::move(has_mode)}});
}

PyResult mean(PyValue x) { return within_float_range(mean_core(std::move(x))); }

PyResult median(PyValue x) { return within_float_range(median_core(std::move(x))); }

PyResult mode(PyValue x) { return within_float_range(mode_core(std::move(x))); }

PyResult range(PyValue x) { return within_float_range(range_core(std::move(x))); }

PyResult weighted_mean(PyValue x, PyValue w) {
  return within_float_range(weighted_mean_core(std::move(x), std::move(w)));
}

PyResult trimmed_mean(PyValue x, PyValue proportion) {
  return within_float_range(trimmed_mean_core(std::move(x), proportion));
}

PyResult geometric_mean(PyValue x) { return within_float_range(geometric_mean_core(x)); }

PyResult harmonic_mean(PyValue x) { return within_float_range(harmonic_mean_core(x)); }

}  // namespace tn::stats
