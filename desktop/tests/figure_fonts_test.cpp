// The figure font database: exactly the three built-in DejaVu faces, current before anything is
// rendered, the generic families mapped onto them, and text drawn in them as their metrics say.
#include "data/figure_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <thread>

#include "compute/figure_render.h"
#include "figure_test_util.h"

namespace tn::desktop {
namespace {

std::string pattern_string(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(value);
}

// The face the current configuration picks for a family (and weight), as a renderer asks.
std::pair<std::string, std::string> matched_face(const std::string& family, int weight = -1) {
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (weight >= 0) FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::pair<std::string, std::string> face;
  if (match != nullptr) {
    face = {pattern_string(match, FC_FAMILY), pattern_string(match, FC_STYLE)};
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return face;
}

TEST(FigureFonts, TheDatabaseHoldsExactlyTheThreeBuiltInFaces) {
  const std::span<const BuiltinFontFile> files = figure_font_files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].bytes.size(), 759720u);
  EXPECT_EQ(files[1].bytes.size(), 708920u);
  EXPECT_EQ(files[2].bytes.size(), 343140u);

  const FigureRenderOptions& options = load_figure_fonts();
  EXPECT_EQ(&options, &load_figure_fonts());
  EXPECT_EQ(options.default_family, "DejaVu Sans");
  EXPECT_EQ(options.dpi, 96.0);
  ASSERT_NE(options.font_database, nullptr);
  EXPECT_EQ(FcConfigGetCurrent(), options.font_database);
  ASSERT_EQ(options.font_paths.size(), 3u);

  // Every face the configuration can find is one of the three, read from memory.
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
  FcFontSet* listed = FcFontList(options.font_database, all, objects);
  ASSERT_NE(listed, nullptr);
  std::set<std::string> faces;
  for (int i = 0; i < listed->nfont; ++i) {
    const std::string file = pattern_string(listed->fonts[i], FC_FILE);
    EXPECT_NE(std::find(options.font_paths.begin(), options.font_paths.end(), file),
              options.font_paths.end())
        << file;
    faces.insert(pattern_string(listed->fonts[i], FC_FAMILY) + " " +
                 pattern_string(listed->fonts[i], FC_STYLE));
  }
  EXPECT_EQ(faces, (std::set<std::string>{"DejaVu Sans Book", "DejaVu Sans Bold",
                                          "DejaVu Sans Mono Book"}));
  FcFontSetDestroy(listed);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  const FcFontSet* system = FcConfigGetFonts(options.font_database, FcSetSystem);
  EXPECT_TRUE(system == nullptr || system->nfont == 0);
  FcStrList* dirs = FcConfigGetFontDirs(options.font_database);
  EXPECT_EQ(FcStrListNext(dirs), nullptr) << "the configuration names no font folder";
  FcStrListDone(dirs);
}

TEST(FigureFonts, GenericAndUnknownFamiliesResolveToTheBuiltInFaces) {
  load_figure_fonts();
  using Face = std::pair<std::string, std::string>;
  const Face sans{"DejaVu Sans", "Book"};
  for (const std::string family :
       {"sans-serif", "serif", "", "system-ui", "Times New Roman", "cursive", "fantasy"})
    EXPECT_EQ(matched_face(family), sans) << family;
  EXPECT_EQ(matched_face("monospace"), (Face{"DejaVu Sans Mono", "Book"}));
  EXPECT_EQ(matched_face("ui-monospace"), sans);
  EXPECT_EQ(matched_face("sans-serif", FC_WEIGHT_BOLD), (Face{"DejaVu Sans", "Bold"}));
  EXPECT_EQ(matched_face("sans-serif", FC_WEIGHT_DEMIBOLD), (Face{"DejaVu Sans", "Bold"}));
}

// The ink extent of a text of one line at a pixel size, from the face's own glyph outlines:
// the first glyph's left bearing to the last glyph's right edge, kerning included.
double ink_width(const BuiltinFontFile& font, std::string_view text, double pixels) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  FT_New_Memory_Face(library, font.bytes.data(), static_cast<FT_Long>(font.bytes.size()), 0, &face);
  const double scale = pixels / face->units_per_EM;
  double pen = 0.0;
  double left = 0.0;
  double right = 0.0;
  FT_UInt previous = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(text[i]));
    FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE);
    if (previous != 0) {
      FT_Vector kern{};
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern);
      pen += kern.x * scale;
    }
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    if (i == 0) left = pen + m.horiBearingX * scale;
    right = pen + (m.horiBearingX + m.width) * scale;
    pen += m.horiAdvance * scale;
    previous = glyph;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return right - left;
}

// The rendered width of a label in a figure document: its columns of ink.
double rendered_ink_width(const std::string& text_attributes, std::string_view label) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="700" height="120">)"
                          R"(<text x="20" y="80" font-size="48" )" +
                          text_attributes + ">" + std::string(label) + "</text></svg>";
  const std::optional<FigureImage> image = retheme_figure_svg(svg, false, 1.0f);
  if (!image) return -1.0;
  const auto columns = testing::ink_columns(*image);
  return columns ? columns->second - columns->first + 1.0 : 0.0;
}

TEST(FigureFonts, LabelsAreDrawnInTheBuiltInFacesAtTheirMetrics) {
  const std::span<const BuiltinFontFile> files = figure_font_files();
  const std::string label = "Hypothesised mean";
  const double sans = ink_width(files[0], label, 48.0);
  const double bold = ink_width(files[1], label, 48.0);
  const double mono = ink_width(files[2], label, 48.0);
  // The three faces set the label at clearly different widths, so a match tells them apart.
  ASSERT_GT(std::fabs(bold - sans), 20.0);
  ASSERT_GT(std::fabs(mono - sans), 10.0);
  // Antialiasing may ink one more column at each end.
  constexpr double tolerance = 2.5;
  for (const std::string attributes :
       {R"(font-family="sans-serif")", R"(font-family="serif")", R"(font-family="Times New Roman")",
        R"(font-family="system-ui, sans-serif")", R"(style="")"})
    EXPECT_NEAR(rendered_ink_width(attributes, label), sans, tolerance) << attributes;
  EXPECT_NEAR(rendered_ink_width(R"(font-family="sans-serif" font-weight="600")", label), bold,
              tolerance);
  EXPECT_NEAR(rendered_ink_width(R"(font-family="ui-monospace,Menlo,Consolas,monospace")", label),
              mono, tolerance);
  // Rendering leaves the figure fonts the current configuration.
  EXPECT_EQ(FcConfigGetCurrent(), load_figure_fonts().font_database);
}

TEST(FigureFonts, ThreadsRenderingTheirFirstFiguresShareOneDatabase) {
  const FigureRenderOptions* seen[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&seen, i] {
      seen[i] = &load_figure_fonts();
      EXPECT_GT(rendered_ink_width(R"(font-family="serif")", "threads"), 50.0);
    });
  for (std::thread& t : threads) t.join();
  for (const FigureRenderOptions* s : seen) EXPECT_EQ(s, seen[0]);
}

}  // namespace
}  // namespace tn::desktop
