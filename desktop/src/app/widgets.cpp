/*
 * Builds the GUI's text and box pieces on top of ImGui's internals. layout_text splits spans into
 * tokens and feeds them to LineFiller, which breaks lines at the wrap width and sets each line's
 * pieces on one baseline. draw_text_layout then draws the pieces, places combining marks and
 * slants italic vertices; text_item, label, link, selectable_text and the hover text build on
 * these two. boxed_grid draws each cell inside a Region that narrows the window's content width,
 * then draws the frames behind the cells through a draw-list splitter; boxed, card and grid are
 * forms of it.
 */
#include "app/widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "math/text_marks.h"

namespace tn::desktop {
namespace {

// The slant of slanted text: 12 degrees, as oblique faces lean.
constexpr float SLANT = 0.21f;

struct SpanFont {
  ImFont* font;
  float scale;    // from the font's baked pixels to the span's size
  float ascent;   // from the top of the span's line box to its baseline
  float descent;  // from the baseline to the bottom
};

SpanFont span_font(const TextSpan& span) {
  ImFont* f = font(span.family, span.size);
  const float scale = span.size / f->FontSize;
  // Rounding the ascent before scaling keeps ascent plus descent equal to the span's size.
  // Example: a font baked at 20 pixels with ascent 15.6, used for a 13.5 span, gives scale 0.675,
  // ascent 16 x 0.675 = 10.8 and descent 2.7.
  const float ascent = std::round(f->Ascent) * scale;
  return SpanFont{f, scale, ascent, span.size - ascent};
}

// What the line filler works on: a run of word characters, of blanks, or a line break.
enum class Kind { word, blank, newline };

struct Token {
  // Index of the span the token's bytes come from; begin and end are byte offsets into that span's
  // text.
  std::size_t span;
  std::size_t begin;
  std::size_t end;
  Kind kind;
  // Advance in points at the span's size; 0 for a line break.
  float width;
};

Kind kind_of(unsigned int c) {
  if (c == '\n') return Kind::newline;
  if (c == ' ' || c == '\t') return Kind::blank;
  // Every other code point, '\r' included, is a word character.
  return Kind::word;
}

// The code point at `at` and its length (at least 1, so that malformed text still advances).
unsigned int char_at(const std::string& text, std::size_t at, std::size_t* length) {
  unsigned int c = 0;
  const int n = ImTextCharFromUtf8(&c, text.c_str() + at, text.c_str() + text.size());
  *length = n > 0 ? static_cast<std::size_t>(n) : 1;
  return c;
}

float advance(const SpanFont& f, unsigned int c) {
  // A carriage return takes no room, so text with "\r\n" line ends lays out like text with "\n".
  if (c == '\r') return 0.0f;
  return f.font->GetCharAdvance(static_cast<ImWchar>(c)) * f.scale;
}

std::vector<Token> tokens_of(const std::vector<TextSpan>& spans, const std::vector<SpanFont>& fonts) {
  std::vector<Token> tokens;
  for (std::size_t s = 0; s < spans.size(); ++s) {
    const std::string& text = spans[s].text;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t length = 0;
      const unsigned int c = char_at(text, at, &length);
      const Kind kind = kind_of(c);
      const float w = kind == Kind::newline ? 0.0f : advance(fonts[s], c);
      // Neighbouring characters of the same kind and span merge into one token. Line breaks never
      // merge, so two '\n' give two tokens and close two lines.
      if (kind != Kind::newline && !tokens.empty() && tokens.back().span == s &&
          tokens.back().kind == kind && tokens.back().end == at) {
        tokens.back().end = at + length;
        tokens.back().width += w;
      } else {
        tokens.push_back(Token{s, at, at + length, kind, w});
      }
      at += length;
    }
  }
  return tokens;
}

class LineFiller {
 public:
  LineFiller(const std::vector<TextSpan>& spans, const std::vector<SpanFont>& fonts, float wrap)
      : spans_(spans), fonts_(fonts), wrap_(wrap > 0.0f ? wrap : FLT_MAX) {}

