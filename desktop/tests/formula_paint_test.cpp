// Formulas typeset with the real fonts in a GUI context without a window, painted into draw lists
// and rasterised in software, so that what reaches the screen can be measured and looked at
// (PNG files under the temporary folder's "tolven-formulas").
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts.h"
#include "base/unicode_text.h"
#include "data/model_descriptor.h"
#include "formula_test_fonts.h"
#include "math/formula_layout.h"
#include "math/formula_lines.h"
#include "math/formula_tree.h"
#include "math/formula_widgets.h"
#include "math/imgui_formula_fonts.h"

namespace tn::desktop {
namespace {

// Opaque white in ImGui's packed colour. Tests that only measure geometry or ink use it as the
// formula colour.
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);

// ---- A GUI context of the tests' own, with the formula families -------------------------------

void add_texts(const json::Value& v, ImFontGlyphRangesBuilder& builder) {
  // Walks the JSON tree recursively and feeds every string it meets to the builder, node tags
  // included, so the baked ranges cover each character a tree could typeset. Numbers, nulls and
  // other values add nothing.
  if (v.is_string()) builder.AddText(v.text().c_str());
  if (v.is_array())
    for (const json::Value& e : v.array()) add_texts(e, builder);
}

// The built-in font file of this name.
std::span<const unsigned char> builtin_face(std::string_view name) {
  // Linear search by name. On a miss it records a non-fatal failure and returns an empty span, so
  // the suite goes on and reports the missing face instead of stopping here.
  for (const FontData& font : builtin_fonts())
    if (font.name == name) return font.bytes;
  ADD_FAILURE() << "no built-in font " << name;
  return {};
}

// One family: its faces merged into one font, first face first; the font is named after the
// family, as the program names its formula fonts.
ImFont* add_family(ImFontAtlas& atlas, const char* name,
                   std::vector<std::span<const unsigned char>> faces, float pixels,
                   const ImWchar* ranges) {
  // Stays null until the first face is added. That face's font is the one returned, and every
  // later face is merged into it, so the order of `faces` sets which face is tried first for a
  // character.
  ImFont* font = nullptr;
  for (const std::span<const unsigned char> face : faces) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the data is built into the program
    config.MergeMode = font != nullptr;
    // snprintf truncates to the config's fixed buffer and always terminates it, so a long family
    // name cannot overrun `config.Name`.
    std::snprintf(config.Name, sizeof config.Name, "%s", name);
    // ImGui takes a non-const pointer here. With FontDataOwnedByAtlas false the atlas does not
    // free the built-in bytes.
    ImFont* f = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(face.data()),
                                           static_cast<int>(face.size()), pixels, &config, ranges);
    if (!font) font = f;
  }
  return font;
}

// Builds one ImGui context, font atlas and ImGuiFormulaFonts for the whole suite and shares them
// through static members. Each test only makes the shared context current again and draws against
// the same fonts and texture.
class FormulaPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The context is created and made current first, because GetIO and the atlas below act on the
    // current context.
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // No ini or log file, so running the tests neither reads nor writes settings on disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The prose font is baked at 32 pixels, so this scale shows interface text at 14.5 points.
    io.FontGlobalScale = 14.5f / 32;  // interface text at its body size

    // Glyphs for every character the descriptor's formulas and equations use.
    ImFontGlyphRangesBuilder builder;
    // An atlas bakes only the listed characters. The ranges start from ImGui's defaults, then take
    // the extra math symbols and every character the descriptor's trees, conditions and equation
    // runs contain.
    builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
    builder.AddText("\xE2\x80\xA2…⋯′″‴√∑∏∫⌈⌉⌊⌋⟨⟩‖−±·×÷≤≥≈∼");
    // Covers each capability. Absent optional condition trees are skipped, but plain condition
    // values and equation runs are always added.
    for (const auto& [key, cap] : load_model_descriptor(0).caps) {
      if (cap.math) add_texts(*cap.math, builder);
      for (const auto& tree : cap.cond_math)
        if (tree) add_texts(*tree, builder);
      for (const json::Value& c : cap.conditions) add_texts(c, builder);
      for (const EquationRun& r : cap.eq) builder.AddText(r.text.c_str());
    }
    // Kept in a static member on the heap because the atlas reads the range array when it builds.
    // It is freed in TearDownTestSuite, after the context.
    ranges_ = new ImVector<ImWchar>();
    builder.BuildRanges(ranges_);

    const std::span<const unsigned char> sans = builtin_face("sans");
    const std::span<const unsigned char> serif = builtin_face("serif");
    const std::span<const unsigned char> serif_it = builtin_face("serif-it");
    const std::span<const unsigned char> serif_bf = builtin_face("serif-bf");
    ImFontAtlas& atlas = *io.Fonts;
    // Baked large: formulas are drawn at 21 points and the pictures at twice that.
    add_family(atlas, "sans", {sans}, 32, ranges_->Data);  // the default font: prose
    // Serif first with sans behind it. The italic and bold families put their own face in front
    // and keep serif and sans for characters it lacks.
    add_family(atlas, "math", {serif, sans}, 44, ranges_->Data);
    add_family(atlas, "math-it", {serif_it, serif, sans}, 44, ranges_->Data);
    add_family(atlas, "math-bf", {serif_bf, serif, sans}, 44, ranges_->Data);
    // A failed ASSERT in SetUpTestSuite only returns early. `fonts_` then stays null, and each
    // test's SetUp fails cleanly instead of dereferencing it.
    ASSERT_TRUE(atlas.Build());
    // RGBA32 gives 4 bytes per texel, the layout `sample` reads. The pixel memory stays with the
    // atlas for as long as the context lives.
    atlas.GetTexDataAsRGBA32(&texture_, &texture_width_, &texture_height_);
    // The formula font set is looked up from the fonts just registered in `io`. Without it there
    // is nothing to typeset with, so the suite stops here.
    std::optional<FormulaFontSet> set = find_formula_fonts(io);
    ASSERT_TRUE(set);
    fonts_ = new ImGuiFormulaFonts(*set);
  }

  // The formula fonts go first, then the context with its atlas and texture, then the range array
  // the atlas was built from. Pointers are nulled so a stale one is never reused.
  static void TearDownTestSuite() {
    delete fonts_;
    fonts_ = nullptr;
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    delete ranges_;
    ranges_ = nullptr;
  }

  // ImGui's current context is global state, so each test sets it again before drawing. The null
  // check turns a failed suite setup into a plain failure.
  void SetUp() override {
    ASSERT_TRUE(fonts_);
    ImGui::SetCurrentContext(context_);
  }

  // Every test reaches the shared fonts through this; it is valid between SetUp and
  // TearDownTestSuite.
  static const ImGuiFormulaFonts& fonts() { return *fonts_; }

  static ImGuiContext* context_;
  static ImVector<ImWchar>* ranges_;
  static ImGuiFormulaFonts* fonts_;
  static unsigned char* texture_;
  static int texture_width_, texture_height_;
};

