// File access of the build steps that compose the built-in data.
#pragma once

#include <string>
#include <string_view>

namespace tn::tools {

// The whole file as bytes; false when it cannot be read.
bool read_file(const char* path, std::string& text);

// Writes the text as the whole file. A file left partly written is removed, so that it cannot look
// up to date to the build; false on any failure.
bool write_output(const char* path, std::string_view text);

}  // namespace tn::tools
