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

// The font whose first face was added under `name` (before or after the atlas is built).
ImFont* font_named(const ImFontAtlas& atlas, const char* name) {
  for (const ImFontConfig& config : atlas.ConfigData)
    if (!config.MergeMode && std::strcmp(config.Name, name) == 0) return config.DstFont;
  return nullptr;
}

// The glyph the font draws for a character: its own, else the font's fallback glyph.
const ImFontGlyph* glyph_of(const ImFont& font, char32_t c) {
  return const_cast<ImFont&>(font).FindGlyph(static_cast<ImWchar>(c));
}

}  // namespace

std::optional<FormulaFontSet> find_formula_fonts(const ImGuiIO& io) {
  if (!io.Fonts) return std::nullopt;
  FormulaFontSet set;
  set.math = font_named(*io.Fonts, "math");
  set.math_it = font_named(*io.Fonts, "math-it");
  set.math_bf = font_named(*io.Fonts, "math-bf");
  set.prose =
      io.FontDefault ? io.FontDefault : (io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0]);
  if (!set.math || !set.math_it || !set.math_bf || !set.prose) return std::nullopt;
  return set;
}

ImFont* ImGuiFormulaFonts::font(FormulaFamily family) const {
  switch (family) {
    case FormulaFamily::math:
      return fonts_.math;
    case FormulaFamily::math_it:
      return fonts_.math_it;
    case FormulaFamily::math_bf:
      return fonts_.math_bf;
    case FormulaFamily::prose:
      return fonts_.prose;
  }
  return fonts_.math;
}

RunMetrics ImGuiFormulaFonts::measure(FormulaFamily family, std::string_view text,
                                      float size) const {
  ImFont& f = *font(family);
  const float scale = size / f.FontSize;
  RunMetrics run;
  // No wrapping: a formula's run is one line.
  run.width = f.CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
  // Glyphs are placed from the line's top with the ascent rounded to whole baked pixels.
  run.ascent = std::round(f.Ascent) * scale;
  run.descent = size - run.ascent;
  return run;
}

std::optional<InkRect> ImGuiFormulaFonts::ink(FormulaFamily family, std::string_view text,
                                              float size) const {
  const ImFont& f = *font(family);
  const float scale = size / f.FontSize;
  std::optional<InkRect> ink;
  float x = 0;
  const char* s = text.data();
  const char* end = text.data() + text.size();
  while (s < end) {
    const Utf8Char ch = decode_utf8(std::string_view(s, end), 0);
    s += ch.size;
    const char32_t c = ch.code_point;
    if (c == '\n' || c == '\r') continue;
    const ImFontGlyph* g = glyph_of(f, c);
    if (!g) continue;
    if (g->Visible) {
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
    x += g->AdvanceX * scale;
  }
  return ink;
}

void paint_formula(ImDrawList& painter, const ImGuiFormulaFonts& fonts, ImVec2 origin,
                   const std::vector<FormulaItem>& items, ImU32 colour) {
  const auto at = [&](FormulaPoint p) { return ImVec2(origin.x + p.x, origin.y + p.y); };
  for (const FormulaItem& item : items) {
    std::visit(
        [&](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, FormulaText>) {
            if (it.text.empty()) return;
            painter.AddText(fonts.font(it.family), it.size, at(it.top_left), it.colour,
                            it.text.data(), it.text.data() + it.text.size());
          } else if constexpr (std::is_same_v<T, FormulaRect>) {
            painter.AddRectFilled(at(it.min), at(it.max), colour, 0.0f);
          } else if constexpr (std::is_same_v<T, FormulaPath>) {
            // Segments with round joins. A polyline of the GUI mitres its joints, and the mitre
            // of a sharp corner (the root sign's V) points far past the corner, over what lies
            // below it, most of all with the textured lines of whole-pixel widths.
            if (it.width <= 0 || it.points.size() < 2) return;
            for (std::size_t i = 0; i + 1 < it.points.size(); ++i) {
              painter.AddLine(at(it.points[i]), at(it.points[i + 1]), colour, it.width);
              if (i > 0) painter.AddCircleFilled(at(it.points[i]), it.width / 2, colour);
            }
          } else if constexpr (std::is_same_v<T, FormulaDot>) {
            painter.AddCircleFilled(at(it.centre), it.radius, colour);
          } else {
            painter.AddCircle(at(it.centre), it.radius, colour, 0, it.width);
          }
        },
        item);
  }
}

}  // namespace tn::desktop
