// Analysis of variance: one-way (two to five independent groups) and the randomized complete block
// design (two-way without replication). Every sum of squares and every mean is an exactly
// rounded sum (math.fsum); the F ratios are referred to the upper tail of the F distribution.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "numeric/f_distribution.h"
#include "numeric/float_steps.h"
#include "numeric/tables.h"
#include "procedure_helpers.h"
#include "procedures/descriptive_common.h"
#include "procedures/nonparametric.h"
#include "procedures/nonparametric_common.h"
#include "refusals.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

using namespace descriptive;
using namespace nonparametric;

namespace {

// The floats of each group (float lists), in order.
std::vector<std::vector<double>> group_floats(const PyValue& groups) {
  std::vector<std::vector<double>> out;
  const ReadBorrow<ListObject> lists(list_object(groups));
  for (const PyValue& group : lists) out.push_back(floats_of(group));
  return out;
}

// The analysis of the groups' floats, from the check that each group has a value.
PyResult anova_of_floats(std::span<const std::vector<double>> floats) {
  for (const std::vector<double>& group : floats)
    TN_CHECK(require_min_size(group.size(), 1, "each group"));

  // The observations of all groups, without a concatenated list. Their exact sums, of each group
  // and of all, come from one pass over them: each mean below is the mean_of that the computation
  // states, on the same sum.
  const std::vector<std::span<const double>> parts(floats.begin(), floats.end());
  const std::span<const std::span<const double>> all(parts);
  std::size_t count = 0;
  for (const std::span<const double> part : parts) count += part.size();
  const PyValue n = int_value(static_cast<std::int64_t>(count));
  const PyValue k = int_value(static_cast<std::int64_t>(floats.size()));
  TN_TRY(const bool too_few, value_le(n, k));
  if (too_few) return value_error("more observations than groups are required");

  const std::optional<PartSums> sums = fsum_parts(all);
  const auto grand = [&]() -> PyResult {
    if (sums) return mean_of_float_parts(all, sums->total);
    std::vector<double> observations;
    for (const std::span<const double> part : parts)
      observations.insert(observations.end(), part.begin(), part.end());
    return mean_of_floats(observations);
  };
  const auto group_mean = [&](std::size_t g) -> PyResult {
    if (sums) return mean_of_float_parts(all.subspan(g, 1), sums->parts[g]);
    return mean_of_floats(floats[g]);
  };
  TN_TRY(const PyValue grand_mean, grand());
  // One term per group: len(group) * (group mean - grand mean) ** 2, the size an int factor.
  std::vector<PyValue> means;
  std::vector<PyValue> between_terms;
  for (std::size_t g = 0; g < floats.size(); ++g) {
    const PyValue size = int_value(static_cast<std::int64_t>(floats[g].size()));
    TN_TRY(PyValue m, group_mean(g));
    TN_TRY(const PyValue d, value_sub(m, grand_mean));
    TN_TRY(const PyValue d2, value_pow(d, int_value(2)));
    TN_TRY(PyValue term, value_mul(size, d2));
    means.push_back(std::move(m));
    between_terms.push_back(std::move(term));
  }
  TN_TRY(const PyValue ss_between, math_fsum(list_from_vec(std::move(between_terms))));
  // sum_squared_deviations of each group: the step of its mean, made again, then the squares
  // about it.
  std::vector<PyValue> within_terms;
  for (std::size_t g = 0; g < floats.size(); ++g) {
    TN_TRY(PyValue term, sum_squared_deviations_from_mean(floats[g], means[g]));
    within_terms.push_back(std::move(term));
  }
  TN_TRY(const PyValue ss_within, math_fsum(list_from_vec(std::move(within_terms))));
  if (values_equal(ss_within, int_value(0)))
    return value_error("there is no variation within the groups");

  TN_TRY(PyValue df_between, value_sub(k, int_value(1)));
  TN_TRY(PyValue df_within, value_sub(n, k));
  TN_TRY(const PyValue ms_between, value_truediv(ss_between, df_between));
  TN_TRY(const PyValue ms_within, value_truediv(ss_within, df_within));
  // A within-group sum of squares in the subnormal range can leave a mean square of zero.
  if (values_equal(ms_within, int_value(0)))
    return value_error(cannot_compute("the variation within the groups", "too small", "this test"));
  TN_TRY(PyValue f, value_truediv(ms_between, ms_within));
  TN_TRY(PyValue p_value, upper_f_tail(f, df_between, df_within));

  // The mean squares are divided again for the dict, with the same values.
  TN_TRY(PyValue ms_between_out, value_truediv(ss_between, df_between));
  TN_TRY(PyValue ms_within_out, value_truediv(ss_within, df_within));
  // The total is the sum of the two parts, not a separate sum around the grand mean.
  TN_TRY(const PyValue ss_total, value_add(ss_between, ss_within));
  TN_TRY(PyValue eta_squared, value_truediv(ss_between, ss_total));
  return output_dict({{"f", std::move(f)},
                      {"p_value", std::move(p_value)},
                      {"df_between", std::move(df_between)},
                      {"df_within", std::move(df_within)},
                      {"ss_between", ss_between},
                      {"ss_within", ss_within},
                      {"ms_between", std::move(ms_between_out)},
                      {"ms_within", std::move(ms_within_out)},
                      {"eta_squared", std::move(eta_squared)}});
}

PyResult one_way_anova_core(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5) {
  std::array<PyValue, 5> inputs = {std::move(g1), std::move(g2), std::move(g3), std::move(g4),
                                   std::move(g5)};
  TN_TRY(const PyValue groups, collect_groups(std::span<PyValue>(inputs)));
  return anova_of_floats(group_floats(groups));
}

// fsum((m - grand mean) ** 2 for m in means).
PyResult squared_deviations_from(const PyValue& means, const PyValue& grand_mean) {
  TN_TRY(const PyValue squares,
         list_comprehension(means, [&grand_mean](const PyValue& m) -> PyResult {
           TN_TRY(const PyValue d, value_sub(m, grand_mean));
           return value_pow(d, int_value(2));
         }));
  return math_fsum(squares);
}

PyResult randomized_block_anova_core(const PyValue& data) {
  TN_TRY(const PyValue y, to_float_table(data, "the data table", 2, 2));
  TN_TRY(const PyValue b, builtin_len(y));
  TN_TRY(const PyValue first_row, item(y, 0));
  TN_TRY(const PyValue t, builtin_len(first_row));

  TN_TRY(const PyValue cells, concatenated(y));
  TN_TRY(const PyValue grand_mean, mean_of(cells));
  TN_TRY(const PyValue row_means, list_comprehension(y, mean_of));
  TN_TRY(const PyValue columns, transposed(y));
  TN_TRY(const PyValue column_means, list_comprehension(columns, mean_of));

  // Each residual is ((y_ij - column mean j) - row mean i) + grand mean, in exactly that order.
  std::vector<PyValue> residual_squares;
  TN_TRY(const std::vector<PyValue> rows, value_to_vec(y));
  TN_TRY(const std::vector<PyValue> col_means, value_to_vec(column_means));
  TN_TRY(const std::vector<PyValue> blk_means, value_to_vec(row_means));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TN_TRY(const std::vector<PyValue> row, value_to_vec(rows[i]));
    for (std::size_t j = 0; j < row.size(); ++j) {
      TN_TRY(const PyValue a, value_sub(row[j], col_means[j]));
      TN_TRY(const PyValue r, value_sub(a, blk_means[i]));
      TN_TRY(const PyValue residual, value_add(r, grand_mean));
      TN_TRY(PyValue square, value_pow(residual, int_value(2)));
      residual_squares.push_back(std::move(square));
    }
  }
  TN_TRY(PyValue ss_error, math_fsum(list_from_vec(std::move(residual_squares))));
  // Equal values down every column (each treatment alike in all blocks) or along every row (each
  // block alike under all treatments) leave no residual at all: the residuals above are then only
  // the rounding of the row, column and grand means.
  const auto varies = [](const PyValue& line) -> Result<bool> {
    TN_TRY(const bool equal, all_values_equal(line));
    return !equal;
  };
  TN_TRY(const bool a_column_varies, any_item(columns, varies));
  TN_TRY(const bool a_row_varies, a_column_varies ? any_item(y, varies) : Result<bool>(false));
  if (!a_column_varies || !a_row_varies) ss_error = float_value(0.0);
  TN_TRY(const PyValue treatment_spread, squared_deviations_from(column_means, grand_mean));
  TN_TRY(PyValue ss_treatment, value_mul(b, treatment_spread));
  TN_TRY(const PyValue block_spread, squared_deviations_from(row_means, grand_mean));
  TN_TRY(PyValue ss_block, value_mul(t, block_spread));
  if (values_equal(ss_error, int_value(0))) return value_error("there is no residual variation");

