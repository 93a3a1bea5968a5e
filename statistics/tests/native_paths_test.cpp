// The native paths on doubles against the runtime's general path: a list of floats only takes the
// native path, and the same list with one float replaced by the int of its value takes the
// general one. Both must give the same result, bit for bit, charge the same steps, and stop at the
// same step under a work budget.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "native_paths_util.h"
#include "numeric/chi_square_distribution.h"
#include "numeric/discrete_terms.h"
#include "numeric/f_distribution.h"
#include "numeric/incomplete_beta.h"
#include "numeric/incomplete_gamma.h"
#include "numeric/least_squares.h"
#include "numeric/mann_whitney.h"
#include "numeric/ranks.h"
#include "numeric/root_search.h"
#include "numeric/t_distribution.h"
#include "procedure_helpers.h"
#include "procedures/descriptive.h"
#include "procedures/descriptive_common.h"
#include "procedures/nonparametric.h"
#include "procedures/parametric_common.h"
#include "procedures/parametric_tests.h"
#include "procedures/quality_reliability.h"
#include "procedures/regression.h"
#include "procedures/regression_common.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/fraction.h"
#include "runtime/math_module.h"
#include "runtime/work_budget.h"
#include "sample_statistics.h"
#include "stats_test_util.h"
#include "validators.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

// Data with ties, both zeros, extremes and subnormals among ordinary values; xs[0] is 2.0.
std::vector<double> data(std::size_t n, std::uint64_t seed) {
  static const double kSpecial[] = {0.0, -0.0, 1e300, -1e300, 5e-324, -5e-324, 2.5, -7.0, 1e-300};
  return mixed_values(n, seed, kSpecial, 40);
}

TEST(NativePaths, AgreeWithTheRuntimeBitForBitAndStepForStep) {
  // Short lists are sorted by comparison, long ones (256 and more) by their keys.
  for (const std::size_t n : {1, 2, 7, 255, 256, 3000}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const std::vector<double> xs = data(n, seed);
      const std::vector<double> ys = data(n, seed + 100);
      const std::string where = "n " + std::to_string(n) + " seed " + std::to_string(seed);
      expect_same_paths(("mean " + where).c_str(), [&](bool general) {
        return general ? mean_of(list_of(xs, true)) : mean_of_floats(xs);
      });
      // The same list in three parts whose sum is known.
      expect_same_paths(("mean of parts " + where).c_str(), [&](bool general) -> PyResult {
        if (general) return mean_of(list_of(xs, true));
        const std::span<const double> all(xs);
        const std::span<const double> parts[] = {all.first(n / 3), all.subspan(n / 3, 0),
                                                 all.subspan(n / 3)};
        TN_TRY(const PyValue total, fsum_floats(xs));
        return mean_of_float_parts(parts, total.as_float());
      });
      expect_same_paths(("ranks " + where).c_str(),
                        [&](bool general) { return average_ranks(list_of(xs, general)); });
      expect_same_paths(("ties " + where).c_str(),
                        [&](bool general) { return tie_group_sizes(list_of(xs, general)); });
      expect_same_paths(("first sample's ranks " + where).c_str(), [&](bool general) {
        std::optional<FloatRanking> ranking;
        return first_sample_rank_sum(list_of(xs, general), list_of(ys, false), ranking);
      });
      // The int itself may be the extreme: it is shown as the float it stands for.
      const auto as_float = [](PyResult r) -> PyResult {
        if (r && r->is_int()) return F(static_cast<double>(r->as_int()));
        return r;
      };
      expect_same_paths(("min " + where).c_str(),
                        [&](bool general) { return as_float(min_of(list_of(xs, general))); });
      expect_same_paths(("max " + where).c_str(),
                        [&](bool general) { return as_float(max_of(list_of(xs, general))); });
      if (n < 3) continue;
      expect_same_paths(("pearson " + where).c_str(), [&](bool general) {
        return pearson_r(list_of(xs, general), list_of(ys, false));
      });
      // Spearman's rho from the rankings against pearson_r of the lists of average ranks; the
      // same with a constant variable, which both refuse after the same steps.
      const std::vector<double> constant(n, -0.0);
      for (const auto* second : {&ys, &constant}) {
        expect_same_paths(("rank correlation " + where).c_str(), [&](bool general) -> PyResult {
          if (!general) return *rank_correlation(rank_floats(xs), rank_floats(*second));
          TN_TRY(const PyValue ranks_x, average_ranks(list_of(xs, false)));
          TN_TRY(const PyValue ranks_y, average_ranks(list_of(*second, false)));
          return pearson_r(ranks_x, ranks_y);
        });
      }
    }
  }
}

