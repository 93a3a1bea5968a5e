// The figures on a capability page, each with its image as a texture of the GUI.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "compute/figure_drawing.h"

namespace tn::desktop {

// A figure's image on the GPU; the texture is released with the object.
class FigureTexture {
 public:
  using Release = std::function<void(ImTextureID)>;
  FigureTexture(std::string name, ImTextureID id, std::uint32_t width, std::uint32_t height,
                Release release);
  ~FigureTexture();
  FigureTexture(const FigureTexture&) = delete;
  FigureTexture& operator=(const FigureTexture&) = delete;

  const std::string& name() const { return name_; }  // "fig-" and the figure's slug
  ImTextureID id() const { return id_; }
  std::uint32_t width() const { return width_; }  // in pixels
  std::uint32_t height() const { return height_; }

 private:
  std::string name_;
  ImTextureID id_;
  std::uint32_t width_;
  std::uint32_t height_;
  Release release_;
};

struct ShownFigure {
  std::shared_ptr<FigureTexture> texture;  // null when the figure has no image on the GPU
  RenderedFigure figure;
};

// Makes a texture of a straight-alpha RGBA image whose buffer holds width x height x 4 bytes;
// null when it cannot. Runs on the UI thread.
using TextureUploader =
    std::function<std::shared_ptr<FigureTexture>(std::string name, const FigureImage& image)>;

// The window's uploader: an OpenGL texture with linear filtering, clamped edges and no mipmaps,
// holding the pixels as they are (the GUI's renderer blends straight alpha). Null when the
// current GUI context draws with no OpenGL renderer (a GUI without a window) or the driver
// refuses the image.
std::shared_ptr<FigureTexture> upload_gl_texture(std::string name, const FigureImage& image);

// Whether the image can be shown: not empty, and its buffer holds exactly width x height x 4
// bytes.
bool image_is_whole(const FigureImage& image);

// The figures of an applied job message as the page shows them, in order: a texture for each
// whole image, none for a figure without one (it shows as not drawn).
std::vector<ShownFigure> figure_textures(const TextureUploader& upload,
                                         std::vector<RenderedFigure> figures);

// Premultiplication of straight-alpha pixels in linear light, for a consumer that blends
// premultiplied colours: the table holds encode(decode(v) x a / 255) at a x 256 + v, with the
// sRGB transfer curves in 32-bit floats.
const std::array<std::uint8_t, 65536>& premultiplication_table();
// Every pixel (r, g, b, a) premultiplied: alpha 0 gives (0, 0, 0, 0), alpha 255 stays as it is.
std::vector<std::uint8_t> premultiplied_rgba(std::span<const std::uint8_t> pixels);

}  // namespace tn::desktop