ImGuiContext* FormulaPaint::context_ = nullptr;
ImVector<ImWchar>* FormulaPaint::ranges_ = nullptr;
ImGuiFormulaFonts* FormulaPaint::fonts_ = nullptr;
unsigned char* FormulaPaint::texture_ = nullptr;
int FormulaPaint::texture_width_ = 0;
int FormulaPaint::texture_height_ = 0;

using formula_test::tree;

// ---- Software rasterisation of draw data -------------------------------------------------------

struct Colour {
  float r = 0, g = 0, b = 0;
};

// IM_COL32 packs red in the lowest byte, then green, then blue, and alpha is dropped. For example
// 0xFF00FF00 gives r 0, g 1, b 0.
Colour colour_of(ImU32 c) {
  return {static_cast<float>(c & 0xFF) / 255, static_cast<float>((c >> 8) & 0xFF) / 255,
          static_cast<float>((c >> 16) & 0xFF) / 255};
}

// A row-major RGB grid in floats, `width` by `height` pixels, that maps point coordinates onto
// pixels through `scale`.
struct Image {
  int width = 0, height = 0;
  float scale = 1;  // pixels per point
  std::vector<Colour> pixels;

  // Floors the scaled coordinates, so at scale 2 the point (10.3, 4.9) reads pixel (20, 9).
  // Anything outside the grid reads as black (all zeros) rather than failing.
  Colour at(float x_points, float y_points) const {
    const int x = static_cast<int>(std::floor(x_points * scale));
    const int y = static_cast<int>(std::floor(y_points * scale));
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    return pixels[static_cast<std::size_t>(y) * width + x];
  }

  // Each channel is clamped to 0..1 and rounded to a byte, written as 3-channel PNG rows of `width
  // * 3` bytes. Returns false when stb_image_write fails.
  bool write_png(const std::filesystem::path& path) const {
    std::vector<unsigned char> bytes;
    for (const Colour& c : pixels)
      for (float v : {c.r, c.g, c.b})
        bytes.push_back(static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f));
    return stbi_write_png(path.c_str(), width, height, 3, bytes.data(), width * 3) != 0;
  }
};

// How far a pixel's colour is from another, 0 (same) to 1.
float distance(Colour a, Colour b) {
  // Takes the largest per-channel difference, so a threshold of 0.35 means no channel is off by
  // more than 0.35.
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// One bilinearly filtered texel, each channel in 0..1 with alpha kept separate.
struct TextureSample {
  float r, g, b, a;
};

// Bilinear filtering with texel centres at half-integers and edges clamped. With w 4 and u 0.5, x
// is 1.5, so x0 is 1 and fx is 0.5, and texels 1 and 2 are averaged equally.
TextureSample sample(const unsigned char* texture, int w, int h, float u, float v) {
  const float x = u * static_cast<float>(w) - 0.5f, y = v * static_cast<float>(h) - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  TextureSample out{0, 0, 0, 0};
  for (int dy = 0; dy <= 1; ++dy)
    for (int dx = 0; dx <= 1; ++dx) {
      const int px = std::clamp(x0 + dx, 0, w - 1), py = std::clamp(y0 + dy, 0, h - 1);
      const float weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
      const unsigned char* t = texture + (static_cast<std::size_t>(py) * w + px) * 4;
      out.r += weight * t[0] / 255.0f;
      out.g += weight * t[1] / 255.0f;
      out.b += weight * t[2] / 255.0f;
      out.a += weight * t[3] / 255.0f;
    }
  return out;
}

// Draws the triangles of the draw data as an OpenGL back end would: texture times vertex colour,
// blended over the image by its alpha, cut to each command's clip rectangle.
void rasterise(const ImDrawData& data, const unsigned char* texture, int tw, int th, Image& image) {
  // Vertex positions are in points and are scaled here into image pixels.
  const float s = image.scale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Callback commands carry no triangles to rasterise.
      if (cmd.UserCallback) continue;
      // The clip rectangle is (x0, y0, x1, y1) in points. Flooring the start and ceiling the end
      // keeps partly covered pixels, and the result is clamped to the image.
      const int cx0 = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.x * s)));
      const int cy0 = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.y * s)));
      const int cx1 = std::min(image.width, static_cast<int>(std::ceil(cmd.ClipRect.z * s)));
      const int cy1 = std::min(image.height, static_cast<int>(std::ceil(cmd.ClipRect.w * s)));
      // Each group of three indices is one triangle. Indices start at IdxOffset, vertex indices
      // are shifted by VtxOffset, and a trailing partial triple is skipped.
      for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
        const ImDrawVert* v[3];
        for (int k = 0; k < 3; ++k)
          v[k] = &list.VtxBuffer[list.IdxBuffer[cmd.IdxOffset + i + k] + cmd.VtxOffset];
        const ImVec2 p[3] = {{v[0]->pos.x * s, v[0]->pos.y * s},
                             {v[1]->pos.x * s, v[1]->pos.y * s},
                             {v[2]->pos.x * s, v[2]->pos.y * s}};
        // Twice the signed area of the triangle a, b, (x, y); its sign tells which side of a-b the
        // point lies on.
        const auto edge = [](ImVec2 a, ImVec2 b, float x, float y) {
          return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        };
        const float area = edge(p[0], p[1], p[2].x, p[2].y);
        // Degenerate triangles cover no pixels, and dividing by their near-zero area would blow
        // the weights up.
        if (std::abs(area) < 1e-9f) continue;
        // The triangle's pixel bounding box is cut to the command's clip rectangle, so only
        // clipped pixels are tested.
        const int x0 =
            std::max(cx0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        const int x1 =
            std::min(cx1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        const int y0 =
            std::max(cy0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        const int y1 =
            std::min(cy1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        // Shapes sample one texel (the atlas's white pixel) all over: sample it once.
        const bool flat = v[0]->uv.x == v[1]->uv.x && v[1]->uv.x == v[2]->uv.x &&
                          v[0]->uv.y == v[1]->uv.y && v[1]->uv.y == v[2]->uv.y;
        // Computed for every triangle but read only when all three uv's coincide; textured glyph
        // quads sample per pixel.
        const TextureSample flat_sample = sample(texture, tw, th, v[0]->uv.x, v[0]->uv.y);
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            // Coverage is tested at the pixel's centre.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Dividing by the signed area flips both weights with the winding, so triangles of
            // either orientation give non-negative weights inside.
            const float w0 = edge(p[1], p[2], px, py) / area;
            const float w1 = edge(p[2], p[0], px, py) / area;
            const float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float u = w0 * v[0]->uv.x + w1 * v[1]->uv.x + w2 * v[2]->uv.x;
            const float t = w0 * v[0]->uv.y + w1 * v[1]->uv.y + w2 * v[2]->uv.y;
            const TextureSample tex = flat ? flat_sample : sample(texture, tw, th, u, t);
            // The vertex colour is interpolated channel by channel, with bytes taken in R, G, B, A
            // order to match IM_COL32.
            float c[4] = {0, 0, 0, 0};
            for (int k = 0; k < 3; ++k) {
              const float w = k == 0 ? w0 : (k == 1 ? w1 : w2);
              for (int ch = 0; ch < 4; ++ch)
                c[ch] += w * static_cast<float>((v[k]->col >> (8 * ch)) & 0xFF) / 255;
            }
            // Straight-alpha "over" blending: source alpha is vertex alpha times texture alpha,
            // and the colour is vertex colour times texture colour, as a GL_SRC_ALPHA /
            // GL_ONE_MINUS_SRC_ALPHA back end would draw.
            const float alpha = c[3] * tex.a;
            Colour& d = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            d.r = c[0] * tex.r * alpha + d.r * (1 - alpha);
            d.g = c[1] * tex.g * alpha + d.g * (1 - alpha);
            d.b = c[2] * tex.b * alpha + d.b * (1 - alpha);
          }
      }
    }
  }
}

