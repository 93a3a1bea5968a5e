// Procedure cores of nonparametric tests, categorical data, analysis of variance and experimental
// design, one per capability key.
// Each takes its inputs in catalogue order (type and default when absent are shown before the
// arrow) and returns the dict of the outputs after the arrow, in that order; procedure_core.h
// states the contract and how a core is bound to its key.
#pragma once

#include <span>
#include <vector>

#include "procedure_core.h"

namespace tn::stats {

// data (list of lists of floats) -> alpha, items, respondents
PyResult cronbach_alpha(PyValue data);
// y (list of floats) -> grand_mean, A, B, AB
PyResult factorial_2x2_effects(PyValue y);
// y (list of floats) -> grand_mean, A, B, C, AB, AC, BC, ABC
PyResult factorial_2x2x2_effects(PyValue y);
// table (list of lists of floats), alternative (str, optional; "two-sided" when absent) ->
//    p_value, odds_ratio
PyResult fisher_exact_test(PyValue table, PyValue alternative);
// data (list of lists of floats) -> chi_square, df, p_value
PyResult friedman_test(PyValue data);
// g1 (list of floats), g2 (list of floats), g3 (list of floats, optional; None when absent), g4
//    (list of floats, optional; None when absent), g5 (list of floats, optional; None when absent)
//    -> h, df, p_value
PyResult kruskal_wallis(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5);
// x (list of floats), y (list of floats), alternative (str, optional; "two-sided" when absent) ->
//    u, p_value
PyResult mann_whitney_exact(PyValue x, PyValue y, PyValue alternative);
// x (list of floats), y (list of floats), alternative (str, optional; "two-sided" when absent) ->
//    u, p_value
PyResult mann_whitney_u(PyValue x, PyValue y, PyValue alternative);
// table (list of lists of floats) -> chi_square, p_value, exact_p_value, discordant
PyResult mcnemar_test(PyValue table);
// g1 (list of floats), g2 (list of floats), g3 (list of floats, optional; None when absent), g4
//    (list of floats, optional; None when absent), g5 (list of floats, optional; None when absent)
//    -> f, p_value, df_between, df_within, ss_between, ss_within, ms_between, ms_within,
//    eta_squared
PyResult one_way_anova(PyValue g1, PyValue g2, PyValue g3, PyValue g4, PyValue g5);
// one_way_anova of two to five groups given as the doubles of their floats: the same refusals,
// steps and result.
PyResult one_way_anova_of_floats(std::span<const std::vector<double>> groups);
// data (list of lists of floats) -> f_treatment, p_treatment, f_block, p_block, ss_treatment,
//    ss_block, ss_error, df_treatment, df_block, df_error
PyResult randomized_block_anova(PyValue data);
// x (list of floats), y (list of floats, optional; None when absent), alternative (str, optional;
//    "two-sided" when absent) -> positives, n, p_value
PyResult sign_test(PyValue x, PyValue y, PyValue alternative);
// x (list of floats), y (list of floats, optional; None when absent), alternative (str, optional;
//    "two-sided" when absent) -> statistic, p_value, r_plus, n
PyResult wilcoxon_signed_rank(PyValue x, PyValue y, PyValue alternative);
// x (list of floats), y (list of floats, optional; None when absent), alternative (str, optional;
//    "two-sided" when absent) -> statistic, p_value, r_plus, n
PyResult wilcoxon_signed_rank_exact(PyValue x, PyValue y, PyValue alternative);

// The cores of this family that are built, bound to their keys.
const std::vector<CoreBinding>& nonparametric_cores();

}  // namespace tn::stats
