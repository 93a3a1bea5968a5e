// Units of measure: the SI value of one unit, its dimension as eight exact exponents, and the
// offset of the temperature scales that do not start at zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tn {

// An exact exponent: always reduced, denominator positive, zero is 0/1.
struct Ratio {
  std::int64_t num = 0;
  std::int64_t den = 1;
  bool operator==(const Ratio&) const = default;
};

// Positions of the base dimensions in Dimension::exponents. The angle is a base dimension of
// its own, so "rad" and "1" differ.
enum BaseDimension : std::size_t {
  kDimKg, kDimM, kDimS, kDimA, kDimK, kDimMol, kDimCd, kDimRad, kDimCount
};

struct Dimension {
  std::array<Ratio, kDimCount> exponents{};
  bool operator==(const Dimension&) const = default;
};

// Whole-number exponents in the order kg, m, s, A, K, mol, cd, rad.
constexpr Dimension make_dimension(std::int64_t kg, std::int64_t m, std::int64_t s,
                                   std::int64_t a, std::int64_t k, std::int64_t mol,
                                   std::int64_t cd, std::int64_t rad) {
  return Dimension{{{{kg, 1}, {m, 1}, {s, 1}, {a, 1}, {k, 1}, {mol, 1}, {cd, 1}, {rad, 1}}}};
}

// Exponent-wise sum and difference, and the product with a ratio; nothing when an exponent of
// the reduced result leaves the 64-bit range.
std::optional<Dimension> dimension_sum(const Dimension& a, const Dimension& b);
std::optional<Dimension> dimension_difference(const Dimension& a, const Dimension& b);
std::optional<Dimension> dimension_times(const Dimension& d, Ratio r);

struct Unit {
  Dimension dim;
  double scale = 1.0;   // the SI value of one unit
  double offset = 0.0;  // added after scaling: 273.15 for degrees Celsius, else 0
};

struct UnitTableEntry {
  Dimension dim;
  double scale = 1.0;
  bool prefixes = false;  // SI prefixes may stand in front of the name
};

// The table of named units, by exact case-sensitive name.
std::optional<UnitTableEntry> unit_table(std::string_view name);

// Reads a unit expression such as "km/h", "kg·m²/s²", "m^(1/2)", "°C" or "1/%". Failures are
// messages for the user: "empty or oversized unit", "not a unit: <text>", "unknown unit:
// <word>", "unbalanced parenthesis", "an offset unit cannot be combined with another unit",
// "an offset unit cannot be raised to a power".
std::expected<Unit, std::string> parse_unit_expression(std::string_view text);

// An exact ratio from "3", "-1/2", " 3 / 6 ", "0.25" or ".5"; nothing for anything else, a zero
// denominator, or numbers beyond 64 bits.
std::optional<Ratio> parse_rational(std::string_view text);

}  // namespace tn
