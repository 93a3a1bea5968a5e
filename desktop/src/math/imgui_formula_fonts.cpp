/*
 * Finds the atlas fonts registered for each formula family, chooses for each run the baked size
 * nearest its own, measures runs and their ink, and paints laid-out formula items into a draw
 * list. find_formula_fonts reads the atlas's font configs into a FormulaFontSet, with each
 * family's sizes sorted smallest first. ImGuiFormulaFonts keeps that set by value and answers the
 * layout's measure and ink queries through its text-aware font overload. paint_formula calls the
 * same overload, so a run is drawn with the font it was measured with.
 */
#include "math/imgui_formula_fonts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>

#include "base/unicode_text.h"

namespace tn::desktop {
namespace {

// The fonts whose first face was added under `name` (before or after the atlas is built), at
// their sizes in points, smallest first.
std::vector<SizedFont> fonts_named(const ImFontAtlas& atlas, const char* name, float to_points) {
  std::vector<SizedFont> fonts;
  // Configs in merge mode are skipped: a merged fallback face shares its DstFont with the first
  // face and would list the same font twice.
  for (const ImFontConfig& config : atlas.ConfigData)
    if (!config.MergeMode && std::strcmp(config.Name, name) == 0)
      fonts.push_back({config.SizePixels * to_points, config.DstFont});
  // Stable sorting keeps atlas order among equal sizes. nearest relies on the list being smallest
  // first.
  std::stable_sort(fonts.begin(), fonts.end(),
                   [](const SizedFont& a, const SizedFont& b) { return a.size < b.size; });
  return fonts;
}

// The glyph the font draws for a character: its own, else the font's fallback glyph.
const ImFontGlyph* glyph_of(const ImFont& font, char32_t c) {
  // FindGlyph is called through a const reference here, so the constness is cast away for the
  // call.
  return const_cast<ImFont&>(font).FindGlyph(static_cast<ImWchar>(c));
}

}  // namespace

std::optional<FormulaFontSet> find_formula_fonts(const ImGuiIO& io) {
  if (!io.Fonts) return std::nullopt;
  const ImFontAtlas& atlas = *io.Fonts;
  // A global scale of zero or less is treated as 1, so that point sizes never collapse to zero or
  // turn negative.
  const float to_points = io.FontGlobalScale > 0 ? io.FontGlobalScale : 1.0f;
  FormulaFontSet set;
  set.math = fonts_named(atlas, "math", to_points);
  set.math_it = fonts_named(atlas, "math-it", to_points);
  set.math_bf = fonts_named(atlas, "math-bf", to_points);
  // The prose font is the default font, else the atlas's first font, else none.
  const ImFont* prose = io.FontDefault ? io.FontDefault
                                       : (atlas.Fonts.empty() ? nullptr : atlas.Fonts[0]);
  set.prose = fonts_named(atlas, "prose", to_points);
  // A default font that is not named "prose" adds its own sizes to the prose list. The list is
  // then re-sorted to stay smallest first. When the default font is named "prose", its sizes are
  // already listed, so nothing is added twice.
  if (prose && prose->ConfigData && std::strcmp(prose->ConfigData->Name, "prose") != 0) {
    const std::vector<SizedFont> text = fonts_named(atlas, prose->ConfigData->Name, to_points);
    set.prose.insert(set.prose.end(), text.begin(), text.end());
    std::stable_sort(set.prose.begin(), set.prose.end(),
                     [](const SizedFont& a, const SizedFont& b) { return a.size < b.size; });
  }
  set.math_op = fonts_named(atlas, "math-op", to_points);
  // math_op may be empty, but the other lists must not be, because nearest dereferences the front
  // of the list it is given.
  if (set.math.empty() || set.math_it.empty() || set.math_bf.empty() || set.prose.empty())
    return std::nullopt;
  return set;
}

namespace {

// The ratio is at least 1 and the same in either order: ratio(12, 24) and ratio(24, 12) are both
// 2.
float ratio(float a, float b) { return a > b ? a / b : b / a; }

const SizedFont& nearest(const std::vector<SizedFont>& sizes, float size) {
  const SizedFont* best = &sizes.front();
  for (const SizedFont& s : sizes)  // of two as near, the larger (the list is smallest first)
    if (ratio(s.size, size) <= ratio(best->size, size)) best = &s;
  return *best;
}

}  // namespace

ImFont* nearest_font(const std::vector<SizedFont>& sizes, float size) {
  return nearest(sizes, size).font;
}

ImFont* ImGuiFormulaFonts::font(FormulaFamily family, float size) const {
  switch (family) {
    case FormulaFamily::math:
      return nearest_font(fonts_.math, size);
    case FormulaFamily::math_it:
      return nearest_font(fonts_.math_it, size);
    case FormulaFamily::math_bf:
      return nearest_font(fonts_.math_bf, size);
    case FormulaFamily::prose:
      return nearest_font(fonts_.prose, size);
  }
  // A family value outside the four cases falls back to the math fonts.
  return nearest_font(fonts_.math, size);
}

ImFont* ImGuiFormulaFonts::font(FormulaFamily family, std::string_view text, float size) const {
  // Only math runs can use the operator fonts. Any other family, an empty run, or a missing
  // math_op list takes the size-only choice.
  if (family != FormulaFamily::math || fonts_.math_op.empty() || text.empty())
    return font(family, size);
  const SizedFont& general = nearest(fonts_.math, size);
  const Utf8Char c = decode_utf8(text, 0);
  // Only a run of exactly one code point can use an operator font. "∑x", for example, uses the
  // general math font.
  if (c.size != text.size()) return general.font;
  const SizedFont& op = nearest(fonts_.math_op, size);
  // math_op holds only the enlarged operator glyphs. A character it lacks is drawn with the
  // general font rather than a fallback glyph.
  if (!op.font->FindGlyphNoFallback(static_cast<ImWchar>(c.code_point))) return general.font;
  // The operator font is used only when its baked size is strictly nearer; a tie keeps the general
  // font. For size 20.3 with general sizes 14 and 18 and an operator size of 20, the ratios are
  // about 1.128 against 1.015, so the operator font wins.
  return ratio(op.size, size) < ratio(general.size, size) ? op.font : general.font;
}

RunMetrics ImGuiFormulaFonts::measure(FormulaFamily family, std::string_view text,
                                      float size) const {
  ImFont& f = *font(family, text, size);
  // The scale converts the font's baked pixels to the requested size.
  const float scale = size / f.FontSize;
  RunMetrics run;
  // No wrapping: a formula's run is one line.
  run.width = f.CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
  // Glyphs are placed from the line's top with the ascent rounded to whole baked pixels.
  run.ascent = std::round(f.Ascent) * scale;
  // The descent is whatever remains, so ascent plus descent always equals `size`. With FontSize
  // 16, Ascent 12.6 and size 20, the ascent is 13 × 1.25 = 16.25 and the descent is 3.75.
  run.descent = size - run.ascent;
  return run;
}

std::optional<InkRect> ImGuiFormulaFonts::ink(FormulaFamily family, std::string_view text,
                                              float size) const {
  const ImFont& f = *font(family, text, size);
  const float scale = size / f.FontSize;
  // The result stays empty when no glyph is visible, for example in a run of spaces.
  std::optional<InkRect> ink;
  float x = 0;
  const char* s = text.data();
  const char* end = text.data() + text.size();
  while (s < end) {
    const Utf8Char ch = decode_utf8(std::string_view(s, end), 0);
    s += ch.size;
    const char32_t c = ch.code_point;
    // Line breaks add neither ink nor advance.
    if (c == '\n' || c == '\r') continue;
    const ImFontGlyph* g = glyph_of(f, c);
    if (!g) continue;
    if (g->Visible) {
      // The glyph's box is shifted by the pen's position, in coordinates measured from the line's
      // top.
      const InkRect r{x + g->X0 * scale, g->Y0 * scale, x + g->X1 * scale, g->Y1 * scale};
      if (!ink) {
        ink = r;
      } else {
        ink->x0 = std::min(ink->x0, r.x0);
        ink->y0 = std::min(ink->y0, r.y0);
        ink->x1 = std::max(ink->x1, r.x1);
        ink->y1 = std::max(ink->y1, r.y1);
      }
    }
    // Invisible glyphs such as spaces still advance the pen, so ink that follows them lands in the
    // right place.
    x += g->AdvanceX * scale;
  }
  return ink;
}

void paint_formula(ImDrawList& painter, const ImGuiFormulaFonts& fonts, ImVec2 origin,
                   const std::vector<FormulaItem>& items, ImU32 colour) {
  // Item points are relative to the box origin, which is the left end of its baseline.
  const auto at = [&](FormulaPoint p) { return ImVec2(origin.x + p.x, origin.y + p.y); };
  for (const FormulaItem& item : items) {
    std::visit(
        [&](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, FormulaText>) {
            if (it.text.empty()) return;
            // The font is chosen with the same text-aware overload that measure uses, so the drawn
            // glyphs match the measured widths.
            painter.AddText(fonts.font(it.family, it.text, it.size), it.size, at(it.top_left),
                            it.colour,
                            it.text.data(), it.text.data() + it.text.size());
          } else if constexpr (std::is_same_v<T, FormulaRect>) {
            // Shapes take the formula's `colour`. Text takes its own run colour.
            painter.AddRectFilled(at(it.min), at(it.max), colour, 0.0f);
          } else if constexpr (std::is_same_v<T, FormulaPath>) {
            // Segments with round joins. A polyline of the GUI mitres its joints, and the mitre
            // of a sharp corner (the root sign's V) points far past the corner, over what lies
            // below it, most of all with the textured lines of whole-pixel widths.
            if (it.width <= 0 || it.points.size() < 2) return;
            // n points give n − 1 segments. Each inner joint gets a filled circle as wide as the
            // line, which rounds the join.
            for (std::size_t i = 0; i + 1 < it.points.size(); ++i) {
              painter.AddLine(at(it.points[i]), at(it.points[i + 1]), colour, it.width);
              if (i > 0) painter.AddCircleFilled(at(it.points[i]), it.width / 2, colour);
            }
          } else if constexpr (std::is_same_v<T, FormulaDot>) {
            painter.AddCircleFilled(at(it.centre), it.radius, colour);
          } else {
            // The remaining alternative is drawn as a ring. A segment count of 0 lets the toolkit
            // choose how many segments to use.
            painter.AddCircle(at(it.centre), it.radius, colour, 0, it.width);
          }
        },
        item);
  }
}

}  // namespace tn::desktop
