// Survival from follow-up times with event indicators (1 event, 0 censored): the Kaplan-Meier
// product-limit estimate and the log-rank test of two groups.
//
// Subjects with the same time are counted together. A subject censored at an event time is
// still at risk at that time and leaves the risk set only for later ones. The number at risk and
// the events at each distinct event time are the counts a scan of all subjects gives; they are
// found by binary search in the subjects' times sorted once, so that the cost grows with the
// number of subjects times its logarithm, not with its square.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "numeric/tables.h"
#include "procedures/descriptive_common.h"
#include "procedures/quality_reliability.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/work_budget.h"
#include "validators.h"

namespace tn::stats {

using descriptive::output_dict;
using descriptive::unpack_pair;

namespace {

struct SurvivalData {
  PyValue times;
  PyValue events;
};

Result<SurvivalData> read_survival_data(const PyValue& times, const PyValue& events) {
  TN_TRY(const PyValue data, to_survival_data(times, events));
  TN_TRY(auto pair, unpack_pair(data));
  return SurvivalData{std::move(pair.first), std::move(pair.second)};
}

// The risk sets of one group of subjects. A count is the exact int that the scan
// sum(1 for x in times if u <= x), or the scan of the events at u, gives; the steps of the scan
// are charged all the same (one comparison a subject, one addition an item counted), so that a
// work budget stops the core where it would stop the scan.
class RiskSets {
 public:
  explicit RiskSets(const SurvivalData& data) : times_(floats_of(data.times)) {
    const std::vector<double> events = floats_of(data.events);
    for (std::size_t i = 0; i < times_.size(); ++i)
      if (events[i] == 1.0) event_times_.push_back(times_[i]);
    std::ranges::sort(times_);
    std::ranges::sort(event_times_);
  }

  // The subjects whose time is at or after u.
  PyResult at_risk(double u) const {
    TN_CHECK(work_ticks(times_.size()));  // u <= x for every subject
    const auto later = std::ranges::lower_bound(times_, u);
    return counted(static_cast<std::size_t>(times_.end() - later));
  }

  // The subjects whose time equals u and whose indicator is 1.
  PyResult events_at(double u) const {
    const auto [first, last] = std::ranges::equal_range(event_times_, u);
    return counted(static_cast<std::size_t>(last - first));
  }

 private:
  // sum() of `count` ones: the int count after as many additions.
  static PyResult counted(std::size_t count) {
    TN_CHECK(work_ticks(count));
    return int_value(static_cast<std::int64_t>(count));
  }