// The two themes' card fill and text colour.
struct Theme {
  // The name goes into failure messages and picture file names; `accent` is handed to condition
  // lines.
  const char* name;
  ImU32 card, text, accent;
};
// Each theme holds its card fill, text colour and accent colour.
constexpr Theme kLight{"light", IM_COL32(0xff, 0xff, 0xff, 255), IM_COL32(0x1d, 0x1b, 0x26, 255),
                       IM_COL32(0xe0, 0x30, 0x6f, 255)};
constexpr Theme kDark{"dark", IM_COL32(0x1d, 0x1c, 0x25, 255), IM_COL32(0xe8, 0xe6, 0xef, 255),
                      IM_COL32(0xff, 0x5c, 0x93, 255)};

// Empties the folder before recreating it, so only this run's pictures remain. The std::filesystem
// calls without an error_code throw on failure.
std::filesystem::path picture_folder() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tolven-formulas";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Runs one frame of `width` x `height` points with the card fill behind, lets `draw` draw, and
// rasterises the frame at twice the size.
template <class Draw>
Image render_frame(float width, float height, const Theme& theme, const unsigned char* texture,
                   int tw, int th, Draw draw) {
  // A positive time step is set because ImGui expects one between frames.
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width, height);
  io.DeltaTime = 1.0f / 60;
  ImGui::NewFrame();
  // The background list is drawn beneath every window and the foreground list, so the card fill
  // lies under whatever `draw` adds.
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), theme.card);
  draw();
  ImGui::Render();
  Image image;
  image.scale = 2;
  image.width = static_cast<int>(width * image.scale);
  image.height = static_cast<int>(height * image.scale);
  // Pixels start in the card colour, so any pixel no triangle covers still reads as card.
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, colour_of(theme.card));
  rasterise(*ImGui::GetDrawData(), texture, tw, th, image);
  return image;
}

// ---- Measuring laid-out boxes -------------------------------------------------------------------

struct Extent {
  // Starts inverted (minimum at +inf, maximum at -inf), so the first `add` sets both bounds and
  // `empty` stays true until then.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void add(float x, float y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
};

// Where the ink of a text run lies, in box coordinates.
std::optional<Extent> text_ink(const FormulaFonts& fonts, const FormulaText& t) {
  // The font reports ink relative to the run's top-left corner, so both corners are shifted by
  // `top_left` into box coordinates. No ink gives nullopt.
  const std::optional<InkRect> ink = fonts.ink(t.family, t.text, t.size);
  if (!ink) return std::nullopt;
  Extent e;
  e.add(t.top_left.x + ink->x0, t.top_left.y + ink->y0);
  e.add(t.top_left.x + ink->x1, t.top_left.y + ink->y1);
  return e;
}

// Everything a box paints: text ink and shapes, half a stroke around paths.
Extent painted(const FormulaFonts& fonts, const FormulaBox& box) {
  // Takes the union of all items' bounds. Text without ink adds nothing. Paths grow by half their
  // stroke around each point, dots by their radius, and rings by radius plus the full stroke
  // width.
  Extent e;
  for (const FormulaItem& item : box.items) {
    if (const auto* t = std::get_if<FormulaText>(&item)) {
      if (auto ink = text_ink(fonts, *t)) {
        e.add(ink->x0, ink->y0);
        e.add(ink->x1, ink->y1);
      }
    } else if (const auto* r = std::get_if<FormulaRect>(&item)) {
      e.add(r->min.x, r->min.y);
      e.add(r->max.x, r->max.y);
    } else if (const auto* p = std::get_if<FormulaPath>(&item)) {
      for (FormulaPoint q : p->points) {
        e.add(q.x - p->width / 2, q.y - p->width / 2);
        e.add(q.x + p->width / 2, q.y + p->width / 2);
      }
    } else if (const auto* d = std::get_if<FormulaDot>(&item)) {
      e.add(d->centre.x - d->radius, d->centre.y - d->radius);
      e.add(d->centre.x + d->radius, d->centre.y + d->radius);
    } else if (const auto* g = std::get_if<FormulaRing>(&item)) {
      e.add(g->centre.x - g->radius - g->width, g->centre.y - g->radius - g->width);
      e.add(g->centre.x + g->radius + g->width, g->centre.y + g->radius + g->width);
    }
  }
  return e;
}

