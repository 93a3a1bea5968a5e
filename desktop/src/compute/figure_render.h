// Figure SVG made ready for the screen: far-away geometry clipped or clamped, the greys of the
// style sheet lightened for the dark theme, and the document rendered to straight-alpha RGBA.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tn::desktop {

// Rows top to bottom, 4 bytes a pixel (red, green, blue, alpha), alpha not premultiplied.
struct FigureImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const FigureImage&) const = default;
};

// The image of a figure document in the theme at the scale (2 doubles width and height); none
// when the text is empty or cannot be read as SVG.
std::optional<FigureImage> retheme_figure_svg(std::string_view svg, bool dark, float scale);

// The document with its geometry attributes made safe and, when dark, the dark-theme greys.
std::string rethemed_figure_text(std::string_view svg, bool dark);

// Every geometry attribute (x, y, width, d, points, ...) preceded by a blank rewritten: paths
// of absolute moves and lines clipped to a window around the view box, other numbers clamped.
std::string rewrite_geometry(std::string_view svg);

// The path data with its lines clipped to the window around the view box when a point lies
// far away; other paths only have their numbers clamped.
std::string clip_path_data(std::string_view d);

// The value with every number beyond 100000 in size clamped (infinities and NaN become 0).
std::string clamp_numbers(std::string_view value);
void flush_number_token(std::string& token, std::string& output);

// Two decimals, trailing zeros and then a trailing point removed; "0" when nothing is left.
std::string format_coordinate(double value);

// A premultiplied 32-bit pixel of the renderer made straight RGBA.
void unpremultiply_pixel(std::uint32_t argb, std::uint8_t* rgba);

}  // namespace tn::desktop