  // A word made of tokens from one or more spans, kept on one line when it fits one.
  void word(std::vector<Token>::const_iterator first, std::vector<Token>::const_iterator last) {
    float width = 0.0f;
    for (auto t = first; t != last; ++t) width += t->width;
    // A word that does not fit after text already on the line starts a new line; a word at the
    // start of a line is never moved.
    if (x_ > 0.0f && x_ + width > wrap_) close_line();
    // Example with wrap 100 and x 60: a word 30 wide fits and is appended as it is; a word 50 wide
    // first closes the line, then fits at x 0.
    if (width <= wrap_ - x_) {
      for (auto t = first; t != last; ++t) append(*t);
      return;
    }
    // Wider than a line: broken between characters, never between a letter and its marks.
    for (auto t = first; t != last; ++t) {
      const std::string& text = spans_[t->span].text;
      std::size_t at = t->begin;
      while (at < t->end) {
        std::size_t length = 0;
        const unsigned int c = char_at(text, at, &length);
        const float w = advance(fonts_[t->span], c);
        // At least one character goes on each line (x_ > 0), so a character wider than the wrap
        // still advances; a combining mark always stays with the character before it.
        if (x_ > 0.0f && x_ + w > wrap_ && !is_combining_mark(c)) close_line();
        append(Token{t->span, at, at + length, Kind::word, w});
        at += length;
      }
    }
  }

  // Blanks are appended even past the wrap edge. They move x_ but not the ink width, so trailing
  // blanks make no line wider.
  void blank(const Token& token) { append(token); }
  void newline(std::size_t span) {
    // An empty line takes its height from the largest span whose newline ends it.
    if (pieces_in_line_ == 0) empty_line_size_ = std::max(empty_line_size_, spans_[span].size);
    close_line();
  }

  TextLayout finish() {
    // A last line with no pieces, as after a trailing newline, is not added, but empty input still
    // gets one line.
    if (pieces_in_line_ > 0 || layout_.lines.empty()) close_line();
    for (const TextLayout::Line& line : layout_.lines)
      layout_.size.x = std::max(layout_.size.x, line.width);
    layout_.size.y = y_;
    return std::move(layout_);
  }

 private:
  void append(const Token& token) {
    TextLayout::Piece* last = layout_.pieces.empty() ? nullptr : &layout_.pieces.back();
    // Contiguous bytes of the same span on the current line extend the last piece instead of
    // adding one.
    if (pieces_in_line_ > 0 && last->span == token.span && last->end == token.begin) {
      last->end = token.end;
    } else {
      layout_.pieces.push_back(TextLayout::Piece{token.span, token.begin, token.end,
                                                 ImVec2(x_, 0.0f), 0.0f});
      ++pieces_in_line_;
    }
    x_ += token.width;
    if (token.kind != Kind::blank) ink_width_ = x_;
  }

  void close_line() {
    // The current line's pieces are the last pieces_in_line_ entries.
    const std::size_t first = layout_.pieces.size() - pieces_in_line_;
    float ascent = 0.0f;
    float descent = 0.0f;
    for (std::size_t i = first; i < layout_.pieces.size(); ++i) {
      const TextLayout::Piece& piece = layout_.pieces[i];
      const SpanFont& f = fonts_[piece.span];
      // A mark raised over a capital may reach above the line box: the line makes room for it.
      const TextSpan& span = spans_[piece.span];
      const std::string_view text =
          std::string_view(span.text).substr(piece.begin, piece.end - piece.begin);
      ascent = std::max(ascent, f.ascent + raised_mark_height(*f.font, span.size, text));
      descent = std::max(descent, f.descent);
    }
    float height = ascent + descent;
    if (pieces_in_line_ == 0) {
      // For a line with no pieces: the recorded newline size, else the first span's size, else
      // BODY_SIZE when there are no spans.
      height = empty_line_size_ > 0.0f ? empty_line_size_
                                       : (spans_.empty() ? BODY_SIZE : spans_.front().size);
    }
    for (std::size_t i = first; i < layout_.pieces.size(); ++i) {
      TextLayout::Piece& piece = layout_.pieces[i];
      // All pieces share the line's baseline, and each piece's top is its own ascent above it.
      // Example: ascents 10.8 and 14 put the baseline 14 below the line's top and the smaller
      // piece's top 3.2 below it.
      piece.baseline = y_ + ascent;
      piece.top_left.y = piece.baseline - fonts_[piece.span].ascent;
    }
    // The line's width is its ink width, which ends at its last non-blank token.
    layout_.lines.push_back(TextLayout::Line{y_, height, ink_width_});
    y_ += height;
    x_ = 0.0f;
    ink_width_ = 0.0f;
    pieces_in_line_ = 0;
    empty_line_size_ = 0.0f;
  }