// Visits each item by type: text must have finite position and positive size, rects and paths
// finite points, dots and rings a finite centre. Stroke widths and radii are not checked.
bool finite_items(const FormulaBox& box) {
  const auto ok = [](FormulaPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  for (const FormulaItem& item : box.items) {
    bool good = true;
    std::visit(
        [&](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, FormulaText>) good = ok(it.top_left) && it.size > 0;
          if constexpr (std::is_same_v<T, FormulaRect>) good = ok(it.min) && ok(it.max);
          if constexpr (std::is_same_v<T, FormulaPath>)
            good = std::all_of(it.points.begin(), it.points.end(), ok);
          if constexpr (std::is_same_v<T, FormulaDot> || std::is_same_v<T, FormulaRing>)
            good = ok(it.centre);
        },
        item);
    if (!good) return false;
  }
  return true;
}

// ---- The descriptor's formulas ------------------------------------------------------------------

struct DescriptorTree {
  // `label` names the capability, plus the condition index, in failure messages. `tree` points
  // into the loaded descriptor rather than holding a copy. `condition` picks condition layout over
  // equation layout.
  std::string label;
  const json::Value* tree;
  bool condition;
};

// The index counts absent entries in `cond_math` too, so "condition 2" always means position 2
// there.
std::vector<DescriptorTree> descriptor_trees() {
  std::vector<DescriptorTree> out;
  for (const auto& [key, cap] : load_model_descriptor(0).caps) {
    if (cap.math) out.push_back({key, &*cap.math, false});
    for (std::size_t i = 0; i < cap.cond_math.size(); ++i)
      if (cap.cond_math[i])
        out.push_back({key + " condition " + std::to_string(i), &*cap.cond_math[i], true});
  }
  return out;
}

// Each tree must pass check_formula first. It is then set at 21 points (15.5 for conditions) and
// laid out at 400 points as the widgets do, and every resulting box must have finite extents.
TEST_F(FormulaPaint, EveryDescriptorTreeTypesetsToAFinitePositiveBox) {
  const std::vector<DescriptorTree> trees = descriptor_trees();
  ASSERT_FALSE(trees.empty());
  for (const DescriptorTree& t : trees) {
    ASSERT_TRUE(check_formula(*t.tree)) << t.label;
    // As the self-test sets them, and as the widgets do.
    std::vector<FormulaBox> boxes;
    boxes.push_back(typeset_in_fonts(fonts(), kWhite, *t.tree, t.condition ? 15.5f : 21.0f));
    if (t.condition) {
      boxes.push_back(layout_condition(fonts(), kWhite, *t.tree, 400));
    } else {
      for (FormulaBox& line : layout_formula_lines(fonts(), kWhite, *t.tree, 400))
        boxes.push_back(std::move(line));
    }
    for (const FormulaBox& box : boxes) {
      // Width and height must be strictly positive, while depth may be 0 for a formula that sits
      // on its baseline.
      EXPECT_TRUE(std::isfinite(box.width) && box.width > 0) << t.label << ": " << box.width;
      EXPECT_TRUE(std::isfinite(box.height) && box.height > 0) << t.label << ": " << box.height;
      EXPECT_TRUE(std::isfinite(box.depth) && box.depth >= 0) << t.label << ": " << box.depth;
      EXPECT_TRUE(finite_items(box)) << t.label;
    }
  }
}

// The widgets give a box its height and depth plus a small margin and clip to that, grown by 2
// points: ink outside would be cut off on the screen.
TEST_F(FormulaPaint, EveryDescriptorFormulaInksInsideTheRoomItIsGiven) {
  for (const DescriptorTree& t : descriptor_trees()) {
    std::vector<FormulaBox> boxes;
    float above = 0, below = 0;  // the room beyond height and depth, clip included
    if (t.condition) {
      boxes.push_back(layout_condition(fonts(), kWhite, *t.tree, 10000));
      above = 1 + 2;
      below = 1 + 2;
    } else {
      boxes = layout_formula_lines(fonts(), kWhite, *t.tree, 10000);
      above = 2 + 2;
      below = 2 + 2;
    }
    for (const FormulaBox& box : boxes) {
      // Height is measured upward from the baseline as negative y and depth downward as positive
      // y, so ink must lie between -(height + above) and depth + below.
      const Extent ink = painted(fonts(), box);
      ASSERT_FALSE(ink.empty()) << t.label;
      EXPECT_GE(ink.y0, -(box.height + above)) << t.label;
      EXPECT_LE(ink.y1, box.depth + below) << t.label;
      // Horizontally only the 2-point clip growth is allowed beyond the box's 0..width.
      EXPECT_GE(ink.x0, -2) << t.label;
      EXPECT_LE(ink.x1, box.width + 2) << t.label;
    }
  }
}

// Each run is decoded one UTF-8 code point at a time. FindGlyphNoFallback is used so a missing
// glyph cannot hide behind the font's fallback character.
TEST_F(FormulaPaint, EveryCharacterOfTheDescriptorsFormulasHasAGlyph) {
  for (const DescriptorTree& t : descriptor_trees()) {
    const FormulaBox box = typeset_in_fonts(fonts(), kWhite, *t.tree, 21);
    for (const FormulaItem& item : box.items) {
      const auto* run = std::get_if<FormulaText>(&item);
      if (!run) continue;
      // The ImFont serving this family at this size, the one whose baked glyphs are checked.
      ImFont* font = fonts().font(run->family, run->size);
      for (std::size_t i = 0; i < run->text.size();) {
        const Utf8Char c = decode_utf8(run->text, i);
        i += c.size;
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c.code_point)), nullptr)
            << t.label << ": U+" << std::hex << static_cast<unsigned>(c.code_point) << " in "
            << family_name(run->family);
      }
    }
  }
}

