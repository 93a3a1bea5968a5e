#include "app/fonts.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/embedded.h"
#include "data/figure_fonts.h"

TN_DECLARE_EMBEDDED(dejavu_serif)
TN_DECLARE_EMBEDDED(dejavu_serif_italic)
TN_DECLARE_EMBEDDED(dejavu_serif_bold)

namespace tn::desktop {
namespace {

enum FontIndex { SANS, BOLD, MONO, SERIF, SERIF_IT, SERIF_BF };

#define TN_FONT_BYTES(symbol) \
  std::span<const unsigned char>(tn_embedded_##symbol, tn_embedded_##symbol##_size)

// Latin with its extensions, combining marks, Greek, general punctuation, superscripts and
// subscripts, letterlike symbols, arrows, mathematical operators, technical symbols (ceilings and
// floors), the angle brackets of the mathematical symbols, and the sun and moon of the theme
// switch.
const ImWchar GLYPH_RANGES[] = {
    0x0020, 0x024F, 0x0300, 0x036F, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2070, 0x209F,
    0x2100, 0x214F, 0x2190, 0x21FF, 0x2200, 0x22FF, 0x2300, 0x23FF, 0x27C0, 0x27EF,
    0x2600, 0x2600, 0x263E, 0x263E, 0,
};

struct FamilySpec {
  FontFamily family;
  const char* name;                        // every font of the family is added under it
  std::initializer_list<FontIndex> fonts;  // first choice first
  std::initializer_list<float> sizes;      // the sizes the screens draw it at, in points
};

// The proportional family comes first: its body size is the atlas's first font. The formula
// families are drawn once, at the size of a capability's formula, and scaled for other sizes.
const FamilySpec FAMILIES[] = {
    {FontFamily::Proportional, "proportional", {SANS}, {14.5f, 12.0f, 13.5f, 16.0f}},
    {FontFamily::Monospace, "monospace", {MONO, SANS}, {14.0f, 17.0f}},
    {FontFamily::Bold, "bold", {BOLD, SANS}, {11.5f, 13.5f, 15.0f, 17.0f, 19.0f, 22.0f, 24.0f, 26.0f}},
    {FontFamily::Math, "math", {SERIF, SANS}, {21.0f}},
    {FontFamily::MathItalic, "math-it", {SERIF_IT, SERIF, SANS}, {21.0f}},
    {FontFamily::MathBold, "math-bf", {SERIF_BF, SERIF, SANS}, {21.0f}},
};

// Whether the atlas holds the program's fonts: its first font is the body font.
bool holds_program_fonts(const ImFontAtlas& atlas) {
  return atlas.ConfigData.Size > 0 && std::strcmp(atlas.ConfigData[0].Name, FAMILIES[0].name) == 0;
}

}  // namespace

std::span<const FontData> builtin_fonts() {
  // The sans faces are the figures' own files.
  const std::span<const BuiltinFontFile> sans = figure_font_files();
  static const std::array<FontData, 6> fonts = {
      FontData{"sans", sans[0].bytes},
      FontData{"bold", sans[1].bytes},
      FontData{"mono", sans[2].bytes},
      FontData{"serif", TN_FONT_BYTES(dejavu_serif)},
      FontData{"serif-it", TN_FONT_BYTES(dejavu_serif_italic)},
      FontData{"serif-bf", TN_FONT_BYTES(dejavu_serif_bold)},
  };
  return fonts;
}

void add_program_fonts(ImFontAtlas& atlas, float pixel_scale) {
  if (!(pixel_scale > 0.0f)) pixel_scale = 1.0f;
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  const std::span<const FontData> data = builtin_fonts();
  for (const FamilySpec& spec : FAMILIES) {
    for (const float size : spec.sizes) {
      bool first = true;
      for (const FontIndex index : spec.fonts) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the bytes are part of the program
        config.MergeMode = !first;            // a merged font fills only the glyphs still missing
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        std::snprintf(config.Name, sizeof config.Name, "%s", spec.name);
        const std::span<const unsigned char> bytes = data[index].bytes;
        // The atlas does not write to data it does not own.
        atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()), size * pixel_scale, &config,
                                   GLYPH_RANGES);
        first = false;
      }
    }
  }
}

void install_fonts(float pixel_scale) {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas& atlas = *io.Fonts;
  if (!holds_program_fonts(atlas)) {
    atlas.Clear();
    add_program_fonts(atlas, pixel_scale);
  }
  // The first font is the proportional family at the body size, drawn for the atlas's scale.
  const ImFontConfig& body = atlas.ConfigData[0];
  io.FontGlobalScale = BODY_SIZE / body.SizePixels;
  io.FontDefault = body.DstFont;
}

ImFont* font(FontFamily family, float size) {
  const ImGuiIO& io = ImGui::GetIO();
  const ImFontAtlas& atlas = *io.Fonts;
  if (!holds_program_fonts(atlas)) return io.FontDefault;
  // The atlas holds the fonts as add_program_fonts adds them: family after family, size after
  // size, and the faces of each size one after the other, the first face's font first.
  int first = 0;
  for (const FamilySpec& spec : FAMILIES) {
    const int faces = static_cast<int>(spec.fonts.size());
    if (spec.family != family) {
      first += static_cast<int>(spec.sizes.size()) * faces;
      continue;
    }
    // The nearest size drawn; of sizes about as near, the first.
    const float* sizes = spec.sizes.begin();
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(spec.sizes.size()); ++i)
      if (std::abs(sizes[i] - size) < std::abs(sizes[nearest] - size) - 0.01f) nearest = i;
    const int at = first + nearest * faces;
    if (at < atlas.ConfigData.Size) return atlas.ConfigData[at].DstFont;
  }
  return io.FontDefault;
}

}  // namespace tn::desktop
