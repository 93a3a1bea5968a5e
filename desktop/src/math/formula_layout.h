// Typesetting of formula trees (formula_tree.h) into boxes of positioned drawing items.
//
// Coordinates are in interface points, x to the right and y downward; a box's origin is the left
// end of its baseline, so its ink spans y from -height to +depth. Every gap and shift is a fixed
// fraction of the font size; rules, root signs, accents and tall delimiters are drawn shapes, not
// glyphs. Only the runs of text come from the font system (formula_fonts.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/json.h"
#include "math/formula_fonts.h"

namespace tn::desktop {

struct FormulaStyle {
  float size = 0;        // the current font size
  float base = 0;        // the size the whole formula started at: the floor of script sizes
  bool display = false;  // shown on its own rather than inside a line of text
};

// Where a formula gets its glyphs and colours. Colours are packed 8-bit RGBA as the GUI packs
// them (red in the low byte); layout only passes them on to the text runs.
struct FormulaInk {
  const FormulaFonts& fonts;
  std::uint32_t colour = 0xFFFFFFFF;        // math text and every drawn shape
  std::uint32_t prose_colour = 0xFFFFFFFF;  // "t" prose runs
};

struct FormulaPoint {
  float x = 0;
  float y = 0;
  bool operator==(const FormulaPoint&) const = default;
};

// A run of text; its top-left corner sits at `top_left`.
struct FormulaText {
  std::string text;
  FormulaFamily family = FormulaFamily::math;
  float size = 0;
  std::uint32_t colour = 0;
  FormulaPoint top_left;
};

struct FormulaRect {  // filled
  FormulaPoint min;
  FormulaPoint max;
};

struct FormulaPath {  // open polyline, stroked
  std::vector<FormulaPoint> points;
  float width = 0;
};

struct FormulaDot {  // filled circle
  FormulaPoint centre;
  float radius = 0;
};

struct FormulaRing {  // stroked circle
  FormulaPoint centre;
  float radius = 0;
  float width = 0;
};

using FormulaItem = std::variant<FormulaText, FormulaRect, FormulaPath, FormulaDot, FormulaRing>;

struct FormulaBox {
  std::vector<FormulaItem> items;  // in painting order
  float width = 0;
  float height = 0;            // above the baseline
  float depth = 0;             // below the baseline
  bool single_italic = false;  // one italic letter: scripts and accents allow for its slant
  bool drawn_close = false;    // a fence that ends in a drawn closing delimiter
};

// Appends one drawing item. (Built in place: GCC 12 misreads a converted temporary's other
// alternatives as uninitialised.)
template <class T>
void add_item(FormulaBox& box, T item) {
  box.items.emplace_back(std::in_place_type<T>, std::move(item));
}

// max(0.71 x size, 0.5 x base): scripts shrink, but never below half the formula's size.
float script_size(const FormulaStyle& style);
// The style of scripts, limits and fraction parts below `style`.
FormulaStyle script_style(const FormulaStyle& style);
// The size of the scripts of scripts of a formula set at `base`: 0.71 x 0.71 of it (0.5041). No
// fraction's parts are set smaller, however deep it is nested.
float script_script_size(float base);
// The thin space a row puts between a drawn closing fence and an ordinary item after it (a
// binomial coefficient and the power after it), in units of the size: the room a closing
// parenthesis glyph keeps after its ink, which the drawn one lacks.
inline constexpr float kClosingFenceSpace = 0.17f;

// The tree must have passed check_formula; a value that is not a node, or an unknown tag, lays
// out as the empty box.
FormulaBox layout_formula(const FormulaInk& ink, const json::Value& tree,
                          const FormulaStyle& style);

// One run of text, its baseline on y = 0. Height and depth are estimated from the characters
// (capitals, digits, ascenders, descenders), not taken from the font, so that formulas in
// different fonts line up alike.
FormulaBox text_box(const FormulaInk& ink, std::string_view text, FormulaFamily family, float size,
                    std::uint32_t colour);

// Appends the child's items moved by (dx, dy) and grows the parent's height and depth to cover
// it; the parent's width is the caller's business.
void place_box(FormulaBox& parent, FormulaBox child, float dx, float dy);

FormulaBox layout_row(const FormulaInk& ink, const json::Array& items, const FormulaStyle& style);
FormulaBox layout_fraction(const FormulaInk& ink, const json::Value& numerator,
                           const json::Value& denominator, bool bar, const FormulaStyle& style);
// `index` may be null (a square root).
FormulaBox layout_root(const FormulaInk& ink, const json::Value& radicand, const json::Value* index,
                       const FormulaStyle& style);
// Either script may be null.
FormulaBox layout_scripts(const FormulaInk& ink, const json::Value& base, const json::Value* sub,
                          const json::Value* sup, const FormulaStyle& style);

// Limits may be null.
FormulaBox layout_large_operator(const FormulaInk& ink, std::string_view op,
                                 const json::Value* lower, const json::Value* upper,
                                 const FormulaStyle& style);
FormulaBox layout_accent(const FormulaInk& ink, std::string_view accent, const json::Value& base,
                         const FormulaStyle& style);
// The inner node is laid out by the caller.
FormulaBox layout_fence(const FormulaInk& ink, std::string_view left, std::string_view right,
                        FormulaBox inner, float s);
// A delimiter drawn to reach `h` above and `d` below the baseline; a text it cannot draw is set
// as a glyph at its own size.
FormulaBox stretchy_delimiter(const FormulaInk& ink, std::string_view text, float h, float d,
                              float s);
// The 17 points of a drawn parenthesis from `top` to `bottom` in a box `width` wide.
std::vector<FormulaPoint> paren_points(float top, float bottom, float width, bool closing);
FormulaBox layout_matrix(const FormulaInk& ink, const json::Value& rows, std::string_view left,
                         std::string_view right, std::string_view alignment, float s, float base);

// The tag of row nodes, and a row node over `items`.
json::Value group_tag_value();
json::Value group_node(json::Array items);

}  // namespace tn::desktop
