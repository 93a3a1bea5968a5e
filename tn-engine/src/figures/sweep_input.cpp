/*
 * Turns a SweepInput into the concrete x values to try. sweep_range picks a range according to the
 * input's kind, base_points fills it with stepped, integer, geometric or linear values, and
 * sweep_points adds the user's value. bisection_order gives the order of evaluation, and
 * keep_sweep_input drops candidates whose value names a node.
 */
#include "figures/sweep_input.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "figures/domain_inputs.h"

namespace tn::figures {

// Relative tolerance: v = 1000 accepts x within 1e-9. The 1e-300 floor lets v = 0 match only
// values extremely close to zero.
bool is_user_value(double x, double v) {
  return std::fabs(x - v) <= std::max(std::fabs(v), 1e-300) * 1e-12;
}

std::int64_t round_to_int64(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  // 2^63 is exact as a double; every double below it converts without overflow.
  if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

// The cases are tried in order, so whole_step takes precedence over positive_scale, and so on down
// the list.
std::pair<double, double> sweep_range(const SweepInput& input) {
  const double v = input.value;
  double low = 0.0;
  double high = 0.0;
  if (input.whole_step) {
    // Example: step 0.5 and v = 3 give [-1, 7].
    low = v - 8.0 * *input.whole_step;
    high = v + 8.0 * *input.whole_step;
  } else if (input.positive_scale && v > 0.0) {
    low = v / 10.0;
    high = 10.0 * v;
  } else if (input.symmetric) {
    // Example: v = -1.5 gives d = 3 and [-4.5, 1.5]; v = 0 gives [-3, 3].
    const double d = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
    low = v - d;
    high = v + d;
  } else if (input.integer && v >= 10.0) {
    low = v - 20.0;
    high = v + 20.0;
  } else if (input.integer) {
    // Example: v = 3 gives d = max(3, 4) = 4 and [0, 7], since a non-negative value never goes
    // below 0. v = -2 gives [-6, 2].
    const double d = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
    low = v >= 0.0 ? std::max(v - d, 0.0) : v - d;
    high = v + d;
  } else if (v != 0.0) {
    // Taking min and max keeps low below high for a negative v: v = -4 gives [-7, -1].
    low = std::min(0.25 * v, 1.75 * v);
    high = std::max(0.25 * v, 1.75 * v);
  } else {
    low = -1.0;
    high = 1.0;
  }
  if (input.minimum && !std::isnan(*input.minimum)) low = std::max(low, *input.minimum);
  if (input.maximum && !std::isnan(*input.maximum)) high = std::min(high, *input.maximum);
  // Clamping can make the ends cross; the range is then rebuilt upward from low so it is never
  // empty.
  if (low >= high) high = low + (input.integer ? 4.0 : 1.0);
  return {low, high};
}

namespace {

std::vector<double> base_points(const SweepInput& input, std::uint64_t count) {
  std::vector<double> points;
  // Own values replace the range: non-finite ones are dropped and at most 64 are kept.
  if (input.own_values) {
    for (double x : *input.own_values) {
      if (!std::isfinite(x)) continue;
      points.push_back(x);
      if (points.size() == 64) break;
    }
    return points;
  }
  const auto [low, high] = sweep_range(input);
  const double v = input.value;
  if (input.whole_step) {
    const double s = *input.whole_step;
    // Example: count 10 gives h = 5 and up to 11 points, v - 5s to v + 5s, that lie inside the
    // range.
    std::int64_t h = static_cast<std::int64_t>(std::min<std::uint64_t>(count / 2, 8));
    if (h == 0) h = 1;
    for (std::int64_t k = -h; k <= h; ++k) {
      const double x = v + static_cast<double>(k) * s;
      if (low <= x && x <= high) points.push_back(x);
    }
    return points;
  }
  if (input.integer) {
    const double span = high - low;
    const double whole = span < 0.0 || std::isnan(span) ? 1.0 : std::floor(span) + 1.0;
    const double n = static_cast<double>(std::max<std::uint64_t>(count, 1));
    // Example: range [0, 7] and count 4 give whole = 8 and step 2, so the points are 0, 2, 4, 6.
    const double step = std::max(std::ceil(whole / n), 1.0);
    // At most count + 1 values whatever the range; the bound also stops a NaN range.
    for (std::uint64_t i = 0; i <= count && static_cast<double>(i) * step < whole; ++i)
      points.push_back(low + static_cast<double>(i) * step);
    return points;
  }
  // n is at least 2, so last is never zero.
  const std::uint64_t n = std::max<std::uint64_t>(count, 2);
  const double last = static_cast<double>(n - 1);
  points.reserve(n);
  if (input.positive_scale && low > 0.0) {
    const double ratio = high / low;
    for (std::uint64_t i = 0; i < n; ++i)
      points.push_back(low * std::pow(ratio, static_cast<double>(i) / last));
    return points;
  }
  for (std::uint64_t i = 0; i < n; ++i)
    points.push_back(low + static_cast<double>(i) * (high - low) / last);
  return points;
}

}  // namespace

std::vector<double> sweep_points(const SweepInput& input, std::uint64_t count) {
  std::vector<double> points = base_points(input, count);
  const double v = input.value;
  if (std::any_of(points.begin(), points.end(), [&](double x) { return is_user_value(x, v); }))
    return points;
  // When no point is within tolerance of the user's value, that value is added and sorted into
  // place.
  points.push_back(v);
  std::stable_sort(points.begin(), points.end());
  return points;
}

// Example: n = 5 gives 0, 4, 2, 1, 3. An interval whose middle equals one of its ends adds
// nothing, which ends the loop.
std::vector<std::uint64_t> bisection_order(std::uint64_t n) {
  std::vector<std::uint64_t> order;
  if (n == 0) return order;
  order.reserve(n);
  order.push_back(0);
  if (n > 1) order.push_back(n - 1);
  std::deque<std::pair<std::uint64_t, std::uint64_t>> queue{{0, n - 1}};
  while (!queue.empty()) {
    const auto [a, b] = queue.front();
    queue.pop_front();
    const std::uint64_t m = a + (b - a) / 2;
    if (m == a || m == b) continue;
    order.push_back(m);
    queue.emplace_back(a, m);
    queue.emplace_back(m, b);
  }
  return order;
}

bool keep_sweep_input(const std::vector<std::string>& node_names,
                      const std::vector<InputView>& inputs, const SweepInput& candidate) {
  const double v = candidate.value;
  bool names_node = false;
  // Only a whole, finite value can name a node, and it is compared as its integer text.
  if (std::isfinite(v) && v == std::trunc(v)) {
    const std::string text = std::to_string(round_to_int64(v));
    names_node = std::find(node_names.begin(), node_names.end(), text) != node_names.end();
  }
  const InputView* view = input_view_named(inputs, candidate.name);
  // An input without a view is kept. One that names a node is dropped only when its type is number
  // or vector.
  if (view == nullptr) return true;
  return !(names_node && (view->type == "number" || view->type == "vector"));
}

}  // namespace tn::figures