// ---- Shapes against the real glyphs -------------------------------------------------------------

FormulaBox typeset(const ImGuiFormulaFonts& fonts, const std::string& text, float size = 21,
                   ImU32 colour = kWhite) {
  // Shorthand for typesetting a JSON string, at 21 points in white unless told otherwise.
  return typeset_in_fonts(fonts, colour, tree(text), size);
}

// In each tree the letter is the first item, and the accent is built from the rects and paths
// after it. Path points are grown only downward by half the stroke, since only the accent's lowest
// edge is compared with the letter.
TEST_F(FormulaPaint, AccentsClearTheLettersTheyStandOver) {
  for (const char* t :
       {R"(["a","bar",["i","x"]])", R"(["a","bar",["g",[["i","x"]]]])", R"(["a","bar",["i","X"]])",
        R"(["a","bar",["n","10"]])", R"(["a","hat",["i","p"]])", R"(["a","tilde",["i","y"]])",
        R"(["a","bar",["g",[["a","bar",["g",[["i","x"]]]]]]])"}) {
    const FormulaBox box = typeset(fonts(), t);
    const FormulaText letter = std::get<FormulaText>(box.items[0]);
    const Extent ink = *text_ink(fonts(), letter);
    Extent accent;
    for (std::size_t i = 1; i < box.items.size(); ++i) {
      if (const auto* r = std::get_if<FormulaRect>(&box.items[i])) {
        accent.add(r->min.x, r->min.y);
        accent.add(r->max.x, r->max.y);
      }
      if (const auto* p = std::get_if<FormulaPath>(&box.items[i]))
        for (FormulaPoint q : p->points) accent.add(q.x, q.y + p->width / 2);
    }
    ASSERT_FALSE(accent.empty()) << t;
    // y grows downward, so the accent's bottom must sit above the letter's top. The closeness
    // check below allows at most 0.35 em, 7.35 points at 21.
    EXPECT_LT(accent.y1, ink.y0) << t << ": the accent must stand clear above the letter";
    // Over the letter: the accent's middle lies within the letter's ink.
    const float middle = (accent.x0 + accent.x1) / 2;
    EXPECT_GT(middle, ink.x0) << t;
    EXPECT_LT(middle, ink.x1) << t;
    // And not far above it.
    EXPECT_LT(ink.y0 - accent.y1, 0.35f * 21) << t;
  }
}

// The numerator and denominator are laid out alone with the same size so their item counts are
// known. The fraction's items are then split on those counts, and the rule is taken as the last
// item.
TEST_F(FormulaPaint, FractionRulesRunBetweenNumeratorAndDenominator) {
  for (const char* t : {R"(["f",["i","a"],["i","b"]])", R"(["f",["i","y"],["n","Tg"]])",
                        R"(["f",["g",[["n","1"],["o","−"],["i","p"]]],["q",["i","n"]]])"}) {
    for (float size : {21.0f, 15.5f}) {
      const json::Value node = tree(t);
      const FormulaBox box = typeset_in_fonts(fonts(), kWhite, node, size);
      const FormulaRect rule = std::get<FormulaRect>(box.items.back());
      const FormulaInk ink{fonts(), kWhite, kWhite};
      const FormulaStyle parts{size, size, false};
      const FormulaBox n = layout_formula(ink, node.array()[1], parts);
      const FormulaBox d = layout_formula(ink, node.array()[2], parts);
      // The parts' items come first, numerator then denominator.
      FormulaBox top, bottom;
      top.items.assign(box.items.begin(), box.items.begin() + n.items.size());
      bottom.items.assign(box.items.begin() + n.items.size(),
                          box.items.begin() + n.items.size() + d.items.size());
      EXPECT_LT(painted(fonts(), top).y1, rule.min.y) << t;
      EXPECT_GT(painted(fonts(), bottom).y0, rule.max.y) << t;
      // The rule must span at least 90% of the wider part; for example, parts 20 and 30 wide need
      // a rule over 27.
      EXPECT_GT(rule.max.x - rule.min.x, 0.9f * std::max(n.width, d.width)) << t;
    }
  }
}

TEST_F(FormulaPaint, LimitsRootsAndFencesKeepClearOfWhatTheyFrame) {
  // A display sum: the limits above and below the sign's ink.
  {
    // Items 0, 1 and 2 are the sign, the upper limit and the lower limit, in that order.
    const FormulaBox box = typeset(fonts(), R"(["L","∑",["i","i"],["i","n"]])");
    const Extent sign = *text_ink(fonts(), std::get<FormulaText>(box.items[0]));
    const Extent upper = *text_ink(fonts(), std::get<FormulaText>(box.items[1]));
    const Extent lower = *text_ink(fonts(), std::get<FormulaText>(box.items[2]));
    EXPECT_LT(upper.y1, sign.y0);
    EXPECT_GT(lower.y0, sign.y1);
    // The sign is centred on the axis, 0.3 em above the baseline, within a tenth of an em.
    EXPECT_NEAR((sign.y0 + sign.y1) / 2, -0.3f * 21, 0.1f * 21);
  }
  // The vinculum of a root runs above its radicand.
  {
    // The sign is the first path, and its points 3 and 4 are the overbar's ends. The bar's lower
    // stroke edge must clear the radicand, and it must start left of the radicand's ink and end
    // right of it.
    const FormulaBox box = typeset(fonts(), R"(["q",["f",["i","x"],["n","2"]]])");
    const FormulaPath sign = std::get<FormulaPath>(box.items.front());
    FormulaBox radicand;
    radicand.items.assign(box.items.begin() + 1, box.items.end());
    const Extent inside = painted(fonts(), radicand);
    EXPECT_LT(sign.points[3].y + sign.width / 2, inside.y0);
    EXPECT_GT(sign.points[4].x, inside.x1);
    EXPECT_LT(sign.points[3].x, inside.x0);
  }
  // Drawn parentheses reach past the top and bottom of what they hold.
  for (const char* t : {R"j(["d","(",")",["f",["i","a"],["i","b"]]])j",
                        R"(["d","[","]",["f",["f",["n","1"],["n","2"]],["i","y"]]])"}) {
    // Paths are the drawn fences and every other item is the content, which must lie strictly
    // between the fences' top and bottom.
    const FormulaBox box = typeset(fonts(), t);
    FormulaBox inner;
    Extent fence;
    for (const FormulaItem& item : box.items) {
      if (const auto* p = std::get_if<FormulaPath>(&item))
        for (FormulaPoint q : p->points) fence.add(q.x, q.y);
      else
        inner.items.push_back(item);
    }
    const Extent held = painted(fonts(), inner);
    EXPECT_LT(fence.y0, held.y0) << t;
    EXPECT_GT(fence.y1, held.y1) << t;
  }
}

