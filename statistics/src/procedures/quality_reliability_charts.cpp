// Control charts and process capability: the X-bar charts of subgroups with their R or S chart,
// the individuals and moving-range chart, the p and c charts of attribute data, and the
// capability indices of a normal process against its specification limits.
//
// Limits are not bounded unless stated: an X-bar lower limit may be negative, and a lower spread
// limit is 0.0 only where its factor is 0.0.
#include <cstdint>
#include <string_view>
#include <vector>

#include "control_chart_factors.h"
#include "numeric/normal_distribution.h"
#include "numeric/tables.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/quality_reliability.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using descriptive::list_comprehension;
using descriptive::output_dict;
using descriptive::unpack_pair;

namespace {

// table[key] of a factor table fetched anew.
PyResult factor(PyResult (*table)(), const PyValue& key) {
  // The table function is called on every lookup, so each factor is a fresh value read at the
  // given key.
  TN_TRY(const PyValue factors, table());
  return value_getitem(factors, key);
}

// ---- X-bar charts ------------------------------------------------------------------------------

// A factor of the chart limits: its output name and its table.
struct ChartFactor {
  const char* name;
  PyResult (*table)();
};

// What sets the X-bar R chart apart from the X-bar S chart: the spread of one subgroup, the
// names of the spread outputs and the factors.
struct SubgroupChart {
  // The spread is applied to each subgroup row; its mean over the rows is the centre of the spread
  // chart and the base of every limit.
  PyResult (*spread)(const PyValue& row);
  const char* mean_spread;
  const char* upper;
  const char* lower;
  ChartFactor mean_factor;   // of the X-bar limits
  ChartFactor lower_factor;  // of the lower spread limit
  ChartFactor upper_factor;  // of the upper spread limit
};

// The range max - min of one row; for example, [3, 7, 5] gives 4.
PyResult range_of(const PyValue& row) {
  TN_TRY(const PyValue hi, max_of(row));
  TN_TRY(const PyValue lo, min_of(row));
  return value_sub(hi, lo);
}

// The sample standard deviation of one row, with divisor n - 1.
PyResult sample_stdev_of(const PyValue& row) { return stdev_of(row, 1); }

// The X-bar R chart: subgroup ranges, with A2 for the X-bar limits and D3 and D4 for the range
// limits.
constexpr SubgroupChart kRangeChart = {
    .spread = &range_of,
    .mean_spread = "mean_range",
    .upper = "r_ucl",
    .lower = "r_lcl",
    .mean_factor = {"A2", &factor_table_a2},
    .lower_factor = {"D3", &factor_table_d3},
    .upper_factor = {"D4", &factor_table_d4},
};

// The X-bar S chart: subgroup standard deviations, with A3 for the X-bar limits and B3 and B4 for
// the spread limits.
constexpr SubgroupChart kStdevChart = {
    .spread = &sample_stdev_of,
    .mean_spread = "mean_sd",
    .upper = "s_ucl",
    .lower = "s_lcl",
    .mean_factor = {"A3", &factor_table_a3},
    .lower_factor = {"B3", &factor_table_b3},
    .upper_factor = {"B4", &factor_table_b4},
};

// Serves both X-bar charts. The X-bar limits are centre ± A * mean spread, and the spread limits
// are the upper and lower factors times the mean spread, each factor read at the size n. With
// centre 10, mean spread 2 and a mean factor of 0.5, the X-bar limits are 11 and 9.
PyResult subgroup_chart(const PyValue& data, const SubgroupChart& chart) {
  TN_TRY(const PyValue subgroups, to_subgroups(data));
  // to_subgroups yields a pair: the rows, and the size n that keys every factor lookup below.
  TN_TRY(const auto rows_and_size, unpack_pair(subgroups));
  const auto& [rows, n] = rows_and_size;
  // The grand mean is the mean of the subgroup means, not of all entries at once.
  TN_TRY(const PyValue means, list_comprehension(rows, mean_of));
  TN_TRY(const PyValue center, mean_of(means));
  TN_TRY(const PyValue spreads, list_comprehension(rows, chart.spread));
  TN_TRY(const PyValue spread, mean_of(spreads));

  TN_TRY(const PyValue a, factor(chart.mean_factor.table, n));
  TN_TRY(const PyValue half_width, value_mul(a, spread));
  TN_TRY(PyValue ucl, value_add(center, half_width));
  TN_TRY(const PyValue a_again, factor(chart.mean_factor.table, n));
  TN_TRY(const PyValue half_width_again, value_mul(a_again, spread));
  TN_TRY(PyValue lcl, value_sub(center, half_width_again));
  TN_TRY(const PyValue upper_factor, factor(chart.upper_factor.table, n));
  TN_TRY(PyValue spread_ucl, value_mul(upper_factor, spread));
  TN_TRY(const PyValue lower_factor, factor(chart.lower_factor.table, n));
  TN_TRY(PyValue spread_lcl, value_mul(lower_factor, spread));
  // The three factors are reported under the chart's own names, so the output shows which table
  // values set the limits.
  TN_TRY(PyValue mean_factor_out, factor(chart.mean_factor.table, n));
  TN_TRY(PyValue lower_factor_out, factor(chart.lower_factor.table, n));
  TN_TRY(PyValue upper_factor_out, factor(chart.upper_factor.table, n));
  return output_dict({{"center_xbar", center},
                      {chart.mean_spread, spread},
                      {"xbar_ucl", std::move(ucl)},
                      {"xbar_lcl", std::move(lcl)},
                      {chart.upper, std::move(spread_ucl)},
                      {chart.lower, std::move(spread_lcl)},
                      {chart.mean_factor.name, std::move(mean_factor_out)},
                      {chart.lower_factor.name, std::move(lower_factor_out)},
                      {chart.upper_factor.name, std::move(upper_factor_out)}});
}

// ---- individuals, p and c charts ---------------------------------------------------------------

PyResult individuals_moving_range_chart_core(const PyValue& x) {
  TN_TRY(const PyValue xs, descriptive::sample_of(x, 2));
  // |x[i] - x[i - 1]| for i = 1 .. n - 1: the moving ranges of span 2.
  TN_TRY(const PyValue ranges, moving_ranges(xs));
  // The mean moving range sets both charts. The x limits are centre ± E2 * mean moving range, and
  // the upper moving-range limit is D4 at size 2 times it. For x = [1, 3, 2] the ranges are [2,
  // 1], the mean moving range is 1.5 and the centre is 2.
  TN_TRY(const PyValue mr_bar, mean_of(ranges));
  TN_TRY(const PyValue center, mean_of(xs));

  TN_TRY(const PyValue e2, factor_table_e2());
  TN_TRY(const PyValue half_width, value_mul(e2, mr_bar));
  TN_TRY(PyValue x_ucl, value_add(center, half_width));
  TN_TRY(const PyValue e2_again, factor_table_e2());
  TN_TRY(const PyValue half_width_again, value_mul(e2_again, mr_bar));
  TN_TRY(PyValue x_lcl, value_sub(center, half_width_again));
  // The key is 2 because each moving range spans two consecutive points.
  TN_TRY(const PyValue d4, factor(&factor_table_d4, int_value(2)));
  TN_TRY(PyValue mr_ucl, value_mul(d4, mr_bar));
  // mr_lcl is the constant 0.0, not a factor product.
  return output_dict({{"center", center},
                      {"mean_moving_range", mr_bar},
                      {"x_ucl", std::move(x_ucl)},
                      {"x_lcl", std::move(x_lcl)},
                      {"mr_ucl", std::move(mr_ucl)},
                      {"mr_lcl", float_value(0.0)}});
}

// Builds a p chart for subgroups of a fixed size n. The centre is p_bar = total defectives / (k
// n), and the limits are p_bar ± 3 sqrt(p_bar (1 - p_bar) / n), clipped to [0, 1]. Counts [2, 4]
// with n = 50 give p_bar = 6 / 100 = 0.06.
PyResult p_chart_core(const PyValue& defectives, const PyValue& n_in) {
  TN_TRY(const PyValue counts, to_float_list(defectives, "defectives"));
  TN_TRY(const PyValue n, require_whole_number(n_in, "n", 1));
  // A count is refused when it is negative, above n, or unequal to its int truncation, so 2.5,
  // which truncates to 2, fails. any_item stops at the first offending count.
  TN_TRY(const bool bad_count, any_item(counts, [&n](const PyValue& d) -> Result<bool> {
           TN_TRY(const bool negative, value_lt(d, int_value(0)));
           if (negative) return true;
           TN_TRY(const bool above_n, value_lt(n, d));
           if (above_n) return true;
           TN_TRY(const PyValue whole, builtin_int(d));
           return !values_equal(whole, d);
         }));
  if (bad_count)
    return value_error("each count of defectives must be a whole number between 0 and n");

  TN_TRY(const PyValue total, math_fsum(counts));
  TN_TRY(const PyValue k, builtin_len(counts));
  TN_TRY(const PyValue inspected, value_mul(k, n));
  TN_TRY(const PyValue p_bar, value_truediv(total, inspected));
  // At p_bar 0 or 1 the sigma below would be zero, so those values are refused by equality with
  // the float constants.
  const PyValue degenerate = tuple_from_vec({float_value(0.0), float_value(1.0)});
  TN_TRY(const bool all_or_none, value_contains(degenerate, p_bar));
  if (all_or_none) return value_error("the average fraction defective is 0 or 1");

  TN_TRY(const PyValue q_bar, value_sub(int_value(1), p_bar));
  TN_TRY(const PyValue pq, value_mul(p_bar, q_bar));
  TN_TRY(const PyValue variance, value_truediv(pq, n));
  TN_TRY(const PyValue sigma, math_call("sqrt", variance));
  TN_TRY(const PyValue three_sigma, value_mul(int_value(3), sigma));
  TN_TRY(const PyValue upper, value_add(p_bar, three_sigma));
  // The upper limit is capped at 1.0, since a fraction defective cannot exceed it.
  TN_TRY(PyValue ucl, min_of(float_value(1.0), upper));
  TN_TRY(const PyValue three_sigma_again, value_mul(int_value(3), sigma));
  TN_TRY(const PyValue lower, value_sub(p_bar, three_sigma_again));
  // The lower limit is floored at 0.0 for the same reason.
  TN_TRY(PyValue lcl, max_of(float_value(0.0), lower));
  return output_dict(
      {{"center", p_bar}, {"ucl", std::move(ucl)}, {"lcl", std::move(lcl)}, {"sigma", sigma}});
}

// Builds a c chart of defect counts. The centre is the mean count c, and the limits are c ± 3
// sqrt(c), with the lower one floored at 0.0. For example, c = 4 gives an upper limit of 4 + 6 =
// 10 and a lower limit of max(0, 4 - 6) = 0.
PyResult c_chart_core(const PyValue& counts_in) {
  TN_TRY(const PyValue counts, to_float_list(counts_in, "counts"));
  TN_TRY(const bool negative,
         any_item(counts, [](const PyValue& c) { return value_lt(c, int_value(0)); }));
  if (negative) return value_error("counts must be >= 0");
  TN_TRY(const PyValue c_bar, mean_of(counts));
  // A mean of zero, as when every count is zero, is refused, since every limit would then equal
  // the centre.
  TN_TRY(const bool not_positive, value_le(c_bar, int_value(0)));
  if (not_positive) return value_error("the average count must be positive");

  TN_TRY(const PyValue root, math_call("sqrt", c_bar));
  TN_TRY(const PyValue three_roots, value_mul(int_value(3), root));
  TN_TRY(PyValue ucl, value_add(c_bar, three_roots));
  TN_TRY(const PyValue root_again, math_call("sqrt", c_bar));
  TN_TRY(const PyValue three_roots_again, value_mul(int_value(3), root_again));
  TN_TRY(const PyValue lower, value_sub(c_bar, three_roots_again));
  TN_TRY(PyValue lcl, max_of(float_value(0.0), lower));
  return output_dict({{"center", c_bar}, {"ucl", std::move(ucl)}, {"lcl", std::move(lcl)}});
}

// ---- process capability ------------------------------------------------------------------------

// (top - bottom) / (k * s), the difference first.
PyResult capability_ratio(const PyValue& top, const PyValue& bottom, std::int64_t k,
                          const PyValue& s) {
  TN_TRY(const PyValue width, value_sub(top, bottom));
  TN_TRY(const PyValue spread, value_mul(int_value(k), s));
  return value_truediv(width, spread);
}

// The standardised distance (limit - mu) / s of a specification limit.
PyResult standardised(const PyValue& limit, const PyValue& mu, const PyValue& s) {
  TN_TRY(const PyValue distance, value_sub(limit, mu));
  return value_truediv(distance, s);
}

// Computes the capability of a normal process. cpu = (usl - mu) / 3s, cpl = (mu - lsl) / 3s, cp =
// (usl - lsl) / 6s and cpk is the smaller of cpu and cpl. ppm_out is the normal mass outside both
// limits per million. For mu = 10, s = 1, lsl = 4 and usl = 13: cpu = 1, cpl = 2, cp = 1.5 and cpk
// = 1.
PyResult process_capability_core(const PyValue& mu, const PyValue& sigma, const PyValue& lsl,
                                 const PyValue& usl) {
  TN_TRY(const PyValue s, require_positive(sigma, "sigma"));
  // The comparison is strict, so equal limits are refused as well as reversed ones.
  TN_TRY(const bool ordered, value_lt(lsl, usl));
  if (!ordered) return value_error("the upper specification limit must exceed the lower one");

  TN_TRY(const PyValue cpu, capability_ratio(usl, mu, 3, s));
  // A mu outside the limits makes cpu or cpl negative, and cpk with it; nothing here refuses that.
  TN_TRY(const PyValue cpl, capability_ratio(mu, lsl, 3, s));
  TN_TRY(PyValue cp, capability_ratio(usl, lsl, 6, s));
  TN_TRY(PyValue cpk, min_of(cpu, cpl));
  // The lower tail below lsl, then the upper tail above usl.
  TN_TRY(const PyValue z_lower, standardised(lsl, mu, s));
  TN_TRY(const PyValue below, normal_cdf(z_lower));
  TN_TRY(const PyValue z_upper, standardised(usl, mu, s));
  TN_TRY(const PyValue above, normal_sf(z_upper));
  TN_TRY(const PyValue outside, value_add(below, above));
  // The two tail probabilities are summed, then scaled to parts per million.
  TN_TRY(PyValue ppm_out, value_mul(float_value(1000000.0), outside));
  return output_dict({{"cp", std::move(cp)},
                      {"cpk", std::move(cpk)},
                      {"cpu", cpu},
                      {"cpl", cpl},
                      {"ppm_out", std::move(ppm_out)}});
}

}  // namespace

PyResult xbar_r_chart(PyValue data) {
  return within_float_range(subgroup_chart(data, kRangeChart));
}

PyResult xbar_s_chart(PyValue data) {
  return within_float_range(subgroup_chart(data, kStdevChart));
}

PyResult individuals_moving_range_chart(PyValue x) {
  return within_float_range(individuals_moving_range_chart_core(x));
}

PyResult p_chart(PyValue defectives, PyValue n) { return p_chart_core(defectives, n); }

PyResult c_chart(PyValue counts) { return within_float_range(c_chart_core(counts)); }

// within_float_range is given the capability-indices refusal text here, since a small positive
// sigma can make the ratios very large.
PyResult process_capability(PyValue mu, PyValue sigma, PyValue lsl, PyValue usl) {
  return within_float_range(process_capability_core(mu, sigma, lsl, usl),
                            refusal_text(Refusal::CapabilityIndicesTooLarge));
}

}  // namespace tn::stats
