/*
 * Fits formulas to a width. An equation is typeset whole first; if it is too wide, its top-level
 * row is cut at wide spaces, the segments are measured alone, packed greedily into lines joined by
 * one-em spaces, and each line is typeset again and shrunk if it still overflows. A condition is
 * only shrunk. Plain-text runs are cut into space and non-space pieces, grouped into words,
 * wrapped into rows and placed piece by piece.
 */
#include "math/formula_lines.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tn::desktop {
namespace {

// Only ["g", [...]] with an array as its second element counts as a row; any other tree is never
// cut.
bool is_row(const json::Value& tree) {
  const json::Array* a = tree.is_array() ? &tree.array() : nullptr;
  return a && a->size() >= 2 && (*a)[0].is_string() && (*a)[0].text() == "g" && (*a)[1].is_array();
}

// A space wide enough to break the row at.
bool is_break(const json::Value& item) {
  if (!item.is_array() || item.array().size() < 2) return false;
  const json::Array& a = item.array();
  if (!a[0].is_string() || a[0].text() != "s" || !a[1].is_number()) return false;
  // For example ["s", 1.0] may break and ["s", 0.5] may not, since the test is at least
  // kLineBreakSpace em.
  const std::optional<double> em = a[1].as_double();
  return em && *em >= kLineBreakSpace;
}

// The row's items cut at its wide spaces; a wide space that would open a piece stays in it.
std::vector<json::Array> segments_of(const json::Value& tree) {
  if (!is_row(tree)) return {json::Array{tree}};
  std::vector<json::Array> segments(1);
  for (const json::Value& item : tree.array()[1].array()) {
    // For items [a, S, S, b] with S wide, the first S closes [a] and is dropped, and the second
    // meets an empty segment and is kept, giving [a] and [S, b].
    if (is_break(item) && !segments.back().empty()) {
      segments.emplace_back();
      continue;
    }
    segments.back().push_back(item);
  }
  // Drops the empty tail that a trailing wide space leaves; an empty row still returns one empty
  // segment.
  if (segments.back().empty() && segments.size() > 1) segments.pop_back();
  return segments;
}

json::Value space_node(double em) {
  return json::Value(json::Array{json::Value("s"), json::Value::number(em)});
}

}  // namespace

FormulaBox typeset_in_fonts(const FormulaFonts& fonts, std::uint32_t colour,
                            const json::Value& tree, float size) {
  const FormulaInk ink{fonts, colour, colour};
  return layout_formula(ink, tree, FormulaStyle{size, size, true});
}

std::vector<FormulaBox> layout_formula_lines(const FormulaFonts& fonts, std::uint32_t colour,
                                             const json::Value& tree, float available) {
  // Any narrower width, negative included, is raised to kNarrowestWidth.
  const float avail = std::max(available, kNarrowestWidth);
  FormulaBox whole = typeset_in_fonts(fonts, colour, tree, kEquationSize);
  if (whole.width <= avail) {
    std::vector<FormulaBox> one;
    one.push_back(std::move(whole));
    return one;
  }

  std::vector<json::Array> lines;
  json::Array line;
  float line_width = 0;
  for (json::Array& segment : segments_of(tree)) {
    json::Value node = group_node(std::move(segment));
    const float w = typeset_in_fonts(fonts, colour, node, kEquationSize).width;
    // The gap is one em, counted as kEquationSize points. With avail 300, line_width 200 and w 90,
    // 21 + 200 + 90 = 311 > 300 closes the line. A segment wider than avail still enters an empty
    // line.
    if (!line.empty() && avail < kEquationSize + line_width + w) {
      lines.push_back(std::move(line));
      line.clear();
      line_width = 0;
    }
    if (!line.empty()) {
      line.push_back(space_node(1.0));
      line_width += kEquationSize;
    }
    line.push_back(std::move(node));
    line_width += w;
  }
  if (!line.empty()) lines.push_back(std::move(line));

  std::vector<FormulaBox> boxes;
  for (json::Array& items : lines) {
    const json::Value node = group_node(std::move(items));
    FormulaBox box = typeset_in_fonts(fonts, colour, node, kEquationSize);
    if (box.width > avail) {
      // A 400-wide line in 300 is set at 21 × 0.75 = 15.75; a 500-wide one would need 0.6, gets
      // 0.7 (14.7) and can still overflow.
      const float scale = std::max(avail / box.width, kEquationMinShrink);
      box = typeset_in_fonts(fonts, colour, node, kEquationSize * scale);
    }
    boxes.push_back(std::move(box));
  }
  return boxes;
}