// ---- Painting -----------------------------------------------------------------------------------

TEST_F(FormulaPaint, PaintingDrawsEveryKindOfItem) {
  // `texts` counts the typeset items before the shapes are added. A zero-width path and an empty
  // text run are added to check they are painted without trouble.
  FormulaBox box = typeset(fonts(), R"(["g",[["i","x"],["o","="],["n","1"]]])");
  const std::size_t texts = box.items.size();
  add_item(box, FormulaRect{{0, -1}, {10, 0}});
  add_item(box, FormulaPath{{{0, 0}, {5, 5}, {10, 0}}, 1.5f});
  add_item(box, FormulaPath{{{0, 0}, {5, 5}}, 0});  // no stroke
  add_item(box, FormulaDot{{3, 3}, 1});
  add_item(box, FormulaRing{{6, 6}, 2, 0.5f});
  add_item(box, FormulaText{"", FormulaFamily::math, 21, kWhite, {0, 0}});  // draws nothing
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(200, 100);
  io.DeltaTime = 1.0f / 60;
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  const int before = list.VtxBuffer.Size;
  // Items are offset by the origin (20, 50). Recording the vertex count before and after isolates
  // what this call added to the foreground list.
  paint_formula(list, fonts(), ImVec2(20, 50), box.items, kWhite);
  const int after = list.VtxBuffer.Size;
  ImGui::Render();
  // Each glyph a quad; the shapes add their own vertices.
  EXPECT_GT(after - before, static_cast<int>(4 * texts + 4));
  // Every vertex must stay right of x 15 and below y 20, so nothing is painted far left of or
  // above the origin.
  for (int i = before; i < after; ++i) {
    EXPECT_GE(list.VtxBuffer[i].pos.x, 15);
    EXPECT_GE(list.VtxBuffer[i].pos.y, 20);
  }
}

TEST_F(FormulaPaint, ARootInANumeratorKeepsItsInkAboveTheFractionBar) {
  // The Wilson interval and the skewness: a tall fraction under the sign makes its V sharp, and a
  // mitred joint would point far below the corner (at whole-pixel widths through the fraction
  // bar), at the equation's size and at the size of a shrunk line.
  for (const char* t :
       {R"j(["f",["g",[["a","hat",["g",[["i","p"]]]],["o","+"],["f",["^",["i","z"],["n","2"]],)j"
        R"j(["g",[["n","2"],["i","n"]]]],["o","±"],["i","z"],["q",["g",[["f",["g",[["a","hat",)j"
        R"j(["g",[["i","p"]]]],["d","(",")",["g",[["n","1"],["o","−"],["a","hat",["g",[["i","p"]]]]]]]]],)j"
        R"j(["i","n"]],["o","+"],["f",["^",["i","z"],["n","2"]],["g",[["n","4"],["^",["i","n"],)j"
        R"j(["n","2"]]]]]]]]]],["g",[["n","1"],["o","+"],["f",["^",["i","z"],["n","2"]],["i","n"]]]]])j",
        R"j(["f",["g",[["q",["g",[["i","n"],["d","(",")",["g",[["i","n"],["o","−"],["n","1"]]]]]]]]],)j"
        R"j(["g",[["i","n"],["o","−"],["n","2"]]]])j"}) {
    // Both at the equation's size and at 14.7, the size a line shrunk to 0.7 would take.
    for (float size : {21.0f, 14.7f}) {
      const FormulaBox box = typeset(fonts(), t, size);
      std::vector<FormulaItem> sign;
      float bar_top = 0, bar_width = 0;  // of the outer fraction's bar, the widest rule
      for (const FormulaItem& item : box.items) {
        const auto* path = std::get_if<FormulaPath>(&item);
        // The root sign is recognised as the one five-point path, and only it is painted below.
        // The widest rect is taken as the outer fraction's bar.
        if (path && path->points.size() == 5) sign.push_back(item);  // the root sign's five points
        const auto* r = std::get_if<FormulaRect>(&item);
        if (r && r->max.x - r->min.x > bar_width) {
          bar_width = r->max.x - r->min.x;
          bar_top = r->min.y;
        }
      }
      ASSERT_EQ(sign.size(), 1u) << t;
      ImGuiIO& io = ImGui::GetIO();
      io.DisplaySize = ImVec2(400, 400);
      io.DeltaTime = 1.0f / 60;
      ImGui::NewFrame();
      ImDrawList& list = *ImGui::GetForegroundDrawList();
      const int before = list.VtxBuffer.Size;
      paint_formula(list, fonts(), ImVec2(50, 200), sign, kWhite);
      // y grows downward, so the largest y among vertices with non-zero alpha is the lowest ink;
      // the transparent fringe vertices are ignored.
      float lowest = -1e9f;  // of the vertices that carry ink (the anti-aliased fringe has none)
      for (int i = before; i < list.VtxBuffer.Size; ++i)
        if ((list.VtxBuffer[i].col >> IM_COL32_A_SHIFT) != 0)
          lowest = std::max(lowest, list.VtxBuffer[i].pos.y - 200);
      ImGui::Render();
      // The gap is measured relative to the baseline at 200, and at least 1.5 points must separate
      // the sign's lowest ink from the bar's top.
      EXPECT_LT(lowest + 1.5f, bar_top) << t;  // a pixel and a half of card between
    }
  }
}

