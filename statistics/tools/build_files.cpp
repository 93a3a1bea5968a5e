/*
 * Reads and writes whole files in binary mode for the build steps, removing what a failed write
 * leaves behind.
 */
#include "build_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tn::tools {

bool read_file(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

bool write_output(const char* path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out && out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush())
    return true;
  out.close();
  // Closed first so that the partial file can be removed.
  std::remove(path);
  return false;
}

}  // namespace tn::tools
