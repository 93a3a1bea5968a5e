#include "app/fonts.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <system_error>
#include <thread>
#include <vector>

#include "core/embedded.h"
#include "data/figure_fonts.h"
#include "math/text_marks.h"

TN_DECLARE_EMBEDDED(dejavu_serif)
TN_DECLARE_EMBEDDED(dejavu_serif_italic)
TN_DECLARE_EMBEDDED(dejavu_serif_bold)

namespace tn::desktop {
namespace {

enum FontIndex { SANS, BOLD, MONO, SERIF, SERIF_IT, SERIF_BF };

#define TN_FONT_BYTES(symbol) \
  std::span<const unsigned char>(tn_embedded_##symbol, tn_embedded_##symbol##_size)

// What a user can type, as far as the DejaVu faces draw it: Latin with all its extensions,
// spacing modifiers and combining marks, Greek, Cyrillic, general punctuation, super- and
// subscripts, currency signs, letterlike symbols, number forms, arrows, mathematical operators;
// besides, the ceilings and floors, the angle brackets, the sun and moon of the theme switch, and
// the replacement character, which every font draws for a character that none of its faces has.
// The atlas holds a glyph only where a face has one.
const ImWchar TEXT_RANGES[] = {
    0x0020, 0x052F,  // Latin, Latin-1, Latin Extended-A and -B, IPA, modifiers, marks, Greek,
                     // Cyrillic and its supplement
    0x1D2C, 0x1D6A,  // modifier letters: raised and lowered letters (xᵢ)
    0x1E00, 0x1EFF,  // Latin Extended Additional
    0x2000, 0x22FF,  // punctuation, scripts, currency, letterlike, number forms, arrows, operators
    0x2308, 0x230B,  // ceilings and floors
    0x27E8, 0x27E9,  // angle brackets
    0x2C60, 0x2C7F,  // Latin Extended-C
    0xA720, 0xA7FF,  // Latin Extended-D
    0x2600, 0x2600, 0x263E, 0x263E, 0xFFFD, 0xFFFD, 0,
};

// What the bold family draws: headings, titles, labels and computed values, all of them the
// program's own text and numbers, never what a user typed. Latin-1 and Latin Extended-A, the
// y with macron, combining marks, Greek, punctuation, scripts, currency signs, letterlike
// symbols, arrows, operators, ceilings and floors, angle brackets, the sun and moon and the
// replacement character.
const ImWchar HEADING_RANGES[] = {
    0x0020, 0x017F, 0x0232, 0x0233, 0x0300, 0x036F, 0x0370, 0x03FF, 0x2000, 0x20CF,
    0x2100, 0x214F, 0x2190, 0x21FF, 0x2200, 0x22FF, 0x2308, 0x230B, 0x27E8, 0x27E9,
    0x2600, 0x2600, 0x263E, 0x263E, 0xFFFD, 0xFFFD, 0,
};

// What the built-in formulas are set from: Latin-1, Greek letters, dashes, quotes, the ellipsis
// and the primes, a few letterlike symbols and arrows, the mathematical operators a formula
// uses, ceilings and floors, angle brackets; the sun and moon and the replacement character as
// above.
const ImWchar FORMULA_RANGES[] = {
    0x0020, 0x00FF, 0x0391, 0x03C9, 0x03D1, 0x03D1, 0x03D5, 0x03D5, 0x03F5, 0x03F5,
    0x2010, 0x2037, 0x2102, 0x2102, 0x2113, 0x2113, 0x2115, 0x2115, 0x211A, 0x211A,
    0x211D, 0x211D, 0x2124, 0x2124, 0x2190, 0x2194, 0x21D2, 0x21D2, 0x21D4, 0x21D4,
    0x2200, 0x2248, 0x2260, 0x2265, 0x226A, 0x226B, 0x2282, 0x2287, 0x2295, 0x2299,
    0x22C0, 0x22C5, 0x22EE, 0x22F1, 0x2308, 0x230B, 0x27E8, 0x27E9, 0x2600, 0x2600,
    0x263E, 0x263E, 0xFFFD, 0xFFFD, 0,
};

// Words inside a formula: Latin-1, Greek letters and punctuation.
const ImWchar PROSE_RANGES[] = {0x0020, 0x00FF, 0x0391, 0x03C9, 0x2010, 0x2037, 0xFFFD, 0xFFFD, 0};

// The large operators: drawn enlarged, one glyph to a run.
const ImWchar LARGE_OPERATOR_RANGES[] = {0x220F, 0x2211, 0x222B, 0x2233, 0x22C0, 0x22C3,
                                         0xFFFD, 0xFFFD, 0};

// The sizes formulas draw their runs at, in points: a capability's equation (21, display
// style) and a condition (15.5, text style), each with its scripts (0.71 of the size) and the
// scripts of scripts (0.71 again). Deeper scripts, at half the size, take the fonts of the
// scripts of scripts, less than 1% larger.
constexpr float EQUATION = 21.0f;
constexpr float CONDITION = 15.5f;
constexpr float SCRIPT = 0.71f;
constexpr float SCRIPT_SCRIPT = 0.71f * 0.71f;
#define TN_FORMULA_SIZES(f)                                                                  \
  {                                                                                          \
    (f) * EQUATION, (f) * SCRIPT * EQUATION, (f) * SCRIPT_SCRIPT * EQUATION, (f) * CONDITION, \
        (f) * SCRIPT * CONDITION, (f) * SCRIPT_SCRIPT * CONDITION                            \
  }

struct FamilySpec {
  FontFamily family;
  const char* name;                        // every font of the family is added under it
  std::initializer_list<FontIndex> fonts;  // first choice first
  std::initializer_list<float> sizes;      // the sizes the screens draw it at, in points
  const ImWchar* ranges;
};

// The proportional family comes first: its body size is the atlas's first font. The formula
// families are baked at every size a formula draws them at. "prose" is the proportional face at
// the sizes of a formula's words (0.94 of the formula's size), and "math-op" the upright face at
// the sizes of the enlarged operators: 1.45 (sums, products) and 1.75 (integrals) of a display
// formula, 1.1 and 1.25 in text style, where a formula's fraction parts and conditions are.
const FamilySpec FAMILIES[] = {
    {FontFamily::Proportional, "proportional", {SANS}, {14.5f, 12.0f, 13.5f, 16.0f}, TEXT_RANGES},
    {FontFamily::Monospace, "monospace", {MONO, SANS}, {14.0f, 17.0f}, TEXT_RANGES},
    {FontFamily::Bold,
     "bold",
     {BOLD, SANS},
     {11.5f, 13.5f, 15.0f, 17.0f, 19.0f, 22.0f, 24.0f, 26.0f},
     HEADING_RANGES},
    {FontFamily::Math, "math", {SERIF, SANS}, TN_FORMULA_SIZES(1.0f), FORMULA_RANGES},
    {FontFamily::MathItalic, "math-it", {SERIF_IT, SERIF, SANS}, TN_FORMULA_SIZES(1.0f),
     FORMULA_RANGES},
    {FontFamily::MathBold, "math-bf", {SERIF_BF, SERIF, SANS}, TN_FORMULA_SIZES(1.0f),
     FORMULA_RANGES},
    {FontFamily::Prose, "prose", {SANS}, TN_FORMULA_SIZES(0.94f), PROSE_RANGES},
    {FontFamily::MathOperator,
     "math-op",
     {SERIF, SANS},
     {1.45f * EQUATION, 1.75f * EQUATION, 1.1f * EQUATION, 1.25f * EQUATION,
      1.1f * SCRIPT * EQUATION, 1.25f * SCRIPT * EQUATION, 1.1f * CONDITION, 1.25f * CONDITION,
      1.1f * SCRIPT * CONDITION, 1.25f * SCRIPT * CONDITION},
     LARGE_OPERATOR_RANGES},
};

#undef TN_FORMULA_SIZES

// Whether the atlas holds the program's fonts: its first font is the body font.
bool holds_program_fonts(const ImFontAtlas& atlas) {
  return atlas.ConfigData.Size > 0 && std::strcmp(atlas.ConfigData[0].Name, FAMILIES[0].name) == 0;
}

// ---- Building the atlas on several threads ----------------------------------------------------
//
// The atlas holds some sixty fonts of up to two thousand glyphs each; rasterising them one after
// the other takes most of the time to the first frame. The fonts are dealt out in shares of about
// equal work: the first share is built in the atlas itself, the others in atlases of their own
// on threads of their own, all by the stock builder and all as wide as the atlas. Their pictures
// are then stacked under the atlas's own and their glyphs copied into the atlas's fonts with
// their texture coordinates moved, so that the atlas ends as if built in one piece.

constexpr unsigned MAX_SHARES = 4;

// The width of every piece, so that they stack: as the stock builder chooses it, 4096 for a
// large surface (a window of twice the pixels), else 2048. A glyph's box takes about 0.4 of the
// size squared.
int atlas_width(double work) { return 0.4 * work >= 4096.0 * 4096.0 * 0.7 ? 4096 : 2048; }

// One font of the atlas: a first config and the configs merged into it after it.
struct FontGroup {
  int first = 0;
  int count = 0;
  double work = 0;
};

int range_length(const ImWchar* ranges) {
  int n = 0;
  for (const ImWchar* r = ranges; r && r[0]; r += 2) n += r[1] - r[0] + 1;
  return n;
}

// A share's own atlas, holding copies of its configs (the font data stays the atlas's).
void add_group(ImFontAtlas& sub, const ImFontAtlas& atlas, const FontGroup& group) {
  sub.Fonts.push_back(IM_NEW(ImFont));
  for (int i = group.first; i < group.first + group.count; ++i) {
    ImFontConfig config = atlas.ConfigData[i];
    config.DstFont = sub.Fonts.back();
    config.FontDataOwnedByAtlas = false;
    sub.ConfigData.push_back(config);
  }
}

// Makes no GUI context current for its lifetime, then the one that was.
class ContextSetAside {
 public:
  ContextSetAside() : context_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(nullptr); }
  ~ContextSetAside() { ImGui::SetCurrentContext(context_); }
  ContextSetAside(const ContextSetAside&) = delete;
  ContextSetAside& operator=(const ContextSetAside&) = delete;

 private:
  ImGuiContext* context_;
};

bool build_in_shares(ImFontAtlas* atlas) {
  const ImFontBuilderIO* stock = ImFontAtlasGetBuilderForStbTruetype();
  std::vector<FontGroup> groups;
  for (int i = 0; i < atlas->ConfigData.Size; ++i) {
    const ImFontConfig& config = atlas->ConfigData[i];
    if (!config.MergeMode || groups.empty()) {
      const float px = config.SizePixels;
      groups.push_back({i, 0, static_cast<double>(range_length(config.GlyphRanges)) * px * px});
    }
    ++groups.back().count;
  }
  const unsigned shares =
      std::min<unsigned>({MAX_SHARES, std::max(1u, std::thread::hardware_concurrency()),
                          static_cast<unsigned>(groups.size())});
  if (shares < 2 || atlas->TexDesiredWidth != 0) return stock->FontBuilder_Build(atlas);
  double all_work = 0;
  for (const FontGroup& group : groups) all_work += group.work;
  const int ATLAS_WIDTH = atlas_width(all_work);

  // The largest work first, each to the share with the least so far.
  std::vector<int> order(groups.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return groups[a].work > groups[b].work; });
  std::vector<std::vector<int>> share(shares);
  std::vector<double> load(shares, 0);
  for (const int g : order) {
    const auto least = std::min_element(load.begin(), load.end()) - load.begin();
    share[least].push_back(g);
    load[least] += groups[g].work;
  }
  for (std::vector<int>& s : share) std::sort(s.begin(), s.end());