  const std::vector<TextSpan>& spans_;
  const std::vector<SpanFont>& fonts_;
  float wrap_;
  TextLayout layout_;
  float x_ = 0.0f;
  float y_ = 0.0f;
  float ink_width_ = 0.0f;
  std::size_t pieces_in_line_ = 0;
  float empty_line_size_ = 0.0f;
};

std::string_view trim_trailing_blanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// While the GUI logs what it shows (to the clipboard, or for a test), the text goes there too.
void log_spans(ImVec2 at, const std::vector<TextSpan>& spans) {
  if (!ImGui::GetCurrentContext()->LogEnabled) return;
  std::string text;
  for (const TextSpan& span : spans) text += span.text;
  ImGui::LogRenderedText(&at, text.c_str(), text.c_str() + text.size());
}

}  // namespace

void add_space(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points); }

ImU32 default_text_colour() { return ImGui::GetColorU32(ImGuiCol_Text); }

TextLayout layout_text(const std::vector<TextSpan>& spans, float wrap_width) {
  std::vector<SpanFont> fonts;
  fonts.reserve(spans.size());
  for (const TextSpan& span : spans) fonts.push_back(span_font(span));
  const std::vector<Token> tokens = tokens_of(spans, fonts);
  LineFiller filler(spans, fonts, wrap_width);
  // Consecutive word tokens are handed over as one word even across spans, so a word set in two
  // styles wraps as a unit.
  for (auto t = tokens.begin(); t != tokens.end();) {
    if (t->kind == Kind::newline) {
      filler.newline(t->span);
      ++t;
    } else if (t->kind == Kind::blank) {
      filler.blank(*t);
      ++t;
    } else {
      auto last = t;
      while (last != tokens.end() && last->kind == Kind::word) ++last;
      filler.word(t, last);
      t = last;
    }
  }
  return filler.finish();
}

void draw_text_layout(ImDrawList& list, ImVec2 origin, const std::vector<TextSpan>& spans,
                      const TextLayout& layout) {
  for (const TextLayout::Piece& piece : layout.pieces) {
    const TextSpan& span = spans[piece.span];
    const char* begin = span.text.c_str() + piece.begin;
    const char* end = span.text.c_str() + piece.end;
    const ImVec2 at(origin.x + piece.top_left.x, origin.y + piece.top_left.y);
    // Vertices added from here on belong to this piece alone, so the mark placement and the slant
    // below touch only them.
    const int first_vertex = list.VtxBuffer.Size;
    list.AddText(font(span.family, span.size), span.size, at, span.colour, begin, end);
    if (has_combining_mark(std::string_view(begin, static_cast<std::size_t>(end - begin))))
      place_marks(list, first_vertex);
    if (!span.italic) continue;
    const float baseline = origin.y + piece.baseline;
    for (int v = first_vertex; v < list.VtxBuffer.Size; ++v)
      list.VtxBuffer[v].pos.x += (baseline - list.VtxBuffer[v].pos.y) * SLANT;
  }
}

bool text_item(const std::vector<TextSpan>& spans, float wrap_width) {
  // A negative wrap width means the available width, at least 1; zero is passed on to layout_text,
  // where it means no wrapping.
  if (wrap_width < 0.0f) wrap_width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  return text_item(spans, layout_text(spans, wrap_width));
}