  std::vector<double> times_;        // ascending
  std::vector<double> event_times_;  // the times of the events, ascending, repeats kept
};

// The distinct times with at least one event, ascending: sorted(set(...)) of the event times,
// where set() keeps the first of equal times (0.0 and -0.0 are equal).
PyResult event_times_of(const PyValue& times, const PyValue& events) {
  const std::vector<double> xs = floats_of(times);
  const std::vector<double> es = floats_of(events);
  std::unordered_set<double> seen;  // 0.0 and -0.0 hash alike and compare equal
  std::vector<PyValue> distinct;
  for (std::size_t i = 0; i < xs.size(); ++i)
    if (es[i] == 1.0 && seen.insert(xs[i]).second) distinct.push_back(float_value(xs[i]));
  return builtin_sorted(list_from_vec(std::move(distinct)), /*reverse=*/false);
}

}  // namespace

PyResult kaplan_meier(PyValue times, PyValue events, PyValue t) {
  TN_TRY(const SurvivalData data, read_survival_data(times, events));
  PyValue s = float_value(1.0);
  std::vector<PyValue> steps;
  std::vector<PyValue> curve;
  TN_TRY(const PyValue event_times, event_times_of(data.times, data.events));
  const RiskSets subjects(data);
  TN_TRY(ValueIter it, value_iter(event_times));
  while (std::optional<PyValue> u = value_iter_next(it)) {
    const double time = u->as_float();
    TN_TRY(const PyValue n, subjects.at_risk(time));
    TN_TRY(const PyValue d, subjects.events_at(time));
    // S (1 - d / n), not S - S d / n.
    TN_TRY(const PyValue hazard, value_truediv(d, n));
    TN_TRY(const PyValue surviving, value_sub(int_value(1), hazard));
    TN_TRY(s, value_mul(s, surviving));
    steps.push_back(*u);
    curve.push_back(s);
  }
  const PyValue step_list = list_from_vec(std::move(steps));
  const PyValue curve_list = list_from_vec(std::move(curve));

  // The value just after the last event time not later than t; 1.0 before the first.
  PyValue survival = float_value(1.0);
  const PyValue lists[] = {step_list, curve_list};
  TN_TRY(const PyValue pairs, builtin_zip(lists));
  TN_TRY(ValueIter walk, value_iter(pairs));
  while (std::optional<PyValue> pair = value_iter_next(walk)) {
    TN_TRY(auto us, unpack_pair(*pair));
    TN_TRY(const bool reached, value_le(us.first, t));
    if (reached) survival = std::move(us.second);
  }
  return output_dict({{"survival", std::move(survival)},
                      {"event_times", step_list},
                      {"survival_curve", curve_list}});
}

PyResult log_rank_test(PyValue times1, PyValue events1, PyValue times2, PyValue events2) {
  TN_TRY(const SurvivalData group1, read_survival_data(times1, events1));
  TN_TRY(const SurvivalData group2, read_survival_data(times2, events2));
  PyValue observed = float_value(0.0);
  PyValue expected = float_value(0.0);
  PyValue variance = float_value(0.0);

  TN_TRY(const PyValue all_times, value_add(group1.times, group2.times));
  TN_TRY(const PyValue all_events, value_add(group1.events, group2.events));
  TN_TRY(const PyValue event_times, event_times_of(all_times, all_events));
  const RiskSets subjects1(group1);
  const RiskSets subjects2(group2);
  TN_TRY(ValueIter it, value_iter(event_times));
  while (std::optional<PyValue> u = value_iter_next(it)) {
    const double time = u->as_float();
    TN_TRY(const PyValue n1, subjects1.at_risk(time));
    TN_TRY(const PyValue n2, subjects2.at_risk(time));
    TN_TRY(const PyValue d1, subjects1.events_at(time));
    TN_TRY(const PyValue d2, subjects2.events_at(time));
    TN_TRY(const PyValue d, value_add(d1, d2));
    TN_TRY(const PyValue n, value_add(n1, n2));
    TN_TRY(observed, value_add(observed, d1));
    // d n1 / n: the exact product first, then one division.
    TN_TRY(const PyValue dn1, value_mul(d, n1));
    TN_TRY(const PyValue share, value_truediv(dn1, n));
    TN_TRY(expected, value_add(expected, share));
    // A lone subject at risk has no hypergeometric variance.
    TN_TRY(const bool several, value_lt(int_value(1), n));
    if (!several) continue;
    // d (n1 / n) (n2 / n) (n - d) / (n - 1), left to right.
    TN_TRY(const PyValue p1, value_truediv(n1, n));
    TN_TRY(PyValue term, value_mul(d, p1));
    TN_TRY(const PyValue p2, value_truediv(n2, n));
    TN_TRY(term, value_mul(term, p2));
    TN_TRY(const PyValue survivors, value_sub(n, d));
    TN_TRY(term, value_mul(term, survivors));
    TN_TRY(const PyValue others, value_sub(n, int_value(1)));
    TN_TRY(term, value_truediv(term, others));
    TN_TRY(variance, value_add(variance, term));
  }
  TN_TRY(const bool uninformative, value_le(variance, int_value(0)));
  if (uninformative)
    return value_error("the log-rank variance is zero (no informative event times)");

  TN_TRY(const PyValue excess, value_sub(observed, expected));
  TN_TRY(const PyValue excess2, value_pow(excess, int_value(2)));
  TN_TRY(PyValue chi_square, value_truediv(excess2, variance));
  TN_TRY(PyValue p_value, chi2_sf(chi_square, int_value(1)));
  return output_dict({{"chi_square", std::move(chi_square)},
                      {"p_value", std::move(p_value)},
                      {"observed_1", std::move(observed)},
                      {"expected_1", std::move(expected)}});
}

}  // namespace tn::stats