  // The other shares, on threads.
  std::vector<ImFontAtlas> subs(shares - 1);
  std::vector<char> built(shares - 1, 0);
  {
    // The toolkit counts every allocation in the current context, unguarded; the builds on
    // threads allocate at once, so no context is current while they run.
    const ContextSetAside set_aside;
    std::vector<std::jthread> threads;
    for (unsigned k = 1; k < shares; ++k) {
      ImFontAtlas& sub = subs[k - 1];
      sub.Flags = atlas->Flags | ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoBakedLines;
      sub.TexDesiredWidth = ATLAS_WIDTH;
      sub.TexGlyphPadding = atlas->TexGlyphPadding;
      for (const int g : share[k]) add_group(sub, *atlas, groups[g]);
      const auto build = [&sub, &ok = built[k - 1], stock] { ok = stock->FontBuilder_Build(&sub); };
      try {
        threads.emplace_back(build);
      } catch (const std::system_error&) {
        build();  // no thread to be had: built here
      }
    }
    // The first share, in the atlas itself: its configs and fonts alone while it builds.
    ImVector<ImFontConfig> all_configs;
    ImVector<ImFont*> all_fonts;
    all_configs.swap(atlas->ConfigData);
    all_fonts.swap(atlas->Fonts);
    for (const int g : share[0]) {
      atlas->Fonts.push_back(all_configs[groups[g].first].DstFont);
      for (int i = groups[g].first; i < groups[g].first + groups[g].count; ++i)
        atlas->ConfigData.push_back(all_configs[i]);
    }
    atlas->TexDesiredWidth = ATLAS_WIDTH;
    const bool ok = stock->FontBuilder_Build(atlas);
    atlas->TexDesiredWidth = 0;
    // The fonts built point at the configs they were built from: point them at the whole list.
    for (const int g : share[0]) {
      ImFont* font = all_configs[groups[g].first].DstFont;
      font->ConfigData = &all_configs[groups[g].first];
    }
    atlas->ConfigData.swap(all_configs);
    atlas->Fonts.swap(all_fonts);
    threads.clear();  // joins
    if (!ok || std::find(built.begin(), built.end(), 0) != built.end()) return false;
  }
  // ConfigData moved back into the atlas; the first share's fonts point into it again.
  for (const int g : share[0])
    atlas->ConfigData[groups[g].first].DstFont->ConfigData = &atlas->ConfigData[groups[g].first];