// The distributions' native paths take floats (and degrees of freedom that are floats or small
// ints); the same numbers given as ints or exact Fractions take the general path.
PyValue fraction(std::int64_t num, std::int64_t den) {
  return fraction_value(make_rational(num, den));
}

TEST(NativePaths, IncompleteGammaAndBetaAgreeWithTheRuntime) {
  const double xs[] = {0.0, -1.0, 1e-300, 0.25, 0.5, 2.5, 3.0, 9.75, 30.0, 1e3, 1e5};
  for (const std::int64_t a : {1, 2, 3, 10, 57, 1000, 100000}) {
    for (const double x : xs) {
      const std::string where = "a " + std::to_string(a) + " x " + shown(F(x));
      expect_same_paths(("gamma " + where).c_str(), [&](bool general) {
        return incomplete_gamma(general ? I(a) : F(static_cast<double>(a)), F(x));
      });
    }
  }
  // A NaN runs the expansions to their end; poles of lgamma; a negative a.
  for (const double x : {kNaN, kInf}) {
    expect_same_paths("gamma at NaN or infinity", [&](bool general) {
      return incomplete_gamma(general ? I(3) : F(3.0), F(x));
    });
  }
  {
    // Without the runs under a budget: 300,000 steps of the fraction on the runtime take long.
    const Outcome native = run([] { return incomplete_beta(F(3.0), F(2.0), F(kNaN), F(kNaN)); });
    const Outcome general = run([] { return incomplete_beta(I(3), F(2.0), F(kNaN), F(kNaN)); });
    EXPECT_EQ(native.shown, general.shown);
    EXPECT_EQ(native.steps, general.steps);
  }
  for (const std::int64_t a : {0, -2}) {
    expect_same_paths("gamma at a pole", [&](bool general) {
      return incomplete_gamma(general ? I(a) : F(static_cast<double>(a)), F(1.5));
    });
  }
  // The fraction divides by zero at a negative whole a: at its even step for an even a, at its
  // odd step for an odd one.
  for (const std::int64_t a : {-2, -3, -4, -5}) {
    for (const double x : {0.25, 0.75}) {
      expect_same_paths("fraction at a negative a", [&](bool general) {
        return beta_continued_fraction(general ? I(a) : F(static_cast<double>(a)), F(2.0), F(x));
      });
    }
  }
  const double unit[] = {0.0, 1e-200, 0.01, 0.3, 0.5, 0.7, 0.9375, 0.999, 1.0};
  for (const std::int64_t a : {1, 3, 5, 40, 100000}) {
    for (const std::int64_t b : {1, 2, 7, 100000}) {
      for (const double x : unit) {
        const std::string where = "a " + std::to_string(a) + " b " + std::to_string(b) + " x " +
                                  shown(F(x));
        expect_same_paths(("beta " + where).c_str(), [&](bool general) {
          const auto number = [&](std::int64_t v) {
            return general ? I(v) : F(static_cast<double>(v));
          };
          return incomplete_beta(number(a), number(b), F(x), F(1.0 - x));
        });
        expect_same_paths(("fraction " + where).c_str(), [&](bool general) {
          return beta_continued_fraction(general ? I(a) : F(static_cast<double>(a)),
                                         F(static_cast<double>(b)), F(x));
        });
      }
    }
  }
}

