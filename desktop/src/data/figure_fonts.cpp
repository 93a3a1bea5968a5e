#include "data/figure_fonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "base/panic.h"
#include "core/embedded.h"

TN_DECLARE_EMBEDDED(dejavu_sans)
TN_DECLARE_EMBEDDED(dejavu_sans_bold)
TN_DECLARE_EMBEDDED(dejavu_sans_mono)

namespace tn::desktop {

namespace {

// The generic families name the built-in faces; every look-up ends with DejaVu Sans, so a family
// that no face has is drawn in it.
constexpr const char* kFontAliases = R"(<?xml version="1.0"?>
<fontconfig>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
</fontconfig>
)";

// The font database reads its faces by path, and the text shaper maps the file of each face it
// uses. The bytes built into the program are put in anonymous memory files, which have a path
// under /proc but live only in memory: nothing is written to any file system, and no font file
// of the system is read. The descriptors stay open for the life of the process.
std::string memory_font_path(const BuiltinFontFile& font) {
  const std::string name(font.name);
  const int fd = memfd_create(name.c_str(), MFD_CLOEXEC);
  if (fd < 0) return {};
  std::size_t written = 0;
  while (written < font.bytes.size()) {
    const ssize_t n = write(fd, font.bytes.data() + written, font.bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return {};
    }
    written += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

FigureRenderOptions build_figure_fonts() {
  FigureRenderOptions options;
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) panic("the figure font database can be created");
  for (const BuiltinFontFile& font : figure_font_files()) {
    std::string path = memory_font_path(font);
    if (path.empty() ||
        !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
      continue;
    options.font_paths.push_back(std::move(path));
  }
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontAliases),
                                      FcTrue))
    panic("the figure font aliases are valid");
  options.font_database = config;
  FcConfigSetCurrent(config);
  return options;
}

}  // namespace

std::span<const BuiltinFontFile> figure_font_files() {
  static const std::array<BuiltinFontFile, 3> files = {
      BuiltinFontFile{"DejaVuSans.ttf", {tn_embedded_dejavu_sans, tn_embedded_dejavu_sans_size}},
      BuiltinFontFile{"DejaVuSans-Bold.ttf",
                      {tn_embedded_dejavu_sans_bold, tn_embedded_dejavu_sans_bold_size}},
      BuiltinFontFile{"DejaVuSansMono.ttf",
                      {tn_embedded_dejavu_sans_mono, tn_embedded_dejavu_sans_mono_size}},
  };
  return files;
}

const FigureRenderOptions& load_figure_fonts() {
  // A build that panics leaves the value unbuilt; the next call builds again.
  static const FigureRenderOptions options = build_figure_fonts();
  return options;
}

void use_figure_fonts(const FigureRenderOptions& options) {
  if (FcConfigGetCurrent() != options.font_database) FcConfigSetCurrent(options.font_database);
}

}  // namespace tn::desktop
