// The two drawings of truth values over assignments: a table with one row per assignment of up
// to a few variables and one or more value columns, and a Karnaugh map of one column with rows
// and columns in Gray-code order, so that neighbouring cells differ in one variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tn::figures {

// One value column: a label and one entry per assignment row (absent when not computed).
struct TruthColumn {
  std::string label;
  std::vector<std::optional<double>> cells;
};

// The body fragment of the table. Row r gives variable i the bit (r >> (n - 1 - i)) & 1; a
// ring, when asked, frames the whole row `ring_row`.
std::string draw_truth_table(const std::vector<std::string>& variables,
                             const std::vector<TruthColumn>& columns, bool ring,
                             std::uint64_t ring_row, std::string_view readout);

// The body fragment of the map of one column: the first half of the variables (rounded down)
// number the map's rows, the rest its columns.
std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& cells, bool ring,
                              std::uint64_t ring_row, std::string_view readout);

// The `digits` binary digits of the value, most significant first ("" for no digits).
std::string gray_label(std::uint64_t value, std::size_t digits);

// The Gray code of i: neighbours differ in one bit.
inline std::uint64_t gray_code(std::uint64_t i) { return i ^ (i >> 1); }

}  // namespace tn::figures