TEST(NativePaths, DistributionsAndQuantilesAgreeWithTheRuntime) {
  // Tails at a whole-number statistic, given as a float or as the int.
  for (const std::int64_t v : {0, 1, 2, 7, 40, 300}) {
    for (const double df : {0.5, 1.0, 3.0, 10.0, 1e4, 1e8, 1.5e8}) {
      const std::string where = "at " + std::to_string(v) + " df " + shown(F(df));
      const auto statistic = [v](bool general) {
        return general ? I(v) : F(static_cast<double>(v));
      };
      expect_same_paths(("t " + where).c_str(),
                        [&](bool general) { return t_two_sided_p(statistic(general), F(df)); });
      expect_same_paths(("chi2 " + where).c_str(),
                        [&](bool general) { return chi2_sf(statistic(general), F(df)); });
      expect_same_paths(("f " + where).c_str(), [&](bool general) {
        return f_tails(statistic(general), F(df), F(df * 3.0));
      });
    }
  }
  // The root search itself, on a native function of doubles and on a function value computing
  // the same floats.
  for (const double df : {0.001, 1.0, 4.0, 10.0, 250.0}) {
    for (const double target : {1e-300, 0.0078125, 0.25, 0.5, 0.96875, kNaN}) {
      const std::string where = "df " + shown(F(df)) + " target " + shown(F(target));
      expect_same_paths(("upper root " + where).c_str(), [&](bool general) -> PyResult {
        if (general)
          return bisection_root_upper(t_half_tail_closure(F(df)), F(target), F(0.0), F(1.0));
        const auto half_tail = [df](double x) -> Result<double> {
          TN_TRY(const double two_sided, t_two_sided_p_of_floats(x, df));
          TN_CHECK(work_tick());
          return 0.5 * two_sided;
        };
        TN_TRY(const double root, bisection_root_upper_of_floats(half_tail, target, 0.0, 1.0));
        return F(root);
      });
      expect_same_paths(("lower root " + where).c_str(), [&](bool general) -> PyResult {
        if (general)
          return bisection_root_lower(chi2_cdf_closure(F(df)), F(target), F(0.0), F(1.0));
        const auto cdf = [df](double x) { return chi2_tail_of_floats(x, df, 0); };
        TN_TRY(const double root, bisection_root_lower_of_floats(cdf, target, 0.0, 1.0));
        return F(root);
      });
    }
  }
  // Quantiles at probabilities that are exact both as floats and as Fractions: the same values.
  // (An operation between a Fraction and a float is charged twice, so the steps differ.)
  const std::pair<std::int64_t, std::int64_t> ps[] = {{1, 128}, {1, 4}, {1, 2}, {15, 16},
                                                      {31, 32}, {1023, 1024}, {0, 1}, {1, 1}};
  for (const auto& [num, den] : ps) {
    const PyValue p = F(static_cast<double>(num) / static_cast<double>(den));
    const PyValue q = fraction(num, den);
    for (const double df : {0.001, 1.0, 4.0, 10.0, 250.0, 1e8}) {
      const std::string where =
          "p " + std::to_string(num) + "/" + std::to_string(den) + " df " + shown(F(df));
      EXPECT_EQ(shown(t_quantile(p, F(df))), shown(t_quantile(q, F(df)))) << where;
      EXPECT_EQ(shown(chi2_quantile(p, F(df))), shown(chi2_quantile(q, F(df)))) << where;
      EXPECT_EQ(shown(f_quantile(p, F(df), F(7.0))), shown(f_quantile(q, F(df), F(7.0))))
          << where;
    }
  }
}