  TN_TRY(PyValue df_treatment, value_sub(t, int_value(1)));
  TN_TRY(PyValue df_block, value_sub(b, int_value(1)));
  TN_TRY(PyValue df_error, value_mul(df_treatment, df_block));
  // A residual sum of squares in the subnormal range can leave an error mean square of zero.
  TN_TRY(const PyValue ms_error, value_truediv(ss_error, df_error));
  if (values_equal(ms_error, int_value(0)))
    return value_error(cannot_compute("the residual variation", "too small", "this test"));
  // The error mean square is divided afresh for each ratio.
  const auto f_ratio = [&](const PyValue& ss, const PyValue& df) -> PyResult {
    TN_TRY(const PyValue ms, value_truediv(ss, df));
    TN_TRY(const PyValue ms_error, value_truediv(ss_error, df_error));
    return value_truediv(ms, ms_error);
  };
  TN_TRY(PyValue f_treatment, f_ratio(ss_treatment, df_treatment));
  TN_TRY(PyValue f_block, f_ratio(ss_block, df_block));
  TN_TRY(PyValue p_treatment, upper_f_tail(f_treatment, df_treatment, df_error));
  TN_TRY(PyValue p_block, upper_f_tail(f_block, df_block, df_error));
  return output_dict({{"f_treatment", std::move(f_treatment)},
                      {"p_treatment", std::move(p_treatment)},
                      {"f_block", std::move(f_block)},
                      {"p_block", std::move(p_block)},
                      {"ss_treatment", std::move(ss_treatment)},
                      {"ss_block", std::move(ss_block)},
                      {"ss_error", std::move(ss_error)},
                      {"df_treatment", std::move(df_treatment)},
                      {"df_block", std::move(df_block)},
                      {"df_error", std::move(df_error)}});
}

}  // namespace

PyResult one_way_anova(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5) {
  return within_float_range(one_way_anova_core(std::move(g1), std::move(g2), std::move(g3),
                                               std::move(g4), std::move(g5)));
}

PyResult one_way_anova_of_floats(std::span<const std::vector<double>> groups) {
  const auto analysis = [groups]() -> PyResult {
    // Refused as one_way_anova refuses the lists of these values.
    for (const std::vector<double>& group : groups) TN_CHECK(require_finite(group, "each group"));
    return anova_of_floats(groups);
  };
  return within_float_range(analysis());
}

PyResult randomized_block_anova(PyValue data) {
  return within_float_range(randomized_block_anova_core(data));
}

}  // namespace tn::stats
