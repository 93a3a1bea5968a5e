// Small makers and views of runtime values for the statistics tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "checked_run.h"
#include "runtime/text_forms.h"
#include "runtime/value.h"

namespace tn::stats::testing {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline PyValue F(double x) { return float_value(x); }
inline PyValue I(std::int64_t n) { return int_value(n); }
inline PyValue S(const char* s) { return str_value(s); }
inline PyValue L(std::vector<PyValue> items) { return list_from_vec(std::move(items)); }
inline PyValue T(std::vector<PyValue> items) { return tuple_from_vec(std::move(items)); }
inline PyValue floats(std::vector<double> xs) { return list_of_floats(xs); }
// A matrix input: a list of rows, each a list of floats.
inline PyValue float_rows(std::vector<std::vector<double>> rows) {
  std::vector<PyValue> out;
  for (const std::vector<double>& row : rows) out.push_back(floats(row));
  return L(std::move(out));
}

// A result as a test reads it: the value's repr, "refused: " and the message of a Value error,
// or "error: " and the debug form of any other error.
inline std::string shown(const PyResult& r) {
  if (r) return value_repr(*r);
  if (r.error().kind == ErrorKind::Value) return "refused: " + r.error().message;
  return "error: " + error_kind_debug(r.error());
}

// One row of a table of results: what it shows, how to compute it, and the result as shown().
struct ResultCase {
  const char* what;
  std::function<PyResult()> run;
  std::string expected;
};

inline void check_results(const std::vector<ResultCase>& cases) {
  for (const ResultCase& c : cases) EXPECT_EQ(shown(c.run()), c.expected) << c.what;
}

}  // namespace tn::stats::testing
