// The box model, text runs, rows with operator spacing, fractions, roots and scripts. Large
// operators, accents, fences and matrices are in formula_operators.cpp.
#include "math/formula_layout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "base/unicode_text.h"

namespace tn::desktop {

std::string_view family_name(FormulaFamily family) {
  switch (family) {
    case FormulaFamily::math:
      return "math";
    case FormulaFamily::math_it:
      return "math-it";
    case FormulaFamily::math_bf:
      return "math-bf";
    case FormulaFamily::prose:
      return "prose";
  }
  // Reached only by a value outside the four enumerators, which is given the first family's name.
  return "math";
}

namespace {

// A single static value, so that argument() can return a reference for a missing argument without
// it dangling.
const json::Value& null_value() {
  static const json::Value null;
  return null;
}

// A node is an array whose first element, the tag, is a string. Anything else lays out as nothing.
bool is_node(const json::Value& v) {
  return v.is_array() && !v.array().empty() && v.array()[0].is_string();
}

// Argument i of a node (1 is the first after the tag); null when the node has fewer. Layout
// trusts check_formula, but a short node must not read past its end.
const json::Value& argument(const json::Value& node, std::size_t i) {
  const json::Array& a = node.array();
  return i < a.size() ? a[i] : null_value();
}

// Empty when argument 1 is missing or is not a string.
std::string_view text_argument(const json::Value& node) {
  const json::Value& a = argument(node, 1);
  return a.is_string() ? std::string_view(a.text()) : std::string_view();
}

// Requires is_node(node).
std::string_view tag_of(const json::Value& node) { return node.array()[0].text(); }

// Each step advances by the size that decode_utf8 reports, so the output has one entry per decoded
// character.
std::u32string code_points(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decode_utf8(text, i);
    out.push_back(c.code_point);
    i += c.size;
  }
  return out;
}

// The first two sets feed text_box's height and depth estimates. The brackets appear in both,
// since they reach above and below. kBinaryOperators chooses operator spacing in layout_row, and
// kPrimes is used by split_prime.
constexpr std::u32string_view kTallChars = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view kDeepChars = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";
constexpr std::u32string_view kBinaryOperators = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";
constexpr std::u32string_view kPrimes = U"′″‴";

bool reaches_cap_height(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) ||
         is_ascii_digit(c) || kTallChars.find(c) != std::u32string_view::npos;
}

// A word set upright and spaced off its neighbours: "ln", "Var", "rank".
bool is_word(std::string_view text) {
  const std::u32string cs = code_points(text);
  // A word needs at least two characters, all alphabetic: "ln" qualifies, but "x" and "x2" do not.
  if (cs.size() < 2) return false;
  return std::all_of(cs.begin(), cs.end(), [](char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
  });
}

// Classes after which (and before which) a word gets a thin space.
bool spaces_off_words(std::string_view cls) {
  // "close" is not a tag but the class layout_row gives a closing bracket. It can only match as
  // the previous class, because the next item is tested by its tag.
  static constexpr std::string_view kClasses[] = {"close", "^_", "^", "_", "a", "d",
                                                  "f",     "g",  "i", "k", "n", "q"};
  return std::find(std::begin(kClasses), std::end(kClasses), cls) != std::end(kClasses);
}

FormulaPoint moved(FormulaPoint p, float dx, float dy) { return {p.x + dx, p.y + dy}; }

void move_item(FormulaItem& item, float dx, float dy) {
  std::visit(
      [&](auto& it) {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, FormulaText>) {
          it.top_left = moved(it.top_left, dx, dy);
        } else if constexpr (std::is_same_v<T, FormulaRect>) {
          it.min = moved(it.min, dx, dy);
          it.max = moved(it.max, dx, dy);
        } else if constexpr (std::is_same_v<T, FormulaPath>) {
          for (FormulaPoint& p : it.points) p = moved(p, dx, dy);
        } else {
          // The remaining alternatives, dot and ring, move only their centre. Radii and stroke
          // widths stay as they are.
          it.centre = moved(it.centre, dx, dy);
        }
      },
      item);
}

// The prime a superscript starts with, and what follows it: ["r", ′] or ["g", [["r", ′], ...]].
struct PrimeSplit {
  std::string prime;
  json::Array rest;
};