bool text_item(const std::vector<TextSpan>& spans, const TextLayout& layout) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // The text starts at the cursor, lowered by the current line's text baseline offset.
  const ImVec2 at(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
  const ImRect bb(at, ImVec2(at.x + layout.size.x, at.y + layout.size.y));
  ImGui::ItemSize(layout.size, 0.0f);
  // A clipped item is neither drawn nor logged, and reports no hover.
  if (!ImGui::ItemAdd(bb, 0)) return false;
  draw_text_layout(*window->DrawList, at, spans, layout);
  log_spans(at, spans);
  return ImGui::IsItemHovered();
}

void label(std::string_view text, ImU32 colour, FontFamily family, float size, bool italic) {
  text_item({TextSpan{std::string(text), family, size, colour, italic}});
}

bool link(std::string_view text, ImU32 colour, ImU32 hover_colour, float size) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  std::vector<TextSpan> spans{TextSpan{std::string(text), FontFamily::Proportional, size, colour}};
  const TextLayout layout = layout_text(spans, std::max(ImGui::GetContentRegionAvail().x, 1.0f));
  const ImVec2 at(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
  const ImRect bb(at, ImVec2(at.x + layout.size.x, at.y + layout.size.y));
  // The ID comes from the text, so two links with the same text in one ID scope share an ID.
  const ImGuiID id = window->GetID(text.data(), text.data() + text.size());
  ImGui::ItemSize(layout.size, 0.0f);
  if (!ImGui::ItemAdd(bb, id)) return false;
  bool hovered = false;
  bool held = false;
  const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
  // A hover colour of 0 keeps the normal colour; any other hover colour is used for both the text
  // and the underline.
  if (hovered && hover_colour != 0) colour = spans.front().colour = hover_colour;
  draw_text_layout(*window->DrawList, at, spans, layout);
  log_spans(at, spans);
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    for (const TextLayout::Line& line : layout.lines) {
      // One underline per line, on the line's bottom pixel row, snapped to a pixel centre: top 0
      // and height 17 at y 100.3 give floor(116.3) + 0.5 = 116.5. It spans the ink width, so
      // trailing blanks are not underlined.
      const float y = std::floor(at.y + line.top + line.height - 1.0f) + 0.5f;
      window->DrawList->AddLine(ImVec2(at.x, y), ImVec2(at.x + line.width, y), colour, 1.0f);
    }
  }
  return pressed;
}

FittedText fitted_hover_text(std::string_view text, ImVec2 room) {
  const float width = std::max(room.x, 1.0f);
  FittedText fitted{{TextSpan{std::string(text), FontFamily::Proportional, BODY_SIZE,
                              default_text_colour()}},
                    {}};
  fitted.layout = layout_text(fitted.spans, width);
  if (fitted.layout.size.y <= room.y) return fitted;
  // Too tall: the lines that fit, with the ellipsis after the last of them (one line fewer when
  // the ellipsis would need a line of its own).
  const TextLayout whole = std::move(fitted.layout);
  std::size_t keep = 0;
  float height = 0.0f;
  // Counts the whole lines that fit. The full layout does not fit, so keep stays below the line
  // count and lines[keep] is valid.
  while (keep < whole.lines.size() && height + whole.lines[keep].height <= room.y)
    height += whole.lines[keep++].height;
  for (; keep > 0; --keep) {
    // The first byte of line `keep`: where its first piece begins.
    std::size_t end = text.size();
    for (const TextLayout::Piece& piece : whole.pieces) {
      // The first piece whose top is at or below the top of line keep opens that line; its begin
      // is a byte offset into `text`, since there is only one span.
      if (piece.top_left.y >= whole.lines[keep].top - 0.01f) {
        end = piece.begin;
        break;
      }
    }
    fitted.spans.front().text =
        std::string(trim_trailing_blanks(text.substr(0, end))) + " \u2026";
    fitted.layout = layout_text(fitted.spans, width);
    // Otherwise the ellipsis pushed the text onto another line, so the next pass tries one line
    // fewer.
    if (fitted.layout.size.y <= room.y) return fitted;
  }
  // When not even one line with the ellipsis fits, the ellipsis alone is shown.
  fitted.spans.front().text = "\u2026";
  fitted.layout = layout_text(fitted.spans, width);
  return fitted;
}

