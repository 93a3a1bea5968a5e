// A figure of an answer, ready for the screen: its texts and its rendered image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tn::desktop {

// An RGBA image with straight (not premultiplied) alpha, rows from top to bottom. Never changed
// once made, so the job message, the page and the textures share it without copying.
struct FigureImage {
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct RenderedFigure {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;                           // as the figure maker wrote it
  std::shared_ptr<const FigureImage> image;  // null when the figure could not be rendered
};

}  // namespace tn::desktop
