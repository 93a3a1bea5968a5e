// Helpers of the figure tests: XML checks of documents, ink measurements of rendered images,
// and PNG files of rendered figures for a person to look at.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/figure_render.h"
#include "model.h"

namespace tn::desktop::testing {

// The key of every capability of the statistics model, in catalogue order.
inline std::vector<std::string> capability_keys() {
  std::vector<std::string> keys;
  for (const Procedure& p : stats::statistics_model().procedures) keys.push_back(p.key);
  return keys;
}

inline ::testing::AssertionResult parses_as_xml(const std::string& text) {
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "figure.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return ::testing::AssertionFailure() << "not XML:\n" << text;
  xmlFreeDoc(doc);
  return ::testing::AssertionSuccess();
}

// An attribute of an element, the empty text when it has none.
inline std::string attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return out;
}

// The text of an element and its descendants.
inline std::string content(xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  if (value == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return out;
}

// Visits every element of a tree, parents before their children.
inline void each_element(xmlNode* node, const std::function<void(xmlNode*)>& visit) {
  for (xmlNode* n = node; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE) {
      visit(n);
      each_element(n->children, visit);
    }
}

// The pixel at (x, y): red, green, blue, alpha.
inline const std::uint8_t* pixel_at(const FigureImage& image, std::uint32_t x, std::uint32_t y) {
  return image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
}

// How many pixels carry any ink (alpha above 0).
inline std::size_t inked_pixels(const FigureImage& image) {
  std::size_t n = 0;
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) n += image.pixels[i] > 0;
  return n;
}

// The columns that hold ink in the whole image: first and last, or none.
inline std::optional<std::pair<std::uint32_t, std::uint32_t>> ink_columns(const FigureImage& image) {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> span;
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x)
      if (pixel_at(image, x, y)[3] > 0) {
        if (!span) span = std::pair{x, x};
        span->first = std::min(span->first, x);
        span->second = std::max(span->second, x);
      }
  return span;
}

// The folder for the PNG files of a test run: $TN_FIGURE_PNG_DIR, else a folder in the
// system's temporary folder.
inline std::filesystem::path figure_png_folder() {
  if (const char* dir = std::getenv("TN_FIGURE_PNG_DIR"); dir != nullptr && *dir != '\0')
    return dir;
  return std::filesystem::temp_directory_path() / "tolven-figures";
}

// Writes the image as a PNG file (on a white ground, as a person sees the light theme, or a
// dark one); false when the file could not be written.
inline bool write_png(const FigureImage& image, const std::filesystem::path& path,
                      bool dark_ground) {
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(image.width), static_cast<int>(image.height));
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const double ground = dark_ground ? 30.0 : 255.0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = pixel_at(image, x, y);
      const double a = p[3] / 255.0;
      std::uint32_t out = 0;
      for (int c = 0; c < 3; ++c)
        out = (out << 8) | static_cast<std::uint32_t>(p[c] * a + ground * (1.0 - a) + 0.5);
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace tn::desktop::testing