void item_hover_text(std::string_view text) {
  if (!ImGui::IsItemHovered()) return;
  // The tooltip's frame: the distance the GUI keeps from the screen's edges, the padding and the
  // border, on both sides.
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ImVec2 frame(
      2.0f * (style.DisplaySafeAreaPadding.x + style.WindowPadding.x + style.PopupBorderSize),
      2.0f * (style.DisplaySafeAreaPadding.y + style.WindowPadding.y + style.PopupBorderSize));
  // At most 32 body sizes wide, and never wider or taller than the display minus the tooltip's
  // frame.
  const ImVec2 room(std::min(BODY_SIZE * 32.0f, display.x - frame.x), display.y - frame.y);
  const FittedText fitted = fitted_hover_text(text, room);
  ImGui::BeginTooltip();
  text_item(fitted.spans, fitted.layout);
  ImGui::EndTooltip();
}

Region::Region(float width) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::BeginGroup();
  // Both right edges are saved, then set to the cursor x plus the width, so the available width,
  // wrapping and right-aligned items inside see only the region; a negative width gives 0.
  work_max_x_ = window->WorkRect.Max.x;
  content_max_x_ = window->ContentRegionRect.Max.x;
  const float right = window->DC.CursorPos.x + std::max(width, 0.0f);
  window->WorkRect.Max.x = right;
  window->ContentRegionRect.Max.x = right;
}

// Restores both edges on the current window and closes the group, so the region must end in the
// window it began in; the group's rectangle becomes the last item.
Region::~Region() {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  window->WorkRect.Max.x = work_max_x_;
  window->ContentRegionRect.Max.x = content_max_x_;
  ImGui::EndGroup();
}

BoxStyle card_style(const Palette& palette) {
  return BoxStyle{palette.card.u32(), palette.border.u32(), 1.0f, ImVec2(16.0f, 16.0f), 10.0f};
}

namespace {

void draw_frame(ImDrawList& list, ImVec2 min, ImVec2 max, const BoxStyle& style) {
  // Nothing is filled when the fill is 0, and no outline is drawn for a stroke width of 0 or less.
  if (style.fill != 0) list.AddRectFilled(min, max, style.fill, style.rounding);
  if (style.stroke_width > 0.0f)
    list.AddRect(min, max, style.stroke, style.rounding, 0, style.stroke_width);
}

// Ends a block that began at `top_left`: the cursor goes below it, `height` further down.
void end_block(ImVec2 top_left, float width, float height) {
  ImGui::SetCursorScreenPos(top_left);
  ImGui::Dummy(ImVec2(width, std::max(height, 0.0f)));
}

}  // namespace

void boxed(float width, const BoxStyle& style, const std::function<void(float inner)>& body) {
  // A box is a grid of one cell in one column.
  boxed_grid(width, 1, 1, 0.0f, 0.0f, style, [&](std::size_t, float inner) { body(inner); });
}

void card(float width, const Palette& palette, const std::function<void(float inner)>& body) {
  // Each card is followed by CARD_GAP of space.
  boxed(width, card_style(palette), body);
  add_space(CARD_GAP);
}

void grid(float width, std::size_t count, std::size_t columns, float gap, float row_gap,
          const std::function<void(std::size_t, float)>& cell) {
  boxed_grid(width, count, columns, gap, row_gap, BoxStyle{}, cell);
}

