// Helpers of the numeric library's tests: reading a float result and comparing it with a reference
// value computed outside the project.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "stats_test_util.h"

namespace tn::stats::testing {

// A function value called with exactly these arguments (none, or more than one).
inline PyResult call_with(const PyValue& f, std::vector<PyValue> args) {
  return value_function(f)(args);
}

// The float of a successful result; a failure is reported and gives NaN.
inline double float_of(const PyResult& r) {
  if (!r) {
    ADD_FAILURE() << "failed: " << shown(r);
    return kNaN;
  }
  if (!r->is_float()) {
    ADD_FAILURE() << "not a float: " << shown(r);
    return kNaN;
  }
  return r->as_float();
}

// Element i of a successful result holding a tuple of floats.
inline double item_of(const PyResult& r, std::size_t i) {
  if (!r || !r->is_tuple()) {
    ADD_FAILURE() << "not a tuple: " << shown(r);
    return kNaN;
  }
  return r->tuple_items().at(i).as_float();
}

// |actual - expected| <= tolerance * |expected| (exact equality for an expected 0).
inline ::testing::AssertionResult relatively_near(double actual, double expected,
                                                  double tolerance) {
  const double error = std::fabs(actual - expected);
  if (error <= tolerance * std::fabs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got " << float_repr(actual) << ", reference " << float_repr(expected)
         << ", relative error " << error / std::fabs(expected) << " above " << tolerance;
}

}  // namespace tn::stats::testing
