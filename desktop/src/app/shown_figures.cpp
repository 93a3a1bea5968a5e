/*
 * Turns rendered figures into GUI textures, and premultiplies pixels through a lookup table.
 * figure_textures walks the figures in order, checks each image with image_is_whole and hands
 * whole ones to the given uploader. upload_gl_texture is the OpenGL uploader: it returns a
 * FigureTexture whose release callback deletes the GL texture when the last shared owner drops it.
 * premultiplied_rgba reads premultiplication_table, which is built once from the file-local decode
 * and encode curves, so each channel costs one lookup.
 */
#include "app/shown_figures.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tn::desktop {
namespace {

// The sRGB transfer curves on 8-bit values and linear light in [0, 1].
float decode(float v) {
  // Maps a byte value from 0 to 255 to linear light: decode(0) is 0, and decode(255) is ((255 +
  // 14.025) / 269.025)^2.4 = 1.
  return v <= 10.0f ? v / 3294.6f : std::pow((v + 14.025f) / 269.025f, 2.4f);
}

std::uint8_t nearest(float x) { return static_cast<std::uint8_t>(x + 0.5f); }

// The inverse of decode, rounded to the nearest byte and clamped: light of 0 or less gives 0,
// light above 1 gives 255, and encode(1) is 269.025 - 14.025 = 255.
std::uint8_t encode(float l) {
  if (l <= 0.0f) return 0;
  if (l <= 0.0031308f) return nearest(3294.6f * l);
  if (l <= 1.0f) return nearest(269.025f * std::pow(l, 1.0f / 2.4f) - 14.025f);
  return 255;
}

}  // namespace

FigureTexture::FigureTexture(std::string name, ImTextureID id, std::uint32_t width,
                             std::uint32_t height, Release release)
    : name_(std::move(name)), id_(id), width_(width), height_(height), release_(std::move(release)) {}

FigureTexture::~FigureTexture() {
  if (release_) release_(id_);
}

bool image_is_whole(const FigureImage& image) {
  if (image.width == 0 || image.height == 0) return false;
  // Computed in 64 bits so that a large width times height cannot wrap around and equal the length
  // of a shorter buffer.
  const std::uint64_t bytes = std::uint64_t{image.width} * image.height * 4;
  return image.pixels.size() == bytes;
}

std::shared_ptr<FigureTexture> upload_gl_texture(std::string name, const FigureImage& image) {
  // Without the window's renderer there is no OpenGL context to hold a texture.
  const char* renderer = ImGui::GetIO().BackendRendererName;
  if (renderer == nullptr || std::strcmp(renderer, "imgui_impl_opengl3") != 0) return nullptr;
  if (!image_is_whole(image)) return nullptr;
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  // The driver's limit applies to each side, and a larger image is refused before any GL object is
  // made.
  if (image.width > static_cast<std::uint32_t>(max_size) ||
      image.height > static_cast<std::uint32_t>(max_size))
    return nullptr;

  // Drains errors left by earlier calls, so the single glGetError after glTexImage2D reports only
  // this upload.
  while (glGetError() != GL_NO_ERROR) {
  }
  // The bound texture and the unpack alignment are saved here and restored below, so the GUI
  // renderer's GL state is the same whether or not the upload fails.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  GLint unpack_alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack_alignment);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows of 4-byte RGBA pixels are always a multiple of 4 bytes long, so alignment 4 reads the
  // buffer as tightly packed rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width),
               static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  const bool failed = glGetError() != GL_NO_ERROR;
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack_alignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  // The failed texture is deleted only after the old binding is back in place, and no
  // FigureTexture is made for it.
  if (failed) {
    glDeleteTextures(1, &texture);
    return nullptr;
  }
  // The OpenGL renderer of ImGui takes the GL texture name as the texture ID, carried as a
  // pointer-sized integer; the release lambda converts it back the same way.
  const auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
  return std::make_shared<FigureTexture>(std::move(name), id, image.width, image.height,
                                         [](ImTextureID held) {
                                           const auto gl = static_cast<GLuint>(
                                               reinterpret_cast<std::uintptr_t>(held));
                                           glDeleteTextures(1, &gl);
                                         });
}

std::vector<ShownFigure> figure_textures(const TextureUploader& upload,
                                         std::vector<RenderedFigure> figures) {
  std::vector<ShownFigure> shown;
  shown.reserve(figures.size());
  for (RenderedFigure& figure : figures) {
    std::shared_ptr<FigureTexture> texture;
    // A buffer of another length would be read past its end: such a figure is not drawn.
    if (figure.image && image_is_whole(*figure.image) && upload)
      texture = upload("fig-" + figure.slug, *figure.image);
    shown.push_back(ShownFigure{std::move(texture), std::move(figure)});
  }
  return shown;
}

const std::array<std::uint8_t, 65536>& premultiplication_table() {
  // Built on the first call as a function-local static, and later calls return the same table.
  // Entry a x 256 + v with a = 128 and v = 255 holds encode(1 x 128 / 255), the byte for about
  // half of full linear light.
  static const std::array<std::uint8_t, 65536> table = [] {
    std::array<std::uint8_t, 65536> t{};
    for (int a = 0; a < 256; ++a)
      for (int v = 0; v < 256; ++v)
        t[static_cast<std::size_t>(a * 256 + v)] =
            encode(decode(static_cast<float>(v)) * static_cast<float>(a) / 255.0f);
    return t;
  }();
  return table;
}

std::vector<std::uint8_t> premultiplied_rgba(std::span<const std::uint8_t> pixels) {
  const std::array<std::uint8_t, 65536>& table = premultiplication_table();
  std::vector<std::uint8_t> out(pixels.begin(), pixels.end());
  // Steps over whole pixels only; when the size is not a multiple of 4, the last one to three
  // bytes are copied unchanged.
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
    const std::uint8_t a = out[i + 3];
    // Opaque pixels are left as they are, and every alpha byte is kept; only the three colour
    // bytes are rewritten.
    if (a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c)
      out[i + c] = a == 0 ? 0 : table[std::size_t{a} * 256 + out[i + c]];
  }
  return out;
}

}  // namespace tn::desktop
