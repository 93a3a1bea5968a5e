/*
 * Places stated values on inputs from a score matrix, one pair per step, best positive score
 * first. Each step either accepts the best open cell or sets aside its row or column as unsure
 * when a rival cell times the margin beats it. Unsure rows and columns stay open and are reported
 * alongside those never reached.
 */
#include "ask/value_assignment.h"

#include <algorithm>
#include <cmath>

namespace tn {

namespace {

// The larger of v and a cell, NaN cells ignored.
float max_cell(float v, float cell) { return std::isnan(cell) ? v : std::max(v, cell); }

}  // namespace

MarginAssignment assign_with_margin(const ScoreMatrix& scores, float margin) {
  const std::size_t rows = scores.size();
  const std::size_t columns = rows == 0 ? 0 : scores.front().size();
  // A row shorter than the first (a caller's slip) simply has no cells beyond its end.
  const auto cell = [&](std::size_t r, std::size_t c) {
    // Cells past a short row's end read as 0, no evidence.
    return c < scores[r].size() ? scores[r][c] : 0.0f;
  };
  std::vector<bool> row_open(rows, true), row_unsure(rows, false);
  std::vector<bool> column_open(columns, true), column_unsure(columns, false);
  MarginAssignment result;

  // Every step closes a row and a column or sets one aside, so rows + columns steps are always
  // enough.
  for (std::size_t step = 0; rows > 0 && columns > 0 && step < rows + columns; ++step) {
    std::size_t pick_row = rows, pick_column = columns;
    float best = 0.0f;
    for (std::size_t r = 0; r < rows; ++r) {
      if (!row_open[r] || row_unsure[r]) continue;
      for (std::size_t c = 0; c < columns; ++c) {
        if (!column_open[c] || column_unsure[c]) continue;
        const float s = cell(r, c);
        // Only positive scores qualify, and NaN fails the test; strict > keeps the first cell in
        // row order on ties.
        if (s > 0.0f && (pick_row == rows || s > best)) best = s, pick_row = r, pick_column = c;
      }
    }
    if (pick_row == rows) break;

    // Rivals include taken and unsure cells; starting at 0 means a lone positive cell always
    // passes.
    float row_rival = 0.0f, column_rival = 0.0f;
    for (std::size_t c = 0; c < columns; ++c)
      if (c != pick_column) row_rival = max_cell(row_rival, cell(pick_row, c));
    for (std::size_t r = 0; r < rows; ++r)
      if (r != pick_row) column_rival = max_cell(column_rival, cell(r, pick_column));

    // The row is checked first, so when both rivals win only the row is set aside.
    if (best < row_rival * margin) {
      row_unsure[pick_row] = true;
    } else if (best < column_rival * margin) {
      column_unsure[pick_column] = true;
    } else {
      row_open[pick_row] = false;
      column_open[pick_column] = false;
      result.pairs.emplace_back(pick_row, pick_column);
    }
  }
  for (std::size_t r = 0; r < rows; ++r)
    if (row_open[r]) result.open_rows.push_back(r);
  for (std::size_t c = 0; c < columns; ++c)
    if (column_open[c]) result.open_columns.push_back(c);
  return result;
}

ScoreMatrix repeat_row(const std::vector<float>& row, std::size_t n) { return ScoreMatrix(n, row); }

}  // namespace tn