FormulaBox layout_condition(const FormulaFonts& fonts, std::uint32_t colour,
                            const json::Value& tree, float available) {
  const float avail = std::max(available, kNarrowestWidth);
  const FormulaInk ink{fonts, colour, colour};
  FormulaBox box = layout_formula(ink, tree, FormulaStyle{kConditionSize, kConditionSize, false});
  if (box.width > avail) {
    const float size = std::max(kConditionSize * avail / box.width, kConditionMinSize);
    box = layout_formula(ink, tree, FormulaStyle{size, size, false});
  }
  return box;
}

FormulaBox layout_equation_text(const FormulaFonts& fonts, std::uint32_t colour,
                                const std::vector<EquationRun>& runs, float available) {
  // At 0, each word with ink goes on a row of its own.
  const float avail = std::max(available, 0.0f);
  // Pieces are runs cut where spaces begin and end; a line may break only before a piece of
  // non-space that follows spaces, so "SS" with a lowered "B" stays together.
  struct Piece {
    std::string text;
    float size = 0;
    std::uint8_t style = 0;
    bool space = false;
    float width = 0;
    float line_height = 0;
  };
  struct Word {
    std::vector<Piece> pieces;
    float width = 0;
    float ink_width = 0;  // without the spaces that end it
  };
  std::vector<Word> words;
  bool after_space = true;
  for (const EquationRun& run : runs) {
    // Any style other than 1 or 2 is set as normal text.
    const std::uint8_t style = run.style == 1 || run.style == 2 ? run.style : 0;
    const float size = style == 0 ? kEquationTextSize : kEquationScriptSize;
    std::string_view rest = run.text;
    while (!rest.empty()) {
      const bool space = rest[0] == ' ';
      std::size_t n = 0;
      while (n < rest.size() && (rest[n] == ' ') == space) ++n;
      Piece piece{std::string(rest.substr(0, n)), size, style, space, 0, 0};
      rest.remove_prefix(n);
      const RunMetrics m = fonts.measure(FormulaFamily::prose, piece.text, size);
      piece.width = m.width;
      piece.line_height = m.ascent + m.descent;
      // after_space carries across runs, so spaces, and any non-space piece not preceded by a
      // space even in another run, join the current word; leading spaces open the first word.
      if (words.empty() || (!space && after_space)) words.emplace_back();
      Word& word = words.back();
      word.width += piece.width;
      if (!space) word.ink_width = word.width;
      word.pieces.push_back(std::move(piece));
      after_space = space;
    }
  }

  std::vector<std::vector<const Word*>> rows;
  float x = 0;
  for (const Word& word : words) {
    // Only a non-empty row is broken, and the test uses ink_width, so trailing spaces may hang
    // past avail. At avail 100 and x 70, a word of ink 30 still fits, and x then grows by its full
    // width.
    if (rows.empty() || (!rows.back().empty() && x + word.ink_width > avail)) {
      rows.emplace_back();
      x = 0;
    }
    rows.back().push_back(&word);
    x += word.width;
  }

  FormulaBox box;
  float top = 0;
  for (const auto& row : rows) {
    float row_height = 0;
    for (const Word* word : row)
      for (const Piece& piece : word->pieces) row_height = std::max(row_height, piece.line_height);
    float pen = 0, ink_end = 0;
    for (const Word* word : row) {
      for (const Piece& piece : word->pieces) {
        float y = top + (row_height - piece.line_height) / 2;
        if (piece.style == 1) y = top;
        if (piece.style == 2) y = top + row_height - piece.line_height;
        pen += piece.width;
        // Spaces advance the pen but draw nothing and do not extend the ink.
        if (piece.space) continue;
        add_item(box,
                 FormulaText{
                     piece.text, FormulaFamily::prose, piece.size, colour, {pen - piece.width, y}});
        ink_end = pen;
      }
    }
    // The box is as wide as the last ink of its widest row, not its last space.
    box.width = std::max(box.width, ink_end);
    top += row_height;
  }
  box.depth = top;
  return box;
}

}  // namespace tn::desktop
