// Reading the program's command line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tn::desktop {

// Splits a Windows command line by the platform's quoting rules: the program path ends at the
// first space or tab outside double quotes and knows no backslash escapes; later arguments
// follow the usual rules for quotes and backslashes before quotes. An empty line gives
// `program_path` alone.
std::vector<std::string> split_windows_command_line(std::string_view line,
                                                    std::string_view program_path);

// Values of the options that open the window; each absent when its option is absent or last.
struct LaunchOptions {
  std::optional<std::string> open_arg;
  std::optional<std::string> theme_arg;
  std::optional<std::string> ask_arg;
  bool operator==(const LaunchOptions&) const = default;
};

enum class OneShot { None, Version, Help, SelfTest };

// The one-shot request of the arguments (program path included), by precedence: version, then
// help, then self-test. Comparisons are exact and case-sensitive.
OneShot find_one_shot(std::span<const std::string> args);

// The first occurrence of each option takes the argument right after it, verbatim.
LaunchOptions collect_launch_options(std::span<const std::string> args);

}  // namespace tn::desktop
