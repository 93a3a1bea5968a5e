// The settings with which figure SVG documents are rendered: a private font database holding
// exactly the three DejaVu faces built into the program (no font of the system is ever looked
// up), the generic families mapped onto them, and the renderer's defaults.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct _FcConfig;

namespace tn::desktop {

// One font file carried inside the program.
struct BuiltinFontFile {
  std::string_view name;  // the file name it was built from
  std::span<const unsigned char> bytes;
};

// DejaVu Sans, DejaVu Sans Bold and DejaVu Sans Mono, in that order.
std::span<const BuiltinFontFile> figure_font_files();

struct FigureRenderOptions {
  std::string default_family = "DejaVu Sans";  // for text that names no known family
  _FcConfig* font_database = nullptr;          // the private configuration; never freed
  std::vector<std::string> font_paths;         // where the database reads each face from
  double dpi = 96.0;
  double font_size = 12.0;
  unsigned default_width = 100;
  unsigned default_height = 100;
  std::string language = "en";
};

// The shared settings, built on the first call from any thread (concurrent first callers
// wait), and made the process's current font configuration.
const FigureRenderOptions& load_figure_fonts();

// Makes the figure font database the current font configuration when something else replaced
// it; the renderer looks fonts up in the current one.
void use_figure_fonts(const FigureRenderOptions& options);

}  // namespace tn::desktop
