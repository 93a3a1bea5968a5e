// Which stated value goes to which input: values are placed one pair at a time, best score first,
// and a placement that is not clearly better than its rivals is left open rather than guessed.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tn {

// One row per stated value, one score per candidate column, every row as long as the first. A
// score of 0 or less is no evidence; NaN never is.
using ScoreMatrix = std::vector<std::vector<float>>;

struct MarginAssignment {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column), in acceptance order
  std::vector<std::size_t> open_rows;                      // ascending
  std::vector<std::size_t> open_columns;                   // ascending
};

// Repeatedly takes the best open cell (the first in row order on ties) and accepts it unless a
// rival in its row or column, times `margin`, beats it: then the row (or else the column) is set
// aside as unsure, and stays open. Rivals are every other cell of the row or column, taken or
// not, so a value that fits a taken input still counts against its other placements.
MarginAssignment assign_with_margin(const ScoreMatrix& scores, float margin);

// n copies of a row.
ScoreMatrix repeat_row(const std::vector<float>& row, std::size_t n);

}  // namespace tn
