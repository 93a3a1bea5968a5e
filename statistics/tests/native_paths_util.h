// What the tests of native paths share: a computation run with the steps it charges (under a work
// budget or not), a list of floats that takes the general path once one float is given as the
// int of its value, and the check that both paths agree bit for bit and step for step.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats::testing {

struct Outcome {
  std::string shown;
  std::uint64_t steps = 0;
  bool exhausted = false;
};

// f run under a budget of `budget` steps (none when 0).
inline Outcome run(const std::function<PyResult()>& f, std::uint64_t budget = 0) {
  const std::uint64_t start = work_steps();
  if (budget != 0) work_bound(budget);
  const PyResult r = f();
  const bool exhausted = budget != 0 && work_unbound();
  return {shown(r), work_steps() - start, exhausted};
}

// n values for the paths to meet: a quarter drawn from `specials`, a quarter whole numbers below
// `whole_below` (ties), the rest normal about 50; xs[0] is 2.0, which a general list gives as an int.
inline std::vector<double> mixed_values(std::size_t n, std::uint64_t seed,
                                        std::span<const double> specials,
                                        std::uint64_t whole_below) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(50.0, 10.0);
  std::vector<double> xs(n);
  for (double& x : xs) {
    switch (rng() % 4) {
      case 0: x = specials[rng() % specials.size()]; break;
      case 1: x = static_cast<double>(rng() % whole_below); break;
      default: x = normal(rng);
    }
  }
  if (n > 0) xs[0] = 2.0;
  return xs;
}

// The list of xs, with xs[0] (a whole number) given as an int when `general`.
inline PyValue list_of(const std::vector<double>& xs, bool general) {
  std::vector<PyValue> items;
  for (double x : xs) items.push_back(F(x));
  if (general) items[0] = I(static_cast<std::int64_t>(xs[0]));
  return L(std::move(items));
}

// f(false) on the native path and f(true) on the general one give the same result after the
// same steps; with `bounded`, also when a budget stops them half-way and at their last step.
inline void expect_same_paths(const std::string& what,
                              const std::function<PyResult(bool general)>& f,
                              bool bounded = true) {
  const Outcome native = run([&] { return f(false); });
  const Outcome general = run([&] { return f(true); });
  EXPECT_EQ(native.shown, general.shown) << what;
  EXPECT_EQ(native.steps, general.steps) << what;
  if (!bounded) return;
  for (const std::uint64_t budget : {general.steps / 2, general.steps}) {
    if (budget == 0) continue;
    const Outcome native_bounded = run([&] { return f(false); }, budget);
    const Outcome general_bounded = run([&] { return f(true); }, budget);
    EXPECT_EQ(native_bounded.shown, general_bounded.shown) << what << " budget " << budget;
    EXPECT_EQ(native_bounded.steps, general_bounded.steps) << what << " budget " << budget;
    EXPECT_EQ(native_bounded.exhausted, general_bounded.exhausted) << what << " budget " << budget;
  }
}

}  // namespace tn::stats::testing