// Example: ["g", [["r","′"],["i","x"]]] gives the prime "′" and the rest [["i","x"]]. A bare
// ["r","′"] gives an empty rest. A group that does not start with a single prime gives none.
std::optional<PrimeSplit> split_prime(const json::Value& sup) {
  const auto prime_of = [](const json::Value& v) -> std::optional<std::string> {
    if (!is_node(v) || tag_of(v) != "r") return std::nullopt;
    const std::string_view t = text_argument(v);
    const std::u32string cs = code_points(t);
    if (cs.size() != 1 || kPrimes.find(cs[0]) == std::u32string_view::npos) return std::nullopt;
    return std::string(t);
  };
  if (!is_node(sup)) return std::nullopt;
  if (auto p = prime_of(sup)) return PrimeSplit{*p, {}};
  if (tag_of(sup) != "g" || !argument(sup, 1).is_array()) return std::nullopt;
  const json::Array& row = argument(sup, 1).array();
  if (row.empty()) return std::nullopt;
  if (auto p = prime_of(row[0])) return PrimeSplit{*p, json::Array(row.begin() + 1, row.end())};
  return std::nullopt;
}

}  // namespace

float script_size(const FormulaStyle& style) {
  // Example with base 20: size 20 gives 14.2, size 14.2 gives max(10.08, 10) = 10.08, and size
  // 10.08 gives the floor of 10.
  return std::max(0.71f * style.size, 0.5f * style.base);
}

FormulaStyle script_style(const FormulaStyle& style) {
  return {script_size(style), style.base, false};
}

float script_script_size(float base) {
  // With base 20, the script style has size 14.2, and its script size is max(10.082, 10) = 10.082.
  return script_size(script_style(FormulaStyle{base, base, false}));
}

json::Value group_tag_value() { return json::Value("g"); }

json::Value group_node(json::Array items) {
  json::Array node;
  node.push_back(group_tag_value());
  node.push_back(json::Value(std::move(items)));
  return json::Value(std::move(node));
}

void place_box(FormulaBox& parent, FormulaBox child, float dx, float dy) {
  parent.items.reserve(parent.items.size() + child.items.size());
  for (FormulaItem& item : child.items) {
    move_item(item, dx, dy);
    parent.items.push_back(std::move(item));
  }
  // y grows downward, so a child raised by 5 (dy = -5) with height 10 reaches 15 above the
  // parent's baseline, and its depth shrinks by the same 5.
  parent.height = std::max(parent.height, child.height - dy);
  parent.depth = std::max(parent.depth, child.depth + dy);
}

FormulaBox text_box(const FormulaInk& ink, std::string_view text, FormulaFamily family, float size,
                    std::uint32_t colour) {
  const RunMetrics run = ink.fonts.measure(family, text, size);
  // Puts the run's top at -ascent, so that the font's baseline lands on y = 0. An empty run has no
  // ascent to use and falls back to 0.93 of the size.
  const float baseline = text.empty() ? 0.93f * size : run.ascent;
  const std::u32string cs = code_points(text);
  const bool tall = std::any_of(cs.begin(), cs.end(), reaches_cap_height);
  const bool deep = std::any_of(cs.begin(), cs.end(), [](char32_t c) {
    return kDeepChars.find(c) != std::u32string_view::npos;
  });
  FormulaBox box;
  add_item(box, FormulaText{std::string(text), family, size, colour, {0, -baseline}});
  box.width = run.width;
  // Example at size 20: "x" gets height 10.8 and depth 0.4, "y" gets depth 4.4, and "X" gets
  // height 14.8.
  box.height = (tall ? 0.74f : 0.54f) * size;
  box.depth = (deep ? 0.22f : 0.02f) * size;
  return box;
}

