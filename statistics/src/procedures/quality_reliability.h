// Procedure cores of quality control, reliability and survival, one per capability key.
// Each takes its inputs in catalogue order (type and default when absent are shown before the
// arrow) and returns the dict of the outputs after the arrow, in that order; procedure_core.h
// states the contract and how a core is bound to its key.
#pragma once

#include <vector>

#include "procedure_core.h"

namespace tn::stats {

// counts (list of floats) -> center, ucl, lcl
PyResult c_chart(PyValue counts);
// t (float), rate (float, optional; None when absent), mtbf (float, optional; None when absent) ->
//    reliability, unreliability, mttf, failure_rate
PyResult exponential_reliability(PyValue t, PyValue rate, PyValue mtbf);
// x (list of floats) -> center, mean_moving_range, x_ucl, x_lcl, mr_ucl, mr_lcl
PyResult individuals_moving_range_chart(PyValue x);
// n (int), k (int), r (float) -> reliability
PyResult k_out_of_n_reliability(PyValue n, PyValue k, PyValue r);
// times (list of floats), events (list of floats), t (float) -> survival, event_times,
//    survival_curve
PyResult kaplan_meier(PyValue times, PyValue events, PyValue t);
// times1 (list of floats), events1 (list of floats), times2 (list of floats), events2 (list of
//    floats) -> chi_square, p_value, observed_1, expected_1
PyResult log_rank_test(PyValue times1, PyValue events1, PyValue times2, PyValue events2);
// defectives (list of floats), n (int) -> center, ucl, lcl, sigma
PyResult p_chart(PyValue defectives, PyValue n);
// r (list of floats) -> reliability
PyResult parallel_system_reliability(PyValue r);
// mu (float), sigma (float), lsl (float), usl (float) -> cp, cpk, cpu, cpl, ppm_out
PyResult process_capability(PyValue mu, PyValue sigma, PyValue lsl, PyValue usl);
// r (list of floats) -> reliability
PyResult series_system_reliability(PyValue r);
// beta (float), eta (float), t (float) -> reliability, unreliability, hazard_rate, mttf
PyResult weibull_reliability(PyValue beta, PyValue eta, PyValue t);
// data (list of lists of floats) -> center_xbar, mean_range, xbar_ucl, xbar_lcl, r_ucl, r_lcl, A2,
//    D3, D4
PyResult xbar_r_chart(PyValue data);
// data (list of lists of floats) -> center_xbar, mean_sd, xbar_ucl, xbar_lcl, s_ucl, s_lcl, A3,
//    B3, B4
PyResult xbar_s_chart(PyValue data);

// The cores of this family that are built, bound to their keys.
const std::vector<CoreBinding>& quality_reliability_cores();

}  // namespace tn::stats