void boxed_grid(float width, std::size_t count, std::size_t columns, float gap, float row_gap,
                const BoxStyle& style, const std::function<void(std::size_t, float)>& cell) {
  columns = std::max<std::size_t>(columns, 1);
  // Example: width 600, 3 columns and gap 12 give (600 - 24) / 3 = 192 per column, and 160 inside
  // with a 16-point margin.
  const float column_width =
      std::max((width - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns), 1.0f);
  const float inner = std::max(column_width - 2.0f * style.margin.x, 1.0f);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  for (std::size_t row = 0; row < count; row += columns) {
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    // The last row may hold fewer cells: 7 cells in 3 columns give rows of 3, 3 and 1.
    const std::size_t cells = std::min(columns, count - row);
    // The contents first, in front; then the frames behind them, all as tall as the tallest.
    ImDrawListSplitter splitter;
    splitter.Split(&list, 2);
    splitter.SetCurrentChannel(&list, 1);
    float bottom = top_left.y;
    for (std::size_t j = 0; j < cells; ++j) {
      const float x = top_left.x + static_cast<float>(j) * (column_width + gap);
      ImGui::SetCursorScreenPos(ImVec2(x + style.margin.x, top_left.y + style.margin.y));
      ImGui::PushID(static_cast<int>(row + j));
      {
        Region region(inner);
        cell(row + j, inner);
      }
      ImGui::PopID();
      // The last item is the Region's group, so this is the bottom of the cell's contents.
      bottom = std::max(bottom, ImGui::GetItemRectMax().y);
    }
    // Adds the bottom margin; a row of empty cells still gets a box twice the margin high.
    bottom = std::max(bottom + style.margin.y, top_left.y + 2.0f * style.margin.y);
    // The frames are drawn once the row's height is known, into channel 0, which Merge puts behind
    // the contents in channel 1.
    splitter.SetCurrentChannel(&list, 0);
    for (std::size_t j = 0; j < cells; ++j) {
      const float x = top_left.x + static_cast<float>(j) * (column_width + gap);
      draw_frame(list, ImVec2(x, top_left.y), ImVec2(x + column_width, bottom), style);
    }
    splitter.Merge(&list);
    // Moves the cursor under the whole row with a dummy item as wide as the grid, so what follows
    // is laid out below it.
    end_block(top_left, width, bottom - top_left.y);
    add_space(row_gap);
  }
}

// The right edge is read once, when the row is made.
FlowRow::FlowRow() : right_(ImGui::GetContentRegionMaxAbs().x) {}

void FlowRow::place(float width) {
  // The first item stays where the cursor is.
  if (first_) {
    first_ = false;
    return;
  }
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const float spacing = g.Style.ItemSpacing.x;
  // An item that fits after the last one, with 0.5 point of tolerance, joins its line; otherwise
  // it falls to the next line, where ImGui puts it by default.
  if (g.LastItemData.Rect.Max.x + spacing + width <= right_ + 0.5f) ImGui::SameLine(0.0f, spacing);
}

bool FlowRow::fits(float width, float gap) const {
  // The same test with the caller's gap, and nothing is placed.
  return ImGui::GetCurrentContext()->LastItemData.Rect.Max.x + gap + width <= right_ + 0.5f;
}

bool selectable_text(std::string_view text, bool selected, float size, ImVec2 padding) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // At least the padding on both sides plus 1, so the text always gets a width of at least 1.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 2.0f * padding.x + 1.0f);
  const std::vector<TextSpan> spans{
      TextSpan{std::string(text), FontFamily::Proportional, size, default_text_colour()}};
  const TextLayout layout = layout_text(spans, width - 2.0f * padding.x);
  const ImVec2 at = window->DC.CursorPos;
  const ImVec2 extent(width, layout.size.y + 2.0f * padding.y);
  const ImRect bb(at, ImVec2(at.x + extent.x, at.y + extent.y));
  const ImGuiID id = window->GetID(text.data(), text.data() + text.size());
  ImGui::ItemSize(extent, 0.0f);
  if (!ImGui::ItemAdd(bb, id)) return false;
  bool hovered = false;
  bool held = false;
  const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
  if (selected || hovered) {
    // The selected fill takes precedence over the hover fill.
    const ImU32 fill = ImGui::GetColorU32(selected ? ImGuiCol_Header : ImGuiCol_HeaderHovered);
    window->DrawList->AddRectFilled(bb.Min, bb.Max, fill, 4.0f);
  }
  draw_text_layout(*window->DrawList, ImVec2(at.x + padding.x, at.y + padding.y), spans, layout);
  log_spans(at, spans);
  return pressed;
}

float text_width(std::string_view text, FontFamily family, float size) {
  // The width of the text with no wrapping, as ImGui's CalcTextSizeA measures it at this size.
  return font(family, size)
      ->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size())
      .x;
}

}  // namespace tn::desktop
