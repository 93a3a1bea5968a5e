/*
 * Hands out the icon PNG built into the program and decodes a PNG into RGBA pixels with stb_image,
 * copied into a vector the caller owns.
 */
#include "app/window_icon.h"

#include <stb/stb_image.h>

#include "core/embedded.h"

TN_DECLARE_EMBEDDED(window_icon)

namespace tn::desktop {

std::span<const unsigned char> window_icon_png() {
  return {tn_embedded_window_icon, tn_embedded_window_icon_size};
}

std::optional<IconImage> decode_png(std::span<const unsigned char> png) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for 4 channels makes stb_image return RGBA whatever the file holds, so 184 can copy
  // width × height × 4 bytes, 262144 for a 256 × 256 icon.
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width,
                                          &height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  IconImage image{width, height, {}};
  image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace tn::desktop
