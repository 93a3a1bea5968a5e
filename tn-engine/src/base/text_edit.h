// Small edits of byte text for building messages and reading inputs: join, replace, remove.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tn {

// The parts with the separator between each two of them ("" for no parts).
std::string join(std::span<const std::string> parts, std::string_view separator);

// Every occurrence of `from` (not empty), scanned left to right without overlap, replaced by `to`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// The text without any of the bytes listed in `bytes`.
std::string remove_bytes(std::string_view text, std::string_view bytes);

}  // namespace tn