FormulaBox layout_formula(const FormulaInk& ink, const json::Value& tree,
                          const FormulaStyle& style) {
  if (!is_node(tree)) return {};
  const std::string_view tag = tag_of(tree);
  const float s = style.size;
  if (tag == "i") {
    FormulaBox box = text_box(ink, text_argument(tree), FormulaFamily::math_it, s, ink.colour);
    // Only a single italic character sets this flag. layout_scripts then puts its prime further
    // off and widens its superscript kern.
    box.single_italic = code_points(text_argument(tree)).size() == 1;
    return box;
  }
  if (tag == "k") return text_box(ink, text_argument(tree), FormulaFamily::math_bf, s, ink.colour);
  if (tag == "n" || tag == "o" || tag == "p" || tag == "r")
    return text_box(ink, text_argument(tree), FormulaFamily::math, s, ink.colour);
  if (tag == "t")
    return text_box(ink, text_argument(tree), FormulaFamily::prose, 0.94f * s, ink.prose_colour);
  if (tag == "s") {
    FormulaBox box;
    const std::optional<double> em =
        argument(tree, 1).is_number() ? argument(tree, 1).as_double() : std::nullopt;
    // A missing or non-finite width gives a zero-width space. A negative em gives a negative
    // width, which pulls the next item back.
    if (em && std::isfinite(*em)) box.width = static_cast<float>(*em) * s;
    return box;
  }
  if (tag == "g") {
    const json::Value& row = argument(tree, 1);
    return row.is_array() ? layout_row(ink, row.array(), style) : FormulaBox{};
  }
  if (tag == "f") {
    bool bar = true;
    // The bar is drawn unless argument 3 is present and is a number whose integer value is 0. A
    // missing argument 3, or a non-integer number there, keeps the bar.
    if (tree.array().size() > 3 && argument(tree, 3).is_number()) {
      const std::optional<std::int64_t> n = argument(tree, 3).as_int64();
      bar = !(n && *n == 0);
    }
    return layout_fraction(ink, argument(tree, 1), argument(tree, 2), bar, style);
  }
  if (tag == "^") return layout_scripts(ink, argument(tree, 1), nullptr, &argument(tree, 2), style);
  if (tag == "_") return layout_scripts(ink, argument(tree, 1), &argument(tree, 2), nullptr, style);
  if (tag == "^_")
    return layout_scripts(ink, argument(tree, 1), &argument(tree, 2), &argument(tree, 3), style);
  if (tag == "a") return layout_accent(ink, text_argument(tree), argument(tree, 2), style);
  // The index is passed only when the node has a third element; otherwise the result is a square
  // root.
  if (tag == "q")
    return layout_root(ink, argument(tree, 1),
                       tree.array().size() > 2 ? &argument(tree, 2) : nullptr, style);
  if (tag == "d") {
    const auto side = [&](std::size_t i) {
      const json::Value& a = argument(tree, i);
      return a.is_string() ? std::string_view(a.text()) : std::string_view();
    };
    // The inner node is laid out here, at the fence's own style, because layout_fence takes a
    // finished box.
    return layout_fence(ink, side(1), side(2), layout_formula(ink, argument(tree, 3), style), s);
  }
  if (tag == "L") {
    const json::Value& lower = argument(tree, 2);
    const json::Value& upper = argument(tree, 3);
    // A null limit becomes a null pointer, which layout_large_operator treats as no limit.
    return layout_large_operator(ink, text_argument(tree), lower.is_null() ? nullptr : &lower,
                                 upper.is_null() ? nullptr : &upper, style);
  }
  if (tag == "m") {
    const auto text_or = [&](std::size_t i, std::string_view fallback) {
      const json::Value& a = argument(tree, i);
      return a.is_string() ? std::string_view(a.text()) : fallback;
    };
    // Missing delimiters default to none and a missing alignment to "c". The matrix gets the plain
    // size and base, not the style.
    return layout_matrix(ink, argument(tree, 1), text_or(2, ""), text_or(3, ""), text_or(4, "c"), s,
                         style.base);
  }
  return {};
}