// The binomial terms with p a float take the bracketed coefficients; with p the same number as a
// Fraction, the exact ones.
TEST(NativePaths, BinomialTermsAgreeWithTheExactCoefficients) {
  const std::pair<std::int64_t, std::int64_t> ps[] = {{1, 2}, {1, 8}, {3, 4}, {1, 1024}};
  for (const std::int64_t n : {1, 5, 60, 1100, 3000}) {
    for (const auto& [num, den] : ps) {
      const double p = static_cast<double>(num) / static_cast<double>(den);
      for (const auto& [lo, hi] : {std::pair{std::int64_t{0}, n}, {n / 3, n / 2}, {n, n + 3}}) {
        const std::string where = "n " + std::to_string(n) + " p " + shown(F(p)) + " from " +
                                  std::to_string(lo) + " to " + std::to_string(hi);
        expect_same_paths(where.c_str(), [&](bool general) {
          return binomial_pmf_range(lo, hi, I(n), general ? fraction(num, den) : F(p));
        });
      }
    }
  }
}

// float(Fraction(ways, total)) from the bracketed weights against the exact sum of the weights.
TEST(NativePaths, HypergeometricRatiosAgreeWithTheExactSums) {
  std::mt19937_64 rng(5);
  for (int trial = 0; trial < 60; ++trial) {
    const std::int64_t N = 1 + static_cast<std::int64_t>(rng() % 3000);
    const std::int64_t K = static_cast<std::int64_t>(rng() % (N + 1));
    const std::int64_t n = static_cast<std::int64_t>(rng() % (N + 1));
    const std::int64_t a = static_cast<std::int64_t>(rng() % (n + 2));
    const std::int64_t b = static_cast<std::int64_t>(rng() % (n + 2));
    const std::int64_t lo = std::min(a, b);
    const std::int64_t hi = std::max(a, b);
    mpz_class total;
    mpz_bin_uiui(total.get_mpz_t(), static_cast<unsigned long>(N), static_cast<unsigned long>(n));
    for (const bool complement : {false, true}) {
      const std::string where = "N " + std::to_string(N) + " K " + std::to_string(K) + " n " +
                                std::to_string(n) + " " + std::to_string(lo) + ".." +
                                std::to_string(hi) + (complement ? " complement" : "");
      expect_same_paths(where.c_str(), [&](bool general) -> PyResult {
        if (!general) {
          TN_TRY(const double x, hypergeometric_sum_ratio(K, n, N, lo, hi, total, complement));
          return F(x);
        }
        TN_TRY(PyValue ways, hypergeometric_weight_sum(K, n, N, lo, hi));
        const PyValue t = int_result(total);
        if (complement) {
          TN_TRY(ways, value_sub(t, ways));
        }
        TN_TRY(const PyValue ratio, builtin_fraction(ways, t));
        return builtin_float(ratio);
      });
    }
  }
}

// ---- Mode, central moments, trimmed means, absolute deviations, moving ranges and the
// Durbin-Watson statistic: a list of floats takes the native path, the same floats in a tuple the
// runtime's general one.

PyValue tuple_of(const std::vector<double>& xs) {
  std::vector<PyValue> items;
  for (double x : xs) items.push_back(F(x));
  return T(std::move(items));
}

// The lists the list statistics are checked on: data() of several lengths (ties, both zeros,
// extremes whose powers leave the float range, subnormals), data to one decimal, one value
// repeated, zeros of both signs alone and among a few values, and infinities.
std::vector<std::pair<std::string, std::vector<double>>> list_statistics_data() {
  std::vector<std::pair<std::string, std::vector<double>>> sets;
  for (const std::size_t n : {1, 2, 7, 255, 256, 3000})
    for (std::uint64_t seed = 1; seed <= 2; ++seed)
      sets.emplace_back("n " + std::to_string(n) + " seed " + std::to_string(seed), data(n, seed));
  std::mt19937_64 rng(9);
  std::normal_distribution<double> normal(50.0, 10.0);
  std::vector<double> one_decimal(2000);
  for (double& x : one_decimal) x = std::round(normal(rng) * 10.0) / 10.0;
  sets.emplace_back("one decimal", one_decimal);
  sets.emplace_back("one value repeated", std::vector<double>(300, 2.5));
  sets.emplace_back("one value twice", std::vector<double>{-7.0, -7.0});
  sets.emplace_back("zeros repeated", std::vector<double>{-0.0, 0.0, -0.0, -0.0, 0.0});
  sets.emplace_back("negative zeros repeated", std::vector<double>(5, -0.0));
  sets.emplace_back("zeros among values", std::vector<double>{-0.0, 3.0, 0.0, -1.0, -0.0, 3.0});
  sets.emplace_back("ties of equal counts", std::vector<double>{1.0, 2.0, 2.0, 1.0, 3.0, 3.0});
  sets.emplace_back("infinities", std::vector<double>{2.0, kInf, 1.0, -kInf, 1.0});
  return sets;
}

