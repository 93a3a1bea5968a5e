/*
 * Renders a figure's SVG text into a straight-alpha RGBA image. Before rendering, the numbers in
 * geometry attributes are bounded: a move-and-line path that reaches far out is clipped to a fixed
 * window and redrawn, and every other geometry number beyond a bound is clamped. For the dark
 * theme the style sheet's greys are then replaced. librsvg draws the text through cairo into the
 * image's own premultiplied buffer, which is converted pixel by pixel with a table built once.
 */
#include "compute/figure_render.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "base/number_text.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "data/figure_fonts.h"
#include "figures/value_figures.h"

namespace tn::desktop {

namespace {

// A move-and-line path is redrawn by clipping only when one of its coordinates has a larger
// magnitude than this.
constexpr double kPathBound = 3000.0;
// The clip window used by clip_line and inside_window; its bounds are inclusive.
constexpr double kClipLeft = -4000.0;
constexpr double kClipRight = 4520.0;
constexpr double kClipTop = -4000.0;
constexpr double kClipBottom = 4340.0;
// Geometry numbers with a larger magnitude are replaced by this bound, with their sign.
constexpr double kClampBound = 100000.0;
// Each pixel side of a rendered image is capped at this.
constexpr std::uint32_t kMaxImageSide = 4096;

// The greys of the figure style sheet and their lighter dark-theme forms, replaced in order;
// then the heat map's near-black cell values, which turn white: on the dark card every shade of
// a cell is dark enough for white to read on it (and too dark for any grey).
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kDarkGreys = {{
    {"#85828f", "#b4b1bf"},
    {"#7f7c8a", "#b9b6c4"},
    {"#8a8794", "#a19eac"},
    {figures::kHeatmapTextInk, "#ffffff"},
}};

// The attributes whose numbers are rewritten, matched by their whole name and only when a space
// comes right before it.
constexpr std::array<std::string_view, 15> kGeometryAttributes = {
    "d", "x", "y", "r", "cx", "cy", "x1", "y1", "x2", "y2", "rx", "ry", "width", "height", "points"};

bool is_name_char(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_';
}

struct PathSegment {
  char command = 0;
  std::vector<double> numbers;
};

// The segments of an absolute move-and-line path; none when the path has other commands or text
// that is not a number.
std::optional<std::vector<PathSegment>> read_line_path(std::string_view d) {
  std::vector<PathSegment> segments;
  bool valid = true;
  std::string token;
  // A number before any command letter makes the path invalid, as does a token that does not
  // parse.
  const auto end_token = [&] {
    if (token.empty()) return;
    const std::optional<double> x = parse_decimal_float(token);
    token.clear();
    if (!x || segments.empty()) {
      valid = false;
      return;
    }
    std::vector<double>& numbers = segments.back().numbers;
    numbers.insert(numbers.end(), x.value());
  };
  for (const char c : d) {
    // Every letter but the exponent's starts a segment; anything other than M and L, including
    // relative lowercase commands, marks the path invalid while the scan carries on.
    if (is_ascii_letter(c) && c != 'e' && c != 'E') {
      end_token();
      segments.push_back(PathSegment{c, {}});
      if (c != 'M' && c != 'L') valid = false;
    } else if (c == 'e' || c == 'E') {
      token += c;
    } else if (c == ' ' || c == ',') {
      end_token();
    } else if (c == '-') {
      // A minus sign starts the next number, except right after an exponent's "e".
      if (!token.empty() && token.back() != 'e' && token.back() != 'E') end_token();
      token += c;
    } else {
      // Digits, dots and "+" build up the token; any other character ends up in a token that fails
      // to parse.
      token += c;
    }
  }
  end_token();
  if (!valid) return std::nullopt;
  // Each segment must hold whole x,y pairs.
  for (const PathSegment& s : segments)
    if (s.numbers.size() % 2 != 0) return std::nullopt;
  return segments;
}

struct ClipPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const ClipPoint&) const = default;
};

bool inside_window(const ClipPoint& p) {
  return p.x >= kClipLeft && p.x <= kClipRight && p.y >= kClipTop && p.y <= kClipBottom;
}

