/*
 * Builds each factor table once per thread, as a dict from subgroup sizes 2 to 10 to float
 * factors, and returns that same dict on every later call. E2 needs no table and is made as a new
 * float each time.
 */
#include "control_chart_factors.h"

#include <array>
#include <vector>

namespace tn::stats {

namespace {

using FactorRow = std::array<double, 9>;  // n = 2, 3, ..., 10

// The published table values, each the double nearest to the decimal shown.
constexpr FactorRow kA2 = {1.88, 1.023, 0.729, 0.577, 0.483, 0.419, 0.373, 0.337, 0.308};
constexpr FactorRow kD3 = {0.0, 0.0, 0.0, 0.0, 0.0, 0.076, 0.136, 0.184, 0.223};
constexpr FactorRow kD4 = {3.267, 2.574, 2.282, 2.114, 2.004, 1.924, 1.864, 1.816, 1.777};
constexpr FactorRow kA3 = {2.659, 1.954, 1.628, 1.427, 1.287, 1.182, 1.099, 1.032, 0.975};
constexpr FactorRow kB3 = {0.0, 0.0, 0.0, 0.0, 0.03, 0.118, 0.185, 0.239, 0.284};
constexpr FactorRow kB4 = {3.267, 2.568, 2.266, 2.089, 1.97, 1.882, 1.815, 1.761, 1.716};
constexpr double kE2 = 2.66;

// Index i of a row holds the factor for subgroup size i + 2, so row[0] becomes key 2 and row[8]
// key 10.
PyValue factor_dict(const FactorRow& row) {
  std::vector<DictPair> pairs;
  pairs.reserve(row.size());
  for (std::size_t i = 0; i < row.size(); ++i)
    pairs.push_back(DictPair{int_value(static_cast<std::int64_t>(i) + 2), float_value(row[i])});
  return dict_from_pairs(std::move(pairs));
}

// The thread's table: runtime values never cross threads, so each thread has its own dict.
template <const FactorRow& Row>
PyValue thread_table() {
  // Each Row instance has its own thread_local, so the six tables are built independently, each on
  // its thread's first call.
  thread_local const PyValue table = factor_dict(Row);
  return table;
}

}  // namespace

PyResult factor_table_a2() { return thread_table<kA2>(); }
PyResult factor_table_d3() { return thread_table<kD3>(); }
PyResult factor_table_d4() { return thread_table<kD4>(); }
PyResult factor_table_a3() { return thread_table<kA3>(); }
PyResult factor_table_b3() { return thread_table<kB3>(); }
PyResult factor_table_b4() { return thread_table<kB4>(); }
PyResult factor_table_e2() { return float_value(kE2); }

}  // namespace tn::stats
