#include "math/text_marks.h"

#include <imgui_internal.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "base/unicode_text.h"

namespace tn::desktop {

bool is_combining_mark(char32_t c) {
  return u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK;
}

bool has_combining_mark(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {  // no mark is ASCII
      ++at;
      continue;
    }
    const Utf8Char c = decode_utf8(text, at);
    if (is_combining_mark(c.code_point)) return true;
    at += c.size;
  }
  return false;
}

void zero_width_marks(ImFontAtlas& atlas) {
  for (ImFont* font : atlas.Fonts) {
    for (ImFontGlyph& glyph : font->Glyphs) {
      if (glyph.AdvanceX == 0.0f || !is_combining_mark(glyph.Codepoint)) continue;
      glyph.X0 -= glyph.AdvanceX;
      glyph.X1 -= glyph.AdvanceX;
      glyph.AdvanceX = 0.0f;
      if (static_cast<int>(glyph.Codepoint) < font->IndexAdvanceX.Size)
        font->IndexAdvanceX[static_cast<int>(glyph.Codepoint)] = 0.0f;
    }
  }
}

ImVec2 mark_shift(const InkBox& mark, const InkBox& under, float x_top) {
  const float dx = std::round((under.x0 + under.x1 - mark.x0 - mark.x1) * 0.5f);
  if ((mark.y0 + mark.y1) * 0.5f >= x_top) return ImVec2(dx, 0.0f);
  return ImVec2(dx, std::min(0.0f, std::round(under.y0 - std::max(x_top, mark.y1))));
}

namespace {

// The top of the face's small letters, from the top of its line, in its baked pixels; the line's
// top when the face has no "x" (then no mark counts as above the letters).
float x_height_top(const ImFont& font) {
  const ImFontGlyph* x = font.FindGlyphNoFallback(static_cast<ImWchar>('x'));
  return x != nullptr ? x->Y0 : 0.0f;
}

// The glyph the toolkit draws for a character.
const ImFontGlyph* drawn_glyph(const ImFont& font, char32_t c) {
  if (c > IM_UNICODE_CODEPOINT_MAX) c = IM_UNICODE_CODEPOINT_INVALID;
  return font.FindGlyph(static_cast<ImWchar>(c));
}

}  // namespace

float raised_mark_height(const ImFont& font, float size, std::string_view text) {
  if (!has_combining_mark(text)) return 0.0f;
  const float scale = size / font.FontSize;
  const float x_top = x_height_top(font) * scale;
  float pen = 0.0f;
  float highest = 0.0f;
  std::optional<InkBox> under;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char ch = decode_utf8(text, at);
    at += ch.size;
    const ImFontGlyph* g = drawn_glyph(font, ch.code_point);
    if (ch.code_point == '\n' || g == nullptr) {
      under.reset();
      continue;
    }
    const InkBox box{pen + g->X0 * scale, g->Y0 * scale, pen + g->X1 * scale, g->Y1 * scale};
    pen += g->AdvanceX * scale;
    if (!is_combining_mark(ch.code_point)) {
      if (g->Visible)
        under = box;
      else
        under.reset();
      continue;
    }
    // A mark the face lacks is drawn as the fallback glyph, in a place of its own.
    if (!under || !g->Visible || g->Codepoint != ch.code_point) continue;
    const float top = box.y0 + mark_shift(box, *under, x_top).y;
    under->y0 = std::min(under->y0, top);
    highest = std::min(highest, top);
  }
  return -highest;
}

namespace {

// ---- Marks in a draw list ----------------------------------------------------------------------
//
// The toolkit writes each visible glyph as four vertices: the top-left, top-right, bottom-right
// and bottom-left corners of its box, with the glyph's texture corners. A mark's glyph is known
// by its texture corner, which no other glyph of the atlas shares.

struct MarkGlyph {
  const ImFont* font = nullptr;
  ImFontGlyph glyph{};
  float x_top = 0.0f;  // of its face, in baked pixels
};

std::uint64_t uv_key(ImVec2 uv) {
  return (std::uint64_t{std::bit_cast<std::uint32_t>(uv.x)} << 32) |
         std::bit_cast<std::uint32_t>(uv.y);
}

// The mark glyphs of one built atlas, by texture corner.
struct MarkTable {
  const ImFontAtlas* atlas = nullptr;
  int fonts = 0;
  int width = 0;
  int height = 0;
  ImVec2 white;
  std::unordered_map<std::uint64_t, MarkGlyph> marks;