// The part of the line a..b inside the window (Liang-Barsky), as entry and exit points.
std::optional<std::pair<ClipPoint, ClipPoint>> clip_line(const ClipPoint& a, const ClipPoint& b) {
  // Works on the parameter t along a..b, starting from [0, 1] and narrowing it edge by edge.
  // Example: a = (0,0), b = (8000,0) gives dx = 8000; the right edge has p = 8000 and q = 4520, so
  // t1 = 0.565 and the exit is (4520, 0), while the left edge gives t = -0.5 and t0 stays 0.
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  const std::array<double, 4> q = {a.x - kClipLeft, kClipRight - a.x, a.y - kClipTop,
                                   kClipBottom - a.y};
  double t0 = 0.0;
  double t1 = 1.0;
  for (std::size_t i = 0; i < 4; ++i) {
    // A line parallel to an edge is either wholly outside that edge, giving none, or is not
    // limited by it.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return std::nullopt;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return std::nullopt;
      t1 = std::min(t1, t);
    }
  }
  return std::pair{ClipPoint{a.x + t0 * dx, a.y + t0 * dy}, ClipPoint{a.x + t1 * dx, a.y + t1 * dy}};
}

// Rebuilds the path from its clipped pieces, using moves to skip the parts that lie outside the
// window.
std::string redraw_clipped(const std::vector<PathSegment>& segments) {
  std::string out;
  std::optional<ClipPoint> previous;
  bool pen_down = false;
  ClipPoint last_written;
  const auto write_point = [&](char command, const ClipPoint& p) {
    out += command;
    out += format_coordinate(p.x);
    out += ',';
    out += format_coordinate(p.y);
    out += ' ';
  };
  for (const PathSegment& segment : segments) {
    for (std::size_t i = 0; i + 1 < segment.numbers.size(); i += 2) {
      const ClipPoint current{segment.numbers[i], segment.numbers[i + 1]};
      // Only the first pair of an M segment moves the pen; later pairs in the same segment are
      // lines, as in SVG.
      const bool move = !previous || (segment.command == 'M' && i == 0);
      if (move) {
        pen_down = false;
        // A move to a point outside the window writes nothing, so the next visible piece starts
        // with its own M.
        if (inside_window(current)) {
          write_point('M', current);
          pen_down = true;
          last_written = current;
        }
      } else if (const auto clipped = clip_line(*previous, current)) {
        const auto& [entry, exit] = *clipped;
        // The M is left out when the piece carries on from the point last written, which keeps a
        // continuous line a single subpath.
        if (!(pen_down && entry == last_written)) write_point('M', entry);
        write_point('L', exit);
        pen_down = true;
        last_written = exit;
      }
      previous = current;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // A path wholly outside the window still gives a valid, non-empty "d".
  return out.empty() ? "M0,0" : out;
}

// The straight value of every premultiplied channel value c at every alpha a, as [a][c]: c
// divided by (a / 255), plus 0.5, limited to 0..255 and truncated; alpha 255 keeps c and alpha
// 0 gives 0. Worked out once, so that converting an image costs a look-up per channel.
using StraightTable = std::array<std::array<std::uint8_t, 256>, 256>;

// Built on the first call as a function-local static, whose start-up C++ runs once even when
// threads race. Example: a = 128 and c = 64 give 64 / (128 / 255) + 0.5 = 128.0, so 128; a
// premultiplied value above its alpha is limited to 255.
const StraightTable& straight_channels() {
  static const StraightTable table = [] {
    StraightTable t{};
    for (std::uint32_t a = 0; a < 256; ++a)
      for (std::uint32_t c = 0; c < 256; ++c) {
        std::uint32_t straight = c;
        if (a == 0) {
          straight = 0;
        } else if (a != 255) {
          const double x = static_cast<double>(c) / (static_cast<double>(a) / 255.0) + 0.5;
          straight = static_cast<std::uint32_t>(std::clamp(x, 0.0, 255.0));
        }
        t[a][c] = static_cast<std::uint8_t>(straight);
      }
    return t;
  }();
  return table;
}

// `argb` is the pixel as a native 32-bit word, as cairo's ARGB32 stores it: alpha in the top byte
// picks the row, and the result is written in R, G, B, A order.
void unpremultiply(const StraightTable& table, std::uint32_t argb, std::uint8_t* rgba) {
  const std::array<std::uint8_t, 256>& straight = table[argb >> 24];
  const std::uint8_t pixel[4] = {straight[(argb >> 16) & 0xff], straight[(argb >> 8) & 0xff],
                                 straight[argb & 0xff], static_cast<std::uint8_t>(argb >> 24)};
  std::memcpy(rgba, pixel, sizeof pixel);  // one store for the pixel
}

// A canvas of the renderer: 32-bit pixels, premultiplied.
struct CairoSurface {
  cairo_surface_t* surface = nullptr;
  ~CairoSurface() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

// Size times scale, rounded up, capped at kMaxImageSide and at least 1; 640 at scale 1.5 gives
// 960, and a zero, negative or NaN product gives 1.
std::uint32_t image_side(double size, float scale) {
  const double scaled = std::ceil(size * static_cast<double>(scale));
  std::uint32_t side = 0;
  if (scaled >= 4294967295.0)
    side = std::numeric_limits<std::uint32_t>::max();
  else if (scaled > 0.0)
    side = static_cast<std::uint32_t>(scaled);
  side = std::min(side, kMaxImageSide);
  return side == 0 ? 1 : side;
}

}  // namespace

// Fixed notation with two decimals, then trailing zeros and the dot removed: 12.50 gives "12.5"
// and 3.00 gives "3"; a failed conversion gives "0".
std::string format_coordinate(double value) {
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string();
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty() || text == "-") return "0";
  return text;
}

// A token that does not parse, or is within the bound, is copied unchanged; an infinite one
// becomes "0" and any other is clamped, so 250000 becomes "100000".
void flush_number_token(std::string& token, std::string& output) {
  if (token.empty()) return;
  const std::optional<double> x = parse_decimal_float(token);
  if (!x || std::fabs(*x) <= kClampBound) {
    output += token;
  } else if (!std::isfinite(*x)) {
    output += "0";
  } else {
    output += format_coordinate(std::clamp(*x, -kClampBound, kClampBound));
  }
  token.clear();
}

// Copies the text, collecting runs of digits, dots, signs and exponent letters as number tokens; a
// sign starts a new number unless it begins one or follows an exponent letter, and an "e" with no
// digits before it is copied as text. "M0,250000" becomes "M0,100000".
std::string clamp_numbers(std::string_view value) {
  std::string out;
  std::string token;
  for (const char c : value) {
    if (is_ascii_digit(c) || c == '.') {
      token += c;
    } else if (c == '+' || c == '-') {
      if (token.empty() || token.back() == 'e' || token.back() == 'E') {
        token += c;
      } else {
        flush_number_token(token, out);
        out += c;
      }
    } else if (c == 'e' || c == 'E') {
      if (token.empty())
        out += c;
      else
        token += c;
    } else {
      flush_number_token(token, out);
      out += c;
    }
  }
  flush_number_token(token, out);
  return out;
}

// Paths with other commands are only clamped, and line paths wholly within kPathBound are returned
// as they are.
std::string clip_path_data(std::string_view d) {
  const std::optional<std::vector<PathSegment>> segments = read_line_path(d);
  if (!segments) return clamp_numbers(d);
  bool far = false;
  for (const PathSegment& s : *segments)
    for (const double x : s.numbers) {
      // An infinite or NaN coordinate cannot be clipped; clamping turns it into 0.
      if (!std::isfinite(x)) return clamp_numbers(d);
      far = far || std::fabs(x) > kPathBound;
    }
  if (!far) return std::string(d);
  return redraw_clipped(*segments);
}

// Walks each `name="value"` pair in order, the name being the run of name characters before `="`.
// Only listed geometry attributes preceded by a space are rewritten; everything else is copied,
// and an unclosed quote ends the scan with the rest copied as it is.
std::string rewrite_geometry(std::string_view svg) {
  std::string out;
  out.reserve(svg.size());
  std::string_view rest = svg;
  while (true) {
    const std::size_t opener = rest.find("=\"");
    if (opener == std::string_view::npos) break;
    std::size_t name_start = opener;
    while (name_start > 0 && is_name_char(rest[name_start - 1])) --name_start;
    const std::string_view name = rest.substr(name_start, opener - name_start);
    const std::size_t value_start = opener + 2;
    const std::size_t close = rest.find('"', value_start);
    if (close == std::string_view::npos) break;
    out += rest.substr(0, opener + 2);
    const std::string_view value = rest.substr(value_start, close - value_start);
    const bool geometry =
        std::find(kGeometryAttributes.begin(), kGeometryAttributes.end(), name) !=
            kGeometryAttributes.end() &&
        name_start > 0 && rest[name_start - 1] == ' ';
    if (!geometry)
      out += value;
    else if (name == "d")
      out += clip_path_data(value);
    else
      out += clamp_numbers(value);
    out += '"';
    rest = rest.substr(close + 1);
  }
  out += rest;
  return out;
}

// The geometry is bounded before the colours are swapped, and the grey replacements are applied in
// the table's order.
std::string rethemed_figure_text(std::string_view svg, bool dark) {
  std::string text = rewrite_geometry(svg);
  if (dark)
    for (const auto& [from, to] : kDarkGreys) text = replace_all(text, from, to);
  return text;
}

void unpremultiply_pixel(std::uint32_t argb, std::uint8_t* rgba) {
  unpremultiply(straight_channels(), argb, rgba);
}

// An empty SVG, a parse failure, a surface that cannot be made or a failed render each give none.
std::optional<FigureImage> retheme_figure_svg(std::string_view svg, bool dark, float scale) {
  if (svg.empty()) return std::nullopt;
  const std::string text = rethemed_figure_text(svg, dark);
  const FigureRenderOptions& options = load_figure_fonts();
  // The figure fonts are set up before the handle is made, so the text in the SVG is drawn with
  // them.
  use_figure_fonts(options);

  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error),
      &g_object_unref);
  if (!handle) {
    if (error != nullptr) g_error_free(error);
    return std::nullopt;
  }
  rsvg_handle_set_dpi(handle.get(), options.dpi);
  double width = options.default_width;
  double height = options.default_height;
  double w = 0.0;
  double h = 0.0;
  // Without an intrinsic pixel size the default size from the font options is used.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h)) {
    width = w;
    height = h;
  }
  const std::uint32_t pixel_width = image_side(width, scale);
  const std::uint32_t pixel_height = image_side(height, scale);

  // The renderer draws into the image's own buffer, cleared, which is then converted in place
  // (rows of exactly 4 bytes a pixel are a stride the renderer accepts).
  FigureImage image;
  image.width = pixel_width;
  image.height = pixel_height;
  image.pixels.resize(static_cast<std::size_t>(pixel_width) * pixel_height * 4);
  {
    CairoSurface canvas{cairo_image_surface_create_for_data(
        image.pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(pixel_width),
        static_cast<int>(pixel_height), static_cast<int>(pixel_width) * 4)};
    // An error surface is still destroyed by CairoSurface when this returns.
    if (cairo_surface_status(canvas.surface) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    cairo_t* cr = cairo_create(canvas.surface);
    // The SVG is laid out at its own size and scaled, so one SVG unit covers `scale` pixels.
    cairo_scale(cr, scale, scale);
    const RsvgRectangle viewport{0.0, 0.0, width, height};
    const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    if (!drawn) {
      if (error != nullptr) g_error_free(error);
      return std::nullopt;
    }
    // The surface is flushed and, at the end of the block, destroyed before its buffer is read.
    cairo_surface_flush(canvas.surface);
  }

  const StraightTable& table = straight_channels();
  // The conversion writes back into the same four bytes that it has just read.
  for (std::uint8_t* pixel = image.pixels.data(); pixel != image.pixels.data() + image.pixels.size();
       pixel += 4) {
    std::uint32_t argb = 0;
    std::memcpy(&argb, pixel, sizeof argb);
    if (argb != 0) unpremultiply(table, argb, pixel);  // a clear pixel is the same either way
  }
  return image;
}

}  // namespace tn::desktop
