#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ask/value_assignment.h"

namespace tn {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// "(0,0) (1,1); rows 2; columns 1 3": accepted pairs in order, then the open rows and columns.
std::string shown(const MarginAssignment& a) {
  std::string out;
  for (const auto& [r, c] : a.pairs)
    out += (out.empty() ? "(" : " (") + std::to_string(r) + "," + std::to_string(c) + ")";
  out += "; rows";
  for (std::size_t r : a.open_rows) out += " " + std::to_string(r);
  out += "; columns";
  for (std::size_t c : a.open_columns) out += " " + std::to_string(c);
  return out;
}

TEST(AssignWithMargin, PlacesClearWinnersOnly) {
  struct Row {
    std::string what;
    ScoreMatrix scores;
    float margin;
    std::string result;
  };
  const Row rows[] = {
      {"no rows", {}, 1.25f, "; rows; columns"},
      {"an empty first row", {{}, {}}, 1.25f, "; rows 0 1; columns"},
      {"no evidence", {{0.0f, -1.0f}, {0.0f, 0.0f}}, 1.25f, "; rows 0 1; columns 0 1"},
      {"clear in its row", {{0.6f, 0.4f}}, 1.25f, "(0,0); rows; columns 1"},
      {"too close in its row", {{0.6f, 0.5f}}, 1.25f, "; rows 0; columns 0 1"},
      {"two values for one input", {{0.7f}, {0.7f}}, 1.25f, "; rows 0 1; columns 0"},
      {"a clear diagonal", {{0.9f, 0.1f}, {0.2f, 0.8f}}, 1.5f, "(0,0) (1,1); rows; columns"},
      {"a tie goes to the lower row",
       {{0.0f, 0.8f}, {0.8f, 0.0f}},
       1.5f,
       "(0,1) (1,0); rows; columns"},
      {"a score equal to its rival times the margin passes",
       {{0.75f, 0.5f}},
       1.5f,
       "(0,0); rows; columns 1"},
      {"a NaN cell is never picked nor a rival",
       {{kNaN, 0.5f}, {kNaN, kNaN}},
       1.25f,
       "(0,1); rows 1; columns 0"},
      // Row 0 is set aside, yet its 0.9 still keeps 0.8 off column 0.
      {"an unsure row still rivals",
       {{0.9f, 0.85f}, {0.8f, 0.0f}},
       1.25f,
       "; rows 0 1; columns 0 1"},
      // Column 0 is taken by row 0, yet row 1's 0.5 there still rivals its 0.6 in column 1.
      {"a taken column still rivals",
       {{0.9f, 0.0f}, {0.5f, 0.6f}},
       1.25f,
       "(0,0); rows 1; columns 1"},
      // 0.6 is alone in its row but within the margin of 0.55 in its column.
      {"set aside by its column", {{0.6f, 0.0f}, {0.55f, 0.0f}}, 1.25f, "; rows 0 1; columns 0 1"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(shown(assign_with_margin(r.scores, r.margin)), r.result) << r.what;
}

TEST(RepeatRow, Copies) {
  EXPECT_EQ(repeat_row({1.0f, 2.0f}, 3), (ScoreMatrix{{1.0f, 2.0f}, {1.0f, 2.0f}, {1.0f, 2.0f}}));
  EXPECT_TRUE(repeat_row({1.0f}, 0).empty());
}

}  // namespace
}  // namespace tn
