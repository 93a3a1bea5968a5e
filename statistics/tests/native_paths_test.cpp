// The native paths on doubles against the runtime's general path: a list of floats only takes the
// native path, and the same list with one float replaced by the int of its value takes the
// general one. Both must give the same result, bit for bit, charge the same steps, and stop at the
// same step under a work budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "numeric/least_squares.h"
#include "numeric/ranks.h"
#include "procedure_helpers.h"
#include "runtime/work_budget.h"
#include "stats_test_util.h"

namespace tn::stats {
namespace {

using namespace tn::stats::testing;

struct Outcome {
  std::string shown;
  std::uint64_t steps = 0;
  bool exhausted = false;
};

// f run under a budget of `budget` steps (none when 0).
Outcome run(const std::function<PyResult()>& f, std::uint64_t budget = 0) {
  const std::uint64_t start = work_steps();
  if (budget != 0) work_bound(budget);
  const PyResult r = f();
  const bool exhausted = budget != 0 && work_unbound();
  return {shown(r), work_steps() - start, exhausted};
}

// The list of xs, with xs[0] (a whole number) given as an int when `general`.
PyValue list_of(const std::vector<double>& xs, bool general) {
  std::vector<PyValue> items;
  for (double x : xs) items.push_back(F(x));
  if (general) items[0] = I(static_cast<std::int64_t>(xs[0]));
  return L(std::move(items));
}

// Data with ties, both zeros, extremes and subnormals among ordinary values; xs[0] is 2.0.
std::vector<double> data(std::size_t n, std::uint64_t seed) {
  static const double kSpecial[] = {0.0, -0.0, 1e300, -1e300, 5e-324, -5e-324, 2.5, -7.0, 1e-300};
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(50.0, 10.0);
  std::vector<double> xs(n);
  for (double& x : xs) {
    switch (rng() % 4) {
      case 0: x = kSpecial[rng() % 9]; break;
      case 1: x = static_cast<double>(rng() % 40); break;  // ties
      default: x = normal(rng);
    }
  }
  if (n > 0) xs[0] = 2.0;
  return xs;
}

void expect_same_paths(const char* what, const std::function<PyResult(bool general)>& f) {
  const Outcome native = run([&] { return f(false); });
  const Outcome general = run([&] { return f(true); });
  EXPECT_EQ(native.shown, general.shown) << what;
  EXPECT_EQ(native.steps, general.steps) << what;
  // Stopped by the budget part of the way, and at its last step.
  for (const std::uint64_t budget : {general.steps / 2, general.steps}) {
    if (budget == 0) continue;
    const Outcome native_bounded = run([&] { return f(false); }, budget);
    const Outcome general_bounded = run([&] { return f(true); }, budget);
    EXPECT_EQ(native_bounded.shown, general_bounded.shown) << what << " budget " << budget;
    EXPECT_EQ(native_bounded.steps, general_bounded.steps) << what << " budget " << budget;
    EXPECT_EQ(native_bounded.exhausted, general_bounded.exhausted) << what << " budget " << budget;
  }
}

TEST(NativePaths, AgreeWithTheRuntimeBitForBitAndStepForStep) {
  // Short lists are sorted by comparison, long ones (512 and more) by their keys.
  for (const std::size_t n : {1, 2, 7, 511, 512, 3000}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const std::vector<double> xs = data(n, seed);
      const std::vector<double> ys = data(n, seed + 100);
      const std::string where = "n " + std::to_string(n) + " seed " + std::to_string(seed);
      expect_same_paths(("ranks " + where).c_str(),
                        [&](bool general) { return average_ranks(list_of(xs, general)); });
      expect_same_paths(("ties " + where).c_str(),
                        [&](bool general) { return tie_group_sizes(list_of(xs, general)); });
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
    }
  }
}

}  // namespace
}  // namespace tn::stats