// Renders one box at `origin` and checks, pixel by pixel, that the shapes are where layout put
// them: ink at the middle of each rule and bar, card colour just around them.
TEST_F(FormulaPaint, RenderedBarsAndRulesLandWhereTheLayoutPutThem) {
  // Runs in both themes so the drawn colours are checked against light and dark cards.
  for (const Theme& theme : {kLight, kDark}) {
    for (
        const char* t :
        {R"(["a","bar",["i","x"]])", R"(["f",["i","a"],["n","2"]])",
         R"(["g",[["a","bar",["g",[["i","x"]]]],["o","="],["f",["L","∑",null,null],["i","n"]]]])"}) {
      const FormulaBox box = typeset(fonts(), t, 21, theme.text);
      // The box's top lies 10 points below the frame's top, with 10 points of card on every side.
      const ImVec2 origin(10, 10 + box.height);
      const Image image = render_frame(box.width + 20, box.height + box.depth + 20, theme, texture_,
                                       texture_width_, texture_height_, [&] {
                                         paint_formula(*ImGui::GetForegroundDrawList(), fonts(),
                                                       origin, box.items, theme.text);
                                       });
      for (const FormulaItem& item : box.items) {
        const auto* r = std::get_if<FormulaRect>(&item);
        if (!r) continue;
        // The rect's centre in points; `image.at` scales it by 2 into pixels.
        const float cx = origin.x + (r->min.x + r->max.x) / 2;
        const float cy = origin.y + (r->min.y + r->max.y) / 2;
        // Within 0.35 of the text colour, allowing for anti-aliasing at the bar's middle.
        EXPECT_LT(distance(image.at(cx, cy), colour_of(theme.text)), 0.35f)
            << t << " " << theme.name;
        // A point's worth above a bar of a point is card.
        EXPECT_LT(distance(image.at(cx, origin.y + r->min.y - 1.5f), colour_of(theme.card)), 0.1f)
            << t << " " << theme.name;
      }
    }
  }
}

// ---- The widgets in a frame ---------------------------------------------------------------------

// Runs one frame with a window of the given width at the top left and returns what `body` gives.
template <class Body>
auto in_window(float width, Body body) {
  // A 1400 by 2000 display holds an undecorated window at the top left with the requested width.
  // `body` runs between Begin and End, so cursor and content-region queries refer to that window.
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(1400, 2000);
  io.DeltaTime = 1.0f / 60;
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(width, 2000));
  ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  auto result = body();
  ImGui::End();
  ImGui::Render();
  return result;
}

// Each line of a block is expected to take its height plus depth, plus 4 points and the item
// spacing. The tolerance is one point per line, since rows land on whole points.
TEST_F(FormulaPaint, TheEquationBlockTakesOneRowPerLine) {
  const ModelDescriptor& descriptor = load_model_descriptor(0);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  struct Case {
    const char* key;
    float width;
    std::size_t min_lines, max_lines;
  };
  const Case cases[] = {
      {"two_proportion_z_test", 1400, 1, 1},
      {"two_proportion_z_test", 300, 2, 10},
      {"two_proportion_z_test", 60, 2, 10},  // laid out against 80 points
      {"one_way_anova", 200, 1, 1},          // no wide space to break at: one line, shrunk
  };
  for (const Case& c : cases) {
    const CapData* cap = find_capability(descriptor, c.key);
    ASSERT_TRUE(cap && cap->math) << c.key;
    const auto [used, avail] = in_window(c.width, [&] {
      // The usable width inside the window, used below to lay out the same lines outside the
      // frame.
      const float avail = ImGui::GetContentRegionAvail().x;
      const float start = ImGui::GetCursorPosY();
      formula_block(fonts(), *cap, kWhite);
      return std::pair(ImGui::GetCursorPosY() - start, avail);
    });
    // The same lines as the block laid out, computed again to know their count and heights.
    const std::vector<FormulaBox> lines = layout_formula_lines(fonts(), kWhite, *cap->math, avail);
    float expected = 0;
    for (const FormulaBox& line : lines) expected += line.height + line.depth + 4 + spacing;
    // The interface puts each row on a whole point.
    EXPECT_NEAR(used, expected, static_cast<float>(lines.size())) << c.key << " in " << c.width;
    EXPECT_GE(lines.size(), c.min_lines) << c.key << " in " << c.width;
    EXPECT_LE(lines.size(), c.max_lines) << c.key << " in " << c.width;
  }
}

TEST_F(FormulaPaint, WithoutAValidTreeTheEquationShowsAsText) {
  // An equation with plain and script runs. The tree is either absent or a root node with no
  // operand, and in both cases the block must fall back to the equation text.
  CapData cap;
  cap.eq = {{"SS", 0}, {"B", 2}, {" = ∑n", 0}, {"i", 2}};
  for (std::optional<json::Value> math :
       {std::optional<json::Value>(), std::optional<json::Value>(tree(R"(["q"])"))}) {
    cap.math = math;
    const float used = in_window(600, [&] {
      const float start = ImGui::GetCursorPosY();
      formula_block(fonts(), cap, kWhite);
      return ImGui::GetCursorPosY() - start;
    });
    const FormulaBox text = layout_equation_text(fonts(), kWhite, cap.eq, 600);
    // The text box's depth, 20 points for one line, plus item spacing, within one point.
    EXPECT_NEAR(used, text.depth + ImGui::GetStyle().ItemSpacing.y, 1.0f);
    EXPECT_NEAR(text.depth, 20, 1.0f);
  }
}

TEST_F(FormulaPaint, ConditionLinesShowABulletAndTheTreeOrTheText) {
  // A condition given as a plain JSON string, shown as text when no tree is passed.
  const json::Value condition("n at least 30");
  const json::Value formula = tree(R"(["g",[["i","n"],["o","≥"],["n","30"]]])");
  // Measures how far condition_line moves the cursor down in a window of the given width.
  const auto height = [&](const json::Value* t, const json::Value& c, float width) {
    return in_window(width, [&] {
      const float start = ImGui::GetCursorPosY();
      condition_line(fonts(), kWhite, kWhite, t, c);
      return ImGui::GetCursorPosY() - start;
    });
  };
  const FormulaBox box = layout_condition(fonts(), kWhite, formula, 500);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  // With a tree, the row takes the box's height plus depth plus 2, or a text line if that is
  // taller, plus item spacing.
  EXPECT_NEAR(height(&formula, condition, 500),
              std::max(box.height + box.depth + 2, ImGui::GetTextLineHeight()) + spacing, 1.0f);
  // Text wraps in a narrow window.
  const json::Value long_text(std::string(200, 'w').replace(50, 1, " ").replace(120, 1, " "));
  EXPECT_GT(height(nullptr, long_text, 200), 2 * ImGui::GetTextLineHeight());
  EXPECT_NEAR(height(nullptr, condition, 500), ImGui::GetTextLineHeight() + spacing, 1.0f);
}

