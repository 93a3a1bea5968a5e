// The window icon built into the program: a 256 x 256 RGBA PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tn::desktop {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // straight RGBA, rows from top to bottom
};

std::span<const unsigned char> window_icon_png();

// The PNG decoded to RGBA, or none when it cannot be decoded.
std::optional<IconImage> decode_png(std::span<const unsigned char> png);

}  // namespace tn::desktop
