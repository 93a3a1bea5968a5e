// Every capability's worked-example figures, read back as the SVG documents they are: every text
// lies inside the figure, measured with the built-in faces that draw it, and every drawn point of
// a curve lies inside the plot area unless the caption says which values lie beyond it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "compute/compute_request.h"
#include "compute/figure_drawing.h"
#include "data/figure_fonts.h"
#include "figure_test_util.h"
#include "model.h"

namespace tn::desktop {
namespace {

using testing::attribute;
using testing::content;
using testing::each_element;

constexpr double kWidth = 520.0;
constexpr double kHeight = 340.0;

// One built-in face opened with FreeType, measuring texts in font units.
class Face {
 public:
  explicit Face(const BuiltinFontFile& file) {
    FT_Init_FreeType(&library_);
    FT_New_Memory_Face(library_, file.bytes.data(), static_cast<FT_Long>(file.bytes.size()), 0,
                       &face_);
  }
  ~Face() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  struct Extent {
    double advance = 0.0;  // the pen's travel, kerning included
    double top = 0.0;      // highest ink above the baseline
    double bottom = 0.0;   // lowest ink below the baseline (negative below)
  };

  // The extent of a one-line text at a pixel size.
  Extent measure(std::string_view text, double pixels) const {
    const double scale = pixels / face_->units_per_EM;
    Extent e;
    FT_UInt previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
      const Utf8Char c = decode_utf8(text, pos);
      pos += c.size;
      const FT_UInt glyph = FT_Get_Char_Index(face_, c.code_point);
      FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE);
      if (previous != 0) {
        FT_Vector kern{};
        FT_Get_Kerning(face_, previous, glyph, FT_KERNING_UNSCALED, &kern);
        e.advance += kern.x * scale;
      }
      const FT_Glyph_Metrics& m = face_->glyph->metrics;
      e.advance += m.horiAdvance * scale;
      e.top = std::max(e.top, m.horiBearingY * scale);
      e.bottom = std::min(e.bottom, (m.horiBearingY - m.height) * scale);
      previous = glyph;
    }
    return e;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

enum FaceIndex { kSans = 0, kBold = 1, kMono = 2 };

// The face and size of each text class, as the figure style sheet sets them; an unclassed text
// takes the document's own (DejaVu Sans at 12).
const std::map<std::string, std::pair<FaceIndex, double>>& text_classes() {
  static const std::map<std::string, std::pair<FaceIndex, double>> classes = {
      {"", {kSans, 12.0}},       {"tnp-t", {kMono, 14.0}},  {"tnp-l", {kBold, 15.0}},
      {"tnp-mt", {kMono, 15.0}}, {"tnp-bt", {kBold, 13.0}}, {"tnp-lt", {kSans, 13.0}},
      {"tnp-vt", {kMono, 13.0}}, {"tnp-ht", {kMono, 12.0}}};
  return classes;
}

struct Box {
  double left, top, right, bottom;
  bool holds(double x, double y) const {
    // Coordinates are written with one decimal.
    return x >= left - 0.05 && x <= right + 0.05 && y >= top - 0.05 && y <= bottom + 0.05;
  }
};

struct FigureText {
  std::string text;
  std::string css_class;
  Box box;
};

// Every text of the document with the box its glyphs take: from the pen's start to its end
// along the line, from the highest to the lowest ink across it.
std::vector<FigureText> text_boxes(xmlNode* root, const Face* const faces[3]) {
  std::vector<FigureText> out;
  each_element(root, [&](xmlNode* n) {
    if (std::string(reinterpret_cast<const char*>(n->name)) != "text") return;
    FigureText t{content(n), attribute(n, "class"), {}};
    const auto style = text_classes().find(t.css_class);
    if (style == text_classes().end()) {
      ADD_FAILURE() << "a text of an unknown class " << t.css_class;
      return;
    }
    double size = style->second.second;
    if (const std::string s = attribute(n, "font-size"); !s.empty()) size = std::stod(s);
    const Face::Extent e = faces[style->second.first]->measure(t.text, size);
    const std::string anchor = attribute(n, "text-anchor");
    const double shift = anchor == "middle" ? e.advance / 2.0 : anchor == "end" ? e.advance : 0.0;
    const std::string transform = attribute(n, "transform");
    std::smatch m;
    if (!transform.empty()) {
      // A title turned to read upwards: translate(x,y) rotate(-90).
      static const std::regex turned(R"(translate\(([-0-9.]+),([-0-9.]+)\) rotate\(-90\))");
      if (!std::regex_match(transform, m, turned)) {
        ADD_FAILURE() << "a text transform this check does not know: " << transform;
        return;
      }
      const double x = std::stod(m[1]);
      const double y = std::stod(m[2]);
      t.box = {x - e.top, y - (e.advance - shift), x - e.bottom, y + shift};
    } else {
      const double x = std::stod(attribute(n, "x"));
      const double y = std::stod(attribute(n, "y"));
      t.box = {x - shift, y - e.top, x - shift + e.advance, y - e.bottom};
    }
    out.push_back(std::move(t));
  });
  return out;
}

// The drawn points of the curves: the corners of every line path and the centres of every dot
// and marker ring.
std::vector<std::pair<double, double>> curve_points(xmlNode* root) {
  std::vector<std::pair<double, double>> points;
  static const std::regex corner(R"([ML](-?[0-9.]+),(-?[0-9.]+))");
  each_element(root, [&](xmlNode* n) {
    const std::string name(reinterpret_cast<const char*>(n->name));
    const std::string css = attribute(n, "class");
    if (name == "path" && css.starts_with("tnp-c")) {
      const std::string d = attribute(n, "d");
      for (auto it = std::sregex_iterator(d.begin(), d.end(), corner); it != std::sregex_iterator();
           ++it)
        points.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    } else if (name == "circle") {
      points.emplace_back(std::stod(attribute(n, "cx")), std::stod(attribute(n, "cy")));
    }
  });
  return points;
}

bool has_plot_frame(xmlNode* root) {
  bool frame = false;
  each_element(root, [&](xmlNode* n) {
    frame = frame || (std::string(reinterpret_cast<const char*>(n->name)) == "rect" &&
                      attribute(n, "class") == "tnp-f" && attribute(n, "x") == "96" &&
                      attribute(n, "y") == "44" && attribute(n, "width") == "408" &&
                      attribute(n, "height") == "234");
  });
  return frame;
}

class WorkedExampleFigures : public ::testing::TestWithParam<std::string> {};

TEST_P(WorkedExampleFigures, TextsFitAndCurvesStayInTheirPlotUnlessTheCaptionSaysSo) {
  const std::string& key = GetParam();
  const std::optional<CapabilityForm> form = build_form(key);
  ASSERT_TRUE(form);
  const ComputedRequest computed = compute_request(builtin_models()[0], *form);
  ASSERT_TRUE(computed.result.solved) << computed.result.outcome;
  const std::vector<RenderedFigure> figures =
      draw_figures(stats::statistics_model_fn, computed.request_text, false, 1.0f);
  ASSERT_FALSE(figures.empty());

  const std::span<const BuiltinFontFile> files = figure_font_files();
  ASSERT_EQ(files.size(), 3u);
  const Face sans(files[0]), bold(files[1]), mono(files[2]);
  const Face* const faces[3] = {&sans, &bold, &mono};
  const Box figure_box{0.0, 0.0, kWidth, kHeight};

  for (const RenderedFigure& figure : figures) {
    xmlDocPtr doc = xmlReadMemory(figure.svg.data(), static_cast<int>(figure.svg.size()),
                                  "figure.svg", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
    ASSERT_NE(doc, nullptr) << figure.slug;
    xmlNode* root = xmlDocGetRootElement(doc);

    for (const FigureText& t : text_boxes(root, faces))
      EXPECT_TRUE(figure_box.holds(t.box.left, t.box.top) &&
                  figure_box.holds(t.box.right, t.box.bottom))
          << figure.slug << ": the " << t.css_class << " text \"" << t.text
          << "\" runs past the figure's edge (" << t.box.left << ", " << t.box.top << ") to ("
          << t.box.right << ", " << t.box.bottom << ")";

    const Box plot = has_plot_frame(root) ? Box{96.0, 44.0, 504.0, 278.0} : figure_box;
    std::size_t above = 0;
    std::size_t below = 0;
    for (const auto& [x, y] : curve_points(root)) {
      EXPECT_TRUE(x >= plot.left - 0.05 && x <= plot.right + 0.05)
          << figure.slug << ": a point at x " << x << " beside the plot";
      above += y < plot.top - 0.05;
      below += y > plot.bottom + 0.05;
    }
    const std::string desc = figure.caption;
    if (above > 0) {
      EXPECT_NE(desc.find(" above the plot (up to "), std::string::npos)
          << figure.slug << ": " << above << " drawn points lie above the plot, unsaid: " << desc;
    }
    if (below > 0) {
      EXPECT_NE(desc.find(" below the plot (down to "), std::string::npos)
          << figure.slug << ": " << below << " drawn points lie below the plot, unsaid: " << desc;
    }
    xmlFreeDoc(doc);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCapability, WorkedExampleFigures,
                         ::testing::ValuesIn(testing::capability_keys()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace tn::desktop
