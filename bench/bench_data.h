// The data the benchmarks share: pseudo-random normal values, the same in every benchmark that
// asks for the same stream.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tn::bench {

// n normal values of mean mu and standard deviation sigma, by Box-Muller from a 64-bit linear
// congruential generator: `stream` picks the seed.
inline std::vector<double> normal_values(std::int64_t n, std::uint64_t stream, double mu,
                                         double sigma) {
  std::uint64_t s = 42 + stream;
  const auto uniform = [&s] {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * 0x1p-53;
  };
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    const double u1 = 1.0 - uniform();  // in (0, 1]
    const double u2 = uniform();
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    out.push_back(mu + sigma * z);
  }
  return out;
}

// x rounded to one decimal, as data written "50.1, 47.3, ..." hold it.
inline double one_decimal(double x) { return std::round(x * 10.0) / 10.0; }

}  // namespace tn::bench
