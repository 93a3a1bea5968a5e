// The small pieces the screens are made of: laid-out text of several fonts and colours that
// wraps, labels, links and hover texts; columns of a fixed width; framed boxes drawn behind
// their contents; grids of equal columns and rows that wrap.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts.h"
#include "app/theme.h"

namespace tn::desktop {

// Extra vertical space before the next item, on top of the item spacing.
void add_space(float points);

// The style's text colour, for text in the default colour.
ImU32 default_text_colour();

// One run of a laid-out text.
struct TextSpan {
  std::string text;
  FontFamily family = FontFamily::Proportional;
  float size = BODY_SIZE;
  ImU32 colour = 0;
  bool italic = false;  // slanted: the interface has no italic face of its own
};

// Spans laid out as one text: where each piece of each span goes, relative to the top-left
// corner of the text.
struct TextLayout {
  struct Piece {
    std::size_t span = 0;
    std::size_t begin = 0;  // bytes of the span's text
    std::size_t end = 0;
    ImVec2 top_left;        // of the piece's line box at its size
    float baseline = 0;     // y of the line's baseline
  };
  struct Line {
    float top = 0;
    float height = 0;
    float width = 0;  // without the blanks that end it
  };
  std::vector<Piece> pieces;
  std::vector<Line> lines;
  ImVec2 size;
};

// Lays the spans out as one text wrapped at `wrap_width` (no wrapping when it is not positive):
// lines break after blanks, inside a word only when the word alone is wider than a line (never
// between a letter and its combining marks), and at "\n". The spans of a line share its
// baseline; a line is tall enough for the marks raised over its capitals. Needs the program's
// fonts in the current context.
TextLayout layout_text(const std::vector<TextSpan>& spans, float wrap_width);

// Draws laid-out spans with the top-left corner at `origin`, each combining mark over the letter
// before it.
void draw_text_layout(ImDrawList& list, ImVec2 origin, const std::vector<TextSpan>& spans,
                      const TextLayout& layout);

// The spans as one item at the cursor, wrapped at `wrap_width` (the region's remaining width
// when negative); true while the mouse is over it.
bool text_item(const std::vector<TextSpan>& spans, float wrap_width = -1.0f);
// The same with the spans laid out already.
bool text_item(const std::vector<TextSpan>& spans, const TextLayout& layout);

// One text wrapped at the region's right edge.
void label(std::string_view text, ImU32 colour, FontFamily family = FontFamily::Proportional,
           float size = BODY_SIZE, bool italic = false);

// A text that can be clicked: wrapped at the region's right edge, underlined and in
// `hover_colour` (when not 0) under the mouse; true in the frame it is clicked. Its identity is
// its text within the current ID scope.
bool link(std::string_view text, ImU32 colour, ImU32 hover_colour = 0, float size = BODY_SIZE);

// A hover text laid out to fit `room`, the inside of its tooltip: wrapped at the room's width,
// lines breaking after blanks (so between the values of a list), and when taller than the room,
// ended after the last line that fits, with " …".
struct FittedText {
  std::vector<TextSpan> spans;
  TextLayout layout;
};
FittedText fitted_hover_text(std::string_view text, ImVec2 room);

// A hover text for the last item, kept within the window: at most 32 body lines wide, and cut
// when it would be taller than the window.
void item_hover_text(std::string_view text);

// A column `width` points wide from the cursor: new lines start at its left edge, widgets that
// fill the width and text that wraps stop at its right edge. The column is one item when it ends.
class Region {
 public:
  explicit Region(float width);
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

 private:
  float work_max_x_;
  float content_max_x_;
};

// The look of a framed box.
struct BoxStyle {
  ImU32 fill = 0;
  ImU32 stroke = 0;
  float stroke_width = 0.0f;
  ImVec2 margin;  // between the frame and the contents, left-right and top-bottom
  float rounding = 0.0f;
};

// The card of the central column: fill `card`, 1-point stroke in `border`, margin 16, corners 10.
BoxStyle card_style(const Palette& palette);
inline constexpr float CARD_GAP = 10.0f;  // between cards

// A framed box `width` wide at the cursor, as tall as what `body` draws in it; the body gets the
// inner width. The frame is drawn behind the contents once they are laid out.
void boxed(float width, const BoxStyle& style, const std::function<void(float inner)>& body);

// A card of the central column followed by the gap between cards.
void card(float width, const Palette& palette, const std::function<void(float inner)>& body);

// `count` cells in rows of `columns` equal columns `gap` apart, `row_gap` extra space after each
// row; `cell(i, width)` draws cell i.
void grid(float width, std::size_t count, std::size_t columns, float gap, float row_gap,
          const std::function<void(std::size_t, float)>& cell);

// The same with every cell in a framed box; the boxes of one row are equally tall.
void boxed_grid(float width, std::size_t count, std::size_t columns, float gap, float row_gap,
                const BoxStyle& style, const std::function<void(std::size_t, float)>& cell);

// Items in a row that wraps: before each item, `place(width)` keeps it on the line of the one
// before when it fits there, else it starts the next line.
class FlowRow {
 public:
  FlowRow();
  void place(float width);
  // Whether an item `width` wide still fits on the line of the last item, `gap` after it.
  bool fits(float width, float gap) const;

 private:
  float right_;
  bool first_ = true;
};

// A row of the catalogue: the text wrapped in the region's width with `padding` around it,
// filled with the header colours when selected or under the mouse; true when clicked.
bool selectable_text(std::string_view text, bool selected, float size, ImVec2 padding);

// The width of a text on one line, in a family at a size.
float text_width(std::string_view text, FontFamily family = FontFamily::Proportional,
                 float size = BODY_SIZE);

}  // namespace tn::desktop