TEST(NativePaths, ListStatisticsAgreeWithTheRuntime) {
  for (const auto& [name, xs] : list_statistics_data()) {
    const PyValue native = floats(xs);
    const PyValue general = tuple_of(xs);
    const auto either = [&](bool g) { return g ? general : native; };
    expect_same_paths(("mode " + name).c_str(),
                      [&](bool g) { return descriptive::mode_of(either(g)); });
    const PyResult m = mean_of(native);
    for (const std::int64_t power : {2, 3, 4}) {
      if (!m) break;
      expect_same_paths(("moment " + std::to_string(power) + " " + name).c_str(),
                        [&](bool g) { return central_moment(either(g), *m, power); });
    }
    for (const PyValue& centre : {F(2.5), F(-0.0), F(kInf)}) {
      expect_same_paths(("absolute deviations " + name).c_str(),
                        [&](bool g) { return absolute_deviations(either(g), centre); });
    }
    expect_same_paths(("moving ranges " + name).c_str(),
                      [&](bool g) { return moving_ranges(either(g)); });
    expect_same_paths(("durbin-watson " + name).c_str(), [&](bool g) {
      return regression::durbin_watson_statistic(either(g));
    });
    // Every slice of short lists; of longer ones the trimmed means' slices and the ends.
    const auto n = static_cast<std::int64_t>(xs.size());
    std::vector<std::pair<std::int64_t, std::int64_t>> slices;
    if (n <= 8) {
      for (std::int64_t start = 0; start < n; ++start)
        for (std::int64_t stop = start + 1; stop <= n; ++stop) slices.emplace_back(start, stop);
    } else {
      for (const std::int64_t k : {std::int64_t{0}, n / 10, n / 4, (n - 1) / 2})
        slices.emplace_back(k, n - k);
      slices.emplace_back(0, 1);
      slices.emplace_back(n - 1, n);
      slices.emplace_back(n / 3, n / 3 + 1);
    }
    for (const auto& [start, stop] : slices) {
      const std::string where =
          name + " [" + std::to_string(start) + ":" + std::to_string(stop) + "]";
      expect_same_paths(("trimmed " + where).c_str(), [&](bool g) {
        return mean_of_sorted_slice(either(g), start, stop);
      });
    }
  }
}

// Levene's test as it reads, on the runtime's values: the groups read, each group's centre, the
// list of its deviations made item by item (from a tuple), each list checked for two values, and
// one_way_anova of those lists, whose F, p-value and degrees of freedom are w, p_value, df1 and
// df2.
PyResult levene_of_runtime_lists(const std::vector<std::vector<double>>& groups,
                                 const PyValue& center) {
  std::array<PyValue, 5> given;
  for (std::size_t g = 0; g < groups.size(); ++g) given[g] = floats(groups[g]);
  TN_TRY(const PyValue read, collect_groups(std::span<const PyValue>(given)));
  const PyValue centre = values_equal(center, S("median")) ? levene_median_center()
                                                           : levene_mean_center();
  std::array<PyValue, 5> lists;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].empty()) {
      lists[g] = L({});
      continue;
    }
    TN_TRY(const PyValue c, call_value(centre, floats(groups[g])));
    TN_TRY(lists[g], absolute_deviations(tuple_of(groups[g]), c));
  }
  for (std::size_t g = 0; g < groups.size(); ++g)
    TN_CHECK(require_min_count(lists[g], 2, "each group"));
  TN_TRY(const PyValue anova,
         parametric::refuse_error_kind(one_way_anova(lists[0], lists[1], lists[2], lists[3],
                                                     lists[4]),
                                       ErrorKind::ZeroDivision,
                                       refusal_text(Refusal::VariancesTooSmall)));
  TN_TRY(PyValue w, value_getitem(anova, S("f")));
  TN_TRY(PyValue p, value_getitem(anova, S("p_value")));
  TN_TRY(PyValue df1, value_getitem(anova, S("df_between")));
  TN_TRY(PyValue df2, value_getitem(anova, S("df_within")));
  return descriptive::output_dict(
      {{"w", std::move(w)}, {"p_value", std::move(p)}, {"df1", std::move(df1)},
       {"df2", std::move(df2)}});
}