FormulaBox layout_row(const FormulaInk& ink, const json::Array& items, const FormulaStyle& style) {
  const float s = style.size;
  // Operators are spaced less inside the scripts of a formula set within a line of text.
  const float operator_scale = (s < 0.99f * style.base && !style.display) ? 0.6f : 1.0f;
  FormulaBox row;
  float pen = 0;
  std::string_view previous;  // the class of the previous item; empty at the start
  const auto place = [&](FormulaBox piece) {
    const float w = piece.width;
    place_box(row, std::move(piece), pen, 0);
    pen += w;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const json::Value& item = items[i];
    // Items that are not nodes are skipped and leave `previous` unchanged.
    if (!is_node(item)) continue;
    const std::string_view tag = tag_of(item);
    const std::string_view text = text_argument(item);
    if (tag == "o") {
      // A binary operator at the start of a row, after an opening bracket, or after a space,
      // another operator or a "p" item counts as unary and gets no gap, as in "−x".
      const bool unary = previous.empty() || previous == "open" || previous == "s" ||
                         previous == "o" || previous == "p";
      const std::u32string cs = code_points(text);
      float factor = 0.28f;  // relations, and operators of more than one character
      if (cs.size() == 1 && kBinaryOperators.find(cs[0]) != std::u32string_view::npos)
        factor = unary ? 0.0f : 0.22f;
      // Example at size 20: "a − b" puts 4.4 on each side of "−", while "=" gets 5.6 on each side.
      const float gap = factor * s * operator_scale;
      pen += gap;
      place(text_box(ink, text, FormulaFamily::math, s, ink.colour));
      pen += gap;
      previous = "o";
      continue;
    }
    if (tag == "r" && is_word(text)) {
      // A word gets 0.2 of the size before it when the previous class is in the list, and 0.2
      // after it when the next item's tag is in the list.
      if (spaces_off_words(previous)) pen += 0.2f * s;
      place(layout_formula(ink, item, style));
      if (i + 1 < items.size() && is_node(items[i + 1]) && spaces_off_words(tag_of(items[i + 1])))
        pen += 0.2f * s;
      previous = tag;
      continue;
    }
    FormulaBox piece = layout_formula(ink, item, style);
    // Read before the piece is moved into place().
    const bool drawn_close = piece.drawn_close;
    place(std::move(piece));
    if (tag == "p") pen += 0.17f * s;
    // A drawn closing fence keeps a thin space before an ordinary item, as a closing glyph does.
    if (drawn_close && i + 1 < items.size() && is_node(items[i + 1])) {
      const std::string_view next = tag_of(items[i + 1]);
      if (next != "o" && next != "p" && next != "s") pen += kClosingFenceSpace * s;
    }
    // Brackets set as "r" runs are given the classes "open" and "close", which drive unary
    // detection and word spacing for the items after them.
    if (tag == "r" && (text == "(" || text == "[" || text == "{"))
      previous = "open";
    else if (tag == "r" && (text == ")" || text == "]" || text == "}"))
      previous = "close";
    else
      previous = tag;
  }
  // The width is the pen position, so any gaps after the last item count as part of the row's
  // width.
  row.width = pen;
  return row;
}

FormulaBox layout_fraction(const FormulaInk& ink, const json::Value& numerator,
                           const json::Value& denominator, bool bar, const FormulaStyle& style) {
  const float s = style.size;
  // Parts shrink one script level outside display style, but never below the script-script
  // size, so that a fraction nested in another stays legible.
  const FormulaStyle parts{
      style.display ? s : std::max(script_size(style), script_script_size(style.base)),
      style.base, false};
  // Example: an inline fraction at size 20 and base 20 sets its parts at 14.2. Nested once more,
  // they are set at max(10.08, 10.082) = 10.082.
  FormulaBox n = layout_formula(ink, numerator, parts);
  FormulaBox d = layout_formula(ink, denominator, parts);
  const float t = std::max(0.055f * s, 1.0f);
  const float g = (style.display ? 0.16f : 0.10f) * s;
  const float p = 0.12f * s;
  const float a = 0.3f * s;  // the rule's centre sits on the maths axis
  const float w = std::max(n.width, d.width) + 2 * p;
  FormulaBox box;
  // At size 20 inline, the rule is 1.1 thick and centred 6 above the baseline. The numerator's
  // depth ends 2 above the rule's top edge, and the denominator's height starts 2 below its bottom
  // edge. Both parts are centred in the width of the wider part plus 2.4 on each side.
  const float n_x = (w - n.width) / 2, n_y = -(a + t / 2 + g + n.depth);
  const float d_x = (w - d.width) / 2, d_y = g + t / 2 - a + d.height;
  place_box(box, std::move(n), n_x, n_y);
  place_box(box, std::move(d), d_x, d_y);
  // The rule is inset by half the side padding at each end, so it is 2.4 shorter than the box.
  if (bar) add_item(box, FormulaRect{{p / 2, -a - t / 2}, {w - p / 2, t / 2 - a}});
  box.width = w;
  return box;
}

