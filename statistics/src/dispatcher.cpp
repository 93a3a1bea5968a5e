/*
 * Maps a procedure key to its entry, which lists the inputs its core takes in order, with their
 * defaults, and runs that core through the checked run. The table is built once on first use,
 * checked to be sorted, and has each family's cores bound into it. Lookups then binary-search it
 * by key, after a per-thread shortcut for the last hit. A run gathers positional values from the
 * typed inputs, fills absent ones from defaults, and hands the first result to checked_run, which
 * runs the same core again to check it.
 */
#include "dispatcher.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/panic.h"
#include "checked_run.h"
#include "procedures/descriptive.h"
#include "procedures/distributions.h"
#include "procedures/nonparametric.h"
#include "procedures/parametric_tests.h"
#include "procedures/quality_reliability.h"
#include "procedures/regression.h"
#include "runtime/procedure_io.h"

namespace tn::stats {

// Makes a new value on each call, so no two runs share a default. A Str default copies its text
// into a new str, a Float default wraps its number, and a None default, like any kind the switch
// does not name, yields None.
PyValue InputDefault::make() const {
  switch (kind) {
    case Kind::Str:
      return str_value(std::string(text));
    case Kind::Float:
      return float_value(number);
    case Kind::None:
      break;
  }
  return none_value();
}

namespace {

// The keys are 4 to 31 bytes long; a key of another length is declined without a search.
constexpr std::size_t kShortestKey = 4;
// For example "mean" is 4 bytes and "correlation_confidence_interval" is 31. A new key outside
// this range must widen it, or find_dispatch_entry declines that key before the search.
constexpr std::size_t kLongestKey = 31;

DispatchInput in(std::string_view symbol) { return {symbol, std::nullopt}; }
DispatchInput or_none(std::string_view symbol) { return {symbol, InputDefault{}}; }
// The default keeps the text only as a view, so the text must outlive the table; every call here
// passes a string literal, which lives for the whole program.
DispatchInput or_text(std::string_view symbol, std::string_view text) {
  return {symbol, InputDefault{InputDefault::Kind::Str, text, 0.0}};
}
DispatchInput or_float(std::string_view symbol, double number) {
  return {symbol, InputDefault{InputDefault::Kind::Float, {}, number}};
}

// Every key with its inputs in the order its core takes them, which is the order of the
// catalogue's "inputs"; sorted by key.
std::vector<DispatchEntry> procedure_table() {
  // Shared by every test that takes an alternative, so each of them gets "two-sided" when the call
  // omits it.
  const DispatchInput kAlternative = or_text("alternative", "two-sided");
  // clang-format off
  return {
      {"bartlett_test", {in("g1"), in("g2"), or_none("g3"), or_none("g4"), or_none("g5")}},
      {"binomial_at_least", {in("n"), in("k"), in("p")}},
      {"binomial_at_most", {in("n"), in("k"), in("p")}},
      {"binomial_exactly", {in("n"), in("k"), in("p")}},
      {"binomial_mean_sd", {in("n"), in("p")}},
      {"c_chart", {in("counts")}},
      {"chi_square_critical_value", {in("df"), in("alpha")}},
      {"chi_square_goodness_of_fit", {in("observed"), or_none("proportions")}},
      {"chi_square_independence", {in("table")}},
      {"chi_square_variance_test", {in("x"), in("sigma0"), kAlternative}},
      {"ci_mean_known_sigma", {in("xbar"), in("sigma"), in("n"), in("confidence")}},
      {"ci_mean_t", {in("x"), in("confidence")}},
      {"ci_mean_t_summary", {in("xbar"), in("s"), in("n"), in("confidence")}},
      {"ci_proportion", {in("x"), in("n"), in("confidence")}},
      {"ci_two_means", {in("x"), in("y"), in("confidence"), in("variance")}},
      {"ci_variance", {in("x"), in("confidence")}},
      {"coefficient_of_variation", {in("x")}},
      {"cohens_d", {in("x"), in("y")}},
      {"correlation_confidence_interval", {in("x"), in("y"), in("confidence")}},
      {"correlation_t_test", {in("r"), in("n"), kAlternative}},
      {"covariance", {in("x"), in("y")}},
      {"cronbach_alpha", {in("data")}},
      {"discrete_random_variable", {in("x"), in("p")}},
      {"durbin_watson", {in("residuals")}},
      {"exponential_probability_above", {in("x"), or_none("rate"), or_none("mean")}},
      {"exponential_probability_below", {in("x"), or_none("rate"), or_none("mean")}},
      {"exponential_reliability", {in("t"), or_none("rate"), or_none("mtbf")}},
      {"f_critical_value", {in("df1"), in("df2"), in("alpha")}},
      {"f_test_variances", {in("x"), in("y"), kAlternative}},
      {"factorial_2x2_effects", {in("y")}},
      {"factorial_2x2x2_effects", {in("y")}},
      {"fisher_exact_test", {in("table"), kAlternative}},
      {"five_number_summary", {in("x"), or_text("method", "linear")}},
      {"frequency_table_statistics", {in("x"), in("f")}},
      {"friedman_test", {in("data")}},
      {"geometric_mean", {in("x")}},
      {"geometric_probability", {in("p"), in("k")}},
      {"harmonic_mean", {in("x")}},
      {"hypergeometric_probability", {in("N"), in("K"), in("n"), in("k")}},
      {"individuals_moving_range_chart", {in("x")}},
      {"inverse_normal", {in("p"), in("mu"), in("sigma")}},
      {"iqr_outliers", {in("x")}},
      {"k_out_of_n_reliability", {in("n"), in("k"), in("r")}},
      {"kaplan_meier", {in("times"), in("events"), in("t")}},
      {"kendall_tau", {in("x"), in("y")}},
      {"kruskal_wallis", {in("g1"), in("g2"), or_none("g3"), or_none("g4"), or_none("g5")}},
      {"levene_test", {in("g1"), in("g2"), or_none("g3"), or_none("g4"), or_none("g5"), or_text("center", "median")}},
      {"log_rank_test", {in("times1"), in("events1"), in("times2"), in("events2")}},
      {"mann_whitney_exact", {in("x"), in("y"), kAlternative}},
      {"mann_whitney_u", {in("x"), in("y"), kAlternative}},
      {"mcnemar_test", {in("table")}},
      {"mean", {in("x")}},
      {"mean_absolute_deviation", {in("x")}},
      {"median", {in("x")}},
      {"median_absolute_deviation", {in("x")}},
      {"mode", {in("x")}},
      {"multiple_linear_regression", {in("X"), in("y")}},
      {"negative_binomial_probability", {in("r"), in("p"), in("n")}},
      {"normal_probability_above", {in("x"), in("mu"), in("sigma")}},
      {"normal_probability_below", {in("x"), in("mu"), in("sigma")}},
      {"normal_probability_between", {in("a"), in("b"), in("mu"), in("sigma")}},
      {"one_way_anova", {in("g1"), in("g2"), or_none("g3"), or_none("g4"), or_none("g5")}},
      {"p_chart", {in("defectives"), in("n")}},
      {"paired_t_test", {in("x"), in("y"), kAlternative}},
      {"parallel_system_reliability", {in("r")}},
      {"pearson_correlation", {in("x"), in("y")}},
      {"percentile", {in("x"), in("p"), or_text("method", "linear")}},
      {"poisson_at_least", {in("lam"), in("k")}},
      {"poisson_at_most", {in("lam"), in("k")}},
      {"poisson_exactly", {in("lam"), in("k")}},
      {"population_standard_deviation", {in("x")}},
      {"population_variance", {in("x")}},
      {"power_one_sample_z", {in("d"), in("n"), in("alpha"), kAlternative}},
      {"power_two_sample_z", {in("d"), in("n"), in("alpha"), kAlternative}},
      {"probability_at_least_one", {in("p"), in("n")}},
      {"process_capability", {in("mu"), in("sigma"), in("lsl"), in("usl")}},
      {"proportion_z_test", {in("x"), in("n"), in("p0"), kAlternative}},
      {"randomized_block_anova", {in("data")}},
      {"range", {in("x")}},
      {"regression_prediction", {in("x"), in("y"), in("x0")}},
      {"sample_mean_probability_above", {in("x"), in("mu"), in("sigma"), in("n")}},
      {"sample_mean_probability_below", {in("x"), in("mu"), in("sigma"), in("n")}},
      {"sample_size_mean", {in("sigma"), in("margin"), in("confidence")}},
      {"sample_size_proportion", {in("margin"), in("confidence"), or_float("p", 0.5)}},
      {"sample_size_two_means", {in("d"), in("alpha"), in("power"), kAlternative}},
      {"sample_standard_deviation", {in("x")}},
      {"sample_variance", {in("x")}},
      {"series_system_reliability", {in("r")}},
      {"sign_test", {in("x"), or_none("y"), kAlternative}},
      {"simple_linear_regression", {in("x"), in("y")}},
      {"skewness_kurtosis", {in("x")}},
      {"spearman_correlation", {in("x"), in("y")}},
      {"standard_error_of_mean", {in("x")}},
      {"t_critical_value", {in("df"), in("alpha"), in("tails")}},
      {"t_test_one_sample", {in("x"), in("mu0"), kAlternative}},
      {"t_test_summary_statistics", {in("m1"), in("s1"), in("n1"), in("m2"), in("s2"), in("n2"), in("variance"), kAlternative}},
      {"t_test_two_sample_pooled", {in("x"), in("y"), kAlternative}},
      {"trimmed_mean", {in("x"), in("proportion")}},
      {"two_proportion_z_test", {in("x1"), in("n1"), in("x2"), in("n2"), kAlternative}},
      {"weibull_reliability", {in("beta"), in("eta"), in("t")}},
      {"weighted_mean", {in("x"), in("w")}},
      {"welch_t_test", {in("x"), in("y"), kAlternative}},
      {"wilcoxon_signed_rank", {in("x"), or_none("y"), kAlternative}},
      {"wilcoxon_signed_rank_exact", {in("x"), or_none("y"), kAlternative}},
      {"wilson_interval", {in("x"), in("n"), in("confidence")}},
      {"xbar_r_chart", {in("data")}},
      {"xbar_s_chart", {in("data")}},
      {"z_critical_value", {in("alpha"), in("tails")}},
      {"z_score", {in("x"), in("mu"), in("sigma")}},
      {"z_test_mean", {in("xbar"), in("mu0"), in("sigma"), in("n"), kAlternative}},
  };
  // clang-format on
}

// Binds each family's cores to their keys. A core under a key the table lacks, a key bound
// twice, or a core taking another number of inputs than its key declares is a defect of the
// program, found on the first call.
void bind_cores(std::vector<DispatchEntry>& table) {
  // The families whose bindings are merged into the one table; a family's cores are bound only if
  // it is listed here.
  const std::vector<CoreBinding>* families[] = {
      &descriptive_cores(),   &distributions_cores(), &parametric_tests_cores(),
      &nonparametric_cores(), &regression_cores(),    &quality_reliability_cores(),
  };
  for (const std::vector<CoreBinding>* family : families) {
    for (const CoreBinding& binding : *family) {
      // The binary search is valid only because table() checks the order before it calls this
      // function.
      const auto it = std::ranges::lower_bound(table, binding.key, {}, &DispatchEntry::key);
      // lower_bound yields the first key not less than the binding's, so a missing key shows up as
      // end() or as a different key.
      if (it == table.end() || it->key != binding.key)
        panic("procedure core for an unknown key: " + std::string(binding.key));
      // An entry whose core is already set was bound by an earlier binding, from this family or
      // another.
      if (it->core != nullptr) panic("procedure core bound twice: " + std::string(binding.key));
      // For example, a core with arity 2 under "binomial_exactly", which lists n, k and p, stops
      // the program here, because run_procedure would pass it three values.
      if (binding.arity != it->inputs.size())
        panic("procedure core with a wrong number of inputs: " + std::string(binding.key));
      // A key that no binding reaches keeps the core the table built it with; run_native_procedure
      // declines an entry whose core is null.
      it->core = binding.run;
    }
  }
}

const std::vector<DispatchEntry>& table() {
  // A function-local static is built by the first call, with racing threads waiting for it, and is
  // never changed afterwards. This is why pointers and spans into it stay valid for the program's
  // life.
  static const std::vector<DispatchEntry> entries = [] {
    std::vector<DispatchEntry> t = procedure_table();
    // The keys are compared character by character, so "binomial_at_least" precedes
    // "binomial_at_most" and "median" precedes "median_absolute_deviation". A key added out of
    // place stops the program here instead of making lookups miss it.
    if (!std::ranges::is_sorted(t, {}, &DispatchEntry::key))
      panic("the procedure table is not sorted by key");
    bind_cores(t);
    return t;
  }();
  return entries;
}

}  // namespace

const DispatchEntry* find_dispatch_entry(std::string_view key) {
  // The length test comes before the cache and the table, so an empty or overlong key never builds
  // the table.
  if (key.size() < kShortestKey || key.size() > kLongestKey) return nullptr;
  // A thread mostly solves one capability again and again (a figure's sweep, a form edited):
  // its last entry is tried before the search.
  thread_local const DispatchEntry* last = nullptr;
  // Each thread keeps its own pointer, so threads never contend for it. It points into the
  // unchanging static table, so it cannot dangle.
  if (last != nullptr && last->key == key) return last;
  const std::vector<DispatchEntry>& t = table();
  const auto it = std::ranges::lower_bound(t, key, {}, &DispatchEntry::key);
  if (it == t.end() || it->key != key) return nullptr;
  // Only a found entry is remembered; a miss leaves the previous entry for the next call.
  last = &*it;
  return last;
}

// Every entry in key order, including any whose core is null.
std::span<const DispatchEntry> dispatch_entries() { return table(); }

// Takes the core separately from the entry, so a caller may run any core under the entry's inputs
// and defaults; checked_run reruns that same core.
NativeOutcome run_procedure(const DispatchEntry& entry, const CoreCall& core,
                            const TypedInputs& inputs) {
  std::vector<PyValue> values;
  values.reserve(entry.inputs.size());
  for (const DispatchInput& input : entry.inputs) {
    const auto it = inputs.find(std::string(input.symbol));
    // A given input wins over its default. An input with neither declines the whole call before
    // the core runs, so a core is never given fewer values than the entry lists. Typed inputs the
    // entry does not list are ignored.
    if (it != inputs.end())
      values.push_back(input_to_value(it->second));
    else if (input.fallback)
      values.push_back(input.fallback->make());
    else
      return NativeDeclined{};
  }
  // The first result goes to checked_run unexamined: errors and results that are not dicts are
  // sorted out there.
  PyResult first = core(std::move(values));
  return checked_run(entry, core, std::move(first), inputs);
}

// Declines unknown keys, keys outside the length range and keys with no bound core, all without
// running anything.
NativeOutcome run_native_procedure(std::string_view key, const TypedInputs& inputs) {
  const DispatchEntry* entry = find_dispatch_entry(key);
  if (entry == nullptr || entry->core == nullptr) return NativeDeclined{};
  return run_procedure(*entry, entry->core, inputs);
}

}  // namespace tn::stats