// Levene's test hands its deviations to the analysis of variance as doubles: the same result and
// steps as the analysis of the runtime's lists of them, for two to five groups about their
// medians and means, with ties, zeros of both signs, deviations that leave the float range, one
// value repeated (no variation within the groups) and a group too short.
TEST(NativePaths, LeveneAgreesWithTheAnalysisOfItsDeviationLists) {
  const auto sets = list_statistics_data();
  std::vector<std::vector<std::vector<double>>> cases;
  for (std::size_t i = 0; i + 1 < sets.size(); ++i) {
    cases.push_back({sets[i].second, sets[i + 1].second});
    if (i + 2 < sets.size())
      cases.push_back({sets[i + 2].second, sets[i].second, sets[i + 1].second});
  }
  cases.push_back({{1.0, 2.0, 4.0}, {3.0, 3.0}, {5.0, 1.0, 1.0}, {2.0, 7.0}, {0.5, -0.5, 2.0}});
  cases.push_back({{-1e308, 1e308, 1e308}, {1.0, 2.0, 3.0}});  // a deviation of 2e308
  cases.push_back({{2.5, 2.5, 2.5}, {-0.0, -0.0, 0.0}});
  cases.push_back({{1.0, 2.0}, {3.0}});
  for (const auto& groups : cases) {
    for (const char* center : {"median", "mean"}) {
      std::string where = center;
      for (const auto& g : groups) where += " " + std::to_string(g.size());
      const auto given = [&](std::size_t g) {
        return g < groups.size() ? floats(groups[g]) : PyValue();
      };
      expect_same_paths(where, [&](bool runtime) {
        if (runtime) return levene_of_runtime_lists(groups, S(center));
        return levene_test(given(0), given(1), given(2), given(3), given(4), S(center));
      });
    }
  }
}

// The procedures refuse infinities and NaN in their data as before, whether the list holds
// floats only (read in one pass) or an int as well.
TEST(NativePaths, ListProceduresRefuseNonFiniteDataAsBefore) {
  for (const double bad : {kInf, -kInf, kNaN}) {
    for (const bool with_int : {false, true}) {
      const auto data = [&] {
        std::vector<PyValue> items = {F(1.5), F(bad), F(2.0), F(3.0), F(2.0)};
        if (with_int) items[3] = I(3);
        return L(std::move(items));
      };
      SCOPED_TRACE(shown(F(bad)) + (with_int ? " with an int" : ""));
      check_results({
          {"mode", [&] { return mode(data()); }, "refused: data must contain finite numbers only"},
          {"skewness", [&] { return skewness_kurtosis(data()); },
           "refused: data must contain finite numbers only"},
          {"trimmed", [&] { return trimmed_mean(data(), F(0.1)); },
           "refused: data must contain finite numbers only"},
          {"levene", [&] { return levene_test(floats({1.0, 2.0}), data(), PyValue(), PyValue(),
                                              PyValue(), S("median")); },
           "refused: each group must contain finite numbers only"},
          {"chart", [&] { return individuals_moving_range_chart(data()); },
           "refused: data must contain finite numbers only"},
          {"durbin-watson", [&] { return durbin_watson(data()); },
           "refused: residuals must contain finite numbers only"},
      });
    }
  }
}

}  // namespace
}  // namespace tn::stats