// Pictures to look at: capability equations and conditions as the page shows them, in both
// themes, and a few single formulas large.
TEST_F(FormulaPaint, RendersFormulasForALook) {
  // Cleared once, so the pictures left behind are all from this run.
  const std::filesystem::path folder = picture_folder();
  const ModelDescriptor& descriptor = load_model_descriptor(0);
  struct Picture {
    const char* key;
    const Theme* theme;
    float width;
  };
  const Picture pictures[] = {
      {"one_way_anova", &kLight, 760},
      {"one_way_anova", &kDark, 760},
      {"one_way_anova", &kLight, 300},
      {"one_way_anova", &kDark, 300},
      {"sample_standard_deviation", &kLight, 760},
      {"two_proportion_z_test", &kLight, 760},
      {"two_proportion_z_test", &kDark, 420},
      {"trimmed_mean", &kLight, 760},
      {"weighted_mean", &kDark, 760},
      {"xbar_r_chart", &kLight, 760},
      {"simple_linear_regression", &kLight, 760},
      {"median", &kLight, 760},
      {"kaplan_meier", &kDark, 760},
      {"k_out_of_n_reliability", &kLight, 760},
      {"individuals_moving_range_chart", &kLight, 760},
  };
  for (const Picture& picture : pictures) {
    const CapData* cap = find_capability(descriptor, picture.key);
    ASSERT_TRUE(cap && cap->math) << picture.key;
    const Theme& theme = *picture.theme;
    const float width = picture.width;
    float used = 0;
    const Image image =
        render_frame(width, 240, theme, texture_, texture_width_, texture_height_, [&] {
          ImGui::SetNextWindowPos(ImVec2(0, 0));
          ImGui::SetNextWindowSize(ImVec2(width, 240));
          ImGui::PushStyleColor(ImGuiCol_WindowBg, theme.card);
          ImGui::PushStyleColor(ImGuiCol_Text, theme.text);
          ImGui::Begin("card", nullptr, ImGuiWindowFlags_NoDecoration);
          formula_block(fonts(), *cap, theme.text);
          for (std::size_t i = 0; i < cap->conditions.size(); ++i) {
            // A condition uses its tree only when `cond_math` has a present entry at the same
            // index; otherwise null makes it show as text.
            const json::Value* t =
                i < cap->cond_math.size() && cap->cond_math[i] ? &*cap->cond_math[i] : nullptr;
            condition_line(fonts(), theme.text, theme.accent, t, cap->conditions[i]);
          }
          // The cursor's y after every row, read before End, is how far the content reached.
          used = ImGui::GetCursorPosY();
          ImGui::End();
          // Pops both colours pushed above, so the style stack is balanced before Render.
          ImGui::PopStyleColor(2);
        });
    // More than 20 points of content shows the block and conditions drew something.
    EXPECT_GT(used, 20) << picture.key;
    const std::string name = std::string(picture.key) + "_" + theme.name + "_" +
                             std::to_string(static_cast<int>(width)) + ".png";
    EXPECT_TRUE(image.write_png(folder / name)) << name;
  }
  const char* singles[][2] = {
      {"xbar",
       R"(["g",[["a","bar",["i","x"]],["o","="],["f",["n","1"],["i","n"]],["L","∑",["g",[["i","i"],["o","="],["n","1"]]],["i","n"]],["_",["i","x"],["i","i"]]]])"},
      {"phat_root",
       R"j(["g",[["a","hat",["i","p"]],["o","±"],["_",["i","z"],["f",["i","α"],["n","2"]]],["q",["f",["g",[["a","hat",["i","p"]],["d","(",")",["g",[["n","1"],["o","−"],["a","hat",["i","p"]]]]]]],["i","n"]]]]])j"},
      {"fences",
       R"j(["g",[["d","(",")",["f",["i","a"],["i","b"]]],["d","[","]",["f",["f",["n","1"],["n","2"]],["i","y"]]],["d","⌊","⌋",["i","x"]],["d","|","|",["f",["i","x"],["i","y"]]],["d","{","}",["f",["i","x"],["n","2"]]],["q",["i","x"],["n","3"]],["^",["i","f"],["r","′"]]]])j"},
      {"regression",
       R"j(["g",[["L","∑",null,null],["d","(",")",["g",[["_",["i","x"],["g",[["i","i"]]]],["o","−"],["a","bar",["g",[["i","x"]]]]]]],["d","(",")",["g",[["_",["i","y"],["g",[["i","i"]]]],["o","−"],["a","bar",["g",[["i","y"]]]]]]]]])j"},
      {"matrix",
       R"j(["g",[["i","A"],["o","="],["m",[[["n","1"],["n","22"]],[["n","333"],["f",["n","1"],["n","2"]]]],"(",")"],["o","≈"],["d","","|",["f",["i","a"],["i","b"]]]]])j"},
  };
  for (const auto& single : singles) {
    // Single formulas are set at 32 points with 16 points of card around them, then rasterised at
    // twice that.
    const FormulaBox box = typeset(fonts(), single[1], 32, kLight.text);
    const ImVec2 origin(16, 16 + box.height);
    const Image image = render_frame(box.width + 32, box.height + box.depth + 32, kLight, texture_,
                                     texture_width_, texture_height_, [&] {
                                       paint_formula(*ImGui::GetForegroundDrawList(), fonts(),
                                                     origin, box.items, kLight.text);
                                     });
    EXPECT_TRUE(image.write_png(folder / (std::string(single[0]) + ".png"))) << single[0];
  }
}

}  // namespace
}  // namespace tn::desktop