  bool describes(const ImFontAtlas& a) const {
    return atlas == &a && fonts == a.Fonts.Size && width == a.TexWidth && height == a.TexHeight &&
           white.x == a.TexUvWhitePixel.x && white.y == a.TexUvWhitePixel.y;
  }
  void read(const ImFontAtlas& a) {
    atlas = &a;
    fonts = a.Fonts.Size;
    width = a.TexWidth;
    height = a.TexHeight;
    white = a.TexUvWhitePixel;
    marks.clear();
    for (const ImFont* font : a.Fonts) {
      const float x_top = x_height_top(*font);
      for (const ImFontGlyph& glyph : font->Glyphs)
        if (glyph.Visible && is_combining_mark(glyph.Codepoint))
          marks.emplace(uv_key(ImVec2(glyph.U0, glyph.V0)), MarkGlyph{font, glyph, x_top});
    }
  }
};

// Each thread that draws text reads the glyphs of its context's atlas once.
const MarkTable& mark_table(const ImFontAtlas& atlas) {
  thread_local MarkTable table;
  if (!table.describes(atlas)) table.read(atlas);
  return table;
}

// Whether the four vertices are the toolkit's quad of this glyph.
bool is_glyph_quad(const ImDrawVert* v, const ImFontGlyph& g) {
  return v[0].uv.x == g.U0 && v[0].uv.y == g.V0 && v[1].uv.x == g.U1 && v[1].uv.y == g.V0 &&
         v[2].uv.x == g.U1 && v[2].uv.y == g.V1 && v[3].uv.x == g.U0 && v[3].uv.y == g.V1 &&
         v[0].pos.y == v[1].pos.y && v[1].pos.x == v[2].pos.x && v[2].pos.y == v[3].pos.y &&
         v[3].pos.x == v[0].pos.x && v[2].pos.y > v[0].pos.y;
}

bool near(float a, float b) { return std::fabs(a - b) < 0.5f; }

// Where a glyph quad puts its pen (the left end of its advance) and its line's top.
struct Placement {
  float scale = 1.0f;
  float pen = 0.0f;
  float line_top = 0.0f;
};
Placement placement_of(const ImDrawVert* v, const ImFontGlyph& g) {
  const float scale = (v[2].pos.y - v[0].pos.y) / (g.Y1 - g.Y0);
  return Placement{scale, v[0].pos.x - g.X0 * scale, v[0].pos.y - g.Y0 * scale};
}

InkBox box_of(const ImDrawVert* v) {
  return InkBox{v[0].pos.x, v[0].pos.y, v[2].pos.x, v[2].pos.y};
}

// The ink of the character drawn right before a mark placed at `mark`: the quad before the mark's
// in the list, when it is a glyph of the same face, not a mark, whose advance ends where the mark
// stands, on the same line.
std::optional<InkBox> base_before(const ImDrawVert* v, const ImFont& font, const Placement& mark) {
  for (const ImFontGlyph& g : font.Glyphs) {
    if (g.U0 != v[0].uv.x || g.V0 != v[0].uv.y) continue;
    if (!g.Visible || is_combining_mark(g.Codepoint) || !is_glyph_quad(v, g)) return std::nullopt;
    const Placement base = placement_of(v, g);
    if (!near(base.pen + g.AdvanceX * base.scale, mark.pen) || !near(base.line_top, mark.line_top))
      return std::nullopt;
    return box_of(v);
  }
  return std::nullopt;
}

}  // namespace

void place_marks(ImDrawList& list, int first_vertex) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  if (atlas == nullptr || !atlas->IsBuilt()) return;
  const MarkTable& table = mark_table(*atlas);
  if (table.marks.empty()) return;

  ImDrawVert* v = list.VtxBuffer.Data;
  const int end = list.VtxBuffer.Size;
  // The character the last mark went over, to stack a further mark on it.
  struct Stack {
    InkBox under;
    Placement at;
    int next = -1;  // the vertex right after that mark's quad
  } stack;
  for (int i = std::max(first_vertex, 0); i + 4 <= end; ++i) {
    const auto found = table.marks.find(uv_key(v[i].uv));
    if (found == table.marks.end()) continue;
    const MarkGlyph& mark = found->second;
    if (!is_glyph_quad(v + i, mark.glyph)) continue;
    const Placement at = placement_of(v + i, mark.glyph);
    std::optional<InkBox> under;
    if (stack.next == i && near(stack.at.pen, at.pen) && near(stack.at.line_top, at.line_top))
      under = stack.under;
    else if (i - 4 >= first_vertex)
      under = base_before(v + i - 4, *mark.font, at);
    if (!under) {
      stack.next = -1;
      continue;
    }
    const InkBox box = box_of(v + i);
    const ImVec2 d = mark_shift(box, *under, at.line_top + mark.x_top * at.scale);
    for (int k = i; k < i + 4; ++k) {
      v[k].pos.x += d.x;
      v[k].pos.y += d.y;
    }
    under->y0 = std::min(under->y0, box.y0 + d.y);
    stack = Stack{*under, at, i + 4};
    i += 3;
  }
}

MarksOverLetters::MarksOverLetters()
    : list_(ImGui::GetWindowDrawList()), first_vertex_(list_->VtxBuffer.Size) {}

MarksOverLetters::~MarksOverLetters() { place_marks(*list_, first_vertex_); }

}  // namespace tn::desktop
