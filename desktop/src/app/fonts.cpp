#include "app/fonts.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/embedded.h"

TN_DECLARE_EMBEDDED(font_sans)
TN_DECLARE_EMBEDDED(font_bold)
TN_DECLARE_EMBEDDED(font_mono)
TN_DECLARE_EMBEDDED(font_serif)
TN_DECLARE_EMBEDDED(font_serif_it)
TN_DECLARE_EMBEDDED(font_serif_bf)

namespace tn::desktop {
namespace {

enum FontIndex { SANS, BOLD, MONO, SERIF, SERIF_IT, SERIF_BF };

#define TN_FONT_BYTES(symbol) \
  std::span<const unsigned char>(tn_embedded_##symbol, tn_embedded_##symbol##_size)

// Latin with its extensions, combining marks, Greek, general punctuation, letterlike symbols,
// arrows, mathematical operators, and the sun and moon of the theme switch.
const ImWchar GLYPH_RANGES[] = {
    0x0020, 0x024F, 0x0300, 0x036F, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2100, 0x214F,
    0x2190, 0x21FF, 0x2200, 0x22FF, 0x2600, 0x2600, 0x263E, 0x263E, 0,
};

struct FamilySpec {
  FontFamily family;
  std::initializer_list<FontIndex> fonts;  // first choice first
  std::initializer_list<float> sizes;      // the sizes the screens draw it at, in points
};

// The proportional family comes first: its body size is the atlas's first font.
const FamilySpec FAMILIES[] = {
    {FontFamily::Proportional, {SANS}, {14.5f, 12.0f, 13.5f, 16.0f}},
    {FontFamily::Monospace, {MONO, SANS}, {14.0f, 17.0f}},
    {FontFamily::Bold, {BOLD, SANS}, {11.5f, 13.5f, 15.0f, 17.0f, 19.0f, 22.0f, 24.0f, 26.0f}},
    {FontFamily::Math, {SERIF, SANS}, {15.5f, 21.0f}},
    {FontFamily::MathItalic, {SERIF_IT, SERIF, SANS}, {15.5f, 21.0f}},
    {FontFamily::MathBold, {SERIF_BF, SERIF, SANS}, {15.5f, 21.0f}},
};

// Installed fonts are named "tn-<family>-<size in tenths of a point>".
constexpr const char* NAME_PREFIX = "tn-";

bool read_name(const ImFontConfig& config, int& family, int& tenths) {
  return std::strncmp(config.Name, NAME_PREFIX, 3) == 0 &&
         std::sscanf(config.Name, "tn-%d-%d", &family, &tenths) == 2;
}

}  // namespace

std::span<const FontData> builtin_fonts() {
  static const std::array<FontData, 6> fonts = {
      FontData{"sans", TN_FONT_BYTES(font_sans)},
      FontData{"bold", TN_FONT_BYTES(font_bold)},
      FontData{"mono", TN_FONT_BYTES(font_mono)},
      FontData{"serif", TN_FONT_BYTES(font_serif)},
      FontData{"serif-it", TN_FONT_BYTES(font_serif_it)},
      FontData{"serif-bf", TN_FONT_BYTES(font_serif_bf)},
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
        std::snprintf(config.Name, sizeof config.Name, "tn-%d-%d", static_cast<int>(spec.family),
                      static_cast<int>(std::lround(size * 10.0f)));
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
  int family = 0;
  int tenths = 0;
  if (atlas.ConfigData.Size == 0 || !read_name(atlas.ConfigData[0], family, tenths)) {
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
  ImFont* best = nullptr;
  int best_distance = 0;
  const int wanted = static_cast<int>(std::lround(size * 10.0f));
  for (const ImFontConfig& config : io.Fonts->ConfigData) {
    int f = 0;
    int tenths = 0;
    if (config.MergeMode || !read_name(config, f, tenths) || f != static_cast<int>(family))
      continue;
    const int distance = std::abs(tenths - wanted);
    if (best == nullptr || distance < best_distance) {
      best = config.DstFont;
      best_distance = distance;
    }
  }
  if (best != nullptr) return best;
  if (io.FontDefault != nullptr) return io.FontDefault;
  return io.Fonts->Fonts.Size > 0 ? io.Fonts->Fonts[0] : nullptr;
}

}  // namespace tn::desktop