FormulaBox layout_root(const FormulaInk& ink, const json::Value& radicand, const json::Value* index,
                       const FormulaStyle& style) {
  const float s = style.size;
  FormulaBox r = layout_formula(ink, radicand, style);
  const float w = 0.62f * s;             // the sign's width
  const float h = r.height + 0.16f * s;  // its top above the baseline
  const float d = r.depth + 0.04f * s;   // its bottom below
  const float stroke = std::max(0.06f * s, 1.0f);
  FormulaBox box;
  float off = 0;
  if (index) {
    // Two script levels down.
    const FormulaStyle small{std::max(script_size(style) * 0.71f, 0.5f * style.base), style.base,
                             false};
    FormulaBox i = layout_formula(ink, *index, small);
    // The index may overhang the sign's left 35%. Any wider index pushes the sign and radicand
    // right by the excess.
    off = std::max(i.width - 0.35f * w, 0.0f);
    const float y = -(0.15f * h + i.depth + 0.10f * s);
    place_box(box, std::move(i), 0, y);
  }
  const float r_width = r.width;
  // Draws a short rising tick, a stroke down to the bottom, a stroke up to the top, then the bar
  // across the radicand and 0.10 of the size past it.
  add_item(box, FormulaPath{{{off, -0.30f * h},
                             {off + 0.18f * w, -0.40f * h},
                             {off + 0.48f * w, d},
                             {off + w, -h},
                             {off + w + r_width + 0.10f * s, -h}},
                            stroke});
  place_box(box, std::move(r), off + w + 0.05f * s, 0);
  // r_width was saved before the radicand was moved into place_box. The width is measured from it.
  box.width = off + w + r_width + 0.16f * s;
  // Example at size 20 with a radicand of height 14.8 and depth 0.4: the sign reaches 18 up and
  // 1.2 down, the stroke is 1.2, and the box height is at least 19.2.
  box.height = std::max(box.height, h + stroke);
  // The box reaches down to the stroke's edge at the sign's corner (the joints are painted round),
  // so that a fraction bar below keeps its gap.
  box.depth = std::max(box.depth, d + stroke / 2);
  return box;
}

FormulaBox layout_scripts(const FormulaInk& ink, const json::Value& base, const json::Value* sub,
                          const json::Value* sup, const FormulaStyle& style) {
  // A large operator takes its scripts as limits.
  if (is_node(base) && tag_of(base) == "L")
    return layout_large_operator(ink, text_argument(base), sub, sup, style);

  const float s = style.size;
  FormulaBox b = layout_formula(ink, base, style);
  bool italic = b.single_italic;
  // Declared at function scope, so that `sup` can point at it for the rest of the function.
  json::Value rest_of_sup;
  if (sup) {
    if (std::optional<PrimeSplit> split = split_prime(*sup)) {
      FormulaBox prime = text_box(ink, split->prime, FormulaFamily::math, 0.92f * s, ink.colour);
      const float x = b.width + (italic ? 0.17f : 0.04f) * s;
      const float w = prime.width;
      // The prime becomes part of the base, 0.06 of the size higher. The base is then treated as
      // upright for the kern of any remaining superscript.
      place_box(b, std::move(prime), x, -0.06f * s);
      b.width = x + w;
      italic = false;
      if (split->rest.empty()) {
        sup = nullptr;
      } else {
        rest_of_sup = group_node(std::move(split->rest));
        sup = &rest_of_sup;
      }
      if (!sub && !sup) {
        b.single_italic = false;
        return b;
      }
    }
  }

  const FormulaStyle small = script_style(style);
  std::optional<FormulaBox> p, q;  // superscript, subscript
  if (sup) p = layout_formula(ink, *sup, small);
  if (sub) q = layout_formula(ink, *sub, small);

  float up = 0, down = 0;
  // Example at size 20 over "x" (height 10.8, depth 0.4): superscript "2" at 14.2 gives up =
  // max(8.4, 4.8, 5.284) = 8.4, and subscript "i" gives down = 3.6.
  if (p) up = std::max({0.42f * s, b.height - 0.3f * s, p->depth + 0.25f * s});
  if (q) down = std::max({0.18f * s, b.depth + 0.06f * s, q->height - 0.55f * s});
  // When both scripts are present, the subscript drops to at least 0.25 of the size. Together the
  // two keep at least 0.12 of the size between the superscript's bottom and the subscript's top.
  // In the example, down becomes 5, leaving a gap of 5.448, so no further shift is made.
  if (p && q) {
    down = std::max(down, 0.25f * s);
    const float gap = (up - p->depth) - (q->height - down);
    if (gap < 0.12f * s) down += 0.12f * s - gap;
  }

  const float kern = (italic ? 0.06f : 0.02f) * s;
  // Saved before the base box is moved into place_box.
  const float b_width = b.width;
  // How far the scripts reach past the base (a script may be a negative space).
  float reach = -std::numeric_limits<float>::infinity();
  if (p) reach = std::max(reach, kern + p->width);
  if (q) reach = std::max(reach, 0.02f * s + q->width);
  FormulaBox box;
  place_box(box, std::move(b), 0, 0);
  if (p) place_box(box, std::move(*p), b_width + kern, -up);
  if (q) place_box(box, std::move(*q), b_width + 0.02f * s, down);
  // The box ends at the farther-reaching script plus 0.04 of the size. Only the superscript gets
  // the italic kern; the subscript always starts 0.02 of the size after the base.
  box.width = b_width + reach + 0.04f * s;
  return box;
}

}  // namespace tn::desktop