  // Stack the pictures: the atlas's own on top, then each share's.
  const int own_height = atlas->TexHeight;
  int height = own_height;
  for (const ImFontAtlas& sub : subs) height += sub.TexHeight;
  auto* pixels = static_cast<unsigned char*>(IM_ALLOC(static_cast<size_t>(ATLAS_WIDTH) * height));
  std::memcpy(pixels, atlas->TexPixelsAlpha8, static_cast<size_t>(ATLAS_WIDTH) * own_height);
  const float own_v = static_cast<float>(own_height) / static_cast<float>(height);
  for (ImFont* font : atlas->Fonts)
    for (ImFontGlyph& glyph : font->Glyphs) {
      glyph.V0 *= own_v;
      glyph.V1 *= own_v;
    }
  atlas->TexUvWhitePixel.y *= own_v;
  for (ImVec4& uv : atlas->TexUvLines) {
    uv.y *= own_v;
    uv.w *= own_v;
  }
  int top = own_height;
  for (unsigned k = 1; k < shares; ++k) {
    ImFontAtlas& sub = subs[k - 1];
    std::memcpy(pixels + static_cast<size_t>(ATLAS_WIDTH) * top, sub.TexPixelsAlpha8,
                static_cast<size_t>(ATLAS_WIDTH) * sub.TexHeight);
    const float scale = static_cast<float>(sub.TexHeight) / static_cast<float>(height);
    const float shift = static_cast<float>(top) / static_cast<float>(height);
    for (std::size_t i = 0; i < share[k].size(); ++i) {
      const FontGroup& group = groups[share[k][i]];
      const ImFont& from = *sub.Fonts[static_cast<int>(i)];
      ImFont* font = atlas->ConfigData[group.first].DstFont;
      // As the stock builder sets a font up: from its first config, counting the configs that
      // gave it glyphs.
      ImFontAtlasBuildSetupFont(atlas, font, &atlas->ConfigData[group.first], from.Ascent,
                                from.Descent);
      font->ConfigDataCount = from.ConfigDataCount;
      font->Glyphs = from.Glyphs;
      for (ImFontGlyph& glyph : font->Glyphs) {
        glyph.V0 = glyph.V0 * scale + shift;
        glyph.V1 = glyph.V1 * scale + shift;
      }
      font->MetricsTotalSurface = from.MetricsTotalSurface;
      font->EllipsisChar = from.EllipsisChar;
      font->DotChar = from.DotChar;
      std::memcpy(font->Used4kPagesMap, from.Used4kPagesMap, sizeof font->Used4kPagesMap);
      font->BuildLookupTable();
    }
    top += sub.TexHeight;
  }
  IM_FREE(atlas->TexPixelsAlpha8);
  atlas->TexPixelsAlpha8 = pixels;
  atlas->TexHeight = height;
  atlas->TexUvScale =
      ImVec2(1.0f / static_cast<float>(ATLAS_WIDTH), 1.0f / static_cast<float>(height));
  return true;
}

// The program's builder: the build in shares, then every combining mark given no advance (the
// monospace face gives each a cell of its own), so that the window can put it over the character
// before it.
bool build_on_threads(ImFontAtlas* atlas) {
  if (!build_in_shares(atlas)) return false;
  zero_width_marks(*atlas);
  return true;
}

const ImFontBuilderIO THREADED_BUILDER{build_on_threads};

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
  atlas.FontBuilderIO = &THREADED_BUILDER;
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
                                   spec.ranges);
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
