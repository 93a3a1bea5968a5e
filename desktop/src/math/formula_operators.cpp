// Large operators with their limits, accents, fences, drawn delimiters and matrices.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>

#include "base/unicode_text.h"
#include "math/formula_layout.h"

namespace tn::desktop {
namespace {

// These five signs get a larger enlargement, limits at the side and a tucked-in lower limit.
bool is_integral(std::string_view op) {
  return op == "∫" || op == "∬" || op == "∭" || op == "∮" || op == "∯";
}

FormulaBox math_glyph(const FormulaInk& ink, std::string_view text, float size) {
  return text_box(ink, text, FormulaFamily::math, size, ink.colour);
}

FormulaBox empty_piece(float width) {
  FormulaBox box;
  box.width = width;
  return box;
}

// Places the pieces side by side on the baseline; the width is the sum of theirs.
FormulaBox side_by_side(std::vector<FormulaBox> pieces) {
  FormulaBox box;
  float x = 0;
  for (FormulaBox& piece : pieces) {
    const float w = piece.width;
    place_box(box, std::move(piece), x, 0);
    x += w;
  }
  box.width = x;
  return box;
}

}  // namespace

// Limits are set in script style. A name of two or more characters stays at the text size; a
// single sign is enlarged and recentred. Limits are stacked above and below only in display style
// for non-integrals; otherwise they go to the right.
FormulaBox layout_large_operator(const FormulaInk& ink, std::string_view op,
                                 const json::Value* lower, const json::Value* upper,
                                 const FormulaStyle& style) {
  const float s = style.size;
  const FormulaStyle small = script_style(style);
  std::optional<FormulaBox> lo, up;
  if (lower) lo = layout_formula(ink, *lower, small);
  if (upper) up = layout_formula(ink, *upper, small);

  const bool integral = is_integral(op);
  FormulaBox g;
  bool stacked = true;
  if (count_chars(op) >= 2) {
    g = math_glyph(ink, op, s);  // a word such as "min" keeps its size and takes limits below
  } else {
    // Enlargement is 1.75 for an integral and 1.45 otherwise in display style, and 1.25 and 1.1
    // inline.
    const float f = style.display ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
    FormulaBox glyph = math_glyph(ink, op, s * f);
    // The enlarged sign is centred on the maths axis, 0.3 em above the baseline.
    const float ascent = (integral ? 0.93f : 0.77f) * s * f;
    const float descent = (integral ? 0.26f : 0.25f) * s * f;
    // c moves the sign down so the middle of its assumed ascent and descent lands 0.3 em above the
    // baseline. For a display sum at s 21, s·f is 30.45, ascent 23.45 and descent 7.61, so c =
    // 7.92 − 6.3 = 1.62 and the sign spans −21.83 to 9.23 around −6.3.
    const float c = (ascent - descent) / 2 - 0.3f * s;
    g.width = glyph.width;
    place_box(g, std::move(glyph), 0, c);
    g.height = ascent - c;
    g.depth = descent + c;
    stacked = style.display && !integral;
  }

  FormulaBox box;
  const float g_width = g.width, g_height = g.height, g_depth = g.depth;
  // Stacked: sign and limits are centred in the widest of them, with 0.12 em between the sign and
  // each limit; negative y lies above the baseline.
  if (stacked) {
    float w = g_width;
    if (lo) w = std::max(w, lo->width);
    if (up) w = std::max(w, up->width);
    place_box(box, std::move(g), (w - g_width) / 2, 0);
    if (up) {
      const float x = (w - up->width) / 2, y = -(g_height + 0.12f * s + up->depth);
      place_box(box, std::move(*up), x, y);
    }
    if (lo) {
      const float x = (w - lo->width) / 2, y = g_depth + 0.12f * s + lo->height;
      place_box(box, std::move(*lo), x, y);
    }
    box.width = w + 0.1f * s;
    return box;
  }
  // Limits at the side; an integral's lower limit tucks in under its slant.
  float reach = 0;
  if (up) reach = std::max(reach, up->width);
  if (lo) reach = std::max(reach, lo->width);
  place_box(box, std::move(g), 0, 0);
  if (up) {
    const float x = g_width + (integral ? 0.0f : 0.04f * s);
    // The upper limit's baseline is 0.35 em below the sign's top, raised by at most 0.1 em of its
    // own depth; a non-integral keeps 0.04 em from the sign.
    const float y = -(g_height - 0.35f * s + std::min(up->depth, 0.1f * s));
    place_box(box, std::move(*up), x, y);
  }
  if (lo) {
    // The lower limit sits half its height below a point 0.1 em above the sign's foot. For an
    // integral it starts 0.18 em left of the sign's right edge.
    const float x = g_width - (integral ? 0.18f * s : 0.0f);
    const float y = g_depth - 0.1f * s + 0.5f * lo->height;
    place_box(box, std::move(*lo), x, y);
  }
  box.width = g_width + reach + 0.12f * s;
  return box;
}

// The accent is drawn above the base as strokes, a rectangle, dots or a ring, not as a glyph.
FormulaBox layout_accent(const FormulaInk& ink, std::string_view accent, const json::Value& base,
                         const FormulaStyle& style) {
  const float s = style.size;
  FormulaBox box = layout_formula(ink, base, style);
  // An italic letter leans right: its accent sits over the top of the letter, not its foot.
  const float slant = box.single_italic ? 0.08f * s : 0.0f;
  // The half-width is 0.45 of the base, kept between 0.18 and 2 em: at s 21 a 5-wide base gets
  // 3.78, a 20-wide one 9 and a 200-wide one 42.
  const float hw = std::clamp(0.45f * box.width, 0.18f * s, 2.0f * s);
  const float cx = box.width / 2 + slant;
  const float y0 = box.height + 0.10f * s;
  const float sw = std::max(0.05f * s, 1.0f);
  // Cleared, so an accent laid over this box gets no slant offset.
  box.single_italic = false;
  if (accent == "hat") {
    add_item(box, FormulaPath{{{cx - hw, -y0}, {cx, -y0 - 0.16f * s}, {cx + hw, -y0}}, sw});
  } else if (accent == "bar") {
    add_item(box, FormulaRect{{cx - hw, -y0 - sw}, {cx + hw, -y0}});
  } else if (accent == "vec") {
    const float y = -y0 - 0.08f * s;
    add_item(box, FormulaPath{{{cx - hw, y}, {cx + hw, y}}, sw});
    add_item(box,
             FormulaPath{
                 {{cx + hw - 0.12f * s, -y0 - 0.16f * s}, {cx + hw, y}, {cx + hw - 0.12f * s, -y0}},
                 sw});
  } else if (accent == "dot") {
    add_item(box, FormulaDot{{cx, -y0 - 0.06f * s}, 0.055f * s});
  } else if (accent == "ddot") {
    add_item(box, FormulaDot{{cx - 0.12f * s, -y0 - 0.06f * s}, 0.055f * s});
    add_item(box, FormulaDot{{cx + 0.12f * s, -y0 - 0.06f * s}, 0.055f * s});
  } else if (accent == "ring") {
    add_item(box, FormulaRing{{cx, -y0 - 0.09f * s}, 0.08f * s, 0.8f * sw});
  } else {  // a tilde, and any name not known
    // Thirteen points span the accent's width as one full sine period, 0.06 em high, starting 0.08
    // em above the foot.
    std::vector<FormulaPoint> wave;
    for (int k = 0; k <= 12; ++k) {
      const float x = cx - hw + 2 * hw * static_cast<float>(k) / 12;
      const float y =
          -y0 - 0.08f * s - 0.06f * s * static_cast<float>(std::sin(k * std::numbers::pi / 6));
      wave.push_back({x, y});
    }
    add_item(box, FormulaPath{std::move(wave), sw});
  }
  // The height grows to cover the accent, to 0.22 em above its foot.
  box.height = std::max(box.height, y0 + 0.22f * s);
  return box;
}

FormulaBox layout_fence(const FormulaInk& ink, std::string_view left, std::string_view right,
                        FormulaBox inner, float s) {
  // A fence is tall when its contents exceed 1.15 em, which is 24.15 at s 21. Tall fences get
  // drawn delimiters and 0.1 em gaps; short ones get font glyphs and 0.04 em.
  const bool tall = inner.height + inner.depth > 1.15f * s;
  // A drawn delimiter reaches at least 0.74 em up and 0.22 em down, plus 0.08 em beyond the
  // contents.
  const float h = std::max(inner.height, 0.74f * s) + 0.08f * s;
  const float d = std::max(inner.depth, 0.22f * s) + 0.08f * s;
  const auto piece = [&](std::string_view text) {
    if (text.empty()) return empty_piece(0.05f * s);
    return tall ? stretchy_delimiter(ink, text, h, d, s) : math_glyph(ink, text, s);
  };
  const float g = (tall ? 0.10f : 0.04f) * s;
  std::vector<FormulaBox> pieces;
  pieces.push_back(piece(left));
  pieces.push_back(empty_piece(g));
  pieces.push_back(std::move(inner));
  pieces.push_back(empty_piece(g));
  pieces.push_back(piece(right));
  FormulaBox box = side_by_side(std::move(pieces));
  // Set only when the fence is tall and has right text, whatever stretchy_delimiter makes of it.
  box.drawn_close = tall && !right.empty();
  return box;
}

// Seventeen points follow a half-sine from top to bottom, from 0.7 or 0.3 of the width at the
// ends; the middle bulges 0.45 of the width left for an opening parenthesis and right for a
// closing one.
std::vector<FormulaPoint> paren_points(float top, float bottom, float width, bool closing) {
  std::vector<FormulaPoint> points;
  for (int i = 0; i <= 16; ++i) {
    const double theta = i * std::numbers::pi / 16;
    const float bulge = 0.45f * width * static_cast<float>(std::sin(theta));
    const float x = closing ? 0.3f * width + bulge : 0.7f * width - bulge;
    points.push_back({x, top + (static_cast<float>(i) / 16) * (bottom - top)});
  }
  return points;
}

// The delimiter is 0.45 em wide and runs from h above to d below the baseline, with strokes at
// least 1.3 wide. Any other text falls back to a glyph at size s, ignoring h and d.
FormulaBox stretchy_delimiter(const FormulaInk& ink, std::string_view text, float h, float d,
                              float s) {
  const float w = 0.45f * s;
  const float sw = std::max(0.075f * s, 1.3f);
  const float t = -h, b = d, m = (d - h) / 2;
  FormulaBox box;
  box.width = w;
  box.height = h;
  box.depth = d;
  const auto stroke = [&](std::vector<FormulaPoint> points) {
    add_item(box, FormulaPath{std::move(points), sw});
  };
  if (text == "(" || text == ")") {
    stroke(paren_points(t, b, w, text == ")"));
  } else if (text == "[") {
    stroke({{0.8f * w, t}, {0.35f * w, t}, {0.35f * w, b}, {0.8f * w, b}});
  } else if (text == "]") {
    stroke({{0.2f * w, t}, {0.65f * w, t}, {0.65f * w, b}, {0.2f * w, b}});
  } else if (text == "⌈") {
    stroke({{0.8f * w, t}, {0.35f * w, t}, {0.35f * w, b}});
  } else if (text == "⌊") {
    stroke({{0.35f * w, t}, {0.35f * w, b}, {0.8f * w, b}});
  } else if (text == "⌉") {
    stroke({{0.2f * w, t}, {0.65f * w, t}, {0.65f * w, b}});
  } else if (text == "⌋") {
    stroke({{0.65f * w, t}, {0.65f * w, b}, {0.2f * w, b}});
  } else if (text == "|") {
    stroke({{0.5f * w, t}, {0.5f * w, b}});
  } else if (text == "‖") {
    stroke({{0.35f * w, t}, {0.35f * w, b}});
    stroke({{0.65f * w, t}, {0.65f * w, b}});
  } else if (text == "⟨") {
    stroke({{0.8f * w, t}, {0.25f * w, m}, {0.8f * w, b}});
  } else if (text == "⟩") {
    stroke({{0.2f * w, t}, {0.75f * w, m}, {0.2f * w, b}});
  } else if (text == "{" || text == "}") {
    // A brace: straight arms that curl out at the ends and pinch to a point in the middle.
    const float half = (h + d) / 2;
    const auto smooth = [](float u) { return u * u * (3 - 2 * u); };
    std::vector<FormulaPoint> points;
    for (int k = 0; k <= 48; ++k) {
      const float y = t + (static_cast<float>(k) / 48) * (h + d);
      // r is the distance from the middle as a share of half the height, 0 at the pinch and 1 at
      // the ends; the arms sit at 0.45 of the width.
      const float r = half > 0 ? std::min(std::abs(y - m) / half, 1.0f) : 1.0f;
      float f = 0.45f;
      // Within 0.18 of an end or of the middle, a smoothstep moves x by up to 0.37 of the width,
      // out to 0.82 at the ends and in to 0.08 at the pinch, mirrored for a closing brace.
      if (r > 0.82f)
        f = 0.45f + 0.37f * smooth((r - 0.82f) / 0.18f);
      else if (r < 0.18f)
        f = 0.45f - 0.37f * smooth((0.18f - r) / 0.18f);
      points.push_back({text == "{" ? f * w : (1 - f) * w, y});
    }
    stroke(std::move(points));
  } else {
    return math_glyph(ink, text, s);
  }
  return box;
}

// Columns are sized by their widest cell and rows by their tallest. The grid is centred on the
// maths axis and, when either delimiter text is set, wrapped in stretchy delimiters 0.18 em away.
FormulaBox layout_matrix(const FormulaInk& ink, const json::Value& rows, std::string_view left,
                         std::string_view right, std::string_view alignment, float s, float base) {
  const FormulaStyle cell_style{s, base, false};
  std::vector<std::vector<FormulaBox>> cells;
  if (rows.is_array()) {
    for (const json::Value& row : rows.array()) {
      std::vector<FormulaBox>& out = cells.emplace_back();
      // A row that is not an array still counts as an empty row and so takes the minimum row
      // height.
      if (!row.is_array()) continue;
      for (const json::Value& cell : row.array())
        out.push_back(layout_formula(ink, cell, cell_style));
    }
  }
  std::size_t columns = 0;
  for (const auto& row : cells) columns = std::max(columns, row.size());
  std::vector<float> column_width(columns, 0.0f);
  for (const auto& row : cells)
    for (std::size_t j = 0; j < row.size(); ++j)
      column_width[j] = std::max(column_width[j], row[j].width);

  std::vector<float> row_height, row_depth;
  float total = 0;
  for (const auto& row : cells) {
    float h = 0.7f * s, d = 0.2f * s;
    for (const FormulaBox& cell : row) {
      h = std::max(h, cell.height);
      d = std::max(d, cell.depth);
    }
    row_height.push_back(h);
    row_depth.push_back(d);
    total += h + d;
  }
  const float row_gap = 0.28f * s;
  if (!cells.empty()) total += row_gap * static_cast<float>(cells.size() - 1);
  // The block spans −top to total − top, so its middle is at −0.3 em. With total 40 at s 20, top
  // is 26 and the block runs from −26 to 14.
  const float top = 0.3f * s + total / 2;  // the block is centred on the maths axis

  enum class Side { left, right, centre };
  // "l" sets every column left with 1 em gaps. "rl" pairs columns, the even one right-aligned
  // against the odd one with no gap, and puts 1 em between pairs. Anything else centres with 0.8
  // em gaps. For "rl" and four columns the gaps are s, 0 and s.
  const auto column_side = [&](std::size_t j) {
    if (alignment == "l") return Side::left;
    if (alignment == "rl") return j % 2 == 0 ? Side::right : Side::left;
    return Side::centre;
  };
  const auto gap_after = [&](std::size_t j) {
    if (j + 1 >= columns) return 0.0f;
    if (alignment == "l") return s;
    if (alignment == "rl") return j % 2 == 0 ? s : 0.0f;
    return 0.8f * s;
  };
  std::vector<float> column_x(columns, 0.0f);
  float width = 0;
  for (std::size_t j = 0; j < columns; ++j) {
    column_x[j] = width;
    width += column_width[j] + gap_after(j);
  }

  FormulaBox grid;
  float y = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float baseline = y - top + row_height[i];
    for (std::size_t j = 0; j < cells[i].size(); ++j) {
      FormulaBox& cell = cells[i][j];
      float x = column_x[j];
      switch (column_side(j)) {
        case Side::left:
          break;
        case Side::right:
          x += column_width[j] - cell.width;
          break;
        case Side::centre:
          x += (column_width[j] - cell.width) / 2;
          break;
      }
      place_box(grid, std::move(cell), x, baseline);
    }
    y += row_height[i] + row_depth[i] + row_gap;
  }
  grid.width = width;
  // The box covers the whole block even where the cells are smaller than the row minimums.
  grid.height = std::max(grid.height, top);
  grid.depth = std::max(grid.depth, total - top);
  if (left.empty() && right.empty()) return grid;

  const float h = grid.height + 0.06f * s, d = grid.depth + 0.06f * s;
  std::vector<FormulaBox> pieces;
  if (!left.empty()) pieces.push_back(stretchy_delimiter(ink, left, h, d, s));
  pieces.push_back(empty_piece(0.18f * s));
  pieces.push_back(std::move(grid));
  pieces.push_back(empty_piece(0.18f * s));
  if (!right.empty()) pieces.push_back(stretchy_delimiter(ink, right, h, d, s));
  return side_by_side(std::move(pieces));
}

}  // namespace tn::desktop
